#pragma once
// Bounded nonlinear least squares over plain vectors, and what the Jacobian at a solution says
// about it; the solver library stays behind this header.
#include <atomic>
#include <functional>
#include <string>
#include <vector>

struct TLeastSquaresProblem {
  int Residuals = 0;
  std::vector<double> Start;
  // Infinite where a parameter has no bound.
  std::vector<double> Lower, Upper;
  // Fills `residuals` for the parameters; false refuses the point (the step to it is not taken).
  std::function<bool(const double* parameters, double* residuals)> Evaluate;
  int MaxIterations = 200;
  // Central differences step this fraction of a parameter's value: large enough that the
  // tolerance of an ODE solution does not swamp the difference.
  double RelativeStep = 1e-4;
  const std::atomic<bool>* Cancel = nullptr;
  // Called after each iteration with its number (from the thread that solves).
  std::function<void(int iteration)> Iteration;
};

struct TLeastSquaresResult {
  bool Usable = false; // the parameters are a solution (converged or stopped at the limit)
  bool Cancelled = false;
  std::vector<double> Parameters;
  std::vector<double> Residuals;
  double SumOfSquares = 0;
  int Iterations = 0;
  std::string Stop; // why the solver stopped, in words
  // The Jacobian at the parameters, row-major (Residuals x parameters); empty when it failed.
  std::vector<double> Jacobian;
};

// Levenberg-Marquardt with numeric derivatives from Start within the bounds.
TLeastSquaresResult SolveLeastSquares(const TLeastSquaresProblem& problem);

// What the Jacobian at a solution says about its parameters.
struct TJacobianAnalysis {
  // Covariance of the parameters, row-major, for residual variance 1; NaN in the rows and
  // columns of undetermined parameters.
  std::vector<double> Covariance;
  // Parameters that move along a direction the residuals hardly feel.
  std::vector<bool> Undetermined;
  // Singular values of the Jacobian with columns scaled by the parameters' sizes, largest first.
  std::vector<double> SingularValues;
};

// The Jacobian (rows x cols, row-major) at `parameters`; a singular value below `relativeCut`
// times the largest marks its direction as not determined, and every parameter with a share of
// at least `share` in that direction.
TJacobianAnalysis AnalyseJacobian(const std::vector<double>& jacobian, int rows,
                                  const std::vector<double>& parameters, double relativeCut = 1e-5,
                                  double share = 0.1);
