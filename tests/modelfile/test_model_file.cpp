/*
 * Tests for loading and saving model .ini files, which hold "%model", "%commands" and "%scheme"
 * sections. The scheme lines describe the components and may carry a data table or a data file
 * path. The ModelFile fixture gives each test a fresh temporary folder as its current folder, and
 * fills TModelFileHooks so that recent-file entries and messages are collected for checking
 * instead of shown. Example and fixture files are loaded, saved and reloaded, with Describe
 * comparing models component by component, while MarkSaved and HasUnsavedChanges track whether a
 * save would write anything new. Other tests cover damaged, non-model, cut-short and very large
 * files, checking what loading refuses, warns about or tolerates.
 */
#include "modelfile/model_file.h"

#include "modelfile/compile.h"
#include "modelfile/document.h"
#include "modelfile/grid_text.h"
#include "modelfile/text_file.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

using TLines = std::vector<std::string>;

// The five example models used by the round-trip, compile and time-unit tests.
const TLines Examples = {"logistic.ini", "predator_prey.ini", "boxcar.ini", "matrix.ini",
                         "observed.ini"};

std::string Example(const std::string& name) {
  return std::string(SKIZZA_EXAMPLES) + "/" + name;
}

std::string Fixture(const std::string& name) {
  return std::string(SKIZZA_TEST_DATA) + "/scheme/" + name;
}

// Kind, symbol, position, ends and texts of every component.
TLines Describe(const TTovalModel& model) {
  // Ends are given by symbol, so a link lost in a round trip shows as an empty name before or
  // after ">".
  TLines seen;
  for (const auto& c : model.ComponentList())
    seen.push_back(c->TypeStr() + "|" + c->Symbol() + "|" + std::to_string(c->X()) + "," +
                   std::to_string(c->Y()) + "|" + (c->From() ? c->From()->Symbol() : "") + ">" +
                   (c->aTo() ? c->aTo()->Symbol() : "") + "|" + c->Expression() + "|" +
                   c->Expression2() + "|" + c->Text() + "|" + c->Description() + "|" +
                   c->TheUnit() + "|" + std::to_string(c->NRows()) + "x" +
                   std::to_string(c->NCols()));
  return seen;
}

std::string TableText(const TTextGrid& grid) {
  return GridToText(grid, WholeGrid(grid), '\t');
}

// A folder of its own for every test, which is also the current folder while the test runs:
// loading a model moves the current folder to the model's.
class ModelFile : public ::testing::Test {
protected:
  void SetUp() override {
    // The old current folder is kept so TearDown can restore it; two random numbers make a clash
    // with another run's folder unlikely.
    FOldFolder = fs::current_path();
    std::random_device random;
    Folder = fs::temp_directory_path() /
             ("skizza-model-" + std::to_string(random()) + "-" + std::to_string(random()));
    fs::create_directories(Folder);
    fs::current_path(Folder);
    // Each recent-file entry is stored as "name:type"; the tests expect type 1 for model files.
    hooks.AddFile = [this](const std::string& name, int type) {
      Recent.push_back(name + ":" + std::to_string(type));
    };
    hooks.ShowMessage = [this](const std::string& message) { Messages.push_back(message); };
  }
  void TearDown() override {
    // The error_code overloads keep TearDown from throwing if the folder was already removed or
    // cannot be left.
    std::error_code ec;
    fs::current_path(FOldFolder, ec);
    fs::remove_all(Folder, ec);
  }

  std::string In(const std::string& name) const { return (Folder / name).string(); }

  // Parent folders are created first, so names such as "data/obs.txt" can be written.
  void Write(const std::string& name, const TLines& lines) {
    fs::create_directories(fs::path(In(name)).parent_path());
    SaveTextFileLines(In(name), lines, sbNoBackup);
  }

  fs::path Folder;
  TModelFileHooks hooks;
  TLines Recent;
  TLines Messages;

private:
  fs::path FOldFolder;
};

