/*
 * Tests the text-level handling of model files. Command lines have their blanks collapsed for
 * saving, MATLAB strings are quoted and unquoted, and "..." continued scheme lines are joined. The
 * %model, %commands and %scheme sections are split and written back, and data paths marked with
 * #F#…#/F# are turned between absolute and model-folder-relative forms. Model file names are
 * completed and hand-over .tmp files are recognized. Several tests write sections out and split
 * them again to check that they read back the same.
 */
#include "modelfile/model_text.h"

#include "modelfile/text_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using TLines = std::vector<std::string>;

// Joins the SKIZZA_TEST_DATA folder with the modelfile subfolder to find a fixture file.
std::string Data(const std::string& name) {
  return std::string(SKIZZA_TEST_DATA) + "/modelfile/" + name;
}

// Each ReadSchemeLine call may take several physical lines, so the loop runs until the source
// reports Eof, not once per input line.
TLines LogicalLines(const TLines& physical) {
  TLineSource source(physical);
  TLines logical;
  while (!source.Eof())
    logical.push_back(ReadSchemeLine(source));
  return logical;
}

} // namespace

// Each pass halves every run of blanks, rounding up. Ten blanks go 10→5→3→2, eight go 8→4→2→1, and
// nine go 9→5→3→2. A marked data path is also made relative to the folder, and its markers are
// dropped.
TEST(CommandLineForFile, CollapsesBlanksInThreePasses) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a" + std::string(10, ' ') + "= 0.5;", "a  = 0.5;"},
      {"a" + std::string(8, ' ') + "= 0.5;", "a = 0.5;"},
      {"a" + std::string(9, ' ') + "= 0.5;", "a  = 0.5;"},
      {"k = 1;   %rate,1/d", "k = 1; %rate,1/d"},
      {"", ""},
  };
  for (const auto& [line, written] : cases)
    EXPECT_EQ(CommandLineForFile(line, "/models"), written) << '"' << line << '"';
  EXPECT_EQ(HalveBlankPairs(std::string(10, ' ')), std::string(5, ' '));
  EXPECT_EQ(CommandLineForFile("loaddata  '#F#/models/data/obs.txt#/F#'", "/models"),
            "loaddata 'data/obs.txt'");
}

// A data path is the text of a MATLAB string: its blanks stay, its quotes are doubled.
TEST(CommandLineForFile, KeepsTheDataPathAsItIs) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"loaddata  '#F#/models/a  b.txt#/F#'", "loaddata 'a  b.txt'"},
      {"loaddata '#F#/models/it's.txt#/F#'", "loaddata 'it''s.txt'"},
      {"loaddata '#F#/other/x   y/z.txt#/F#'   %a   b", "loaddata '../other/x   y/z.txt' %a b"},
  };
  for (const auto& [line, written] : cases)
    EXPECT_EQ(CommandLineForFile(line, "/models"), written) << line;
}

// Reading starts at index 9, the opening quote. End is the index just past the closing quote: 9
// plus the 11 characters of 'it''s.txt' gives 20. A doubled quote at the end is an escaped quote,
// so that string never closes. A missing quote at the start also gives nullopt.
TEST(ReadMatlabString, UndoesTheDoubledQuotes) {
  struct TCase {
    std::string Line;
    std::optional<std::string> Text;
    size_t End;
  };
  const std::vector<TCase> cases = {
      {"loaddata 'it''s.txt' x", "it's.txt", 20},
      {"loaddata ''", "", 11},
      {"loaddata 'open", std::nullopt, 0},
      {"loaddata 'ends with ''", std::nullopt, 0},
      {"loaddata x", std::nullopt, 0},
  };
  for (const TCase& c : cases) {
    const auto read = ReadMatlabString(c.Line, 9);
    ASSERT_EQ(read.has_value(), c.Text.has_value()) << c.Line;
    if (!read)
      continue;
    EXPECT_EQ(read->Text, *c.Text) << c.Line;
    EXPECT_EQ(read->End, c.End) << c.Line;
  }
  EXPECT_EQ(MatlabStringText("it's 'x'"), "it''s ''x''");
}

