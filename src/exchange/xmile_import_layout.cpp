// Placing imported components: the view's picture kept in shape, or rows by kind without one.
#include "exchange/xmile_import_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The picture is shrunk to fit MaxWidth by MaxHeight inside Margin. Components without positions
// go into rows of stocks 300 apart and auxiliaries 160 apart.
constexpr double Margin = 80;
constexpr double MaxWidth = 1100;
constexpr double MaxHeight = 750;
constexpr double StockSpacing = 300;
constexpr double AuxSpacing = 160;

} // namespace

// Indexed by variable index; count must be at least the number of variables.
TXmileLayout::TXmileLayout(const TXmileDocument& model, size_t count)
    : M(model), FPlaced(count), FHasPlace(count, false), FHelpersOf(count, 0) {
  double x0 = std::numeric_limits<double>::max(), y0 = x0, x1 = -x0, y1 = -x0;
  for (const TXmileVariable& v : M.Variables)
    if (v.HasPosition) {
      FView = true;
      x0 = std::min(x0, v.X), x1 = std::max(x1, v.X);
      y0 = std::min(y0, v.Y), y1 = std::max(y1, v.Y);
    }
  if (FView) {
    // The scale never exceeds 1, so pictures only shrink. With x from 0 to 2200 and y from 0 to
    // 500, the scale is min(1, 0.5, 1.5) = 0.5, and x = 2200 lands at 80 + 1100 = 1180. The max
    // with 1 avoids dividing by zero when all positions share a coordinate.
    FScale = std::min({1.0, MaxWidth / std::max(x1 - x0, 1.0), MaxHeight / std::max(y1 - y0, 1.0)});
    FDx = Margin - x0 * FScale;
    FDy = Margin - y0 * FScale;
    // Rows for unpositioned components start 150 below the scaled picture.
    FBottom = (y1 - y0) * FScale + Margin + 150;
  }
}

namespace {

// A cell is also the smallest distance kept between two placed points.
constexpr double CellWidth = 60;
constexpr double CellHeight = 30;

// A collision between two cells only shares a bucket, because Taken compares real coordinates.
long long CellKey(long long cx, long long cy) {
  return cx * 1'000'003LL + cy;
}

// Flooring keeps negative coordinates in their own cells: -1/60 gives cell -1, not 0.
long long CellOf(double v, double size) {
  return static_cast<long long>(std::floor(v / size));
}

} // namespace

// Places closer than a cell in both directions are taken; the grid finds them among the
// neighbouring cells only.
bool TXmileLayout::Taken(TPointD p) const {
  // Any point closer than a cell lies in the same cell or an adjacent one, so the 3×3
  // neighbourhood is enough. Points exactly a cell apart are not taken.
  const long long cx = CellOf(p.X, CellWidth), cy = CellOf(p.Y, CellHeight);
  for (long long dx = -1; dx <= 1; ++dx)
    for (long long dy = -1; dy <= 1; ++dy) {
      const auto it = FTaken.find(CellKey(cx + dx, cy + dy));
      if (it != FTaken.end() && std::ranges::any_of(it->second, [&](TPointD q) {
            return std::abs(p.X - q.X) < CellWidth && std::abs(p.Y - q.Y) < CellHeight;
          }))
        return true;
    }
  return false;
}

void TXmileLayout::Take(TPointD p) {
  // Records the point without checking it, so callers check Taken first when they need to.
  FTaken[CellKey(CellOf(p.X, CellWidth), CellOf(p.Y, CellHeight))].push_back(p);
}