TEST_F(ModelFile, ExamplesReadBackAndWriteTheSameFile) {
  // For each example, the regenerated scheme must equal the lines read, the saved file must match
  // the example byte for byte, and a reload must give the same components, texts and data.
  for (const std::string& name : Examples) {
    TModelDocument doc;
    ASSERT_TRUE(LoadInifile(doc, Example(name), hooks)) << name;
    ASSERT_GT(doc.Model().Count(), 3) << name;
    // The scheme lines are exactly what the editor writes for the scheme it read.
    EXPECT_EQ(SchemeSectionLines(doc), doc.SchemeLines) << name;

    saveinifile(doc, In(name), hooks);
    // OKstr becomes "OK" after a successful save.
    EXPECT_EQ(doc.OKstr, "OK");
    EXPECT_EQ(ReadTextFile(In(name)), ReadTextFile(Example(name))) << name;

    TModelDocument again;
    LoadInifile(again, In(name), hooks);
    EXPECT_EQ(Describe(again.Model()), Describe(doc.Model())) << name;
    EXPECT_EQ(again.ModelLines, doc.ModelLines) << name;
    EXPECT_EQ(again.CommandLines, doc.CommandLines) << name;
    EXPECT_EQ(again.ModelDescription, doc.ModelDescription) << name;
    EXPECT_EQ(TableText(again.TotalDataGrid), TableText(doc.TotalDataGrid)) << name;
  }
  EXPECT_TRUE(Messages.empty());
}

TEST_F(ModelFile, ExamplesShowTheirKinds) {
  TModelDocument doc;
  LoadInifile(doc, Example("logistic.ini"));
  // m is taken once, and the later checks rely on each LoadInifile refilling that same model.
  TTovalModel& m = doc.Model();
  ASSERT_NE(m.FindComponent("growth"), nullptr);
  // The flow "growth" runs from W01 to N.
  EXPECT_EQ(m.FindComponent("growth")->From(), m.FindComponent("W01"));
  EXPECT_EQ(m.FindComponent("growth")->aTo(), m.FindComponent("N"));
  EXPECT_EQ(m.CompsOfType(ctConnector).size(), 3u);
  EXPECT_EQ(m.ModelKind(), mkFlow);

  LoadInifile(doc, Example("boxcar.ini"));
  EXPECT_EQ(m.ModelKind(), mkTrain);
  EXPECT_EQ(m.FindComponent("mature")->From(), m.FindComponent("J"));

  LoadInifile(doc, Example("matrix.ini"));
  EXPECT_TRUE(m.IsMatrix());
  EXPECT_EQ(m.FindComponent("N")->NRows(), 3);
  EXPECT_EQ(m.FindComponent("m")->Expression(), "zeros(3,1)");

  LoadInifile(doc, Example("observed.ini"));
  EXPECT_FALSE(m.IsMatrix());
  EXPECT_EQ(doc.ExternDatafile, "");
  EXPECT_EQ(doc.TotalDataGrid.Cell(1, 0), "C");
  EXPECT_EQ(doc.TotalDataGrid.Cell(1, 1), "5.1");
  EXPECT_TRUE(m.FindComponent("C")->HasData());
}

TEST_F(ModelFile, MissingFileIsReportedAndLeavesAnEmptyModel) {
  TModelDocument doc;
  LoadInifile(doc, Example("logistic.ini"));
  const std::string name = In("nothing.ini");
  // A missing file still returns true but reports a message, empties the model that was loaded
  // before, adds no recent entry, and leaves undo active.
  EXPECT_TRUE(LoadInifile(doc, name, hooks));
  EXPECT_EQ(Messages, TLines{"File \"" + name + "\" does not exist"});
  EXPECT_EQ(doc.ModelFileName, "");
  EXPECT_EQ(doc.Model().Count(), 0);
  EXPECT_TRUE(doc.ModelLines.empty());
  EXPECT_TRUE(Recent.empty());
  EXPECT_TRUE(doc.Model().ActiveUndo());
}

