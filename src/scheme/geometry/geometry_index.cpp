/*
 * Implements the grouped, multi-level hit index. HitShape packs what a component's hit test reads
 * into fifteen ints, HitBounds turns that into a box, and equal shapes share one group keyed by
 * the shape. Each entry, one per list position, points to its group; each group lists its member
 * indices and is filed, with a copy of its box, in the cells of one grid level. Changed queues
 * entries, Refresh or Verify re-read their shapes and move them between groups, and any
 * disagreement with the model's list invalidates the index for a full rebuild.
 */
#include "scheme/geometry/geometry_index.h"

#include "scheme/components/components.h"
#include "scheme/geometry/geometry_math.h"
#include "scheme/model/model.h"

#include <algorithm>

namespace {

// The hit areas that HasPoint tells apart.
enum THitKind : int32_t { hkBox, hkFlow, hkConnector };

// The finest grid has cells of 64 scheme units, each next one cells 8 times as wide; in the
// coarsest a cell is wider than the whole coordinate range.
constexpr int FinestShift = 6;
constexpr int ShiftPerLevel = 3;
constexpr int64_t MaxSpan = 8; // cells along each side of a group in its grid

// The arithmetic shift floors, so negative coordinates fall in negative cells: at level 0, -1 is
// in cell -1 and 63 in cell 0; level 1 cells are 512 wide.
int64_t CellOf(int v, int level) {
  return int64_t{v} >> (FinestShift + ShiftPerLevel * level);
}

// The level sits in the top four bits (levels stay below 10), and x and y are each cut to 30 bits;
// cell indices need at most 26 bits, so distinct cells get distinct keys.
uint64_t CellKey(int level, int64_t cx, int64_t cy) {
  constexpr uint64_t mask = (uint64_t{1} << 30) - 1;
  return (static_cast<uint64_t>(level) << 60) | ((static_cast<uint64_t>(cx) & mask) << 30) |
         (static_cast<uint64_t>(cy) & mask);
}

// Edges count, so every point that HitBounds promises lies inside or on the box is found.
bool Holds(const TRect& b, int x, int y) {
  return x >= b.Left && x <= b.Right && y >= b.Top && y <= b.Bottom;
}

TRect Union(TRect a, TRect b) {
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
          std::max(a.Bottom, b.Bottom)};
}

TRect Around(int x, int y, int d) {
  return {geometry::Add(x, -d), geometry::Add(y, -d), geometry::Add(x, d), geometry::Add(y, d)};
}

TRect Span(int x1, int y1, int x2, int y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

TRect Widened(const TRect& r, int dx, int dy) {
  return {geometry::Add(r.Left, -dx), geometry::Add(r.Top, -dy), geometry::Add(r.Right, dx),
          geometry::Add(r.Bottom, dy)};
}

// Packs a rectangle into four consecutive slots of the shape, so the symbol and text areas take
// part in equality and hashing.
void Store(int32_t* to, const TRect& r) {
  to[0] = r.Left;
  to[1] = r.Top;
  to[2] = r.Right;
  to[3] = r.Bottom;
}

TRect Stored(const int32_t* from) {
  return {from[0], from[1], from[2], from[3]};
}

} // namespace

// Connector: X, Y, start, start help point, end help point. Flow or train: X, Y, start, valve,
// symbol area, text area. Box: X, Y, width, height.
THitShape HitShape(const TTovalComponent& comp) {
  // Slots a kind does not use stay zero, so equality and the hash depend only on the values that
  // kind stores.
  THitShape shape;
  int32_t* v = shape.Values.data();
  v[1] = comp.X();
  v[2] = comp.Y();
  if (comp.TheType() == ctConnector) {
    auto& k = static_cast<const TConnector&>(comp);
    v[0] = hkConnector;
    v[3] = k.FromX();
    v[4] = k.FromY();
    v[5] = k.FromHelpX();
    v[6] = k.FromHelpY();
    v[7] = k.HelpX();
    v[8] = k.HelpY();
  } else if (comp.IsConnector()) {
    auto& f = static_cast<const TFlow&>(comp);
    v[0] = hkFlow;
    v[3] = f.FromX();
    v[4] = f.FromY();
    v[5] = f.ValveX();
    v[6] = f.ValveY();
    Store(v + 7, f.SymbolRect());
    Store(v + 11, f.TextRect());
  } else {
    v[0] = hkBox;
    v[3] = comp.width();
    v[4] = comp.height();
  }
  return shape;
}

