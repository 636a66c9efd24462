/*
 * Checks TZoomCanvas, which draws on a bound canvas (here a TRecordingCanvas that logs each call).
 * It scales each scheme coordinate by the zoom factor, rounds half to even, and then subtracts the
 * origin, with the reverse conversion used for screen-to-scheme. Pen width and font size are
 * scaled onto the bound canvas for each drawing call, while the zoom canvas keeps its own values
 * in scheme units. The zoom never goes below 0.1, and with no canvas bound, nothing is drawn and
 * TextExtent is empty.
 */
#include "scheme/draw/zoom_canvas.h"

#include "scheme/draw/recording_canvas.h"

#include <gtest/gtest.h>

namespace {

struct TConversionCase {
  double Zoom;
  int Scheme;
  int Screen;
};

// Traced: 1.5*1 = 1.5 goes to 2, 1.5*3 = 4.5 to 4, 1.5*5 = 7.5 to 8, and 0.5*-1 = -0.5 to 0. Each
// halfway value lands on the even neighbour.
TEST(ZoomCanvas, SchemeToScreenRoundsHalfToEven) {
  const TConversionCase cases[] = {
      {1.5, 1, 2}, {1.5, 3, 4},  {1.5, 5, 8},   {1.5, -1, -2}, {0.5, 1, 0},
      {0.5, 3, 2}, {0.5, -1, 0}, {0.5, -3, -2}, {2.0, 7, 14},  {0.25, 10, 2},
  };
  TZoomCanvas zc;
  for (const TConversionCase& c : cases) {
    zc.SetZoomfactor(c.Zoom);
    EXPECT_EQ(zc.X2Scrn(c.Scheme), c.Screen) << c.Zoom << " " << c.Scheme;
    EXPECT_EQ(zc.Y2Scrn(c.Scheme), c.Screen) << c.Zoom << " " << c.Scheme;
  }
}

// Screen values are divided by the zoom: at 2.0, screen 5 gives 2.5 and so 2, and screen 7 gives
// 3.5 and so 4. At 4.0, screen 6 gives 1.5 and so 2.
TEST(ZoomCanvas, ScreenToSchemeRoundsHalfToEven) {
  const TConversionCase cases[] = {
      {2.0, 0, 1}, {2.0, 2, 3}, {2.0, 2, 5}, {2.0, 4, 7}, {2.0, 0, -1}, {4.0, 0, 2}, {4.0, 2, 6},
  };
  TZoomCanvas zc;
  for (const TConversionCase& c : cases) {
    zc.SetZoomfactor(c.Zoom);
    EXPECT_EQ(zc.Scrn2X(c.Screen), c.Scheme) << c.Zoom << " " << c.Screen;
    EXPECT_EQ(zc.Scrn2Y(c.Screen), c.Scheme) << c.Zoom << " " << c.Screen;
  }
}

// At zoom 1 or more, converting to screen and back returns every scheme coordinate in the range.
TEST(ZoomCanvas, RoundTripKeepsSchemeCoordinates) {
  TZoomCanvas zc;
  for (double zoom : {1.0, 1.25, 1.5, 2.0, 3.0, 4.0}) {
    zc.SetZoomfactor(zoom);
    for (int x = -50; x <= 2000; x += 7) {
      EXPECT_EQ(zc.Scrn2X(zc.X2Scrn(x)), x) << zoom;
      EXPECT_EQ(zc.Scrn2Y(zc.Y2Scrn(x)), x) << zoom;
    }
  }
}

// At zoom 1 the origin is simply subtracted going to the screen and added back coming from it.
TEST(ZoomCanvas, OriginShiftsBothWays) {
  TZoomCanvas zc;
  zc.SetOrigin({100, 40});
  EXPECT_EQ(zc.X2Scrn(100), 0);
  EXPECT_EQ(zc.Y2Scrn(40), 0);
  EXPECT_EQ(zc.X2Scrn(130), 30);
  EXPECT_EQ(zc.Scrn2X(30), 130);
  EXPECT_EQ(zc.Scrn2Y(0), 40);
}

// Values under 0.1, negative ones included, are raised to 0.1, while larger values are kept.
TEST(ZoomCanvas, ZoomNeverBelowOneTenth) {
  TZoomCanvas zc;
  zc.SetZoomfactor(0.05);
  EXPECT_DOUBLE_EQ(zc.Zoomfactor(), 0.1);
  zc.SetZoomfactor(-3);
  EXPECT_DOUBLE_EQ(zc.Zoomfactor(), 0.1);
  zc.SetZoomfactor(0.3);
  EXPECT_DOUBLE_EQ(zc.Zoomfactor(), 0.3);
}

// Binding copies the canvas pen at width 1 and the font name, but takes the size from
// SetSurfaceFontSize and not the canvas's 20. Brush() reaches the bound canvas's own brush, so a
// change shows up there at once.
TEST(ZoomCanvas, BindingTakesPenAtWidthOneAndSurfaceFontSize) {
  TRecordingCanvas canvas;
  canvas.Pen = {clRed, 5, psDash};
  canvas.Font.Name = "Courier New";
  canvas.Font.Size = 20;
  TZoomCanvas zc;
  zc.SetSurfaceFontSize(11);
  zc.SetCanvas(&canvas);
  EXPECT_EQ(zc.Pen, (TPen{clRed, 1, psDash}));
  EXPECT_EQ(zc.Font.Name, "Courier New");
  EXPECT_EQ(zc.Font.Size, 11);
  zc.Brush().Color = clGreen;
  EXPECT_EQ(canvas.Brush.Color, clGreen);
}

// Coordinates and pen width are doubled on the bound canvas only.
TEST(ZoomCanvas, ZoomTwoDoublesCoordinatesAndPenWidth) {
  TRecordingCanvas canvas;
  TZoomCanvas zc;
  zc.SetCanvas(&canvas);
  zc.SetZoomfactor(2);
  zc.Pen = {clBlue, 3, psSolid};
  zc.Rectangle(10, 10, 60, 55);
  ASSERT_EQ(canvas.Records.size(), 1u);
  EXPECT_EQ(canvas.Records[0].Op, coRectangle);
  EXPECT_EQ(canvas.Records[0].Rect, (TRect{20, 20, 120, 110}));
  EXPECT_EQ(canvas.Records[0].Pen, (TPen{clBlue, 6, psSolid}));
  // The zoom canvas keeps its own width in scheme units.
  EXPECT_EQ(zc.Pen.Width, 3);
}

// Traced: width 3 at 1.5 gives 4.5 and so 4, size 9 at 1.5 gives 13.5 and so 14, and width 3 at
// 0.5 gives 1.5 and so 2. This is the same half-to-even rounding as for coordinates.
TEST(ZoomCanvas, ScalingStepRoundsPenAndFont) {
  const struct {
    double Zoom;
    int Width;
    int Size;
    int ScaledWidth;
    int ScaledSize;
  } cases[] = {{1.5, 1, 9, 2, 14}, {1.5, 3, 7, 4, 10}, {0.5, 1, 9, 0, 4}, {0.5, 3, 3, 2, 2}};
  for (const auto& c : cases) {
    TRecordingCanvas canvas;
    TZoomCanvas zc;
    zc.SetCanvas(&canvas);
    zc.SetZoomfactor(c.Zoom);
    zc.Pen.Width = c.Width;
    zc.Font.Size = c.Size;
    zc.TextOut(0, 0, "x");
    ASSERT_EQ(canvas.Records.size(), 1u);
    EXPECT_EQ(canvas.Records[0].Pen.Width, c.ScaledWidth) << c.Zoom << " " << c.Width;
    EXPECT_EQ(canvas.Records[0].Font.Size, c.ScaledSize) << c.Zoom << " " << c.Size;
  }
}

// MoveTo and DrawFocusRect still convert their points, (1,2) becoming (3,6). They leave the canvas
// pen at the width 1 set by binding, until LineTo scales the width to 2*3 = 6.
TEST(ZoomCanvas, MoveToAndFocusRectSkipTheScalingStep) {
  TRecordingCanvas canvas;
  TZoomCanvas zc;
  zc.SetCanvas(&canvas);
  zc.SetZoomfactor(3);
  zc.Pen.Width = 2;
  zc.MoveTo(1, 2);
  zc.DrawFocusRect({1, 2, 3, 4});
  EXPECT_EQ(canvas.Pen.Width, 1);
  zc.LineTo(5, 6);
  EXPECT_EQ(canvas.Pen.Width, 6);
  ASSERT_EQ(canvas.Records.size(), 3u);
  EXPECT_EQ(canvas.Records[0].Points, (std::vector<TPoint>{{3, 6}}));
  EXPECT_EQ(canvas.Records[1].Rect, (TRect{3, 6, 9, 12}));
  EXPECT_EQ(canvas.Records[2].Points, (std::vector<TPoint>{{3, 6}, {15, 18}}));
}

// At zoom 1.5 with origin (10,20), the point (20,20) scales to (30,30) and then shifts to (20,10).
// So the origin is taken off after scaling, in screen units. For the circle, the ellipse's
// rectangle starts at the converted point (5,-5) and spans 4*1.5 = 6.
TEST(ZoomCanvas, ShapesAreConvertedPointByPoint) {
  TRecordingCanvas canvas;
  TZoomCanvas zc;
  zc.SetCanvas(&canvas);
  zc.SetZoomfactor(1.5);
  zc.SetOrigin({10, 20});
  std::vector<TPoint> valve{{0, 0}, {20, 20}, {20, 30}, {0, 30}};
  zc.Polygon(valve);
  zc.PolyBezier({{0, 0}, {24, -18}, {76, -18}, {100, 0}});
  zc.Circle(10, 10, 4);
  zc.TextOut(3, 5, "X01");
  zc.TextRect({0, 0, 10, 10}, 1, 1, "Model");
  ASSERT_EQ(canvas.Records.size(), 5u);
  EXPECT_EQ(canvas.Records[0].Points,
            (std::vector<TPoint>{{-10, -20}, {20, 10}, {20, 25}, {-10, 25}}));
  EXPECT_EQ(canvas.Records[1].Points,
            (std::vector<TPoint>{{-10, -20}, {26, -47}, {104, -47}, {140, -20}}));
  EXPECT_EQ(canvas.Records[2].Op, coEllipse);
  EXPECT_EQ(canvas.Records[2].Rect, (TRect{5, -5, 11, 1}));
  EXPECT_EQ(canvas.Records[3].Points, (std::vector<TPoint>{{-6, -12}}));
  EXPECT_EQ(canvas.Records[3].Text, "X01");
  EXPECT_EQ(canvas.Records[4].Rect, (TRect{-10, -20, 5, -5}));
  EXPECT_EQ(canvas.Records[4].Points, (std::vector<TPoint>{{-8, -18}}));
}

// The rectangle is shifted by the origin, but the corner size is only scaled: (40,35) at zoom 1
// and (80,70) at zoom 2.
TEST(ZoomCanvas, RoundRectCornerIgnoresTheOrigin) {
  TRecordingCanvas canvas;
  TZoomCanvas zc;
  zc.SetCanvas(&canvas);
  zc.SetOrigin({100, 100});
  zc.RoundRect(110, 120, 160, 165, 40, 35);
  ASSERT_EQ(canvas.Records.size(), 1u);
  EXPECT_EQ(canvas.Records[0].Rect, (TRect{10, 20, 60, 65}));
  EXPECT_EQ(canvas.Records[0].Corner, (TSize{40, 35}));
  zc.SetZoomfactor(2);
  zc.RoundRect(110, 120, 160, 165, 40, 35);
  EXPECT_EQ(canvas.Records[1].Corner, (TSize{80, 70}));
}

// At zoom 2 the canvas font is scaled up to 18 for measuring, yet the extent comes back in scheme
// units, within one unit of the zoom-1 result. The origin plays no part.
TEST(ZoomCanvas, TextExtentIsInSchemeUnits) {
  TRecordingCanvas canvas;
  TZoomCanvas zc;
  zc.SetCanvas(&canvas);
  zc.SetOrigin({100, 50});
  TSize atOne = zc.TextExtent("State var");
  EXPECT_EQ(atOne, canvas.TextExtent("State var"));
  zc.SetZoomfactor(2);
  TSize atTwo = zc.TextExtent("State var");
  EXPECT_EQ(canvas.Font.Size, 18);
  EXPECT_NEAR(atTwo.cx, atOne.cx, 1);
  EXPECT_NEAR(atTwo.cy, atOne.cy, 1);
}

TEST(ZoomCanvas, DrawsNothingWithoutCanvas) {
  TZoomCanvas zc;
  zc.Rectangle(0, 0, 10, 10);
  zc.Brush().Style = bsClear;
  EXPECT_EQ(zc.TextExtent("abc"), (TSize{}));
  EXPECT_EQ(zc.Canvas(), nullptr);
}

} // namespace
