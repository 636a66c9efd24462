/*
 * Tests the command-section helpers of a model file. They take words out of command lines, replace
 * or append command and plot lines, build solver lists and solver lines, and derive default
 * settings and plot lists from a model. They also merge imported data into plots, read value lines
 * back into components, and parse simtime, solver and out lines. Most tests are tables: each row
 * gives the input lines or model and the result the helper must produce.
 */
#include "modelfile/model_settings.h"

#include "modelfile/command_words.h"

#include "scheme/components/components.h"
#include "scheme/model/model.h"

#include <gtest/gtest.h>

namespace {

// One CommandArg row. N counts the words after the key from 1, -1 asks for the whole rest of the
// line after the key, and a word past the end gives "".
struct TArgCase {
  TCommandLines Lines;
  std::string Command;
  int N;
  std::string Expected;
};

class CommandArgs : public ::testing::TestWithParam<TArgCase> {};

TEST_P(CommandArgs, TakeTheNthWordOfTheCommandsLine) {
  const TArgCase& c = GetParam();
  EXPECT_EQ(CommandArg(c.Lines, c.Command, c.N), c.Expected);
}

// The rows show that brackets are not words: "[0 100]" gives "0" and "100". Blanks right after the
// key are skipped, as in "simtime   0 10  ". Only the first matching line is read, and an empty
// list of lines gives "".
INSTANTIATE_TEST_SUITE_P(Table, CommandArgs,
                         ::testing::Values(TArgCase{{"ax x N [0 100]"}, "ax x", 1, "N"},
                                           TArgCase{{"ax x N [0 100]"}, "ax x", 2, "0"},
                                           TArgCase{{"ax x N [0 100]"}, "ax x", 3, "100"},
                                           TArgCase{{"ax x N [0 100]"}, "ax x", -1, "N [0 100]"},
                                           TArgCase{{"ax x N [0 100]"}, "ax x", 4, ""},
                                           // A leading blank hides the line.
                                           TArgCase{{" simtime 0 10"}, "simtime", 1, ""},
                                           // Two blanks make an empty word.
                                           TArgCase{{"simtime 0  10"}, "simtime", 2, ""},
                                           TArgCase{{"simtime 0  10"}, "simtime", 3, "10"},
                                           TArgCase{{"simtime   0 10  "}, "simtime", 1, "0"},
                                           TArgCase{{"simtime"}, "simtime", 1, ""},
                                           TArgCase{{"simtime"}, "simtime", -1, ""},
                                           // The key must end where a name ends.
                                           TArgCase{{"out -10 X Y"}, "out -1", -1, ""},
                                           TArgCase{{"out -10 X Y", "out -1 Z"}, "out -1", -1, "Z"},
                                           TArgCase{{"ax xy A [1 2]"}, "ax x", 1, ""},
                                           TArgCase{{"solver ode45 1e-3;"}, "solver", 2, "1e-3"},
                                           // "[" goes first, then ";", then "]".
                                           TArgCase{{"ax y [X];"}, "ax y", 1, "X"},
                                           TArgCase{{"ax y [;]"}, "ax y", 1, ";"},
                                           TArgCase{
                                               {"simtime 1 2", "simtime 3 4"}, "simtime", 1, "1"},
                                           TArgCase{{}, "simtime", -1, ""}));

// The result is the index of the line written. The first "simtime" line is replaced at index 1 and
// the second one is left alone. The new "ax x" line is appended at index 3, the old size of the
// list. SimtimeLine keeps a trailing blank when its third value is empty.
TEST(CommandLines, SetCommandLineReplacesTheFirstMatchOrAppends) {
  TCommandLines lines{"%%Commands:", "simtime 0 10 ", "simtime 5 6 "};
  EXPECT_EQ(SetCommandLine(lines, "simtime", SimtimeLine("1", "2", "")), 1);
  EXPECT_EQ(lines, (TCommandLines{"%%Commands:", "simtime 1 2 ", "simtime 5 6 "}));
  EXPECT_EQ(SetCommandLine(lines, "ax x", AxisLine('x', "N", "0", "100")), 3);
  EXPECT_EQ(lines.back(), "ax x N [0 100]");
  // A hidden line is not the command's: a new one is appended.
  TCommandLines hidden{" simtime 0 10"};
  SetCommandLine(hidden, "simtime", "simtime 0 5 ");
  EXPECT_EQ(hidden, (TCommandLines{" simtime 0 10", "simtime 0 5 "}));
}

// The name labels the row and also picks the writer: a name starting with "x" runs WritePlotX, and
// any other name runs WritePlotList.
struct TPlotCase {
  const char* Name;
  TCommandLines Before;
  int PlotNo;
  std::string Text;
  TCommandLines After;
};

class PlotLines : public ::testing::TestWithParam<TPlotCase> {};

TEST_P(PlotLines, FollowTheirOwnAppendRules) {
  const TPlotCase& c = GetParam();
  TCommandLines lines = c.Before;
  if (std::string(c.Name).starts_with("x"))
    WritePlotX(lines, c.PlotNo, c.Text);
  else
    WritePlotList(lines, c.PlotNo, c.Text);
  EXPECT_EQ(lines, c.After) << c.Name;
}

// Empty text with no matching line changes nothing. Empty text with a matching line blanks that
// line to "" instead of erasing it, so the other lines keep their indices. "out -1" does not match
// "out -10". WritePlotX writes no line for "t" when none exists, but puts "t" into an existing
// line.
INSTANTIATE_TEST_SUITE_P(
    Table, PlotLines,
    ::testing::Values(
        TPlotCase{"list missing, empty", {"a"}, 1, "", {"a"}},
        TPlotCase{"list missing, text", {"a"}, 2, "N P", {"a", "out -2 N P"}},
        TPlotCase{"list existing, empty", {"out -1 N", "b"}, 1, "", {"", "b"}},
        TPlotCase{"list existing, text", {"out -1 N", "b"}, 1, "P", {"out -1 P", "b"}},
        TPlotCase{"list beside plot 10", {"out -10 X"}, 1, "N", {"out -10 X", "out -1 N"}},
        TPlotCase{"x missing, t", {}, 1, "t", {}},
        TPlotCase{"x missing, other", {}, 1, "N", {"out -time -1 N"}},
        TPlotCase{"x existing, t", {"out -time -1 N"}, 1, "t", {"out -time -1 t"}},
        // "out -time -1" does not begin with the key "out -1".
        TPlotCase{"x beside the list", {"out -time -1 N"}, 1, "P", {"out -time -1 P"}}));

// Flow models get 18 solvers, and six of them are fixed-step. Train models and models of unknown
// kind share the two "differ" solvers and have no fixed-step solvers.
TEST(Solvers, ListsPerModelKind) {
  const TSolverList flows = SolverList(mkFlow);
  ASSERT_EQ(flows.Items.size(), 18u);
  EXPECT_EQ(flows.Items.front(), "rk4");
  EXPECT_EQ(flows.Items[4], "ode45");
  EXPECT_EQ(flows.Items.back(), "bv78");
  EXPECT_EQ(flows.fixed_solvers,
            (std::vector<std::string>{"euler", "rk4", "heun", "back_euler", "c.euler", "c.rk4"}));
  for (TModelKind kind : {mkTrain, mkUnknown}) {
    const TSolverList trains = SolverList(kind);
    EXPECT_EQ(trains.Items, (std::vector<std::string>{"differ", "c.differ"}));
    EXPECT_TRUE(trains.fixed_solvers.empty());
  }
}

// For a flow model, a fixed-step solver takes only the step size, and any other solver takes the
// relative and absolute tolerances. A train model writes only the name. An unknown kind writes
// both tolerances, even though its list is the train list.
TEST(Solvers, LineDependsOnKindAndStep) {
  const TSolverList flows = SolverList(mkFlow);
  EXPECT_EQ(SolverLine(mkFlow, flows, "ode45", "5E-5", "1E-7", "0.1"), "solver ode45 5E-5 1E-7");
  EXPECT_EQ(SolverLine(mkFlow, flows, "euler", "5E-5", "1E-7", "0.1"), "solver euler 0.1");
  EXPECT_EQ(SolverLine(mkFlow, flows, "c.rk4", "5E-5", "1E-7", "0.2"), "solver c.rk4 0.2");
  EXPECT_EQ(SolverLine(mkTrain, SolverList(mkTrain), "differ", "5E-5", "1E-7", "0.1"),
            "solver differ");
  EXPECT_EQ(SolverLine(mkUnknown, SolverList(mkUnknown), "differ", "1", "2", "3"),
            "solver differ 1 2");
}

// Add places each component at (100, 100) in the fixture's model, then sets its symbol and its
// size. The default size of 1 by 1 is a scalar.
class Settings : public ::testing::Test {
public:
  TTovalModel model;