// The margins match HasPoint: 5 around connector points and box edges, 20 around the valve, and 3
// sideways on the symbol area.
TRect HitBounds(const THitShape& shape) {
  const int32_t* v = shape.Values.data();
  if (v[0] == hkConnector) {
    // The legs run from the start through both help points to the end, so the box of those points,
    // widened by 5, holds every point within 3 of a leg and each 5-square around a help point.
    TRect r = Union(Span(v[3], v[4], v[1], v[2]), Span(v[5], v[6], v[7], v[8]));
    return Widened(r, 5, 5);
  }
  if (v[0] == hkFlow) {
    TRect r = Union(Around(v[1], v[2], 5), Around(v[3], v[4], 5));
    r = Union(r, Around(v[5], v[6], 20));
    const TRect symbol = Stored(v + 7);
    if (!geometry::IsNoRect(symbol))
      r = Union(r, Widened(symbol, 3, 0));
    const TRect text = Stored(v + 11);
    if (!geometry::IsNoRect(text))
      r = Union(r, text);
    return r;
  }
  // Span orders the corners, so the box covers the area even when width or height is negative.
  const int x2 = geometry::Add(v[1], v[3]);
  const int y2 = geometry::Add(v[2], v[4]);
  return Widened(Span(v[1], v[2], x2, y2), 5, 5);
}

// Mixes each of the 15 values by xor, a multiply by a large odd constant and a shift, so shapes
// that differ in any slot spread over the buckets.
size_t THitIndex::TShapeHash::operator()(const THitShape& shape) const {
  uint64_t h = 0;
  for (int32_t v : shape.Values) {
    h = (h ^ static_cast<uint32_t>(v)) * 0x9E3779B97F4A7C15u;
    h ^= h >> 29;
  }
  return static_cast<size_t>(h);
}

// Looks the component up by its present list index and accepts it only if the entry there still
// holds the same pointer; a removed or moved component yields null.
THitIndex::TEntry* THitIndex::EntryOf(const TTovalModel& model, const TTovalComponent* comp) {
  int i = model.ListIndex(comp);
  if (i < 0 || static_cast<size_t>(i) >= FEntries.size() || FEntries[i].Comp != comp)
    return nullptr;
  return &FEntries[i];
}

// An entry is queued at most once, and FDirty keeps list indices, so Refresh re-reads each changed
// entry only once.
void THitIndex::Changed(const TTovalModel& model, const TTovalComponent* comp) {
  if (!FValid)
    return;
  const int i = model.ListIndex(comp);
  // Appended: placed at the next look-up like a moved one.
  if (i >= 0 && static_cast<size_t>(i) == FEntries.size() && model.Count() == i + 1)
    FEntries.push_back({model.Components(i), nullptr, false});
  // Any other mismatch, such as a removal or reordering, drops the whole index so that the next
  // look-up rebuilds it.
  TEntry* e = EntryOf(model, comp);
  if (!e) {
    FValid = false;
    return;
  }
  if (e->Dirty)
    return;
  e->Dirty = true;
  FDirty.push_back(static_cast<size_t>(e - FEntries.data()));
}

// Climbs levels until the box spans at most 8 cells per side. E.g. a box from 0 to 1000 spans
// cells 0..15 at level 0, which is too many, and 0..1 at level 1, so it goes there.
void THitIndex::Place(TGroup& group) {
  const TRect& b = group.Box;
  int level = 0;
  while (level + 1 < Levels && (CellOf(b.Right, level) - CellOf(b.Left, level) >= MaxSpan ||
                                CellOf(b.Bottom, level) - CellOf(b.Top, level) >= MaxSpan))
    ++level;
  group.Level = level;
  // Per-level counts let Collect skip levels that hold no groups.
  ++FGroupsOnLevel[level];
  for (int64_t cx = CellOf(b.Left, level); cx <= CellOf(b.Right, level); ++cx)
    for (int64_t cy = CellOf(b.Top, level); cy <= CellOf(b.Bottom, level); ++cy)
      FCells[CellKey(level, cx, cy)].push_back({b, &group});
}

// Walks the same cells as Place, from the group's stored Box and Level, and erases cells left
// empty so the map does not keep dead keys.
void THitIndex::Unplace(TGroup& group) {
  const TRect& b = group.Box;
  const int level = group.Level;
  --FGroupsOnLevel[level];
  for (int64_t cx = CellOf(b.Left, level); cx <= CellOf(b.Right, level); ++cx)
    for (int64_t cy = CellOf(b.Top, level); cy <= CellOf(b.Bottom, level); ++cy) {
      auto it = FCells.find(CellKey(level, cx, cy));
      if (it == FCells.end())
        continue;
      std::erase_if(it->second, [&group](const TPlaced& p) { return p.Group == &group; });
      if (it->second.empty())
        FCells.erase(it);
    }
}

