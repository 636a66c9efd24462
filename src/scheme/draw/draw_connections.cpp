// Connectors as curves with an arrow head, flows as orthogonal paths with a valve, trains with a
// locomotive.
#include "scheme/components/components.h"
#include "scheme/draw/draw_helpers.h"
#include "scheme/geometry/geometry_math.h"
#include "scheme/model/model.h"
#include "scheme/draw/zoom_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using geometry::Round;

namespace {

// A missing end and a cloud both count as open.
bool OpenEnd(const TTovalComponent* end) {
  return !end || end->TheType() == ctCloud;
}

// The grey rule: an open component is grey, except while the user drags it.
bool DrawnOpen(const TTovalComponent& c) {
  // A connector is open when either end is missing; a flow only when neither end is a real
  // component, so a flow from a cloud into a stock counts as connected.
  bool open = c.TheType() == ctConnector ? (!c.From() || !c.aTo())
                                         : (OpenEnd(c.From()) && OpenEnd(c.aTo()));
  if (!open)
    return false;
  return !(c.TheModel()->Dragging() && c.TheModel()->IsSelected(&c) &&
           !c.TheModel()->HideSelection());
}

void GreyRule(TZoomCanvas& Canvas, const TTovalComponent& c) {
  if (DrawnOpen(c))
    Canvas.Pen.Color = UnconnectedGrey;
}

// A 5 by 5 pixel dot centred on p marks a curve end or handle.
void DrawHelpPoint(TZoomCanvas& Canvas, TPoint p) {
  Canvas.Ellipse(p.x - 2, p.y - 2, p.x + 3, p.y + 3);
}

} // namespace

void DrawArrowHead(TZoomCanvas& Canvas, TPoint tail, TPoint tip) {
  double dx = double(tip.x) - tail.x;
  double dy = double(tip.y) - tail.y;
  double len = std::sqrt(dx * dx + dy * dy);
  // The negated test also catches a NaN length; a zero-length shaft gets a diagonal direction so a
  // head is still drawn.
  if (!(len >= 1e-30)) {
    len = 1;
    dx = std::sqrt(2.0);
    dy = std::sqrt(2.0);
  }
  // The tail is moved 20 pixels behind the tip along the same direction, so the head's sides below
  // come from a shaft of usable length.
  if (len < 20) {
    tail = {geometry::Add(tip.x, -int64_t{Round(20 * dx / len)}),
            geometry::Add(tip.y, -int64_t{Round(20 * dy / len)})};
    len = std::sqrt(dx * dx + dy * dy);
  }
  // c is the head's base 10 pixels back and d its notch about 7 back; e and f give a 4 pixel
  // sideways offset. Tail (0,0), tip (100,0): c = (90,0), d = (93,0), e = 0, f = 4, polygon
  // (90,-4), (100,0), (90,4), (93,0).
  TPoint c{geometry::Add(tip.x, -int64_t{Round(10 * dx / len)}),
           geometry::Add(tip.y, -int64_t{Round(10 * dy / len)})};
  TPoint d{geometry::Add(tip.x, -int64_t{Round(10 * dx / (1.4 * len))}),
           geometry::Add(tip.y, -int64_t{Round(10 * dy / (1.4 * len))})};
  double dx2 = double(c.x) - tail.x;
  double dy2 = double(c.y) - tail.y;
  double len2 = std::max(1.0, std::sqrt(dx2 * dx2 + dy2 * dy2));
  int e = Round(4 * dy2 / len2);
  int f = Round(4 * dx2 / len2);
  // The head is filled in the line colour, then the brush returns to white for later shapes.
  Canvas.Brush().Color = Canvas.Pen.Color;
  Canvas.Polygon({{c.x + e, c.y - f}, tip, {c.x - e, c.y + f}, d});
  Canvas.Brush().Color = clWhite;
}

