// Drawing on the recording canvas: shapes, paths, valves, locomotives, arrow heads, the grey rule.
#include "scheme/draw/recording_canvas.h"
#include "scheme/draw/draw_helpers.h"
#include "scheme/draw/scheme_picture.h"
#include "scheme_fixture.h"

#include <climits>
#include <cmath>
#include <stdexcept>

namespace {

// Draws into a TRecordingCanvas, so that each test can read back the exact shapes, points, pens
// and brushes.
class DrawTest : public SchemeTest {
public:
  TRecordingCanvas canvas;

  void DrawAll() {
    // Clearing first leaves only the records of this draw.
    canvas.Records.clear();
    model.Draw(canvas);
  }

  // The component alone, with the zoom canvas bound to the recorder.
  void DrawOne(TTovalComponent* c) {
    canvas.Records.clear();
    // The component draws through the model's zoom canvas, so that canvas must be pointed at the
    // recorder. The binding is removed afterwards, so the zoom canvas is not left pointing at it.
    model.ZoomCanvas().SetCanvas(&canvas);
    c->Draw(model.ZoomCanvas());
    model.ZoomCanvas().SetCanvas(nullptr);
  }

  std::vector<TPoint> LinePath() const {
    // The path is the first MoveTo point followed by the end point of each later LineTo. A MoveTo
    // after the first is ignored.
    std::vector<TPoint> path;
    for (const TCanvasRecord& r : canvas.Records) {
      if (r.Op == coMoveTo && path.empty())
        path.push_back(r.Points[0]);
      if (r.Op == coLineTo && !path.empty())
        path.push_back(r.Points[1]);
    }
    return path;
  }

  TTovalComponent* Flow(int fromX, int fromY, int x, int y, TComptype t = ctFlow) {
    // Adds a flow or discrete flow that starts at (fromX, fromY) and ends at (x, y).
    TTovalComponent* f = Add(t, fromX, fromY);
    f->SetX(x);
    f->SetY(y);
    return f;
  }
};

std::vector<TPoint> LyingValve(int x, int y) {
  // Seven points closing on the first: two crossing diagonals make the bow tie, and a bar 10 deep
  // lies below it.
  return {{x - 10, y - 10}, {x + 10, y + 10}, {x + 10, y + 20}, {x - 10, y + 20},
          {x - 10, y + 10}, {x + 10, y - 10}, {x - 10, y - 10}};
}

std::vector<TPoint> UprightValve(int x, int y) {
  // The same valve turned upright: the bar sits 10 to 20 right of the centre instead of below it.
  return {{x - 10, y - 10}, {x + 10, y + 10}, {x + 20, y + 10}, {x + 20, y - 10},
          {x + 10, y - 10}, {x - 10, y + 10}, {x - 10, y - 10}};
}

TEST_F(DrawTest, ZoomScalesPositionsAndPenWidth) {
  Add(ctStatevar, 10, 10);
  model.ZoomCanvas().SetZoomfactor(2);
  DrawAll();
  auto rects = canvas.OfKind(coRectangle);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].Rect.Left, 20);
  EXPECT_EQ(rects[0].Rect.Top, 20);
  // The box from 10 to 60 becomes 20 to 120 at zoom 2. The pen width is doubled as well, to 6.
  EXPECT_EQ(rects[0].Rect.Right, 120);
  EXPECT_EQ(rects[0].Pen.Width, 6);
  EXPECT_EQ(rects[0].Pen.Color, clBlue);
}

