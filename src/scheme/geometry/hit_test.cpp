// Which component lies under a point, and which label of it.
#include "scheme/components/components.h"
#include "scheme/draw/zoom_canvas.h"
#include "scheme/geometry/geometry_index.h"
#include "scheme/geometry/geometry_math.h"
#include "scheme/model/model.h"

#include <algorithm>
#include <cassert>
#include <cmath>

using geometry::Round;
using geometry::WithinBox;

namespace {

// On the straight leg when strictly between its ends horizontally and less than 3 off the line;
// vertical legs are covered by the boxes around the help points instead.
bool OnLeg(int px, int py, TPoint a, TPoint b) {
  // Strict on both sides, so a vertical leg (a.x == b.x) never holds and the division below never
  // divides by zero.
  if (!(std::min(a.x, b.x) < px && px < std::max(a.x, b.x)))
    return false;
  // The line's height at px, by interpolation; e.g. from (0,0) to (10,20), px = 5 gives y = 10, so
  // py from 8 to 12 hits.
  double y = a.y + (double(px) - a.x) * (double(b.y) - a.y) / (double(b.x) - a.x);
  return std::fabs(y - py) < 3;
}

// Widened by 3 to the left and right only, with every edge strict; done in 64 bits so x ± 3 cannot
// overflow.
bool SymbolAreaHolds(const TRect& r, int x, int y) {
  return !geometry::IsNoRect(r) && r.Left < int64_t{x} + 3 && int64_t{x} - 3 < r.Right &&
         r.Top < y && y < r.Bottom;
}

// Strictly inside; NoRect, an area that was not drawn, never holds.
bool TextAreaHolds(const TRect& r, int x, int y) {
  return !geometry::IsNoRect(r) && r.Left < x && x < r.Right && r.Top < y && y < r.Bottom;
}

} // namespace

// Strictly within 5 of the box that runs from (FX, FY) by width and height, computed in 64 bits so
// a position near INT_MAX does not wrap.
bool TTovalComponent::HasPoint(int aX, int aY) const {
  int64_t x = aX, y = aY;
  return FX - 5 < x && x < int64_t{FX} + width() + 5 && FY - int64_t{5} < y &&
         y < int64_t{FY} + height() + 5;
}

// Labels are tried first, then the 20-square around the valve and the 5-squares around both ends.
bool TFlow::HasPoint(int aX, int aY) const {
  if (TextAt(aX, aY))
    return true;
  return WithinBox(aX, aY, {ValveX(), ValveY()}, 20) || WithinBox(aX, aY, {FX, FY}, 5) ||
         WithinBox(aX, aY, {FFromX, FFromY}, 5);
}

// Tests the three straight legs start, start help point, end help point, end, and 5-squares around
// the two help points; the ends have no square of their own.
bool TConnector::HasPoint(int aX, int aY) const {
  TPoint p0{FFromX, FFromY};
  TPoint p1{FromHelpX(), FromHelpY()};
  TPoint p2{HelpX(), HelpY()};
  TPoint p3{FX, FY};
  return OnLeg(aX, aY, p0, p1) || OnLeg(aX, aY, p1, p2) || OnLeg(aX, aY, p2, p3) ||
         WithinBox(aX, aY, p2, 5) || WithinBox(aX, aY, p1, 5);
}

// Only the text and symbol have areas; the expression never holds.
bool TTovalComponent::OnLabel(TInlineEditor label, int aX, int aY) const {
  switch (label) {
  case ieText:
    return TextAreaHolds(FTextRect, aX, aY);
  case ieSymbol:
    return SymbolAreaHolds(FSymbolRect, aX, aY);
  case ieExpression:
    break;
  }
  return false;
}

// The text label wins over the symbol label where both are hit.
std::optional<TInlineEditor> TTovalComponent::TextAt(int aX, int aY) const {
  if (OnLabel(ieText, aX, aY))
    return ieText;
  if (OnLabel(ieSymbol, aX, aY))
    return ieSymbol;
  return std::nullopt;
}

// Maps the label's scheme rectangle to screen pixels: the corner through the canvas, width plus 15
// scaled by zoom, e.g. 100 wide at zoom 2 gives 230. Only the text gets a height, 21 scaled, so
// the symbol editor keeps its own.
TLabelPlace TTovalComponent::LabelPlace(TInlineEditor label) const {
  assert(label != ieExpression && "the expression has no label on the drawing");
  const TZoomCanvas& zc = FTheModel->ZoomCanvas();
  const double zoom = zc.Zoomfactor();
  const TRect& r = label == ieSymbol ? FSymbolRect : FTextRect;
  TLabelPlace place;
  place.Left = zc.X2Scrn(r.Left);
  place.Top = zc.Y2Scrn(r.Top);
  place.Width = Round((double(r.Right) - r.Left + 15) * zoom);
  if (label == ieText)
    place.Height = Round(21 * zoom);
  place.FontSize = Round(zc.Font.Size * zoom);
  return place;
}

// Ends are noted first, then the one component is queued in the index; a null component
// invalidates the whole index, so the next look-up rebuilds it.
void TTovalModel::GeometryChanged(const TTovalComponent* comp) {
  NoteEnds(comp);
  if (!FHitIndex)
    return;
  if (comp)
    FHitIndex->Changed(*this, comp);
  else
    FHitIndex->Invalidate();
}

// The nearest position wins; the position is the top-left corner of a box and the end point of
// a connector or flow.
TTovalComponent* TTovalModel::GetXY(int SX, int SY, const TTovalComponent* neglectcomp) {
  int x = FZoomCanvas.Scrn2X(SX);
  int y = FZoomCanvas.Scrn2Y(SY);
  // The index is created on first use and filled by the first Candidates call.
  if (!FHitIndex)
    FHitIndex = std::make_shared<THitIndex>();
  TTovalComponent* best = nullptr;
  int bestDistance = 999999;
  for (TTovalComponent* c : FHitIndex->Candidates(*this, x, y, neglectcomp)) {
    if (!c->HasPoint(x, y))
      continue;
    double dx = double(c->X()) - x;
    double dy = double(c->Y()) - y;
    int d = Round(std::sqrt(dx * dx + dy * dy));
    // The strict comparison keeps the earlier candidate on a tie, and candidates come in list
    // order, so the earliest component at equal distance wins.
    if (d < bestDistance) {
      bestDistance = d;
      best = c;
    }
  }
  return best;
}

// Tries the corners top-left, top-right, bottom-left, bottom-right and returns the first hit, so a
// hit at an earlier corner wins even when a later one is nearer.
TTovalComponent* TTovalModel::GetatRect(int SLeft, int STop, int SRight, int SBottom,
                                        const TTovalComponent* neglectcomp) {
  for (TPoint p :
       {TPoint{SLeft, STop}, TPoint{SRight, STop}, TPoint{SLeft, SBottom}, TPoint{SRight, SBottom}})
    if (TTovalComponent* c = GetXY(p.x, p.y, neglectcomp))
      return c;
  return nullptr;
}
