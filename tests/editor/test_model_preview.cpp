/*
 * Checks how a model file's lines split into model, commands and scheme sections for a preview,
 * how the lines are rebuilt after edits, and how they are saved with or without a backup. Sections
 * start at exact "%model", "%commands" and "%scheme" lines. A file whose first line is not
 * "%model" yields nothing.
 */
#include "editor/model_preview.h"
#include "temp_folder.h"
#include "modelfile/text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs = std::filesystem;
using TLines = std::vector<std::string>;

TEST(ModelPreview, SplitsModelAndCommandsKeepingEmptyLines) {
  const TModelPreview preview = SplitModelPreview(ReadTextFileLines(Data("preview_scheme.ini")));
  EXPECT_EQ(preview.ModelLines, (TLines{"N' = r*N;", ""}));
  // Markers are exact, as the toolbox reads them: "%SCHEME" is a command line.
  EXPECT_EQ(preview.CommandLines,
            (TLines{"%%Parameters:", "r = 0.5;", "%%Commands:", "%SCHEME", "simtime 0 10"}));
  EXPECT_TRUE(preview.HasScheme);
}

// A "%scheme" line opens the scheme only after "%commands"; before that it is plain model text.
TEST(ModelPreview, MissingSectionsAndForeignFiles) {
  const struct {
    TLines file;
    TLines model;
    TLines commands;
    bool scheme;
  } cases[] = {
      {{"%model", "a", "%commands", "b"}, {"a"}, {"b"}, false},
      {{"%model", "a", "%scheme", "s"}, {"a", "%scheme", "s"}, {}, false},
      {{"%model", "%commands", "%scheme"}, {}, {}, true},
      {{"header", "%model", "a", "%commands", "b", "%scheme"}, {}, {}, false},
      {{" %model", "a"}, {}, {}, false},
      {{}, {}, {}, false},
  };
  for (const auto& c : cases) {
    const TModelPreview preview = SplitModelPreview(c.file);
    EXPECT_EQ(preview.ModelLines, c.model) << c.file.size();
    EXPECT_EQ(preview.CommandLines, c.commands) << c.file.size();
    EXPECT_EQ(preview.HasScheme, c.scheme) << c.file.size();
  }
}

TEST(ModelPreview, RebuildKeepsTheSchemeSectionOnceOrDropsIt) {
  const TLines old = ReadTextFileLines(Data("preview_scheme.ini"));
  const TModelPreview preview = SplitModelPreview(old);
  // Keeping the scheme reproduces the file line for line. Dropping it leaves just the two
  // sections.
  const TLines kept = BuildModelPreviewLines(old, preview.ModelLines, preview.CommandLines, true);
  EXPECT_EQ(kept, old);
  const TLines dropped = BuildModelPreviewLines(old, {"x = 1;"}, {"%%Commands:"}, false);
  EXPECT_EQ(dropped, (TLines{"%model", "x = 1;", "%commands", "%%Commands:"}));
}

TEST(ModelPreview, AForeignFileSavesInThePreviewLayout) {
  // Nothing is kept from a file outside the preview layout, even with the scheme asked for.
  const TLines old = {"some notes", "%scheme", "kept?"};
  EXPECT_EQ(BuildModelPreviewLines(old, {"a"}, {"b"}, true),
            (TLines{"%model", "a", "%commands", "b"}));
}

TEST(ModelPreview, SavingWithoutTheSchemeRemovesItAndKeepsABackup) {
  TTempFolder temp;
  const fs::path file = temp.Path / "lake.ini";
  fs::copy_file(Data("preview_scheme.ini"), file);
  const TLines old = ReadTextFileLines(file);
  const TModelPreview preview = SplitModelPreview(old);
  // The save writes CRLF line ends and leaves the old file as lake.~ini.
  SaveModelPreview(file,
                   BuildModelPreviewLines(old, preview.ModelLines, preview.CommandLines, false));
  const TModelPreview saved = SplitModelPreview(ReadTextFileLines(file));
  EXPECT_FALSE(saved.HasScheme);
  EXPECT_EQ(saved.CommandLines, preview.CommandLines);
  EXPECT_EQ(ReadTextFileLines(temp.Path / "lake.~ini"), old);
  EXPECT_EQ(ReadTextFile(file), "%model\r\nN' = r*N;\r\n\r\n%commands\r\n%%Parameters:\r\n"
                                "r = 0.5;\r\n%%Commands:\r\n%SCHEME\r\nsimtime 0 10\r\n");
}

TEST(ModelPreview, HandOverFilesGetNoBackup) {
  TTempFolder temp;
  const fs::path file = temp.Path / "x.tmp";
  // After a first save without backup, SaveModelPreview on the same file makes no ".~tmp" copy.
  SaveTextFileLines(file, {"%model"}, sbNoBackup);
  SaveModelPreview(file, {"%model", "a", "%commands"});
  EXPECT_FALSE(fs::exists(temp.Path / "x.~tmp"));
  EXPECT_EQ(ReadTextFileLines(file), (TLines{"%model", "a", "%commands"}));
}
