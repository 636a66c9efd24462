/*
 * Tests text files: splitting and joining lines with any line end, turning Windows-1252 or
 * BOM-prefixed input into UTF-8, spotting malformed UTF-8, reading damaged, huge, missing or
 * endless files, and saving with optional backups. Small helpers write, read and list files
 * through raw stdio and directory_iterator, so every check looks at the bytes on disk rather than
 * going back through the code under test. ErrorOf turns a thrown ETextFileError into its message
 * so a test can check that the message names the path it failed on. Save tests compare the full,
 * sorted folder listing afterwards to prove no backup or temporary file was left behind.
 */
#include "modelfile/text_file.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// Returns void because gtest's ASSERT macros return from the current function; a failed open ends
// only this helper, and the caller's checks still run.
void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::FILE* f = std::fopen(file.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::string ReadBytes(const fs::path& file) {
  std::string bytes;
  std::FILE* f = std::fopen(file.c_str(), "rb");
  // A missing or unreadable file yields an empty string, so a content comparison fails on mismatch
  // instead of crashing.
  if (!f)
    return bytes;
  char buffer[4096];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0)
    bytes.append(buffer, got);
  std::fclose(f);
  return bytes;
}

std::vector<std::string> FolderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // directory_iterator gives no set order, so the names are sorted to keep the vector comparisons
  // in the save tests stable.
  std::sort(names.begin(), names.end());
  return names;
}

// The message of the ETextFileError the call throws, or "no error".
template <typename F> std::string ErrorOf(F call) {
  // Only ETextFileError is caught; any other exception propagates and fails the test.
  try {
    call();
  } catch (const ETextFileError& e) {
    return e.what();
  }
  return "no error";
}

} // namespace

TEST(TextLines, LineEndsAreCrLfOrCrOrLf) {
  // Worked case: in "a\n\r\nb\r\r\n" the \n ends "a", \r\n ends an empty line, the lone \r ends
  // "b" and the final \r\n ends another empty line. A last terminator adds no extra line, so "\n"
  // is one empty line and "" is none. The last case uses an s literal so the embedded NUL stays in
  // both strings.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"a\n\r\nb\r\r\n", {"a", "", "b", ""}},
      {"\n", {""}},
      {"", {}},
      {"a\0b\r\n"s, {"a\0b"s}},
  };
  for (const auto& [text, lines] : cases)
    EXPECT_EQ(SplitTextLines(text), lines);
  // Joining puts CRLF after every line, the last one included.
  EXPECT_EQ(JoinTextLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
}

TEST(TextLines, FilesWithAnyLineEndReadAlike) {
  // The three data files hold the same model with different line ends, and all must give the same
  // 24 lines.
  const auto crlf = ReadTextFileLines(Data("model_crlf.ini"));
  EXPECT_EQ(crlf.size(), 24u);
  EXPECT_EQ(crlf[1], "%model");
  EXPECT_EQ(ReadTextFileLines(Data("model_lf.ini")), crlf);
  EXPECT_EQ(ReadTextFileLines(Data("model_cr.ini")), crlf);
}

TEST(TextEncoding, Windows1252FileIsConvertedToUtf8) {
  const auto lines = ReadTextFileLines(Data("cp1252.txt"));
  ASSERT_EQ(lines.size(), 2u);
  // The euro sign and curly quotes lie where Windows-1252 has printable characters but Latin-1 has
  // control codes, so these lines show the file was read as Windows-1252.
  EXPECT_EQ(lines[0], "Temperatur in \u00B0C");
  EXPECT_EQ(lines[1], "K\u00F6rper \u20AC \u201Czitat\u201D");
}

TEST(TextEncoding, ValidUtf8IsKeptAndAByteOrderMarkDropped) {
  EXPECT_EQ(DecodeFileText("\u00B0C \u20AC \U0001F600"), "\u00B0C \u20AC \U0001F600");
  EXPECT_EQ(DecodeFileText("\xEF\xBB\xBF%model"), "%model");
  // These bytes are not valid UTF-8, and each comes back as the code point of the same value:
  // U+0081, U+008D and U+00FF.
  EXPECT_EQ(DecodeFileText("\x81\x8D\xFF"), "\u0081\u008D\u00FF");
}

