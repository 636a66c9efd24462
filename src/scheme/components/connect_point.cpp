/*
 * Finds where a line from an outside point meets a component's outline, so connections end on the
 * border. The centre is the box middle, or the valve for a flow, and the box is resized for matrix
 * components and valve orientation. The style's shape then selects an ellipse, a clamped rounded
 * rectangle or a plain rectangle cut.
 */
#include "scheme/components/components.h"

#include "scheme/model/model.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounds to nearest; under the default rounding mode halves go to the even neighbour.
int Round(double v) {
  return static_cast<int>(std::lrint(v));
}

// Radius of the ellipse of size w by h in direction theta.
double EllipseRadius(double area, double w, double h, double theta) {
  double a = h / 2 * std::cos(theta);
  double b = w / 2 * std::sin(theta);
  return area / std::sqrt(a * a + b * b);
}

} // namespace

TPoint TTovalComponent::ConnectPoint(TPoint fromP) const {
  int cx = FX + width() / 2;
  int cy = FY + height() / 2;
  int w = width();
  int h = height();
  auto* flow = dynamic_cast<const TFlow*>(this);
  if (flow) {
    cx = flow->ValveX();
    cy = flow->ValveY();
  }
  if (FTheModel->IsMatrix() && (FNRows > 1 || FNCols > 1)) {
    w += 5;
    h += 4;
    cx -= 3;
    cy -= 5;
  } else if (flow) {
    if (IsVerticalValve()) {
      w += 4;
      h -= 14;
      cx += 6;
    } else {
      w -= 10;
      h += 8;
      cy += 10;
    }
    if (FTheType == ctTrain && IsVerticalValve()) {
      w += 10;
      h -= 4;
      cx += 18;
      cy += 5;
    }
  }
  double dx = fromP.x - cx;
  double dy = fromP.y - cy;
  // A zero offset would make the slope dy / dx below divide by zero, so each axis is nudged to one
  // pixel.
  if (dx == 0)
    dx = 1;
  if (dy == 0)
    dy = 1;
  double theta = std::atan2(dy, dx);

  switch (Style().Shape) {
  case skEllipse: {
    // For a 50 by 45 box and theta 0 the radius is 562.5 / 22.5 = 25, plus 2 gives a point 27
    // pixels right of the centre.
    double r = EllipseRadius(w * h / 4.0, w, h, theta) + 2;
    return {cx + Round(r * std::cos(theta)), cy + Round(r * std::sin(theta))};
  }
  case skRoundRect: {
    double r = EllipseRadius(w * 1.05 * h / 4.0, w, h, theta) + 2;
    int x = std::clamp(cx + Round(r * std::cos(theta)), cx - w / 2 - 2, cx + w / 2 + 2);
    int y = std::clamp(cy + Round(r * std::sin(theta)), cy - h / 2 - 2, cy + h / 2 + 2);
    return {x, y};
  }
  default:
    break;
  }
  TRect B{cx - w / 2 - 2, cy - h / 2 - 2, cx + w / 2 + 2, cy + h / 2 + 2};
  double s = dy / dx;
  double offset = cy - cx * s; // where the line through the centre crosses x = 0
  int e = dy < 0 ? B.Top : B.Bottom;
  int v = Round((e - offset) / s);
  if (dx < 0) {
    if (v > B.Left)
      return {v, e};
    return {B.Left, Round(offset + s * B.Left)};
  }
  if (v < B.Right)
    return {v, e};
  return {B.Right, Round(offset + s * B.Right)};
}