  TTovalComponent* Add(TComptype kind, const std::string& symbol, int rows = 1, int cols = 1) {
    TTovalComponent* c = model.AddComponent(100, 100, kind);
    c->ReadSymbol(symbol);
    c->SetNRows(rows);
    c->SetNCols(cols);
    return c;
  }
};

// In a matrix model each state variable is written as its _mean.
TEST_F(Settings, DefaultPlotListOfAMatrixModel) {
  Add(ctStatevar, "X");
  Add(ctStatevar, "Y");
  model.SetIsMatrix(true);
  EXPECT_EQ(DefaultPlotList(model), "_mean(X) _mean(Y)");
}

// Parameters are left out. A state variable with data adds its observed series after the state
// names, and external variables come last. A model without components gives an empty list.
TEST_F(Settings, DefaultPlotListNamesObservedAndExternal) {
  Add(ctStatevar, "X");
  Add(ctParameter, "p");
  Add(ctStatevar, "Y")->SetHasData(true);
  Add(ctExternvar, "E");
  EXPECT_EQ(DefaultPlotList(model), "X Y observed('Y') E");
  EXPECT_EQ(DefaultPlotList(*std::make_unique<TTovalModel>()), "");
}

// The list starts with an empty item. A column vector is indexed once, from 1. A matrix, even the
// 1 by 2 R, is indexed by (row,col) with rows first. Parameters and then external variables
// follow, and auxiliary variables are not listed.
TEST_F(Settings, AxisItemsListEveryElement) {
  Add(ctExternvar, "E");
  Add(ctParameter, "p");
  Add(ctStatevar, "N");
  Add(ctAuxilvar, "aux");
  Add(ctStatevar, "V", 3, 1);
  Add(ctStatevar, "M", 2, 2);
  Add(ctStatevar, "R", 1, 2);
  EXPECT_EQ(AxisItems(model),
            (std::vector<std::string>{"", "N", "V(1)", "V(2)", "V(3)", "M(1,1)", "M(1,2)", "M(2,1)",
                                      "M(2,2)", "R(1,1)", "R(1,2)", "p", "E"}));
}

// Each value shown is the one a run takes while its command is missing: no phase plane without
// "ax" lines, MATLAB's tolerances, the end time 1000.
TEST_F(Settings, DefaultsFollowTheModel) {
  // These are the defaults of a model with no components.
  TSettingsDefaults empty = SettingsDefaults(model);
  EXPECT_EQ(empty.End, "1000");
  EXPECT_EQ(empty.Solver, "ode45");
  EXPECT_EQ(empty.RelTol, "1E-3");
  EXPECT_EQ(empty.AbsTol, "1E-6");

  // A train component connected to A and B makes the model a train model. That switches the
  // default solver to "differ" and puts both states into the plot list.
  TTovalComponent* a = Add(ctStatevar, "A");
  TTovalComponent* b = Add(ctStatevar, "B");
  TTovalComponent* train = model.AddComponent(100, 100, ctTrain);
  model.Connect(train, a, true);
  model.Connect(train, b, false);
  ASSERT_EQ(model.ModelKind(), mkTrain);
  TSettingsDefaults trains = SettingsDefaults(model);
  EXPECT_EQ(trains.End, "1000");
  EXPECT_EQ(trains.Solver, "differ");
  EXPECT_EQ(trains.PlotList, "A B");
  EXPECT_EQ(trains.Start, "0");
  EXPECT_EQ(trains.OutputSteps, "");
  EXPECT_EQ(trains.PlotX, "t");
  EXPECT_EQ(trains.RelTol, "1E-3");
  EXPECT_EQ(trains.AbsTol, "1E-6");
  EXPECT_EQ(trains.StepSize, "0.1");
  EXPECT_EQ(trains.Minimum, "0");
  EXPECT_EQ(trains.Maximum, "10");
}

// Imported data become markers: their observed series join the first time plot unless a plot
// shows them already; without any plot line the default list is written.
TEST_F(Settings, ImportedDataJoinTheFirstPlot) {
  Add(ctStatevar, "X")->SetHasData(true);
  Add(ctStatevar, "Y")->SetHasData(true);
  Add(ctStatevar, "Z");
  Add(ctExternvar, "E")->SetHasData(true);
  // Each row gives the lines before, the names imported and the lines expected. A name imported
  // twice adds its series once. A series shown by any plot, even a plot other than the first, is
  // not added again. Without any "out" line, the model's whole default list is appended as plot 1.
  const struct {
    TCommandLines Before;
    std::vector<std::string> Imported;
    TCommandLines After;
  } cases[] = {
      {{"simtime 0 10", "out -1 X"}, {"X"}, {"simtime 0 10", "out -1 X observed('X')"}},
      {{"out -1 X Y"}, {"X", "Y", "X"}, {"out -1 X Y observed('X') observed('Y')"}},
      {{"out -1 X observed('X')"}, {"X"}, {"out -1 X observed('X')"}},
      {{"out -1 X", "out -2 observed('X')"}, {"X"}, {"out -1 X", "out -2 observed('X')"}},
      {{"simtime 0 10"}, {"Y"}, {"simtime 0 10", "out -1 X Y Z observed('X') observed('Y') E"}},
      // No data, no state variable, no component: nothing to show.
      {{"out -1 X"}, {"Z", "E", "t", "nothing"}, {"out -1 X"}},
  };
  for (const auto& c : cases) {
    TCommandLines lines = c.Before;
    AddObservedToPlots(lines, model, c.Imported);
    // The last line of the starting lines tells the failing row apart.
    EXPECT_EQ(lines, c.After) << c.Before.back();
  }
}

// One ReadBackValueLine row: the line read and the expression, description and unit that K must
// hold afterwards.
struct TReadBackCase {
  std::string Line;
  std::string Expression;
  std::string Description;
  std::string Unit;
};

class ReadBack : public ::testing::TestWithParam<TReadBackCase> {};

// Every row starts from K = 1 with the description "old" and the unit "kg", so the rows show which
// parts a line leaves alone.
TEST_P(ReadBack, TakesValueDescriptionAndUnit) {
  const TReadBackCase& c = GetParam();
  TTovalModel model;
  TTovalComponent* k = model.AddComponent(100, 100, ctParameter);
  k->ReadSymbol("K");
  k->SetExpression("1");
  k->SetDescription("old");
  k->SetTheUnit("kg");
  ReadBackValueLine(*k, c.Line);
  EXPECT_EQ(k->Expression(), c.Expression) << c.Line;
  EXPECT_EQ(k->Description(), c.Description) << c.Line;
  EXPECT_EQ(k->TheUnit(), c.Unit) << c.Line;
}

// The value runs from "=" to the first ";" or "%", except that a bracketed matrix keeps its text
// through "];". After "%", the last comma splits the description from the unit. Without a comma
// the whole comment is the description and the unit is cleared. Without "%", the old description
// and unit stay, and without "=" the old expression stays.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadBack,
    ::testing::Values(TReadBackCase{"K = 100; %growth rate,1/d", "100", "growth rate", "1/d"},
                      TReadBackCase{"K        = 2.5;", "2.5", "old", "kg"},
                      TReadBackCase{"K = 3 %no unit", "3", "no unit", ""},
                      TReadBackCase{"K = 3 %a,b,m/s", "3", "a,b", "m/s"},
                      TReadBackCase{"K = 3 %,", "3", "", ""},
                      // A matrix keeps its semicolons.
                      TReadBackCase{"K = [1;2]; %v,", "[1;2];", "v", ""},
                      TReadBackCase{"K = 4; 5", "4", "old", "kg"},
                      TReadBackCase{"K %just a note", "1", "just a note", ""}));

