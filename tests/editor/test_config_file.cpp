/*
 * Tests the editor's configuration file. WriteConfigFile stores the style schemes, the selected
 * scheme and the recent-file list as one value per CRLF line behind a magic number, and
 * ReadConfigFile fills a caller's schemes, selection and TFileList from that file, returning a
 * status and a message. The fixture gives each test a temporary folder, default-filled targets and
 * a set of edited schemes that differs from the defaults, so a read that stops early shows which
 * parts were taken. The last tests cover how the config folder and file path are chosen.
 */
#include "editor/config_file.h"

#include "editor/recent_files.h"
#include "modelfile/text_file.h"
#include "scheme/model/model.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each call builds a fresh model, so every caller gets its own default schemes to compare with or
// overwrite.
TStyleSchemes DefaultSchemes() {
  TTovalModel model;
  return AllStyleSchemes(model);
}

// Every existing name is taken as a file that exists.
TFileList ListOf(std::initializer_list<const char*> newestLast) {
  // The 5 matches the five entry pairs a written file holds. Names are given newest last and come
  // out of ListedFiles newest first, as WrittenFileReadsBack shows.
  TFileList list(nullptr, 5, {});
  // Without this override the made-up paths used below would be dropped, as
  // ListedFilesThatAreGoneAreDropped shows.
  list.SetFileExists([](const std::string&) { return true; });
  for (const char* name : newestLast)
    list.AddFile(name, 1);
  return list;
}

class ConfigFileTest : public ::testing::Test {
public:
  TTempFolder folder;
  fs::path file = folder.Path / ConfigFileName;

  // What reading fills, starting from the defaults.
  TStyleSchemes schemes = DefaultSchemes();
  int selected = 0;
  TFileList files = ListOf({});

  // Reads into the fixture's own members, so a test sees exactly what reading changed from the
  // defaults set above.
  TConfigReadResult Read() { return ReadConfigFile(file, schemes, selected, files); }

  // Schemes that differ from the defaults in every scheme, with colours whose top bit is set.
  static TStyleSchemes EditedSchemes() {
    TStyleSchemes s = DefaultSchemes();
    for (int scheme = 0; scheme < StyleSchemeCount; ++scheme) {
      // The index scheme * StyleSlotCount + scheme + 2 edits slot scheme + 2 of each scheme, e.g.
      // slot 2 of scheme 0 and slot 5 of scheme 3, so every scheme is edited at a different slot.
      TCompStyle& style = s[static_cast<size_t>(scheme * StyleSlotCount + scheme + 2)];
      style.width = 70 + scheme;
      // The set top bit makes the written value negative as a signed 32-bit number, and
      // subtracting the scheme number keeps the colours apart.
      style.pencolor = 0x80FF00FFu - static_cast<TColor>(scheme);
      style.brushcolor = 0xFFFFFFFFu;
      style.Shape = skBar;
      style.SwapTextSymbol = true;
    }
    return s;
  }

  void WriteEdited() {
    // Selection 2 and three files, added oldest first, give every part of the file a value that
    // differs from the fixture's defaults.
    WriteConfigFile(file, EditedSchemes(), 2, ListOf({"/m/old.ini", "/m/mid.ini", "/m/new.ini"}));
  }
};

TEST_F(ConfigFileTest, WrittenFileReadsBack) {
  WriteEdited();
  const TConfigReadResult result = Read();
  EXPECT_EQ(result.Status, crRead);
  EXPECT_EQ(result.Message, "");
  EXPECT_EQ(selected, 2);
  EXPECT_EQ(schemes, EditedSchemes());
  EXPECT_EQ(files.ListedFiles(),
            (std::vector<std::string>{"/m/new.ini", "/m/mid.ini", "/m/old.ini"}));
}

TEST_F(ConfigFileTest, LayoutOfTheFile) {
  WriteEdited();
  const std::string text = ReadTextFile(file);
  // Scheme 0 starts with the state variable: 50 x 45, outlined in blue.
  const std::string head = "764281713\r\n1\r\n4\r\n2\r\n[styles]\r\n50\r\n45\r\n16711680\r\n";
  EXPECT_EQ(text.substr(0, head.size()), head);
  const std::vector<std::string> lines = SplitTextLines(text);
  // The count is 5 header lines, then 4 schemes of 10 slots of 12 lines, then [files], the entry
  // count and First, then five pairs of type and name: 498 lines in all.
  ASSERT_EQ(lines.size(), 5u + 4 * 10 * 12 + 1 + 2 + 5 * 2);
  EXPECT_EQ(lines[5 + 480], "[files]");
  EXPECT_EQ(lines[5 + 480 + 1], "5");
  // Scheme 0, slot 2: the edited parameter style, pen colour as a signed number.
  EXPECT_EQ(lines[5 + 2 * 12 + 0], "70");
  EXPECT_EQ(lines[5 + 2 * 12 + 2], std::to_string(static_cast<int32_t>(0x80FF00FFu)));
  // Offsets 6, 8 and 11 of the slot hold the brush colour 0xFFFFFFFF written as -1, skBar written
  // as 4, and the true SwapTextSymbol written as 1.
  EXPECT_EQ(lines[5 + 2 * 12 + 6], "-1");
  EXPECT_EQ(lines[5 + 2 * 12 + 8], "4");
  EXPECT_EQ(lines[5 + 2 * 12 + 11], "1");
}

