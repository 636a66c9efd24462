#pragma once
// Arithmetic shared by drawing and geometry: rounding as the scheme does it, and distances.
#include "scheme/geometry/points.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace geometry {

// Half to even; values beyond the int range (or NaN) saturate instead of overflowing.
inline int Round(double v) {
  if (!(v > INT_MIN))
    return std::isnan(v) ? 0 : INT_MIN;
  if (!(v < INT_MAX))
    return INT_MAX;
  return static_cast<int>(std::nearbyint(v));
}

// Sums and differences of scheme coordinates, clamped to the int range.
inline int Clamp(int64_t v) {
  if (v < INT_MIN)
    return INT_MIN;
  if (v > INT_MAX)
    return INT_MAX;
  return static_cast<int>(v);
}

inline int Add(int a, int64_t b) {
  return Clamp(a + b);
}

inline int64_t Manhattan(TPoint a, TPoint b) {
  return std::llabs(int64_t{a.x} - b.x) + std::llabs(int64_t{a.y} - b.y);
}

// Strictly inside the square of half-side d around c.
inline bool WithinBox(int x, int y, TPoint c, int d) {
  return std::llabs(int64_t{x} - c.x) < d && std::llabs(int64_t{y} - c.y) < d;
}

inline bool IsNoRect(const TRect& r) {
  return r == NoRect;
}

} // namespace geometry
