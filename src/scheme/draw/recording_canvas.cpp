/*
 * Records each drawing call as a TCanvasRecord, together with the pen, brush and font in force at
 * that moment, and appends it to Records in call order. Add creates the entry and returns it for
 * the caller to fill at once, before another Add can grow the vector. LineTo takes its start from
 * the pen position that MoveTo and LineTo keep. Text is measured by ApproxTextExtent, so the
 * results need no font engine.
 */
#include "scheme/draw/recording_canvas.h"

#include "scheme/draw/text_metrics.h"

TCanvasRecord& TRecordingCanvas::Add(TCanvasOp Op) {
  TCanvasRecord& r = Records.emplace_back();
  r.Op = Op;
  r.Pen = Pen;
  r.Brush = Brush;
  r.Font = Font;
  return r;
}

void TRecordingCanvas::MoveTo(int X, int Y) {
  Add(coMoveTo).Points = {{X, Y}};
  FPenPos = {X, Y};
}

void TRecordingCanvas::LineTo(int X, int Y) {
  Add(coLineTo).Points = {FPenPos, {X, Y}};
  FPenPos = {X, Y};
}

void TRecordingCanvas::Rectangle(const TRect& R) {
  Add(coRectangle).Rect = R;
}

void TRecordingCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
  TCanvasRecord& r = Add(coRoundRect);
  r.Rect = {X1, Y1, X2, Y2};
  r.Corner = {X3, Y3};
}

void TRecordingCanvas::Ellipse(const TRect& R) {
  Add(coEllipse).Rect = R;
}

void TRecordingCanvas::Polygon(const std::vector<TPoint>& Points) {
  Add(coPolygon).Points = Points;
}

void TRecordingCanvas::PolyBezier(const std::vector<TPoint>& Points) {
  Add(coPolyBezier).Points = Points;
}

void TRecordingCanvas::DrawFocusRect(const TRect& R) {
  Add(coFocusRect).Rect = R;
}

void TRecordingCanvas::TextOut(int X, int Y, const std::string& Text) {
  TCanvasRecord& r = Add(coTextOut);
  r.Points = {{X, Y}};
  r.Text = Text;
}

void TRecordingCanvas::TextRect(const TRect& R, int X, int Y, const std::string& Text) {
  TCanvasRecord& r = Add(coTextRect);
  r.Rect = R;
  r.Points = {{X, Y}};
  r.Text = Text;
}

TSize TRecordingCanvas::TextExtent(const std::string& Text) {
  return ApproxTextExtent(Font, Text);
}

// Returns copies, so later drawing leaves them unchanged.
std::vector<TCanvasRecord> TRecordingCanvas::OfKind(TCanvasOp Op) const {
  std::vector<TCanvasRecord> result;
  for (const TCanvasRecord& r : Records)
    if (r.Op == Op)
      result.push_back(r);
  return result;
}
