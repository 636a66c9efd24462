// The solvers against closed-form solutions.
#include "sim_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

// A model whose solution is known in closed form: its equation lines, its start values and
// parameters, its end time, the column to check, and the exact solution as a function of time.
struct TClosedForm {
  const char* Name;
  TLines Model;
  TLines Commands; // without simtime and solver
  double End;
  std::string Variable;
  std::function<double(double)> Exact;
};

// With K = 100, r = 0.5 and N(0) = 10, the exact solution is 100/(1+9e^{-0.5t}), where 9 =
// (K-10)/10.
const TClosedForm Logistic{
    "logistic", {"N' = r*N*(1-N/K);"}, {"K = 100;", "r = 0.5;", "N = 10;"}, 20, "N", [](double t) {
      return 100 / (1 + 9 * std::exp(-0.5 * t));
    }};

const TClosedForm Decay{"decay", {"C' = -k*C;"}, {"k = 0.3;", "C = 5;"}, 12, "C", [](double t) {
                          return 5 * std::exp(-0.3 * t);
                        }};

// x'' = -w^2 x with w = 2, x(0) = 1 and v(0) = 0 gives cos(2t).
const TClosedForm Oscillator{"oscillator",
                             {"%a spring", "acc = -w*w*x;", "x' = v;", "v' = acc;"},
                             {"w = 2;", "x = 1;", "v = 0;"},
                             10,
                             "x",
                             [](double t) { return std::cos(2 * t); }};

const TClosedForm Forms[] = {Logistic, Decay, Oscillator};

// The largest error over the output times.
double MaxError(const TClosedForm& form, const TSimResult& r) {
  const std::vector<double>& column = *r.Column(form.Variable);
  double worst = 0;
  for (size_t k = 0; k < r.Times.size(); ++k)
    worst = std::max(worst, std::fabs(column[k] - form.Exact(r.Times[k])));
  return worst;
}

// Appends "simtime 0 End nout", leaving out the count when nout is 0. In that case the fixed-step
// tests find their step size as the second output time. An empty solverLine is still appended, as
// an empty line.
TSimResult RunForm(const TClosedForm& form, const std::string& solverLine, int nout) {
  TLines commands = form.Commands;
  commands.push_back("simtime 0 " + std::to_string(form.End) + " " +
                     (nout > 0 ? std::to_string(nout) : ""));
  commands.push_back(solverLine);
  auto model = MakeModel(form.Model, commands);
  EXPECT_TRUE(model->CanRun()) << model->Error();
  return model->Run();
}

// The error bound is Factor * Tol * 100. Because 100 is the largest value among these solutions,
// the bound is loose for decay, whose values stay at 5 or below. 37 output intervals give 38 times
// including the start.
TEST(Accuracy, AdaptiveSolversHoldTheirToleranceAtEveryOutputTime) {
  struct TCase {
    const char* Solver;
    const char* TolText;
    double Tol;
    double Factor; // the global error allowed, in tolerances
  };
  // ode23s is of order 2 only and meant for stiff models; it gets more room
  for (const TCase c : {TCase{"ode45", "1e-6", 1e-6, 10}, TCase{"ode45", "1e-9", 1e-9, 10},
                        TCase{"ode23", "1e-6", 1e-6, 10}, TCase{"ode23s", "1e-5", 1e-5, 30}}) {
    for (const TClosedForm& form : Forms) {
      // 37 output times fall between the steps, so the interpolant is tested as well
      const TSimResult r =
          RunForm(form, std::string("solver ") + c.Solver + " " + c.TolText + " " + c.TolText, 37);
      ASSERT_TRUE(r.OK) << r.Message;
      ASSERT_EQ(r.Times.size(), 38u);
      const double scale = 100; // the largest value of these solutions
      EXPECT_LT(MaxError(form, r), c.Factor * c.Tol * scale) << c.Solver << " " << form.Name;
      EXPECT_EQ(r.Solver, c.Solver);
      EXPECT_EQ(r.SolverNote, "");
    }
  }
}

// With no solver line, ode45 runs with its default tolerance. The error must stay below 0.1% of
// decay's start value of 5 and above zero.
TEST(Accuracy, DefaultToleranceOfOde45) {
  const TSimResult r = RunForm(Decay, "", 24);
  ASSERT_TRUE(r.OK) << r.Message;
  EXPECT_EQ(r.Solver, "ode45");
  EXPECT_LT(MaxError(Decay, r), 1e-3 * 5);
  EXPECT_GT(MaxError(Decay, r), 0);
}

// Halving the step divides the global error by 2 to the order.
TEST(Accuracy, FixedStepSolversConvergeAtTheirOrder) {
  struct TCase {
    const char* Solver;
    const char* Steps[3]; // small enough for the error to be in its asymptotic range
    double Low, High;     // of the ratio of errors
  };
  for (const TCase c : {TCase{"euler", {"0.01", "0.005", "0.0025"}, 1.8, 2.2},
                        TCase{"heun", {"0.04", "0.02", "0.01"}, 3.6, 4.4},
                        TCase{"rk4", {"0.1", "0.05", "0.025"}, 14.0, 18.0},
                        TCase{"back_euler", {"0.01", "0.005", "0.0025"}, 1.8, 2.2}}) {
    for (const TClosedForm& form : Forms) {
      double errors[3];
      for (int i = 0; i < 3; ++i) {
        const TSimResult r = RunForm(form, std::string("solver ") + c.Solver + " " + c.Steps[i], 0);
        ASSERT_TRUE(r.OK) << r.Message;
        // The run ends exactly at End, and the second output time equals the step, so output
        // follows every step.
        EXPECT_DOUBLE_EQ(r.Times.back(), form.End);
        EXPECT_NEAR(r.Times[1], std::stod(c.Steps[i]), 1e-12);
        errors[i] = std::fabs(Final(r, form.Variable) - form.Exact(form.End));
      }
      const double ratio1 = errors[0] / errors[1], ratio2 = errors[1] / errors[2];
      std::printf("%-10s %-10s error ratios %.3f %.3f\n", c.Solver, form.Name, ratio1, ratio2);
      EXPECT_GT(ratio1, c.Low) << c.Solver << " " << form.Name;
      EXPECT_LT(ratio1, c.High) << c.Solver << " " << form.Name;
      EXPECT_GT(ratio2, c.Low) << c.Solver << " " << form.Name;
      EXPECT_LT(ratio2, c.High) << c.Solver << " " << form.Name;
    }
  }
}