// Each symbol takes its first line only: K gets 100, not 9, and the "K2" line is not taken as K's.
// A line starting with a blank is skipped, so N gets 4. The header line and the auxiliary
// variable's line change nothing.
TEST_F(Settings, ReadBackValuesFindsEachSymbolsFirstLine) {
  TTovalComponent* k = Add(ctParameter, "K");
  TTovalComponent* k2 = Add(ctParameter, "K2");
  TTovalComponent* n = Add(ctStatevar, "N");
  TTovalComponent* e = Add(ctExternvar, "E");
  TTovalComponent* v = Add(ctAuxilvar, "V");
  for (TTovalComponent* c : {k, k2, n, e, v})
    c->SetExpression("0");
  ReadBackValues(model, {"%%Parameters:", "K2 = 7;", "K = 100; %growth rate,1/d", "K = 9;",
                         " N = 3;", "N = 4;", "V = 8;", "E = 1 %drive,"});
  EXPECT_EQ(k->Expression(), "100");
  EXPECT_EQ(k->TheUnit(), "1/d");
  EXPECT_EQ(k2->Expression(), "7");
  EXPECT_EQ(n->Expression(), "4");
  EXPECT_EQ(e->Expression(), "1");
  EXPECT_EQ(e->Description(), "drive");
  EXPECT_EQ(v->Expression(), "0") << "auxiliary variables have no value line";
}

