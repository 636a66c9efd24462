/*
 * Checks the model search: wildcard and mask matching, turning search text into patterns, finding
 * matching files in a folder tree, and the file and folder listings for the open dialog. Touch
 * builds the tree in a temporary folder. Found reports results as paths below the searched root,
 * in the order SearchModelFiles returns them.
 */
#include "editor/model_search.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

void Touch(const fs::path& file) {
  // Parent folders are created first so nested names such as "a/b/bx.ini" work.
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "%model\n";
}

// Each found file as its path below the searched folder.
std::vector<std::string> Found(const fs::path& root, const std::string& patterns,
                               const std::string& extension) {
  std::vector<std::string> paths;
  for (const TFoundFile& file : SearchModelFiles(root, patterns, extension))
    paths.push_back((file.Folder / file.Name).lexically_relative(root).generic_string());
  return paths;
}

class ModelSearch : public ::testing::Test {
protected:
  void SetUp() override {
    // The tree mixes case, extensions, nested folders, a folder with a dot, a hidden folder and a
    // hidden file, so each test filters the same set.
    for (const char* name : {"lake.ini", "lake.txt", "Lake2.ini", "river.ini", "a/biglake.ini",
                             "a/lake2.INI", "a/b/lake2.ini", "a/b/bx.ini", "a/ab.ini", "z/b1.ini",
                             "old.v1/lake.ini", ".hidden/lake.ini", ".lake.ini"})
      Touch(Temp.Path / name);
  }
  TTempFolder Temp;
};

} // namespace

// '*' matches any run, including none, and '?' exactly one character, even "é", so matching goes
// by character. Case is ignored, Ä against ä too. An empty pattern matches nothing, and
// "mississippi" needs '*' to retry at later positions.
TEST(Wildcard, MatchesStarAndQuestionMarkWithoutRegardToCase) {
  const struct {
    const char* name;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"lake.ini", "*lake*", true},
      {"BigLake.INI", "*lake*", true},
      {"lak.ini", "*lake*", false},
      {"b1.ini", "b?.ini", true},
      {"b12.ini", "b?.ini", false},
      {"b.ini", "b?.ini", false},
      {"abc.ini", "a*.ini", true},
      {"a.ini", "a*.ini", true},
      {"a.ini.bak", "a*.ini", false},
      {"aXbXc", "a*b*c", true},
      {"aXbXd", "a*b*c", false},
      {"", "*", true},
      {"", "?", false},
      {"x", "", false},
      {"Ärger.ini", "ä?ger.ini", true},
      {"é.ini", "?.ini", true},
      {"mississippi", "*sip*i", true},
      {"mississippi", "m*iss*ppi*", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

// A piece without a wildcard becomes "*piece*". Pieces are trimmed and empty ones dropped, and no
// pieces at all give "*".
TEST(SearchPatterns, PartsOfNamesGetStarsAndEmptyPiecesAreDropped) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"lake", {"*lake*"}},
      {"a*.ini;b?.ini", {"a*.ini", "b?.ini"}},
      {"lake; river ;", {"*lake*", "*river*"}},
      {"", {"*"}},
      {" ; ", {"*"}},
  };
  for (const auto& [text, patterns] : cases)
    EXPECT_EQ(SearchPatterns(text), patterns) << text;
}

TEST(SearchPatterns, ExtensionFilterComesFromTheFileTypeMask) {
  // "*.*" sets no extension filter, and NameExtension takes only the part from the last dot.
  EXPECT_EQ(MaskExtension("*.ini"), ".ini");
  EXPECT_EQ(MaskExtension("*.*"), "");
  EXPECT_EQ(NameExtension("lake.v2.ini"), ".ini");
  EXPECT_EQ(NameExtension("lake"), "");
}

TEST_F(ModelSearch, PartOfNameFindsEveryMatchInAllSubfolders) {
  // Within a folder, names sort without regard to case, and the folder's files come before those
  // of its subfolders.
  EXPECT_EQ(Found(Temp.Path, "lake", ""),
            (std::vector<std::string>{"lake.ini", "lake.txt", "Lake2.ini", "a/biglake.ini",
                                      "a/lake2.INI", "a/b/lake2.ini"}));
}

TEST_F(ModelSearch, ExtensionFilterIsCaseSensitive) {
  // "a/lake2.INI" fails the ".ini" filter, and lake.txt drops out.
  EXPECT_EQ(Found(Temp.Path, "lake", ".ini"),
            (std::vector<std::string>{"lake.ini", "Lake2.ini", "a/biglake.ini", "a/b/lake2.ini"}));
}

