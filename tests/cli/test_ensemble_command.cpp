// skizza-cli ensemble: its arguments, the summary, the bands and runs tables, and failed runs.
#include "cli_run.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The distributions are kept as strings because the cases and the later tests pass them as --par
// arguments.
const std::string Prey = "a=normal(0.6,0.05)";
const std::string Death = "c=uniform(0.7,0.9)";

// Each bad command line must exit with the usage code, print only to errors, and name the problem
// there.
TEST(EnsembleCommand, BadArgumentsAreUsageErrors) {
  const std::string model = Example("predator_prey.ini");
  // Some messages are cut short, so only their fixed start is matched.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"ensemble"}, "missing model file"},
      {{"ensemble", model}, "name at least one parameter to draw with --par"},
      {{"ensemble", model, "--par", "a"}, "--par needs NAME=DISTRIBUTION, not a"},
      {{"ensemble", model, "--par", "=normal(1,1)"}, "--par needs NAME=DISTRIBUTION"},
      {{"ensemble", model, "--par", "a=normal(1,0)"}, "must be above 0"},
      {{"ensemble", model, "--par", "a=beta(1,2)"}, "is no distribution"},
      {{"ensemble", model, "--par", Prey, "--runs", "0"}, "--runs needs a whole number of at"},
      {{"ensemble", model, "--par", Prey, "--runs", "1e3"}, "--runs needs a whole number"},
      {{"ensemble", model, "--par", Prey, "--seed", "-1"}, "--seed needs a whole number"},
      {{"ensemble", model, "--par", Prey, "--threads", "two"}, "--threads needs a whole number"},
      {{"ensemble", model, "--par", Prey, "--runs"}, "missing value after --runs"},
      {{"ensemble", model, model, "--par", Prey}, "too many arguments"},
  };
  for (const auto& [args, message] : cases) {
    const TRun r = RunCommand(args);
    EXPECT_EQ(r.Code, cli::exUsage) << message;
    EXPECT_NE(r.Err.find(message), std::string::npos) << r.Err;
    EXPECT_EQ(r.Out, "") << message;
  }
}

// Problems found in the model itself exit with the failure code instead; a missing model file is
// named in the message.
TEST(EnsembleCommand, ModelProblemsFailWithTheirMessage) {
  const std::string model = Example("predator_prey.ini");
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"ensemble", model, "--par", "q=normal(1,1)"},
       "The model has no parameter \"q\"; its parameters are: a, b, c"},
      {{"ensemble", model, "--par", Prey, "--out", "Prey,Wolves"},
       "The model has no variable \"Wolves\" to show"},
      {{"ensemble", "no-such-model.ini", "--par", Prey}, "no-such-model.ini"},
  };
  for (const auto& [args, message] : cases) {
    const TRun r = RunCommand(args);
    EXPECT_EQ(r.Code, cli::exFailed) << message;
    EXPECT_NE(r.Err.find(message), std::string::npos) << r.Err;
  }
}