TEST_F(DrawTest, ZoomFactorIsBoundedAndClearResetsIt) {
  TZoomCanvas& zoom = model.ZoomCanvas();
  // The factor is held between 0.1 and 100, and NaN is taken as 100.
  zoom.SetZoomfactor(0.05);
  EXPECT_DOUBLE_EQ(zoom.Zoomfactor(), 0.1);
  zoom.SetZoomfactor(1e300);
  EXPECT_DOUBLE_EQ(zoom.Zoomfactor(), 100);
  zoom.SetZoomfactor(std::nan(""));
  EXPECT_DOUBLE_EQ(zoom.Zoomfactor(), 100);
  // Points far off the drawing area saturate instead of overflowing.
  EXPECT_EQ(zoom.X2Scrn(2'000'000'000), INT_MAX);
  EXPECT_EQ(zoom.Y2Scrn(-2'000'000'000), INT_MIN);
  zoom.SetZoomfactor(3);
  model.Clear();
  // Clearing the model sets the zoom back to 1.
  EXPECT_DOUBLE_EQ(model.ZoomCanvas().Zoomfactor(), 1);
}

TEST_F(DrawTest, StateVariableWritesTextBelowAndSymbolInTheRemainingBox) {
  TTovalComponent* x = Add(ctStatevar, 100, 100);
  DrawOne(x);
  auto texts = canvas.OfKind(coTextOut);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].Text, "State var");
  EXPECT_EQ(texts[1].Text, "X01");
  EXPECT_EQ(texts[0].Brush.Style, bsClear);
  TRect t = x->TextRect();
  TRect s = x->SymbolRect();
  int H = t.Bottom - t.Top;
  // The text rectangle ends at the bottom of the 45-high box. The drawn rectangle stops where the
  // text begins.
  EXPECT_EQ(t.Top, 100 + 45 - H);
  EXPECT_EQ(canvas.OfKind(coRectangle)[0].Rect.Bottom, 100 + 45 - H);
  // The symbol is centred in what is left of the box above the text.
  EXPECT_EQ(s.Top, 100 + (45 - (s.Bottom - s.Top + H)) / 2);
  EXPECT_EQ(s.Left, 100 + (50 - (s.Right - s.Left)) / 2);
}

TEST_F(DrawTest, FlowPathsAndValves) {
  struct TCase {
    TPoint to;
    std::vector<TPoint> path;
    std::vector<TPoint> valve;
    TPoint valvePoint;
    bool upright;
  };
  // An end offset of 10 is ignored and the line runs straight. An offset of 40 gives an elbow
  // whose middle segment crosses at half the distance. The valve sits at the middle of the middle
  // segment, lying on a horizontal segment and upright on a vertical one.
  const TCase cases[] = {
      {{100, 10}, {{0, 0}, {100, 0}}, LyingValve(50, 0), {50, 0}, false},
      {{100, 40}, {{0, 0}, {50, 0}, {50, 40}, {100, 40}}, UprightValve(50, 20), {50, 20}, true},
      {{10, 100}, {{0, 0}, {0, 100}}, UprightValve(0, 50), {0, 50}, true},
      {{40, 100}, {{0, 0}, {0, 50}, {40, 50}, {40, 100}}, LyingValve(20, 50), {20, 50}, false},
  };
  for (const TCase& c : cases) {
    auto* f = static_cast<TFlow*>(Flow(0, 0, c.to.x, c.to.y));
    DrawOne(f);
    EXPECT_EQ(LinePath(), c.path) << c.to.x << "," << c.to.y;
    auto polygons = canvas.OfKind(coPolygon);
    // Each flow draws two polygons: the valve first, then the arrow head.
    ASSERT_EQ(polygons.size(), 2u);
    EXPECT_EQ(polygons[0].Points, c.valve);
    EXPECT_EQ((TPoint{f->ValveX(), f->ValveY()}), c.valvePoint);
    EXPECT_EQ(f->IsVerticalValve(), c.upright);
    EXPECT_EQ(f->VertValve(), c.upright);
    // Deleting each flow leaves the next case with only its own flow.
    model.DeleteComp(f);
  }
}

TEST_F(DrawTest, FlowTextSitsUnderALyingValveAndBesideAnUprightOne) {
  auto* lying = static_cast<TFlow*>(Flow(0, 0, 100, 0));
  DrawOne(lying);
  TRect t = lying->TextRect();
  // Under a lying valve at (50,0), the text starts 20 lower and is centred on x 50. Beside an
  // upright valve at (0,50), it starts 20 to the right at the valve's height.
  EXPECT_EQ(t.Top, 20);
  EXPECT_EQ(t.Left, 50 - (t.Right - t.Left) / 2);
  auto* upright = static_cast<TFlow*>(Flow(0, 0, 0, 100));
  DrawOne(upright);
  EXPECT_EQ(upright->TextRect().Left, 20);
  EXPECT_EQ(upright->TextRect().Top, 50);
}

TEST_F(DrawTest, ArrowHeadGeometry) {
  TZoomCanvas& zc = model.ZoomCanvas();
  zc.SetCanvas(&canvas);
  zc.Pen.Color = clRed;
  DrawArrowHead(zc, {0, 0}, {100, 0});
  // Shorter than 20: the tail moves back to 20 from the tip.
  DrawArrowHead(zc, {95, 0}, {100, 0});
  // No length at all: the head points down and to the right.
  DrawArrowHead(zc, {50, 50}, {50, 50});
  zc.SetCanvas(nullptr);
  auto heads = canvas.OfKind(coPolygon);
  ASSERT_EQ(heads.size(), 3u);
  // The head reaches back 10 from the tip and spreads 4 to each side, with a notch 7 back from the
  // tip.
  std::vector<TPoint> expected{{90, -4}, {100, 0}, {90, 4}, {93, 0}};
  EXPECT_EQ(heads[0].Points, expected);
  EXPECT_EQ(heads[1].Points, expected);
  EXPECT_EQ(heads[0].Brush.Color, clRed);
  EXPECT_EQ(heads[2].Points[1], (TPoint{50, 50}));
  // With no direction at all, the notch lies up and left of the tip, so the head points down and
  // right.
  EXPECT_LT(heads[2].Points[3].x, 50);
  EXPECT_LT(heads[2].Points[3].y, 50);
  // The head is filled with the pen colour, and afterwards the brush is white.
  EXPECT_EQ(canvas.Brush.Color, clWhite);
}

TEST_F(DrawTest, OpenFlowIsGreyUnlessDraggedWhileSelected) {
  TTovalComponent* w1 = Add(ctCloud, 0, 0);
  TTovalComponent* w2 = Add(ctCloud, 300, 0);
  TTovalComponent* f = Flow(30, 7, 300, 7);
  model.Connect(f, w1, true);
  model.Connect(f, w2, false);
  DrawOne(f);
  // Both ends on clouds make the flow open: the line and the arrow head (polygon 1) are grey.
  EXPECT_EQ(canvas.OfKind(coLineTo)[0].Pen.Color, UnconnectedGrey);
  EXPECT_EQ(canvas.OfKind(coPolygon)[1].Pen.Color, UnconnectedGrey);
  model.SetSelected(f);
  model.SetDragging(true);
  DrawOne(f);
  // While the flow is selected and being dragged, the line is black.
  EXPECT_EQ(canvas.OfKind(coLineTo)[0].Pen.Color, clBlack);
  // Joined to a state variable at one end, it is no longer open.
  model.SetDragging(false);
  TTovalComponent* x = Add(ctStatevar, 400, 0);
  f->SetaTo(nullptr);
  model.Connect(f, x, false);
  DrawOne(f);
  EXPECT_EQ(canvas.OfKind(coLineTo)[0].Pen.Color, clBlack);
}

TEST_F(DrawTest, ConnectorDefaultCurveAndHelpPoints) {
  auto* c = static_cast<TConnector*>(Add(ctConnector, 0, 0));
  c->SetX(100);
  c->SetY(0);
  EXPECT_TRUE(c->DefaultCurve());
  // For a 100-long horizontal connector, the default help points lie 24 in from each end and 18
  // above the line.
  EXPECT_EQ((TPoint{c->FromHelpX(), c->FromHelpY()}), (TPoint{24, -18}));
  EXPECT_EQ((TPoint{c->HelpX(), c->HelpY()}), (TPoint{76, -18}));
  DrawOne(c);
  auto curves = canvas.OfKind(coPolyBezier);
  ASSERT_EQ(curves.size(), 1u);
  EXPECT_EQ(curves[0].Points, (std::vector<TPoint>{{0, 0}, {24, -18}, {76, -18}, {100, 0}}));
  EXPECT_EQ(curves[0].Pen.Color, UnconnectedGrey);
  // A small dot marks the start.
  EXPECT_EQ(canvas.OfKind(coEllipse)[0].Rect, (TRect{-2, -2, 3, 3}));

  c->SetHelpX(90);
  c->SetHelpY(30);
  // Help points are stored as offsets from the end, so moving the end to 200 moves the help point
  // with it to 190.
  EXPECT_EQ(c->HelpXOff(), -10);
  EXPECT_EQ(c->HelpYOff(), 30);
  EXPECT_FALSE(c->DefaultCurve());
  c->SetX(200);
  EXPECT_EQ(c->HelpX(), 190);
  c->SetDefaultCurve(false);
  EXPECT_FALSE(c->DefaultCurve());
  c->SetDefaultCurve(true);
  EXPECT_TRUE(c->DefaultCurve());
  // Making the curve default again resets the offsets to NoCoord.
  EXPECT_EQ(c->FromHelpYOff(), NoCoord);
}

TEST_F(DrawTest, SelectedConnectorShowsItsHelpPoints) {
  auto* c = static_cast<TConnector*>(Add(ctConnector, 0, 0));
  c->SetX(100);
  c->SetY(0);
  model.SetSelected(c);
  DrawAll();
  // Selection adds a handle at each help point to the start dot, and a line from each end to its
  // help point.
  EXPECT_EQ(canvas.OfKind(coEllipse).size(), 3u);
  auto lines = canvas.OfKind(coLineTo);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Points, (std::vector<TPoint>{{0, 0}, {24, -18}}));
  EXPECT_EQ(lines[1].Points, (std::vector<TPoint>{{100, 0}, {76, -18}}));
}

TEST_F(DrawTest, HiddenSelectedComponentShowsOnlyItsSelection) {
  TTovalComponent* x = Add(ctStatevar, 100, 100);
  x->SetVisible(false);
  model.SetSelected(x);
  DrawAll();
  ASSERT_EQ(canvas.Records.size(), 1u);
  EXPECT_EQ(canvas.Records[0].Op, coFocusRect);
  // Only the focus rectangle is drawn: 4 outside the left, top and right of the 50 by 45 box, and
  // down to 153.
  EXPECT_EQ(canvas.Records[0].Rect, (TRect{96, 96, 154, 153}));
}

TEST_F(DrawTest, MatrixComponentHasAShadowAndAWiderSelection) {
  model.SetIsMatrix(true);
  TTovalComponent* x = Add(ctStatevar, 100, 100);
  x->SetNRows(3);
  model.SetSelected(x);
  DrawAll();
  auto rects = canvas.OfKind(coRectangle);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0].Rect.Left, 96);
  // The matrix shadow is drawn first, at (96,95). The selection widens to (92,91).
  EXPECT_EQ(rects[0].Rect.Top, 95);
  EXPECT_EQ(canvas.OfKind(coFocusRect)[0].Rect, (TRect{92, 91, 154, 153}));
}

