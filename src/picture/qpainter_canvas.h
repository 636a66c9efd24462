#pragma once
// The canvas on a QPainter: the drawing surface, images, SVG and PDF. One device unit of the
// painter is one pixel of the picture.
#include "scheme/draw/canvas.h"

class QPainter;
class QFont;
class QColor;

QColor ToQColor(TColor AColor);

class TQPainterCanvas : public TCanvas {
public:
  // The painter must stay active while the canvas draws.
  explicit TQPainterCanvas(QPainter& APainter);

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
  // Measured with the font metrics of the painter's device.
  TSize TextExtent(const std::string& Text) override;

  QPainter& Painter() const { return FPainter; }

private:
  void ApplyPenAndBrush();
  void ApplyFont();
  void WriteText(int X, int Y, const std::string& Text);
  std::string FittingText(const TRect& R, int X, const std::string& Text) const;

  QPainter& FPainter;
};

// The Qt font a TFont stands for, sized in pixels.
QFont ToQFont(const TFont& AFont);
// The family and style of a widget's font at the given point size, in black.
TFont FromQFont(const QFont& font, int size);
