#pragma once
// Local sensitivity of outputs to parameters over time, by central differences: the normalised
// coefficient S = (dy/dp) (p/y), or the absolute dy/dp where p or y is 0.
#include "analysis/sweep_batch.h"

#include <iosfwd>
#include <string>
#include <vector>

class TModelDocument;

// The relative step of the differences: p is moved by this fraction of |p| up and down (by this
// much itself when p is 0).
inline constexpr double SensitivityStep = 1e-3;
// Differences need runs tighter than the model's own tolerances usually are.
inline constexpr double SensitivityRelTol = 1e-8;
inline constexpr double SensitivityAbsTol = 1e-10;

struct TSensitivitySetup {
  std::vector<std::string> Parameters;
  std::vector<std::string> Outputs; // empty: the state variables
  double Step = SensitivityStep;
};

// The coefficients of one output to one parameter.
struct TSensitivityCurve {
  std::string Output;
  std::string Parameter;
  bool OK = false;
  std::string Message;     // why a run of the differences failed
  bool Normalised = false; // false: dy/dp, since p or y is 0 somewhere
  std::vector<double> S;   // at the result's times
  // The summary: the coefficient at the end time, and the largest |S| with its time.
  double AtEnd = 0;
  double Largest = 0;
  double LargestAt = 0;
};

struct TSensitivityResult {
  std::string Error; // why the analysis did not run; empty when it ran
  std::vector<std::string> Outputs;
  std::vector<std::string> Parameters;
  std::vector<double> Values; // the parameters' values
  std::vector<double> Times;
  std::vector<TSensitivityCurve> Curves; // outputs outer, parameters inner

  bool OK() const { return Error.empty(); }
  const TSensitivityCurve& Curve(size_t output, size_t parameter) const {
    return Curves[output * Parameters.size() + parameter];
  }
};

TSensitivityResult RunSensitivity(const TModelDocument& doc, const TSensitivitySetup& setup,
                                  const TBatchControl& control = {});
// The same on copies made beforehand (a window makes them where the document lives).
TSensitivityResult RunSensitivity(TModelCopies& models, const TSensitivitySetup& setup,
                                  TBatchControl control = {});

// The caption of a curve: "S(Prey;a)", or "dPrey/da" when absolute.
std::string SensitivityName(const TSensitivityCurve& curve);

// "t", then a column per curve.
void WriteSensitivityTable(const TSensitivityResult& result, std::ostream& out);
// A row per curve: output, parameter, kind, at the end, largest |S| and its time.
void WriteSensitivitySummary(const TSensitivityResult& result, std::ostream& out);
