/*
 * Checks the dump and save commands on example models through RunCommand. Dump prints a table of
 * components, and save writes the model again, keeping a backup when it writes in place. Each test
 * works in its own temporary folder.
 */
#include "cli_run.h"
#include "temp_folder.h"

#include "modelfile/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Loading moves the current folder; every test gets it back, and a folder of its own.
class FileCommands : public ::testing::Test {
protected:
  void TearDown() override {
    std::error_code ec;
    fs::current_path(FOldFolder, ec);
  }
  // Full path of a file in the test's own folder.
  std::string In(const std::string& name) const { return (Folder / name).string(); }

  TTempFolder Temp;
  // Declared after Temp so that Temp is built first.
  const fs::path Folder = Temp.Path;

private:
  // Captured at construction, before the test body runs; TearDown restores it through the
  // error_code overload so that a failure does not throw.
  const fs::path FOldFolder = fs::current_path();
};

TEST_F(FileCommands, DumpListsTheComponents) {
  const TRun r = RunCommand({"dump", Example("logistic.ini")});
  EXPECT_EQ(r.Code, cli::exOK);
  EXPECT_EQ(r.Err, "");
  const auto lines = Lines(r.Out);
  // Two header lines plus one line per component: 2 + 8 = 10.
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], "components: 8");
  EXPECT_EQ(lines[1], "matrix: 0");
  // Fields are tab-separated, and empty fields stay as consecutive tabs, so the line must match
  // exactly.
  EXPECT_EQ(lines[2], "0\tCloud\tW01\t140\t318\t\t\t");
  EXPECT_EQ(lines[3], "1\tState variable\tN\t460\t300\t\t\t10");
  EXPECT_TRUE(lines[6].starts_with("4\tFlow\tgrowth\t")) << lines[6];
  // A flow line ends with the names of the two components it joins, followed by its expression.
  EXPECT_TRUE(lines[6].ends_with("\tW01\tN\tr*N*(1-N/K)")) << lines[6];

  EXPECT_EQ(Lines(RunCommand({"dump", Example("matrix.ini")}).Out)[1], "matrix: 1");
}

TEST_F(FileCommands, MissingModelFails) {
  for (const char* command : {"dump", "save"}) {
    const TRun r = RunCommand({command, In("none.ini")});
    EXPECT_EQ(r.Code, cli::exFailed) << command;
    EXPECT_EQ(r.Out, "");
    // Both commands give the same missing-file message and exit code.
    EXPECT_EQ(r.Err, "File \"" + In("none.ini") + "\" does not exist\n") << command;
  }
  EXPECT_FALSE(fs::exists(In("none.ini")));
}

TEST_F(FileCommands, SaveWritesTheModelAgain) {
  const TRun r = RunCommand({"save", Example("predator_prey.ini"), "-o", In("copy.ini")});
  EXPECT_EQ(r.Code, cli::exOK) << r.Err;
  // Loading and saving an unchanged model gives the same text.
  EXPECT_EQ(ReadTextFile(In("copy.ini")), ReadTextFile(Example("predator_prey.ini")));

  // In place, the old file goes to its backup.
  EXPECT_EQ(RunCommand({"save", In("copy.ini")}).Code, cli::exOK);
  // The backup keeps the old text, which here equals the new text because nothing changed in
  // between.
  EXPECT_EQ(ReadTextFile(In("copy.~ini")), ReadTextFile(In("copy.ini")));
}

TEST_F(FileCommands, SaveReportsAFailedWrite) {
  // A folder that takes the target name makes the file write fail.
  fs::create_directories(In("taken.ini"));
  const TRun r = RunCommand({"save", Example("logistic.ini"), "-o", In("taken.ini")});
  EXPECT_EQ(r.Code, cli::exFailed);
  EXPECT_NE(r.Err.find("taken.ini"), std::string::npos) << r.Err;
}

TEST_F(FileCommands, UsageErrors) {
  // No file, -o with no value, and a second positional file are all rejected as usage errors.
  const std::vector<std::vector<std::string>> cases = {{"save"},
                                                       {"save", "a.ini", "-o"},
                                                       {"save", "a.ini", "b.ini"},
                                                       {"dump"},
                                                       {"dump", "a.ini", "b.ini"}};
  for (const auto& args : cases)
    EXPECT_EQ(RunCommand(args).Code, cli::exUsage) << args.size();
}

} // namespace
