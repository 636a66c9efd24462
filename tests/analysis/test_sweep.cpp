// One-at-a-time sweeps: the values, the runs in their order on any number of threads, the table,
// and every message for a sweep that cannot run.
#include "analysis/sweep.h"
#include "sweep_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

// Linear steps are (to - from) / (runs - 1): 0 to 1 in 5 runs steps by 0.25. A range may run
// downwards, as 2, 0, -2 does. Log spacing multiplies by a constant factor: 0.01 to 100 in 5 runs
// multiplies by 10 each time.
TEST(Sweep, ValuesSpanTheRangeLinearlyOrOnALogScale) {
  struct TCase {
    double From, To;
    int Runs;
    bool Log;
    std::vector<double> Values;
  } cases[] = {
      {0, 1, 5, false, {0, 0.25, 0.5, 0.75, 1}},
      {2, -2, 3, false, {2, 0, -2}},
      {0.01, 100, 5, true, {0.01, 0.1, 1, 10, 100}},
      {1, 8, 4, true, {1, 2, 4, 8}},
  };
  for (const TCase& c : cases) {
    const std::vector<double> values = SweepValues({"k", c.From, c.To, c.Runs, c.Log, {}});
    ASSERT_EQ(values.size(), c.Values.size());
    for (size_t i = 0; i < values.size(); ++i)
      EXPECT_NEAR(values[i], c.Values[i], 1e-12 * std::max(1.0, std::abs(c.Values[i])))
          << c.From << " to " << c.To << " #" << i;
    // The last value must be exactly To, with no rounding left over.
    EXPECT_EQ(values.back(), c.To);
  }
  // the values read as typed, so the columns named after them do too
  EXPECT_EQ(SweepValues({"k", 0.4, 0.8, 3, false, {}})[1], 0.6);
  // 0.001 to 1000 in 7 runs multiplies by 10 each time, so run 4 is 0.001 × 10^4 = 10, exactly.
  EXPECT_EQ(SweepValues({"k", 0.001, 1000, 7, true, {}})[4], 10);
  // Even a range only 1e-12 wide must keep its three values strictly rising.
  const std::vector<double> narrow = SweepValues({"k", 1, 1 + 1e-12, 3, false, {}});
  EXPECT_LT(narrow[0], narrow[1]);
  EXPECT_LT(narrow[1], narrow[2]);
}

TEST(Sweep, ARangeThatCannotMakeASweepSaysWhy) {
  const double inf = INFINITY;
  struct TCase {
    TSweepSetup Setup;
    const char* Message;
  } cases[] = {
      {{"k", NAN, 1, 5, false, {}}, "The range of k needs finite numbers, not nan to 1"},
      {{"k", 0, inf, 5, false, {}}, "The range of k needs finite numbers, not 0 to inf"},
      {{"k", 0, 1, 1, false, {}}, "A sweep needs at least 2 runs, not 1"},
      {{"k", 0, 1, -3, false, {}}, "A sweep needs at least 2 runs, not -3"},
      {{"k", 2, 2, 5, false, {}}, "The range of k is empty: from and to are both 2"},
      {{"k", 0, 1, 5, true, {}}, "Log spacing needs a range above 0; 0 to 1 is not"},
      {{"k", -1, 1, 5, true, {}}, "Log spacing needs a range above 0; -1 to 1 is not"},
  };
  const auto doc = DecayDocument();
  for (const TCase& c : cases) {
    // CheckSweepRange returns the message, or "" for a good range, and RunSweep reports the same
    // message as its Error.
    EXPECT_EQ(CheckSweepRange(c.Setup), c.Message);
    EXPECT_EQ(RunSweep(*doc, c.Setup).Error, c.Message);
  }
  // A falling log range from 1 to 0.1 is accepted.
  EXPECT_EQ(CheckSweepRange({"k", 1, 0.1, 2, true, {}}), "");
}

// Seven runs from k = 0.1 to 2 must each follow X = exp(-k t), and 2 or 3 threads must give the
// same runs in the same order.
TEST(Sweep, EachRunFollowsItsValueInOrderOnAnyNumberOfThreads) {
  const auto doc = DecayDocument();
  const TSweepSetup setup{"k", 0.1, 2, 7, false, {}};
  const TSweepResult one = RunSweep(*doc, setup, {.Threads = 1});
  ASSERT_TRUE(one.OK()) << one.Error;
  EXPECT_EQ(one.Outputs, std::vector<std::string>{"X"});
  ASSERT_EQ(one.Times.size(), 9u);
  ASSERT_EQ(one.Runs.size(), 7u);
  for (const TSweepRun& run : one.Runs) {
    ASSERT_TRUE(run.Result.OK) << run.Result.Message;
    for (size_t k = 0; k < one.Times.size(); ++k)
      EXPECT_NEAR(run.Result.Columns[0][k], std::exp(-run.Value * one.Times[k]), 1e-8);
  }
  for (int threads : {2, 3}) {
    const TSweepResult many = RunSweep(*doc, setup, {.Threads = threads});
    ASSERT_TRUE(many.OK()) << many.Error;
    for (size_t r = 0; r < one.Runs.size(); ++r) {
      EXPECT_EQ(many.Runs[r].Value, one.Runs[r].Value);
      // Exact equality: each run's result must land in the slot of its value, whatever thread ran
      // it.
      EXPECT_EQ(many.Runs[r].Result.Columns, one.Runs[r].Result.Columns) << threads;
    }
  }
}

