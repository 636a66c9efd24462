/*
 * Integrates y' = f(t, y) through the TOdeSystem callbacks. Fixed-step methods cut each stretch up
 * to an output time into equal steps; adaptive embedded pairs pick each step from an error norm.
 * BeforeStep precedes every step attempt, and StepDone follows every accepted step, ahead of the
 * outputs that step covers. Adaptive methods keep the start derivative in f0 and the end
 * derivative in f1, and Accept swaps them, so a step reuses its predecessor's end derivative
 * unless StepDone reports a change and Restart recomputes it. Failures throw ESimStop with
 * ssFailed.
 */
#include "sim/ode_solvers.h"

#include "sim/linear_solve.h"
#include "sim/sim_stop.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

using TVec = std::vector<double>;
constexpr double Eps = std::numeric_limits<double>::epsilon();

[[noreturn]] void Fail(TSimErrorCode code, const std::string& message) {
  throw ESimStop{ssFailed, message, code};
}

// out = y + h * (a1 k1 + ...), for the stages of an explicit method.
void Combine(TVec& out, const TVec& y, double h,
             std::initializer_list<std::pair<double, const TVec*>> terms) {
  // out may be y itself: each element reads y[i] before writing out[i], and the k vectors are
  // separate.
  const size_t n = y.size();
  for (size_t i = 0; i < n; ++i) {
    double s = 0;
    for (const auto& [a, k] : terms)
      s += a * (*k)[i];
    out[i] = y[i] + h * s;
  }
}

// The finite-difference Jacobian of f at (t, y), column by column, row-major in J.
void Jacobian(TOdeSystem& system, double t, const TVec& y, const TVec& f0, TVec& J, TVec& ywork,
              TVec& fwork) {
  const int n = static_cast<int>(y.size());
  ywork = y;
  for (int j = 0; j < n; ++j) {
    // The increment scales with |y[j]| but never drops below sqrt(eps) * 1e-5, so a component at 0
    // still gets a nonzero push.
    const double delta = std::sqrt(Eps) * std::max(std::fabs(y[j]), 1e-5);
    ywork[j] = y[j] + delta;
    system.Derivs(t, ywork.data(), fwork.data());
    // Restoring the component keeps exactly one entry perturbed per column.
    ywork[j] = y[j];
    // Dividing by the increment as actually stored, rather than by delta, removes the rounding in
    // y[j] + delta from the quotient.
    const double step = (y[j] + delta) - y[j];
    for (int i = 0; i < n; ++i)
      J[static_cast<size_t>(i) * n + j] = (fwork[i] - f0[i]) / step;
  }
}

// M = I - c J, factored; false when singular.
bool FactorNewtonMatrix(TLuMatrix& M, const TVec& J, double c) {
  const int n = M.Size();
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      M.At(i, j) = (i == j ? 1.0 : 0.0) - c * J[static_cast<size_t>(i) * n + j];
  return M.Factor();
}

std::string At(double t) {
  return " at t = " + SimNumber(t);
}

// ---- fixed step ------------------------------------------------------------------------

class TFixedStepper {
public:
  // Only backward Euler needs the Jacobian, the Newton matrix and the Newton correction vector.
  TFixedStepper(TOdeMethod method, TOdeSystem& system, int n)
      : FMethod(method), FSystem(system), k1(n), k2(n), k3(n), k4(n), tmp(n) {
    if (method == omBackEuler) {
      FJ.resize(static_cast<size_t>(n) * n);
      FM.Resize(n);
      FWork = TVec(n);
    }
  }

  void Step(double t, double h, TVec& y) {
    switch (FMethod) {
    case omEuler:
      Derivs(t, y, k1);
      Combine(y, y, h, {{1.0, &k1}});
      return;
    case omHeun:
      Derivs(t, y, k1);
      Combine(tmp, y, h, {{1.0, &k1}});
      Derivs(t + h, tmp, k2);
      Combine(y, y, h, {{0.5, &k1}, {0.5, &k2}});
      return;
    case omRK4:
      Derivs(t, y, k1);
      Combine(tmp, y, h / 2, {{1.0, &k1}});
      Derivs(t + h / 2, tmp, k2);
      Combine(tmp, y, h / 2, {{1.0, &k2}});
      Derivs(t + h / 2, tmp, k3);
      Combine(tmp, y, h, {{1.0, &k3}});
      Derivs(t + h, tmp, k4);
      Combine(y, y, h / 6, {{1.0, &k1}, {2.0, &k2}, {2.0, &k3}, {1.0, &k4}});
      return;
    default:
      // Any method not named above steps by backward Euler.
      BackEulerStep(t, h, y);
    }
  }

private:
  void Derivs(double t, const TVec& y, TVec& dy) { FSystem.Derivs(t, y.data(), dy.data()); }