TEST_F(DrawTest, EmptyFreeTextDrawsNoShapeButCanBeHit) {
  TTovalComponent* q = Add(ctTextOnly, 100, 100);
  q->SetText("");
  DrawAll();
  for (const TCanvasRecord& r : canvas.Records)
    EXPECT_TRUE(r.Op == coTextOut && r.Text.empty()) << r.Op;
  // Nothing visible is drawn, but a hit inside the 150-wide box still finds the text.
  EXPECT_EQ(model.GetXY(110, 105, nullptr), q);
}

TEST_F(DrawTest, CloudIsThreeCircles) {
  TTovalComponent* w = Add(ctCloud, 100, 100); // 19 by 14: u = 19 / 20
  DrawOne(w);
  auto circles = canvas.OfKind(coEllipse);
  ASSERT_EQ(circles.size(), 3u);
  // Three circles, each 13 across: two side by side at the bottom and one centred above them.
  EXPECT_EQ(circles[0].Rect, (TRect{98, 105, 111, 118}));
  EXPECT_EQ(circles[1].Rect, (TRect{108, 105, 121, 118}));
  EXPECT_EQ(circles[2].Rect, (TRect{103, 100, 116, 113}));
}

TEST_F(DrawTest, LocomotiveFacesTheWayTheTrainRuns) {
  auto* right = static_cast<TFlow*>(Flow(0, 100, 100, 100, ctTrain));
  DrawOne(right);
  auto body = canvas.OfKind(coPolygon)[0].Points;
  // Driving right, the locomotive's valve point is (50,88). The window rectangle is white and
  // solid.
  EXPECT_EQ(body[0], (TPoint{35, 94}));
  EXPECT_EQ(body[4], (TPoint{59, 79}));
  EXPECT_EQ((TPoint{right->ValveX(), right->ValveY()}), (TPoint{50, 88}));
  EXPECT_EQ(canvas.OfKind(coRectangle)[0].Rect, (TRect{38, 67, 47, 79}));
  EXPECT_EQ(canvas.OfKind(coRectangle)[0].Brush, (TBrush{clWhite, bsSolid}));

  auto* left = static_cast<TFlow*>(Flow(100, 100, 0, 100, ctTrain));
  DrawOne(left);
  // Driving left mirrors the body about x 50: 59 becomes 41.
  EXPECT_EQ(canvas.OfKind(coPolygon)[0].Points[4], (TPoint{41, 79}));

  auto* down = static_cast<TFlow*>(Flow(0, 0, 0, 100, ctTrain));
  DrawOne(down);
  // A train running down turns the body, and its text moves beside it.
  EXPECT_EQ(canvas.OfKind(coPolygon)[0].Points[0], (TPoint{6, 35}));
  EXPECT_EQ(canvas.OfKind(coRectangle)[0].Rect, (TRect{21, 38, 33, 47}));
  EXPECT_EQ(down->TextRect().Left, 2);
  EXPECT_EQ(down->TextRect().Top, 67);
}

