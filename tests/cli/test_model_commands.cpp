#include "cli_run.h"
#include "modelfile/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class ModelCommands : public ::testing::Test {
public:
  TTempFolder Temp;
  const fs::path Dir = Temp.Path;

  std::string Copy(const fs::path& from) {
    const fs::path to = Dir / from.filename();
    fs::copy_file(from, to);
    return to.string();
  }
};

TEST_F(ModelCommands, CheckListsEveryFinding) {
  const TRun r = RunCommand({"check", SKIZZA_TEST_DATA "/check/flawed.ini"});
  EXPECT_EQ(r.Code, 1);
  EXPECT_EQ(r.Out,
            "ekDelete\tW01\tError 1.1 in W01: isolated component\n"
            "ekExpression\tv\tWarning 4.1 in expression of v: symbol \"a\" is defined but not "
            "used\n"
            "ekExpression\tout\tWarning 5.1 in flow out: possibly double negative expression in "
            "flow from X:\\n\\n-a*X becomes: -(-a*X)\\n\\nThe arrow FROM the state variable "
            "implies already that it is a negative term!\n");
}

TEST_F(ModelCommands, CheckOfAConsistentModel) {
  const TRun r = RunCommand({"check", SKIZZA_EXAMPLES "/predator_prey.ini"});
  EXPECT_EQ(r.Code, 0) << r.Out;
  EXPECT_EQ(r.Out, "The diagram is consistent, no errors found\n");
}

TEST_F(ModelCommands, UsageAndMissingFiles) {
  EXPECT_EQ(RunCommand({"check"}).Code, cli::exUsage);
  EXPECT_EQ(RunCommand({"compile"}).Code, cli::exUsage);
  EXPECT_EQ(RunCommand({"extend", "a", "b"}).Code, cli::exUsage);
  EXPECT_EQ(RunCommand({"compile", "a", "-o"}).Code, cli::exUsage);
  const TRun r = RunCommand({"check", (Dir / "none.ini").string()});
  EXPECT_EQ(r.Code, 1);
  EXPECT_NE(r.Err.find("does not exist"), std::string::npos);
}

TEST_F(ModelCommands, CompileWritesTheModelWithBackup) {
  const std::string model = Copy(SKIZZA_EXAMPLES "/logistic.ini");
  ASSERT_EQ(RunCommand({"compile", model}).Code, 0);
  EXPECT_TRUE(fs::exists(Dir / "logistic.~ini"));
  const std::string once = ReadFile(model);
  EXPECT_NE(once.find("N' = r*N*(1-N/K);\r\n"), std::string::npos);
  ASSERT_EQ(RunCommand({"compile", model, "-o", (Dir / "again.ini").string()}).Code, 0);
  const std::string again = ReadFile(Dir / "again.ini");
  EXPECT_EQ(again.substr(0, again.find("%scheme")), once.substr(0, once.find("%scheme")));
}

TEST_F(ModelCommands, ExtendTurnsEquationsIntoAScheme) {
  const std::string model = Copy(SKIZZA_TEST_DATA "/check/logistic_equations.ini");
  const std::string out = (Dir / "extended.ini").string();
  const TRun r = RunCommand({"extend", model, "-o", out});
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_TRUE(r.Out == "0 component(s) removed; 6 new added\n" || r.Out == "No problems found\n")
      << r.Out;
  const std::string text = ReadFile(out);
  for (const char* part : {"%[State variable;", "%sym=x", "%sym=K", "%sym=r", "%[Connector;",
                           "x' = r*x*(1-x/K);", "mycommand k = 2"})
    EXPECT_NE(text.find(part), std::string::npos) << part;
  EXPECT_EQ(RunCommand({"check", out}).Out, "The diagram is consistent, no errors found\n");
  const TRun again = RunCommand({"extend", out, "-o", (Dir / "twice.ini").string()});
  EXPECT_EQ(again.Out, "No problems found\n");
  // Connection points are recomputed on reading; the texts the toolbox reads stay.
  const std::string twice = ReadFile(Dir / "twice.ini");
  EXPECT_EQ(twice.substr(0, twice.find("%scheme")), text.substr(0, text.find("%scheme")));
}

} // namespace