void TConnector::Draw(TZoomCanvas& Canvas) {
  // Nothing is written on a connector, so no label can be edited on it.
  SetSymbolRect(NoRect);
  SetTextRect(NoRect);
  // The label rectangles are cleared before this test, so a hidden connector keeps none.
  if (!FVisible)
    return;
  const TCompStyle& st = Style();
  UseStyle(Canvas, st, st.pencolor);
  GreyRule(Canvas, *this);
  TPoint start{FFromX, FFromY};
  TPoint fromHelp{FromHelpX(), FromHelpY()};
  TPoint help{HelpX(), HelpY()};
  TPoint end{FX, FY};
  // One cubic Bezier segment whose control points are the two help points.
  Canvas.PolyBezier({start, fromHelp, help, end});
  Canvas.Pen.Style = psSolid;
  DrawHelpPoint(Canvas, start);
  TPoint tail = help;
  // With the second help point on the end the curve has no end tangent, so the arrow aims along
  // the direction from the source component to the target, placed to end at the tip.
  if (help == end && FFrom && FTo)
    tail = {geometry::Clamp(int64_t{FFrom->X()} + FX - FTo->X()),
            geometry::Clamp(int64_t{FFrom->Y()} + FY - FTo->Y())};
  DrawArrowHead(Canvas, tail, end);
  // A selected connector also shows its handles joined to the ends they steer.
  if (DrawnSelected()) {
    DrawHelpPoint(Canvas, fromHelp);
    DrawHelpPoint(Canvas, help);
    Canvas.MoveTo(start.x, start.y);
    Canvas.LineTo(fromHelp.x, fromHelp.y);
    Canvas.MoveTo(end.x, end.y);
    Canvas.LineTo(help.x, help.y);
  }
  // Pen and brush are reset so later drawing does not inherit the style.
  Canvas.Pen.Color = clBlack;
  Canvas.Brush().Color = clWhite;
  Canvas.Pen.Width = 1;
}

// Builds an orthogonal path and valve spot. A run mostly vertical with under 20 pixels sideways,
// or mostly horizontal with under 20 pixels up or down, is one segment keeping the start's x or y;
// otherwise three segments turn at a line set by the valve's relative position. Equal offsets
// count as horizontal. From (0,0) to (100,50) with ValveRelXpos 0.5: (0,0), (50,0), (50,50),
// (100,50), upright valve on x = 50.
TFlowPath FlowPathOf(const TFlow& f) {
  const int fx = f.FromX(), fy = f.FromY(), x = f.X(), y = f.Y();
  const int64_t dx = std::llabs(int64_t{fx} - x);
  const int64_t dy = std::llabs(int64_t{fy} - y);
  const auto along = [](int from, int to, double rel) {
    return geometry::Add(from, Round((double(to) - from) * rel));
  };
  TFlowPath p;
  p.Points.push_back({fx, fy});
  if (dy > dx) {
    if (dx < 20) {
      p.Points.push_back({fx, y});
      p.Valve = {fx, along(fy, y, f.ValveRelYpos())};
      p.Upright = true;
    } else {
      int m = along(fy, y, f.ValveRelYpos());
      p.Points.insert(p.Points.end(), {{fx, m}, {x, m}, {x, y}});
      p.Valve = {along(fx, x, f.ValveRelXpos()), m};
      p.Upright = false;
    }
  } else if (dy < 20) {
    p.Points.push_back({x, fy});
    p.Valve = {along(fx, x, f.ValveRelXpos()), fy};
    p.Upright = false;
  } else {
    int m = along(fx, x, f.ValveRelXpos());
    p.Points.insert(p.Points.end(), {{m, fy}, {m, y}, {x, y}});
    p.Valve = {m, along(fy, y, f.ValveRelYpos())};
    p.Upright = true;
  }
  return p;
}