  // Solves z = y + h f(t + h, z) by Newton's method from the explicit Euler guess.
  void BackEulerStep(double t, double h, TVec& y) {
    const size_t n = y.size();
    const double t1 = t + h;
    // The explicit Euler step is the Newton starting guess z.
    Derivs(t, y, k1);
    Combine(tmp, y, h, {{1.0, &k1}}); // tmp holds z
    // Each of the two rounds evaluates the Jacobian at the current iterate and keeps that factored
    // I - hJ for its inner iterations.
    for (int attempt = 0; attempt < 2; ++attempt) {
      Derivs(t1, tmp, k2);
      Jacobian(FSystem, t1, tmp, k2, FJ, k3, k4);
      if (!FactorNewtonMatrix(FM, FJ, h))
        Fail(TSimErrorCode::SolverStuck, "back_euler: the Newton matrix is singular" + At(t1));
      for (int iter = 0; iter < 20; ++iter) {
        if (iter > 0)
          Derivs(t1, tmp, k2);
        for (size_t i = 0; i < n; ++i)
          FWork[i] = -(tmp[i] - y[i] - h * k2[i]);
        FM.Solve(FWork.data());
        double change = 0;
        for (size_t i = 0; i < n; ++i) {
          tmp[i] += FWork[i];
          // The change is relative for large components and absolute near 0, since it is divided
          // by 1 + |z|.
          change = std::max(change, std::fabs(FWork[i]) / (1 + std::fabs(tmp[i])));
        }
        // A NaN or infinite correction ends this round early; the next round starts with a fresh
        // Jacobian at the current iterate.
        if (!std::isfinite(change))
          break;
        if (change <= 1e-12) {
          y = tmp;
          return;
        }
      }
    }
    // Reached only when both rounds of up to 20 iterations each have failed to bring the change to
    // 1e-12.
    Fail(TSimErrorCode::SolverStuck, "back_euler: the Newton iteration does not converge" + At(t1) +
                                         "; try a smaller step size");
  }

  TOdeMethod FMethod;
  TOdeSystem& FSystem;
  TVec k1, k2, k3, k4, tmp;
  TVec FJ, FWork;
  TLuMatrix FM;
};

void RunFixed(TOdeMethod method, TOdeSystem& system, const TOdeSpan& span, TVec y) {
  TFixedStepper stepper(method, system, static_cast<int>(y.size()));
  double t = span.T0;
  system.Output(t, y.data());
  // Each stretch to an output time is cut into equal steps, so every output time is hit exactly.
  const auto advance = [&](double b, bool outputEveryStep) {
    const double a = t;
    // Example: a stretch of 1 with StepSize 0.3 needs ceil(3.33) = 4 steps of 0.25.
    const long long n = FixedStepCount(b - a, span.StepSize);
    const double h = (b - a) / static_cast<double>(n);
    for (long long i = 1; i <= n; ++i) {
      system.BeforeStep(t, y.data());
      stepper.Step(t, h, y);
      // The last step sets t to b itself, so accumulated rounding never moves an output time.
      t = i == n ? b : a + static_cast<double>(i) * h;
      system.StepDone(t, y.data());
      // With no output times every step is output; otherwise only the end of each stretch.
      if (outputEveryStep || i == n)
        system.Output(t, y.data());
    }
  };
  if (span.OutTimes.empty()) {
    advance(span.T1, true);
    return;
  }
  for (double b : span.OutTimes)
    advance(b, false);
}

// ---- adaptive step ---------------------------------------------------------------------

