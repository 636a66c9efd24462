// The generic component: outline, labels, matrix shadow and selection rectangle.
#include "scheme/components/components.h"
#include "scheme/draw/draw_helpers.h"
#include "scheme/geometry/geometry_math.h"
#include "scheme/model/model.h"
#include "scheme/draw/zoom_canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

using geometry::Round;

void UseStyle(TZoomCanvas& Canvas, const TCompStyle& style, TColor penColor) {
  Canvas.Pen.Color = penColor;
  Canvas.Pen.Width = style.penwidth;
  Canvas.Pen.Style = style.penstyle;
  Canvas.Brush().Color = style.brushcolor;
  Canvas.Brush().Style = style.brushstyle;
}

// Marks are drawn only when the model does not hide selection and reports this component as
// selected.
bool TTovalComponent::DrawnSelected() const {
  return !FTheModel->HideSelection() && FTheModel->IsSelected(this);
}

namespace {

// The shadow is drawn only in a matrix model, and only for components with more than one row or
// column.
bool ShowsMatrix(const TTovalComponent& c) {
  return c.TheModel()->IsMatrix() && (c.NRows() > 1 || c.NCols() > 1);
}

// The ratio of width to the height left above the label, as real division gives it.
double CloudRatio(int w, int hh) {
  if (hh != 0)
    return double(w) / hh;
  // With zero height the quotient follows real division: 0/0 gives NaN, and a nonzero width gives
  // an infinity of its own sign.
  if (w == 0)
    return std::numeric_limits<double>::quiet_NaN();
  return w > 0 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
}

} // namespace

// H is the label height kept free at the bottom, so every outline stops at y + h - H. dx and dy
// shift only the drawn outline, which lets the matrix shadow reuse this code; FSymbolRect is set
// from FX and FY without them.
void TTovalComponent::DrawShape(TZoomCanvas& Canvas, int dx, int dy, int H) {
  const int w = width();
  const int h = height();
  const int x = FX + dx;
  const int y = FY + dy;
  switch (Style().Shape) {
  case skRectangle:
    Canvas.Rectangle(x, y, x + w, y + h - H);
    return;
  case skRoundRect:
    Canvas.RoundRect(x, y, x + w, y + h - H, w - 10, h - 10 - H);
    return;
  case skEllipse:
    Canvas.Ellipse(x, y, x + w, y + h - H);
    return;
  case skBar:
    // The bar is a vertical line left of centre with a small circle at its middle, and the symbol
    // area's left side moves to just right of the line.
    Canvas.MoveTo(x + w / 2 - 6, y);
    Canvas.LineTo(x + w / 2 - 6, y + h - H);
    Canvas.Circle(x + w / 2 - 8, y + (h - H) / 2, 4);
    FSymbolRect.Left = FX + w / 2 - 3;
    return;
  case skHbar: {
    const int T = FY + h / 10;
    Canvas.MoveTo(x, T + dy - 1);
    Canvas.LineTo(x + w, T + dy - 1);
    Canvas.Circle(x + w / 2 - 2, T + dy - 3, 4);
    FSymbolRect.Top = T;
    return;
  }
  case skCloud: {
    const int hh = h - H;
    // For positive sizes u is the smaller of w/20 and hh/14, since w/hh <= 20/14 is the same test.
    // With w = 40 and hh = 50 the ratio is 0.8, u = 2 and each circle is 28 across. A NaN or
    // +infinity ratio fails the test and gives u = hh/14 = 0.
    const double u = CloudRatio(w, hh) <= 1.4285714 ? w / 20.0 : hh / 14.0;
    const int d = Round(14 * u);
    Canvas.Circle(x - Round(2 * u), y + Round(5 * u) - H, d);
    Canvas.Circle(x + Round(8 * u), y + Round(5 * u) - H, d);
    Canvas.Circle(x + Round(3 * u), y - H, d);
    return;
  }
  case skNone:
  case skValve:
  case skTrain:
  case skConnector:
    return;
  }
}

void TTovalComponent::DrawSelection(TZoomCanvas& Canvas) {
  if (!DrawnSelected())
    return;
  TRect r = Rect();
  // The box is extended up and left by the shadow's offset so that it covers the matrix shadow as
  // well.
  if (ShowsMatrix(*this)) {
    r.Top -= 5;
    r.Left -= 4;
  }
  Canvas.DrawFocusRect({r.Left - 4, r.Top - 4, r.Right + 4, r.Bottom + 8});
}