TPointD TXmileLayout::NextFree(bool stock) {
  const double top = FView ? FBottom : 0;
  for (;;) {
    TPointD p;
    if (stock) {
      // Stocks come four per row from x = 250, with rows 200 apart. Stock slot 5 lands at (550,
      // top + 460).
      p = {Margin + 170 + StockSpacing * (FStockSlots % 4), top + 260 + 200 * (FStockSlots / 4)};
      ++FStockSlots;
    } else {
      // Auxiliaries come seven per row from x = 80, with rows 80 apart.
      p = {Margin + AuxSpacing * (FAuxSlots % 7), top + Margin + 80 * (FAuxSlots / 7)};
      ++FAuxSlots;
    }
    // A slot is used up even when it is taken, so the search always moves on.
    if (!Taken(p))
      return p;
  }
}

// The first call fixes the place, and later calls return it whatever stock says.
TPointD TXmileLayout::Place(size_t index, bool stock) {
  if (FHasPlace[index])
    return FPlaced[index];
  const TXmileVariable& v = M.Variables[index];
  TPointD p{v.X * FScale + FDx, v.Y * FScale + FDy};
  // A view position is kept unless another component already holds it; then the next free slot of
  // its kind is used.
  if (!v.HasPosition || Taken(p))
    p = NextFree(stock);
  Take(p);
  FPlaced[index] = p;
  FHasPlace[index] = true;
  return p;
}

TPointD TXmileLayout::Valve(size_t index, const std::vector<size_t>& from,
                            const std::vector<size_t>& to, size_t k) {
  const TXmileVariable& v = M.Variables[index];
  // A positioned flow's first valve keeps its view position even when the spot is taken.
  if (k == 0 && v.HasPosition) {
    TPointD p{v.X * FScale + FDx, v.Y * FScale + FDy};
    Take(p);
    FPlaced[index] = p;
    return p;
  }
  const bool hasFrom = k < from.size(), hasTo = k < to.size();
  TPointD p;
  // The valve sits midway between two stocks, or 130 beside a single one: to the right of a
  // source, to the left of a target.
  if (hasFrom && hasTo)
    p = {(FPlaced[from[k]].X + FPlaced[to[k]].X) / 2, (FPlaced[from[k]].Y + FPlaced[to[k]].Y) / 2};
  else if (hasFrom)
    p = {FPlaced[from[k]].X + 130, FPlaced[from[k]].Y};
  else if (hasTo)
    p = {FPlaced[to[k]].X - 130, FPlaced[to[k]].Y};
  else
    p = NextFree(false);
  // Further valves of one flow are moved down 40 each, so they do not cover one another.
  p.Y += 40.0 * static_cast<double>(k);
  Take(p);
  // Only the first valve is kept as the flow's place, the one that helpers of a flow are placed
  // beside.
  if (k == 0)
    FPlaced[index] = p;
  return p;
}

TPointD TXmileLayout::CloudBeside(TPointD valve, const TPointD* stock, double side) const {
  // The cloud lies 90 beyond the valve, on the line from the stock through it. A stock at
  // (100,100) with a valve at (220,100) gives (310,100). Without a stock, or with one within 1 of
  // the valve, side picks left (-1) or right (+1).
  if (stock && (std::abs(stock->X - valve.X) > 1 || std::abs(stock->Y - valve.Y) > 1)) {
    const double dx = valve.X - stock->X, dy = valve.Y - stock->Y;
    const double len = std::hypot(dx, dy);
    return {valve.X + dx / len * 90, valve.Y + dy / len * 90};
  }
  return {valve.X + side * 90, valve.Y};
}

TPointD TXmileLayout::HelperBeside(size_t owner) {
  const TPointD o = FPlaced[owner];
  // The first helper sits 60 right of and 110 below its owner, and each further helper of that
  // owner 230 further right.
  TPointD p{o.X + 60 + 230.0 * FHelpersOf[owner]++, o.Y + 110};
  // The stock with its cloud and valve to the left.
  while (Taken(p) || Taken({p.X - 75, p.Y}) || Taken({p.X - 150, p.Y}))
    p.Y += 90;
  Take({p.X - 75, p.Y});
  Take({p.X - 150, p.Y});
  Take(p);
  return p;
}
