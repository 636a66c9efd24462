// What a model's texts say: parameters, groups, plots, solvers, external and permanent variables.
#include "sim_fixture.h"

#include "modelfile/compile.h"
#include "modelfile/document.h"
#include "drawing_fixture.h"
#include "modelfile/model_file.h"
#include "temp_folder.h"
#include "modelfile/text_grid.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Three "out" lines make two plots: "out -time -2 Prey" adds to plot 2 and sets its x item to Prey
// rather than starting a third plot. The two lines "optimpars a b" and "g_grind.pen = 3;" are read
// without failing, and they are only listed in SkippedCommands.
TEST(Reading, CommandsGiveParametersGroupsPlotsAndAxes) {
  auto model =
      MakeModel({"%Predator and prey", "predation = b*Prey*Pred;", "Prey' = a*Prey -predation;",
                 "Pred' = predation -c*Pred;"},
                {"%%Parameters:", "a = 0.6; %prey birth rate,1/yr", "b   =   0.025;",
                 "c = 2*0.4; %death", "%%Initial values:", "Pred = 9;", "Prey = 40;",
                 "%%Commands:", "simtime 0 50 500", "solver ode23 1e-5 1e-8", "out -1 Prey Pred",
                 "out -2 predation", "out -time -2 Prey", "ax x Prey [0 120]", "ax y Pred",
                 "par -group 'births and deaths' a c", "optimpars a b", "g_grind.pen = 3;"});
  // Every later read of parameters, settings and plots assumes the texts built; on failure Error()
  // holds the reason.
  ASSERT_TRUE(model->CanRun()) << model->Error();
  const auto& p = model->Parameters();
  // Only a, b and c count as parameters; Pred and Prey are initial values of state variables,
  // although they are also assigned with "=".
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].Name, "a");
  EXPECT_EQ(p[0].Value, 0.6);
  // The text after "%" is split at its comma: "prey birth rate" is the description and "1/yr" the
  // unit.
  EXPECT_EQ(p[0].Description, "prey birth rate");
  EXPECT_EQ(p[0].Unit, "1/yr");
  EXPECT_EQ(p[0].Group, "births and deaths");
  // b is in no "par -group" line, so its group stays empty.
  EXPECT_EQ(p[1].Group, "");
  // The value is evaluated rather than read as a literal: 2*0.4 gives 0.8.
  EXPECT_EQ(p[2].Value, 0.8);
  EXPECT_EQ(p[2].Description, "death");
  ASSERT_EQ(model->Groups().size(), 1u);
  EXPECT_EQ(model->Groups()[0].Parameters, (std::vector<std::string>{"a", "c"}));

  const TSimSettings& s = model->Settings();
  // "simtime 0 50 500" gives the end 50 and 500 output steps; "solver ode23 1e-5 1e-8" gives the
  // relative and then the absolute tolerance.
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
  // Only "ax x Prey [0 120]" gives a range; "ax y Pred" has none, so HasRange is false for it.
  EXPECT_TRUE(model->Axes()[0].HasRange);
  EXPECT_FALSE(model->Axes()[1].HasRange);
  EXPECT_EQ(model->SkippedCommands(),
            (std::vector<std::string>{"optimpars a b", "g_grind.pen = 3;"}));

  const TSimResult r = model->Run();
  ASSERT_TRUE(r.OK) << r.Message;
  // State variables come first in the order of their equations, then the auxiliary.
  EXPECT_EQ(r.Names, (std::vector<std::string>{"Prey", "Pred", "predation"}));
  EXPECT_EQ(r.Kinds, (std::vector<TSimVarKind>{svState, svState, svAuxiliary}));
  // 500 output steps give 501 rows, because the start time is a row too.
  EXPECT_EQ(r.Times.size(), 501u);
  EXPECT_EQ(r.Plots.size(), 2u);
  EXPECT_EQ(r.Axes.size(), 2u);
  // Columns follow the order of Names, so column 2 is predation and must equal b*Prey*Pred with b
  // = 0.025 at every row.
  for (size_t k = 0; k < r.Times.size(); ++k)
    EXPECT_DOUBLE_EQ(r.Columns[2][k], 0.025 * r.Columns[0][k] * r.Columns[1][k]);
}

