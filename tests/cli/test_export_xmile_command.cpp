// skizza-cli export-xmile: the file it writes, the notes it prints and its argument errors.
#include "cli_run.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Loading moves the current folder; every test gets it back.
class ExportXmileCommand : public ::testing::Test {
protected:
  void TearDown() override {
    std::error_code ec;
    fs::current_path(FOldFolder, ec);
  }
  // Full path of a file inside this test's temporary folder.
  std::string In(const std::string& name) const { return (Temp.Path / name).string(); }

  TTempFolder Temp;

private:
  // Captured when the fixture is constructed, before the test body can change the current folder;
  // the error_code overload in TearDown keeps a failed restore from throwing.
  const fs::path FOldFolder = fs::current_path();
};

TEST_F(ExportXmileCommand, WritesTheModelAsXmile) {
  const TRun r = RunCommand({"export-xmile", Example("logistic.ini"), "-o", In("growth.xmile")});
  EXPECT_EQ(r.Code, cli::exOK) << r.Err;
  // A model that XMILE can fully express produces no notes on stderr.
  EXPECT_EQ(r.Err, "");
  const std::string text = ReadFile(In("growth.xmile"));
  EXPECT_TRUE(text.starts_with("<?xml")) << text;
  EXPECT_NE(text.find("<xmile version=\"1.0\""), std::string::npos);
  EXPECT_NE(text.find("<stock name=\"N\">"), std::string::npos);
}

TEST_F(ExportXmileCommand, WritesBesideTheModelWithoutOut) {
  // The model is copied so that the output written beside it lands in the temporary folder;
  // without -o the output keeps the model's stem and takes the .xmile extension.
  fs::copy_file(Example("logistic.ini"), In("logistic.ini"));
  EXPECT_EQ(RunCommand({"export-xmile", In("logistic.ini")}).Code, cli::exOK);
  EXPECT_TRUE(fs::exists(In("logistic.xmile")));
}

TEST_F(ExportXmileCommand, PrintsWhatXmileCannotSay) {
  const TRun r = RunCommand({"export-xmile", Example("boxcar.ini"), "-o", In("boxcar.xmile")});
  EXPECT_EQ(r.Code, cli::exOK) << r.Err;
  // The command still exits OK and writes the file while it lists, on stderr, each part of boxcar
  // that XMILE cannot express.
  EXPECT_NE(r.Err.find("recruit: discrete flows"), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("model: the difference equations"), std::string::npos) << r.Err;
  EXPECT_TRUE(fs::exists(In("boxcar.xmile")));
}

TEST_F(ExportXmileCommand, FailuresNameTheFile) {
  // A folder with the target's name makes the write fail.
  fs::create_directories(In("taken.xmile"));
  const TRun taken = RunCommand({"export-xmile", Example("logistic.ini"), "-o", In("taken.xmile")});
  EXPECT_EQ(taken.Code, cli::exFailed);
  EXPECT_NE(taken.Err.find("taken.xmile"), std::string::npos) << taken.Err;
  const TRun missing = RunCommand({"export-xmile", In("none.ini"), "-o", In("none.xmile")});
  EXPECT_EQ(missing.Code, cli::exFailed);
  // Nothing is written when the input model cannot be read.
  EXPECT_FALSE(fs::exists(In("none.xmile")));
}

TEST_F(ExportXmileCommand, BadArguments) {
  // The cases are no input, -o with no value, a second positional file, and -o with no input;
  // every message must name the command.
  const std::vector<std::vector<std::string>> cases = {{"export-xmile"},
                                                       {"export-xmile", "a.ini", "-o"},
                                                       {"export-xmile", "a.ini", "b.ini"},
                                                       {"export-xmile", "-o", "out.xmile"}};
  for (const auto& args : cases) {
    const TRun r = RunCommand(args);
    EXPECT_EQ(r.Code, cli::exUsage) << args.size();
    EXPECT_NE(r.Err.find("export-xmile"), std::string::npos) << r.Err;
  }
}

} // namespace