TEST_F(ModelFile, FileWithoutUsableSchemeBecomesOneEquationsBlock) {
  struct TCase {
    const char* File;
    const char* Expression;
  };
  // In the expected expressions the "\\n" is a literal backslash-n joining the file's lines, and
  // the hand-written comment line is kept.
  const TCase cases[] = {
      {"only_junk_scheme.ini", "dX = -X;\\nY = 2*X;"},
      {"bare_equations.ini", "% a lake, written by hand\\nX' = -k*X;\\nk = 0.1;"},
  };
  for (const TCase& c : cases) {
    TModelDocument doc;
    LoadInifile(doc, Fixture(c.File));
    // The block comes first; the parameters its equations use, and their connectors, follow.
    ASSERT_GE(doc.Model().Count(), 1) << c.File;
    const TTovalComponent* block = doc.Model().Components(0);
    EXPECT_EQ(block->TheType(), ctModelEquations);
    EXPECT_EQ(block->X(), 10);
    EXPECT_EQ(block->Y(), 100);
    EXPECT_EQ(block->Expression(), c.Expression) << c.File;
  }
}

TEST_F(ModelFile, ContinuedLinesAndCollapsedBlanks) {
  TModelDocument doc;
  // The "..." continuation stays as two model lines, and the "%com=" line becomes the model
  // description.
  LoadInifile(doc, Fixture("continued.ini"));
  EXPECT_EQ(doc.ModelLines, (TLines{"x' = a ...", "  *x;"}));
  EXPECT_EQ(doc.CommandLines, (TLines{"%%Parameters:", "a          = 0.5;"}));
  EXPECT_EQ(doc.SchemeLines,
            (TLines{"%com=Growth", "%[State variable;100;100]", "%sym=x", "%exp=10", "%tex=a.c"}));
  EXPECT_EQ(doc.ModelDescription, TLines{"Growth"});
  EXPECT_EQ(doc.Model().FindComponent("x")->Expression(), "10");

  // Saving shortens the run of blanks before "=" in the parameter line to two spaces, while the
  // loaded command lines kept the full run.
  saveinifile(doc, In("saved.ini"));
  EXPECT_EQ(
      ReadTextFileLines(In("saved.ini")),
      (TLines{"%model", "x' = a ...", "  *x;", "%commands", "%%Parameters:", "a  = 0.5;", "%scheme",
              "%com=Growth", "%[State variable;100;100]", "%sym=x", "%exp=10", "%tex=a.c"}));
}

TEST_F(ModelFile, ValuesHoldingTheContinuationMarkReadBack) {
  TModelDocument doc;
  TTovalComponent* x = doc.Model().AddComponent(100, 100, ctStatevar);
  // Values that contain "..." must not be taken as continued lines when read back.
  x->SetText("Wait...");
  x->SetDescription("a...b");
  doc.ModelDescription = {"More to come..."};
  doc.SchemeLines = SchemeSectionLines(doc);
  saveinifile(doc, In("dots.ini"));

  TModelDocument again;
  LoadInifile(again, In("dots.ini"));
  EXPECT_EQ(again.SchemeLines, doc.SchemeLines);
  EXPECT_EQ(Describe(again.Model()), Describe(doc.Model()));
  EXPECT_EQ(again.ModelDescription, doc.ModelDescription);
}

TEST_F(ModelFile, BackupAndRecentFilesExceptForHandOverFiles) {
  TModelDocument doc;
  doc.ModelLines = {"a = 1;"};
  saveinifile(doc, In("lake.ini"), hooks);
  doc.ModelLines = {"a = 2;"};
  saveinifile(doc, In("lake.ini"), hooks);
  EXPECT_EQ(ReadTextFileLines(In("lake.~ini"))[1], "a = 1;");
  EXPECT_EQ(ReadTextFileLines(In("lake.ini"))[1], "a = 2;");
  EXPECT_EQ(Recent, (TLines{In("lake.ini") + ":1", In("lake.ini") + ":1"}));

  Recent.clear();
  // ".tmp" files get no backup and no recent-file entry, whether saved or loaded.
  saveinifile(doc, In("x.tmp"), hooks);
  saveinifile(doc, In("x.tmp"), hooks);
  LoadInifile(doc, In("x.tmp"), hooks);
  EXPECT_FALSE(fs::exists(In("x.~tmp")));
  EXPECT_TRUE(Recent.empty());

  LoadInifile(doc, In("lake.ini"), hooks);
  EXPECT_EQ(Recent, TLines{In("lake.ini") + ":1"});
}

