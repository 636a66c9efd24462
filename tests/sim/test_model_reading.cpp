// What a model's texts say: parameters, groups, plots, solvers, external and permanent variables.
#include "sim_fixture.h"

#include "modelfile/text_grid.h"

#include <gtest/gtest.h>

namespace {

TEST(Reading, CommandsGiveParametersGroupsPlotsAndAxes) {
  auto model =
      MakeModel({"%Predator and prey", "predation = b*Prey*Pred;", "Prey' = a*Prey -predation;",
                 "Pred' = predation -c*Pred;"},
                {"%%Parameters:", "a = 0.6; %prey birth rate,1/yr", "b   =   0.025;",
                 "c = 2*0.4; %death", "%%Initial values:", "Pred = 9;", "Prey = 40;",
                 "%%Commands:", "simtime 0 50 500", "solver ode23 1e-5 1e-8", "out -1 Prey Pred",
                 "out -2 predation", "out -time -2 Prey", "ax x Prey [0 120]", "ax y Pred",
                 "par -group 'births and deaths' a c", "optimpars a b", "g_grind.pen = 3;"});
  ASSERT_TRUE(model->CanRun()) << model->Error();
  const auto& p = model->Parameters();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].Name, "a");
  EXPECT_EQ(p[0].Value, 0.6);
  EXPECT_EQ(p[0].Description, "prey birth rate");
  EXPECT_EQ(p[0].Unit, "1/yr");
  EXPECT_EQ(p[0].Group, "births and deaths");
  EXPECT_EQ(p[1].Group, "");
  EXPECT_EQ(p[2].Value, 0.8);
  EXPECT_EQ(p[2].Description, "death");
  ASSERT_EQ(model->Groups().size(), 1u);
  EXPECT_EQ(model->Groups()[0].Parameters, (std::vector<std::string>{"a", "c"}));

  const TSimSettings& s = model->Settings();
  EXPECT_EQ(s.End, 50);
  EXPECT_EQ(s.OutputSteps, 500);
  EXPECT_EQ(s.Solver, "ode23");
  EXPECT_EQ(s.RelTol, 1e-5);
  EXPECT_EQ(s.AbsTol, 1e-8);

  ASSERT_EQ(model->Plots().size(), 2u);
  EXPECT_EQ(model->Plots()[0].Items, (std::vector<std::string>{"Prey", "Pred"}));
  EXPECT_EQ(model->Plots()[1].X, "Prey");
  ASSERT_EQ(model->Axes().size(), 2u);
  EXPECT_EQ(model->Axes()[0].Name, "Prey");
  EXPECT_EQ(model->Axes()[0].Max, 120);
  EXPECT_TRUE(model->Axes()[0].HasRange);
  EXPECT_FALSE(model->Axes()[1].HasRange);
  EXPECT_EQ(model->SkippedCommands(),
            (std::vector<std::string>{"optimpars a b", "g_grind.pen = 3;"}));

  const TSimResult r = model->Run();
  ASSERT_TRUE(r.OK) << r.Message;
  EXPECT_EQ(r.Names, (std::vector<std::string>{"Prey", "Pred", "predation"}));
  EXPECT_EQ(r.Kinds, (std::vector<TSimVarKind>{svState, svState, svAuxiliary}));
  EXPECT_EQ(r.Times.size(), 501u);
  EXPECT_EQ(r.Plots.size(), 2u);
  EXPECT_EQ(r.Axes.size(), 2u);
  for (size_t k = 0; k < r.Times.size(); ++k)
    EXPECT_DOUBLE_EQ(r.Columns[2][k], 0.025 * r.Columns[0][k] * r.Columns[1][k]);
}

