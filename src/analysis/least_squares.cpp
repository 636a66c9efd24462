// Least squares through Ceres Solver, and the SVD of the Jacobian; the only file that sees
// Ceres and Eigen, so their headers are compiled once.
#include "analysis/least_squares.h"

#include <Eigen/SVD>
#include <ceres/ceres.h>

#include <cassert>
#include <cmath>
#include <memory>
#include <mutex>

namespace {

// Ceres asks the residuals of one parameter block through this.
struct TResidualFunctor {
  // Not owned; the problem must outlive the cost function, which SolveLeastSquares creates and
  // destroys within the call.
  const TLeastSquaresProblem* Problem;
  // Ceres passes one array per parameter block, and there is only one block, holding every
  // parameter. Returning false makes Ceres treat the point as unevaluable.
  bool operator()(double const* const* parameters, double* residuals) const {
    return Problem->Evaluate(parameters[0], residuals);
  }
};

using TNumericCost = ceres::DynamicNumericDiffCostFunction<TResidualFunctor, ceres::CENTRAL>;

class TIterationWatch : public ceres::IterationCallback {
public:
  explicit TIterationWatch(const TLeastSquaresProblem& problem) : FProblem(problem) {}
  // Reports the iteration number, then checks the cancel flag. Aborting ends the solve through the
  // default branch of SolveLeastSquares' switch, where Stop becomes "cancelled".
  ceres::CallbackReturnType operator()(const ceres::IterationSummary& summary) override {
    if (FProblem.Iteration)
      FProblem.Iteration(summary.iteration);
    if (FProblem.Cancel && FProblem.Cancel->load(std::memory_order_relaxed))
      return ceres::SOLVER_ABORT;
    return ceres::SOLVER_CONTINUE;
  }

private:
  const TLeastSquaresProblem& FProblem;
};

std::unique_ptr<TNumericCost> CostOf(const TLeastSquaresProblem& problem) {
  ceres::NumericDiffOptions diff;
  diff.relative_step_size = problem.RelativeStep;
  auto cost =
      std::make_unique<TNumericCost>(new TResidualFunctor{&problem}, ceres::TAKE_OWNERSHIP, diff);
  // A single block of all p parameters, with a residual count fixed for every evaluation.
  cost->AddParameterBlock(static_cast<int>(problem.Start.size()));
  cost->SetNumResiduals(problem.Residuals);
  return cost;
}

// Residuals and Jacobian at the solution, from the same differences the solver used.
void EvaluateAtSolution(const TNumericCost& cost, TLeastSquaresResult& result) {
  // Asks for the Jacobian as well as the residuals. If the evaluation fails, Jacobian stays empty,
  // which SolveLeastSquares reads as the model not running at the solution. SumOfSquares is the
  // plain sum, not half of it as in Ceres' own cost.
  const size_t p = result.Parameters.size();
  std::vector<double> residuals(cost.num_residuals()), jacobian(residuals.size() * p);
  const double* parameters[] = {result.Parameters.data()};
  double* jacobians[] = {jacobian.data()};
  if (!cost.Evaluate(parameters, residuals.data(), jacobians))
    return;
  result.SumOfSquares = 0;
  for (double r : residuals)
    result.SumOfSquares += r * r;
  result.Residuals = std::move(residuals);
  result.Jacobian = std::move(jacobian);
}

// Ceres logs a failed start on stderr; the caller reports it in its own words.
void QuietLogging() {
  // The minimum log level is a process-wide flag; call_once sets it a single time even when
  // several threads solve at once.
  static std::once_flag once;
  std::call_once(once, [] { FLAGS_minloglevel = google::GLOG_FATAL; });
}

} // namespace

