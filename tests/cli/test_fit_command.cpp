// skizza-cli fit: the estimates table, the fitted model written to a new file, and bad arguments.
#include "cli_run.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

namespace {

TEST(FitCommand, PrintsTheEstimatesAndWritesTheFittedModel) {
  TTempFolder folder;
  const std::string out = (folder.Path / "fitted.ini").string();
  // --par reads name=start:lower:upper, as the bounds message in the test below shows; here k
  // starts at 0.2 within [0, 1].
  const TRun r = RunCommand({"fit", Example("observed.ini"), "--par", "k=0.2:0:1", "-o", out});
  ASSERT_EQ(r.Code, cli::exOK) << r.Err;
  const std::vector<std::string> lines = Lines(r.Out);
  ASSERT_GE(lines.size(), 6u);
  // A header row and then one row per parameter; row 2 is not checked.
  EXPECT_EQ(lines[0], "parameter\testimate\tSE\tflag");
  EXPECT_TRUE(lines[1].starts_with("k\t0.3")) << lines[1];
  EXPECT_EQ(lines[3], "correlation\tk");
  EXPECT_EQ(lines[4], "k\t1");
  // With a single parameter the correlation table holds only k against itself, which is 1.
  EXPECT_NE(r.Out.find("\nRSS\t"), std::string::npos);
  EXPECT_NE(r.Out.find("\nR^2 C\t"), std::string::npos);
  EXPECT_NE(r.Out.find("\nAIC\t"), std::string::npos);
  // the estimate is the parameter's value in the written model; the model read stays as it was
  const TRun check = RunCommand({"fit", out, "--par", "k"});
  ASSERT_EQ(check.Code, cli::exOK) << check.Err;
  EXPECT_EQ(Lines(check.Out)[1], lines[1]);
  // The written model stores the estimate, and the model that was read keeps its own text with
  // CRLF line ends.
  EXPECT_NE(ReadFile(out).find("%exp=0.3"), std::string::npos);
  EXPECT_NE(ReadFile(Example("observed.ini")).find("%exp=0.3\r\n"), std::string::npos);
}

TEST(FitCommand, FlagsAParameterTheDataDoNotDetermine) {
  // Two starts are run on two threads.
  const TRun r = RunCommand({"fit", std::string(SKIZZA_TEST_DATA) + "/fit/product.ini", "--par",
                             "k1", "--par", "k2", "--starts", "2", "--threads", "2"});
  ASSERT_EQ(r.Code, cli::exOK) << r.Err;
  const std::vector<std::string> lines = Lines(r.Out);
  // Neither k1 nor k2 gets a standard error: both rows show "-" followed by the flag text.
  EXPECT_TRUE(lines[1].ends_with("\t-\tnot determined by the data")) << lines[1];
  EXPECT_TRUE(lines[2].ends_with("\t-\tnot determined by the data")) << lines[2];
}

TEST(FitCommand, BadArgumentsAndInputAreNamed) {
  struct TCase {
    std::vector<std::string> Args;
    int Code;
    const char* Message;
  };
  const std::string model = Example("observed.ini");
  for (const TCase& c : {
           // Faults in the arguments themselves are usage errors, e.g. "k=1:2" has two of the
           // three values. Faults found only after the model is read end with exFailed: an unknown
           // parameter, a start outside its bounds, or a model with no observed data.
           TCase{{"fit"}, cli::exUsage, "missing model file"},
           TCase{{"fit", model}, cli::exUsage, "name at least one parameter with --par"},
           TCase{{"fit", model, "--par"}, cli::exUsage, "missing value after --par"},
           TCase{{"fit", model, "--par", "k=x"}, cli::exUsage, "cannot read --par k=x"},
           TCase{{"fit", model, "--par", "k=1:2"}, cli::exUsage, "cannot read --par k=1:2"},
           TCase{{"fit", model, "--par", "k", "--starts", "0"},
                 cli::exUsage,
                 "cannot read --starts 0"},
           TCase{{"fit", model, "--par", "k", "--series", "C:w"},
                 cli::exUsage,
                 "cannot read --series C:w"},
           TCase{{"fit", model, "--par", "q"}, cli::exFailed, "\"q\" is no parameter of the model"},
           TCase{{"fit", model, "--par", "k=2:0:1"},
                 cli::exFailed,
                 "The start of \"k\" (2) lies outside its bounds [0, 1]"},
           TCase{{"fit", Example("predator_prey.ini"), "--par", "a"},
                 cli::exFailed,
                 "There are no observed data to fit to"},
       }) {
    const TRun r = RunCommand(c.Args);
    EXPECT_EQ(r.Code, c.Code) << c.Message;
    // Only the message has to appear in stderr; the rest of stderr may vary.
    EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
  }
}

} // namespace
