/*
 * Converts between TTextGrid and delimited text and files. TextToGrid is the parser behind the
 * file loader and the data block: it grows the grid in steps while writing, checks a cell limit
 * before each cell, and trims the counts back at the end. GridToText and SaveGridToFile write the
 * reverse form. SortGridRows reorders data rows in place by a numeric key, using the strict,
 * locale independent TryStrToNumber, and BackupFileName and BackupFile move a file aside before it
 * is rewritten.
 */
#include "modelfile/grid_text.h"

#include "modelfile/text_file.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <numeric>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool EndsRow(char c) {
  // A NUL ends the row like a line end, so any text after it on the same line starts a new row.
  return c == '\r' || c == '\n' || c == '\0';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Storage grows in steps so that a long text does not resize the grid for every row.
void GrowColumnsFor(TTextGrid& grid, int col) {
  if (col < grid.ColCount())
    return;
  // Columns grow in steps of five past the needed index: with 3 columns and col 7, (7 - 3) / 5 + 1
  // = 1 step gives 8 columns.
  grid.SetColCount(grid.ColCount() + ((col - grid.ColCount()) / 5 + 1) * 5);
}

void GrowRowsFor(TTextGrid& grid, int row) {
  if (row < grid.RowCount())
    return;
  // Rows double from at least 1 until row fits, counted in 64 bits and capped at INT32_MAX so the
  // doubling cannot overflow an int. Example: 3 rows and row 10 go 3, 6, 12.
  std::int64_t count = std::max(grid.RowCount(), 1);
  while (count <= row)
    count *= 2;
  grid.SetRowCount(static_cast<int>(std::min<std::int64_t>(count, INT32_MAX)));
}

bool RowHasOtherNumber(const TTextGrid& grid, int row, int keyCol) {
  for (int col = 0; col < grid.ColCount(); ++col)
    if (col != keyCol && IsNumber(grid.Cell(col, row)))
      return true;
  return false;
}

} // namespace

TGridRect WholeGrid(const TTextGrid& grid) {
  return {0, 0, grid.ColCount() - 1, grid.RowCount() - 1};
}

std::string GridToText(const TTextGrid& grid, TGridRect rect, char separator) {
  std::string text;
  for (int row = rect.Top; row <= rect.Bottom; ++row) {
    for (int col = rect.Left; col <= rect.Right; ++col) {
      if (col > rect.Left)
        text += separator;
      text += grid.Cell(col, row);
    }
    text += "\r\n";
  }
  return text;
}

void TextToGrid(std::string_view text, TTextGrid& grid, char separator, int startRow,
                int startCol) {
  startRow = std::max(startRow, 0);
  startCol = std::max(startCol, 0);
  const int oldRows = grid.RowCount();
  const int oldCols = grid.ColCount();
  const size_t n = text.size();
  // Each non-empty line increments row before use, so it starts one above startRow; widest is the
  // largest column count any row reached.
  int row = startRow - 1;
  int widest = 0;
  size_t i = 0;
  while (i < n) {
    // Runs of line ends are skipped together, so CR LF and empty lines make no empty rows.
    while (i < n && EndsRow(text[i]))
      ++i;
    if (i >= n)
      break;
    ++row;
    int col = startCol;
    for (;;) {
      size_t end = i;
      while (end < n && text[end] != separator && !EndsRow(text[end]))
        ++end;
      // The check uses the size the grid will finally have, computed in 64 bits, and runs before
      // every cell, so a text of two million rows stops at the first cell of an eleventh column
      // instead of after filling it.
      if (static_cast<std::int64_t>(std::max(oldRows, row + 1)) *
              std::max({oldCols, widest, col + 1}) >
          MaxGridCells)
        throw ETextFileError("The table is too large: more than " + std::to_string(MaxGridCells) +
                             " cells");
      GrowColumnsFor(grid, col);
      grid.SetCell(col, row, std::string(text.substr(i, end - i)));
      ++col;
      i = end;
      if (end >= n || EndsRow(text[end]))
        break;
      ++i;
      // With the blank as separator, "1   2" gives two cells; with TAB, two TABs in a row give an
      // empty cell between them.
      if (separator == ' ')
        while (i < n && text[i] == ' ')
          ++i;
    }
    widest = std::max(widest, col);
    GrowRowsFor(grid, row);
  }
  // The stepped growth is cut back to the widest row and the last row written, but never below the
  // counts the grid had before.
  grid.SetColCount(std::max(oldCols, widest));
  if (row >= startRow)
    grid.SetRowCount(std::max(oldRows, row + 1));
  else
    grid.SetRowCount(oldRows);
}

void SaveGridToFile(const TTextGrid& grid, const fs::path& fileName) {
  SaveTextFile(fileName, GridToText(grid, WholeGrid(grid), '\t'), sbNoBackup);
}

bool LoadGridFromFile(const fs::path& fileName, TTextGrid& grid) {
  std::error_code ec;
  if (!fs::is_regular_file(fileName, ec))
    return false;
  const std::vector<std::string> lines = ReadTextFileLines(fileName);
  // Presetting the row count to the line count avoids repeated doubling; since the final count
  // never drops below it, empty lines in the file leave empty rows at the end.
  grid.SetRowCount(static_cast<int>(std::min<size_t>(lines.size(), INT32_MAX)));
  const std::string text = JoinTextLines(lines);
  const char separator = text.find('\t') != std::string::npos ? '\t' : ',';
  TextToGrid(text, grid, separator, 0, 0);
  // An existing file with no lines still returns through here, after setting the grid to zero
  // rows.
  return !lines.empty();
}