// The cases show that a line containing "..." is joined to the next one, and its last three
// characters are cut whether or not they are the dots. The joined parts are trimmed of blanks, and
// a continuation on the last line just ends there. ".." alone does not continue.
TEST(ReadSchemeLine, JoinsContinuedLines) {
  const std::vector<std::pair<TLines, TLines>> cases = {
      {{"abc...", "def"}, {"abcdef"}},
      {{"a...b", "c"}, {"a.c"}},
      {{"  x ...", "  y  ", "z"}, {"xy", "z"}},
      {{"first...", "second...", "third", "fourth"}, {"firstsecondthird", "fourth"}},
      {{"open..."}, {"open"}},
      {{"...", ""}, {""}},
      {{"..", "   "}, {"..", ""}},
      // The last three characters, not bytes: a cut inside a character would make the saved
      // file invalid UTF-8.
      {{"%sym...\u00a2_}", "x"}, {"%sym...x"}},
      {{"a...b\u00e9\u20ac", "c"}, {"a...c"}},
      {{"\u00e4...", "b"}, {"\u00e4b"}},
  };
  for (const auto& [physical, logical] : cases)
    EXPECT_EQ(LogicalLines(physical), logical) << physical.front();
}

// All three files must give the same sections whatever their line endings. The marker lines
// themselves do not appear in any section.
TEST(SplitModelFile, ReadsTheThreeSectionsOfAnyLineEnding) {
  const TModelFileSections expected{
      {"% decay of X", "dX = -k*X;"},
      {"%%Parameters:", "k   = 0.5;   %rate constant,1/d", "%%Initial values:", "X   = 1;",
       "%%Commands:", "loaddata 'data/obs.txt'"},
      {"%com=Decay of one state variable", "%dat=data/obs.txt", "comp=X;x=100;", "%[data]", "t\tX",
       "0\t1", "1\t0.61"},
  };
  for (const char* name : {"model_crlf.ini", "model_lf.ini", "model_cr.ini"}) {
    const auto sections = SplitModelFile(ReadTextFileLines(Data(name)));
    EXPECT_EQ(sections.ModelLines, expected.ModelLines) << name;
    EXPECT_EQ(sections.CommandLines, expected.CommandLines) << name;
    EXPECT_EQ(sections.SchemeLines, expected.SchemeLines) << name;
  }
}

// Without a "%model" line every section is empty. With "%model" but no "%commands", later lines,
// "%scheme" included, stay model lines. Blank lines are dropped. Only an exact "%model" counts, so
// lines with blanks or capitals before it are ignored.
TEST(SplitModelFile, MissingMarkers) {
  struct TCase {
    TLines File;
    TLines Model, Commands, Scheme;
  };
  const std::vector<TCase> cases = {
      {{"x = 1;", "%commands", "%scheme", "s"}, {}, {}, {}},
      {{"%model", "x = 1;", "", "%scheme", "s"}, {"x = 1;", "%scheme", "s"}, {}, {}},
      {{"%model", "x = 1;", "%commands", "par"}, {"x = 1;"}, {"par"}, {}},
      {{" %model", "%model ", "%MODEL", "%model", "y"}, {"y"}, {}, {}},
      {{}, {}, {}, {}},
  };
  for (const auto& c : cases) {
    const auto sections = SplitModelFile(c.File);
    EXPECT_EQ(sections.ModelLines, c.Model);
    EXPECT_EQ(sections.CommandLines, c.Commands);
    EXPECT_EQ(sections.SchemeLines, c.Scheme);
  }
}

// Writing adds the three marker lines, collapses blanks and makes paths relative in the command
// lines, and turns the %dat path relative, but keeps the blanks in "comp=X;  x=100;". On reading
// back, commands and scheme lines equal their written forms, at file indices 4–7 and 9 onward.
TEST(ModelFileLines, WrittenFileReadsBackTheSameLists) {
  const TModelFileSections sections{
      {"% model", "dX = -k*X;"},
      {"%%Parameters:", "k          = 0.5;", "%%Commands:", "loaddata '#F#/models/obs.txt#/F#'"},
      {"%com=Decay", "%dat=#F#/models/data/obs.txt#/F#", "comp=X;  x=100;"},
  };
  const TLines file = ModelFileLines(sections, "/models");
  EXPECT_EQ(file, (TLines{"%model", "% model", "dX = -k*X;", "%commands",
                          "%%Parameters:", "k  = 0.5;", "%%Commands:", "loaddata 'obs.txt'",
                          "%scheme", "%com=Decay", "%dat=data/obs.txt", "comp=X;  x=100;"}));

  const auto read = SplitModelFile(SplitTextLines(JoinTextLines(file)));
  EXPECT_EQ(read.ModelLines, sections.ModelLines);
  EXPECT_EQ(read.CommandLines, TLines(file.begin() + 4, file.begin() + 8));
  EXPECT_EQ(read.SchemeLines, TLines(file.begin() + 9, file.end()));
}