TEST_F(ModelFile, SavingCompletesTheName) {
  struct TCase {
    const char* Name;
    const char* Written;
  };
  // A bare name gets ".ini" and goes into ThePath, while a name that already has an extension
  // keeps it. A name with its own folder is taken relative to the current folder and written as
  // given. Either way ThePath becomes the written file's folder.
  const TCase cases[] = {
      {"lake", "models/lake.ini"},
      {"lake.txt", "models/lake.txt"},
      {"sub.dir/lake", "sub.dir/lake"},
  };
  fs::create_directories(In("sub.dir"));
  for (const TCase& c : cases) {
    TModelDocument doc;
    doc.ThePath = In("models");
    fs::create_directories(doc.ThePath);
    saveinifile(doc, c.Name);
    EXPECT_EQ(doc.ModelFileName, In(c.Written)) << c.Name;
    EXPECT_TRUE(fs::is_regular_file(In(c.Written))) << c.Name;
    EXPECT_EQ(doc.ThePath, fs::path(In(c.Written)).parent_path().string());
  }
}

TEST_F(ModelFile, WithoutANameNothingIsSaved) {
  TModelDocument doc;
  doc.OKstr = "OK";
  // With no name and no AskFileName hook, nothing is written and OKstr becomes "Cancel"; with the
  // hook, its answer is used as the name.
  saveinifile(doc, "");
  EXPECT_EQ(doc.OKstr, "Cancel");

  hooks.AskFileName = [this] { return In("asked.ini"); };
  saveinifile(doc, "", hooks);
  EXPECT_EQ(doc.OKstr, "OK");
  EXPECT_TRUE(fs::exists(In("asked.ini")));
}

TEST_F(ModelFile, FailedSaveLeavesFileAndOutcome) {
  // "blocker" is a regular file, so "blocker/model.ini" cannot be created: the save throws, OKstr
  // is "Cancel" and ModelFileName stays unchanged.
  Write("blocker", {"not a folder"});
  TModelDocument doc;
  doc.ModelFileName = "before.ini";
  EXPECT_THROW(saveinifile(doc, In("blocker/model.ini")), ETextFileError);
  EXPECT_EQ(doc.OKstr, "Cancel");
  EXPECT_EQ(doc.ModelFileName, "before.ini");

  fs::create_directories(In("taken.ini"));
  // Saving over a folder also throws, and the folder stays.
  EXPECT_THROW(saveinifile(doc, In("taken.ini")), ETextFileError);
  EXPECT_TRUE(fs::is_directory(In("taken.ini")));
}

// What a save would write, compared with the last load or save: the title's "*" and the save
// question follow it.
TEST_F(ModelFile, UnsavedChangesAreThoseASaveWouldWrite) {
  TModelDocument doc;
  EXPECT_FALSE(HasUnsavedChanges(doc)) << "a new document";
  TTovalComponent* x = doc.Model().AddComponent(100, 100, ctStatevar);
  EXPECT_TRUE(HasUnsavedChanges(doc));
  // SchemeLines are filled from the model before saving, as in the other tests that build a
  // document by hand.
  doc.SchemeLines = SchemeSectionLines(doc);
  saveinifile(doc, In("grow.ini"));
  EXPECT_FALSE(HasUnsavedChanges(doc));

  // Each edit changes something a save writes: a position, an expression, the commands, the
  // description, the time unit, the data table or the file name.
  const std::vector<std::function<void()>> edits = {
      [&] { x->SetX(x->X() + 5); },
      [&] { x->SetExpression("2"); },
      [&] { doc.CommandLines.push_back("simtime 0 5"); },
      [&] { doc.ModelDescription = {"grows"}; },
      [&] { doc.Model().SetTimeUnit("day"); },
      [&] {
        doc.TotalDataGrid = TTextGrid(2, 2);
        for (auto [col, row, text] :
             {std::tuple{0, 0, "t"}, {1, 0, "X01"}, {0, 1, "0"}, {1, 1, "1"}})
          doc.TotalDataGrid.SetCell(col, row, text);
      },
      [&] { doc.ModelFileName = In("other.ini"); },
  };
  // Each edit starts from a freshly loaded, saved-marked document, and x is fetched again so the
  // edit acts on the current model's state variable.
  for (size_t i = 0; i < edits.size(); ++i) {
    LoadInifile(doc, In("grow.ini"));
    MarkSaved(doc);
    x = doc.Model().Components(0);
    ASSERT_EQ(x->TheType(), ctStatevar);
    edits[i]();
    EXPECT_TRUE(HasUnsavedChanges(doc)) << "edit " << i;
  }
  // Selecting changes nothing that a file keeps.
  LoadInifile(doc, In("grow.ini"));
  MarkSaved(doc);
  doc.Model().SetSelected(doc.Model().Components(0));
  EXPECT_FALSE(HasUnsavedChanges(doc));
}