void SortGridRows(TTextGrid& grid, int keyCol, int firstRow) {
  firstRow = std::max(firstRow, 0);
  const int rowCount = grid.RowCount();
  if (firstRow >= rowCount)
    return;

  struct TKey {
    bool Usable;
    double Value;
  };
  std::vector<TKey> keys;
  keys.reserve(static_cast<size_t>(rowCount - firstRow));
  int unusable = 0;
  for (int row = firstRow; row < rowCount; ++row) {
    double value = 0;
    // A row counts only when its key parses and some other column holds a number; the rest get
    // 1e100 and are moved behind all counted rows.
    const bool usable =
        TryStrToNumber(grid.Cell(keyCol, row), value) && RowHasOtherNumber(grid, row, keyCol);
    if (!usable)
      ++unusable;
    keys.push_back({usable, usable ? value : 1e100});
  }

  // order[k] is the index, relative to firstRow, of the row that ends up at position k.
  std::vector<int> order(keys.size());
  std::iota(order.begin(), order.end(), 0);
  // Usable rows come first whatever their key, so that a key above the marker value is kept.
  std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
    const TKey& ka = keys[static_cast<size_t>(a)];
    const TKey& kb = keys[static_cast<size_t>(b)];
    if (ka.Usable != kb.Usable)
      return ka.Usable;
    return ka.Value < kb.Value;
  });

  // The rows are moved along the cycles of the order in place: copying a large table first
  // would cost an allocation for every row.
  const int colCount = grid.ColCount();
  std::vector<bool> placed(order.size(), false);
  std::vector<std::string> held(static_cast<size_t>(colCount));
  // Each cycle of the permutation is walked once: the first row is held, every position pulls in
  // its source row, and the held cells go to the position whose source is the start. Example:
  // order 2, 0, 1 fills position 0 from row 2, position 2 from row 1, and position 1 from the held
  // row 0.
  for (size_t start = 0; start < order.size(); ++start) {
    if (placed[start] || order[start] == static_cast<int>(start)) {
      placed[start] = true;
      continue;
    }
    const int startRow = firstRow + static_cast<int>(start);
    for (int col = 0; col < colCount; ++col)
      held[static_cast<size_t>(col)] = grid.Cell(col, startRow);
    size_t to = start;
    for (;;) {
      placed[to] = true;
      const size_t from = static_cast<size_t>(order[to]);
      const int toRow = firstRow + static_cast<int>(to);
      if (from == start) {
        for (int col = 0; col < colCount; ++col)
          grid.SetCell(col, toRow, std::move(held[static_cast<size_t>(col)]));
        break;
      }
      for (int col = 0; col < colCount; ++col)
        grid.SetCell(col, toRow, grid.Cell(col, firstRow + static_cast<int>(from)));
      to = from;
    }
  }
  // After sorting, the rows that do not count fill the tail; they are blanked and then cut off by
  // their number.
  const int usable = static_cast<int>(keys.size()) - unusable;
  for (int row = firstRow + usable; row < rowCount; ++row)
    for (int col = 0; col < colCount; ++col)
      grid.SetCell(col, row, std::string());
  grid.SetRowCount(rowCount - unusable);
}

bool TryStrToNumber(std::string_view text, double& value) {
  std::string_view digits = text;
  // from_chars takes no leading plus, so one plus is stripped here; "+1.5" gives 1.5 while "+-1"
  // is refused.
  if (!digits.empty() && digits.front() == '+') {
    digits.remove_prefix(1);
    if (!digits.empty() && digits.front() == '-')
      return false;
  }
  const std::string_view unsignedPart =
      !digits.empty() && digits.front() == '-' ? digits.substr(1) : digits;
  // Rules out "inf", "nan" and a leading exponent, which the conversion alone would let through.
  if (unsignedPart.empty() || !(IsDigit(unsignedPart.front()) || unsignedPart.front() == '.'))
    return false;
  double result = 0;
  const char* end = digits.data() + digits.size();
  auto [ptr, ec] = std::from_chars(digits.data(), end, result, std::chars_format::general);
  // Trailing text fails the test: in "1.5x" the conversion stops at x, short of the end.
  if (ec != std::errc() || ptr != end)
    return false;
  value = result;
  return true;
}

bool IsNumber(std::string_view text) {
  double value = 0;
  return TryStrToNumber(text, value);
}

fs::path BackupFileName(const fs::path& fileName) {
  const std::string name = fileName.filename().string();
  // The last dot of the name alone counts: "a.b.c" becomes "a.b.~c", and "notes" with no dot
  // becomes "notes.~".
  const size_t dot = name.rfind('.');
  const std::string backupName =
      dot == std::string::npos ? name + ".~" : name.substr(0, dot) + ".~" + name.substr(dot + 1);
  return fileName.parent_path() / backupName;
}

void BackupFile(const fs::path& fileName) {
  std::error_code ec;
  if (!fs::is_regular_file(fileName, ec))
    return;
  const fs::path backupName = BackupFileName(fileName);
  // An older backup is removed first unless it is a folder; errors from removing or renaming are
  // only kept in ec.
  if (fs::exists(backupName, ec) && !fs::is_directory(backupName, ec))
    fs::remove(backupName, ec);
  fs::rename(fileName, backupName, ec);
}
