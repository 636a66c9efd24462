/*
 * Finds files for opening models. Names are matched against wildcards as UTF-8 with letters folded
 * to lower case. Folder listings skip hidden names and sort without regard to case. Each pattern
 * walks the folder tree depth first. All patterns share one set of folder and name pairs, so a
 * file an earlier pattern found is not listed again.
 */
#include "editor/model_search.h"

#include "expr/text_trim.h"

#include <algorithm>
#include <set>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

// One character of a UTF-8 name, its letters folded to lower case; a stray byte stands alone.
struct TNameChar {
  char32_t Code;
  size_t Length;
};

// The lead byte gives the length, and 0x7F >> length keeps its payload bits. A sequence cut off by
// the end of the text, or holding a byte that is not a continuation, is read as its lead byte
// alone.
TNameChar ReadNameChar(std::string_view text, size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (at + length > text.size())
    length = 1;
  char32_t code = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80)
      return {lead, 1};
    code = (code << 6) | (next & 0x3F);
  }
  const bool upperAscii = code >= 'A' && code <= 'Z';
  const bool upperLatin1 = code >= 0xC0 && code <= 0xDE && code != 0xD7;
  // Only decoded characters and ASCII are folded. "É" (C3 89, code 0xC9) becomes 0xE9, while a
  // lone byte 0xC9 keeps its value; 0xD7, the multiplication sign, is left alone.
  if (length > 1 || lead < 0x80)
    code += upperAscii || upperLatin1 ? 0x20 : 0;
  return {code, length};
}

bool IsHiddenName(const std::string& name) {
  return name.empty() || name.front() == '.';
}

// Sorted as a reader expects: without regard to case, ties by their bytes so the order is stable.
bool NameBefore(const std::string& a, const std::string& b) {
  // Only ASCII letters fold here, so "Model.ini" and "model.ini" tie, and the byte tie-break puts
  // "Model.ini" first.
  const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 0x20 : c; };
  const bool less = std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return lower(x) < lower(y); });
  if (less)
    return true;
  const bool greater = std::lexicographical_compare(
      b.begin(), b.end(), a.begin(), a.end(), [&](char x, char y) { return lower(x) < lower(y); });
  return !greater && a < b;
}

struct TFolderEntries {
  std::vector<std::string> Files;
  std::vector<std::string> Folders;
};

// One listing of a folder; links to folders are left out when they could lead back up the tree.
TFolderEntries ReadFolder(const fs::path& folder, bool followFolderLinks) {
  TFolderEntries entries;
  std::error_code ec;
  // With an error code and skip_permission_denied, an unreadable folder lists as empty instead of
  // throwing, and an error while stepping ends the listing.
  fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (IsHiddenName(name))
      continue;
    std::error_code typeError;
    if (it->is_directory(typeError)) {
      // Without followFolderLinks a link to a folder is dropped. Links to files still count, since
      // is_regular_file follows the link.
      if (followFolderLinks || !it->is_symlink(typeError))
        entries.Folders.push_back(std::move(name));
    } else if (it->is_regular_file(typeError)) {
      entries.Files.push_back(std::move(name));
    }
  }
  std::sort(entries.Files.begin(), entries.Files.end(), NameBefore);
  std::sort(entries.Folders.begin(), entries.Folders.end(), NameBefore);
  return entries;
}

void SearchOnePattern(const fs::path& root, const std::string& pattern, std::string_view extension,
                      std::vector<TFoundFile>& found,
                      std::set<std::pair<fs::path, std::string>>& listed) {
  // Uses an explicit stack instead of recursion. Folders whose name holds a dot are not entered,
  // and folder links are not followed.
  std::vector<fs::path> pending{root};
  while (!pending.empty()) {
    const fs::path folder = std::move(pending.back());
    pending.pop_back();
    const TFolderEntries entries = ReadFolder(folder, false);
    for (const std::string& name : entries.Files) {
      if (!MatchesWildcard(name, pattern))
        continue;
      // The extension is compared byte for byte, unlike the name match, so ".INI" does not pass
      // for ".ini".
      if (!extension.empty() && NameExtension(name) != extension)
        continue;
      if (listed.emplace(folder, name).second)
        found.push_back({name, folder});
    }
    // Pushed last to first, so the first subfolder is searched next.
    for (auto sub = entries.Folders.rbegin(); sub != entries.Folders.rend(); ++sub)
      if (sub->find('.') == std::string::npos)
        pending.push_back(folder / *sub);
  }
}

} // namespace