void TTovalComponent::Draw(TZoomCanvas& Canvas) {
  const TCompStyle& st = Style();
  const int w = width();
  const int h = height();
  if (FVisible) {
    // DrawShape moves a side of the symbol area of bars; the setter must see the whole change.
    const TRect previousSymbolArea = FSymbolRect;
    const std::string& label = st.SwapTextSymbol ? FSymbol : FText;
    UseStyle(Canvas, st, st.pencolor);
    TSize size = Canvas.TextExtent(label);
    int H = 0;
    TRect textArea = NoRect;
    // A label is drawn and its height reserved only when text is shown and, when swapped, the
    // symbol is shown too; otherwise H stays 0 and the outline uses the full height.
    if (st.ShowText && (!st.SwapTextSymbol || st.ShowSymbol)) {
      H = size.cy;
      textArea.Left = FX + (w - size.cx) / 2;
      textArea.Top = FY + h - H;
      textArea.Right = textArea.Left + size.cx;
      textArea.Bottom = textArea.Top + size.cy;
      Canvas.Brush().Style = bsClear;
      Canvas.TextOut(textArea.Left, textArea.Top, label);
      Canvas.Brush().Style = st.brushstyle;
    }
    SetTextRect(textArea);
    // The shadow comes first so that the main outline paints over it.
    if (ShowsMatrix(*this))
      DrawShape(Canvas, -4, -5, H);
    DrawShape(Canvas, 0, 0, H);
    if (st.ShowSymbol || (st.SwapTextSymbol && st.ShowText)) {
      const std::string& middle = st.SwapTextSymbol ? FText : FSymbol;
      TSize m = Canvas.TextExtent(middle);
      TRect area = FSymbolRect;
      // Bars keep the left side that DrawShape moved and horizontal bars keep the top; other kinds
      // centre the middle text within the height above the label.
      if (st.Shape != skBar)
        area.Left = FX + (w - m.cx) / 2;
      if (st.Shape != skHbar)
        area.Top = FY + (h - (m.cy + H)) / 2;
      area.Right = area.Left + m.cx;
      area.Bottom = area.Top + m.cy;
      Canvas.Brush().Style = bsClear;
      Canvas.TextOut(area.Left, area.Top, middle);
      FSymbolRect = previousSymbolArea;
      SetSymbolRect(area);
    } else {
      FSymbolRect = previousSymbolArea;
      SetSymbolRect(NoRect);
    }
    Canvas.Pen = TPen{clBlack, 1, psSolid};
    Canvas.Brush() = TBrush{clWhite, bsSolid};
  }
  DrawSelection(Canvas);
}

// Generous on purpose: labels are bounded by a full em per byte, shapes by twice their size.
TRect PaintBounds(const TTovalComponent& c, int em) {
  const TCompStyle& st = c.Style();
  // With a 100 by 40 style, pen 1, em 14 and a longest name of 5 bytes: margin 31, label 84, grow
  // 115, so the box spans X - 215 to X + 315 and Y - 169 to Y + 209.
  const int64_t margin = 30 + std::llabs(int64_t{st.penwidth});
  const int64_t label =
      (static_cast<int64_t>(std::max(c.Text().size(), c.Symbol().size())) + 1) * em;
  const int64_t w = std::llabs(int64_t{st.width});
  const int64_t h = std::llabs(int64_t{st.height});
  int64_t l, t, r, b, grow;
  if (c.TheType() == ctConnector) {
    // A default help point lies within 30 % of the chord from its end: no need to place it.
    auto* k = static_cast<const TConnector*>(&c);
    // Ends at (0, 0) and (100, 50) give a reach of 150 * 3 / 10 + 2 = 47 around each end whose
    // help point is the default.
    const int64_t reach =
        (std::llabs(int64_t{k->X()} - k->FromX()) + std::llabs(int64_t{k->Y()} - k->FromY())) * 3 /
            10 +
        2;
    l = std::min(k->FromX(), k->X());
    r = std::max(k->FromX(), k->X());
    t = std::min(k->FromY(), k->Y());
    b = std::max(k->FromY(), k->Y());
    const auto include = [&](int64_t x, int64_t y, int64_t around) {
      l = std::min(l, x - around);
      r = std::max(r, x + around);
      t = std::min(t, y - around);
      b = std::max(b, y + around);
    };
    // A help point counts as default only when both of its offsets are NoCoord; otherwise its
    // stored position is taken exactly.
    if (k->FromHelpXOff() == NoCoord && k->FromHelpYOff() == NoCoord)
      include(k->FromX(), k->FromY(), reach);
    else
      include(k->FromHelpX(), k->FromHelpY(), 0);
    if (k->HelpXOff() == NoCoord && k->HelpYOff() == NoCoord)
      include(k->X(), k->Y(), reach);
    else
      include(k->HelpX(), k->HelpY(), 0);
    grow = margin;
  } else if (c.IsConnector()) {
    l = std::min(c.FromX(), c.X());
    r = std::max(c.FromX(), c.X());
    t = std::min(c.FromY(), c.Y());
    b = std::max(c.FromY(), c.Y());
    grow = margin + 40 + std::max(w, h) + label + em;
  } else {
    l = int64_t{c.X()} - w;
    t = int64_t{c.Y()} - h - em;
    r = int64_t{c.X()} + 2 * w;
    b = int64_t{c.Y()} + 2 * h + em;
    grow = margin + label;
  }
  return {geometry::Clamp(l - grow), geometry::Clamp(t - grow), geometry::Clamp(r + grow),
          geometry::Clamp(b + grow)};
}