TEST_F(DrawTest, SelectedFlowHasAFocusRectangleAroundItsValve) {
  TTovalComponent* f = Flow(0, 0, 100, 0);
  model.SetSelected(f);
  DrawAll();
  auto focus = canvas.OfKind(coFocusRect);
  ASSERT_EQ(focus.size(), 1u);
  EXPECT_EQ(focus[0].Rect, (TRect{35, -18, 65, 26})); // 30 by 35: lying
}

TEST_F(DrawTest, SelectedComponentIsDrawnLast) {
  TTovalComponent* a = Add(ctStatevar, 0, 0);
  Add(ctStatevar, 100, 0);
  model.SetSelected(a);
  DrawAll();
  // The selected component is drawn after the others, so its rectangle is the last one.
  EXPECT_EQ(canvas.OfKind(coRectangle).back().Rect.Left, 0);
}

TEST_F(DrawTest, RubberBandIsDottedAndClear) {
  model.DragSelectBox(10, 10);
  model.DragSelectBox(50, 60);
  DrawAll();
  auto rects = canvas.OfKind(coRectangle);
  ASSERT_EQ(rects.size(), 1u);
  // The box spans the two drag points. It is dotted and not filled.
  EXPECT_EQ(rects[0].Rect, (TRect{10, 10, 50, 60}));
  EXPECT_EQ(rects[0].Pen.Style, psDot);
  EXPECT_EQ(rects[0].Brush.Style, bsClear);
}

