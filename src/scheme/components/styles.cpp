/*
 * Fills the ten style slots, one per component kind up to the user function, with a built-in
 * scheme. Every scheme starts from one base set; scheme 1 then reshapes it, scheme 2 hides text,
 * and other numbers keep the base.
 */
#include "scheme/components/styles.h"

namespace {

// Sets every field but pencolor2, which keeps whatever it held; the fill is always solid white and
// text and symbol are never swapped.
void SetBox(TCompStyle& s, int32_t width, int32_t height, TColor pencolor, int32_t penwidth,
            TPenStyle penstyle, TShapeKind shape, bool showSymbol, bool showText) {
  s.width = width;
  s.height = height;
  s.pencolor = pencolor;
  s.penwidth = penwidth;
  s.penstyle = penstyle;
  s.brushcolor = clWhite;
  s.brushstyle = bsSolid;
  s.Shape = shape;
  s.ShowSymbol = showSymbol;
  s.ShowText = showText;
  s.SwapTextSymbol = false;
}

void ApplyForrester(TComponentStyles& s) {
  SetBox(s[2], 40, 15, clRed, 2, psSolid, skHbar, true, false);
  for (int slot : {1, 8}) {
    s[slot].Shape = skEllipse;
    s[slot].width = 40;
    s[slot].height = 40;
  }
  // Slots 0 to 7 get a black pen of width 2; slots 8 and 9 keep theirs.
  for (int slot = 0; slot <= 7; ++slot) {
    s[slot].pencolor = clBlack;
    s[slot].penwidth = 2;
    s[slot].pencolor2 = clBlack;
  }
  // The connector and cloud slots then go back to pen width 0.
  s[4].penwidth = 0;
  s[7].penwidth = 0;
  for (int slot : {0, 1, 8})
    s[slot].ShowText = false;
}

} // namespace

void SetDefaultStyles(TComponentStyles& s, int No) {
  // The writing order matters: the permanent variable copies the auxiliary variable as it is
  // at that moment.
  SetBox(s[0], 50, 45, clBlue, 3, psSolid, skRectangle, true, true);
  SetBox(s[7], 19, 14, clBlack, 1, psSolid, skCloud, false, false);
  SetBox(s[1], 50, 45, clGreen, 3, psSolid, skRoundRect, true, true);
  s[8] = s[1];
  SetBox(s[9], 45, 25, clBlack, 1, psSolid, skRectangle, true, false);
  SetBox(s[2], 30, 30, clRed, 2, psSolid, skEllipse, true, false);
  SetBox(s[3], 30, 30, clBlue, 2, psSolid, skEllipse, true, false);
  SetBox(s[4], 5, 5, clRed, 0, psDot, skConnector, false, false);
  SetBox(s[5], 30, 35, clBlack, 2, psSolid, skValve, false, true);
  s[5].pencolor2 = clBlack;
  SetBox(s[6], 30, 50, clBlack, 2, psSolid, skTrain, false, true);
  s[6].pencolor2 = clRed;

  if (No == 1) {
    ApplyForrester(s);
  } else if (No == 2) {
    for (int slot = 0; slot <= 7; ++slot)
      s[slot].ShowText = false;
  }
}
