#pragma once
// A uniform grid over the hit areas of the components, so that finding the component under a
// point looks at a few components instead of all. Kept current lazily: a full rebuild after the
// list changed, a re-placement of each component whose geometry changed since the last look-up.
#include "scheme/points.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

class TTovalComponent;
class TTovalModel;

// Every point where HasPoint can hold lies inside this rectangle (edges included).
TRect HitBounds(const TTovalComponent& comp);

class THitIndex {
public:
  void Invalidate() { FValid = false; }
  void Changed(const TTovalModel& model, const TTovalComponent* comp);
  // The components whose hit area may hold the point, in list order.
  const std::vector<TTovalComponent*>& Candidates(const TTovalModel& model, int x, int y);
  // Re-places every component whose hit area moved without notice (fields written directly).
  void Verify(const TTovalModel& model);

private:
  struct TEntry {
    TTovalComponent* Comp = nullptr;
    TRect Box;
    bool Big = false;
    bool Dirty = false;
  };

  // The entry of a component at its list index, or null when the list changed since.
  TEntry* EntryOf(const TTovalModel& model, const TTovalComponent* comp);
  void Rebuild(const TTovalModel& model);
  void Refresh(const TTovalModel& model);
  void Place(TTovalComponent* comp, TEntry& entry);
  void Unplace(TTovalComponent* comp, const TEntry& entry);
  void Replace(TTovalComponent* comp, TEntry& entry);

  bool FValid = false;
  std::vector<TEntry> FEntries; // in list order as at the last rebuild
  std::unordered_map<uint64_t, std::vector<TTovalComponent*>> FCells;
  // Components whose hit area spans too many cells to list in each.
  std::vector<TTovalComponent*> FBig;
  std::vector<TTovalComponent*> FDirty;
  std::vector<std::pair<size_t, TTovalComponent*>> FHits;
  std::vector<TTovalComponent*> FResult;
};
