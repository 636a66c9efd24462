#pragma once
// Drawing styles: one record per style slot, the active set of ten slots and the four
// stored schemes.
#include <array>
#include <cstdint>

using TColor = uint32_t; // 0x00BBGGRR

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clWhite = 0xFFFFFF;

enum TShapeKind : uint8_t {
  skNone,
  skRectangle,
  skRoundRect,
  skEllipse,
  skBar,
  skHbar,
  skCloud,
  skValve,
  skTrain,
  skConnector
};

enum TPenStyle : uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };

enum TBrushStyle : uint8_t {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};

struct TCompStyle {
  int32_t width = 0;
  int32_t height = 0;
  TColor pencolor = 0;
  TColor pencolor2 = 0;
  int32_t penwidth = 0;
  TPenStyle penstyle = psSolid;
  TColor brushcolor = 0;
  TBrushStyle brushstyle = bsSolid;
  TShapeKind Shape = skNone;
  bool ShowSymbol = false;
  bool ShowText = false;
  bool SwapTextSymbol = false;
  bool operator==(const TCompStyle&) const = default;
};

inline constexpr int StyleSlotCount = 10;
inline constexpr int StyleSchemeCount = 4;

using TComponentStyles = std::array<TCompStyle, StyleSlotCount>;
using TStyleSchemes = std::array<TCompStyle, StyleSlotCount * StyleSchemeCount>;

// Overwrites the fields that scheme No (0 to 3) defines; other fields keep their values.
void SetDefaultStyles(TComponentStyles& aStyles, int No);