// One embedded pair: a step attempt with its error norm, and the interpolant of the last step.
class TAdaptiveMethod {
public:
  TAdaptiveMethod(TOdeSystem& system, const TOdeSpan& span, int n)
      : FSystem(system), FRel(span.RelTol), FAbs(span.AbsTol), f0(n), f1(n), e(n) {}
  virtual ~TAdaptiveMethod() = default;
  virtual int Order() const = 0;
  // The exponent of the step-size update: 1 over the error estimate's order plus one.
  virtual double ErrorExponent() const = 0;
  // The derivative at the step's start, anew (after a start or a change of the system).
  void Restart(double t, const TVec& y) { Derivs(t, y, f0); }
  // Tries a step of h from (t, y) into y1; returns the scaled error norm.
  virtual double Attempt(double t, double h, const TVec& y, TVec& y1) = 0;
  // The last attempt is taken: its end derivative becomes the next start's.
  virtual void Accept(double t1, const TVec& y1) = 0;
  // The state at t + theta h of the step just taken from y to y1.
  virtual void Interpolate(double theta, double h, const TVec& y, const TVec& y1, TVec& out) = 0;

  const TVec& StartDerivative() const { return f0; }

protected:
  void Derivs(double t, const TVec& y, TVec& dy) { FSystem.Derivs(t, y.data(), dy.data()); }

  // The largest error component relative to its tolerance.
  double ErrorNorm(const TVec& y, const TVec& y1) const {
    double norm = 0;
    for (size_t i = 0; i < y.size(); ++i) {
      // Example: AbsTol 1e-6, RelTol 1e-3 and |y| about 2 give a scale of about 0.002001; a norm
      // of at most 1 accepts the step.
      const double scale = FAbs + FRel * std::max(std::fabs(y[i]), std::fabs(y1[i]));
      const double r = std::fabs(e[i]) / scale;
      if (!(r <= norm))
        norm = r; // a NaN sticks
    }
    return norm;
  }

  // Cubic Hermite interpolation between (y, f0) and (y1, f1).
  void Hermite(double theta, double h, const TVec& y, const TVec& y1, TVec& out) const {
    // The Hermite basis gives y at theta 0 and y1 at theta 1, with slopes h f0 and h f1 at the two
    // ends.
    const double t2 = theta * theta, t3 = t2 * theta;
    const double h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + theta;
    const double h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
    for (size_t i = 0; i < y.size(); ++i)
      out[i] = h00 * y[i] + h10 * h * f0[i] + h01 * y1[i] + h11 * h * f1[i];
  }

  TOdeSystem& FSystem;
  double FRel, FAbs;
  TVec f0, f1, e;
};

// Dormand and Prince's 5(4) pair with its free fourth-order interpolant.
class TDormandPrince : public TAdaptiveMethod {
public:
  TDormandPrince(TOdeSystem& system, const TOdeSpan& span, int n)
      : TAdaptiveMethod(system, span, n), k2(n), k3(n), k4(n), k5(n), k6(n), tmp(n) {}
  int Order() const override { return 5; }
  double ErrorExponent() const override { return 1.0 / 5; }

  double Attempt(double t, double h, const TVec& y, TVec& y1) override {
    // First same as last: k1 is the derivative left in f0, so each attempt costs six new
    // evaluations.
    const TVec& k1 = f0;
    Combine(tmp, y, h, {{1.0 / 5, &k1}});
    Derivs(t + h / 5, tmp, k2);
    Combine(tmp, y, h, {{3.0 / 40, &k1}, {9.0 / 40, &k2}});
    Derivs(t + 3 * h / 10, tmp, k3);
    Combine(tmp, y, h, {{44.0 / 45, &k1}, {-56.0 / 15, &k2}, {32.0 / 9, &k3}});
    Derivs(t + 4 * h / 5, tmp, k4);
    Combine(tmp, y, h,
            {{19372.0 / 6561, &k1},
             {-25360.0 / 2187, &k2},
             {64448.0 / 6561, &k3},
             {-212.0 / 729, &k4}});
    Derivs(t + 8 * h / 9, tmp, k5);
    Combine(tmp, y, h,
            {{9017.0 / 3168, &k1},
             {-355.0 / 33, &k2},
             {46732.0 / 5247, &k3},
             {49.0 / 176, &k4},
             {-5103.0 / 18656, &k5}});
    Derivs(t + h, tmp, k6);
    Combine(y1, y, h,
            {{35.0 / 384, &k1},
             {500.0 / 1113, &k3},
             {125.0 / 192, &k4},
             {-2187.0 / 6784, &k5},
             {11.0 / 84, &k6}});
    // f1 serves three purposes: the error estimate, the interpolant, and after Accept the next
    // step's k1.
    Derivs(t + h, y1, f1); // k7, the next step's k1
    for (size_t i = 0; i < y.size(); ++i)
      e[i] = h * (71.0 / 57600 * k1[i] - 71.0 / 16695 * k3[i] + 71.0 / 1920 * k4[i] -
                  17253.0 / 339200 * k5[i] + 22.0 / 525 * k6[i] - 1.0 / 40 * f1[i]);
    return ErrorNorm(y, y1);
  }