TEST(Sweep, ChosenOutputsAndArraysByTheirElements) {
  const auto doc = MakeDocument({"rate = k*X;", "X' = -rate;", "N' = k*N;"},
                                {"k = 0.5;", "X = 1;", "N = [1 2];", "simtime 0 1 2"});
  // The array N has two elements, so naming it gives the columns N(1) and N(2).
  const TSweepResult r = RunSweep(*doc, {"k", 0, 1, 2, false, {"rate", "N"}});
  ASSERT_TRUE(r.OK()) << r.Error;
  EXPECT_EQ(r.Outputs, (std::vector<std::string>{"rate", "N(1)", "N(2)"}));
  const TSweepResult states = RunSweep(*doc, {"k", 0, 1, 2, false, {}});
  // With no outputs named, only the state variables are shown, so rate is left out.
  EXPECT_EQ(states.Outputs, (std::vector<std::string>{"X", "N(1)", "N(2)"}));
}

// At k = 0.2, 0.6 and 1 the blow-up comes at t = 5, 1.67 and 1, so only the first run reaches t =
// 2.
TEST(Sweep, FailedRunsKeepTheirValueAndMessage) {
  // X = 1/(1 - k t) leaves the numbers at t = 1/k, within the run for k above 0.5
  const auto doc = MakeDocument({"X' = k*X*X;"}, {"k = 0.2;", "X = 1;", "simtime 0 2 4"});
  const TSweepResult r = RunSweep(*doc, {"k", 0.2, 1, 3, false, {}});
  ASSERT_TRUE(r.OK()) << r.Error;
  ASSERT_EQ(r.Runs.size(), 3u);
  EXPECT_TRUE(r.Runs[0].Result.OK);
  EXPECT_FALSE(r.Runs[1].Result.OK);
  EXPECT_FALSE(r.Runs[2].Result.OK);
  EXPECT_NE(r.Runs[2].Result.Message, "");
  EXPECT_EQ(r.FailedRuns(), 2);
  std::ostringstream table;
  WriteSweepTable(r, table);
  std::istringstream lines(table.str());
  std::string header, first;
  std::getline(lines, header);
  std::getline(lines, first);
  // Each run's column is named after its value.
  EXPECT_EQ(header, "t,X[k=0.2],X[k=0.6],X[k=1]");
  // Failed runs leave their cells empty.
  EXPECT_EQ(first, "0,1,,");
}

TEST(Sweep, ASweepThatCannotRunSaysWhy) {
  struct TCase {
    std::vector<std::string> Model, Commands;
    TSweepSetup Setup;
    const char* Message;
  } cases[] = {
      {{"X' = -k*X;"},
       {"k = 1;", "X = 1;"},
       {"q", 0, 1, 3, false, {}},
       "q is not a parameter of the model"},
      {{"X' = -k*X;"},
       {"k = 1;", "X = 1;"},
       {"k", 0, 1, 3, false, {"Y"}},
       "Y is not a variable of the model"},
      {{"X' = -k*Y;"}, {"k = 1;", "X = 1;"}, {"k", 0, 1, 3, false, {}}, "The model cannot run: "},
      {{"Y = k*t;"},
       {"k = 1;", "simtime 0 1 2"},
       {"k", 0, 1, 3, false, {}},
       "There are no outputs: the model has no state variables; name the outputs"},
  };
  for (const TCase& c : cases) {
    const auto doc = MakeDocument(c.Model, c.Commands);
    const TSweepResult r = RunSweep(*doc, c.Setup);
    // The messages are matched by their start, because the model-run failure adds a message of its
    // own. Each case fails before any run, so no runs are returned.
    EXPECT_TRUE(r.Error.starts_with(c.Message)) << r.Error;
    EXPECT_TRUE(r.Runs.empty());
  }
}

TEST(Sweep, ACancelledSweepSaysSo) {
  const auto doc = DecayDocument();
  std::atomic<bool> cancel{true};
  // The flag is set before the call.
  const TSweepResult r = RunSweep(*doc, {"k", 0, 1, 3, false, {}}, {.Cancel = &cancel});
  EXPECT_EQ(r.Error, "Cancelled");
}

TEST(Sweep, ProgressCountsEveryRun) {
  const auto doc = DecayDocument();
  std::atomic<std::int64_t> done{0};
  const TSweepResult r = RunSweep(*doc, {"k", 0, 1, 5, false, {}}, {.Threads = 2, .Done = &done});
  ASSERT_TRUE(r.OK()) << r.Error;
  // The Done counter must count each of the 5 runs once, even when 2 threads share them.
  EXPECT_EQ(done.load(), 5);
}

} // namespace