// y' = -1000 (y - cos t), y(0) = 0: a fast transient, then y follows cos t closely.
double StiffExact(double t) {
  const double a = 1000;
  return (a * a * std::cos(t) + a * std::sin(t)) / (a * a + 1) -
         a * a / (a * a + 1) * std::exp(-a * t);
}

// With back_euler at step 0.1, ten time units take 100 steps. Checking starts at k = 1, since y(0)
// is given.
TEST(Accuracy, StiffSolversStayStableWithLargeSteps) {
  struct TCase {
    const char* SolverLine;
    double Tol;
    std::int64_t MaxSteps;
  };
  for (const TCase c :
       {TCase{"solver ode23s 1e-4 1e-6", 1e-4, 1000}, TCase{"solver back_euler 0.1", 2e-4, 100}}) {
    auto model = MakeModel({"y' = -1000*(y-cos(t));"}, {"y = 0;", "simtime 0 10 20", c.SolverLine});
    const TSimResult r = model->Run();
    ASSERT_TRUE(r.OK) << r.Message;
    // an explicit method would need at least 10 / 0.002 steps to stay stable
    EXPECT_LE(r.Steps, c.MaxSteps) << c.SolverLine;
    const std::vector<double>& y = *r.Column("y");
    for (size_t k = 1; k < r.Times.size(); ++k)
      EXPECT_NEAR(y[k], StiffExact(r.Times[k]), c.Tol) << c.SolverLine << " t=" << r.Times[k];
  }
}

// Every output time is an integer step. The loop redoes the recurrences by hand: mature is taken
// from the current J, and J and A both move on from their old values.
TEST(Accuracy, DifferenceEquationsIterateAsWritten) {
  auto model = MakeModel(
      {"mature = g*J;", "J(t+1) = f*A(t) +J(t) -mature;", "A(t+1) = mature +A(t) -s*A(t);"},
      {"f = 1.5;", "g = 0.3;", "s = 0.2;", "A = 20;", "J = 100;", "simtime 0 6"});
  ASSERT_TRUE(model->CanRun()) << model->Error();
  const TSimResult r = model->Run();
  ASSERT_TRUE(r.OK) << r.Message;
  EXPECT_EQ(r.Solver, "differ");
  double J = 100, A = 20;
  ASSERT_EQ(r.Times.size(), 7u);
  for (int k = 0; k <= 6; ++k) {
    EXPECT_EQ(r.Times[k], k);
    EXPECT_DOUBLE_EQ((*r.Column("J"))[k], J) << k;
    EXPECT_DOUBLE_EQ((*r.Column("A"))[k], A) << k;
    EXPECT_DOUBLE_EQ((*r.Column("mature"))[k], 0.3 * J) << k;
    const double mature = 0.3 * J;
    const double nextJ = 1.5 * A + J - mature, nextA = mature + A - 0.2 * A;
    J = nextJ;
    A = nextA;
  }
}

// Output times fall between integer steps, and each shows the step at or before it. At 2.5 that is
// X(2) = 2, and at 7.5 it is X(7) = 7.
TEST(Accuracy, OutputStepsOfADifferenceModelShowTheStepAtOrBefore) {
  auto model = MakeModel({"X(t+1) = X(t)+1;"}, {"X = 0;", "simtime 0 10 4"});
  const TSimResult r = model->Run();
  ASSERT_TRUE(r.OK) << r.Message;
  EXPECT_EQ(r.Times, (std::vector<double>{0, 2.5, 5, 7.5, 10}));
  EXPECT_EQ(*r.Column("X"), (std::vector<double>{0, 2, 5, 7, 10}));
}

// Output times between the steps of a difference model show the last step taken, its auxiliaries
// included.
TEST(Accuracy, OutputTimesBetweenDifferenceStepsHoldTheLastStep) {
  // Traced: X goes 0, then 0.5*0+1 = 1, then 1.5, 1.75 and 1.875 at t = 4. Each half-time output
  // repeats the step before it, and twice is 2X at that same step.
  auto model = MakeModel({"twice = 2*X;", "X(t+1) = 0.5*X(t) + 1;"}, {"X = 0;", "simtime 0 4 8"});
  const TSimResult r = model->Run();
  ASSERT_TRUE(r.OK) << r.Message;
  EXPECT_EQ(r.Times, (std::vector<double>{0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4}));
  EXPECT_EQ(*r.Column("X"), (std::vector<double>{0, 0, 1, 1, 1.5, 1.5, 1.75, 1.75, 1.875}));
  EXPECT_EQ(*r.Column("twice"), (std::vector<double>{0, 0, 2, 2, 3, 3, 3.5, 3.5, 3.75}));
}

} // namespace