  // The interpolant reads k3 to k6 as the last Attempt left them. It must therefore run after that
  // Attempt and before Accept swaps f0 and f1.
  void Interpolate(double theta, double h, const TVec& y, const TVec& y1, TVec& out) override {
    const TVec& k1 = f0;
    const TVec& k7 = f1;
    constexpr double d1 = -12715105075.0 / 11282082432, d3 = 87487479700.0 / 32700410799,
                     d4 = -10690763975.0 / 1880347072, d5 = 701980252875.0 / 199316789632,
                     d6 = -1453857185.0 / 822651844, d7 = 69997945.0 / 29380423;
    const double s = 1 - theta;
    for (size_t i = 0; i < y.size(); ++i) {
      const double r2 = y1[i] - y[i];
      const double r3 = h * k1[i] - r2;
      const double r4 = r2 - h * k7[i] - r3;
      const double r5 =
          h * (d1 * k1[i] + d3 * k3[i] + d4 * k4[i] + d5 * k5[i] + d6 * k6[i] + d7 * k7[i]);
      out[i] = y[i] + theta * (r2 + s * (r3 + theta * (r4 + s * r5)));
    }
  }

  // After the swap f1 holds the old start derivative; the next Attempt overwrites it.
  void Accept(double, const TVec&) override { f0.swap(f1); }

private:
  TVec k2, k3, k4, k5, k6, tmp;
};

// Bogacki and Shampine's 3(2) pair, interpolated by cubic Hermite.
class TBogackiShampine : public TAdaptiveMethod {
public:
  TBogackiShampine(TOdeSystem& system, const TOdeSpan& span, int n)
      : TAdaptiveMethod(system, span, n), k2(n), k3(n), tmp(n) {}
  int Order() const override { return 3; }
  double ErrorExponent() const override { return 1.0 / 3; }

  double Attempt(double t, double h, const TVec& y, TVec& y1) override {
    const TVec& k1 = f0;
    Combine(tmp, y, h, {{0.5, &k1}});
    Derivs(t + h / 2, tmp, k2);
    Combine(tmp, y, h, {{0.75, &k2}});
    Derivs(t + 3 * h / 4, tmp, k3);
    Combine(y1, y, h, {{2.0 / 9, &k1}, {1.0 / 3, &k2}, {4.0 / 9, &k3}});
    // The end derivative doubles as the error estimate's fourth stage and, after Accept, the next
    // k1.
    Derivs(t + h, y1, f1);
    for (size_t i = 0; i < y.size(); ++i)
      e[i] = h * (-5.0 / 72 * k1[i] + 1.0 / 12 * k2[i] + 1.0 / 9 * k3[i] - 1.0 / 8 * f1[i]);
    return ErrorNorm(y, y1);
  }

  void Interpolate(double theta, double h, const TVec& y, const TVec& y1, TVec& out) override {
    Hermite(theta, h, y, y1, out);
  }

  void Accept(double, const TVec&) override { f0.swap(f1); }

private:
  TVec k2, k3, tmp;
};

// The modified Rosenbrock pair of order 2(3) of Shampine and Reichelt, for stiff models; the
// Jacobian and the time derivative come from finite differences once per step.
class TRosenbrock : public TAdaptiveMethod {
public:
  TRosenbrock(TOdeSystem& system, const TOdeSpan& span, int n)
      : TAdaptiveMethod(system, span, n), k1(n), k2(n), k3(n), F1(n), T(n), tmp(n), ftmp(n),
        J(static_cast<size_t>(n) * n), W(n) {}
  int Order() const override { return 2; }
  double ErrorExponent() const override { return 1.0 / 3; }