// Greedy matching that backtracks only to the last "*": on a mismatch, the star takes one more
// name character and matching resumes after it. Trace "Model.ini" against "*.INI": the star grows
// over "Model", then ".ini" matches ".INI" once folded. "?" takes one whole UTF-8 character.
bool MatchesWildcard(std::string_view name, std::string_view pattern) {
  size_t n = 0;
  size_t p = 0;
  size_t starP = std::string_view::npos; // just after the last "*" seen
  size_t starN = 0;                      // where that "*" now resumes in the name
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = ++p;
      starN = n;
      continue;
    }
    const TNameChar have = ReadNameChar(name, n);
    if (p < pattern.size()) {
      const TNameChar want = ReadNameChar(pattern, p);
      if (pattern[p] == '?' || want.Code == have.Code) {
        n += have.Length;
        p += want.Length;
        continue;
      }
    }
    if (starP == std::string_view::npos)
      return false;
    starN += ReadNameChar(name, starN).Length;
    n = starN;
    p = starP;
  }
  // Trailing stars match an empty rest, so "abc" matches "abc*".
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}

// Example: "lotka; *.ini;" gives "*lotka*" and "*.ini"; the empty piece after the last ";" is
// dropped.
std::vector<std::string> SearchPatterns(std::string_view patternText) {
  std::vector<std::string> patterns;
  size_t start = 0;
  while (start <= patternText.size()) {
    size_t end = patternText.find(';', start);
    if (end == std::string_view::npos)
      end = patternText.size();
    const std::string_view piece = TrimBlanksView(patternText.substr(start, end - start));
    if (!piece.empty()) {
      const bool wild = piece.find_first_of("*?") != std::string_view::npos;
      patterns.push_back(wild ? std::string(piece) : "*" + std::string(piece) + "*");
    }
    start = end + 1;
  }
  if (patterns.empty())
    patterns.emplace_back("*");
  return patterns;
}

// Unlike SearchPatterns, pieces are neither trimmed nor widened, and an empty piece matches only
// an empty name.
bool MatchesMask(std::string_view name, std::string_view mask) {
  for (size_t start = 0;;) {
    const size_t end = mask.find(';', start);
    if (MatchesWildcard(name, mask.substr(start, end - start)))
      return true;
    if (end == std::string_view::npos)
      return false;
    start = end + 1;
  }
}

// "*.ini" gives ".ini", while "*.*", "*" and any mask with ";" give an empty extension.
std::string MaskExtension(std::string_view mask) {
  if (mask.find(';') != std::string_view::npos)
    return {};
  const std::string extension = NameExtension(mask);
  return extension == ".*" ? std::string() : extension;
}

// Taken from the last dot: "a.b.ini" gives ".ini", and a name without a dot gives an empty text.
std::string NameExtension(std::string_view name) {
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

std::vector<std::string> ListFolderFiles(const fs::path& folder, std::string_view mask) {
  std::vector<std::string> files = ReadFolder(folder, true).Files;
  std::erase_if(files, [&](const std::string& name) { return !MatchesMask(name, mask); });
  return files;
}

std::vector<std::string> ListSubfolders(const fs::path& folder) {
  return ReadFolder(folder, true).Folders;
}

std::vector<TFoundFile> SearchModelFiles(const fs::path& folder, std::string_view patternText,
                                         std::string_view extension) {
  std::vector<TFoundFile> found;
  std::set<std::pair<fs::path, std::string>> listed;
  for (const std::string& pattern : SearchPatterns(patternText))
    SearchOnePattern(folder, pattern, extension, found, listed);
  return found;
}