TEST(Reading, SolverNamesRunAsTheNearestSolver) {
  struct TCase {
    const char* Asked;
    bool Discrete;
    const char* Runs;
  };
  for (const TCase c : {TCase{"ode45", false, "ode45"}, TCase{"ode113", false, "ode45"},
                        TCase{"ode78", false, "ode45"}, TCase{"ode87", false, "ode45"},
                        TCase{"bv78", false, "ode45"}, TCase{"ode15s", false, "ode23s"},
                        TCase{"ode15i", false, "ode23s"}, TCase{"ode23t", false, "ode23s"},
                        TCase{"ode23tb", false, "ode23s"}, TCase{"c.ode45", false, "ode45"},
                        TCase{"c.euler", false, "euler"}, TCase{"c.rk4", false, "rk4"},
                        TCase{"differ", true, "differ"}, TCase{"c.differ", true, "differ"},
                        TCase{"differ", false, "ode45"}, TCase{"rk4", true, "differ"},
                        TCase{"nonsense", false, ""}})
    EXPECT_EQ(TSimModel::SolverFor(c.Asked, c.Discrete), c.Runs) << c.Asked;
}

TEST(Reading, AReplacedSolverIsNamedAndKeepsFittingSettings) {
  auto model =
      MakeModel({"C' = -k*C;"}, {"k = 0.3;", "C = 5;", "simtime 0 1", "solver c.rk4 0.25"});
  TSimResult r = model->Run();
  ASSERT_TRUE(r.OK) << r.Message;
  EXPECT_EQ(r.Solver, "rk4");
  EXPECT_NE(r.SolverNote.find("c.rk4"), std::string::npos);
  EXPECT_EQ(r.Times, (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));

  TSimOptions options;
  options.Solver = "euler"; // keeps the step of the file
  r = model->Run(options);
  EXPECT_EQ(r.Solver, "euler");
  EXPECT_EQ(r.SolverNote, "");
  EXPECT_EQ(r.Times.size(), 5u);

  options.Solver = "ode113"; // a tolerance solver gets the defaults
  options.TEnd = 2;
  r = model->Run(options);
  EXPECT_EQ(r.Solver, "ode45");
  EXPECT_NE(r.SolverNote.find("ode113"), std::string::npos);
  EXPECT_EQ(r.Times.back(), 2);
  EXPECT_NEAR(Final(r, "C"), 5 * std::exp(-0.6), 1e-4);
}

TEST(Reading, ASliderRunUsesTheNewParameterWithoutRebuilding) {
  auto model =
      MakeModel({"C' = -k*C;"}, {"k = 0.3;", "C = 5;", "simtime 0 2 4", "solver ode45 1e-8 1e-10"});
  const int k = model->IndexOfParameter("k");
  ASSERT_EQ(k, 0);
  for (double value : {0.1, 0.5, 2.0}) {
    ASSERT_TRUE(model->SetParameter(k, value));
    const TSimResult r = model->Run();
    ASSERT_TRUE(r.OK) << r.Message;
    EXPECT_NEAR(Final(r, "C"), 5 * std::exp(-value * 2), 1e-7) << value;
  }
  EXPECT_TRUE(model->SetParameter("k", 1));
  EXPECT_EQ(model->Parameters()[0].Value, 1);
  EXPECT_FALSE(model->SetParameter("nothing", 1));
  EXPECT_FALSE(model->SetParameter(7, 1));
}

TEST(Reading, InitialValuesFollowTheParametersTheyUse) {
  auto model = MakeModel({"N' = 0;"}, {"K = 100;", "N = K/2;", "simtime 0 1 1"});
  EXPECT_EQ(Final(model->Run(), "N"), 50);
  model->SetParameter("K", 10);
  EXPECT_EQ(Final(model->Run(), "N"), 5);
}

TTextGrid DataTable() {
  TTextGrid grid(3, 4);
  const char* cells[4][3] = {
      {"t", "E", "C"}, {"0", "0", "5.1"}, {"5", "10", ""}, {"10", "0", "nan"}};
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 3; ++col)
      grid.SetCell(col, row, cells[row][col]);
  return grid;
}