TEST_F(DrawTest, CanvasRect) {
  // An empty model gives a rectangle whose left and top are greater than its right and bottom.
  EXPECT_EQ(model.GetCanvasRect(), (TRect{99999, 99999, 0, 0}));
  Add(ctStatevar, 100, 200);
  Add(ctParameter, 300, 50);
  // The boxes span (100..330, 50..245), with a margin of 10 on each side.
  EXPECT_EQ(model.GetCanvasRect(), (TRect{90, 40, 340, 255}));
}

TEST_F(DrawTest, VisibleAreaDrawsOnlyWhatShows) {
  Add(ctStatevar, 100, 100);
  Add(ctStatevar, 1500, 1500);
  TTovalComponent* c = Add(ctConnector, 0, 1000);
  c->SetX(1900);
  c->SetY(1000);
  canvas.Records.clear();
  model.Draw(canvas, TRect{0, 0, 400, 300});
  // Only the state variable at (100,100) lies inside the first area. The connector is drawn in the
  // second area because its span crosses it, although neither end lies inside.
  EXPECT_EQ(canvas.OfKind(coRectangle).size(), 1u);
  EXPECT_TRUE(canvas.OfKind(coPolyBezier).empty());
  canvas.Records.clear();
  model.Draw(canvas, TRect{900, 900, 1000, 1000});
  EXPECT_EQ(canvas.OfKind(coPolyBezier).size(), 1u);
  EXPECT_TRUE(canvas.OfKind(coRectangle).empty());
}

