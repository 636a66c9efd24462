// Models that cannot run and runs that fail: one clear message, never a crash.
#include "sim_fixture.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Checks that models which cannot be built, and runs that fail, end with a status, a code and one
// message instead of a crash. Error rows pair a model and its commands with the status Run must
// return, the text its message must contain and the text it must not contain. Code rows pair
// models with the TSimErrorCode that ErrorCode and Run report. Further tests cover the stiffness
// hint, a table larger than MaxTableBytes, the rows kept before a failure, cancelling, the
// MaxSteps guard and a solver stuck at a singularity.
struct TErrorCase {
  const char* Name;
  TLines Model;
  TLines Commands;
  TSimStatus Status;
  std::vector<std::string> MessageParts;
  // This is empty by default; a row uses it to rule out a wrong hint, such as ode23s for an
  // overflow.
  std::vector<std::string> Absent = {}; // what the message must not say
};

// ssCannotRun marks models refused before running, ssFailed runs stopped by an evaluation or the
// solver, and ssStepLimit a run that would take too many steps. Each part is matched as a
// substring, so one row can check the quoted line, the name and the cause separately. The last row
// needs 1e9/0.1 = 1e10 Euler steps, and its message must also contain 100000000.
const TErrorCase Cases[] = {
    {"equation that cannot compile",
     {"X' = 2*(X;"},
     {"X = 1;", "simtime 0 1"},
     ssCannotRun,
     {"X' = 2*(X", "cannot be compiled"}},
    {"missing parameter",
     {"X' = -k*X;"},
     {"X = 1;", "simtime 0 1"},
     ssCannotRun,
     {"X' = -k*X", "uses k", "missing parameter"}},
    {"missing initial value",
     {"X' = -X;"},
     {"simtime 0 1"},
     ssCannotRun,
     {"X", "no initial value"}},
    {"division by zero at t = 3",
     {"rate = 1/(3-t);", "X' = rate;"},
     {"X = 0;", "simtime 0 5", "solver euler 0.5"},
     ssFailed,
     {"t = 3", "rate = 1/(3-t)", "division by zero"}},
    {"function overflowing",
     {"X' = exp(1000*t);"},
     {"X = 0;", "simtime 0 5", "solver euler 0.5"},
     ssFailed,
     {"t = 1", "exp(1000*t)"},
     {"ode23s"}},
    {"stiff model under an explicit fixed step",
     {"y' = -1000*(y-cos(t));"},
     {"y = 0;", "simtime 0 100", "solver euler 0.1"},
     ssFailed,
     {"At t = ", "y"}},
    {"vector state variable of another size",
     {"N(1:3)' = r.*N;"},
     {"N = [1 2]';", "r = 0.1;"},
     ssCannotRun,
     {"N = [1 2]'", "2x1", "3x1"}},
    {"vector parameter",
     {"N' = r*N;"},
     {"N = 1;", "r = [0.3 0.2 0.1]';"},
     ssCannotRun,
     {"r", "vector or matrix"}},
    {"externally defined function",
     {"X' = growth(X);"},
     {"X = 1;"},
     ssCannotRun,
     {"growth", "externally defined functions"}},
    {"toolbox word without a meaning here",
     {"X' = rednoise(X,2,1,1);"},
     {"X = 1;"},
     ssCannotRun,
     {"rednoise", "no meaning"}},
    {"defined variable used before its definition",
     {"a = 2*b;", "b = X;", "X' = a;"},
     {"X = 1;"},
     ssCannotRun,
     {"uses b before its definition"}},
    {"differential and difference equations mixed",
     {"X' = 1;", "Y(t+1) = Y(t);"},
     {"X = 1;", "Y = 1;"},
     ssCannotRun,
     {"mixes differential and difference"}},
    {"no equations: a file holding only a scheme",
     {"%comment"},
     {"a = 1;"},
     ssCannotRun,
     {"no equations", "must be compiled first"}},
    // Every evaluation while building is guarded and names its line.
    {"external default dividing by zero",
     {"defextern E 1/a;", "X' = E;"},
     {"a = 0;", "X = 0;"},
     ssCannotRun,
     {"defextern E 1/a", "division by zero"}},
    {"permanent initial value dividing by zero",
     {"defpermanent P 1/a;", "P = P+1;", "X' = P;"},
     {"a = 0;", "X = 0;"},
     ssCannotRun,
     {"defpermanent P 1/a", "division by zero"}},
    // Names the dialect owns.
    {"auxiliary named after a function",
     {"length = 2*X;", "X' = -length;"},
     {"X = 1;"},
     ssCannotRun,
     {"\"length = 2*X\"", "function"}},
    {"parameter named after a function",
     {"X' = -mod*X;"},
     {"mod = 0.1;", "X = 1;"},
     ssCannotRun,
     {"\"mod = 0.1\"", "function"}},
    {"state variable named after a function",
     {"exp' = -exp;"},
     {"exp = 1;"},
     ssCannotRun,
     {"\"exp' = -exp\"", "function"}},
    {"parameter named max",
     {"X' = max;"},
     {"max = 2;", "X = 1;"},
     ssCannotRun,
     {"\"max = 2\"", "function"}},
    {"auxiliary named iif",
     {"iif = X;", "X' = -iif;"},
     {"X = 1;"},
     ssCannotRun,
     {"\"iif = X\"", "function"}},
    {"auxiliary named t", {"t = 2*X;", "X' = -t;"}, {"X = 1;"}, ssCannotRun, {"t is the time"}},
    {"state variable named t", {"t' = 1;"}, {"t = 0;"}, ssCannotRun, {"t is the time"}},
    {"parameter named t", {"X' = t;"}, {"t = 5;", "X = 0;"}, ssCannotRun, {"t is the time"}},
    {"external variable defined twice",
     {"defextern E 0;", "defextern E 1;", "X' = E;"},
     {"X = 0;"},
     ssCannotRun,
     {"E is defined twice", "\"defextern E 0\"", "\"defextern E 1\""}},
    {"external variable beside an assignment",
     {"defextern E 0;", "E = 5;", "X' = E;"},
     {"X = 0;"},
     ssCannotRun,
     {"E is defined twice", "\"E = 5\""}},
    {"permanent variable declared twice",
     {"defpermanent P;", "defpermanent P;", "P = P+1;", "X' = P;"},
     {"X = 0;"},
     ssCannotRun,
     {"P is defined twice"},
     {"no equation"}},
    {"permanent variable without equation",
     {"defpermanent P;", "X' = 1;"},
     {"X = 0;"},
     ssCannotRun,
     {"permanent variable P has no equation"}},
    {"state variable with two equations",
     {"X' = 1;", "X' = 2;"},
     {"X = 0;"},
     ssCannotRun,
     {"X is defined twice"}},
    // Settings are refused rather than replaced.
    {"step size 0",
     {"X' = 1;"},
     {"X = 0;", "solver rk4 0"},
     ssCannotRun,
     {"\"solver rk4 0\"", "step size", "positive"}},
    {"negative step size",
     {"X' = 1;"},
     {"X = 0;", "solver euler -0.1"},
     ssCannotRun,
     {"-0.1", "step size"}},
    {"negative tolerance",
     {"X' = 1;"},
     {"X = 0;", "solver ode45 -1e-3"},
     ssCannotRun,
     {"-1e-3", "relative tolerance"}},
    {"tolerance that is no number",
     {"X' = 1;"},
     {"X = 0;", "solver ode23 1e-3 nan"},
     ssCannotRun,
     {"nan", "absolute tolerance"}},
    {"unknown external option",
     {"defextern E 0 -x;", "X' = E;"},
     {"X = 0;"},
     ssCannotRun,
     {"-x", "does not know"}},
    {"external options run together",
     {"defextern E 0 -cf;", "X' = E;"},
     {"X = 0;"},
     ssCannotRun,
     {"-cf", "does not know"}},
    // Messages that say what is wrong.
    {"non-ASCII state variable",
     {"\xc3\xb1' = 1;"},
     {"\xc3\xb1 = 0;"},
     ssCannotRun,
     {"\xc3\xb1", "not a name"},
     {"vector or matrix"}},
    {"non-ASCII auxiliary",
     {"gr\xc3\xb6\xc3\x9f"
      "e = 2;",
      "X' = 1;"},
     {"X = 0;"},
     ssCannotRun,
     {"gr\xc3\xb6\xc3\x9f"
      "e",
      "not a name"}},
    // Values follow their lines.
    {"initial value using one set below it",
     {"Prey' = 0;", "Pred' = 0;"},
     {"Prey = Pred*40/9;", "Pred = 9;"},
     ssCannotRun,
     {"Prey = Pred*40/9", "uses Pred", "no line above"}},
    {"initial value using a parameter set below it",
     {"N' = 0;"},
     {"N = K/2;", "K = 100;"},
     ssCannotRun,
     {"N = K/2", "uses K", "no line above"}},
    {"auxiliaries reading each other",
     {"a = b+1;", "b = a*2;", "X' = a;"},
     {"X = 0;"},
     ssCannotRun,
     {"a, b", "cycle"}},
    {"end before start",
     {"X' = 1;"},
     {"X = 1;", "simtime 5 1"},
     ssFailed,
     {"end time", "start time"}},
    {"more steps than a run may take",
     {"X' = 1;"},
     {"X = 0;", "simtime 0 1e9", "solver euler 0.1"},
     ssStepLimit,
     {"1e+10 steps", "100000000"}},
};