// With no file, the status is crMissing and the given schemes and list stay as they were.
TEST_F(ConfigFileTest, MissingFileIsReported) {
  files = ListOf({"/keep.ini"});
  const TConfigReadResult result = Read();
  EXPECT_EQ(result.Status, crMissing);
  EXPECT_EQ(schemes, DefaultSchemes());
  EXPECT_EQ(files.ListedFiles(), (std::vector<std::string>{"/keep.ini"}));
}

TEST_F(ConfigFileTest, WrongMagicChangesNothing) {
  // The cases are a near-miss number, an empty line, text, and the section header that follows the
  // header lines; each one fails the magic check.
  for (const char* first : {"764281714", "", "zezozuduzaz", "[styles]"}) {
    WriteEdited();
    std::vector<std::string> lines = ReadTextFileLines(file);
    lines[0] = first;
    SaveTextFileLines(file, lines, sbNoBackup);
    files = ListOf({"/keep.ini"});
    // Set to a non-default value so that a read which touched the selection would show.
    selected = 1;
    EXPECT_EQ(Read().Status, crWrongMagic) << first;
    EXPECT_EQ(schemes, DefaultSchemes());
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(files.ListedFiles(), (std::vector<std::string>{"/keep.ini"}));
  }
}

// A value that is not a number, or not one the field can hold, ends reading at its line: schemes
// read in full before it are kept, the rest keeps its defaults.
TEST_F(ConfigFileTest, DamagedFileKeepsWhatWasReadBefore) {
  struct TCase {
    size_t Line; // 0-based
    std::string Text;
    int SchemesTaken;
  };
  // Each line index is 5 header lines + scheme * 120 + field offset. SchemesTaken equals that
  // scheme: e.g. 5 + 2 * 120 + 7 damages scheme 2, so schemes 0 and 1 come in edited. The texts
  // are a non-number, an empty line, and values the field cannot hold, among them 4294967296, one
  // past 32 bits.
  const TCase cases[] = {
      {5 + 2 * 120 + 7, "12a", 2},        {5 + 1 * 120 + 0, "", 1},  {5 + 3 * 120 + 119, "2", 3},
      {5 + 0 * 120 + 8, "10", 0},         {5 + 2 * 120 + 5, "6", 2}, {5 + 1 * 120 + 1, "10001", 1},
      {5 + 3 * 120 + 2, "4294967296", 3},
  };
  const TStyleSchemes edited = EditedSchemes();
  for (const TCase& c : cases) {
    WriteEdited();
    std::vector<std::string> lines = ReadTextFileLines(file);
    lines[c.Line] = c.Text;
    SaveTextFileLines(file, lines, sbNoBackup);
    schemes = DefaultSchemes();
    files = ListOf({"/keep.ini"});
    const TConfigReadResult result = Read();
    EXPECT_EQ(result.Status, crDamaged) << c.Line;
    EXPECT_NE(result.Message.find(file.string()), std::string::npos) << result.Message;
    EXPECT_NE(result.Message.find("line " + std::to_string(c.Line + 1)), std::string::npos)
        << result.Message;
    // The selection lies in the header, before every damaged line here, so it is taken in each
    // case.
    EXPECT_EQ(selected, 2);
    TStyleSchemes expected = DefaultSchemes();
    // The schemes form one flat array of StyleSlotCount styles per scheme, so the first
    // SchemesTaken schemes are that many whole blocks.
    std::copy_n(edited.begin(), c.SchemesTaken * StyleSlotCount, expected.begin());
    EXPECT_EQ(schemes, expected) << c.Line;
    // Reading stops before the file list, so the list that was passed in stays.
    EXPECT_EQ(files.ListedFiles(), (std::vector<std::string>{"/keep.ini"}));
  }
}

TEST_F(ConfigFileTest, DamagedFileListKeepsTheEntriesBefore) {
  WriteEdited();
  std::vector<std::string> lines = ReadTextFileLines(file);
  // The written ring holds the newest file in slot 2, the older ones in slots 3 and 4.
  const size_t slot3Type = 5 + 480 + 1 + 2 + 2 * 3;
  lines[slot3Type] = "one";
  SaveTextFileLines(file, lines, sbNoBackup);
  const TConfigReadResult result = Read();
  EXPECT_EQ(result.Status, crDamaged);
  EXPECT_NE(result.Message.find("line " + std::to_string(slot3Type + 1)), std::string::npos);
  EXPECT_EQ(schemes, EditedSchemes());
  // Slot 2 was read before the damage, so only the newest file is taken, while all schemes were
  // read.
  EXPECT_EQ(files.ListedFiles(), (std::vector<std::string>{"/m/new.ini"}));
}

