// A run computes what MATLAB computes, and still stops on a division by zero or an overflow.
#include "sim_fixture.h"

#include <gtest/gtest.h>

namespace {

// Runs small models through MakeModel and compares one result column at every saved time with
// MATLAB's values, to within 1e-12. Each case gives the model lines, the commands that set initial
// values, time span and solver, the column to read and its expected rows. The table covers
// short-circuit evaluation in iif and &&, logical operators, mod and round. Two further tests
// check that an error in the branch iif does take, or a NaN condition, still fails the run with a
// message naming the time and the line.
struct TRunCase {
  const char* Name;
  TLines Model;
  TLines Commands;
  const char* Column;
  std::vector<double> Values;
};

class MATLABValues : public ::testing::TestWithParam<TRunCase> {};

TEST_P(MATLABValues, InEveryRow) {
  const TRunCase& c = GetParam();
  auto model = MakeModel(c.Model, c.Commands);
  const TSimResult r = model->Run();
  ASSERT_TRUE(r.OK) << c.Name << ": " << r.Message;
  ASSERT_NE(r.Column(c.Column), nullptr) << c.Name;
  const std::vector<double>& column = *r.Column(c.Column);
  ASSERT_EQ(column.size(), c.Values.size()) << c.Name;
  for (size_t k = 0; k < column.size(); ++k)
    EXPECT_NEAR(column[k], c.Values[k], 1e-12) << c.Name << " at t = " << r.Times[k];
}

// With Euler step 1 over 0..4, rate is 1/3, 1/2 and 1, then 0 at t = 3, where 1/(3-t) is not
// computed, and then -1. For mod, 0 becomes mod(-2.5,3) = 0.5, then 1, then 1.5. For round, the
// values t-2.5 of -2.5, -2, -1.5, -1 and -0.5 give -3, -2, -2, -1 and -1.
INSTANTIATE_TEST_SUITE_P(
    Table, MATLABValues,
    ::testing::Values(TRunCase{"iif computes only the branch it takes",
                               {"rate = iif(t == 3, 0, 1/(3-t));", "X' = rate;"},
                               {"X = 0;", "simtime 0 4 4", "solver euler 1"},
                               "rate",
                               {1.0 / 3, 0.5, 1, 0, -1}},
                      TRunCase{"&& does not compute what it does not need",
                               {"on = t ~= 2 && 1/(t-2) > 0;", "X' = on;"},
                               {"X = 0;", "simtime 0 4 4", "solver euler 1"},
                               "on",
                               {0, 0, 0, 1, 1}},
                      TRunCase{"logical operators give 0 or 1 on any nonzero value",
                               {"s = (t > 0.5 & 2) | ~t*0.5;", "X' = s;"},
                               {"X = 0;", "simtime 0 2 4", "solver euler 0.5"},
                               "s",
                               {1, 0, 1, 1, 1}},
                      TRunCase{"mod takes the sign of the divisor and does not round",
                               {"X(t+1) = mod(X - 2.5, 3);"},
                               {"X = 0;", "simtime 0 3"},
                               "X",
                               {0, 0.5, 1, 1.5}},
                      TRunCase{"round ties away from zero",
                               {"r = round(t - 2.5);", "X' = r;"},
                               {"X = 0;", "simtime 0 2 4", "solver euler 0.5"},
                               "r",
                               {-3, -2, -2, -1, -1}}));

// The branch taken at t = 3 divides by zero, which is the seventh row under Euler 0.5.
TEST(MATLABValues, TheBranchTakenStillStopsTheRun) {
  auto model = MakeModel({"rate = iif(t < 4, 1/(3-t), 0);", "X' = rate;"},
                         {"X = 0;", "simtime 0 5", "solver euler 0.5"});
  const TSimResult r = model->Run();
  EXPECT_FALSE(r.OK);
  EXPECT_EQ(r.Status, ssFailed);
  for (const char* part : {"t = 3", "rate = iif(t < 4, 1/(3-t), 0)", "division by zero"})
    EXPECT_NE(r.Message.find(part), std::string::npos) << part << " not in: " << r.Message;
}

// NAN*t is NaN already at t = 0, so the condition is neither true nor false from the first
// evaluation.
TEST(MATLABValues, ANaNConditionStopsTheRun) {
  auto model = MakeModel({"s = iif(NAN*t, 1, 2);", "X' = s;"}, {"X = 0;", "simtime 0 1"});
  const TSimResult r = model->Run();
  EXPECT_FALSE(r.OK);
  for (const char* part : {"At t = 0", "s = iif(NAN*t, 1, 2)", "NaN cannot be converted"})
    EXPECT_NE(r.Message.find(part), std::string::npos) << part << " not in: " << r.Message;
}

} // namespace