// A line that equals the marker ending its section, blanks after it or not, reads back as it was.
TEST(ModelFileLines, LinesLikeAMarkerReadBackAsTheyWere) {
  const TModelFileSections sections{
      {"%commands", "%commands ", "%commands  ", "%scheme", "%model", " %commands", "x = 1;"},
      {"%scheme", "%scheme ", "%commands", "%model", "%schemes", "simtime 0 10"},
      {"%com=commands", "%[Parameter;1;1]", "%sym=k"},
  };
  const TLines file = ModelFileLines(sections, "/models");
  const auto read = SplitModelFile(SplitTextLines(JoinTextLines(file)));
  EXPECT_EQ(read.ModelLines, sections.ModelLines);
  EXPECT_EQ(read.CommandLines, sections.CommandLines);
  EXPECT_EQ(read.SchemeLines, sections.SchemeLines);
}

// Each row must give the same result with and without a trailing slash on the folder. Backslashes
// become slashes and ".." is resolved. Only the first marked path in a line is converted. A path
// without both markers is left as it is.
TEST(RelativeDataPath, StoresThePathRelativeToTheModelFolder) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"%dat=#F#/models/data/obs.txt#/F#", "%dat=data/obs.txt"},
      {"%dat=#F#/models/obs.txt#/F#", "%dat=obs.txt"},
      {"%dat=#F#/other/obs.txt#/F#", "%dat=../other/obs.txt"},
      {"%dat=#F#/obs.txt#/F#", "%dat=../obs.txt"},
      {"%dat=#F#/models/sub/../obs.txt#/F#", "%dat=obs.txt"},
      {"%dat=#F#\\models\\data\\obs.txt#/F#", "%dat=data/obs.txt"},
      {"%dat=#F#data\\obs.txt#/F#", "%dat=data/obs.txt"},
      {"x #F#/models/a#/F# #F#/models/b#/F#", "x a #F#/models/b#/F#"},
      {"%dat=/models/obs.txt", "%dat=/models/obs.txt"},
      {"%dat=#F#/models/obs.txt", "%dat=#F#/models/obs.txt"},
      {"#/F# #F#", "#/F# #F#"},
  };
  for (const auto& [line, stored] : cases) {
    EXPECT_EQ(RelativeDataPath(line, "/models"), stored) << line;
    EXPECT_EQ(RelativeDataPath(line, "/models/"), stored) << line;
  }
}

// Relative paths are resolved against the folder, and absolute or marked ones are kept without
// their markers. MarkedAbsoluteDataPath wraps the result in markers, and RelativeDataPath turns
// that back into the stored form.
TEST(AbsoluteDataPath, ResolvesAStoredPathAgainstTheModelFolder) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"data/obs.txt", "/models/data/obs.txt"},
      {"data\\obs.txt", "/models/data/obs.txt"},
      {"obs.txt", "/models/obs.txt"},
      {"../obs.txt", "/obs.txt"},
      {"/other/obs.txt", "/other/obs.txt"},
      {"#F#/other/obs.txt#/F#", "/other/obs.txt"},
      {"", ""},
  };
  for (const auto& [stored, absolute] : cases)
    EXPECT_EQ(AbsoluteDataPath(stored, "/models"), absolute) << stored;

  const std::string marked = MarkedAbsoluteDataPath("data\\obs.txt", "/models");
  EXPECT_EQ(marked, "#F#/models/data/obs.txt#/F#");
  EXPECT_EQ(RelativeDataPath("%dat=" + marked, "/models"), "%dat=data/obs.txt");
  EXPECT_EQ(MarkedAbsoluteDataPath("", "/models"), "");
}

// A bare name gets ".ini" and the folder, and a name with an extension keeps it. "/tmp/lake" keeps
// its own folder but gains ".ini". "sub.dir/lake" is returned unchanged. An empty folder leaves
// the name without a folder.
TEST(CompleteModelFileName, AddsExtensionAndFolder) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"lake", "/models/lake.ini"},     {"lake.ini", "/models/lake.ini"},
      {"lake.txt", "/models/lake.txt"}, {"sub.dir/lake", "sub.dir/lake"},
      {"/tmp/lake", "/tmp/lake.ini"},   {"", ""},
  };
  for (const auto& [name, complete] : cases)
    EXPECT_EQ(CompleteModelFileName(name, "/models"), complete) << name;
  EXPECT_EQ(CompleteModelFileName("lake", ""), "lake.ini");
}

// Only a lower-case ".tmp" ending counts, and a file named "tmp" without the dot does not.
TEST(IsHandOverFile, OnlyTheExactTmpExtension) {
  EXPECT_TRUE(IsHandOverFile("/models/x.tmp"));
  EXPECT_FALSE(IsHandOverFile("/models/x.TMP"));
  EXPECT_FALSE(IsHandOverFile("/models/x.ini"));
  EXPECT_FALSE(IsHandOverFile("/models/tmp"));
}
