// Fitting parameters from several starts in parallel; the best start's Jacobian gives the
// standard errors, correlations and the parameters the data leave open.
#include "analysis/fit.h"

#include "analysis/fit_setup.h"
#include "analysis/least_squares.h"
#include "analysis/parallel_runs.h"
#include "sim/simulation.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <random>

namespace {

// Tolerances of the runs inside a fit: the numeric derivatives need solutions far more precise
// than their step.
constexpr double FitRelTol = 1e-8;
constexpr double FitAbsTol = 1e-10;
// A trial step can reach parameters where the model turns stiff; such a run is refused early
// rather than ground through.
constexpr std::int64_t FitMaxSteps = 200'000;

// RunError is overwritten by each failing evaluation in this start, so it holds the last run's
// message.
struct TStartOutcome {
  TLeastSquaresResult Solution;
  std::string RunError; // the last failing run's message
};

// The residuals of a run at the observations: sqrt(weight) times the difference, of logarithms
// on log scale. False when the run fails or gives no usable value.
bool EvaluateResiduals(TSimModel& model, const TFitSetup& setup, const TFitOptions& options,
                       const double* x, double* residuals, std::string& runError) {
  // x follows the order of setup.Slots, one value per fitted parameter.
  for (size_t i = 0; i < setup.Slots.size(); ++i)
    model.SetParameter(setup.Slots[i], x[i]);
  TSimOptions run;
  run.OutputTimes = setup.Times;
  run.TEnd = setup.TEnd;
  // std::min keeps the model's own tolerances when they are already tighter than the fit's.
  run.RelTol = std::min(model.Settings().RelTol, FitRelTol);
  run.AbsTol = std::min(model.Settings().AbsTol, FitAbsTol);
  run.Cancel = options.Cancel;
  run.Seed = options.Seed;
  run.MaxSteps = FitMaxSteps;
  const TSimResult result = model.Run(run);
  if (!result.OK) {
    runError = result.Message;
    return false;
  }
  // r runs across all series in setup order, so the residuals are laid out series by series and
  // time by time; ReportSeries reads them in the same order.
  size_t r = 0;
  for (const TFitSeriesData& s : setup.Series) {
    const std::vector<double>* column = result.Column(s.Series.Name);
    // A missing column fails the evaluation without setting runError.
    if (!column)
      return false;
    const double root = std::sqrt(s.Series.Weight);
    for (size_t k = 0; k < s.Times.size(); ++k) {
      // Each observation time must appear exactly in the run's sorted Times; a time the run did
      // not report fails the whole evaluation.
      const auto at = std::lower_bound(result.Times.begin(), result.Times.end(), s.Times[k]);
      if (at == result.Times.end() || *at != s.Times[k])
        return false;
      const double simulated = (*column)[at - result.Times.begin()];
      // The negated test refuses zero, negative and NaN simulated values before the logarithm.
      if (s.Series.Log && !(simulated > 0))
        return false;
      // With weight 4, simulated 3 and observed 2.5 on a linear scale, the residual is 2 * 0.5 =
      // 1.
      residuals[r] = root * (s.Series.Log ? std::log(simulated) - std::log(s.Values[k])
                                          : simulated - s.Values[k]);
      if (!std::isfinite(residuals[r]))
        return false;
      ++r;
    }
  }
  return true;
}

TStartOutcome FitFrom(TSimModel& model, const TFitSetup& setup, const TFitOptions& options,
                      std::vector<double> start, const std::function<void()>& iterated) {
  TStartOutcome outcome;
  TLeastSquaresProblem problem;
  problem.Residuals = setup.Points;
  problem.Start = std::move(start);
  for (const TFitParameter& p : setup.Parameters) {
    problem.Lower.push_back(p.Lower);
    problem.Upper.push_back(p.Upper);
  }
  // The lambda holds references to the model, setup and outcome, so it is only valid during
  // SolveLeastSquares, which fills RunError as it evaluates.
  problem.Evaluate = [&](const double* x, double* residuals) {
    return EvaluateResiduals(model, setup, options, x, residuals, outcome.RunError);
  };
  problem.MaxIterations = options.MaxIterations;
  problem.Cancel = options.Cancel;
  problem.Iteration = [&](int) { iterated(); };
  outcome.Solution = SolveLeastSquares(problem);
  return outcome;
}

// The start that reached the least sum of squares; the first of equals, so the thread count
// never decides. -1 when none is usable.
int BestStart(const std::vector<TStartOutcome>& outcomes) {
  int best = -1;
  // The strict comparison keeps the earliest start when sums of squares are equal.
  for (int i = 0; i < static_cast<int>(outcomes.size()); ++i)
    if (outcomes[i].Solution.Usable &&
        (best < 0 || outcomes[i].Solution.SumOfSquares < outcomes[best].Solution.SumOfSquares))
      best = i;
  return best;
}

// NaN when there are no points or every observed value is the same (total 0); observed 1, 2, 3 and
// fitted 1, 2, 2 give mean 2, residual 1, total 2, so 0.5.
double RSquared(const std::vector<double>& observed, const std::vector<double>& fitted) {
  if (observed.empty())
    return std::numeric_limits<double>::quiet_NaN();
  double mean = 0;
  for (double v : observed)
    mean += v;
  mean /= static_cast<double>(observed.size());
  double residual = 0, total = 0;
  for (size_t k = 0; k < observed.size(); ++k) {
    residual += (observed[k] - fitted[k]) * (observed[k] - fitted[k]);
    total += (observed[k] - mean) * (observed[k] - mean);
  }
  return total > 0 ? 1 - residual / total : std::numeric_limits<double>::quiet_NaN();
}

// Each series' fitted values follow from its residuals, with R^2 on the fitted scale.
void ReportSeries(const TFitSetup& setup, const std::vector<double>& residuals,
                  TFitResult& result) {
  size_t r = 0;
  for (const TFitSeriesData& s : setup.Series) {
    TFitSeriesResult out{s.Series.Name, s.Series.Weight, s.Series.Log, s.Times, s.Values, {}, 0};
    std::vector<double> scaleObserved, scaleFitted;
    for (size_t k = 0; k < s.Times.size(); ++k, ++r) {
      const double observed = s.Series.Log ? std::log(s.Values[k]) : s.Values[k];
      // Undoes the weighting: residual / sqrt(weight) is fitted minus observed on the series'
      // scale; with weight 4 and residual 1, fitted is observed + 0.5.
      const double fitted = observed + residuals[r] / std::sqrt(s.Series.Weight);
      scaleObserved.push_back(observed);
      scaleFitted.push_back(fitted);
      out.Fitted.push_back(s.Series.Log ? std::exp(fitted) : fitted);
    }
    out.RSquared = RSquared(scaleObserved, scaleFitted);
    result.Series.push_back(std::move(out));
  }
}

void ReportEstimates(const TFitSetup& setup, const TLeastSquaresResult& best,
                     const std::vector<double>& start, TFitResult& result) {
  const int p = static_cast<int>(setup.Parameters.size());
  const int n = setup.Points;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // With no more points than parameters the variance is NaN, which makes every standard error NaN
  // and so every estimate undetermined.
  const double variance = n > p ? best.SumOfSquares / (n - p) : nan;
  const TJacobianAnalysis analysis = AnalyseJacobian(best.Jacobian, n, best.Parameters);
  const auto cov = [&](int i, int j) { return variance * analysis.Covariance[i * p + j]; };
  for (int i = 0; i < p; ++i) {
    const TFitParameter& par = setup.Parameters[i];
    TFitEstimate e;
    e.Name = par.Name;
    e.Value = best.Parameters[i];
    e.Start = start[i];
    e.StandardError = std::sqrt(cov(i, i));
    const double relative = e.StandardError / std::abs(e.Value);
    // Determined needs the analysis not to flag the parameter, a finite standard error, and a
    // relative error not above FitUndeterminedRelativeError; undetermined estimates report NaN
    // instead.
    e.Determined = !analysis.Undetermined[i] && std::isfinite(e.StandardError) &&
                   !(relative > FitUndeterminedRelativeError);
    if (!e.Determined)
      e.StandardError = nan;
    // A value exactly on a bound counts as at the bound.
    e.AtBound = e.Value <= par.Lower || e.Value >= par.Upper;
    result.Estimates.push_back(e);
  }
  result.Correlation.assign(static_cast<size_t>(p) * p, nan);
  for (int i = 0; i < p; ++i)
    for (int j = 0; j < p; ++j)
      if (result.Estimates[i].Determined && result.Estimates[j].Determined)
        result.Correlation[i * p + j] = i == j ? 1 : cov(i, j) / std::sqrt(cov(i, i) * cov(j, j));
}

} // namespace

