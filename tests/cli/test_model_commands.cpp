/*
 * Exercises the check, compile and extend commands on copies of models in a temporary folder,
 * reading the results back both as raw file text and through the editor's loader. ReadBack loads a
 * file with LoadInifile into a TModelDocument and keeps its line lists and component count, so two
 * states of a model can be compared as a whole. Joined turns a line list into one text, so a
 * failed comparison prints the whole block. The compile tests run the command repeatedly and
 * require the output to stay the same after the first run.
 */
#include "cli_run.h"
#include "temp_folder.h"

#include "modelfile/document.h"
#include "modelfile/model_file.h"
#include "scheme/model/model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using TLines = std::vector<std::string>;

// Loading moves the current folder; every test gets it back.
class ModelCommands : public ::testing::Test {
public:
  // The error_code overload keeps a failed restore of the folder from throwing during teardown.
  void TearDown() override {
    std::error_code ec;
    fs::current_path(FOldFolder, ec);
  }

  TTempFolder Temp;
  const fs::path Dir = Temp.Path;

  // Models are copied because compile and extend write in place; copy_file throws if the target
  // already exists, so each file name can be copied only once per test.
  std::string Copy(const fs::path& from) {
    const fs::path to = Dir / from.filename();
    fs::copy_file(from, to);
    return to.string();
  }

private:
  // Captured when the fixture is constructed, before the test body can change the current folder.
  const fs::path FOldFolder = fs::current_path();
};

// What the editor reads back of a model file.
struct TReadBack {
  TLines Model, Commands, Scheme, Description;
  int Components = 0;
  // The defaulted equality compares all five members in turn.
  bool operator==(const TReadBack&) const = default;
};

TReadBack ReadBack(const std::string& file) {
  TModelDocument doc;
  LoadInifile(doc, file);
  // The component count comes from the loaded model, not from the line lists.
  return {doc.ModelLines, doc.CommandLines, doc.SchemeLines, doc.ModelDescription,
          doc.Model().Count()};
}

std::string Joined(const TLines& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += line + "\n";
  return text;
}

TEST_F(ModelCommands, CheckListsEveryFinding) {
  // A model with findings exits with 1 and prints one tab-separated line per finding (kind,
  // component, message); line breaks inside a message appear as a backslash and n, so each finding
  // stays on one line.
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
  // With no findings the code is 0 and a single line is printed.
  EXPECT_EQ(r.Code, 0) << r.Out;
  EXPECT_EQ(r.Out, "The diagram is consistent, no errors found\n");
}

TEST_F(ModelCommands, UsageAndMissingFiles) {
  EXPECT_EQ(RunCommand({"check"}).Code, cli::exUsage);
  EXPECT_EQ(RunCommand({"compile"}).Code, cli::exUsage);
  // extend takes one model; a second positional argument is a usage error.
  EXPECT_EQ(RunCommand({"extend", "a", "b"}).Code, cli::exUsage);
  EXPECT_EQ(RunCommand({"compile", "a", "-o"}).Code, cli::exUsage);
  const TRun r = RunCommand({"check", (Dir / "none.ini").string()});
  // A missing model exits with 1 and a message on stderr.
  EXPECT_EQ(r.Code, 1);
  EXPECT_NE(r.Err.find("does not exist"), std::string::npos);
}

TEST_F(ModelCommands, CompileWritesTheModelWithBackup) {
  const std::string model = Copy(SKIZZA_EXAMPLES "/logistic.ini");
  ASSERT_EQ(RunCommand({"compile", model}).Code, 0);
  // Compiling in place keeps the previous file as its backup.
  EXPECT_TRUE(fs::exists(Dir / "logistic.~ini"));
  const std::string once = ReadFile(model);
  // Compiling writes the equation derived from the diagram, with CRLF line ends.
  EXPECT_NE(once.find("N' = r*N*(1-N/K);\r\n"), std::string::npos);
  ASSERT_EQ(RunCommand({"compile", model, "-o", (Dir / "again.ini").string()}).Code, 0);
  const std::string again = ReadFile(Dir / "again.ini");
  // Compiling to another file must give the same text up to %scheme; what follows may differ.
  EXPECT_EQ(again.substr(0, again.find("%scheme")), once.substr(0, once.find("%scheme")));
}

