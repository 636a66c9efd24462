#pragma once
// A canvas that keeps every drawing call with the state it was drawn in, so that tests can check
// geometry instead of pixels.
#include "scheme/draw/canvas.h"

#include <string>
#include <vector>

enum TCanvasOp {
  coMoveTo,
  coLineTo,
  coRectangle,
  coRoundRect,
  coEllipse,
  coPolygon,
  coPolyBezier,
  coFocusRect,
  coTextOut,
  coTextRect
};

struct TCanvasRecord {
  TCanvasOp Op = coMoveTo;
  // MoveTo and LineTo: the target; lines also carry their start first. TextOut and TextRect:
  // the text's corner. Polygon and PolyBezier: all points.
  std::vector<TPoint> Points;
  // Rectangle, RoundRect, Ellipse, FocusRect, TextRect.
  TRect Rect;
  // RoundRect: the corner ellipse.
  TSize Corner;
  std::string Text;
  TPen Pen;
  TBrush Brush;
  TFont Font;
};

class TRecordingCanvas : public TCanvas {
public:
  std::vector<TCanvasRecord> Records;

  void MoveTo(int X, int Y) override;
  void LineTo(int X, int Y) override;
  void Rectangle(const TRect& R) override;
  void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) override;
  void Ellipse(const TRect& R) override;
  void Polygon(const std::vector<TPoint>& Points) override;
  void PolyBezier(const std::vector<TPoint>& Points) override;
  void DrawFocusRect(const TRect& R) override;
  void TextOut(int X, int Y, const std::string& Text) override;
  void TextRect(const TRect& R, int X, int Y, const std::string& Text) override;
  // The fixed approximation of text_metrics.h.
  TSize TextExtent(const std::string& Text) override;

  // The records of one kind, in drawing order.
  std::vector<TCanvasRecord> OfKind(TCanvasOp Op) const;

private:
  TCanvasRecord& Add(TCanvasOp Op);
};