// The readers a run takes the settings lines with.
TEST(SettingsLines, SimtimeTakesStartEndAndSteps) {
  // The bracket form gives start and end. A step count below 1, such as 0.5, reads as 0. A count
  // of 1e9 is capped at 10'000'000. A failed read returns false but keeps the start it already
  // took. A missing end stays at 1000.
  const struct {
    const char* Line;
    bool Read;
    double Start, End;
    int Steps;
  } cases[] = {
      {"simtime 0 30 100", true, 0, 30, 100},
      {"simtime [2 40]", true, 2, 40, 0},
      {"simtime 0 30 0.5", true, 0, 30, 0}, // fewer than one output step: every step
      {"simtime 0 30 1e9", true, 0, 30, 10'000'000},
      {"simtime 5 end", false, 5, 1000, 0}, // the start before a bad end is taken
      {"simtime", false, 0, 1000, 0},
  };
  for (const auto& c : cases) {
    TSimtimeArgs args;
    EXPECT_EQ(ReadSimtimeArgs(Words(c.Line), args), c.Read) << c.Line;
    EXPECT_EQ(args.Start, c.Start) << c.Line;
    EXPECT_EQ(args.End, c.End) << c.Line;
    EXPECT_EQ(args.OutputSteps, c.Steps) << c.Line;
  }
}

