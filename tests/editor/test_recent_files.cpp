/*
 * Tests TFileList, a most-recent-first list of files that rebuilds the items after a File menu's
 * fixed items through the TFileListMenu interface. TCaptionMenu records each caption as a string
 * so the tests can compare the whole menu. The tests cover adding names (case-insensitive
 * duplicates, capacity, rejected names), clicking numbered items, writing and reading the saved
 * block of lines with an existence check on each file, and shortening long paths for display.
 */
#include "editor/recent_files.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// A File menu as a list of captions; "-" is a separator.
class TCaptionMenu : public TFileListMenu {
public:
  explicit TCaptionMenu(std::vector<std::string> fixed) : Captions(std::move(fixed)) {}
  int ItemCount() const override { return static_cast<int>(Captions.size()); }
  // Truncates only when the index lies inside the list, so a request past the end leaves every
  // caption in place.
  void DeleteItemsFrom(int index) override {
    if (index < ItemCount())
      Captions.resize(static_cast<size_t>(index));
  }
  void AddSeparator() override { Captions.push_back("-"); }
  void AddItem(const std::string& caption) override { Captions.push_back(caption); }
  std::vector<std::string> Captions;
};

// Seven fixed items; FileItems and the check that compares the first seven captions both rely on
// this count.
const std::vector<std::string> FileMenu = {
    "&New", "&Open", "&Save as", "&Export scheme", "&Copy scheme", "&Cancel", "&Run in MATLAB"};

class RecentFilesTest : public ::testing::Test {
public:
  TCaptionMenu menu{FileMenu};
  std::vector<std::pair<std::string, int>> clicks;
  // Capacity 5; the click callback records each opened name and its file type in clicks, in click
  // order.
  TFileList list{&menu, 5,
                 [this](const std::string& name, int type) { clicks.emplace_back(name, type); }};

  void Add(std::initializer_list<const char*> names) {
    for (const char* name : names)
      list.AddFile(name, 1);
  }

  // The captions after the fixed items.
  std::vector<std::string> FileItems() const {
    // Skips the fixed captions by their count, so the result starts with the separator when any
    // file is listed.
    return {menu.Captions.begin() + static_cast<long>(FileMenu.size()), menu.Captions.end()};
  }
};

TEST_F(RecentFilesTest, NewestFirstInMenu) {
  Add({"/m/a.ini", "/m/b.ini"});
  EXPECT_EQ(list.ListedFiles(), (std::vector<std::string>{"/m/b.ini", "/m/a.ini"}));
  // A separator, then one caption per file, numbered from 1 with an ampersand before the number.
  EXPECT_EQ(FileItems(), (std::vector<std::string>{"-", "&1 /m/b.ini", "&2 /m/a.ini"}));
}

TEST_F(RecentFilesTest, NameListedInOtherCaseMovesToTop) {
  // The fourth name matches the first when case is ignored, so it moves that entry to the top
  // instead of adding one, which leaves three entries and /c before /b.
  Add({"/m/Lake.ini", "/m/b.ini", "/m/c.ini", "/m/LAKE.INI"});
  ASSERT_EQ(list.ListedFiles().size(), 3u);
  EXPECT_TRUE(SameFileName(list.ListedFiles()[0], "/m/lake.ini"));
  EXPECT_EQ(list.ListedFiles()[1], "/m/c.ini");
  EXPECT_EQ(list.ListedFiles()[2], "/m/b.ini");
}

// A case-sensitive file system needs the spelling to find the file again.
TEST_F(RecentFilesTest, KeepsTheNewestSpelling) {
  Add({"/home/Ann/Lake.ini", "/HOME/ann/lake.INI"});
  EXPECT_EQ(list.ListedFiles(), (std::vector<std::string>{"/HOME/ann/lake.INI"}));
}