// SolverFor maps an asked name and whether the model is discrete to the solver that runs. Other
// tolerance solvers become ode45, the stiff ones become ode23s, and a "c." prefix is dropped. A
// discrete model always runs differ, while differ asked for a continuous model gives ode45. An
// unknown name gives an empty string.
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
  // A step of 0.25 over 0 to 1 gives rows at 0, 0.25, 0.5, 0.75 and 1.
  auto model =
      MakeModel({"C' = -k*C;"}, {"k = 0.3;", "C = 5;", "simtime 0 1", "solver c.rk4 0.25"});
  TSimResult r = model->Run();
  ASSERT_TRUE(r.OK) << r.Message;
  EXPECT_EQ(r.Solver, "rk4");
  // When the asked solver is replaced, the note names the asked one.
  EXPECT_NE(r.SolverNote.find("c.rk4"), std::string::npos);
  EXPECT_EQ(r.Times, (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));

  TSimOptions options;
  // euler is run as asked, so the note stays empty, and the file's step of 0.25 still gives 5
  // rows.
  options.Solver = "euler"; // keeps the step of the file
  r = model->Run(options);
  EXPECT_EQ(r.Solver, "euler");
  EXPECT_EQ(r.SolverNote, "");
  EXPECT_EQ(r.Times.size(), 5u);

  // ode113 runs as ode45 with default tolerances, so the final check allows only 1e-4.
  options.Solver = "ode113"; // a tolerance solver gets the defaults
  options.TEnd = 2;
  r = model->Run(options);
  EXPECT_EQ(r.Solver, "ode45");
  EXPECT_NE(r.SolverNote.find("ode113"), std::string::npos);
  EXPECT_EQ(r.Times.back(), 2);
  // With TEnd = 2, C = 5*exp(-0.3*2) = 5*exp(-0.6).
  EXPECT_NEAR(Final(r, "C"), 5 * std::exp(-0.6), 1e-4);
}

TEST(Reading, ASliderRunUsesTheNewParameterWithoutRebuilding) {
  // Tight tolerances let the exact solution 5*exp(-k*2) be checked to 1e-7.
  auto model =
      MakeModel({"C' = -k*C;"}, {"k = 0.3;", "C = 5;", "simtime 0 2 4", "solver ode45 1e-8 1e-10"});
  const int k = model->IndexOfParameter("k");
  ASSERT_EQ(k, 0);
  for (double value : {0.1, 0.5, 2.0}) {
    // SetParameter by index changes the value the next Run uses; the test builds the model only
    // once.
    ASSERT_TRUE(model->SetParameter(k, value));
    const TSimResult r = model->Run();
    ASSERT_TRUE(r.OK) << r.Message;
    EXPECT_NEAR(Final(r, "C"), 5 * std::exp(-value * 2), 1e-7) << value;
  }
  EXPECT_TRUE(model->SetParameter("k", 1));
  EXPECT_EQ(model->Parameters()[0].Value, 1);
  // An unknown name and an index past the one parameter both return false instead of failing.
  EXPECT_FALSE(model->SetParameter("nothing", 1));
  EXPECT_FALSE(model->SetParameter(7, 1));
}

TEST(Reading, InitialValuesFollowTheParametersTheyUse) {
  // N = K/2 is evaluated again from K on each run: K = 100 gives 50, and after SetParameter K = 10
  // gives 5; N' = 0 keeps N at that value.
  auto model = MakeModel({"N' = 0;"}, {"K = 100;", "N = K/2;", "simtime 0 1 1"});
  EXPECT_EQ(Final(model->Run(), "N"), 50);
  model->SetParameter("K", 10);
  EXPECT_EQ(Final(model->Run(), "N"), 5);
}