TEST(SettingsLines, SolverValuesFollowTheSolversKind) {
  // FixedStep follows the solver's name. A fixed-step solver takes one value and ignores the rest.
  // Any value that is not a positive number clears Values and sets Problem to a message quoting
  // the line, the value and the role it was read for.
  const struct {
    const char* Line;
    bool Fixed;
    std::vector<double> Values;
    const char* Problem;
  } cases[] = {
      {"solver ode45 1e-6 1e-8", false, {1e-6, 1e-8}, ""},
      {"solver ode45 1e-6", false, {1e-6}, ""},
      {"solver c.rk4 0.2 7", true, {0.2}, ""}, // a fixed step takes one value
      {"solver ode15s", false, {}, ""},
      {"solver euler -1",
       true,
       {},
       "The line \"solver euler -1\" gives -1 as the step size: it must be a positive number"},
      {"solver ode23 1e-3 x",
       false,
       {},
       "The line \"solver ode23 1e-3 x\" gives x as the absolute tolerance: it must be a "
       "positive number"},
  };
  for (const auto& c : cases) {
    const TSolverArgs args = ReadSolverArgs(c.Line, Words(c.Line));
    EXPECT_EQ(args.Solver, Words(c.Line)[1]) << c.Line;
    EXPECT_EQ(args.FixedStep, c.Fixed) << c.Line;
    EXPECT_EQ(args.Values, c.Values) << c.Line;
    EXPECT_EQ(args.Problem, c.Problem) << c.Line;
  }
}

TEST(SettingsLines, OutNamesItsPlotAndItems) {
  // The plot number defaults to 1, and "-time" sets TimeAxis before the number. A flag like "-x"
  // that is not a number is neither taken as the number nor kept as an item.
  const struct {
    const char* Line;
    int Number;
    bool Time;
    std::vector<std::string> Items;
  } cases[] = {
      {"out N P", 1, false, {"N", "P"}},
      {"out -2 N observed('N')", 2, false, {"N", "observed('N')"}},
      {"out -time -3 N", 3, true, {"N"}},
      {"out -time", 1, true, {}},
      {"out -x N", 1, false, {"N"}}, // not a number: the first plot
  };
  for (const auto& c : cases) {
    const TPlotArgs args = ReadPlotArgs(Words(c.Line));
    EXPECT_EQ(args.Number, c.Number) << c.Line;
    EXPECT_EQ(args.TimeAxis, c.Time) << c.Line;
    EXPECT_EQ(args.Items, c.Items) << c.Line;
  }
}

} // namespace
