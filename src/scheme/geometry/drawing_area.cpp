/*
 * Sizes the scroll area: an empty model gets the minimum square, and otherwise each side is the
 * canvas rectangle's far edge plus the margin, clamped.
 */
#include "scheme/geometry/drawing_area.h"

#include "scheme/model/model.h"

#include <algorithm>
#include <cstdint>

namespace {

int Extent(int32_t farEdge) {
  // Computed in 64 bits so an edge near INT_MAX cannot overflow; e.g. 2500 gives 2700, and 100
  // gives 2000.
  const int64_t wanted = int64_t{farEdge} + DrawingAreaMargin;
  return static_cast<int>(std::clamp<int64_t>(wanted, MinDrawingArea, MaxDrawingArea));
}

} // namespace

TSize DrawingAreaSize(const TTovalModel& model) {
  if (model.Count() == 0)
    return {MinDrawingArea, MinDrawingArea};
  const TRect r = model.GetCanvasRect();
  return {Extent(r.Right), Extent(r.Bottom)};
}
