// Positions in XMILE's view are centres; a flow's pipe runs from its first point to its last,
// and an end that touches no stock is a cloud.
#include "exchange/xmile_write_view.h"

#include "exchange/xmile.h"
#include "exchange/xmile_translate_out.h"
#include "exchange/xmile_write_names.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"

#include <cmath>
#include <numbers>

namespace {

struct TCentre {
  double x = 0, y = 0;
};

TCentre CentreOf(const TTovalComponent& c) {
  // A flow sits at its valve; other components at the centre of their rectangle.
  if (c.TheType() == ctFlow) {
    const auto& flow = static_cast<const TFlow&>(c);
    return {double(flow.ValveX()), double(flow.ValveY())};
  }
  const TRect r = c.Rect();
  return {(r.Left + r.Right) / 2.0, (r.Top + r.Bottom) / 2.0};
}

// Hundredths are finer than any screen shows.
std::string Coordinate(double v) {
  // Scaled to XMILE's view first, then rounded to hundredths, so the written number stays short.
  return XmileNumber(std::round(v * XmileViewScale * 100) / 100);
}

void SetPosition(pugi::xml_node node, double x, double y) {
  node.append_attribute("x") = Coordinate(x).c_str();
  node.append_attribute("y") = Coordinate(y).c_str();
}

const char* ViewElement(TComptype kind) {
  switch (kind) {
  case ctStatevar:
    return "stock";
  case ctFlow:
    return "flow";
  default:
    return "aux";
  }
}

// The pipe's two points are the flow's from point and its own X, Y, scaled like every other
// position.
void WriteFlowPipe(pugi::xml_node flow, const TTovalComponent& c) {
  pugi::xml_node pts = flow.append_child("pts");
  SetPosition(pts.append_child("pt"), c.FromX(), c.FromY());
  SetPosition(pts.append_child("pt"), c.X(), c.Y());
}

// The direction a connector leaves its source, in degrees counter-clockwise from the right; the
// drawing's y grows downwards.
double LeavingAngle(const TConnector& c, TCentre from, TCentre to) {
  // A default curve points straight at the target; otherwise the leaving direction follows the
  // connector's first help point.
  const TCentre towards =
      c.DefaultCurve() ? to : TCentre{double(c.FromHelpX()), double(c.FromHelpY())};
  const double degrees =
      std::atan2(from.y - towards.y, towards.x - from.x) * 180 / std::numbers::pi;
  // Negative angles are moved into 0 to 360: -90 becomes 270; the result is rounded to hundredths.
  return std::round((degrees < 0 ? degrees + 360 : degrees) * 100) / 100;
}

} // namespace

void WriteXmileView(pugi::xml_node views, const TTovalModel& model, const TXmileNames& names) {
  pugi::xml_node view = views.append_child("view");
  // Components the names do not hold are left out of the view; the remaining ones go out in the
  // model's order.
  for (const auto& c : model.ComponentList()) {
    const auto name = names.Name(c->Symbol());
    if (!name)
      continue;
    pugi::xml_node node = view.append_child(ViewElement(c->TheType()));
    node.append_attribute("name") = name->c_str();
    const TCentre centre = CentreOf(*c);
    SetPosition(node, centre.x, centre.y);
    if (c->TheType() == ctFlow)
      WriteFlowPipe(node, *c);
    else if (c->TheType() == ctStatevar) {
      // Only stocks carry a size.
      node.append_attribute("width") = Coordinate(c->width()).c_str();
      node.append_attribute("height") = Coordinate(c->height()).c_str();
    }
  }
  int uid = 0;
  // Connectors come after all other elements; uids count from 1 in the order written. from and to
  // hold the Identifier form, quoted where needed, while the name attributes above hold the plain
  // Name.
  for (const auto& c : model.ComponentList()) {
    if (c->TheType() != ctConnector || !c->From() || !c->aTo())
      continue;
    const auto from = names.Identifier(c->From()->Symbol());
    const auto to = names.Identifier(c->aTo()->Symbol());
    if (!from || !to)
      continue;
    pugi::xml_node node = view.append_child("connector");
    node.append_attribute("uid") = ++uid;
    const double angle =
        LeavingAngle(static_cast<const TConnector&>(*c), CentreOf(*c->From()), CentreOf(*c->aTo()));
    node.append_attribute("angle") = XmileNumber(angle).c_str();
    node.append_child("from").text() = from->c_str();
    node.append_child("to").text() = to->c_str();
  }
}