TEST_F(RecentFilesTest, SixthFileDropsTheOldest) {
  Add({"/1", "/2", "/3", "/4", "/5", "/6"});
  EXPECT_EQ(list.ListedFiles(), (std::vector<std::string>{"/6", "/5", "/4", "/3", "/2"}));
}

TEST_F(RecentFilesTest, RelistingKeepsTheOthersInOrder) {
  // Each listed position of a full ring brought to the top in turn.
  for (int moved = 1; moved <= 5; ++moved) {
    // No menu and an empty callback: only the list's order is under test here.
    TFileList ring(nullptr, 5, {});
    for (const char* name : {"/1", "/2", "/3", "/4", "/5"})
      ring.AddFile(name, 1);
    std::vector<std::string> expected = ring.ListedFiles();
    // Worked for moved = 3: listed /5 /4 /3 /2 /1, so /3 is taken out and put first, giving /3 /5
    // /4 /2 /1.
    const std::string name = expected[static_cast<size_t>(moved - 1)];
    expected.erase(expected.begin() + moved - 1);
    expected.insert(expected.begin(), name);
    ring.AddFile(name, 1);
    EXPECT_EQ(ring.ListedFiles(), expected) << "moved " << name;
  }
}

TEST_F(RecentFilesTest, NamesThatCannotBeListedAddNothing) {
  // The empty name and names holding a line feed or carriage return are refused.
  for (const char* name : {"", "/a\nb.ini", "/a\rb.ini"})
    list.AddFile(name, 1);
  EXPECT_TRUE(list.ListedFiles().empty());
  // With zero slots, nothing can be listed.
  TFileList none(nullptr, 0, {});
  none.AddFile("/a", 1);
  EXPECT_TRUE(none.ListedFiles().empty());
}

TEST_F(RecentFilesTest, RebuildingTwiceLeavesOneSeparator) {
  Add({"/a", "/b"});
  // A second rebuild must first delete what the first one added, or a second separator and a
  // second set of file items would follow.
  list.UpdateMenu();
  list.UpdateMenu();
  EXPECT_EQ(FileItems(), (std::vector<std::string>{"-", "&1 /b", "&2 /a"}));
  EXPECT_EQ(std::vector<std::string>(menu.Captions.begin(), menu.Captions.begin() + 7), FileMenu);
}

TEST_F(RecentFilesTest, EmptyListShowsNoSeparator) {
  list.UpdateMenu();
  EXPECT_EQ(menu.Captions, FileMenu);
}

TEST_F(RecentFilesTest, ClickFindsTheSlotOfTheNumber) {
  // Seven adds into five slots list /g /f /e /d /c, so slot 5 holds /c.
  Add({"/a", "/b", "/c", "/d", "/e", "/f", "/g"});
  list.MenuItemClick("&1 /g");
  list.MenuItemClick("&5 /c");
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[0], (std::pair<std::string, int>{"/g", 1}));
  EXPECT_EQ(clicks[1], (std::pair<std::string, int>{"/c", 1}));
}

TEST_F(RecentFilesTest, ClickWithoutAFileDoesNothing) {
  Add({"/a"});
  // Numbers past the one listed file, 0, numbers beyond the capacity, non-numbers, a bare
  // ampersand, an empty caption, a negative number and an overflowing number; "&x /a" shows that
  // the text after the number does not choose the file.
  for (const char* caption :
       {"&2 /x", "&0 /x", "&6 /x", "&x /a", "&", "", "&-1 /a", "&99999999999 /a"})
    list.MenuItemClick(caption);
  EXPECT_TRUE(clicks.empty());
}