// Stores the valve's place and orientation without drawing; the 12 pixel lift for a lying train
// matches what TTrain::DrawValve records.
void PlaceValve(TFlow& f) {
  TFlowPath p = FlowPathOf(f);
  // The locomotive of a lying train stands above the path.
  if (f.TheType() == ctTrain && !p.Upright)
    p.Valve.y = geometry::Add(p.Valve.y, -12);
  f.SetValveX(p.Valve.x);
  f.SetValveY(p.Valve.y);
  f.SetVertValve(p.Upright);
}

void TFlow::Draw(TZoomCanvas& Canvas) {
  // A flow writes its text at the valve only; a symbol area left from another kind is void.
  SetSymbolRect(NoRect);
  if (!FVisible)
    return;
  const TCompStyle& st = Style();
  UseStyle(Canvas, st, st.pencolor);
  GreyRule(Canvas, *this);
  TFlowPath path = FlowPathOf(*this);
  Canvas.MoveTo(path.Points[0].x, path.Points[0].y);
  for (size_t i = 1; i < path.Points.size(); ++i)
    Canvas.LineTo(path.Points[i].x, path.Points[i].y);
  DrawValve(Canvas, path.Valve, path.Upright);
  // DrawValve left the pen in pencolor2, so line colour and grey rule are set again for the arrow.
  Canvas.Pen.Color = st.pencolor;
  GreyRule(Canvas, *this);
  const size_t n = path.Points.size();
  // Every path has at least two points, so the head sits on the last segment.
  DrawArrowHead(Canvas, path.Points[n - 2], path.Points[n - 1]);
}

// Draws a bow tie with a box to the right when upright or below when lying, records the valve's
// place and orientation, which ConnectPoint reads, and writes the text beside the box.
void TFlow::DrawValve(TZoomCanvas& Canvas, TPoint P, bool Vertical) {
  const TCompStyle& st = Style();
  UseStyle(Canvas, st, st.pencolor2);
  GreyRule(Canvas, *this);
  const int x = P.x;
  const int y = P.y;
  if (Vertical)
    Canvas.Polygon({{x - 10, y - 10},
                    {x + 10, y + 10},
                    {x + 20, y + 10},
                    {x + 20, y - 10},
                    {x + 10, y - 10},
                    {x - 10, y + 10},
                    {x - 10, y - 10}});
  else
    Canvas.Polygon({{x - 10, y - 10},
                    {x + 10, y + 10},
                    {x + 10, y + 20},
                    {x - 10, y + 20},
                    {x - 10, y + 10},
                    {x + 10, y - 10},
                    {x - 10, y - 10}});
  SetValveX(x);
  SetValveY(y);
  FVertValve = Vertical;
  TSize size = Canvas.TextExtent(FText);
  TPoint at = Vertical ? TPoint{x + 20, y} : TPoint{x - size.cx / 2, y + 20};
  // A clear brush writes the text transparently; the brush is made solid again afterwards.
  Canvas.Brush().Style = bsClear;
  Canvas.TextOut(at.x, at.y, FText);
  SetTextRect({at.x, at.y, at.x + size.cx, at.y + size.cy});
  Canvas.Brush().Style = bsSolid;
  if (!DrawnSelected())
    return;
  const double w = width();
  const double h = height();
  const int vx = ValveX();
  const int vy = ValveY();
  // The focus rectangle reaches further on the box's side: right when upright, down when lying.
  if (Vertical)
    Canvas.DrawFocusRect(
        {vx - Round(0.45 * w), vy - Round(0.5 * h), vx + Round(0.85 * w), vy + Round(0.5 * h)});
  else
    Canvas.DrawFocusRect(
        {vx - Round(0.5 * w), vy - Round(0.5 * h), vx + Round(0.5 * w), vy + Round(0.75 * h)});
}