// CanRun must be false exactly for ssCannotRun, so a model that fails only while running still
// reports itself as runnable.
TEST(Errors, EachFailureGivesOneClearMessage) {
  for (const TErrorCase& c : Cases) {
    auto model = MakeModel(c.Model, c.Commands);
    const TSimResult r = model->Run();
    EXPECT_FALSE(r.OK) << c.Name;
    EXPECT_EQ(r.Status, c.Status) << c.Name << ": " << r.Message;
    EXPECT_EQ(model->CanRun(), c.Status != ssCannotRun) << c.Name;
    for (const std::string& part : c.MessageParts)
      EXPECT_NE(r.Message.find(part), std::string::npos)
          << c.Name << ": \"" << part << "\" not in: " << r.Message;
    for (const std::string& part : c.Absent)
      EXPECT_EQ(r.Message.find(part), std::string::npos)
          << c.Name << ": \"" << part << "\" in: " << r.Message;
  }
}

// The advice for a stiff model follows a solution that grew without bound, not words in the
// message: a division by zero in an equation named "overflow" gets none.
TEST(Errors, TheStiffnessHintFollowsAGrowingSolution) {
  // With Euler step 0.1 against a rate of 1000, y grows without bound, and that growth is what
  // earns the ode23s advice.
  auto stiff =
      MakeModel({"y' = -1000*(y-cos(t));"}, {"y = 0;", "simtime 0 100", "solver euler 0.1"});
  EXPECT_NE(stiff->Run().Message.find("stiff solver ode23s"), std::string::npos);
  // The same division by zero, in an auxiliary named overflow or without_bound, must get no
  // advice, so the hint cannot come from those words appearing in the message.
  for (const char* name : {"overflow", "without_bound"}) {
    auto model = MakeModel({std::string(name) + " = 1/(3-t);", std::string("X' = ") + name + ";"},
                           {"X = 0;", "simtime 0 5", "solver euler 0.5"});
    const TSimResult r = model->Run();
    EXPECT_EQ(r.Status, ssFailed) << name;
    EXPECT_NE(r.Message.find("division by zero"), std::string::npos) << r.Message;
    EXPECT_EQ(r.Message.find("ode23s"), std::string::npos) << r.Message;
  }
}

