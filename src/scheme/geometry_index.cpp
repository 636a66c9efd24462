/*
 * Answers which components' hit boxes may hold a point by filing each component under the 64-unit
 * grid cells its box covers, or, past 64 cells, in one list that every look-up scans. Entries
 * follow the model's list and keep each component's box and big flag. Changed queues a component,
 * Refresh re-places queued ones at the next look-up, and Verify re-reads them all. When an entry
 * no longer sits at its component's list index, the index is invalidated or rebuilt from the list.
 * Candidates returns its hits in list order, in a vector reused by every call.
 */
#include "scheme/geometry_index.h"

#include "scheme/components.h"
#include "scheme/geometry_math.h"
#include "scheme/model.h"

#include <algorithm>

namespace {

constexpr int CellShift = 6; // cells of 64 scheme units
constexpr int64_t MaxCellsPerComponent = 64;

// The shift floors, so -1 falls in cell -1 and 63 in cell 0.
int64_t CellOf(int v) {
  return int64_t{v} >> CellShift;
}

// cx goes to the upper 32 bits and cy's low 32 bits are xored into the lower half; cell indices
// fit 26 bits, so distinct cells get distinct keys.
uint64_t CellKey(int64_t cx, int64_t cy) {
  return (static_cast<uint64_t>(cx) << 32) ^ static_cast<uint32_t>(cy);
}

TRect Union(TRect a, TRect b) {
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
          std::max(a.Bottom, b.Bottom)};
}

TRect Around(TPoint p, int d) {
  return {geometry::Add(p.x, -d), geometry::Add(p.y, -d), geometry::Add(p.x, d),
          geometry::Add(p.y, d)};
}

TRect Span(int x1, int y1, int x2, int y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

} // namespace

// Connector: its four points widened by 5. Flow: 5 around both ends, 20 around the valve, the
// symbol widened 3 sideways, the text as drawn. Box: its area widened by 5.
TRect HitBounds(const TTovalComponent& comp) {
  if (comp.TheType() == ctConnector) {
    auto* k = static_cast<const TConnector*>(&comp);
    TRect r = Span(k->FromX(), k->FromY(), k->X(), k->Y());
    r = Union(r, Span(k->FromHelpX(), k->FromHelpY(), k->HelpX(), k->HelpY()));
    return {geometry::Add(r.Left, -5), geometry::Add(r.Top, -5), geometry::Add(r.Right, 5),
            geometry::Add(r.Bottom, 5)};
  }
  if (comp.IsConnector()) {
    auto* f = static_cast<const TFlow*>(&comp);
    TRect r = Union(Around({f->X(), f->Y()}, 5), Around({f->FromX(), f->FromY()}, 5));
    r = Union(r, Around({f->ValveX(), f->ValveY()}, 20));
    TRect s = f->SymbolRect();
    if (!geometry::IsNoRect(s))
      r = Union(r, {geometry::Add(s.Left, -3), s.Top, geometry::Add(s.Right, 3), s.Bottom});
    if (!geometry::IsNoRect(f->TextRect()))
      r = Union(r, f->TextRect());
    return r;
  }
  int x2 = geometry::Add(comp.X(), comp.width());
  int y2 = geometry::Add(comp.Y(), comp.height());
  TRect r = Span(comp.X(), comp.Y(), x2, y2);
  return {geometry::Add(r.Left, -5), geometry::Add(r.Top, -5), geometry::Add(r.Right, 5),
          geometry::Add(r.Bottom, 5)};
}

THitIndex::TEntry* THitIndex::EntryOf(const TTovalModel& model, const TTovalComponent* comp) {
  int i = model.ListIndex(comp);
  if (i < 0 || static_cast<size_t>(i) >= FEntries.size() || FEntries[i].Comp != comp)
    return nullptr;
  return &FEntries[i];
}

// Queues the component pointer itself; Refresh finds its entry again and rebuilds if it has moved
// in the list.
void THitIndex::Changed(const TTovalModel& model, const TTovalComponent* comp) {
  if (!FValid)
    return;
  TEntry* e = EntryOf(model, comp);
  if (!e) {
    FValid = false;
    return;
  }
  if (e->Dirty)
    return;
  e->Dirty = true;
  FDirty.push_back(e->Comp);
}

