#pragma once
// Fitting a model's parameters to observed series by least squares, from one or several starts,
// with what the Jacobian at the optimum says about the estimates.
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

class TModelDocument;
class TModelCopies;

struct TFitParameter {
  std::string Name;
  double Start = std::numeric_limits<double>::quiet_NaN(); // NaN: the model's value
  double Lower = -std::numeric_limits<double>::infinity();
  double Upper = std::numeric_limits<double>::infinity();
};

struct TFitSeries {
  std::string Name;
  double Weight = 1; // multiplies the series' squared residuals
  bool Log = false;  // residuals of the logarithms (positive data only)
};

struct TFitProgress {
  int StartsDone = 0;
  int Starts = 1;
  int Iterations = 0; // over every start so far
};

struct TFitOptions {
  std::vector<TFitParameter> Parameters;
  // Empty: every observed series named after a result of the model, weight 1.
  std::vector<TFitSeries> Series;
  // Empty: the model's own observed data; otherwise a data file read as the model's would be.
  std::string DataFile;
  int Starts = 1;
  std::uint64_t Seed = 1; // where the further starts are drawn from
  int Threads = 0;        // 0: every core
  int MaxIterations = 200;
  const std::atomic<bool>* Cancel = nullptr;
  // Called from the threads that fit, after every iteration and every finished start.
  std::function<void(const TFitProgress&)> Progress;
};

struct TFitEstimate {
  std::string Name;
  double Value = 0;
  double Start = 0; // of the start that won
  // NaN when the parameter is not determined by the data.
  double StandardError = std::numeric_limits<double>::quiet_NaN();
  bool Determined = true;
  bool AtBound = false; // the estimate sits on one of its bounds
};

struct TFitSeriesResult {
  std::string Name;
  double Weight = 1;
  bool Log = false;
  std::vector<double> Times, Observed, Fitted; // at the used observation times
  double RSquared = 0;                         // on the scale fitted (logarithms for a log series)
};

struct TFitResult {
  bool OK = false;
  std::string Message; // why there is no fit; empty when OK
  std::vector<TFitEstimate> Estimates;
  // Correlations of the estimates, row-major; NaN where an undetermined parameter takes part.
  std::vector<double> Correlation;
  std::vector<TFitSeriesResult> Series;
  double RSS = 0;        // weighted, on the scales fitted
  int Points = 0;        // observations used
  int PointsOutside = 0; // observations before the run's start, left out
  double AIC = 0;        // n ln(RSS/n) + 2p
  int Iterations = 0;    // of the start that won
  std::string Stop;      // why its solver stopped
  int BestStart = 0;     // index of the start that won (0: the given start)
  int FailedStarts = 0;
  std::vector<double> StartCosts; // RSS reached from each start, NaN where it failed
};

// The relative standard error beyond which a parameter counts as not determined by the data.
constexpr double FitUndeterminedRelativeError = 1.0;

// Fits with a model per thread built from the document (compile it first).
TFitResult FitModel(const TModelDocument& doc, const TFitOptions& options);
// Fits with the given models, each alike; as many threads as there are models at most.
TFitResult FitModel(TModelCopies& models, const TFitOptions& options);

// The start values of start `index`: the given ones for index 0, otherwise drawn from the seed,
// uniformly within two finite bounds, else log-uniformly over a factor 10 around the start.
std::vector<double> FitStart(const std::vector<TFitParameter>& parameters, std::uint64_t seed,
                             int index);
