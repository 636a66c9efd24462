#pragma once
// The abstract 2-D canvas the scheme draws on. Coordinates are device pixels; the screen, the
// picture files and the test recorder each implement it.
#include "scheme/geometry/points.h"
#include "scheme/components/styles.h"

#include <cstdint>
#include <string>
#include <vector>

// Font styles combine as bit flags in TFont::Style.
enum TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

struct TSize {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

// Width 0 is the thinnest line the device draws.
struct TPen {
  TColor Color = clBlack;
  int Width = 1;
  TPenStyle Style = psSolid;
  friend bool operator==(const TPen&, const TPen&) = default;
};

// Hatches are drawn in Color on a transparent background.
struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
  friend bool operator==(const TBrush&, const TBrush&) = default;
};

// Size is in points at the reference resolution of 96 pixels per inch, so 9 points are 12
// pixels high on every device.
struct TFont {
  std::string Name = "Arial";
  int Size = 9;
  TColor Color = clBlack;
  std::uint8_t Style = 0;
  friend bool operator==(const TFont&, const TFont&) = default;
};

constexpr int FontPixelsPerInch = 96;

// The em height in pixels of a font of the given point size; never below one pixel.
inline int FontPixelHeight(int Size) {
  int px = (Size * FontPixelsPerInch + 36) / 72;
  return px < 1 ? 1 : px;
}

// Every drawing call reads Pen, Brush and Font as they are at the moment of the call. Shapes are
// outlined with the pen and filled with the brush; text is written in the font's colour, on a
// background of the brush colour when the brush is solid and transparently otherwise.
class TCanvas {
public:
  virtual ~TCanvas() = default;

  TPen Pen;
  TBrush Brush;
  TFont Font;

  TPoint PenPos() const { return FPenPos; }

  virtual void MoveTo(int X, int Y) = 0;
  virtual void LineTo(int X, int Y) = 0;
  virtual void Rectangle(const TRect& R) = 0;
  // (X3, Y3) is the size of the ellipse that rounds the corners.
  virtual void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) = 0;
  virtual void Ellipse(const TRect& R) = 0;
  // Closed, so the last point joins the first.
  virtual void Polygon(const std::vector<TPoint>& Points) = 0;
  // A start point followed by three points (two control points and an end) per segment.
  virtual void PolyBezier(const std::vector<TPoint>& Points) = 0;
  // A thin dotted outline that ignores Pen and Brush.
  virtual void DrawFocusRect(const TRect& R) = 0;
  // (X, Y) is the top-left corner of the text.
  virtual void TextOut(int X, int Y, const std::string& Text) = 0;
  // Text at (X, Y) clipped to R; a solid brush fills all of R.
  virtual void TextRect(const TRect& R, int X, int Y, const std::string& Text) = 0;
  virtual TSize TextExtent(const std::string& Text) = 0;

  int TextWidth(const std::string& Text) { return TextExtent(Text).cx; }
  int TextHeight(const std::string& Text) { return TextExtent(Text).cy; }

protected:
  TPoint FPenPos;
};