// The table's size is known before the run: one that would not fit is refused at once, and a
// run that keeps every step thins its rows to what fits.
TEST(Errors, ATableTooLargeForTheMemoryIsRefusedBeforeRunning) {
  // 0..1e6 in 1e7 intervals is 10000001 rows of time and X, about 160 MB of doubles against a
  // limit of 1 MiB. The run is therefore refused with zero steps, and the message points at
  // simtime.
  auto model = MakeModel({"X' = -X;"}, {"X = 1;", "simtime 0 1e6 1e7"});
  TSimOptions options;
  options.MaxTableBytes = 1 << 20;
  const TSimResult r = model->Run(options);
  EXPECT_EQ(r.Status, ssFailed);
  EXPECT_EQ(r.Steps, 0);
  EXPECT_NE(r.Message.find("10000001 rows of 2 columns"), std::string::npos) << r.Message;
  EXPECT_NE(r.Message.find("simtime"), std::string::npos) << r.Message;

  auto everyStep = MakeModel({"X' = -X;"}, {"X = 1;", "simtime 0 1000", "solver euler 0.1"});
  // There is room for only 100 rows of two doubles. All 10000 Euler steps still run, but the table
  // keeps at most 100 rows and still ends at t = 1000.
  options.MaxTableBytes = 100 * 2 * sizeof(double);
  const TSimResult thinned = everyStep->Run(options);
  ASSERT_TRUE(thinned.OK) << thinned.Message;
  EXPECT_EQ(thinned.Steps, 10000);
  EXPECT_LE(thinned.Times.size(), 100u);
  EXPECT_EQ(thinned.Times.back(), 1000);
}

