// Operands evaluated on demand: the branches of iif and the right operands of && and ||.
#include "expr/compiled_chain.h"
#include "expr/expr_error.h"
#include "expr/matlab_parser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Every call of mark(n) leaves n behind.
std::vector<double> Marks;

// Records the argument in Marks and returns it unchanged, so a test sees both the value and which
// calls ran, in order.
void FuncMark(PExpressionRec Rec) {
  Marks.push_back(*Rec->Args[0]);
  Rec->Res = *Rec->Args[0];
}

struct TDemandCase {
  const char* Expression;
  double Condition; // the value of c
  double Value;
  std::vector<double> Marks; // in the order they were computed
};

class OnlyWhatDecides : public ::testing::TestWithParam<TDemandCase> {};

TEST_P(OnlyWhatDecides, IsComputed) {
  const TDemandCase& c = GetParam();
  TMATLABParser parser;
  parser.SetOptimize(false);
  parser.DefineFunction("mark", "", FuncMark, 1);
  double condition = c.Condition;
  parser.DefineVariable("c", &condition);
  const int index = parser.AddExpression(c.Expression);
  // Marks is cleared after compiling, so only the calls made while evaluating are counted.
  Marks.clear();
  EXPECT_EQ(parser.AsFloat(index), c.Value) << c.Expression;
  EXPECT_EQ(Marks, c.Marks) << c.Expression;
}

// A nonzero c such as 0.4 or -1 picks the first branch, and both terms of a chosen branch run in
// order. && skips its right side after a false left side and || after a true one, while & runs
// both. && binds tighter than ||, so with c = 0 only mark(2) runs, and the result is 1, not 2.
INSTANTIATE_TEST_SUITE_P(
    Table, OnlyWhatDecides,
    ::testing::Values(TDemandCase{"iif(c, mark(1), mark(2))", 0.4, 1, {1}},
                      TDemandCase{"iif(c, mark(1), mark(2))", 0, 2, {2}},
                      TDemandCase{"iif(c, mark(1)+mark(3), mark(2))", -1, 4, {1, 3}},
                      TDemandCase{"iif(c, iif(c-1, mark(1), mark(2)), mark(3))", 1, 2, {2}},
                      TDemandCase{"iif(mark(c), mark(1), iif(c, 0, mark(3)))", 0, 3, {0, 3}},
                      TDemandCase{"10 + iif(c, mark(1), mark(2)) * 2", 0, 14, {2}},
                      TDemandCase{"mark(c) && mark(1)", 0, 0, {0}},
                      TDemandCase{"mark(c) && mark(1)", 2, 1, {2, 1}},
                      TDemandCase{"mark(c) || mark(0)", 2, 1, {2}},
                      TDemandCase{"mark(c) || mark(0)", 0, 0, {0, 0}},
                      TDemandCase{"c && mark(1) || mark(2)", 0, 1, {2}},
                      TDemandCase{"mark(c) & mark(0)", 0, 0, {0, 0}}));

struct TGuardCase {
  double b;
  double Value;
};

class GuardedDivision : public ::testing::TestWithParam<std::tuple<TGuardCase, bool>> {};

// The branch not taken may divide by zero, with or without folding constant parts.
TEST_P(GuardedDivision, NeverFails) {
  // With b = 0 the guard picks x, which is 7; with b = 2 it picks 6/2, which is 3.
  const auto& [c, optimize] = GetParam();
  TMATLABParser parser;
  parser.SetOptimize(optimize);
  double a = 6, b = c.b, x = 7;
  parser.DefineVariable("a", &a);
  parser.DefineVariable("b", &b);
  parser.DefineVariable("x", &x);
  EXPECT_EQ(parser.Evaluate("iif(b == 0, x, a/b)"), c.Value);
  EXPECT_EQ(parser.Evaluate("iif(b, a/b, x)"), c.Value);
  // The outer condition is always true, so the 1/0 in the branch not taken must never be computed,
  // even when folding could reduce it to a constant.
  EXPECT_EQ(parser.Evaluate("iif(b == 0 || b ~= 0, iif(b, a/b, x), 1/0)"), c.Value);
  EXPECT_EQ(parser.Evaluate("b ~= 0 && a/b > 1"), c.b != 0 && a / c.b > 1);
}

INSTANTIATE_TEST_SUITE_P(Table, GuardedDivision,
                         ::testing::Combine(::testing::Values(TGuardCase{0, 7}, TGuardCase{2, 3}),
                                            ::testing::Bool()));

TEST(OnDemand, TheBranchTakenStillFails) {
  for (bool optimize : {false, true}) {
    TMATLABParser parser;
    parser.SetOptimize(optimize);
    double b = 0;
    parser.DefineVariable("b", &b);
    EXPECT_THROW(parser.Evaluate("iif(b == 0, 1/b, 1)"), EParserException);
    EXPECT_THROW(parser.Evaluate("iif(b == 0, 1/0, 1)"), EParserException);
    // b ~= 0 is false, so || must evaluate 1/b, which fails.
    EXPECT_THROW(parser.Evaluate("b ~= 0 || 1/b"), EParserException);
    // The 1/0 here is a constant in the branch not taken, so it must not fail even with folding
    // on.
    EXPECT_EQ(parser.Evaluate("iif(b ~= 0, 1/0, 1)"), 1);
  }
}

// A chain is run from First to Last, record by record, as the simulator runs it; the records of
// the operands on demand lie after Last and run only through their consumer.
class TChainParser : public TMATLABParser {
public:
  // Exposes Compile to the test, so the compiled chain itself can be run record by record.
  std::unique_ptr<TCompiledChain> CompileText(const std::string& text) { return Compile(text); }
};

// Steps the records one after another up to and including Last, and returns the result that Last
// holds.
double RunInOrder(const TCompiledChain& chain) {
  for (TExpressionRec* rec = chain.First();; ++rec) {
    rec->Oper(rec);
    if (rec == chain.Last())
      return rec->Res;
  }
}

TEST(OnDemand, TheirRecordsLieAfterTheChain) {
  TChainParser parser;
  parser.SetOptimize(false);
  double b = 0, x = 7;
  parser.DefineVariable("b", &b);
  parser.DefineVariable("x", &x);
  const std::unique_ptr<TCompiledChain> chain =
      parser.CompileText("2 * iif(b == 0, x + 1, iif(b > 0, 1/b, -1/b))");
  ASSERT_TRUE(chain);
  EXPECT_EQ(chain->Length, 3); // b == 0, iif, product
  // Besides the three chained records, six lie in the on-demand branches.
  EXPECT_EQ(chain->Count, 9);
  EXPECT_EQ(RunInOrder(*chain), 16);
  b = -4;
  // b = -4 takes the inner else branch: -1/-4 is 0.25, doubled to 0.5. b = 4 gives 1/4, also
  // doubled to 0.5. Earlier, b = 0 gave (7+1)*2, which is 16.
  EXPECT_EQ(RunInOrder(*chain), 0.5);
  b = 4;
  EXPECT_EQ(RunInOrder(*chain), 0.5);
}

} // namespace
