#pragma once
// Finding model files by name: in a folder and the subfolders below it, by one or more wildcard
// patterns or parts of names. Names match without regard to case, as a modeller typing "lake"
// expects to find "Lake.ini" too.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct TFoundFile {
  std::string Name; // without folder
  std::filesystem::path Folder;
};

// "*" matches any run of characters, "?" exactly one; letters match without regard to case.
bool MatchesWildcard(std::string_view name, std::string_view pattern);

// The patterns of a search text: the pieces between ";", trimmed; a piece without "*" or "?" is a
// part of a name and becomes "*piece*". Empty pieces are dropped; an empty text finds every file.
std::vector<std::string> SearchPatterns(std::string_view patternText);

// A file-type mask is one pattern ("*.ini") or several joined by ";" ("*.xmile;*.xml"); a name
// matches when it matches one of them.
bool MatchesMask(std::string_view name, std::string_view mask);

// The extension a file-type mask such as "*.ini" asks for; empty for "*.*" (no filter) and for a
// mask of several patterns.
std::string MaskExtension(std::string_view mask);

// The text from the last "." of a name on; empty without a ".".
std::string NameExtension(std::string_view name);

// The visible regular files of a folder matching the mask (MatchesMask), sorted. A folder that
// cannot be read has none.
std::vector<std::string> ListFolderFiles(const std::filesystem::path& folder,
                                         std::string_view mask);

// The visible subfolders of a folder, sorted.
std::vector<std::string> ListSubfolders(const std::filesystem::path& folder);

// Every file below the folder matching a pattern of the search text and, when an extension is
// given, having exactly that extension (case-sensitive). Each pattern searches the folder's files,
// then its subfolders depth first; subfolders whose names contain a "." are passed over, as are
// links to folders (a link loop cannot hang the search) and folders that cannot be read. A file
// found by two patterns is listed once.
std::vector<TFoundFile> SearchModelFiles(const std::filesystem::path& folder,
                                         std::string_view patternText, std::string_view extension);
