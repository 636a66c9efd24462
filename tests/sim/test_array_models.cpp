// Models only the array engine runs: the model's own functions, random numbers, lags, element
// columns, and the messages of models it refuses.
#include "sim_fixture.h"

#include "modelfile/text_grid.h"

#include <gtest/gtest.h>

namespace {

// Builds the model and expects it both to be runnable and to run. These are EXPECT checks, not
// ASSERT, so the result is returned either way and the test can still inspect it.
TSimResult RunOK(const TLines& model, const TLines& commands, const TSimOptions& options = {}) {
  const auto m = MakeModel(model, commands);
  EXPECT_TRUE(m->CanRun()) << m->Error();
  TSimResult r = m->Run(options);
  EXPECT_TRUE(r.OK) << r.Message;
  return r;
}

// A model function with an if/elseif/else chain and a closing return, driving one state equation.
const TLines Piecewise = {"function y = growth(x, r)",
                          "  if x > 10",
                          "    y = 0;",
                          "  elseif x > 5",
                          "    y = r*x/2;",
                          "  else",
                          "    y = r*x;",
                          "  end",
                          "return",
                          "X' = growth(X, r);"};

} // namespace

TEST(OwnFunctions, BranchesAndEarlyReturnsRunAsWritten) {
  // below 5 the growth is r*X, so X(1) = e^0.5 to rk4's accuracy; above 10 it stops
  const TSimResult r =
      RunOK(Piecewise, {"r = 0.5;", "X = 1;", "simtime 0 10 10", "solver rk4 0.01"});
  EXPECT_NEAR(r.Column("X")->at(1), std::exp(0.5), 1e-9);
  // X passes 10 before t = 8, after which its derivative is 0. So the final value equals the value
  // at output 8 exactly, with tolerance 0.
  EXPECT_NEAR(Final(r, "X"), r.Column("X")->at(8), 0);
  EXPECT_GT(Final(r, "X"), 10);

  // cap returns 2 early when x > 2, skipping the statement after it, and twice calls cap. So Y is
  // 2*min(t, 2): 0, 2, 4, 4, 4.
  const TSimResult early =
      RunOK({"function y = cap(x)", "y = x;", "if x > 2, y = 2; return; end", "y = y + 0;",
             "return", "function z = twice(x)", "z = 2*cap(x);", "return", "Y = twice(t);"},
            {"simtime 0 4 4"});
  EXPECT_EQ(*early.Column("Y"), (std::vector<double>{0, 2, 4, 4, 4}));
}

// Each model is refused, and its message must contain the function's name and the part that makes
// it unrunnable.
TEST(OwnFunctions, WhatCannotRunIsRefusedNamingTheFunction) {
  struct TCase {
    const char* Why;
    TLines Model;
    std::vector<std::string> Parts;
  } cases[] = {
      {"a loop",
       {"function y = f(x)", "for i = 1:3", "y = i;", "end", "return", "X' = f(X);"},
       {"f", "for i = 1:3"}},
      {"no return", {"function y = f(x)", "y = x;", "X' = f(X);"}, {"f", "return"}},
      {"output never set",
       {"function y = f(x)", "z = x;", "return", "X' = f(X);"},
       {"f", "output y"}},
      {"calls itself",
       {"function y = f(x)", "y = f(x);", "return", "X' = f(X);"},
       {"f", "calls itself"}},
      {"too many arguments",
       {"function y = f(x)", "y = x;", "return", "X' = f(X, 2);"},
       {"f", "takes 1"}},
      {"a local read before it is set",
       {"function y = f(x)", "y = z;", "z = 1;", "return", "X' = f(X);"},
       {"f", "z", "before it is set"}},
  };
  for (const TCase& c : cases) {
    // Run is called without checking CanRun, so the refusal must show up in OK and Message.
    const auto m = MakeModel(c.Model, {"X = 1;", "simtime 0 1 1"});
    const TSimResult r = m->Run();
    EXPECT_FALSE(r.OK) << c.Why;
    for (const std::string& part : c.Parts)
      EXPECT_NE(r.Message.find(part), std::string::npos) << c.Why << ": " << r.Message;
  }
}