TEST(Reading, ExternalVariablesFollowTheirDataAsTheOptionsSay) {
  struct TCase {
    const char* Options;
    std::vector<double> Expected; // at t = 0, 2.5, ... 17.5, 20
  };
  const std::vector<double> times{0, 2.5, 5, 7.5, 10, 12.5, 15, 17.5, 20};
  for (const TCase& c :
       {TCase{"-n", {0, 5, 10, 5, 0, 7, 7, 7, 7}}, TCase{"-f", {0, 0, 10, 10, 0, 0, 0, 0, 0}},
        TCase{"-c", {0, 5, 10, 5, 0, 5, 10, 5, 0}},
        TCase{"-c -f", {0, 0, 10, 10, 0, 0, 10, 10, 0}}}) {
    const TTextGrid grid = DataTable();
    TSimModel model({{std::string("defextern E 7 ") + c.Options + ";", "X' = E;"},
                     {"X = 0;", "simtime 0 20 8", "solver euler 0.5"},
                     &grid,
                     ""});
    ASSERT_TRUE(model.CanRun()) << model.Error();
    const TSimResult r = model.Run();
    ASSERT_TRUE(r.OK) << r.Message;
    EXPECT_EQ(r.Times, times);
    EXPECT_EQ(r.Kinds.back(), svExternal);
    EXPECT_EQ(*r.Column("E"), c.Expected) << c.Options;
  }
  // without data the default holds everywhere
  TSimModel bare({{"defextern E 7 -n;", "X' = E;"}, {"X = 0;", "simtime 0 2 2"}, nullptr, ""});
  const TSimResult r = bare.Run();
  EXPECT_EQ(*r.Column("E"), (std::vector<double>{7, 7, 7}));
  EXPECT_NEAR(Final(r, "X"), 14, 1e-9);
}

TEST(Reading, ObservedSeriesOfThePlotsComeWithTheResult) {
  const TTextGrid grid = DataTable();
  TSimModel model({{"C' = -k*C;"}, {"k = 0.3;", "C = 5;", "out -1 C observed('C')"}, &grid, ""});
  const TSimResult r = model.Run();
  ASSERT_TRUE(r.OK) << r.Message;
  ASSERT_EQ(r.Observed.size(), 1u);
  EXPECT_EQ(r.Observed[0].Name, "C");
  EXPECT_EQ(r.Observed[0].Times, (std::vector<double>{0}));
  EXPECT_EQ(r.Observed[0].Values, (std::vector<double>{5.1}));
}

TEST(Reading, PermanentVariablesKeepTheirValueFromStepToStep) {
  // S sums X over the steps; M keeps the largest X so far
  auto model = MakeModel({"defpermanent S 100;", "defpermanent M;", "S = S + X;", "M = max(M, X);",
                          "X(t+1) = 3 - X(t);"},
                         {"X = 1;", "simtime 0 4"});
  ASSERT_TRUE(model->CanRun()) << model->Error();
  const TSimResult r = model->Run();
  ASSERT_TRUE(r.OK) << r.Message;
  EXPECT_EQ(r.Names, (std::vector<std::string>{"X", "S", "M"}));
  EXPECT_EQ(r.Kinds[1], svPermanent);
  EXPECT_EQ(*r.Column("X"), (std::vector<double>{1, 2, 1, 2, 1}));
  EXPECT_EQ(*r.Column("S"), (std::vector<double>{101, 103, 104, 106, 107}));
  EXPECT_EQ(*r.Column("M"), (std::vector<double>{1, 2, 2, 2, 2}));
  // a second run starts again from the initial values
  EXPECT_EQ(*model->Run().Column("S"), *r.Column("S"));
}

TEST(Reading, EveryStepIsARowWithoutOutputSteps) {
  auto model = MakeModel({"X' = 1;"}, {"X = 0;", "simtime 0 1", "solver rk4 0.3"});
  const TSimResult r = model->Run();
  ASSERT_TRUE(r.OK);
  // four equal steps of at most 0.3
  EXPECT_EQ(r.Times, (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
  EXPECT_EQ(r.Steps, 4);
}

} // namespace