TEST(TextEncoding, MalformedUtf8IsRecognised) {
  // Each string breaks a different UTF-8 rule: a stray continuation byte, a cut-off sequence, two
  // overlong forms, an encoded surrogate, a code point above U+10FFFF, a five-byte lead, and a
  // lead byte followed by an ASCII byte.
  const std::vector<std::string> malformed = {
      "\x80",
      "\xC3",
      "\xC0\xAF",
      "\xE0\x80\xAF",
      "\xED\xA0\x80",
      "\xF4\x90\x80\x80",
      "\xF8\x88\x80\x80\x80",
      "a\xC3(b",
  };
  for (const auto& bytes : malformed)
    EXPECT_FALSE(IsValidUtf8(bytes)) << bytes;
  // Two- and four-byte sequences mixed with ASCII must pass.
  EXPECT_TRUE(IsValidUtf8("plain \xC3\xA9 \xF0\x9F\x98\x80"));
}

TEST(TextFile, DamagedFilesReadWithoutHarm) {
  TTempFolder folder;
  // A fixed seed makes the 200000 random bytes the same on every run; the read only has to finish
  // and return lines, not throw.
  std::mt19937 random(7);
  std::string junk;
  for (int i = 0; i < 200000; ++i)
    junk += static_cast<char>(random() & 0xFF);
  WriteBytes(folder.Path / "junk.ini", junk);
  const auto junkLines = ReadTextFileLines(folder.Path / "junk.ini");
  EXPECT_FALSE(junkLines.empty());

  // A 1 MiB line must come through whole, and the last line counts even without a trailing line
  // end, giving 3 lines.
  const std::string hugeLine(1 << 20, 'x');
  WriteBytes(folder.Path / "huge.ini", "%model\n" + hugeLine + "\n%commands");
  const auto lines = ReadTextFileLines(folder.Path / "huge.ini");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].size(), hugeLine.size());
}

TEST(TextFile, ReadingAMissingFileOrAFolderNamesIt) {
  TTempFolder folder;
  const fs::path missing = folder.Path / "missing.ini";
  EXPECT_NE(ErrorOf([&] { ReadTextFile(missing); }).find(missing.string()), std::string::npos);
  EXPECT_NE(ErrorOf([&] { ReadTextFile(folder.Path); }).find(folder.Path.string()),
            std::string::npos);
  // /dev/zero never ends, so reading it must raise an error instead of returning.
  EXPECT_NE(ErrorOf([] { ReadTextFile("/dev/zero"); }), "no error");
}

TEST(TextSave, WritesUtf8WithCrLf) {
  TTempFolder folder;
  const fs::path file = folder.Path / "lake.ini";
  // The empty last line still gets its own CRLF, hence the doubled line end; with sbNoBackup only
  // the saved file is left in the folder.
  SaveTextFileLines(file, {"%model", "x = \u00B0;", ""}, sbNoBackup);
  EXPECT_EQ(ReadBytes(file), "%model\r\nx = \u00B0;\r\n\r\n");
  EXPECT_EQ(FolderEntries(folder.Path), std::vector<std::string>{"lake.ini"});
}

TEST(TextSave, BackupOnlyWhenAsked) {
  TTempFolder folder;
  const fs::path model = folder.Path / "lake.ini";
  // The first save has no earlier file to keep, so no backup appears yet.
  SaveTextFile(model, "one", sbBackup);
  EXPECT_EQ(FolderEntries(folder.Path), std::vector<std::string>{"lake.ini"});
  SaveTextFile(model, "two", sbBackup);
  SaveTextFile(model, "three", sbBackup);
  EXPECT_EQ(ReadBytes(model), "three");
  // Only one backup is kept: the third save overwrote it with the previous content "two", named
  // with a tilde before the extension.
  EXPECT_EQ(ReadBytes(folder.Path / "lake.~ini"), "two");

  const fs::path handOver = folder.Path / "x.tmp";
  SaveTextFile(handOver, "one", sbNoBackup);
  // Without a backup the replaced content is simply gone, and no x.~tmp appears.
  SaveTextFile(handOver, "two", sbNoBackup);
  EXPECT_EQ(ReadBytes(handOver), "two");
  EXPECT_EQ(FolderEntries(folder.Path),
            (std::vector<std::string>{"lake.ini", "lake.~ini", "x.tmp"}));
}