TEST(RandomNumbers, ARunRepeatsFromItsSeedAndReportsIt) {
  const TLines model = {"X' = -X + randn;", "Y' = drawuniform(2, 3, 1) + 0*Y;", "Z = rand(2,1);"};
  const TLines commands = {"X = 0;", "Y = 0;", "simtime 0 5 5", "solver euler 0.1"};
  TSimOptions seeded;
  seeded.Seed = 42;
  const TSimResult a = RunOK(model, commands, seeded), b = RunOK(model, commands, seeded);
  EXPECT_TRUE(a.UsesRandom);
  EXPECT_EQ(a.Seed, 42u);
  EXPECT_EQ(a.Columns, b.Columns);
  // a model run again, as the results window does, draws the same numbers from the same seed
  const auto again = MakeModel(model, commands);
  again->Run();
  EXPECT_EQ(again->Run(seeded).Columns, a.Columns);
  seeded.Seed = 43;
  // A different seed must change the drawn values.
  EXPECT_NE(RunOK(model, commands, seeded).Columns, a.Columns);
  // drawuniform(2, 3, 1) lies in [2, 3], so Y grows by 2 to 3 per time unit
  EXPECT_GE(Final(a, "Y"), 10);
  EXPECT_LE(Final(a, "Y"), 15);
  // Z = rand(2,1) is a 2x1 array, so it gets one column per element, including "Z(2)".
  EXPECT_TRUE(a.Column("Z(2)"));
  const TSimResult unseeded = RunOK(model, commands);
  // An unseeded run reports the seed it chose. Running again with that seed reproduces it.
  seeded.Seed = unseeded.Seed;
  EXPECT_EQ(RunOK(model, commands, seeded).Columns, unseeded.Columns);
  EXPECT_FALSE(a.WordNotes.empty());
  EXPECT_NE(a.WordNotes[0].find("rand"), std::string::npos);
  // Whether a model uses random numbers is known before it runs.
  EXPECT_TRUE(MakeModel(model, commands)->UsesRandomNumbers());
  EXPECT_FALSE(MakeModel({"X' = 1;"}, {"X = 0;"})->UsesRandomNumbers());
}

TEST(RandomNumbers, AreHeldWithinAStep) {
  // with its derivative held within each step rk4 takes the same steps as euler
  const TLines model = {"X' = rand;"};
  TSimOptions options;
  options.Seed = 7;
  options.Solver = "euler";
  const TSimResult euler = RunOK(model, {"X = 0;", "simtime 0 2 2", "solver euler 0.25"}, options);
  options.Solver = "rk4";
  const TSimResult rk4 = RunOK(model, {"X = 0;", "simtime 0 2 2", "solver rk4 0.25"}, options);
  ASSERT_EQ(euler.Times.size(), rk4.Times.size());
  // Both runs draw from seed 7 on the same output times, so every value must agree within 1e-14.
  for (size_t k = 0; k < euler.Times.size(); ++k)
    EXPECT_NEAR(euler.Columns[0][k], rk4.Columns[0][k], 1e-14);
}

TEST(Lags, ReadTheRunsOwnHistory) {
  // X' = X(t - 1) with X = 1 before the start: X = 1 + t up to 1, then 2 + (t^2 - 1)/2
  const TSimResult r = RunOK({"X' = lag(X, 1);"}, {"X = 1;", "simtime 0 2 2", "solver rk4 0.01"});
  // At t = 1, X = 1 + 1 = 2. At t = 2, X = 2 + (4 - 1)/2 = 3.5.
  EXPECT_NEAR(r.Column("X")->at(1), 2, 1e-9);
  EXPECT_NEAR(Final(r, "X"), 3.5, 1e-4);
  ASSERT_FALSE(r.WordNotes.empty());
  EXPECT_NE(r.WordNotes[0].find("lag"), std::string::npos);

  // a long run keeps only the history its delays reach back to, and gives the same values
  const TSimResult longRun =
      RunOK({"X' = -0.01*lag(X, 1);"}, {"X = 1;", "simtime 0 400 4", "solver rk4 0.01"});
  const TSimResult shortRun =
      RunOK({"X' = -0.01*lag(X, 1);"}, {"X = 1;", "simtime 0 100 1", "solver rk4 0.01"});
  // simtime 0 400 4 puts its output 1 at t = 100. Trimming the history must give exactly the short
  // run's final value, hence EXPECT_EQ.
  EXPECT_EQ(longRun.Column("X")->at(1), Final(shortRun, "X"));
  // With T = t, the delay keeps reaching back to the start, so the history must not be trimmed
  // away. The message is printed from a second Run.
  const auto growing =
      MakeModel({"X' = lag(X, T);", "T' = 1;"}, {"X = 1;", "T = 0;", "simtime 0 3 3"});
  EXPECT_TRUE(growing->Run().OK) << growing->Run().Message;

  // A lag of an auxiliary is refused when the model is built, so Error already names the rule.
  const auto auxiliary = MakeModel({"a = 2*X;", "X' = lag(a, 1);"}, {"X = 1;"});
  EXPECT_NE(auxiliary->Error().find("lag takes a state variable"), std::string::npos)
      << auxiliary->Error();
}

