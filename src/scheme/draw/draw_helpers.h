#pragma once
// What the drawing of the different kinds shares.
#include "scheme/geometry/points.h"
#include "scheme/components/styles.h"

#include <vector>

class TFlow;
class TTovalComponent;
class TZoomCanvas;
struct TCompStyle;

// The pen of flows and connectors with an open end.
inline constexpr TColor UnconnectedGrey = 0xB0B0B0;

// A filled arrow head with its tip at tip, pointing away from tail; scheme coordinates.
void DrawArrowHead(TZoomCanvas& Canvas, TPoint tail, TPoint tip);

// Pen (colour, width, style) and brush of the style.
void UseStyle(TZoomCanvas& Canvas, const TCompStyle& style, TColor penColor);

// Everything the component may paint lies inside this rectangle; em is an upper bound of the
// size of one character of the font, in scheme units.
TRect PaintBounds(const TTovalComponent& comp, int em);

// The orthogonal path of a flow from start to drawn end, and where its valve sits on it.
struct TFlowPath {
  std::vector<TPoint> Points;
  TPoint Valve;
  bool Upright = false;
};
TFlowPath FlowPathOf(const TFlow& f);

// Stores the valve point and orientation that drawing would store, without drawing.
void PlaceValve(TFlow& f);