// Runs the same ensemble of 40 draws with seed 7 on 1 and then 2 threads, each writing its own
// files. The second pass must produce files identical byte for byte to the first.
TEST(EnsembleCommand, WritesBandsAndRunsTablesAlikeOnAnyNumberOfThreads) {
  TTempFolder folder;
  std::string bands, runs;
  for (const char* threads : {"1", "2"}) {
    const std::string bandsFile = (folder.Path / (std::string("bands") + threads)).string();
    const std::string runsFile = (folder.Path / (std::string("runs") + threads)).string();
    const TRun r = RunCommand({"ensemble", Example("predator_prey.ini"), "--par", Prey, "--par",
                               Death, "--runs", "40", "--seed", "7", "--out", "Prey", "--threads",
                               threads, "-o", bandsFile, "--runs-table", runsFile});
    ASSERT_EQ(r.Code, cli::exOK) << r.Err;
    EXPECT_EQ(r.Err, "");
    const std::vector<std::string> lines = Lines(r.Out);
    // The summary is six lines: the counts, one line per drawn parameter, the time, the header and
    // the Prey row.
    ASSERT_EQ(lines.size(), 6u) << r.Out;
    EXPECT_EQ(lines[0], "runs: 40, succeeded: 40, failed: 0, seed: 7");
    EXPECT_EQ(lines[1], "a ~ normal(0.6,0.05)");
    EXPECT_EQ(lines[2], "c ~ uniform(0.7,0.9)");
    EXPECT_EQ(lines[3], "percentiles at t = 50:");
    EXPECT_EQ(lines[4], "output,p5,p25,p50,p75,p95");
    EXPECT_TRUE(lines[5].starts_with("Prey,")) << lines[5];
    const std::vector<std::string> table = Lines(ReadFile(bandsFile));
    // 502 lines: a header, then 501 rows, one for each output time and one for the start.
    ASSERT_EQ(table.size(), 502u) << "a row per output time of the model, and the start";
    EXPECT_EQ(table[0], "t,Prey_p5,Prey_p25,Prey_p50,Prey_p75,Prey_p95");
    // At t = 0 every run starts from the same value, so all percentiles are equal.
    EXPECT_EQ(table[1], "0,40,40,40,40,40");
    EXPECT_EQ(table.back().substr(0, 3), "50,");
    // substr(5) drops "Prey," and substr(3) drops "50,", so both sides are the five percentiles at
    // the end time.
    EXPECT_EQ(lines[5].substr(5), table.back().substr(3)) << "the summary shows the last row";
    const std::vector<std::string> runRows = Lines(ReadFile(runsFile));
    ASSERT_EQ(runRows.size(), 41u);
    EXPECT_EQ(runRows[0], "run,a,c,Prey,error");
    // The first pass keeps the files; the second must match them.
    if (bands.empty()) {
      bands = ReadFile(bandsFile);
      runs = ReadFile(runsFile);
    } else {
      EXPECT_EQ(ReadFile(bandsFile), bands);
      EXPECT_EQ(ReadFile(runsFile), runs);
    }
  }
}

// Without -o the bands table goes to the output and the summary to errors; the seed shown is 1
// when none is given.
TEST(EnsembleCommand, WithoutAFileTheBandsGoToTheOutputAndTheSummaryToErrors) {
  const TRun r = RunCommand(
      {"ensemble", Example("logistic.ini"), "--par", "r=uniform(0.1,0.3)", "--runs", "5"});
  ASSERT_EQ(r.Code, cli::exOK) << r.Err;
  EXPECT_TRUE(r.Out.starts_with("t,N_p5,N_p25,N_p50,N_p75,N_p95\n")) << r.Out.substr(0, 80);
  EXPECT_TRUE(r.Err.starts_with("runs: 5, succeeded: 5, failed: 0, seed: 1\n")) << r.Err;
}

// X' = r*X^2 from X = 1 grows without bound at t = 1/r, within the run for r > 0.5.
void WriteBlowingUpModel(const std::filesystem::path& name) {
  // The temporary stream closes and flushes at the end of the statement, so the file is complete
  // before it is used.
  std::ofstream(name) << "%model\nX' = r*X^2;\n%commands\nr = 0.1;\nX = 1;\nsimtime 0 2 10\n";
}

// With r drawn from uniform(0, 0.6), runs with r above 0.5 blow up before t = 2; seed 1 gives 8
// such runs of 30. The failures are counted, noted, then listed with their draws.
TEST(EnsembleCommand, FailedRunsAreListedWithTheirDraws) {
  TTempFolder folder;
  WriteBlowingUpModel(folder.Path / "blow.ini");
  const TRun r =
      RunCommand({"ensemble", (folder.Path / "blow.ini").string(), "--par", "r=uniform(0,0.6)",
                  "--runs", "30", "-o", (folder.Path / "bands.csv").string()});
  ASSERT_EQ(r.Code, cli::exOK) << r.Err;
  const std::vector<std::string> lines = Lines(r.Out);
  ASSERT_GT(lines.size(), 4u);
  EXPECT_EQ(lines[0], "runs: 30, succeeded: 22, failed: 8, seed: 1");
  EXPECT_EQ(lines[2], "8 of 30 runs failed; the bands show the 22 that ran");
  EXPECT_TRUE(lines[3].starts_with("run 0 (r = 0.53")) << lines[3];

  const TRun all = RunCommand(
      {"ensemble", (folder.Path / "blow.ini").string(), "--par", "r=uniform(1,2)", "--runs", "12"});
  EXPECT_EQ(all.Code, cli::exFailed);
  EXPECT_EQ(all.Out, "");
  EXPECT_NE(all.Err.find("All 12 runs failed; run 0 (r = "), std::string::npos) << all.Err;
  EXPECT_NE(all.Err.find("and 2 more failed runs"), std::string::npos) << all.Err;
}

} // namespace