TEST_F(RecentFilesTest, FewerSlotsKeepTheNewest) {
  Add({"/1", "/2", "/3", "/4", "/5"});
  // Shrinking keeps the three newest, and the ring starts again at slot 0.
  list.SetMaxListedFiles(3);
  EXPECT_EQ(list.MaxListedFiles(), 3);
  EXPECT_EQ(list.First(), 0);
  EXPECT_EQ(list.ListedFiles(), (std::vector<std::string>{"/5", "/4", "/3"}));
  EXPECT_EQ(FileItems(), (std::vector<std::string>{"-", "&1 /5", "&2 /4", "&3 /3"}));
  // 25 is held at 10; the two files dropped by the shrink do not come back, so adding /6 lists
  // four.
  list.SetMaxListedFiles(25);
  EXPECT_EQ(list.MaxListedFiles(), 10);
  Add({"/6"});
  EXPECT_EQ(list.ListedFiles(), (std::vector<std::string>{"/6", "/5", "/4", "/3"}));
}

TEST_F(RecentFilesTest, SavedBlockReadsBackInOrder) {
  Add({"/a", "/b", "/c"});
  list.AddFile("/d", 7);
  std::vector<std::string> lines;
  list.SaveFileNames(lines);
  // A count line and a start line, then a type line and a name line for each of the 5 slots, empty
  // ones included, so four files still give 12 lines.
  ASSERT_EQ(lines.size(), 2u + 2 * 5);
  EXPECT_EQ(lines[0], "5");

  TCaptionMenu other({"&New"});
  TFileList read(&other, 5, {});
  read.SetFileExists([](const std::string&) { return true; });
  size_t pos = 0;
  // The existence check accepts every name, and pos ends after the last line read.
  EXPECT_TRUE(read.LoadFileNames(lines, pos));
  EXPECT_EQ(pos, lines.size());
  EXPECT_EQ(read.ListedFiles(), list.ListedFiles());
  EXPECT_EQ(read.Files()[0].FileType, 7);
  // Loading rebuilds the menu after the other menu's one fixed item.
  EXPECT_EQ(other.Captions,
            (std::vector<std::string>{"&New", "-", "&1 /d", "&2 /c", "&3 /b", "&4 /a"}));
}

// The stored entry count once stood for the menu's fixed items too: reading it must neither
// delete real menu items nor reach past the slots.
TEST_F(RecentFilesTest, StoredCountLeavesTheMenuAlone) {
  struct TCase {
    std::vector<std::string> Block;
    std::vector<std::string> Expected;
  };
  // Each block is the slot count, the slot of the newest file, then type and name pairs; a start
  // of 17 outside two slots still gives /a first, and a start of 1 with empty slots gives /new
  // before /old.
  const TCase cases[] = {
      {{"2", "0", "1", "/a", "1", "/b"}, {"/a", "/b"}},
      {{"12", "0", "1",  "/1", "1",  "/2", "1",  "/3", "1",   "/4", "1",   "/5", "1",
        "/6", "1", "/7", "1",  "/8", "1",  "/9", "1",  "/10", "1",  "/11", "1",  "/12"},
       {"/1", "/2", "/3", "/4", "/5"}},
      {{"0", "0"}, {}},
      {{"-3", "0", "1", "/a"}, {}},
      {{"4", "1", "1", "/old", "1", "/new", "1", "", "1", ""}, {"/new", "/old"}},
      {{"2", "17", "1", "/a", "1", "/b"}, {"/a", "/b"}},
      {{"3", "0", "1", "/a"}, {"/a"}},
  };
  for (const TCase& c : cases) {
    TCaptionMenu fixed({"&New", "&Open"});
    TFileList read(&fixed, 5, {});
    read.SetFileExists([](const std::string&) { return true; });
    size_t pos = 0;
    EXPECT_TRUE(read.LoadFileNames(c.Block, pos));
    // The number of fixed items comes from the menu, not from the stored count.
    EXPECT_EQ(read.ItemsCount(), 2);
    EXPECT_EQ(read.ListedFiles(), c.Expected) << c.Block[0];
    // Two fixed items, plus a separator and one item per file when any file is listed.
    EXPECT_EQ(fixed.Captions.size(), 2 + (c.Expected.empty() ? 0 : 1 + c.Expected.size()));
    EXPECT_EQ(fixed.Captions[0], "&New");
    EXPECT_EQ(fixed.Captions[1], "&Open");
  }
}