TEST(Lags, ExternlagReadsTheDataAnEarlierTime) {
  // SetCell takes (column, row). The grid has the header t, E and the points (0, 0) and (10, 10),
  // so E rises linearly with t.
  TTextGrid data(2, 3);
  const char* cells[3][2] = {{"t", "E"}, {"0", "0"}, {"10", "10"}};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 2; ++col)
      data.SetCell(col, row, cells[row][col]);
  const auto m = std::make_unique<TSimModel>(
      TSimTexts{{"defextern E 0;", "X = externlag(E, 2);"}, {"simtime 0 10 10"}, &data, ""});
  ASSERT_TRUE(m->CanRun()) << m->Error();
  const TSimResult r = m->Run();
  ASSERT_TRUE(r.OK) << r.Message;
  // externlag(E, 2) at t = 10 reads E at t = 8, which is 8. At output 5 (t = 5) it reads E at 3.
  EXPECT_NEAR(Final(r, "X"), 8, 1e-12);
  EXPECT_NEAR(r.Column("X")->at(5), 3, 1e-12);
}

TEST(ElementColumns, AreNamedAsMATLABCountsThemAndPlottedEach) {
  const TSimResult r =
      RunOK({"A(1:2,1:2)' = -A;", "s = sum(A(:));"},
            {"A = [1 2; 3 4];", "k = 2;", "v = k*[1 2 3];", "simtime 0 1 2", "out -1 A s"});
  // Element columns follow MATLAB's column order, so A(2,1) comes before A(1,2).
  const std::vector<std::string> names = {"A(1,1)", "A(2,1)", "A(1,2)", "A(2,2)", "s"};
  EXPECT_EQ(r.Names, names);
  EXPECT_NEAR(r.Column("A(2,1)")->front(), 3, 0);
  // A' = -A decays each element by e^-t. So s, which starts at 1+2+3+4 = 10, is 10*e^-1 at t = 1.
  EXPECT_NEAR(Final(r, "s"), 10 * std::exp(-1.0), 1e-5);
  ASSERT_EQ(r.Plots.size(), 1u);
  EXPECT_EQ(r.Plots[0].Items, names);

  // sliders only for parameters of one number; the vector made of one follows it
  const auto m =
      MakeModel({"X' = sum(v);"}, {"X = 0;", "k = 2;", "v = k*[1 2 3];", "simtime 0 1 1"});
  ASSERT_EQ(m->Parameters().size(), 1u);
  EXPECT_EQ(m->Parameters()[0].Name, "k");
  ASSERT_TRUE(m->SetParameter("k", 1));
  EXPECT_NEAR(Final(m->Run(), "X"), 6, 1e-9);
}

