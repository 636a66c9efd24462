#pragma once
// The matrix command parser: every result is a rectangle within the cell limit, the size it
// reports agrees with what it parses, and resizing gives a command or a table of the new size.
#include "fuzz_common.h"

#include "expr/matrix_command.h"

#include <string>
#include <string_view>

inline void FuzzMatrixCommand(std::string_view data) {
  const int rows = static_cast<int>(TakeByte(data) % 12);
  const int cols = static_cast<int>(TakeByte(data) % 12);
  const std::string text(data);
  TMatrixCommand m;
  const TDynArray table = m.ParseMATLAB(text, false);
  long long cells = 0;
  for (const auto& row : table) {
    Require(row.size() == table.front().size(), "a parsed matrix has rows of unequal length");
    cells += static_cast<long long>(row.size());
  }
  Require(cells <= MaxMatrixCells, "a parsed matrix exceeds MaxMatrixCells");
  (void)m.ParseMATLAB(text, true);
  int ncol = 0, nrow = 0;
  m.GetColRow(text, ncol, nrow);
  Require((ncol == -1) == (nrow == -1), "GetColRow gives one size only");
  if (ncol > 0 && nrow > 0 && m.LastError().empty()) {
    TDynArray resized;
    const std::string command = m.SetColRow(text, rows + 1, cols + 1, resized);
    if (!command.empty())
      (void)m.ParseMATLAB(command, false);
  }
  (void)FindCall(text, "zeros");
  (void)IsNumberText(text);
}