// The grid is built as 3 columns by 4 rows and SetCell takes the column first. The header is t, E,
// C; E holds 0, 10 and 0 at t = 0, 5 and 10; C holds 5.1 at t = 0, a blank at 5 and "nan" at 10.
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
    // The texts are the equations, the command lines, the data grid (may be null) and the model's
    // folder.
    TSimModel model({{std::string("defextern E 7 ") + c.Options + ";", "X' = E;"},
                     {"X = 0;", "simtime 0 20 8", "solver euler 0.5"},
                     &grid,
                     ""});
    ASSERT_TRUE(model.CanRun()) << model.Error();
    const TSimResult r = model.Run();
    ASSERT_TRUE(r.OK) << r.Message;
    EXPECT_EQ(r.Times, times);
    // The external variable comes after the state variable, so it is the last kind.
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
  // observed('C') in an "out" line takes column C of the grid as an observed series.
  TSimModel model({{"C' = -k*C;"}, {"k = 0.3;", "C = 5;", "out -1 C observed('C')"}, &grid, ""});
  const TSimResult r = model.Run();
  ASSERT_TRUE(r.OK) << r.Message;
  ASSERT_EQ(r.Observed.size(), 1u);
  EXPECT_EQ(r.Observed[0].Name, "C");
  // Only t = 0 has a number in C; the blank at 5 and the "nan" at 10 are left out.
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
  // State variable first, then the permanent variables in the order they are defined.
  EXPECT_EQ(r.Names, (std::vector<std::string>{"X", "S", "M"}));
  EXPECT_EQ(r.Kinds[1], svPermanent);
  EXPECT_EQ(*r.Column("X"), (std::vector<double>{1, 2, 1, 2, 1}));
  EXPECT_EQ(*r.Column("S"), (std::vector<double>{101, 103, 104, 106, 107}));
  EXPECT_EQ(*r.Column("M"), (std::vector<double>{1, 2, 2, 2, 2}));
  // a second run starts again from the initial values
  EXPECT_EQ(*model->Run().Column("S"), *r.Column("S"));
}

// A permanent variable reads the auxiliaries of its own step, whether their lines come before
// or after its equation, so its values do not depend on how many rows a run writes.
TEST(Reading, PermanentVariablesReadTheAuxiliariesOfTheirStep) {
  // P moves on to rate = X/2 of the step before; euler steps of 0.25
  double X = 1, P = 0;
  // Computes the expected X with euler steps of 0.25. At each step X moves with the P of the step
  // before, and then P becomes half the old X. The first step gives X = 1 + 0.25*(0 - 1) = 0.75
  // and P = 0.5.
  for (int k = 0; k < 4; ++k) {
    const double next = X + 0.25 * (P - X);
    P = 0.5 * X;
    X = next;
  }
  // 4, 2, 1 or no output steps over the same fixed step of 0.25 must all end at the same X.
  for (const char* simtime : {"simtime 0 1 4", "simtime 0 1 2", "simtime 0 1 1", "simtime 0 1"}) {
    // P's equation comes before the line that defines rate, so the run must not depend on the
    // order of the lines.
    auto model = MakeModel({"defpermanent P 0;", "P = rate;", "rate = 0.5*X;", "X' = P - X;"},
                           {"X = 1;", simtime, "solver euler 0.25"});
    const TSimResult r = model->Run();
    ASSERT_TRUE(r.OK) << simtime << ": " << r.Message;
    EXPECT_DOUBLE_EQ(Final(r, "X"), X) << simtime;
  }
}

