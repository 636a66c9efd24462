#include "scheme/geometry/align.h"

#include "scheme/components/components.h"
#include "scheme/geometry/geometry_math.h"
#include "scheme/model/host.h"
#include "scheme/model/model.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using TComps = std::vector<TTovalComponent*>;

// One direction of the scheme: a box's position and size along it, and moving it there.
struct TAxis {
  int (TTovalComponent::*Pos)() const;
  int (TTovalComponent::*Size)() const;
  void (TTovalComponent::*SetPos)(int);

  int64_t Start(const TTovalComponent* c) const { return (c->*Pos)(); }
  int64_t Extent(const TTovalComponent* c) const { return (c->*Size)(); }
  int64_t Middle(const TTovalComponent* c) const { return Start(c) + Extent(c) / 2; }
  void MoveTo(TTovalComponent* c, int64_t value) const { (c->*SetPos)(geometry::Clamp(value)); }
};

constexpr TAxis Horizontal{&TTovalComponent::X, &TTovalComponent::width, &TTovalComponent::SetX};
constexpr TAxis Vertical{&TTovalComponent::Y, &TTovalComponent::height, &TTovalComponent::SetY};

// The real extremes: a fixed starting value such as 9999 would pull a selection lying wholly
// beyond it to a place none of its members was.
void AlignStart(const TComps& comps, const TAxis& axis) {
  int64_t low = axis.Start(comps.front());
  for (const TTovalComponent* c : comps)
    low = std::min(low, axis.Start(c));
  for (TTovalComponent* c : comps)
    axis.MoveTo(c, low);
}

void AlignEnd(const TComps& comps, const TAxis& axis) {
  int64_t high = axis.Start(comps.front()) + axis.Extent(comps.front());
  for (const TTovalComponent* c : comps)
    high = std::max(high, axis.Start(c) + axis.Extent(c));
  for (TTovalComponent* c : comps)
    axis.MoveTo(c, high - axis.Extent(c));
}

void AlignMiddle(const TComps& comps, const TAxis& axis) {
  int64_t sum = 0;
  for (const TTovalComponent* c : comps)
    sum += axis.Middle(c);
  const int64_t middle = sum / static_cast<int64_t>(comps.size());
  for (TTovalComponent* c : comps)
    axis.MoveTo(c, middle - axis.Extent(c) / 2);
}

// Equal steps between the middles of the first and the last; equal positions keep the order
// of the selection.
void Distribute(TComps comps, const TAxis& axis) {
  if (comps.size() < 3)
    return;
  std::stable_sort(comps.begin(), comps.end(),
                   [&](const TTovalComponent* a, const TTovalComponent* b) {
                     return axis.Start(a) < axis.Start(b);
                   });
  const int64_t first = axis.Middle(comps.front());
  const int64_t step = (axis.Middle(comps.back()) - first) / static_cast<int64_t>(comps.size() - 1);
  for (size_t i = 0; i < comps.size(); ++i)
    axis.MoveTo(comps[i], first + static_cast<int64_t>(i) * step - axis.Extent(comps[i]) / 2);
}

} // namespace

void AlignSelection(TTovalModel& model, TAlignKind kind) {
  const TComps comps = model.SelectList();
  if (comps.empty())
    return;
  if ((kind == akDistributeHorizontally || kind == akDistributeVertically) && comps.size() < 3)
    return;
  switch (kind) {
  case akLeft:
    AlignStart(comps, Horizontal);
    break;
  case akTop:
    AlignStart(comps, Vertical);
    break;
  case akRight:
    AlignEnd(comps, Horizontal);
    break;
  case akBottom:
    AlignEnd(comps, Vertical);
    break;
  case akCenter:
    AlignMiddle(comps, Horizontal);
    break;
  case akMiddle:
    AlignMiddle(comps, Vertical);
    break;
  case akDistributeHorizontally:
    Distribute(comps, Horizontal);
    break;
  case akDistributeVertically:
    Distribute(comps, Vertical);
    break;
  }
  // As after dragging: attached ends move to the new borders and valves.
  model.UpdateConnections();
  model.Host().UpdatePaintBox();
}
