// One mouse-move step of dragging a component or one of its handles, and the rubber band.
#include "scheme/components/components.h"
#include "scheme/geometry/geometry_math.h"
#include "scheme/model/host.h"
#include "scheme/model/model.h"

#include <algorithm>

namespace {

// Handles are grabbed within a Manhattan distance.
bool Near(TPoint a, TPoint b, int d) {
  // E.g. (0,0) and (3,3) are 6 apart, so within a reach of 6.
  return geometry::Manhattan(a, b) <= d;
}

// Each connecting component attached to comp follows it; the list is fetched again after each
// one because attaching may change it.
void FollowAttached(TTovalModel& model, TTovalComponent* comp) {
  for (TConnectKind kind : {cFrom, cTo}) {
    for (size_t i = 0;; ++i) {
      const std::vector<TTovalComponent*>& list = model.Connectors(comp, kind);
      if (i >= list.size())
        break;
      TTovalComponent* p = list[i];
      model.Connect(p, comp, kind == cFrom);
      p->CheckConnect();
    }
  }
}

// Every connector, not only the attached ones, is checked again.
void CheckAllConnectors(TTovalModel& model) {
  std::vector<TTovalComponent*> connectors = model.CompsOfType(ctConnector);
  for (TTovalComponent* c : connectors)
    c->CheckConnect();
}

} // namespace

void TTovalComponent::DragComponent(int SX, int SY) {
  TTovalModel& model = *FTheModel;
  TSchemeHost& host = model.Host();
  TTovalComponent* target = model.GetXY(SX, SY, this);
  int x = model.ZoomCanvas().Scrn2X(SX);
  int y = model.ZoomCanvas().Scrn2Y(SY);
  // The grab offset is taken while it is still (0,0): grabbing (105,60) on a box at (100,50) and
  // moving to (200,80) puts the box at (195,70).
  if (FDragKind == dUnknown)
    FDragKind = dTo;
  if (FDragPoint == TPoint{0, 0})
    FDragPoint = {geometry::Clamp(int64_t{x} - FX), geometry::Clamp(int64_t{y} - FY)};
  // A component whose end is attached through FTo is not moved here.
  if (FDragKind == dTo && !FTo) {
    SetX(geometry::Add(x, -int64_t{FDragPoint.x}));
    SetY(geometry::Add(y, -int64_t{FDragPoint.y}));
  }
  // Only the end snaps: a start or help point dragged over a component leaves the end alone.
  if (IsConnector() && target && FDragKind == dTo && model.CanConnect(this, target, false)) {
    host.SetStatusText("Connect to " + target->Symbol() + "?");
    host.ConnectOffered(*this, true);
    // The end jumps to the point of the target that ConnectPoint picks for the current end.
    TPoint p = target->ConnectPoint({FX, FY});
    SetX(p.x);
    SetY(p.y);
  } else if (host.StatusText().find("Connect to ") != std::string::npos) {
    host.ConnectOffered(*this, false);
    host.SetStatusText("");
  }
  FollowAttached(model, this);
}

void TStatevar::DragComponent(int SX, int SY) {
  TTovalComponent::DragComponent(SX, SY);
  CheckAllConnectors(*FTheModel);
}

void TCloud::DragComponent(int SX, int SY) {
  TTovalComponent::DragComponent(SX, SY);
  CheckAllConnectors(*FTheModel);
}

void TConnector::DragComponent(int SX, int SY) {
  TTovalModel& model = *FTheModel;
  TPoint mouse{model.ZoomCanvas().Scrn2X(SX), model.ZoomCanvas().Scrn2Y(SY)};
  FDragKind = dTo;
  // The handle is chosen anew each step from the mouse position: with the connector tool up and
  // more than 14 from the end, the first handle within 6 wins, start before help points.
  if (!model.Host().ConnectorToolDown() && !Near(mouse, {FX, FY}, 14)) {
    if (Near(mouse, {FFromX, FFromY}, 6))
      FDragKind = dFrom;
    else if (Near(mouse, {FromHelpX(), FromHelpY()}, 6))
      FDragKind = dHelpFrom;
    else if (Near(mouse, {HelpX(), HelpY()}, 6))
      FDragKind = dHelpTo;
  }
  switch (FDragKind) {
  case dFrom:
    SetFromX(mouse.x);
    SetFromY(mouse.y);
    break;
  case dHelpFrom:
    SetFromHelpX(mouse.x);
    SetFromHelpY(mouse.y);
    break;
  case dHelpTo:
    SetHelpX(mouse.x);
    SetHelpY(mouse.y);
    break;
  default:
    break;
  }
  // The shared step then moves the whole connector and may snap its end, both only for dTo.
  TTovalComponent::DragComponent(SX, SY);
}

void TTovalModel::DragSelectBox(int SX, int SY) {
  SetSelected(nullptr);
  TPoint p{SchemeX(SX), SchemeY(SY)};
  // The first step anchors Left and Top; later steps move only the opposite corner, which may end
  // up left of or above it.
  if (!FDraggingSelectbox) {
    FDraggingSelectbox = true;
    FSelectBox.Left = p.x;
    FSelectBox.Top = p.y;
  }
  FSelectBox.Right = p.x;
  FSelectBox.Bottom = p.y;
  FHost->UpdatePaintBox();
}

namespace {

// Overlap with positive area; the component's box is taken with its sides in order.
bool Overlaps(const TRect& box, const TTovalComponent& c) {
  int64_t l = std::min<int64_t>(c.X(), int64_t{c.X()} + c.width());
  int64_t r = std::max<int64_t>(c.X(), int64_t{c.X()} + c.width());
  int64_t t = std::min<int64_t>(c.Y(), int64_t{c.Y()} + c.height());
  int64_t b = std::max<int64_t>(c.Y(), int64_t{c.Y()} + c.height());
  // Strict comparisons leave out touching edges: a box ending at 10 and a component starting at 10
  // do not overlap.
  return std::max<int64_t>(l, box.Left) < std::min<int64_t>(r, box.Right) &&
         std::max<int64_t>(t, box.Top) < std::min<int64_t>(b, box.Bottom);
}

} // namespace

void TTovalModel::SetDraggingSelectBox(bool Value) {
  // Setting true, or false when no drag is running, only stores the flag.
  if (Value || !FDraggingSelectbox) {
    FDraggingSelectbox = Value;
    return;
  }
  SetSelected(nullptr);
  FTempList.clear();
  // A box dragged up or left is put in order before overlaps are sought.
  TRect box{
      std::min(FSelectBox.Left, FSelectBox.Right), std::min(FSelectBox.Top, FSelectBox.Bottom),
      std::max(FSelectBox.Left, FSelectBox.Right), std::max(FSelectBox.Top, FSelectBox.Bottom)};
  FSelectBox = box;
  for (const auto& c : FComponents)
    if (Overlaps(box, *c))
      FTempList.push_back(c.get());
  FSelectBox.Right = 0;
  FSelectBox.Bottom = 0;
  FDraggingSelectbox = false;
  std::vector<TTovalComponent*> collected = FTempList;
  MultiSelect(collected);
  if (FSelectList.empty())
    FHost->UpdatePaintBox();
}