// The command lines run in their order, as MATLAB runs them: an initial value may use the one
// above it.
TEST(Reading, InitialValuesFollowTheirLines) {
  // Prey reads Pred = 9 when its line runs, giving 9*40/9 = 40; Pred is then raised to 10.
  auto model = MakeModel({"Prey' = 0;", "Pred' = 0;"},
                         {"Pred = 9;", "Prey = Pred*40/9;", "Pred = Pred + 1;", "simtime 0 1 1"});
  ASSERT_TRUE(model->CanRun()) << model->Error();
  const TSimResult r = model->Run();
  ASSERT_TRUE(r.OK) << r.Message;
  EXPECT_DOUBLE_EQ((*r.Column("Prey"))[0], 40);
  EXPECT_DOUBLE_EQ((*r.Column("Pred"))[0], 10);
}

// A parameter set by hand (a slider) carries the parameters and initial values made of it along,
// as a fresh run of the command lines would; one set by hand itself keeps its value.
TEST(Reading, DerivedParametersFollowTheParametersTheyAreMadeOf) {
  // The command lines give a = 1, b = 2*a = 2 and X = b*5 = 10.
  auto model = MakeModel({"X' = -b*X;"}, {"a = 1;", "b = 2*a;", "X = b*5;", "simtime 0 1 1"});
  ASSERT_TRUE(model->CanRun()) << model->Error();
  const int b = model->IndexOfParameter("b");
  EXPECT_EQ(model->Parameters()[b].Value, 2);
  // Setting a = 3 recomputes b = 6, and the next run starts X at 30 and decays it by exp(-6).
  ASSERT_TRUE(model->SetParameter("a", 3));
  EXPECT_EQ(model->Parameters()[b].Value, 6);
  TSimResult r = model->Run();
  ASSERT_TRUE(r.OK) << r.Message;
  EXPECT_EQ((*r.Column("X"))[0], 30);
  EXPECT_NEAR(Final(r, "X"), 30 * std::exp(-6.0), 1e-3);

  // Once b is set by hand, later changes to a leave it at 1, so X starts at 1*5 = 5.
  ASSERT_TRUE(model->SetParameter(b, 1));
  ASSERT_TRUE(model->SetParameter("a", 5));
  EXPECT_EQ(model->Parameters()[b].Value, 1);
  r = model->Run();
  EXPECT_EQ((*r.Column("X"))[0], 5);

  // ResetParameters restores the command-line values: a = 1, b = 2 and X = 10.
  model->ResetParameters();
  EXPECT_EQ(model->Parameters()[0].Value, 1);
  EXPECT_EQ(model->Parameters()[b].Value, 2);
  EXPECT_EQ((*model->Run().Column("X"))[0], 10);
}

// Auxiliaries, externals and permanent variables run over time without any state variable.
TEST(Reading, ModelsWithoutStateVariablesRun) {
  // Each solver, including the ones run with tolerances, must run a model that has no state
  // variable. With E = 3, y = 2t + 3 gives 3, 7, ... 23 at t = 0, 2, ... 10.
  for (const char* solver : {"ode45", "ode23", "ode23s", "euler", "heun", "rk4", "back_euler"}) {
    auto model = MakeModel({"defextern E 3;", "y = 2*t + E;"},
                           {"simtime 0 10 5", std::string("solver ") + solver});
    ASSERT_TRUE(model->CanRun()) << solver << ": " << model->Error();
    const TSimResult r = model->Run();
    ASSERT_TRUE(r.OK) << solver << ": " << r.Message;
    EXPECT_EQ(r.Names, (std::vector<std::string>{"y", "E"}));
    EXPECT_EQ(r.Times, (std::vector<double>{0, 2, 4, 6, 8, 10})) << solver;
    EXPECT_EQ(*r.Column("y"), (std::vector<double>{3, 7, 11, 15, 19, 23})) << solver;
  }
  // Without output steps, differ writes a row at each unit step from 0 to 3. n is incremented at
  // the first row too, so it reads 1 to 4.
  auto counter = MakeModel({"defpermanent n 0;", "n = n + 1;"}, {"simtime 0 3", "solver differ"});
  const TSimResult r = counter->Run();
  ASSERT_TRUE(r.OK) << r.Message;
  EXPECT_EQ(r.Solver, "differ");
  EXPECT_EQ(r.Times, (std::vector<double>{0, 1, 2, 3}));
  EXPECT_EQ(*r.Column("n"), (std::vector<double>{1, 2, 3, 4}));
}

