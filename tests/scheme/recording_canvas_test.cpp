/*
 * Checks that TRecordingCanvas keeps one record per drawing call, along with the pen, brush and
 * font as they were when that call was made, and that it measures text from the font size. The
 * first test makes five calls and then reads each record back by its index. The second test
 * measures the same string at two font sizes.
 */
#include "scheme/draw/recording_canvas.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordingCanvas, KeepsEveryCallWithItsState) {
  TRecordingCanvas canvas;
  canvas.Pen = {clRed, 2, psDot};
  canvas.Brush = {clGreen, bsCross};
  canvas.MoveTo(1, 2);
  canvas.LineTo(10, 2);
  canvas.LineTo(10, 20);
  canvas.Brush.Style = bsClear;
  canvas.RoundRect(0, 0, 50, 40, 10, 8);
  canvas.Font.Color = clBlue;
  canvas.TextOut(5, 6, "Flow");

  // The two Pen and Brush assignments make no records. Only MoveTo, the two LineTo calls,
  // RoundRect and TextOut count, so the total is 5.
  ASSERT_EQ(canvas.Records.size(), 5u);
  // A LineTo record holds the pen position it starts from and the point it ends at. The first one
  // therefore runs from the MoveTo point (1,2).
  EXPECT_EQ(canvas.Records[1].Points, (std::vector<TPoint>{{1, 2}, {10, 2}}));
  EXPECT_EQ(canvas.Records[2].Points, (std::vector<TPoint>{{10, 2}, {10, 20}}));
  EXPECT_EQ(canvas.Records[2].Pen, (TPen{clRed, 2, psDot}));
  EXPECT_EQ(canvas.Records[2].Brush.Style, bsCross);
  EXPECT_EQ(canvas.Records[3].Rect, (TRect{0, 0, 50, 40}));
  EXPECT_EQ(canvas.Records[3].Corner, (TSize{10, 8}));
  // The brush was changed to bsClear between the lines and the RoundRect, so each record carries
  // the brush that was in use at its own call.
  EXPECT_EQ(canvas.Records[3].Brush.Style, bsClear);
  EXPECT_EQ(canvas.Records[4].Text, "Flow");
  EXPECT_EQ(canvas.Records[4].Font.Color, clBlue);
  EXPECT_EQ(canvas.PenPos(), (TPoint{10, 20}));
  EXPECT_EQ(canvas.OfKind(coLineTo).size(), 2u);
  EXPECT_TRUE(canvas.OfKind(coPolygon).empty());
}

TEST(RecordingCanvas, MeasuresTextFromTheFontSize) {
  TRecordingCanvas canvas;
  // An empty string has no width but still has the height of one line.
  EXPECT_EQ(canvas.TextExtent(""), (TSize{0, 14}));
  TSize small = canvas.TextExtent("Auxiliary var");
  canvas.Font.Size = 18;
  TSize large = canvas.TextExtent("Auxiliary var");
  EXPECT_GT(small.cx, 0);
  // Width grows in proportion to Font.Size, so setting the size to 18 gives about twice the
  // default width; the tolerance of 1 allows for rounding.
  EXPECT_NEAR(large.cx, 2 * small.cx, 1);
  EXPECT_GT(canvas.TextWidth("WWW"), canvas.TextWidth("iii"));
  EXPECT_EQ(canvas.TextHeight("x"), large.cy);
}

} // namespace
