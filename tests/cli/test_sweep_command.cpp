// skizza-cli sweep and sensitivity: their tables, their files and every usage error.
#include "cli_run.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Splits a CSV row at commas, keeping every empty field that ends at a comma: "0,1,," gives "0",
// "1", "". getline reads nothing after the final comma.
std::vector<std::string> Fields(const std::string& row) {
  std::vector<std::string> fields;
  std::istringstream in(row);
  for (std::string field; std::getline(in, field, ',');)
    fields.push_back(field);
  return fields;
}

TEST(SweepCommand, WritesAColumnPerOutputAndRun) {
  // Three runs spread a evenly over 0.4 to 0.8, giving 0.4, 0.6 and 0.8, and --out limits the
  // table to Prey.
  const TRun r = RunCommand({"sweep", Example("predator_prey.ini"), "--par", "a=0.4:0.8", "--runs",
                             "3", "--out", "Prey", "--threads", "2"});
  ASSERT_EQ(r.Code, cli::exOK) << r.Err;
  EXPECT_EQ(r.Err, "");
  const std::vector<std::string> lines = Lines(r.Out);
  // 502 lines are the header plus the 501 output rows of this model.
  ASSERT_EQ(lines.size(), 502u);
  EXPECT_EQ(lines[0], "t,Prey[a=0.4],Prey[a=0.6],Prey[a=0.8]");
  EXPECT_EQ(lines[1], "0,40,40,40");
  // the middle run is the model's own
  const std::vector<std::string> own =
      Fields(Lines(RunCommand({"run", Example("predator_prey.ini")}).Out).back());
  // The middle value, 0.6, gives the same end value as a plain run. own[1] is Prey because the
  // run's table starts t,Prey.
  EXPECT_EQ(Fields(lines.back())[2], own[1]);
}

TEST(SweepCommand, LogSpacingAndTheTableInAFile) {
  TTempFolder folder;
  const std::string out = (folder.Path / "sweep.csv").string();
  const TRun r = RunCommand({"sweep", Example("predator_prey.ini"), "--par", "c=0.1:10", "--runs",
                             "3", "--log", "-o", out});
  ASSERT_EQ(r.Code, cli::exOK) << r.Err;
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(Lines(ReadFile(out))[0],
            "t,Prey[c=0.1],Prey[c=1],Prey[c=10],Pred[c=0.1],Pred[c=1],Pred[c=10]");
}

TEST(SweepCommand, FailedRunsAreNamedOnTheErrorStream) {
  TTempFolder folder;
  const std::string model = (folder.Path / "blowup.ini").string();
  // X' = k X^2 with X(0) = 1 blows up at t = 1/k. Over 0 to 2 the run with k = 0.2 finishes, while
  // k = 0.6 (about 1.67) and k = 1 fail.
  std::ofstream(model) << "%model\nX' = k*X*X;\n%commands\nk = 0.2;\nX = 1;\nsimtime 0 2 4\n";
  const TRun r = RunCommand({"sweep", model, "--par", "k=0.2:1", "--runs", "3"});
  // Failed runs do not change the exit code. Each one is named on Err, and its columns are left
  // empty, as in "0,1,,".
  EXPECT_EQ(r.Code, cli::exOK);
  const std::vector<std::string> errors = Lines(r.Err);
  ASSERT_EQ(errors.size(), 2u) << r.Err;
  EXPECT_TRUE(errors[0].starts_with("The run with k = 0.6 failed: ")) << errors[0];
  EXPECT_TRUE(errors[1].starts_with("The run with k = 1 failed: ")) << errors[1];
  EXPECT_EQ(Lines(r.Out)[1], "0,1,,");
}

