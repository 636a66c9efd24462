#pragma once
// Points and rectangles in scheme or screen coordinates.
#include <cstdint>

struct TPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const TPoint&) const = default;
};

struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  bool operator==(const TRect&) const = default;
};

// The area of a symbol or text that was not drawn.
inline constexpr TRect NoRect{-1, -1, -1, -1};

// Marks an unset coordinate or offset.
inline constexpr int32_t NoCoord = -9999;