// Compiling lines up the value lines of a file written by hand; nothing that needs saving.
TEST_F(ModelFile, CompilingALoadedModelLeavesNothingToSave) {
  for (const std::string& name : Examples) {
    TModelDocument doc;
    LoadInifile(doc, Example(name));
    MarkSaved(doc);
    // Compiling right after a load leaves nothing to save; a new command line does.
    CompileModel(doc);
    EXPECT_FALSE(HasUnsavedChanges(doc)) << name;
    doc.CommandLines.push_back("simtime 0 5");
    EXPECT_TRUE(HasUnsavedChanges(doc)) << name;
  }
}

TEST_F(ModelFile, AFailedSaveLeavesTheChangesUnsaved) {
  Write("blocker", {"not a folder"});
  TModelDocument doc;
  doc.Model().AddComponent(100, 100, ctStatevar);
  saveinifile(doc, In("grow.ini"));
  doc.Model().AddComponent(300, 100, ctParameter);
  EXPECT_THROW(saveinifile(doc, In("blocker/grow.ini")), ETextFileError);
  // The failed save keeps the earlier file name, and the added parameter still counts as unsaved.
  EXPECT_EQ(doc.ModelFileName, In("grow.ini"));
  EXPECT_TRUE(HasUnsavedChanges(doc));
}

TEST_F(ModelFile, DataFilePathsAreStoredRelativeToTheModel) {
  Write("data/obs.txt", {"t\tX", "0\t1", "1\t2"});
  TModelDocument doc;
  doc.Model().AddComponent(100, 100, ctStatevar);
  doc.ExternDatafile = In("data/obs.txt");
  // The "#F#" and "#/F#" marks around an absolute path in a command line are written out as a
  // plain path relative to the model file.
  doc.CommandLines = {"%%Commands:", "loaddata '#F#" + In("data/obs.txt") + "#/F#'"};
  doc.SchemeLines = SchemeSectionLines(doc);
  saveinifile(doc, In("model.ini"));
  const TLines file = ReadTextFileLines(In("model.ini"));
  EXPECT_EQ(file[3], "loaddata 'data/obs.txt'");
  EXPECT_EQ(file[5], "%dat=data/obs.txt");

  TModelDocument again;
  LoadInifile(again, In("model.ini"));
  // Reloading turns both paths back into absolute ones, reads the data file into the grid, and
  // restores the marked command line.
  EXPECT_EQ(again.ExternDatafile, In("data/obs.txt"));
  EXPECT_EQ(TableText(again.TotalDataGrid), "t\tX\r\n0\t1\r\n1\t2\r\n");
  EXPECT_EQ(again.SchemeLines, doc.SchemeLines);
  EXPECT_EQ(again.CommandLines, doc.CommandLines);

  // Saved elsewhere, the file still names the same data.
  fs::create_directories(In("other"));
  saveinifile(again, In("other/copy.ini"));
  // The relative path is worked out again for each folder: "../data/obs.txt" from a sibling
  // folder, and just "obs.txt" beside the data.
  EXPECT_EQ(ReadTextFileLines(In("other/copy.ini"))[5], "%dat=../data/obs.txt");
  saveinifile(again, In("data/beside.ini"));
  EXPECT_EQ(ReadTextFileLines(In("data/beside.ini"))[5], "%dat=obs.txt");
}

