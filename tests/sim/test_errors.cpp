// Models that cannot run and runs that fail: one clear message, never a crash.
#include "sim_fixture.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

struct TErrorCase {
  const char* Name;
  TLines Model;
  TLines Commands;
  TSimStatus Status;
  std::vector<std::string> MessageParts;
};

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
    {"stiff model under an explicit fixed step",
     {"y' = -1000*(y-cos(t));"},
     {"y = 0;", "simtime 0 100", "solver euler 0.1"},
     ssFailed,
     {"At t = ", "y"}},
    {"vector state variable",
     {"N(1:3)' = r.*N;"},
     {"N = [1 2 3]';", "r = 0.1;"},
     ssCannotRun,
     {"N(1:3)", "vector or matrix"}},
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
    {"built-in without a routine here",
     {"X' = lag(X,2);"},
     {"X = 1;"},
     ssCannotRun,
     {"lag", "cannot run"}},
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
    {"no state variables", {"a = 1;"}, {}, ssCannotRun, {"no state variables"}},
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
  }
}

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
  options.Progress = [](double fraction) { return fraction < 0.5; };
  const TSimResult r = model->Run(options);
  EXPECT_EQ(r.Status, ssCancelled);
}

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
  EXPECT_LT(r.Times.back(), 1.0);
}

} // namespace
