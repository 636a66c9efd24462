#pragma once
// A small model for the component pointers of the data import and the data page, and tables
// written and read as compact text.
#include "modelfile/text_grid.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"
#include "scheme/model/null_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

class DataTest : public ::testing::Test {
public:
  TNullHost host;
  TTovalModel model{&host};

  TTovalComponent* Add(TComptype kind, const std::string& symbol) {
    TTovalComponent* comp = model.AddComponent(100 + 50 * model.Count(), 100, kind);
    comp->SetSymbol(symbol);
    return comp;
  }
};

// Rows of comma-separated cells.
inline TTextGrid MakeGrid(std::initializer_list<std::vector<std::string>> rows) {
  size_t cols = 0;
  for (const auto& row : rows)
    cols = std::max(cols, row.size());
  TTextGrid grid(static_cast<int>(cols), static_cast<int>(rows.size()));
  int r = 0;
  for (const auto& row : rows) {
    for (size_t c = 0; c < row.size(); ++c)
      grid.SetCell(static_cast<int>(c), r, row[c]);
    ++r;
  }
  return grid;
}

// The rows within the grid's counts, cells joined by "," and rows by "|", blank rows left out.
inline std::string GridRows(const TTextGrid& grid) {
  std::string text;
  for (int r = 0; r < grid.RowCount(); ++r) {
    std::string row;
    bool blank = true;
    for (int c = 0; c < grid.ColCount(); ++c) {
      if (c > 0)
        row += ',';
      row += grid.Cell(c, r);
      blank = blank && grid.Cell(c, r).empty();
    }
    if (blank)
      continue;
    if (!text.empty())
      text += '|';
    text += row;
  }
  return text;
}
