#pragma once
// Finding the component under a point by looking at a few components instead of all. Components
// of the same shape at the same place are hit alike and lie at the same distance from any point,
// so they share one group and a pile of them costs one test. Each group sits in the cells of the
// finest of several grids where it spans few cells, so long connectors cost no more than short
// ones. Kept current lazily: a component appended or changed is placed anew at the next
// look-up, any other change of the list means a full rebuild.
#include "scheme/geometry/points.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

class TTovalComponent;
class TTovalModel;

// What HasPoint and the distance of GetXY read of a component: the kind of its hit area, its
// position and the points and areas that shape the area. Components of equal shapes are hit
// alike.
struct THitShape {
  std::array<int32_t, 15> Values{};
  bool operator==(const THitShape&) const = default;
};

THitShape HitShape(const TTovalComponent& comp);
// Every point where HasPoint can hold lies inside this rectangle (edges included).
TRect HitBounds(const THitShape& shape);

class THitIndex {
public:
  void Invalidate() { FValid = false; }
  void Changed(const TTovalModel& model, const TTovalComponent* comp);
  // For each shape whose hit area may hold the point, the first of its components in list order
  // other than neglect; the result in list order.
  const std::vector<TTovalComponent*>& Candidates(const TTovalModel& model, int x, int y,
                                                  const TTovalComponent* neglect);
  // Re-places every component whose hit area moved without notice (fields written directly).
  void Verify(const TTovalModel& model);

private:
  static constexpr int Levels = 10;

  struct TGroup {
    TRect Box;
    int Level = 0;
    std::set<size_t> Members; // list indices
  };
  struct TShapeHash {
    size_t operator()(const THitShape& shape) const;
  };
  using TGroups = std::unordered_map<THitShape, TGroup, TShapeHash>;
  struct TEntry {
    TTovalComponent* Comp = nullptr;
    TGroups::value_type* Group = nullptr; // stays put while the map grows
    bool Dirty = false;
  };

  // The entry of a component at its list index, or null when the list changed since.
  TEntry* EntryOf(const TTovalModel& model, const TTovalComponent* comp);
  void Rebuild(const TTovalModel& model);
  void Refresh(const TTovalModel& model);
  void Join(size_t index, const THitShape& shape);
  void Leave(size_t index);
  void Replace(size_t index);
  void Place(TGroup& group);
  void Unplace(TGroup& group);
  // The first member other than neglect, or null; false when the list changed unnoticed.
  bool Representative(const TTovalModel& model, const TGroup& group, const TTovalComponent* neglect,
                      std::pair<size_t, TTovalComponent*>& first);
  bool Collect(const TTovalModel& model, int x, int y, const TTovalComponent* neglect);

  bool FValid = false;
  std::vector<TEntry> FEntries; // in list order as at the last rebuild
  TGroups FGroups;
  // The hit areas beside the groups, so that a look-up reads no group it does not hit.
  struct TPlaced {
    TRect Box;
    const TGroup* Group;
  };
  std::unordered_map<uint64_t, std::vector<TPlaced>> FCells;
  std::array<size_t, Levels> FGroupsOnLevel{};
  std::vector<size_t> FDirty; // list indices
  std::vector<std::pair<size_t, TTovalComponent*>> FHits;
  std::vector<TTovalComponent*> FResult;
};