TEST_F(ModelFile, DataStoredInsideTheModelFile) {
  TModelDocument doc;
  doc.Model().AddComponent(100, 100, ctStatevar)->SetSymbol("X");
  // The table is written into the scheme itself: the scheme opens with "%dat=-intern" and ends
  // with the last data row. After a reload no external data file is named.
  TextToGrid("t\tX\r\n0\t1.5\r\n2\tNaN\r\n", doc.TotalDataGrid, '\t', 0, 0);
  doc.SchemeLines = SchemeSectionLines(doc);
  EXPECT_EQ(doc.SchemeLines.front(), "%dat=-intern");
  EXPECT_EQ(doc.SchemeLines.back(), "2\tNaN");
  saveinifile(doc, In("intern.ini"));

  TModelDocument again;
  LoadInifile(again, In("intern.ini"));
  EXPECT_EQ(TableText(again.TotalDataGrid), TableText(doc.TotalDataGrid));
  EXPECT_EQ(again.ExternDatafile, "");
}

// Rows without a single value are written into the file all the same, without "%dat=-intern".
TEST_F(ModelFile, DataBlockWithoutItsSettingLineIsKept) {
  TModelDocument doc;
  doc.Model().AddComponent(100, 100, ctStatevar)->SetSymbol("X");
  // An empty cell and "nan" are no data, so HasAnyData is false, yet the rows still round-trip.
  TextToGrid("t\tX\r\n0\t\r\n2\tnan\r\n", doc.TotalDataGrid, '\t', 0, 0);
  doc.SchemeLines = SchemeSectionLines(doc);
  ASSERT_FALSE(doc.HasAnyData());
  saveinifile(doc, In("times.ini"));

  TModelDocument again;
  LoadInifile(again, In("times.ini"));
  EXPECT_EQ(TableText(again.TotalDataGrid), TableText(doc.TotalDataGrid));
  EXPECT_EQ(again.SchemeLines, doc.SchemeLines);
}

// The time unit is a settings line of the scheme: a file with one reads its components as a file
// without it, and both write back the bytes they were read from.
TEST_F(ModelFile, TimeUnitLineTravelsWithTheScheme) {
  for (const std::string& name : Examples) {
    TLines lines = ReadTextFileLines(Example(name));
    // plain.ini is the example without any "%tim=" line. timed.ini adds "%tim=day" after "%scheme"
    // and any "%com=" or "%vec=1" lines that follow it.
    std::erase_if(lines, [](const std::string& l) { return l.starts_with("%tim="); });
    Write("plain.ini", lines);
    auto scheme = std::find(lines.begin(), lines.end(), "%scheme");
    ASSERT_NE(scheme, lines.end()) << name;
    auto after = std::find_if(scheme + 1, lines.end(), [](const std::string& l) {
      return !l.starts_with("%com=") && l != "%vec=1";
    });
    lines.insert(after, "%tim=day");
    Write("timed.ini", lines);

    TModelDocument plain, timed;
    ASSERT_TRUE(LoadInifile(plain, In("plain.ini"), hooks)) << name;
    ASSERT_TRUE(LoadInifile(timed, In("timed.ini"), hooks)) << name;
    EXPECT_EQ(Describe(timed.Model()), Describe(plain.Model())) << name;
    EXPECT_EQ(timed.ModelDescription, plain.ModelDescription) << name;
    EXPECT_EQ(timed.Model().IsMatrix(), plain.Model().IsMatrix()) << name;
    EXPECT_EQ(TableText(timed.TotalDataGrid), TableText(plain.TotalDataGrid)) << name;
    EXPECT_EQ(plain.Model().TimeUnit(), "") << name;
    EXPECT_EQ(timed.Model().TimeUnit(), "day") << name;
    EXPECT_EQ(SchemeSectionLines(timed), timed.SchemeLines) << name;

    // Saving the timed model reproduces its file exactly, and loading the plain file afterwards
    // resets the unit to empty.
    saveinifile(timed, In("again.ini"), hooks);
    EXPECT_EQ(ReadTextFile(In("again.ini")), ReadTextFile(In("timed.ini"))) << name;
    // Loading another model forgets the unit.
    ASSERT_TRUE(LoadInifile(timed, In("plain.ini"), hooks)) << name;
    EXPECT_EQ(timed.Model().TimeUnit(), "") << name;
  }
  EXPECT_TRUE(Messages.empty());
}