// Files that went away leave no gap that would hide the older ones.
TEST_F(RecentFilesTest, MissingFilesAreDroppedWhenRead) {
  const std::vector<std::string> block = {"5", "3",  "1", "/e", "1", "/gone1",
                                          "1", "/c", "1", "/b", "1", "/gone2"};
  const std::set<std::string> existing = {"/b", "/c", "/e"};
  TFileList read(nullptr, 5, {});
  read.SetFileExists([&](const std::string& name) { return existing.count(name) > 0; });
  size_t pos = 0;
  EXPECT_TRUE(read.LoadFileNames(block, pos));
  // Slots hold /e /gone1 /c /b /gone2 and the newest is slot 3, so reading forward with wraparound
  // gives /b /gone2 /e /gone1 /c, and dropping the two missing files leaves /b /e /c.
  EXPECT_EQ(read.ListedFiles(), (std::vector<std::string>{"/b", "/e", "/c"}));
}

TEST_F(RecentFilesTest, DamagedBlockStopsAtTheLine) {
  struct TCase {
    std::vector<std::string> Block;
    size_t FaultLine;
    std::vector<std::string> Expected;
  };
  const TCase cases[] = {
      {{"x"}, 0, {"/keep"}},
      {{"5"}, 1, {"/keep"}},
      {{"5", "0", "1", "/a", "one", "/b"}, 4, {"/a"}},
  };
  for (const TCase& c : cases) {
    TFileList read(nullptr, 5, {});
    read.AddFile("/keep", 1);
    read.SetFileExists([](const std::string&) { return true; });
    size_t pos = 0;
    // A non-number count, a block ending before the start line and a non-number type all fail; pos
    // is left on the faulty line.
    EXPECT_FALSE(read.LoadFileNames(c.Block, pos));
    EXPECT_EQ(pos, c.FaultLine);
    // The first two cases keep /keep; in the third, the pair read before the fault has already
    // replaced it.
    EXPECT_EQ(read.ListedFiles(), c.Expected);
  }
}

TEST_F(RecentFilesTest, NothingToReadAtTheEnd) {
  Add({"/a"});
  size_t pos = 0;
  // An empty block at pos 0 is no fault and leaves the list as it was.
  EXPECT_TRUE(list.LoadFileNames({}, pos));
  EXPECT_EQ(list.ListedFiles(), (std::vector<std::string>{"/a"}));
}

TEST(ShortenPath, Cases) {
  struct TCase {
    std::string Name;
    std::string Shown;
  };
  const std::string longName(60, 'x');
  // The cases put the limit at 50 characters: a longer path keeps its root and file name around
  // "..."; a file name that is still too long is cut to 45 characters after "/.../"; and the count
  // is in characters, not bytes, so 48 a's and two é's are kept whole.
  const TCase cases[] = {
      {"c:\\models\\a\\b\\lake.ini", "c:\\models\\a\\b\\lake.ini"},
      {"c:\\models\\a\\b\\cdefghijklmnopqrstuvwxyz\\0123456789\\lake.ini", "c:\\...\\lake.ini"},
      {"/home/somebody/projects/toval/models/lakes/northern/lake.ini", "/.../lake.ini"},
      {"/home/user/" + longName, "/.../" + longName.substr(0, 45) + "..."},
      {longName, longName.substr(0, 50) + "..."},
      {"/" + longName, "/" + longName.substr(0, 49) + "..."},
      {std::string(50, 'y'), std::string(50, 'y')},
      {"/home/Ünïcödé/" + std::string(40, 'a') + "/ß.ini", "/.../ß.ini"},
      {std::string(48, 'a') + "éé", std::string(48, 'a') + "éé"},
      {std::string(49, 'a') + "ééé", std::string(49, 'a') + "é..."},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ShortenPath(c.Name), c.Shown) << c.Name;
}

} // namespace