// Compiling regenerates the values, data and group commands; whatever else the user wrote stays,
// once, however often the model is compiled.
TEST_F(ModelCommands, CompilingKeepsWhatTheUserWrote) {
  struct TCase {
    const char* File;
    TLines UserLines;
  };
  // Each file has a different layout of sections and texts; UserLines are the commands the user
  // wrote that must survive compiling.
  const std::vector<TCase> cases = {
      {"upper_case_header.ini", {"%%COMMANDS:", "simtime 0 10", "out -1 X"}},
      {"lines_above_header.ini", {"simtime 0 10", "out -1 X"}},
      {"lines_above_sections.ini", {"ax 0 10 0 2", "out -1 X"}},
      {"unclosed_bracket.ini", {"simtime 0 10", "out -1 X"}},
      {"continued_description.ini", {"simtime 0 10", "out -1 X"}},
      {"marker_texts.ini", {"simtime 0 10", "%scheme", "out -1 X"}},
      {"empty_texts.ini", {"simtime 0 10"}},
      {"data_before_blocks.ini", {"simtime 0 10"}},
  };
  for (const TCase& c : cases) {
    const std::string model = Copy(std::string(SKIZZA_TEST_DATA "/compile/") + c.File);
    // The description is taken before any compile, so the test can check that compiling never
    // changes it.
    const TLines description = ReadBack(model).Description;
    ASSERT_EQ(RunCommand({"compile", model}).Code, cli::exOK) << c.File;
    const TReadBack once = ReadBack(model);
    // The exit codes of the two extra runs are not checked; comparing the result with once catches
    // any drift.
    for (int i = 0; i < 2; ++i)
      RunCommand({"compile", model});
    const TReadBack thrice = ReadBack(model);
    EXPECT_EQ(thrice.Description, description) << c.File;
    EXPECT_EQ(Joined(thrice.Model), Joined(once.Model)) << c.File;
    EXPECT_EQ(Joined(thrice.Commands), Joined(once.Commands)) << c.File;
    EXPECT_EQ(Joined(thrice.Scheme), Joined(once.Scheme)) << c.File;
    EXPECT_EQ(thrice.Components, once.Components) << c.File;
    // Each user line must occur exactly once, so repeated compiles neither drop it nor duplicate
    // it.
    for (const std::string& line : c.UserLines)
      EXPECT_EQ(std::count(thrice.Commands.begin(), thrice.Commands.end(), line), 1)
          << c.File << ": " << line << "\n"
          << Joined(thrice.Commands);
  }
}

// The data command names the file that is there, as MATLAB reads the quoted name.
TEST_F(ModelCommands, DataCommandNamesTheFile) {
  // The name is wrapped in single quotes, a quote inside it is doubled, and a double space is kept
  // as it is.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a  b.txt", "loaddata 'a  b.txt'"},
      {"it's.txt", "loaddata 'it''s.txt'"},
  };
  for (const auto& [dataFile, command] : cases) {
    // A tab-separated data file with a header and one row, written with CRLF.
    std::ofstream(Dir / dataFile) << "t\tX\r\n0\t1\r\n";
    const std::string model = (Dir / "data.ini").string();
    // A minimal model: empty sections, one state variable, and a %dat line that names the data
    // file.
    std::ofstream(model) << "%model\r\n%commands\r\n%scheme\r\n%dat=" << dataFile
                         << "\r\n%[State variable;1;1]\r\n%sym=X\r\n";
    // The second compile checks that the regenerated command is still there, written once, after
    // compiling again.
    for (int i = 0; i < 2; ++i) {
      ASSERT_EQ(RunCommand({"compile", model}).Code, cli::exOK) << dataFile;
      EXPECT_NE(ReadFile(model).find("\r\n" + command + "\r\n"), std::string::npos)
          << dataFile << " " << i << "\n"
          << ReadFile(model);
    }
  }
}

TEST_F(ModelCommands, ExtendTurnsEquationsIntoAScheme) {
  const std::string model = Copy(SKIZZA_TEST_DATA "/check/logistic_equations.ini");
  const std::string out = (Dir / "extended.ini").string();
  const TRun r = RunCommand({"extend", model, "-o", out});
  ASSERT_EQ(r.Code, 0) << r.Err;
  // Either message is accepted as the result of extending.
  EXPECT_TRUE(r.Out == "0 component(s) removed; 6 new added\n" || r.Out == "No problems found\n")
      << r.Out;
  const std::string text = ReadFile(out);
  // The extended file must hold the state variable, its symbols x, K and r, a connector, the
  // equation and the user's own command.
  for (const char* part : {"%[State variable;", "%sym=x", "%sym=K", "%sym=r", "%[Connector;",
                           "x' = r*x*(1-x/K);", "mycommand k = 2"})
    EXPECT_NE(text.find(part), std::string::npos) << part;
  // The extended model passes check.
  EXPECT_EQ(RunCommand({"check", out}).Out, "The diagram is consistent, no errors found\n");
  const TRun again = RunCommand({"extend", out, "-o", (Dir / "twice.ini").string()});
  // Extending an already extended model finds nothing to add.
  EXPECT_EQ(again.Out, "No problems found\n");
  // Connection points are recomputed on reading; the texts the toolbox reads stay.
  const std::string twice = ReadFile(Dir / "twice.ini");
  // The text up to %scheme stays identical after the second extend.
  EXPECT_EQ(twice.substr(0, twice.find("%scheme")), text.substr(0, text.find("%scheme")));
}

} // namespace
