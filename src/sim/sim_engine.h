#pragma once
// What a run needs from a built model, whichever engine evaluates it: the scalar plan for models of
// numbers, the array plan for models of vectors and matrices, their own functions, random numbers
// and lags. Internal to the simulation layer.
#include "sim/sim_description.h"
#include "sim/sim_error.h"
#include "sim/simulation.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TSimEngine {
public:
  virtual ~TSimEngine() = default;

  // What the texts said.
  std::string Error;
  TSimErrorCode ErrorCode = TSimErrorCode::None;
  bool Discrete = false;
  TSimSettings Settings;
  std::vector<TSimVariable> Variables; // output columns: states, defined, drawn flows, externals
  std::vector<TSimParameter> Parameters;
  std::vector<TSimGroup> Groups;
  std::vector<TSimPlot> Plots;
  std::vector<TSimAxis> Axes;
  std::vector<std::string> Skipped;
  std::vector<TSimSeries> Data; // every observed column

  // Keeps the first error.
  void Fail(TSimErrorCode code, const std::string& message);
  // Takes what the description says about settings, plots and parameters.
  void TakeSettings(const TSimDescription& model);

  virtual int StateCount() const = 0;
  // Runs the parameter and initial-value lines and sets the states to their initial values.
  // Throws ESimStop naming the failing line.
  virtual void InitialValues(std::vector<double>& y) = 0;
  // Evaluates every equation at (t, y) into dy. Throws ESimStop naming the time and equation.
  virtual void Derivs(double t, const double* y, double* dy) = 0;
  // The drawn flows that only the output shows, after a Derivs at t.
  virtual void EvaluateOutputs(double t) = 0;
  virtual void CapturePermanents() = 0;
  virtual bool MovePermanents() = 0;
  virtual bool HasPermanents() const = 0;
  // Output column i after a Derivs and EvaluateOutputs at that point.
  virtual double OutputValue(int i, const double* y) const = 0;
  virtual void SetParameterValue(int index, double value) = 0;
  virtual void FollowParameterLines() = 0;

  // A run begins with this seed for its random numbers.
  virtual void StartRun(std::uint64_t seed) { (void)seed; }
  virtual bool UsesRandom() const { return false; }
  // A solver step from t begins: random terms are drawn anew, held for the whole step.
  virtual void StepStarting(double t) { (void)t; }
  // A step ended at (t, y) and is kept: the history that lags read.
  virtual void StepAccepted(double t, const double* y) {
    (void)t;
    (void)y;
  }
  // The toolbox words that ran with skizza's meaning, a sentence each.
  virtual std::vector<std::string> WordNotes() const { return {}; }
};

// Reads the texts and builds the engine that runs them; a model that cannot run still gives an
// engine, holding the reason. Nothing throws but exhausted memory.
std::unique_ptr<TSimEngine> BuildSimEngine(const TSimTexts& texts);

// Runs a building step; whatever escapes it becomes the engine's error.
void GuardedBuild(TSimEngine& engine, const std::function<void()>& step);