TEST_F(ModelFile, DamagedFilesLoadWithoutHarm) {
  for (const char* name :
       {"truncated.ini", "out_of_range.ini", "missing_refs.ini", "only_junk_scheme.ini"}) {
    TModelDocument doc;
    EXPECT_TRUE(LoadInifile(doc, Fixture(name), hooks)) << name;
    EXPECT_GE(doc.Model().Count(), 1) << name;
    saveinifile(doc, In(name));
    TModelDocument again;
    LoadInifile(again, In(name));
    EXPECT_EQ(again.Model().Count(), doc.Model().Count()) << name;
  }
  TModelDocument doc;
  LoadInifile(doc, Fixture("missing_refs.ini"));
  // Ends that name components that are not in the file are left null, while the ones that resolve
  // are linked.
  EXPECT_EQ(doc.Model().FindComponent("F")->aTo(), nullptr);
  EXPECT_EQ(doc.Model().FindComponent("C")->From(), nullptr);
  EXPECT_EQ(doc.Model().FindComponent("C")->aTo(), doc.Model().FindComponent("F"));
}

// Opening a file that is no model must neither replace the model in hand nor offer the file to
// be saved over as an empty model.
TEST_F(ModelFile, FileThatIsNoModelIsRefusedAndTheModelKept) {
  std::string nulText = "%model\r\nx' = 1;\r\n";
  // The NUL replaces the "e" of "%model".
  nulText[3] = '\0';
  const struct {
    const char* Name;
    std::string Text;
    const char* Reason;
  } cases[] = {
      {"binary.ini", nulText, "it holds NUL characters, which no model file has"},
      {"prose.txt", "Dear reader,\r\nthis is a letter = not a model.\r\n",
       "it has neither a %model section nor any line that reads as an equation"},
      {"empty.ini", "", "it has neither a %model section nor any line that reads as an equation"},
  };
  for (const auto& c : cases) {
    SaveTextFile(In(c.Name), c.Text, sbNoBackup);
    TModelDocument doc;
    LoadInifile(doc, Example("logistic.ini"));
    const TLines before = Describe(doc.Model());
    const std::string beforeName = doc.ModelFileName;
    try {
      // Opening must throw ETextFileError with the reason in its message; reaching the next line
      // means the file was accepted, which fails the test.
      LoadInifile(doc, In(c.Name), hooks);
      ADD_FAILURE() << c.Name << " was opened";
    } catch (const ETextFileError& e) {
      EXPECT_EQ(std::string(e.what()), "\"" + In(c.Name) + "\" is not a model file: " + c.Reason);
    }
    // The earlier model and its file name must be untouched after the refusal.
    EXPECT_EQ(Describe(doc.Model()), before) << c.Name;
    EXPECT_EQ(doc.ModelFileName, beforeName) << c.Name;
  }
  for (const char* fixture : {"junk_binary.ini", "no_markers.ini"})
    EXPECT_THROW(LoadInifile(*std::make_unique<TModelDocument>(), Fixture(fixture)), ETextFileError)
        << fixture;
}