// A box covering more than 64 cells goes to FBig instead of its cells. E.g. 0..600 by 0..500 spans
// 10 by 8 = 80 cells and is big.
void THitIndex::Place(TTovalComponent* comp, TEntry& entry) {
  const TRect& b = entry.Box;
  int64_t cols = CellOf(b.Right) - CellOf(b.Left) + 1;
  int64_t rows = CellOf(b.Bottom) - CellOf(b.Top) + 1;
  entry.Big = cols * rows > MaxCellsPerComponent;
  if (entry.Big) {
    FBig.push_back(comp);
    return;
  }
  for (int64_t cx = CellOf(b.Left); cx <= CellOf(b.Right); ++cx)
    for (int64_t cy = CellOf(b.Top); cy <= CellOf(b.Bottom); ++cy)
      FCells[CellKey(cx, cy)].push_back(comp);
}

// Needs the Box and Big flag that Place used, so Replace calls it before storing the new box.
void THitIndex::Unplace(TTovalComponent* comp, const TEntry& entry) {
  if (entry.Big) {
    std::erase(FBig, comp);
    return;
  }
  const TRect& b = entry.Box;
  for (int64_t cx = CellOf(b.Left); cx <= CellOf(b.Right); ++cx)
    for (int64_t cy = CellOf(b.Top); cy <= CellOf(b.Bottom); ++cy) {
      auto it = FCells.find(CellKey(cx, cy));
      if (it != FCells.end())
        std::erase(it->second, comp);
    }
}

// An unchanged box leaves the placement as it is.
void THitIndex::Replace(TTovalComponent* comp, TEntry& entry) {
  TRect box = HitBounds(*comp);
  entry.Dirty = false;
  if (box == entry.Box)
    return;
  Unplace(comp, entry);
  entry.Box = box;
  Place(comp, entry);
}

// Entries follow list order, which EntryOf relies on by indexing them with the component's list
// index.
void THitIndex::Rebuild(const TTovalModel& model) {
  FEntries.clear();
  FCells.clear();
  FBig.clear();
  FDirty.clear();
  FEntries.reserve(model.ComponentList().size());
  for (const auto& c : model.ComponentList()) {
    TEntry& e = FEntries.emplace_back();
    e.Comp = c.get();
    e.Box = HitBounds(*c);
    Place(c.get(), e);
  }
  FValid = true;
}

// A queued component no longer at its recorded index turns the refresh into a full rebuild, which
// also empties the queue.
void THitIndex::Refresh(const TTovalModel& model) {
  if (!FValid) {
    Rebuild(model);
    return;
  }
  for (TTovalComponent* c : FDirty) {
    TEntry* e = EntryOf(model, c);
    if (!e) {
      Rebuild(model);
      return;
    }
    Replace(c, *e);
  }
  FDirty.clear();
}

void THitIndex::Verify(const TTovalModel& model) {
  if (!FValid)
    return;
  const auto& list = model.ComponentList();
  if (list.size() != FEntries.size()) {
    FValid = false;
    return;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    if (FEntries[i].Comp != list[i].get()) {
      FValid = false;
      return;
    }
    Replace(list[i].get(), FEntries[i]);
  }
  FDirty.clear();
}

// The lambda stops at the first component whose entry is gone, so a reordered list is caught
// before any stale box is trusted.
const std::vector<TTovalComponent*>& THitIndex::Candidates(const TTovalModel& model, int x, int y) {
  Refresh(model);
  FHits.clear();
  // One pass over the cell and the big ones: each entry is looked up once, and the list
  // positions that order the result are kept beside the components.
  auto collect = [&](const std::vector<TTovalComponent*>& comps) {
    for (TTovalComponent* c : comps) {
      const TEntry* e = EntryOf(model, c);
      if (!e)
        return false;
      const TRect& b = e->Box;
      if (x >= b.Left && x <= b.Right && y >= b.Top && y <= b.Bottom)
        FHits.emplace_back(static_cast<size_t>(e - FEntries.data()), c);
    }
    return true;
  };
  auto it = FCells.find(CellKey(CellOf(x), CellOf(y)));
  // Components exchanged in the list since the last look-up are found again after a rebuild.
  if ((it != FCells.end() && !collect(it->second)) || !collect(FBig)) {
    Rebuild(model);
    // The repeated look-up starts over on entries rebuilt from the present list.
    return Candidates(model, x, y);
  }
  // Each component sits either in cells or in FBig, never both, so no hit repeats; sorting by
  // index gives list order.
  std::sort(FHits.begin(), FHits.end());
  FResult.clear();
  for (const auto& hit : FHits)
    FResult.push_back(hit.second);
  return FResult;
}
