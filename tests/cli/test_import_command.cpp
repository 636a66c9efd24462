// skizza-cli import: an XMILE model into a model file that runs, with its notes and failures.
#include "cli_run.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The trailing slash lets each test append a subfolder and a file name.
const std::string Suite = std::string(SKIZZA_TEST_DATA) + "/xmile/";

// Running a model moves the current folder; the folder of the test comes back.
struct TKeepFolder {
  // Keep is declared before Temp, so it is built first, capturing the folder before anything else
  // runs, and destroyed last.
  const fs::path Old = fs::current_path();
  ~TKeepFolder() {
    // The error_code overload keeps a failed restore from throwing inside a destructor.
    std::error_code ec;
    fs::current_path(Old, ec);
  }
};

class ImportCommand : public ::testing::Test {
protected:
  std::string In(const std::string& name) const { return (Temp.Path / name).string(); }

  TKeepFolder Keep;
  TTempFolder Temp;
};

TEST_F(ImportCommand, WritesAModelFileThatRuns) {
  const TRun imported = RunCommand({"import", Suite + "teacup/teacup.xmile", "-o", In("tea.ini")});
  ASSERT_EQ(imported.Code, cli::exOK) << imported.Err;
  // A fully translated model produces no notes.
  EXPECT_EQ(imported.Err, "");
  const TRun run = RunCommand({"run", In("tea.ini")});
  ASSERT_EQ(run.Code, cli::exOK) << run.Err;
  const auto lines = Lines(run.Out);
  // One header line plus 241 rows of results.
  ASSERT_EQ(lines.size(), 242u);
  EXPECT_EQ(lines[0], "t,Teacup_Temperature,Heat_Loss_to_Room");
  EXPECT_EQ(lines[1], "0,180,11");
}

TEST_F(ImportCommand, PrintsTheNotesAndStillWrites) {
  const TRun r =
      RunCommand({"import", Suite + "delay_xmile/test_delay_xmile.xmile", "-o", In("delay.ini")});
  // A note about a part that is not translated does not fail the import.
  EXPECT_EQ(r.Code, cli::exOK);
  EXPECT_NE(r.Err.find("Delay Stock 1: DELAY with a fixed pipeline is not translated"),
            std::string::npos)
      << r.Err;
  EXPECT_TRUE(fs::exists(In("delay.ini")));
}

TEST_F(ImportCommand, FailsWithTheMessage) {
  const TRun r = RunCommand(
      {"import", Suite + "non_negative_flows/test_non_negative_flows.xmile", "-o", In("x.ini")});
  EXPECT_EQ(r.Code, cli::exFailed);
  // A file whose XML cannot be read fails with exFailed, and no model file is written.
  EXPECT_NE(r.Err.find("the XML cannot be read"), std::string::npos) << r.Err;
  EXPECT_FALSE(fs::exists(In("x.ini")));
  const TRun missing = RunCommand({"import", In("none.xmile"), "-o", In("y.ini")});
  EXPECT_EQ(missing.Code, cli::exFailed);
  // A missing input gets the same "cannot be read" wording.
  EXPECT_NE(missing.Err.find("cannot be read"), std::string::npos) << missing.Err;
}

TEST_F(ImportCommand, UsageErrors) {
  // No input, -o with no value, a second positional file, and -o with no input are all usage
  // errors.
  const std::vector<std::vector<std::string>> cases = {{"import"},
                                                       {"import", "a.xmile", "-o"},
                                                       {"import", "a.xmile", "b.xmile"},
                                                       {"import", "-o", "b.ini"}};
  for (const auto& args : cases)
    EXPECT_EQ(RunCommand(args).Code, cli::exUsage) << args.size();
}

} // namespace