namespace {

// The locomotive's body, facing the way the train runs.
std::vector<TPoint> LyingBody(int x, int y, int facing) {
  // facing is +1 or -1 and mirrors the body left to right; the last point repeats the first.
  const int s = facing;
  return {{x - 15 * s, y},      {x - 15 * s, y - 30}, {x, y - 30},          {x, y - 15},
          {x + 9 * s, y - 15},  {x + 9 * s, y - 26},  {x + 14 * s, y - 26}, {x + 14 * s, y - 15},
          {x + 15 * s, y - 15}, {x + 15 * s, y},      {x - 15 * s, y}};
}

std::vector<TPoint> UprightBody(int x, int y, int facing) {
  const int s = facing;
  return {{x, y - 15 * s},      {x + 30, y - 15 * s}, {x + 30, y},          {x + 15, y},
          {x + 15, y + 9 * s},  {x + 26, y + 9 * s},  {x + 26, y + 14 * s}, {x + 15, y + 14 * s},
          {x + 15, y + 15 * s}, {x, y + 15 * s},      {x, y - 15 * s}};
}

// Sorts the corners so left <= right and top <= bottom.
TRect Ordered(int x1, int y1, int x2, int y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

} // namespace

void TTrain::DrawValve(TZoomCanvas& Canvas, TPoint P, bool Vertical) {
  const TCompStyle& st = Style();
  UseStyle(Canvas, st, st.pencolor2);
  GreyRule(Canvas, *this);
  const int x = P.x;
  const int y = P.y;
  TRect window;
  TPoint text;
  if (!Vertical) {
    // A lying locomotive stands 6 pixels above the path, and its valve point is recorded 12 above,
    // where PlaceValve puts it.
    const int yl = y - 6;
    const bool right = FlowsRight();
    Canvas.Polygon(LyingBody(x, yl, right ? 1 : -1));
    Canvas.Ellipse(x - 13, yl - 2, x - 3, yl + 8);
    Canvas.Ellipse(x + 3, yl - 2, x + 13, yl + 8);
    window =
        right ? TRect{x - 12, yl - 27, x - 3, yl - 15} : TRect{x + 3, yl - 27, x + 12, yl - 15};
    SetValveX(x);
    SetValveY(y - 12);
    TSize size = Canvas.TextExtent(FText);
    text = {x - size.cx / 2, y + 3};
  } else {
    // An upright locomotive is shifted 6 pixels right of the path.
    const int xu = x + 6;
    const bool down = FlowsDown();
    Canvas.Polygon(UprightBody(xu, y, down ? 1 : -1));
    Canvas.Ellipse(xu - 8, y + 3, xu + 2, y + 13);
    Canvas.Ellipse(xu - 8, y - 13, xu + 2, y - 3);
    window =
        down ? Ordered(xu + 15, y - 12, xu + 27, y - 3) : Ordered(xu + 15, y + 3, xu + 27, y + 12);
    SetValveX(x);
    SetValveY(y);
    text = {x + 2, y + 17};
  }
  // The window is always solid white, whatever the style's fill.
  Canvas.Brush() = TBrush{clWhite, bsSolid};
  Canvas.Rectangle(window);
  FVertValve = Vertical;
  TSize size = Canvas.TextExtent(FText);
  Canvas.Brush().Style = bsClear;
  Canvas.TextOut(text.x, text.y, FText);
  SetTextRect({text.x, text.y, text.x + size.cx, text.y + size.cy});
  Canvas.Brush() = TBrush{st.brushcolor, bsSolid};
  if (DrawnSelected()) {
    const double w = width();
    const double h = height();
    const int vx = ValveX();
    const int vy = ValveY();
    if (Vertical)
      Canvas.DrawFocusRect(
          {vx - Round(0.1 * h), vy - Round(0.75 * w), vx + Round(0.8 * h), vy + Round(0.6 * w)});
    else
      Canvas.DrawFocusRect(
          {vx - Round(0.75 * w), vy - Round(0.6 * h), vx + Round(0.75 * w), vy + Round(0.6 * h)});
  }
  Canvas.Pen.Color = clBlack;
}
