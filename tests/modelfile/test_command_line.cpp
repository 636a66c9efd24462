/*
 * Tests that split the program's arguments into a model folder, the model to load, its file name
 * and a hand-back file, and that write the hand-back file. A table of argument lists covers one
 * argument (not started from the toolbox), a "new" model, a plain name resolved in the folder, a
 * "#" name whose content comes from the hand-back file, and a folder given alone.
 */
#include "modelfile/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

TEST(CommandLine, Forms) {
  struct Case {
    std::vector<std::string> Args;
    bool FromToolbox;
    const char *Folder, *Load, *Name, *Handback;
  } cases[] = {
      {{}, false, "", "", "", ""},
      {{"lake.ini"}, false, "", "", "", ""},
      {{"skizza", "/m", "new", "/m/back.txt"}, true, "/m", "", "", "/m/back.txt"},
      {{"skizza", "/m", "lake.ini", "back"}, true, "/m", "/m/lake.ini", "/m/lake.ini", "back"},
      {{"skizza", "/m", "#lake.ini", "x.tmp"}, true, "/m", "x.tmp", "/m/lake.ini", "x.tmp"},
      {{"skizza", "/m", "#/o/lake.ini", "x.tmp"}, true, "/m", "x.tmp", "/o/lake.ini", "x.tmp"},
      {{"skizza", "/m"}, true, "/m", "", "", ""},
  };
  // SCOPED_TRACE prints the argument list with any failure, so the failing row of the table can be
  // found.
  for (const Case& c : cases) {
    TCommandLine cmd = ParseCommandLine(c.Args);
    SCOPED_TRACE(testing::PrintToString(c.Args));
    EXPECT_EQ(cmd.FromToolbox, c.FromToolbox);
    EXPECT_EQ(cmd.ModelFolder, c.Folder);
    EXPECT_EQ(cmd.FileToLoad, c.Load);
    EXPECT_EQ(cmd.ModelFileName, c.Name);
    EXPECT_EQ(cmd.HandbackFile, c.Handback);
  }
}

// The relative hand-back name is resolved against the folder passed to WriteHandback; the result,
// the folder and the file name are each written on a line ending in CRLF.
TEST(CommandLine, HandbackWritesThreeLinesRelativeToProgramFolder) {
  fs::path dir = fs::temp_directory_path() / "skizza_handback_test";
  fs::remove_all(dir);
  fs::create_directories(dir);
  TCommandLine cmd = ParseCommandLine({"skizza", "/m", "new", "back.txt"});
  WriteHandback(cmd, dir.string(), "Cancel", "/m", "");
  std::ifstream in(dir / "back.txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "Cancel\r\n/m\r\n\r\n");

  // Without a hand-back file nothing is written; an unwritable one is reported.
  EXPECT_NO_THROW(WriteHandback(ParseCommandLine({"skizza", "/m", "new"}), dir.string(), "OK",
                                "/m", ""));
  // A file inside a folder that does not exist cannot be created, so WriteHandback throws.
  cmd.HandbackFile = (dir / "missing" / "back.txt").string();
  EXPECT_THROW(WriteHandback(cmd, dir.string(), "OK", "/m", "x.ini"), std::runtime_error);
  fs::remove_all(dir);
}