// "loaddata 'file'" reads the file it names, relative to the model's folder, even beside a table
// of the model's own; a file that is not there stops the model with its name.
TEST(Reading, LoaddataReadsTheFileItNames) {
  TTempFolder folder;
  // The file is tab-separated: E is 0 at t = 0 and 10 at t = 10.
  std::ofstream(folder.Path / "drive.txt") << "t\tE\n0\t0\n10\t10\n";
  // A folder named like a file.
  std::filesystem::create_directory(folder.Path / "sub.txt");
  const TTextGrid own = DataTable();
  // Each model gets the grid of its own and the temporary folder, so a "loaddata" line chooses
  // between the two.
  const auto model = [&](const std::string& loaddata) {
    return std::make_unique<TSimModel>(
        TSimTexts{{"defextern E 7 -n;", "X' = E;"},
                  {"X = 0;", "simtime 0 10 2", "solver euler 0.5", loaddata},
                  &own,
                  folder.Path.string()});
  };
  const auto read = model("loaddata 'drive.txt'");
  ASSERT_TRUE(read->CanRun()) << read->Error();
  // The file's data interpolated at t = 0, 5 and 10 give 0, 5 and 10, not the grid's 0, 10, 0.
  EXPECT_EQ(*read->Run().Column("E"), (std::vector<double>{0, 5, 10}));
  // the model's own table
  EXPECT_EQ(*model("loaddata -ini")->Run().Column("E"), (std::vector<double>{0, 10, 0}));

  struct TCase {
    const char* Line;
    const char* Message;
  };
  // Each failing line must stop the model with its reason and the word "loaddata" in the error.
  for (const TCase c : {TCase{"loaddata 'missing.txt'", "does not exist"},
                        TCase{"loaddata 'sub.txt'", "is a folder"}}) {
    const auto failing = model(c.Line);
    EXPECT_FALSE(failing->CanRun()) << c.Line;
    EXPECT_NE(failing->Error().find(c.Message), std::string::npos) << failing->Error();
    EXPECT_NE(failing->Error().find("loaddata"), std::string::npos) << failing->Error();
  }
}

// The flows of the drawing that the equations hold inline get a column of their own; a drawn
// flow the equations define, or one that cannot be evaluated, adds none.
TEST(Reading, EveryFlowOfTheDrawingHasItsColumn) {
  // The sixth text pairs drawn flow names with their expressions. growth is held inline in N' and
  // gets a column; d is already an equation and broken names an unknown symbol, so neither adds a
  // column.
  TSimModel model({{"N' = r*N -d;", "d = 0.1*N;"},
                   {"r = 0.5;", "N = 1;", "simtime 0 1 2"},
                   nullptr,
                   "",
                   "",
                   {{"growth", "r*N"}, {"d", "0.1*N"}, {"broken", "nosuch*2"}}});
  ASSERT_TRUE(model.CanRun()) << model.Error();
  const TSimResult r = model.Run();
  ASSERT_TRUE(r.OK) << r.Message;
  EXPECT_EQ(r.Names, (std::vector<std::string>{"N", "d", "growth"}));
  for (size_t k = 0; k < r.Times.size(); ++k)
    EXPECT_DOUBLE_EQ((*r.Column("growth"))[k], 0.5 * (*r.Column("N"))[k]);

  // a model file's drawing
  TModelDocument doc;
  // The example's drawing adds the columns of its flows birth and death after the model's own
  // names.
  LoadInifile(doc, std::string(SKIZZA_EXAMPLES) + "/predator_prey.ini");
  const TSimResult drawn = TSimModel::FromDocument(doc)->Run();
  ASSERT_TRUE(drawn.OK) << drawn.Message;
  EXPECT_EQ(drawn.Names, (std::vector<std::string>{"Prey", "Pred", "predation", "birth", "death"}));
}