TEST_F(ModelFile, FileEndingInsideAComponentBlockOpensWithAWarning) {
  // The start is a complete file with one state variable N, and each case appends lines after it.
  // A bare header, a broken header and a flow without its "$VeV=False" line each warn, naming the
  // block. A flow with that line does not warn, and a data block after an unfinished parameter
  // still names the parameter.
  const TLines start = {"%model", "%commands", "%scheme", "%[State variable;100;100]",
                        "%sym=N", "%exp=1"};
  const struct {
    TLines Rest;
    const char* Block; // empty: no warning
  } cases[] = {
      {{}, ""},
      {{"%[Parameter;50;60]"}, "%[Parameter;50;60]"},
      {{"%[Parameter;50"}, "%[Parameter;50"},
      {{"%[Flow;10;10]", "%sym=F", "%fro=N", "%Vax=1", "%Vay=2"}, "%[Flow;10;10]"},
      {{"%[Flow;10;10]", "%sym=F", "%fro=N", "%Vax=1", "%Vay=2", "$VeV=False"}, ""},
      {{"%[Parameter;50;60]", "%[data]", "t\tN", "0\t1"}, "%[Parameter;50;60]"},
  };
  for (const auto& c : cases) {
    TLines lines = start;
    lines.insert(lines.end(), c.Rest.begin(), c.Rest.end());
    Write("cut.ini", lines);
    Messages.clear();
    TModelDocument doc;
    // Loading still succeeds and N is found even when a warning is shown.
    EXPECT_TRUE(LoadInifile(doc, In("cut.ini"), hooks));
    EXPECT_NE(doc.Model().FindComponent("N"), nullptr);
    if (*c.Block == '\0') {
      // gtest evaluates the streamed message only when the expectation fails, so Messages.front()
      // is read only when there is a message.
      EXPECT_TRUE(Messages.empty()) << Messages.front();
      continue;
    }
    EXPECT_EQ(Messages,
              TLines{"The file \"" + In("cut.ini") + "\" ends inside the component block " +
                     c.Block + ": it may have been cut short, check the drawing before saving"});
  }
}

// Control characters pasted into a text would be written raw: invisible in every editor and
// unreadable for MATLAB. Neither the saved file nor the model read from a file keeps them.
TEST_F(ModelFile, ControlCharactersNeverReachTheFile) {
  TModelDocument doc;
  LoadInifile(doc, Example("logistic.ini"));
  TTovalComponent* r = doc.Model().FindComponent("r");
  ASSERT_NE(r, nullptr);
  // The description mixes escape, delete and multi-byte sequences with a tab; the saved file must
  // drop the control bytes but keep the tab and the visible "[31m" text.
  r->SetDescription("growth\x1b[31m rate\x7f\xE2\x80\xAE\tper year");
  r->SetText("r\xEF\xBB\xBF\x07");
  doc.ModelDescription.push_back("a lake\x0c");
  doc.SchemeLines = SchemeSectionLines(doc);
  saveinifile(doc, In("clean.ini"));
  const std::string text = ReadTextFile(In("clean.ini"));
  for (const char* control : {"\x1b", "\x7f", "\x07", "\x0c", "\xE2\x80\xAE", "\xEF\xBB\xBF"})
    EXPECT_EQ(text.find(control), std::string::npos) << ::testing::PrintToString(control);
  EXPECT_NE(text.find("%des=growth[31m rate\tper year"), std::string::npos);

  // Reading strips control bytes as well: the bell byte vanishes from "bell\x07here".
  SaveTextFileLines(In("raw.ini"),
                    {"%model", "%commands", "%scheme", "%[Parameter;1;1]", "%sym=p", "%exp=1",
                     "%des=bell\x07here"},
                    sbNoBackup);
  TModelDocument again;
  LoadInifile(again, In("raw.ini"));
  ASSERT_NE(again.Model().FindComponent("p"), nullptr);
  EXPECT_EQ(again.Model().FindComponent("p")->Description(), "bellhere");
}

TEST_F(ModelFile, HugeLinesLoad) {
  // A 2000000-character model line, a 1000000-digit expression and 20000 description lines ending
  // in "..." must load as one component with its full expression.
  TLines lines = {
      "%model", std::string(2000000, 'x'),          "%commands", "%scheme", "%[Parameter;1;1]",
      "%sym=p", "%exp=" + std::string(1000000, '1')};
  for (int i = 0; i < 20000; ++i)
    lines.push_back("%des=" + std::to_string(i) + "...");
  Write("huge.ini", lines);
  TModelDocument doc;
  LoadInifile(doc, In("huge.ini"));
  ASSERT_EQ(doc.Model().Count(), 1);
  EXPECT_EQ(doc.Model().Components(0)->Expression().size(), 1000000u);
}

} // namespace