std::vector<double> FitStart(const std::vector<TFitParameter>& parameters, std::uint64_t seed,
                             int index) {
  std::vector<double> start;
  // Each start has its own generator seeded with RunSeed(seed, index), so the starts do not depend
  // on threads; start 0 takes the given starts and draws nothing.
  std::mt19937_64 draw(RunSeed(seed, static_cast<std::uint64_t>(index)));
  std::uniform_real_distribution<double> unit(0, 1);
  for (const TFitParameter& p : parameters) {
    if (index == 0) {
      start.push_back(p.Start);
      continue;
    }
    const double u = unit(draw);
    double value = 0;
    // Both bounds finite: uniform between them; otherwise a nonzero start is scaled by 10^(2u -
    // 1), between a tenth and ten times itself (Start 2 with u = 0.75 gives about 6.32); a zero
    // start gives a value in [-1, 1).
    if (std::isfinite(p.Lower) && std::isfinite(p.Upper))
      value = p.Lower + u * (p.Upper - p.Lower);
    else if (p.Start != 0)
      value = p.Start * std::pow(10.0, 2 * u - 1);
    else
      value = 2 * u - 1;
    // Clamping keeps every drawn value inside the bounds, including one drawn only from a start.
    start.push_back(std::clamp(value, p.Lower, p.Upper));
  }
  return start;
}