TEST_F(DrawTest, UnsetAndDegenerateGeometryDrawsWithoutFault) {
  TTovalComponent* f = Add(ctFlow, 0, 0);
  // A start at NoCoord, a connector of zero length, a cloud at NoCoord and zoom 50 must still
  // draw.
  f->SetFromX(NoCoord);
  f->SetFromY(NoCoord);
  TTovalComponent* c = Add(ctConnector, 5, 5);
  c->SetX(5);
  c->SetY(5);
  c->SetFromX(5);
  TTovalComponent* x = Add(ctCloud, NoCoord, NoCoord);
  (void)x;
  model.ZoomCanvas().SetZoomfactor(50);
  DrawAll();
  model.ZoomCanvas().SetZoomfactor(1);
  EXPECT_FALSE(canvas.Records.empty());
}

// Throws at the first rectangle, to check what DrawSchemePicture puts back when drawing fails.
class TThrowingCanvas : public TRecordingCanvas {
public:
  void Rectangle(const TRect&) override { throw std::runtime_error("no room"); }
};

TEST_F(DrawTest, SchemePictureRestoresZoomOriginAndSelection) {
  TTovalComponent* x = Add(ctStatevar, 100, 200);
  model.SetSelected(x);
  model.ZoomCanvas().SetZoomfactor(2);
  EXPECT_EQ(SchemePictureRect(model), model.GetCanvasRect());
  // The canvas rectangle of the 50 by 45 box is 70 by 65. The scale 2 doubles it.
  EXPECT_EQ(SchemePictureSize(model), (TSize{70, 65}));
  EXPECT_EQ(SchemePictureSize(model, 2), (TSize{140, 130}));
  TRecordingCanvas picture;
  DrawSchemePicture(model, picture);
  // The picture is drawn at zoom 1 with its origin shifted, so the box lands 10 in from the
  // corner. The selection is hidden, so no focus rectangle appears.
  EXPECT_EQ(picture.OfKind(coRectangle)[0].Rect.Left, 10);
  EXPECT_EQ(picture.OfKind(coRectangle)[0].Rect.Top, 10);
  EXPECT_TRUE(picture.OfKind(coFocusRect).empty());
  EXPECT_DOUBLE_EQ(model.ZoomCanvas().Zoomfactor(), 2);
  EXPECT_EQ(model.Selected(), x);

  TThrowingCanvas failing;
  EXPECT_THROW(DrawSchemePicture(model, failing), std::runtime_error);
  // Even after the throw, the zoom, the origin, the hidden-selection flag and the selection are
  // all put back.
  EXPECT_DOUBLE_EQ(model.ZoomCanvas().Zoomfactor(), 2);
  EXPECT_EQ(model.ZoomCanvas().Origin(), (TPoint{0, 0}));
  EXPECT_FALSE(model.HideSelection());
  EXPECT_EQ(model.Selected(), x);
}

TEST_F(DrawTest, SchemePictureTakesInCurvesBeyondTheCanvasRect) {
  Add(ctAuxilvar, 0, 0);
  auto* c = static_cast<TConnector*>(Add(ctConnector, 0, 100));
  c->SetX(300);
  c->SetY(100);
  c->SetFromHelpY(400);
  TRect r = SchemePictureRect(model);
  // The start help point at y 400 reaches below the canvas rectangle, and the picture rectangle
  // grows to take it in. Computing it leaves the origin unchanged.
  EXPECT_GE(r.Bottom, 400);
  EXPECT_EQ(r.Top, model.GetCanvasRect().Top);
  EXPECT_EQ(model.ZoomCanvas().Origin(), (TPoint{0, 0}));
}

TEST_F(DrawTest, EmptySchemePictureHasNoSize) {
  // The inverted rectangle of an empty model gives a size of zero, not a negative one.
  EXPECT_EQ(SchemePictureSize(model), (TSize{0, 0}));
}

} // namespace
