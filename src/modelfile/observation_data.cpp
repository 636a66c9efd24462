#include "modelfile/observation_data.h"

#include "modelfile/text_grid.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Trimmed(const std::string& s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
    ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
    --e;
  return s.substr(b, e - b);
}

bool IsNaNText(const std::string& s) {
  return s.size() == 3 && std::tolower(static_cast<unsigned char>(s[0])) == 'n' &&
         std::tolower(static_cast<unsigned char>(s[1])) == 'a' &&
         std::tolower(static_cast<unsigned char>(s[2])) == 'n';
}

} // namespace

int HasData(const TTextGrid& grid, const std::string& Symb) {
  for (int c = grid.ColCount() - 1; c >= 0; --c)
    if (grid.Cell(c, 0) == Symb)
      return c;
  return -1;
}

void deletedata(TTextGrid& grid, const std::string& Symb) {
  int col = HasData(grid, Symb);
  if (col < 0)
    return;
  int last = grid.ColCount() - 1;
  for (int r = 0; r < grid.RowCount(); ++r) {
    for (int c = col; c < last; ++c)
      grid.SetCell(c, r, grid.Cell(c + 1, r));
    grid.SetCell(last, r, "");
  }
  grid.SetColCount(last);
}

void RenameSymbolData(TTextGrid& grid, const std::string& Old, const std::string& New) {
  for (int c = 1; c < grid.ColCount(); ++c)
    if (grid.Cell(c, 0) == Old)
      grid.SetCell(c, 0, New);
}

bool HasAnyData(const TTextGrid& grid) {
  for (int r = 1; r < grid.RowCount(); ++r) {
    for (int c = 1; c < grid.ColCount(); ++c) {
      std::string v = Trimmed(grid.Cell(c, r));
      if (!v.empty() && !IsNaNText(v))
        return true;
    }
  }
  return false;
}