// Each bad model gives one failing message that names the offending line and, where it applies,
// the sizes. For example, the row r and the column N expand to 3x2, which the 3x1 state cannot
// take.
TEST(ArrayModels, BadModelsGiveOneMessageNamingTheLine) {
  struct TCase {
    const char* Why;
    TLines Model, Commands;
    std::vector<std::string> Parts;
  } cases[] = {
      {"sizes that do not agree",
       {"N(1:3)' = r.*N;"},
       {"N = [1 2 3]';", "r = [1 2]';"},
       {"N' = r.*N", "2x1", "3x1"}},
      {"a row and a column expand, as in MATLAB, to a matrix the state cannot take",
       {"N(1:3)' = r.*N;"},
       {"N = [1 2 3]';", "r = [1 2];"},
       {"N' = r.*N", "3x2", "3x1"}},
      {"index out of range", {"N(1:3)' = N(4);"}, {"N = [1 2 3]';"}, {"N(4)", "index 4", "3x1"}},
      {"a range of indices beyond the end",
       {"N(1:3)' = N(2:4);"},
       {"N = [1 2 3]';"},
       {"N(2:4)", "index 4", "3x1"}},
      {"a range of indices from 0", {"N(1:3)' = [N(0:1); 1];"}, {"N = [1 2 3]';"}, {"index 0"}},
      {"a state too large for a column each",
       {"N(1:100000,1:100000)' = -N;"},
       {"N = 1;"},
       {"state variables", "10000000000", "1000000"}},
      {"an auxiliary too large for memory", {"x = zeros(1e5, 1e5);"}, {}, {"x = ", "too large"}},
      {"an unknown word", {"X' = frobnicate(X);"}, {"X = 1;"}, {"frobnicate"}},
      {"a matrix product of the wrong sizes", {"x = [1 2] * [3 4];"}, {}, {"x = ", "1x2"}},
      {"no meaning: neighborcells", {"X' = neighborcells(X);"}, {"X = 1;"}, {"neighborcells"}},
      {"no meaning: boxcartrain", {"X' = boxcartrain(X, 1, 2);"}, {"X = 1;"}, {"boxcartrain"}},
      {"no meaning: dwiener", {"X' = dwiener(1);"}, {"X = 1;"}, {"dwiener"}},
      {"no meaning: parlookup", {"X' = parlookup(X, 1);"}, {"X = 1;"}, {"parlookup"}},
  };
  for (const TCase& c : cases) {
    const auto m = MakeModel(c.Model, c.Commands);
    const TSimResult r = m->Run();
    EXPECT_FALSE(r.OK) << c.Why;
    for (const std::string& part : c.Parts)
      EXPECT_NE(r.Message.find(part), std::string::npos) << c.Why << ": " << r.Message;
  }
}

TEST(ArrayModels, RangesOfIndicesKeepTheVectorsOrientation) {
  // v(2:end) keeps v's column orientation, and w(2:3) stays a row. v(3:2) is empty and sums to 0.
  // A(2:3) reads the matrix in column order.
  const TSimResult r =
      RunOK({"c = v(2:end);", "row = w(2:3);", "none = sum(v(3:2));", "m = A(2:3);"},
            {"v = [1 2 3]';", "w = [4 5 6];", "A = [1 2; 3 4];", "simtime 0 1 1"});
  EXPECT_EQ(r.Names,
            (std::vector<std::string>{"c(1)", "c(2)", "row(1)", "row(2)", "none", "m(1)", "m(2)"}));
  EXPECT_EQ(Final(r, "c(2)"), 3);
  EXPECT_EQ(Final(r, "row(1)"), 5);
  EXPECT_EQ(Final(r, "none"), 0);
  EXPECT_EQ(Final(r, "m(2)"), 2); // column by column: A(2) is 3, A(3) is 2
}

TEST(ArrayModels, MatrixWordsInAModelOfNumbersBuildTheirMatrices) {
  // the scalar dialect would read zeros(3,1) as 3 and rand as a draw no seed controls
  const TSimResult r = RunOK({"X' = sum(m + 1);"},
                             {"X = 0;", "m = zeros(3,1);", "simtime 0 1 1", "solver euler 0.5"});
  EXPECT_EQ(Final(r, "X"), 3);
  EXPECT_TRUE(MakeModel({"X' = rand(1);"}, {"X = 0;"})->UsesRandomNumbers());
}

TEST(ArrayModels, WithoutStateVariablesGiveTheirTable) {
  // Without state variables, the auxiliaries are evaluated at each output time. y = 6t gives 0, 6,
  // 12, and z = [t 2t], so z(2) = 2t.
  const TSimResult r = RunOK({"y = sum(t*[1 2 3]);", "z = cumsum([t t]);"}, {"simtime 0 2 2"});
  EXPECT_EQ(*r.Column("y"), (std::vector<double>{0, 6, 12}));
  EXPECT_EQ(*r.Column("z(2)"), (std::vector<double>{0, 2, 4}));
}