TEST(SweepCommand, BadArgumentsSayWhat) {
  const std::string model = Example("predator_prey.ini");
  struct TCase {
    std::vector<std::string> Args;
    int Code;
    const char* Message;
  } cases[] = {
      {{"sweep", model, "--runs", "3"}, cli::exUsage, "skizza-cli: missing --par"},
      {{"sweep", model, "--par", "a", "--runs", "3"},
       cli::exUsage,
       "skizza-cli: --par needs NAME=FROM:TO, not a"},
      {{"sweep", model, "--par", "a=0:1", "--par", "b=0:1", "--runs", "3"},
       cli::exUsage,
       "skizza-cli: a sweep takes one --par"},
      {{"sweep", model, "--par", "a=0:1", "--runs", "x"},
       cli::exUsage,
       "skizza-cli: --runs needs a whole number, not x"},
      {{"sweep", model, "--par", "a=0:1"}, cli::exUsage, "A sweep needs at least 2 runs, not 0"},
      {{"sweep", model, "--par", "a=0:1", "--runs", "3", "--log"},
       cli::exUsage,
       "Log spacing needs a range above 0; 0 to 1 is not"},
      {{"sweep", model, "--par", "a=0:inf", "--runs", "3"},
       cli::exUsage,
       "The range of a needs finite numbers, not 0 to inf"},
      {{"sweep", model, "--par", "z=0:1", "--runs", "3"},
       cli::exFailed,
       "z is not a parameter of the model"},
      {{"sweep", model, "--par", "a=0:1", "--runs", "3", "--out", "Q"},
       cli::exFailed,
       "Q is not a variable of the model"},
      {{"sweep", model, "--par", "a=0:1", "--runs", "3", "--threads", "-1"},
       cli::exUsage,
       "skizza-cli: --threads needs a whole number from 0 (every core), not -1"},
      {{"sweep", model, "--par", "a=0:1", "--runs", "3", "--seed", "1"},
       cli::exUsage,
       "skizza-cli: unknown option --seed"},
      {{"sensitivity", model}, cli::exUsage, "skizza-cli: missing --par"},
      {{"sensitivity", model, "--par", "a", "--log"},
       cli::exUsage,
       "skizza-cli: unknown option --log"},
      {{"sensitivity", model, "--par", "a,zz"},
       cli::exFailed,
       "zz is not a parameter of the model"},
      {{"sensitivity", "/no/such/model.ini", "--par", "a"}, cli::exFailed, ""},
  };
  // Several usage cases already fail before the model is read, which is why errors about the
  // model's names come out as exFailed instead.
  for (const TCase& c : cases) {
    const TRun r = RunCommand(c.Args);
    EXPECT_EQ(r.Code, c.Code) << c.Message;
    EXPECT_EQ(r.Out, "") << c.Message;
    EXPECT_TRUE(r.Err.starts_with(c.Message)) << r.Err;
  }
}

TEST(SensitivityCommand, PrintsTheSummaryAndWritesTheCurves) {
  TTempFolder folder;
  const std::string out = (folder.Path / "s.csv").string();
  const TRun r = RunCommand(
      {"sensitivity", Example("predator_prey.ini"), "--par", "a", "--par", "b,c", "-o", out});
  ASSERT_EQ(r.Code, cli::exOK) << r.Err;
  const std::vector<std::string> lines = Lines(r.Out);
  // The header plus 2 outputs times 3 parameters gives 7 lines, output-major: Prey with a first
  // and Pred with c last.
  ASSERT_EQ(lines.size(), 7u) << r.Out;
  EXPECT_EQ(lines[0], "output,parameter,coefficient,at end,largest,largest at");
  EXPECT_TRUE(lines[1].starts_with("Prey,a,normalised,")) << lines[1];
  EXPECT_TRUE(lines[6].starts_with("Pred,c,normalised,")) << lines[6];
  const std::vector<std::string> table = Lines(ReadFile(out));
  // The curves file holds one column S(output;parameter) per pair over the 501 output times, plus
  // the header.
  ASSERT_EQ(table.size(), 502u);
  EXPECT_TRUE(
      table[0].starts_with("t,S(Prey;a),S(Prey;b),S(Prey;c),S(Pred;a),S(Pred;b),S(Pred;c)"));
}

} // namespace