TEST_F(ModelSearch, TwoPatternsRunTwoSearchesAndListBoth) {
  // Pieces with wildcards are used as given, not wrapped in stars: ab.ini matches "a*.ini", while
  // bx.ini and b1.ini match "b?.ini".
  EXPECT_EQ(Found(Temp.Path, "a*.ini;b?.ini", ".ini"),
            (std::vector<std::string>{"a/ab.ini", "a/b/bx.ini", "z/b1.ini"}));
}

TEST_F(ModelSearch, AFileFoundByTwoPatternsIsListedOnce) {
  // river.ini matches both "*river*" and "r*" but is listed once.
  EXPECT_EQ(Found(Temp.Path, "river;r*", ""), (std::vector<std::string>{"river.ini"}));
}

TEST_F(ModelSearch, FoldersWithADotInTheirNameAndHiddenEntriesAreNotSearched) {
  // Folders whose names contain a dot are skipped, as are entries starting with a dot.
  for (const std::string& path : Found(Temp.Path, "*", "")) {
    EXPECT_EQ(path.find("old.v1"), std::string::npos) << path;
    EXPECT_EQ(path.find(".hidden"), std::string::npos) << path;
    EXPECT_NE(path, ".lake.ini");
  }
}

TEST_F(ModelSearch, EveryFirstSubfolderIsSearchedToo) {
  // "a" sorts first among the root's subfolders and "b" first in "a".
  EXPECT_EQ(Found(Temp.Path, "bx", ""), (std::vector<std::string>{"a/b/bx.ini"}));
}

TEST(ModelSearchLinks, ALinkLoopEndsAndLinkedFoldersAreNotEntered) {
  TTempFolder temp;
  Touch(temp.Path / "m/lake.ini");
  // "m/loop" points back at the root and "again" at m. Neither link is followed, so lake.ini is
  // found once, through m.
  fs::create_directory_symlink(temp.Path, temp.Path / "m/loop");
  fs::create_directory_symlink(temp.Path / "m", temp.Path / "again");
  EXPECT_EQ(Found(temp.Path, "lake", ""), (std::vector<std::string>{"m/lake.ini"}));
}

TEST(ModelSearchLinks, MissingOrUnreadableFoldersFindNothingWithoutFailing) {
  TTempFolder temp;
  EXPECT_TRUE(Found(temp.Path / "missing", "*", "").empty());
  Touch(temp.Path / "open/lake.ini");
  Touch(temp.Path / "shut/lake.ini");
  fs::permissions(temp.Path / "shut", fs::perms::none);
  const std::vector<std::string> found = Found(temp.Path, "lake", "");
  // Permissions are restored right after the search, before any assertion can end the test. A user
  // with full rights may still read "shut", so both results pass.
  fs::permissions(temp.Path / "shut", fs::perms::owner_all);
  EXPECT_TRUE(found == std::vector<std::string>{"open/lake.ini"} ||
              found == (std::vector<std::string>{"open/lake.ini", "shut/lake.ini"})); // as root
}

TEST_F(ModelSearch, FolderListingsForTheDialog) {
  // Listings cover only the folder itself, sorted without regard to case. Subfolders include
  // old.v1 but not .hidden, and a file matching several patterns of a mask is listed once.
  EXPECT_EQ(ListFolderFiles(Temp.Path, "*.ini"),
            (std::vector<std::string>{"lake.ini", "Lake2.ini", "river.ini"}));
  EXPECT_EQ(ListFolderFiles(Temp.Path, "*.*"),
            (std::vector<std::string>{"lake.ini", "lake.txt", "Lake2.ini", "river.ini"}));
  EXPECT_EQ(ListSubfolders(Temp.Path), (std::vector<std::string>{"a", "old.v1", "z"}));
  EXPECT_EQ(ListFolderFiles(Temp.Path, "*.txt;lake*"),
            (std::vector<std::string>{"lake.ini", "lake.txt", "Lake2.ini"}));
}

TEST(ModelSearchMasks, AMaskOfSeveralPatternsMatchesAnyOfThem) {
  const char* xmile = "*.xmile;*.xml;*.stmx";
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"teacup.xmile", xmile, true}, {"SIR.XML", xmile, true},      {"m.stmx", xmile, true},
      {"m.ini", xmile, false},       {"m.xmile.bak", xmile, false}, {"m.ini", "*.ini", true},
      {"m.ini", "", false},          {"m.ini", ";*.ini", true},     {"m.ini", "*.xml;", false},
  };
  // Empty pieces of a mask are ignored, so ";*.ini" still matches while an empty mask matches
  // nothing. A mask of several patterns gives no single extension.
  for (const auto& [name, mask, matches] : cases)
    EXPECT_EQ(MatchesMask(name, mask), matches) << name << " " << mask;
  EXPECT_EQ(MaskExtension(xmile), "");
}