  double Attempt(double t, double h, const TVec& y, TVec& y1) override {
    const size_t n = y.size();
    const double d = 1 / (2 + std::sqrt(2.0)), e32 = 6 + std::sqrt(2.0);
    // The Jacobian and the time derivative T are computed once per start point. After a rejection
    // the retry reuses them and only refactors W for the new h; Accept clears the flag.
    if (!FJacobianFresh) {
      Jacobian(FSystem, t, y, f0, J, tmp, ftmp);
      // The time increment follows |t| or |h|, whichever is larger, so it is not lost in rounding
      // at large t.
      const double dt = std::sqrt(Eps) * std::max(std::fabs(t), std::fabs(h));
      Derivs(t + dt, y, ftmp);
      for (size_t i = 0; i < n; ++i)
        T[i] = (ftmp[i] - f0[i]) / dt;
      FJacobianFresh = true;
    }
    if (!FactorNewtonMatrix(W, J, h * d))
      return std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < n; ++i)
      k1[i] = f0[i] + h * d * T[i];
    W.Solve(k1.data());
    Combine(tmp, y, h / 2, {{1.0, &k1}});
    Derivs(t + h / 2, tmp, F1);
    for (size_t i = 0; i < n; ++i)
      k2[i] = F1[i] - k1[i];
    W.Solve(k2.data());
    for (size_t i = 0; i < n; ++i)
      k2[i] += k1[i];
    Combine(y1, y, h, {{1.0, &k2}});
    Derivs(t + h, y1, f1);
    for (size_t i = 0; i < n; ++i)
      k3[i] = f1[i] - e32 * (k2[i] - F1[i]) - 2 * (k1[i] - f0[i]) + h * d * T[i];
    W.Solve(k3.data());
    for (size_t i = 0; i < n; ++i)
      e[i] = h / 6 * (k1[i] - 2 * k2[i] + k3[i]);
    return ErrorNorm(y, y1);
  }

  void Interpolate(double theta, double h, const TVec& y, const TVec& y1, TVec& out) override {
    Hermite(theta, h, y, y1, out);
  }

  void Accept(double, const TVec&) override {
    f0.swap(f1);
    FJacobianFresh = false;
  }

private:
  TVec k1, k2, k3, F1, T, tmp, ftmp, J;
  TLuMatrix W;
  bool FJacobianFresh = false;
};

std::unique_ptr<TAdaptiveMethod> MakeAdaptive(TOdeMethod method, TOdeSystem& system,
                                              const TOdeSpan& span, int n) {
  // Every method other than these two gets Dormand and Prince.
  if (method == omBogackiShampine)
    return std::make_unique<TBogackiShampine>(system, span, n);
  if (method == omRosenbrock)
    return std::make_unique<TRosenbrock>(system, span, n);
  return std::make_unique<TDormandPrince>(system, span, n);
}

// Hairer's starting step: a step whose first Taylor terms stay well within the tolerance.
double InitialStep(TOdeSystem& system, const TOdeSpan& span, const TVec& y, const TVec& f0,
                   int order, double hmax) {
  const size_t n = y.size();
  if (n == 0)
    return hmax; // no state to follow: the longest step

  double d0 = 0, d1 = 0;
  for (size_t i = 0; i < n; ++i) {
    const double scale = span.AbsTol + span.RelTol * std::fabs(y[i]);
    // d0 and d1 are the largest sizes of y and f0 relative to the tolerance.
    d0 = std::max(d0, std::fabs(y[i]) / scale);
    d1 = std::max(d1, std::fabs(f0[i]) / scale);
  }
  // Example: d0 = 1 and d1 = 100 give a trial step of 1e-4. A state or derivative near 0 falls
  // back to 1e-6.
  double h0 = (d0 < 1e-5 || d1 < 1e-5) ? 1e-6 : 0.01 * d0 / d1;
  h0 = std::min(h0, hmax);
  TVec y1(n), f1(n);
  for (size_t i = 0; i < n; ++i)
    y1[i] = y[i] + h0 * f0[i];
  // One explicit Euler trial step estimates the second derivative through d2.
  system.Derivs(span.T0 + h0, y1.data(), f1.data());
  double d2 = 0;
  for (size_t i = 0; i < n; ++i) {
    const double scale = span.AbsTol + span.RelTol * std::fabs(y[i]);
    d2 = std::max(d2, std::fabs(f1[i] - f0[i]) / scale / h0);
  }
  const double dmax = std::max(d1, d2);
  // The step is chosen so that dmax times h to the power order + 1 is 0.01. If both d1 and d2
  // vanish, it takes the larger of 1e-6 and h0 / 1000.
  const double h1 =
      dmax <= 1e-15 ? std::max(1e-6, h0 * 1e-3) : std::pow(0.01 / dmax, 1.0 / (order + 1));
  // The start grows at most a hundredfold over the trial step, and never exceeds hmax.
  return std::min({100 * h0, h1, hmax});
}