// A new shape creates its group, computes its box and places it once; later members only add their
// index.
void THitIndex::Join(size_t index, const THitShape& shape) {
  auto [it, added] = FGroups.try_emplace(shape);
  TGroup& group = it->second;
  if (added) {
    group.Box = HitBounds(shape);
    Place(group);
  }
  // The end hint suits Rebuild, which adds indices in ascending order.
  group.Members.emplace_hint(group.Members.end(), index);
  FEntries[index].Group = &*it;
}

// When the last member leaves, the group is unplaced and erased; the key is copied first because
// erasing destroys the element that group.first refers to.
void THitIndex::Leave(size_t index) {
  TGroups::value_type& group = *FEntries[index].Group;
  group.second.Members.erase(index);
  if (!group.second.Members.empty())
    return;
  Unplace(group.second);
  const THitShape shape = group.first;
  FGroups.erase(shape);
}

// Clears the dirty flag first. An entry without a group (appended since the rebuild) joins
// directly; an unchanged shape keeps its group; a changed one leaves the old group and joins the
// group for the new shape.
void THitIndex::Replace(size_t index) {
  TEntry& e = FEntries[index];
  e.Dirty = false;
  const THitShape shape = HitShape(*e.Comp);
  if (!e.Group) {
    Join(index, shape);
    return;
  }
  if (shape == e.Group->first)
    return;
  Leave(index);
  Join(index, shape);
}

// Clears every structure and joins each component in list order, so equal shapes share one group
// from the start.
void THitIndex::Rebuild(const TTovalModel& model) {
  FEntries.clear();
  FGroups.clear();
  FCells.clear();
  FGroupsOnLevel.fill(0);
  FDirty.clear();
  const auto& list = model.ComponentList();
  FEntries.resize(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    FEntries[i].Comp = list[i].get();
    Join(i, HitShape(*list[i]));
  }
  FValid = true;
}

void THitIndex::Refresh(const TTovalModel& model) {
  if (!FValid) {
    Rebuild(model);
    return;
  }
  for (size_t i : FDirty)
    Replace(i);
  FDirty.clear();
}

// Re-reads every shape, since fields may have been written without Changed; a list of another
// length or order invalidates the index instead of patching it.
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
    Replace(i);
  }
  FDirty.clear();
}

// Members are walked in ascending index order, so the first one not neglected is the earliest in
// the list; a member whose index no longer holds its component reports false so the caller
// rebuilds.
bool THitIndex::Representative(const TTovalModel& model, const TGroup& group,
                               const TTovalComponent* neglect,
                               std::pair<size_t, TTovalComponent*>& first) {
  const auto& list = model.ComponentList();
  for (size_t i : group.Members) {
    TTovalComponent* c = FEntries[i].Comp;
    if (i >= list.size() || list[i].get() != c)
      return false;
    if (c == neglect)
      continue;
    first = {i, c};
    return true;
  }
  // A group whose only member is neglect yields null and true, so it adds no hit.
  first = {0, nullptr};
  return true;
}

// Looks in one cell per populated level, the cell holding the point. A group lives on one level
// and in every cell its box touches, so it is found once at most.
bool THitIndex::Collect(const TTovalModel& model, int x, int y, const TTovalComponent* neglect) {
  FHits.clear();
  for (int level = 0; level < Levels; ++level) {
    if (FGroupsOnLevel[level] == 0)
      continue;
    auto cell = FCells.find(CellKey(level, CellOf(x, level), CellOf(y, level)));
    if (cell == FCells.end())
      continue;
    for (const TPlaced& placed : cell->second) {
      // The copied box is tested before the group is read, so groups that are not hit cost no
      // member walk.
      if (!Holds(placed.Box, x, y))
        continue;
      std::pair<size_t, TTovalComponent*> first;
      if (!Representative(model, *placed.Group, neglect, first))
        return false;
      if (first.second)
        FHits.push_back(first);
    }
  }
  return true;
}

const std::vector<TTovalComponent*>& THitIndex::Candidates(const TTovalModel& model, int x, int y,
                                                           const TTovalComponent* neglect) {
  Refresh(model);
  // Components exchanged in the list without notice are found again after a rebuild.
  if (!Collect(model, x, y, neglect)) {
    // After the rebuild the entries match the list, so the second collection's result is used
    // unchecked.
    Rebuild(model);
    Collect(model, x, y, neglect);
  }
  // Pairs sort by list index, which puts hits from mixed levels and cells back into list order.
  std::sort(FHits.begin(), FHits.end());
  FResult.clear();
  for (const auto& hit : FHits)
    FResult.push_back(hit.second);
  return FResult;
}
