// Which component lies under a point, and which label of it.
#include "scheme/components/components.h"
#include "scheme/geometry/geometry_index.h"
#include "scheme/geometry/geometry_math.h"
#include "scheme/model/host.h"
#include "scheme/model/model.h"

#include <algorithm>
#include <cmath>

using geometry::Round;
using geometry::WithinBox;

namespace {

// On the straight leg when strictly between its ends horizontally and less than 3 off the line;
// vertical legs are covered by the boxes around the help points instead.
bool OnLeg(int px, int py, TPoint a, TPoint b) {
  if (!(std::min(a.x, b.x) < px && px < std::max(a.x, b.x)))
    return false;
  double y = a.y + (double(px) - a.x) * (double(b.y) - a.y) / (double(b.x) - a.x);
  return std::fabs(y - py) < 3;
}

bool SymbolAreaHolds(const TRect& r, int x, int y) {
  return !geometry::IsNoRect(r) && r.Left < int64_t{x} + 3 && int64_t{x} - 3 < r.Right &&
         r.Top < y && y < r.Bottom;
}

bool TextAreaHolds(const TRect& r, int x, int y) {
  return !geometry::IsNoRect(r) && r.Left < x && x < r.Right && r.Top < y && y < r.Bottom;
}

} // namespace

bool TTovalComponent::HasPoint(int aX, int aY) const {
  int64_t x = aX, y = aY;
  return FX - 5 < x && x < int64_t{FX} + width() + 5 && FY - int64_t{5} < y &&
         y < int64_t{FY} + height() + 5;
}

bool TFlow::HasPoint(int aX, int aY) const {
  if (TextAt(aX, aY))
    return true;
  return WithinBox(aX, aY, {ValveX(), ValveY()}, 20) || WithinBox(aX, aY, {FX, FY}, 5) ||
         WithinBox(aX, aY, {FFromX, FFromY}, 5);
}

bool TConnector::HasPoint(int aX, int aY) const {
  TPoint p0{FFromX, FFromY};
  TPoint p1{FromHelpX(), FromHelpY()};
  TPoint p2{HelpX(), HelpY()};
  TPoint p3{FX, FY};
  return OnLeg(aX, aY, p0, p1) || OnLeg(aX, aY, p1, p2) || OnLeg(aX, aY, p2, p3) ||
         WithinBox(aX, aY, p2, 5) || WithinBox(aX, aY, p1, 5);
}

// The text label wins over the symbol label where both are hit.
std::optional<TInlineEditor> TTovalComponent::TextAt(int aX, int aY) const {
  if (TextAreaHolds(FTextRect, aX, aY))
    return ieText;
  if (SymbolAreaHolds(FSymbolRect, aX, aY))
    return ieSymbol;
  return std::nullopt;
}

std::optional<TInlineEditor> TTovalComponent::HasText(int aX, int aY, bool doSelect) {
  std::optional<TInlineEditor> hit = TextAt(aX, aY);
  if (!hit || !doSelect)
    return hit;
  TSchemeHost& host = FTheModel->Host();
  const TZoomCanvas& zc = FTheModel->ZoomCanvas();
  double zoom = zc.Zoomfactor();
  int fontSize = Round(zc.Font.Size * zoom);
  if (SymbolAreaHolds(FSymbolRect, aX, aY)) {
    host.SetEditorText(ieSymbol, FSymbol);
    host.SizeEditor(ieSymbol, Round((double(FSymbolRect.Right) - FSymbolRect.Left + 15) * zoom),
                    -1);
    host.PlaceEditor(ieSymbol, zc.X2Scrn(FSymbolRect.Left), zc.Y2Scrn(FSymbolRect.Top));
    host.ShowEditor(ieSymbol, true);
    host.FocusEditor(ieSymbol);
    host.SetEditorFontSize(ieSymbol, fontSize);
    if (host.EditorVisible(ieText)) {
      SetText(host.EditorText(ieText));
      host.ShowEditor(ieText, false);
    }
  }
  if (*hit != ieText)
    return hit;
  host.SetEditorText(ieText, FText);
  host.SizeEditor(ieText, Round((double(FTextRect.Right) - FTextRect.Left + 15) * zoom),
                  Round(21 * zoom));
  host.PlaceEditor(ieText, zc.X2Scrn(FTextRect.Left), zc.Y2Scrn(FTextRect.Top));
  host.ShowEditor(ieText, true);
  host.FocusEditor(ieText);
  host.SetEditorFontSize(ieText, fontSize);
  if (host.EditorVisible(ieSymbol)) {
    SetSymbol(host.EditorText(ieSymbol));
    host.ShowEditor(ieSymbol, false);
  }
  return hit;
}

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
    if (d < bestDistance) {
      bestDistance = d;
      best = c;
    }
  }
  return best;
}

TTovalComponent* TTovalModel::GetatRect(int SLeft, int STop, int SRight, int SBottom,
                                        const TTovalComponent* neglectcomp) {
  for (TPoint p :
       {TPoint{SLeft, STop}, TPoint{SRight, STop}, TPoint{SLeft, SBottom}, TPoint{SRight, SBottom}})
    if (TTovalComponent* c = GetXY(p.x, p.y, neglectcomp))
      return c;
  return nullptr;
}
