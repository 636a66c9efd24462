/*
 * Moves the observation table between a grid and two text forms: the "%[data]" block at the end of
 * the scheme lines and a separate data file. Writing always goes through TableLines, so both forms
 * hold the same TAB separated rows without blank ones. Reading parses with TextToGrid or
 * LoadGridFromFile into a local grid and moves it into the caller's table only after parsing has
 * finished.
 */
#include "modelfile/data_block.h"

#include "modelfile/grid_text.h"
#include "modelfile/text_file.h"

#include <algorithm>
#include <string_view>
#include <system_error>

namespace {

constexpr std::string_view DataMarker = "%[data]";

bool IsBlankLine(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// The table's rows as TAB separated lines, without the blank rows a table keeps as room to grow.
std::vector<std::string> TableLines(const TTextGrid& table) {
  std::vector<std::string> lines;
  for (auto& row : SplitTextLines(GridToText(table, WholeGrid(table), '\t')))
    if (!IsBlankLine(row))
      lines.push_back(std::move(row));
  return lines;
}

} // namespace

void AddToScheme(const TTextGrid& table, std::vector<std::string>& schemeLines) {
  std::vector<std::string> block = TableLines(table);
  if (block.empty())
    return;
  block.insert(block.begin(), std::string(DataMarker));
  // Blank lines at the end of the scheme are dropped so the marker follows its last written line
  // directly.
  while (!schemeLines.empty() && IsBlankLine(schemeLines.back()))
    schemeLines.pop_back();
  schemeLines.insert(schemeLines.end(), std::make_move_iterator(block.begin()),
                     std::make_move_iterator(block.end()));
}

bool ReadScheme(const std::vector<std::string>& schemeLines, TTextGrid& table) {
  const auto marker = std::find(schemeLines.begin(), schemeLines.end(), DataMarker);
  if (marker == schemeLines.end())
    return false;
  const std::vector<std::string> rows(marker + 1, schemeLines.end());
  const std::string text = JoinTextLines(rows);
  // The separator is chosen for the whole block: one TAB anywhere makes every row TAB separated,
  // so a blank inside a cell then stays part of that cell.
  const char separator = text.find('\t') != std::string::npos ? '\t' : ' ';
  // The block is parsed into a separate grid because TextToGrid can throw with its grid partly
  // filled; the caller's table is then left as it was.
  TTextGrid read(0, static_cast<int>(rows.size()));
  TextToGrid(text, read, separator, 0, 0);
  table = std::move(read);
  return true;
}

bool OpenDataFile(const std::filesystem::path& fileName, TTextGrid& table) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fileName, ec))
    return false;
  TTextGrid read;
  // The result is not needed: an existing but empty file still replaces the table, emptying it.
  LoadGridFromFile(fileName, read);
  table = std::move(read);
  return true;
}

void SaveDatafile(const TTextGrid& table, const std::filesystem::path& fileName) {
  if (fileName.empty())
    return;
  SaveTextFileLines(fileName, TableLines(table), sbBackup);
}
