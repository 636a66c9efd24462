#pragma once
// The zooming surface the scheme draws through: scheme coordinates in, device pixels out.
#include "scheme/draw/canvas.h"

#include <string>
#include <vector>

class TZoomCanvas {
public:
  TZoomCanvas();

  // Binding takes over the canvas's pen (at width 1) and font (at the surface font's size); the
  // brush is the canvas's own, so brush changes reach it at once.
  TCanvas* Canvas() const { return FCanvas; }
  void SetCanvas(TCanvas* ACanvas);

  double Zoomfactor() const { return FZoomfactor; }
  // Stored between 0.1 and 100, so that the 2000 units of the drawing area stay a size a
  // window can have; a factor that is not a number leaves the zoom as it was.
  static constexpr double MinZoomfactor = 0.1;
  static constexpr double MaxZoomfactor = 100;
  void SetZoomfactor(double AValue);

  // Subtracted from the scaled coordinates: the scheme point drawn at the canvas origin.
  TPoint Origin() const { return FOrigin; }
  void SetOrigin(TPoint AValue) { FOrigin = AValue; }

  // The point size of the drawing surface's font, which a newly bound canvas draws in.
  int SurfaceFontSize() const { return FSurfaceFontSize; }
  void SetSurfaceFontSize(int ASize) { FSurfaceFontSize = ASize; }

  int X2Scrn(int X) const;
  int Y2Scrn(int Y) const;
  int Scrn2X(int SX) const;
  int Scrn2Y(int SY) const;

  // Pen width and font size in scheme units; scaled onto the canvas at every drawing call.
  TPen Pen;
  TFont Font;
  TBrush& Brush() { return FCanvas ? FCanvas->Brush : FBrush; }

  void MoveTo(int X, int Y);
  void LineTo(int X, int Y);
  void Rectangle(const TRect& R);
  void Rectangle(int X1, int Y1, int X2, int Y2) { Rectangle(TRect{X1, Y1, X2, Y2}); }
  void Ellipse(const TRect& R);
  void Ellipse(int X1, int Y1, int X2, int Y2) { Ellipse(TRect{X1, Y1, X2, Y2}); }
  void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3);
  void DrawFocusRect(const TRect& R);
  void Polygon(const std::vector<TPoint>& Points);
  void PolyBezier(const std::vector<TPoint>& Points);
  // The circle in the box from (X, Y) to (X + Width, Y + Width).
  void Circle(int X, int Y, int Width);
  void TextOut(int X, int Y, const std::string& Text);
  void TextRect(const TRect& R, int X, int Y, const std::string& Text);
  // In scheme units.
  TSize TextExtent(const std::string& Text);
  int TextWidth(const std::string& Text) { return TextExtent(Text).cx; }
  int TextHeight(const std::string& Text) { return TextExtent(Text).cy; }

private:
  void ScalePenAndFont();
  TRect RectToScrn(const TRect& R) const;
  std::vector<TPoint> PointsToScrn(const std::vector<TPoint>& Points) const;

  TCanvas* FCanvas = nullptr;
  double FZoomfactor = 1.0;
  TPoint FOrigin;
  int FSurfaceFontSize = 9;
  TBrush FBrush; // stands in while no canvas is bound
};