TFitResult FitModel(const TModelDocument& doc, const TFitOptions& options) {
  // One model copy per thread that the starts can use.
  TModelCopies models(doc, ThreadsFor(std::max(1, options.Starts), options.Threads));
  return FitModel(models, options);
}

TFitResult FitModel(TModelCopies& models, const TFitOptions& options) {
  TFitResult result;
  TFitSetup setup;
  result.Message = PrepareFit(models.First(), options, setup);
  if (!result.Message.empty())
    return result;
  // At least one start runs even when options.Starts is 0 or negative.
  const int starts = std::max(1, options.Starts);
  std::vector<std::vector<double>> startValues;
  // Every start is computed before the parallel runs, so scheduling cannot change them.
  for (int i = 0; i < starts; ++i)
    startValues.push_back(FitStart(setup.Parameters, options.Seed, i));

  std::vector<TStartOutcome> outcomes(starts);
  std::mutex progressLock;
  TFitProgress progress{0, starts, 0};
  const auto report = [&](bool startDone) {
    if (!options.Progress)
      return;
    // The lock lets Progress be called by one thread at a time, with counters that match each
    // call.
    const std::lock_guard lock(progressLock);
    ++(startDone ? progress.StartsDone : progress.Iterations);
    options.Progress(progress);
  };
  // Capped by the copies because each worker fits on models[worker].
  const int threads = std::min(models.Count(), ThreadsFor(starts, options.Threads));
  RunParallel(
      starts, threads,
      [&](int worker, std::int64_t i) {
        outcomes[i] =
            FitFrom(models[worker], setup, options, startValues[i], [&] { report(false); });
        report(true);
      },
      options.Cancel);
  // Fits leave trial values in the models, so every copy is reset, before the cancel return as
  // well.
  for (int w = 0; w < models.Count(); ++w)
    models[w].ResetParameters();

  if (options.Cancel && options.Cancel->load()) {
    result.Message = "The fit was cancelled";
    return result;
  }
  for (const TStartOutcome& o : outcomes) {
    result.StartCosts.push_back(o.Solution.Usable ? o.Solution.SumOfSquares
                                                  : std::numeric_limits<double>::quiet_NaN());
    result.FailedStarts += o.Solution.Usable ? 0 : 1;
  }
  const int best = BestStart(outcomes);
  if (best < 0) {
    // When every start fails the message comes from the first start: its last run's error if one
    // failed, otherwise why the solver stopped.
    const TStartOutcome& first = outcomes.front();
    result.Message =
        "Every start failed: " +
        (first.RunError.empty() ? first.Solution.Stop : "the model run failed: " + first.RunError);
    return result;
  }
  const TLeastSquaresResult& solution = outcomes[best].Solution;
  result.OK = true;
  result.BestStart = best;
  result.Iterations = solution.Iterations;
  result.Stop = solution.Stop;
  result.RSS = solution.SumOfSquares;
  result.Points = setup.Points;
  result.PointsOutside = setup.PointsOutside;
  const double n = setup.Points;
  // AIC = n ln(RSS / n) + 2p; n = 20, RSS = 5 and p = 2 give 20 ln 0.25 + 4, about -23.73.
  result.AIC = n * std::log(result.RSS / n) + 2.0 * static_cast<double>(setup.Parameters.size());
  ReportEstimates(setup, solution, startValues[best], result);
  ReportSeries(setup, solution.Residuals, result);
  return result;
}
