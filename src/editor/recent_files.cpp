#include "editor/recent_files.h"

#include "expr/text_trim.h"
#include "expr/utf8_text.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

namespace {

constexpr size_t ShownLength = 50;

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The first count characters, never cutting one in half.
std::string FirstCharacters(const std::string& s, size_t count) {
  size_t end = 0;
  for (size_t seen = 0; end < s.size(); ++end) {
    if (IsUtf8Continuation(s[end]))
      continue;
    if (seen == count)
      break;
    ++seen;
  }
  return s.substr(0, end);
}

bool ExistsOnDisk(const std::string& name) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::path(name), ec);
}

// A whole decimal number on its own line, blanks around it allowed.
bool ParseLineInt(const std::string& line, int& value) {
  std::string_view text = TrimBlanksView(line);
  if (text.starts_with('+'))
    text.remove_prefix(1);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

} // namespace

TFileListMenu::~TFileListMenu() = default;

TFileList::TFileList(TFileListMenu* aMenu, int aMaxListedFiles, TFileListEvent AOnClick)
    : FMaxListedFiles(std::clamp(aMaxListedFiles, 0, MaxFileSlots)), FMenu(aMenu),
      FOnClick(std::move(AOnClick)), FItemsCount(aMenu ? aMenu->ItemCount() : 0),
      FFileExists(ExistsOnDisk) {}

void TFileList::SetFileExists(std::function<bool(const std::string&)> Value) {
  FFileExists = Value ? std::move(Value) : ExistsOnDisk;
}

// The name keeps its spelling, since this file system tells cases apart; it is only matched
// without regard to case, as the list always did.
void TFileList::AddFile(const std::string& aFileName, int aFileType) {
  // A line break in a name would split it over two lines of the configuration file.
  if (aFileName.empty() || FMaxListedFiles <= 0 ||
      aFileName.find_first_of("\r\n") != std::string::npos)
    return;
  // The slot before First holds the oldest entry, which goes when the ring is full.
  FFirst = FFirst == 0 ? FMaxListedFiles - 1 : FFirst - 1;
  int found = -1;
  for (int i = 0; i < FMaxListedFiles; ++i) {
    if (!FFiles[i].FileName.empty() && SameFileName(FFiles[i].FileName, aFileName)) {
      FFiles[i] = {};
      found = i;
    }
  }
  if (found >= 0) {
    // The older entries close the gap, moving one slot toward the newer side.
    for (int i = found; i != FFirst;) {
      const int next = NextSlot(i);
      FFiles[i] = FFiles[next];
      i = next;
    }
  }
  FFiles[FFirst] = {aFileName, aFileType};
  UpdateMenu();
}

void TFileList::SetMaxListedFiles(int Value) {
  Value = std::clamp(Value, 0, MaxFileSlots);
  if (Value == FMaxListedFiles)
    return;
  const std::vector<std::string> names = ListedFiles();
  std::vector<int> types;
  for (int k = 0, j = FFirst; k < static_cast<int>(names.size()); ++k, j = NextSlot(j))
    types.push_back(FFiles[j].FileType);
  FFiles = {};
  UpdateMenu();
  for (int k = 0; k < Value && k < static_cast<int>(names.size()); ++k)
    FFiles[k] = {names[k], types[k]};
  FMaxListedFiles = Value;
  FFirst = 0;
  UpdateMenu();
}

// The entry count written is the number of slots; the menu's fixed items have nothing to do
// with it.
void TFileList::SaveFileNames(std::vector<std::string>& lines) const {
  lines.push_back(std::to_string(FMaxListedFiles));
  lines.push_back(std::to_string(FFirst));
  for (int i = 0; i < FMaxListedFiles; ++i) {
    lines.push_back(std::to_string(FFiles[i].FileType));
    lines.push_back(FFiles[i].FileName);
  }
}

bool TFileList::LoadFileNames(const std::vector<std::string>& lines, size_t& pos) {
  if (pos >= lines.size())
    return true;
  auto readInt = [&](int& value) {
    if (pos >= lines.size() || !ParseLineInt(lines[pos], value))
      return false;
    ++pos;
    return true;
  };
  int count = 0;
  int first = 0;
  if (!readInt(count))
    return false;
  if (!readInt(first))
    return false;
  FFiles = {};
  FFirst = first >= 0 && first < FMaxListedFiles ? first : 0;
  bool complete = true;
  // Entries past the ten slots, or past the slots in use, are read over and left out.
  for (int i = 0; i < count && pos < lines.size(); ++i) {
    int type = 0;
    if (!readInt(type)) {
      complete = false;
      break;
    }
    const std::string name = pos < lines.size() ? lines[pos++] : std::string();
    if (i < FMaxListedFiles && !name.empty() && FFileExists(name))
      FFiles[i] = {name, type};
  }
  Compact();
  UpdateMenu();
  return complete;
}

// Dropped files leave gaps in the ring, and the listing would end at the first one, hiding the
// older files behind it.
void TFileList::Compact() {
  std::vector<TFileTypes> entries;
  for (int k = 0, j = FFirst; k < FMaxListedFiles; ++k, j = NextSlot(j)) {
    const TFileTypes& entry = FFiles[j];
    if (entry.FileName.empty())
      continue;
    const bool repeated = std::any_of(entries.begin(), entries.end(), [&](const TFileTypes& e) {
      return SameFileName(e.FileName, entry.FileName);
    });
    if (!repeated)
      entries.push_back(entry);
  }
  FFiles = {};
  std::copy(entries.begin(), entries.end(), FFiles.begin());
  FFirst = 0;
}

std::vector<std::string> TFileList::ListedFiles() const {
  std::vector<std::string> names;
  for (int k = 0, j = FFirst; k < FMaxListedFiles && !FFiles[j].FileName.empty();
       ++k, j = NextSlot(j))
    names.push_back(FFiles[j].FileName);
  return names;
}

void TFileList::UpdateMenu() {
  if (!FMenu)
    return;
  FMenu->DeleteItemsFrom(FItemsCount);
  const std::vector<std::string> names = ListedFiles();
  if (!names.empty())
    FMenu->AddSeparator();
  for (size_t k = 0; k < names.size(); ++k)
    FMenu->AddItem("&" + std::to_string(k + 1) + " " + ShortenPath(names[k]));
}

void TFileList::MenuItemClick(const std::string& caption) const {
  if (!FOnClick || caption.size() < 2)
    return;
  const std::string number = caption.substr(1, caption.find(' ') - 1);
  int k = 0;
  if (!ParseLineInt(number, k) || k < 1 || k > FMaxListedFiles)
    return;
  int slot = k + FFirst - 1;
  if (slot >= FMaxListedFiles)
    slot -= FMaxListedFiles;
  const TFileTypes& entry = FFiles[slot];
  if (!entry.FileName.empty())
    FOnClick(entry.FileName, entry.FileType);
}

std::string ShortenPath(const std::string& FileName) {
  if (Utf8CharacterCount(FileName) <= ShownLength)
    return FileName;
  std::string shown = FileName;
  const size_t first = shown.find_first_of("/\\");
  const size_t last = shown.find_last_of("/\\");
  if (first != std::string::npos && first < last)
    shown.replace(first + 1, last - first - 1, "...");
  if (Utf8CharacterCount(shown) > ShownLength)
    shown = FirstCharacters(shown, ShownLength) + "...";
  return shown;
}

bool SameFileName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}