void RunAdaptive(TOdeMethod method, TOdeSystem& system, const TOdeSpan& span, TVec y) {
  const int n = static_cast<int>(y.size());
  std::unique_ptr<TAdaptiveMethod> m = MakeAdaptive(method, system, span, n);
  double t = span.T0;
  system.Output(t, y.data());
  m->Restart(t, y);
  // No step exceeds a tenth of the span: 1 for a run from 0 to 10.
  const double hmax = (span.T1 - span.T0) / 10;
  double h = InitialStep(system, span, y, m->StartDerivative(), m->Order(), hmax);
  TVec y1(n), out(n);
  size_t next = 0;
  bool rejected = false;
  while (t < span.T1) {
    system.BeforeStep(t, y.data());
    const double hmin = 16 * Eps * std::max(std::fabs(t), 1e-300);
    // The negated test also stops on a NaN step.
    if (!(h >= hmin))
      Fail(TSimErrorCode::SolverStuck, "The step size became too small (" + SimNumber(h) + ")" +
                                           At(t) +
                                           ": the solution changes too fast or is singular there");
    bool last = false;
    // A step that would leave less than a tenth of itself before T1 is stretched or shrunk to land
    // exactly on T1. Example: t = 9.5, h = 0.46 and T1 = 10 give h = 0.5.
    if (t + 1.1 * h >= span.T1) {
      h = span.T1 - t;
      last = true;
    }
    const double err = m->Attempt(t, h, y, y1);
    // NaN counts as failure too, since the comparison is negated.
    if (!(err <= 1)) {
      const double shrink = std::isfinite(err) ? std::pow(err, -m->ErrorExponent()) * 0.9 : 0.2;
      // Example: Dormand and Prince with err 32 give 0.9 * 32^-0.2 = 0.45. Any shrink is held
      // between 0.1 and 0.5, and a non-finite error gives 0.2.
      h *= std::clamp(shrink, 0.1, 0.5);
      rejected = true;
      // The retry passes BeforeStep again and re-checks the last-step condition with the smaller
      // h.
      continue;
    }
    const double t1 = last ? span.T1 : t + h;
    const bool changed = system.StepDone(t1, y1.data());
    if (span.OutTimes.empty()) {
      system.Output(t1, y1.data());
    } else {
      // next persists across steps, so each output time is written once, by the first accepted
      // step that reaches it.
      for (; next < span.OutTimes.size() && span.OutTimes[next] <= t1; ++next) {
        const double tout = span.OutTimes[next];
        // An output time the step lands on exactly uses y1 without interpolating.
        if (tout == t1) {
          system.Output(t1, y1.data());
          continue;
        }
        // theta lies in (0, 1), since every time at or before t was consumed by earlier steps.
        // Interpolate must run before Accept swaps the derivatives.
        m->Interpolate((tout - t) / h, h, y, y1, out);
        system.Output(tout, out.data());
      }
    }
    m->Accept(t1, y1);
    t = t1;
    // Swapping reuses the old state's storage as the next attempt's y1.
    y.swap(y1);
    if (changed)
      m->Restart(t, y);
    // Example: Bogacki and Shampine with err 0.001 give 0.9 * 10 = 9, capped at a fivefold growth.
    double grow = err == 0 ? 5.0 : std::min(5.0, 0.9 * std::pow(err, -m->ErrorExponent()));
    if (rejected)
      grow = std::min(grow, 1.0);
    rejected = false;
    h = std::min(hmax, h * grow);
  }
}

} // namespace

long long FixedStepCount(double dt, double h) {
  // The factor keeps a quotient a hair above an integer, such as 10.000000000001, at 10 steps
  // instead of 11.
  const double steps = std::ceil(dt / h * (1 - 1e-12));
  // A zero, negative or NaN span counts as one step.
  if (!(steps >= 1))
    return 1;
  // Huge quotients, such as from a step size of 0, are capped at 9e18 steps, so the conversion
  // cannot overflow.
  return steps > 9e18 ? static_cast<long long>(9e18) : static_cast<long long>(steps);
}

void Integrate(TOdeMethod method, TOdeSystem& system, const TOdeSpan& span, TVec y0) {
  if (IsFixedStep(method))
    RunFixed(method, system, span, std::move(y0));
  else
    RunAdaptive(method, system, span, std::move(y0));
}
