// The connector's curve help points, the flow's valve orientation, and the component's notice of
// changed geometry.
#include "scheme/components/components.h"
#include "scheme/geometry/geometry_math.h"
#include "scheme/model/model.h"

#include <cmath>
#include <numbers>

using geometry::Round;

namespace {

// The default help points sit at 30 % of the chord, 36 degrees to the left of it.
struct TChord {
  double Theta;
  double Length;
};

// Angle in radians (from atan2) and length of the chord from the start to the end point, computed
// in double so differences of extreme ints cannot overflow.
TChord ChordOf(int fromX, int fromY, int x, int y) {
  double dx = double(x) - fromX;
  double dy = double(y) - fromY;
  return {std::atan2(dy, dx), std::sqrt(dx * dx + dy * dy)};
}

constexpr double HelpAngle = std::numbers::pi / 5;
constexpr double HelpShare = 0.3;

// Help points are stored relative to their end, so they move with it; NoCoord passes through as
// unset, and the difference is clamped to int.
int Offset(int base, int value) {
  return value == NoCoord ? NoCoord : geometry::Clamp(int64_t{value} - base);
}

} // namespace

// Tells the model only when the component belongs to one; the model then notes the ends and
// updates its hit index.
void TTovalComponent::GeometryChanged() {
  if (InModel())
    FTheModel->GeometryChanged(this);
}

// With a the horizontal and b the vertical extent: when a < b the result is a < 20, otherwise b >=
// 20. E.g. a=10, b=100 gives true; a=100, b=30 gives true; a=100, b=10 gives false.
bool TFlow::IsVerticalValve() const {
  int64_t a = std::llabs(int64_t{FFromX} - FX);
  int64_t b = std::llabs(int64_t{FFromY} - FY);
  if (a < b)
    return a < 20;
  return b >= 20;
}

// A stored offset wins; otherwise the point lies 30% along the chord turned by -HelpAngle from the
// start. E.g. from (0,0) to (100,0) it is x = round(30·cos(-36°)) = 24, and FromHelpY gives -18.
int TConnector::FromHelpX() const {
  if (FFromHelpXOff != NoCoord)
    return geometry::Add(FFromX, FFromHelpXOff);
  TChord c = ChordOf(FFromX, FFromY, FX, FY);
  return geometry::Add(FFromX, Round(HelpShare * c.Length * std::cos(c.Theta - HelpAngle)));
}

int TConnector::FromHelpY() const {
  if (FFromHelpYOff != NoCoord)
    return geometry::Add(FFromY, FFromHelpYOff);
  TChord c = ChordOf(FFromX, FFromY, FX, FY);
  return geometry::Add(FFromY, Round(HelpShare * c.Length * std::sin(c.Theta - HelpAngle)));
}

// Measured back from the end with theta + HelpAngle, so for the chord (0,0)–(100,0) the point is
// at 100 - 24 = 76, and HelpY gives 0 - 18 = -18, mirroring the start's help point.
int TConnector::HelpX() const {
  if (FHelpXOff != NoCoord)
    return geometry::Add(FX, FHelpXOff);
  TChord c = ChordOf(FFromX, FFromY, FX, FY);
  return geometry::Add(FX, -int64_t{Round(HelpShare * c.Length * std::cos(c.Theta + HelpAngle))});
}

int TConnector::HelpY() const {
  if (FHelpYOff != NoCoord)
    return geometry::Add(FY, FHelpYOff);
  TChord c = ChordOf(FFromX, FFromY, FX, FY);
  return geometry::Add(FY, -int64_t{Round(HelpShare * c.Length * std::sin(c.Theta + HelpAngle))});
}

// The setters keep offsets, not absolute points; passing NoCoord restores the default for that one
// axis.
void TConnector::SetFromHelpX(int Value) {
  SetCoord(FFromHelpXOff, Offset(FFromX, Value));
}

void TConnector::SetFromHelpY(int Value) {
  SetCoord(FFromHelpYOff, Offset(FFromY, Value));
}

void TConnector::SetHelpX(int Value) {
  SetCoord(FHelpXOff, Offset(FX, Value));
}

void TConnector::SetHelpY(int Value) {
  SetCoord(FHelpYOff, Offset(FY, Value));
}

// Only true resets all four offsets to the default curve; false leaves a shaped curve as it is.
void TConnector::SetDefaultCurve(bool Value) {
  if (!Value)
    return;
  SetHelpOffsets(NoCoord, NoCoord, NoCoord, NoCoord);
}