// Auxiliaries that read a flow or each other run in whatever order they are drawn: compiling
// writes each after what it reads.
TEST(Reading, ACompiledDrawingRunsWhateverOrderItsDefinitionsAreDrawnIn) {
  TModelDocument doc;
  // The drawing gives F = 0.5*X, lossrate = F/X = 0.5, total = half*2 = X and top = max(top, 0.5)
  // = 0.5 from 0.
  DrawOutOfOrder(doc.Model());
  // The test expects an empty string from compiling; the command line is added only afterwards.
  ASSERT_EQ(CompileModel(doc), "");
  doc.CommandLines.push_back("simtime 0 1 2");
  const auto sim = TSimModel::FromDocument(doc);
  ASSERT_TRUE(sim->CanRun()) << sim->Error();
  const TSimResult r = sim->Run();
  ASSERT_TRUE(r.OK) << r.Message;
  for (size_t k = 0; k < r.Times.size(); ++k) {
    EXPECT_DOUBLE_EQ((*r.Column("lossrate"))[k], 0.5);
    EXPECT_DOUBLE_EQ((*r.Column("total"))[k], (*r.Column("X"))[k]);
    EXPECT_DOUBLE_EQ((*r.Column("top"))[k], 0.5);
  }
}

TEST(Reading, EveryStepIsARowWithoutOutputSteps) {
  // Without output steps, a step of at most 0.3 over 0 to 1 becomes 4 equal steps of 0.25, and
  // each step is a row.
  auto model = MakeModel({"X' = 1;"}, {"X = 0;", "simtime 0 1", "solver rk4 0.3"});
  const TSimResult r = model->Run();
  ASSERT_TRUE(r.OK);
  // four equal steps of at most 0.3
  EXPECT_EQ(r.Times, (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
  EXPECT_EQ(r.Steps, 4);
}

TEST(Reading, AskedOutputTimesReplaceTheOutputSteps) {
  // Asked times are sorted and kept once, the start is always the first row, and times outside (0,
  // 2] are dropped; if none is left, only the end is added. Tight tolerances let each row match
  // exp(-t) to 1e-8.
  auto model = MakeModel({"X' = -X;"}, {"X = 1;", "simtime 0 2 4", "solver ode45 1e-9 1e-12"});
  struct TCase {
    std::vector<double> Asked, Rows;
  } cases[] = {
      {{1.5, 0.3, 0.3}, {0, 0.3, 1.5}},  // sorted, each once
      {{-1, 0, 0.7, 2, 3}, {0, 0.7, 2}}, // outside (start, end] left out
      {{5}, {0, 2}},                     // none left: the end
  };
  for (const TCase& c : cases) {
    TSimOptions options;
    options.OutputTimes = c.Asked;
    const TSimResult r = model->Run(options);
    ASSERT_TRUE(r.OK) << r.Message;
    EXPECT_EQ(r.Times, c.Rows);
    for (size_t k = 0; k < r.Times.size(); ++k)
      EXPECT_NEAR((*r.Column("X"))[k], std::exp(-r.Times[k]), 1e-8);
  }
  // a discrete model too
  auto counter = MakeModel({"N(t+1) = N(t) + 1;"}, {"N = 0;", "simtime 0 10"});
  TSimOptions options;
  options.OutputTimes = {3, 7};
  const TSimResult r = counter->Run(options);
  ASSERT_TRUE(r.OK) << r.Message;
  EXPECT_EQ(r.Times, (std::vector<double>{0, 3, 7}));
  EXPECT_EQ(*r.Column("N"), (std::vector<double>{0, 3, 7}));
}

} // namespace