TLeastSquaresResult SolveLeastSquares(const TLeastSquaresProblem& problem) {
  const size_t p = problem.Start.size();
  assert(p > 0 && problem.Residuals > 0 && "least squares needs parameters and residuals");
  assert(problem.Lower.size() == p && problem.Upper.size() == p && "a bound per parameter");
  QuietLogging();
  TLeastSquaresResult result;
  result.Parameters = problem.Start;
  std::unique_ptr<TNumericCost> cost = CostOf(problem);

  ceres::Problem::Options problemOptions;
  // The problem does not take the cost function, because the unique_ptr must keep it alive for
  // EvaluateAtSolution after Solve.
  problemOptions.cost_function_ownership = ceres::DO_NOT_TAKE_OWNERSHIP;
  ceres::Problem solver(problemOptions);
  // Ceres updates the parameters in place through `x`, so result.Parameters must not be resized
  // after this point.
  double* x = result.Parameters.data();
  solver.AddResidualBlock(cost.get(), nullptr, x);
  for (size_t i = 0; i < p; ++i) {
    if (std::isfinite(problem.Lower[i]))
      solver.SetParameterLowerBound(x, static_cast<int>(i), problem.Lower[i]);
    if (std::isfinite(problem.Upper[i]))
      solver.SetParameterUpperBound(x, static_cast<int>(i), problem.Upper[i]);
  }

  ceres::Solver::Options options;
  options.minimizer_type = ceres::TRUST_REGION;
  options.trust_region_strategy_type = ceres::LEVENBERG_MARQUARDT;
  options.linear_solver_type = ceres::DENSE_QR;
  options.max_num_iterations = problem.MaxIterations;
  options.function_tolerance = 1e-10;
  options.parameter_tolerance = 1e-10;
  options.gradient_tolerance = 1e-12;
  // One thread per solve. Any parallelism is left to callers running several solves, and Evaluate
  // is called on this thread.
  options.num_threads = 1;
  options.logging_type = ceres::SILENT;
  options.minimizer_progress_to_stdout = false;
  TIterationWatch watch(problem);
  options.callbacks.push_back(&watch);

  ceres::Solver::Summary summary;
  ceres::Solve(options, &solver, &summary);
  // The summary's iterations include iteration 0, the initial evaluation, hence the minus one; an
  // empty list is clamped to 0.
  result.Iterations = static_cast<int>(summary.iterations.size()) - 1;
  if (result.Iterations < 0)
    result.Iterations = 0;
  // Read whatever the termination, so a run that converged while the flag was being set can also
  // report Cancelled.
  result.Cancelled = problem.Cancel && problem.Cancel->load();
  switch (summary.termination_type) {
  case ceres::CONVERGENCE:
    result.Usable = true;
    result.Stop = "converged";
    break;
  case ceres::NO_CONVERGENCE:
    result.Usable = true;
    result.Stop = "stopped after " + std::to_string(problem.MaxIterations) + " iterations";
    break;
  // Every other termination leaves Usable false.
  default:
    result.Stop = result.Cancelled ? "cancelled" : summary.message;
  }
  if (result.Usable) {
    EvaluateAtSolution(*cost, result);
    result.Usable = !result.Jacobian.empty();
    if (!result.Usable)
      result.Stop = "the model cannot run at the solution";
  }
  return result;
}

// Columns are scaled by |parameter|, or by 1 where a parameter is zero or non-finite, so singular
// values compare relative changes. Any non-finite Jacobian entry returns an all-NaN covariance
// with every parameter undetermined.
TJacobianAnalysis AnalyseJacobian(const std::vector<double>& jacobian, int rows,
                                  const std::vector<double>& parameters, double relativeCut,
                                  double share) {
  const int cols = static_cast<int>(parameters.size());
  assert(jacobian.size() == static_cast<size_t>(rows) * cols && "a Jacobian of rows x parameters");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  TJacobianAnalysis analysis;
  analysis.Covariance.assign(static_cast<size_t>(cols) * cols, nan);
  analysis.Undetermined.assign(cols, true);
  for (double v : jacobian)
    if (!std::isfinite(v))
      return analysis;

  Eigen::VectorXd scale(cols);
  for (int j = 0; j < cols; ++j)
    scale(j) = parameters[j] != 0 && std::isfinite(parameters[j]) ? std::abs(parameters[j]) : 1;
  Eigen::MatrixXd scaled(rows, cols);
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j)
      scaled(i, j) = jacobian[static_cast<size_t>(i) * cols + j] * scale(j);

  const Eigen::JacobiSVD<Eigen::MatrixXd> svd(scaled, Eigen::ComputeFullV);
  const Eigen::VectorXd& s = svd.singularValues();
  const Eigen::MatrixXd& v = svd.matrixV();
  analysis.SingularValues.assign(s.data(), s.data() + s.size());
  const double largest = s.size() > 0 ? s(0) : 0;

  std::fill(analysis.Undetermined.begin(), analysis.Undetermined.end(), false);
  Eigen::MatrixXd covariance = Eigen::MatrixXd::Zero(cols, cols);
  // Kept directions add v vᵀ / s², building a pseudo-inverse of JᵀJ in scaled units. With a
  // largest value of 100 and a cut of 1e-5, a value of 5e-4 is dropped, and every parameter with
  // |component| ≥ 0.1 in that column becomes undetermined. With fewer rows than columns, the
  // missing singular values count as zero, and a zero largest value drops every direction.
  for (int k = 0; k < cols; ++k) {
    const double sk = k < s.size() ? s(k) : 0;
    if (largest > 0 && sk > relativeCut * largest) {
      covariance += v.col(k) * v.col(k).transpose() / (sk * sk);
      continue;
    }
    for (int j = 0; j < cols; ++j)
      if (std::abs(v(j, k)) >= share)
        analysis.Undetermined[j] = true;
  }
  // Undoes the scaling as D C D. Rows and columns of undetermined parameters stay NaN.
  for (int i = 0; i < cols; ++i)
    for (int j = 0; j < cols; ++j)
      if (!analysis.Undetermined[i] && !analysis.Undetermined[j])
        analysis.Covariance[static_cast<size_t>(i) * cols + j] =
            covariance(i, j) * scale(i) * scale(j);
  return analysis;
}