// Five schemes stored, the selection beyond the four, First beyond the slots, and an entry count
// from the days when it was the menu's item count.
TEST_F(ConfigFileTest, LimitsOfWhatIsTaken) {
  WriteEdited();
  std::vector<std::string> lines = ReadTextFileLines(file);
  // The header now claims five schemes and selection 7, beyond the four schemes.
  lines[2] = "5";
  lines[3] = "7";
  // A fifth scheme, copied from scheme 0 with width 999, goes after the four; the resize then cuts
  // the old file list right after [files].
  std::vector<std::string> fifth(lines.begin() + 5, lines.begin() + 5 + 120);
  fifth[0] = "999";
  lines.insert(lines.begin() + 5 + 480, fifth.begin(), fifth.end());
  lines.resize(5 + 600 + 1);
  // An entry count of 12 and First 42, then seven pairs of type 1 and name.
  for (const char* line :
       {"12", "42", "1", "/a", "1", "/b", "1", "/c", "1", "/d", "1", "/e", "1", "/f", "1", "/g"})
    lines.push_back(line);
  SaveTextFileLines(file, lines, sbNoBackup);
  selected = 3;
  EXPECT_EQ(Read().Status, crRead);
  // The out-of-range selection resets to 0, the fifth scheme is ignored, and only the first five
  // of the seven files are kept, in listed order.
  EXPECT_EQ(selected, 0);
  EXPECT_EQ(schemes, EditedSchemes());
  EXPECT_EQ(files.ListedFiles(), (std::vector<std::string>{"/a", "/b", "/c", "/d", "/e"}));
}

TEST_F(ConfigFileTest, ListedFilesThatAreGoneAreDropped) {
  // The read list keeps its own existence check, so only the file created here survives, because
  // gone.ini never exists.
  const fs::path kept = folder.Path / "Kept.ini";
  std::ofstream(kept) << "%model\n";
  TFileList written(nullptr, 5, {});
  written.AddFile((folder.Path / "gone.ini").string(), 1);
  written.AddFile(kept.string(), 1);
  WriteConfigFile(file, DefaultSchemes(), 0, written);
  TFileList read(nullptr, 5, {});
  EXPECT_EQ(ReadConfigFile(file, schemes, selected, read).Status, crRead);
  EXPECT_EQ(read.ListedFiles(), (std::vector<std::string>{kept.string()}));
}

TEST_F(ConfigFileTest, UnwritableFileIsAnError) {
  const fs::path inFolder = folder.Path / "sub";
  // A directory at the file's path makes writing throw, and makes reading report crUnreadable with
  // a message.
  fs::create_directories(inFolder / ConfigFileName);
  EXPECT_THROW(WriteConfigFile(inFolder / ConfigFileName, DefaultSchemes(), 0, files),
               ETextFileError);
  const TConfigReadResult result =
      ReadConfigFile(inFolder / ConfigFileName, schemes, selected, files);
  EXPECT_EQ(result.Status, crUnreadable);
  EXPECT_NE(result.Message, "");
}

TEST(ConfigFolders, UserConfigFolder) {
  // An absolute first argument is used as the base. A relative, empty or null one falls back to
  // .config under the second argument, and with both null the result is an empty path.
  EXPECT_EQ(UserConfigFolder("/x/cfg", "/home/ann"), fs::path("/x/cfg/skizza"));
  EXPECT_EQ(UserConfigFolder("relative", "/home/ann"), fs::path("/home/ann/.config/skizza"));
  EXPECT_EQ(UserConfigFolder("", "/home/ann"), fs::path("/home/ann/.config/skizza"));
  EXPECT_EQ(UserConfigFolder(nullptr, "/home/ann"), fs::path("/home/ann/.config/skizza"));
  EXPECT_EQ(UserConfigFolder(nullptr, nullptr), fs::path());
}

TEST(ConfigFolders, BesideTheProgramWhenWritable) {
  TTempFolder program;
  TTempFolder user;
  // The program folder exists and is writable, so the file goes there and the user folder is never
  // created.
  EXPECT_EQ(ConfigFilePath(program.Path, user.Path / "skizza"), program.Path / ConfigFileName);
  EXPECT_FALSE(fs::exists(user.Path / "skizza"));
}

TEST(ConfigFolders, UserFolderWhenTheProgramFolderIsNot) {
  TTempFolder user;
  const fs::path missing = user.Path / "no-such-program-folder";
  // A missing program folder sends the file to the user folder, which is created along the way.
  EXPECT_EQ(ConfigFilePath(missing, user.Path / "cfg" / "skizza"),
            user.Path / "cfg" / "skizza" / ConfigFileName);
  EXPECT_TRUE(fs::is_directory(user.Path / "cfg" / "skizza"));
}

} // namespace