// Euler 0.5 divides by zero at t = 3, so the table keeps the six rows from 0 to 2.5, and every
// column has as many entries as Times. A second Run gives the same message.
TEST(Errors, AFailedRunKeepsTheRowsBeforeTheFailure) {
  auto model =
      MakeModel({"rate = 1/(3-t);", "X' = rate;"}, {"X = 0;", "simtime 0 5", "solver euler 0.5"});
  const TSimResult r = model->Run();
  ASSERT_EQ(r.Status, ssFailed);
  EXPECT_EQ(r.Times, (std::vector<double>{0, 0.5, 1, 1.5, 2, 2.5}));
  for (const auto& column : r.Columns)
    EXPECT_EQ(column.size(), r.Times.size());
  // a later run of the same model fails in the same way
  EXPECT_EQ(model->Run().Message, r.Message);
}

// 1e5/0.01 is 10^7 steps. The third progress report sets the flag, after which no further report
// may come and the run must stop below 400000 steps.
TEST(Errors, ALongRunStopsWhenCancelled) {
  auto model = MakeModel({"X' = -X;"}, {"X = 1;", "simtime 0 1e5", "solver euler 0.01"});
  std::atomic<bool> cancel{false};
  TSimOptions options;
  options.Cancel = &cancel;
  int reports = 0;
  options.Progress = [&](double fraction) {
    EXPECT_GE(fraction, 0);
    EXPECT_LE(fraction, 1);
    if (++reports == 3)
      cancel = true;
    return true;
  };
  const TSimResult r = model->Run(options);
  EXPECT_EQ(r.Status, ssCancelled);
  EXPECT_NE(r.Message.find("cancelled"), std::string::npos) << r.Message;
  EXPECT_EQ(reports, 3);
  // a few hundredths of the 10^7 steps
  EXPECT_LT(r.Steps, 400'000);
}

TEST(Errors, AProgressCallbackCanCancel) {
  auto model = MakeModel({"X' = -X;"}, {"X = 1;", "simtime 0 1e6"});
  TSimOptions options;
  // Here the callback itself cancels, by returning false once the fraction reaches 0.5.
  options.Progress = [](double fraction) { return fraction < 0.5; };
  const TSimResult r = model->Run(options);
  EXPECT_EQ(r.Status, ssCancelled);
}

// Tolerances of 1e-10 and 1e-12 over a span of 1e6 need far more than 1000 adaptive steps. Steps
// reads 1001, one past the guard, while the message names 1000.
TEST(Errors, TheStepGuardStopsAnAdaptiveRun) {
  auto model = MakeModel({"X' = -X;"}, {"X = 1;", "simtime 0 1e6", "solver ode45 1e-10 1e-12"});
  TSimOptions options;
  options.MaxSteps = 1000;
  const TSimResult r = model->Run(options);
  EXPECT_EQ(r.Status, ssStepLimit);
  EXPECT_EQ(r.Steps, 1001);
  EXPECT_NE(r.Message.find("after 1000 steps"), std::string::npos) << r.Message;
}

TEST(Errors, ASingularModelStopsOnATooSmallStep) {
  // X runs into infinity at t = 1
  auto model = MakeModel({"X' = X^2;"}, {"X = 1;", "simtime 0 2"});
  const TSimResult r = model->Run();
  EXPECT_EQ(r.Status, ssFailed);
  EXPECT_FALSE(r.Message.empty());
  // The solution is X = 1/(1-t), so the last saved time must fall before t = 1, which the solver
  // cannot pass.
  EXPECT_LT(r.Times.back(), 1.0);
}

// A caller tells failures apart by their code, never by the words of the message.
struct TCodeCase {
  const char* Name;
  TLines Model;
  TLines Commands;
  TSimErrorCode Code;
};

// Several causes share one code: three MissingValue rows for a parameter, an initial value and a
// value set on a later line, and BadCommand for both an unknown defextern option and a negative
// step.
const TCodeCase CodeCases[] = {
    {"scheme only", {}, {"simtime 0 1"}, TSimErrorCode::NoEquations},
    {"own function that never returns", {"function y = f(x)"}, {}, TSimErrorCode::NotCompilable},
    {"vector state of another size",
     {"N(1:3)' = r.*N;"},
     {"N = [1 2]';", "r = 1;"},
     TSimErrorCode::SizeMismatch},
    {"mixed equations",
     {"X' = 1;", "Y(t+1) = Y;"},
     {"X = 1;", "Y = 1;"},
     TSimErrorCode::Unsupported},
    {"name of the dialect", {"sin' = 1;"}, {"sin = 1;"}, TSimErrorCode::BadName},
    {"defined twice", {"a = 1;", "a = 2;", "X' = a;"}, {"X = 1;"}, TSimErrorCode::DuplicateName},
    {"permanent without equation",
     {"defpermanent p 0", "X' = 1;"},
     {"X = 1;"},
     TSimErrorCode::MissingEquation},
    {"unknown defextern option",
     {"defextern e 0 -q", "X' = e;"},
     {"X = 1;"},
     TSimErrorCode::BadCommand},
    {"negative step size", {"X' = 1;"}, {"X = 1;", "solver euler -1"}, TSimErrorCode::BadCommand},
    {"missing data file",
     {"X' = 1;"},
     {"X = 1;", "loaddata 'no such file.txt'"},
     TSimErrorCode::DataFile},
    {"missing parameter", {"X' = -k*X;"}, {"X = 1;"}, TSimErrorCode::MissingValue},
    {"missing initial value", {"X' = -X;"}, {}, TSimErrorCode::MissingValue},
    {"value given too late", {"X' = -X;"}, {"X = a;", "a = 1;"}, TSimErrorCode::MissingValue},
    {"not compilable", {"X' = 2*(X;"}, {"X = 1;"}, TSimErrorCode::NotCompilable},
    {"used before its definition",
     {"a = b;", "b = 1;", "X' = a;"},
     {"X = 1;"},
     TSimErrorCode::Order},
    {"cycle", {"a = b;", "b = a;", "X' = a;"}, {"X = 1;"}, TSimErrorCode::Cycle},
    {"default value fails",
     {"defextern e error('no')", "X' = e;"},
     {"X = 1;"},
     TSimErrorCode::EvaluationFailed},
};

// The code is readable through ErrorCode before any run, and Run must return the same code
// together with exactly the text of Error().
TEST(Errors, EveryModelThatCannotRunCarriesItsCode) {
  for (const TCodeCase& c : CodeCases) {
    auto model = MakeModel(c.Model, c.Commands);
    EXPECT_FALSE(model->CanRun()) << c.Name;
    EXPECT_EQ(model->ErrorCode(), c.Code) << c.Name << ": " << model->Error();
    const TSimResult r = model->Run();
    EXPECT_EQ(r.Code, c.Code) << c.Name;
    EXPECT_EQ(r.Message, model->Error()) << c.Name;
  }
}

TEST(Errors, EveryFailedRunCarriesItsCode) {
  const struct {
    const char* Name;
    TLines Model, Commands;
    TSimErrorCode Code;
  } cases[] = {
      {"division by zero",
       {"rate = 1/(3-t);", "X' = rate;"},
       {"X = 0;", "simtime 0 5", "solver euler 0.5"},
       TSimErrorCode::EvaluationFailed},
      {"stiff under euler",
       {"y' = -1000*(y-cos(t));"},
       {"y = 0;", "simtime 0 100", "solver euler 0.1"},
       TSimErrorCode::Unbounded},
      {"singular", {"X' = X^2;"}, {"X = 1;", "simtime 0 2"}, TSimErrorCode::SolverStuck},
      {"end before start", {"X' = 1;"}, {"X = 1;", "simtime 5 1"}, TSimErrorCode::BadTimeSpan},
      {"too many fixed steps",
       {"X' = 1;"},
       {"X = 1;", "simtime 0 1e12", "solver euler 1"},
       TSimErrorCode::TooManySteps},
      {"initial value fails", {"X' = 1;"}, {"a = 0;", "X = 1/a;"}, TSimErrorCode::EvaluationFailed},
      {"runs", {"X' = -X;"}, {"X = 1;", "simtime 0 1"}, TSimErrorCode::None},
  };
  // Each model passes CanRun, so every code here comes from the run itself. An initial value of
  // 1/a with a = 0 fails as EvaluationFailed, and only TSimErrorCode::None goes with OK.
  for (const auto& c : cases) {
    auto model = MakeModel(c.Model, c.Commands);
    ASSERT_TRUE(model->CanRun()) << c.Name << ": " << model->Error();
    const TSimResult r = model->Run();
    EXPECT_EQ(r.Code, c.Code) << c.Name << ": " << r.Message;
    EXPECT_EQ(r.OK, c.Code == TSimErrorCode::None) << c.Name;
  }
}

} // namespace