TEST(TextSave, ReplacingKeepsTheFilePermissions) {
  TTempFolder folder;
  const fs::path file = folder.Path / "lake.ini";
  SaveTextFile(file, "one", sbNoBackup);
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  SaveTextFile(file, "two", sbBackup);
  // Masking with perms::all drops bits that are not permissions; the file must keep owner read and
  // write only after being replaced with a backup.
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST(TextSave, FailedSavesLeaveTheOldFileAndNoLeftovers) {
  TTempFolder folder;
  const fs::path blocker = folder.Path / "lake.ini";
  fs::create_directory(blocker);
  const fs::path old = folder.Path / "old.ini";
  WriteBytes(old, "old text");

  // Each target fails in a different way: its folder does not exist, the target is itself a
  // folder, or its parent is a plain file.
  const std::vector<fs::path> targets = {
      folder.Path / "missing" / "lake.ini",
      blocker,
      old / "lake.ini",
  };
  for (const auto& target : targets) {
    for (TSaveBackup backup : {sbNoBackup, sbBackup}) {
      const std::string message = ErrorOf([&] { SaveTextFile(target, "new", backup); });
      EXPECT_NE(message.find(target.string()), std::string::npos) << message;
    }
  }
  // After all six failed saves, the folder, the old file and the listing must be exactly as
  // before.
  EXPECT_TRUE(fs::is_directory(blocker));
  EXPECT_EQ(ReadBytes(old), "old text");
  EXPECT_EQ(FolderEntries(folder.Path), (std::vector<std::string>{"lake.ini", "old.ini"}));
}

TEST(TextSave, ReadOnlyFileIsNotReplaced) {
  TTempFolder folder;
  const fs::path file = folder.Path / "lake.ini";
  WriteBytes(file, "old text");
  fs::permissions(file, fs::perms::owner_read);
  // The owner can only read the file, so the save must fail, keep the old text and leave no
  // backup.
  EXPECT_NE(ErrorOf([&] { SaveTextFile(file, "new", sbBackup); }), "no error");
  EXPECT_EQ(ReadBytes(file), "old text");
  EXPECT_EQ(FolderEntries(folder.Path), std::vector<std::string>{"lake.ini"});
}

TEST(TextSave, ReadOnlyFolderLeavesTheOldFile) {
  TTempFolder folder;
  const fs::path sub = folder.Path / "locked";
  fs::create_directory(sub);
  const fs::path file = sub / "lake.ini";
  WriteBytes(file, "old text");
  fs::permissions(sub, fs::perms::owner_read | fs::perms::owner_exec);
  // Declared after folder, so it is destroyed first and gives write access back before TTempFolder
  // removes the tree.
  struct TUnlock {
    fs::path Folder;
    ~TUnlock() { fs::permissions(Folder, fs::perms::owner_all, fs::perm_options::add); }
  } unlock{sub};
  // A user who can still create a file in the locked folder, such as root, would make the checks
  // meaningless, so the test is skipped.
  if (std::FILE* probe = std::fopen((sub / "probe").c_str(), "wb")) {
    std::fclose(probe);
    GTEST_SKIP() << "permissions are not enforced for this user";
  }
  // No temporary file or backup can be created in the folder, so the save must fail and leave only
  // the old file.
  EXPECT_NE(ErrorOf([&] { SaveTextFile(file, "new", sbBackup); }), "no error");
  EXPECT_EQ(ReadBytes(file), "old text");
  EXPECT_EQ(FolderEntries(sub), std::vector<std::string>{"lake.ini"});
}
