/*
 * Forwards drawing to the bound TCanvas after mapping scheme coordinates to pixels as round(v *
 * zoom) - origin; for example, zoom 2 with origin x 10 puts scheme x 15 at pixel 20. Before each
 * painting call, the scheme-unit pen and font are copied onto the bound canvas with width and size
 * multiplied by the zoom. While no canvas is bound, every drawing call does nothing and TextExtent
 * returns 0 by 0.
 */
#include "scheme/draw/zoom_canvas.h"

#include "scheme/geometry/geometry_math.h"

#include <algorithm>
#include <cmath>

namespace {

// Ties go to the even neighbour, as everywhere in the scheme's arithmetic; far-off points
// saturate instead of overflowing.
int RoundEven(double AValue) {
  return geometry::Round(AValue);
}

} // namespace

TZoomCanvas::TZoomCanvas() {
  // Pen width is in scheme units, so a width of 1 becomes 3 pixels at zoom 3.
  Pen.Width = 1;
}

void TZoomCanvas::SetCanvas(TCanvas* ACanvas) {
  FCanvas = ACanvas;
  if (!FCanvas)
    return;
  // The canvas's pen width is replaced by 1 and its font size by the surface font size; the zoom
  // scales both later.
  Pen = FCanvas->Pen;
  Pen.Width = 1;
  Font = FCanvas->Font;
  Font.Size = FSurfaceFontSize;
}

void TZoomCanvas::SetZoomfactor(double AValue) {
  // Infinities are rejected as well as NaN.
  if (!std::isfinite(AValue))
    return;
  FZoomfactor = std::clamp(AValue, MinZoomfactor, MaxZoomfactor);
}

int TZoomCanvas::X2Scrn(int X) const {
  return RoundEven(X * FZoomfactor) - FOrigin.x;
}
int TZoomCanvas::Y2Scrn(int Y) const {
  return RoundEven(Y * FZoomfactor) - FOrigin.y;
}
int TZoomCanvas::Scrn2X(int SX) const {
  return RoundEven(SX / FZoomfactor) + FOrigin.x;
}
int TZoomCanvas::Scrn2Y(int SY) const {
  return RoundEven(SY / FZoomfactor) + FOrigin.y;
}

void TZoomCanvas::ScalePenAndFont() {
  // Every caller checks FCanvas first. A 9-point font at zoom 2 goes out at 18 points.
  FCanvas->Pen = Pen;
  FCanvas->Pen.Width = RoundEven(Pen.Width * FZoomfactor);
  FCanvas->Font = Font;
  FCanvas->Font.Size = RoundEven(Font.Size * FZoomfactor);
}

TRect TZoomCanvas::RectToScrn(const TRect& R) const {
  return {X2Scrn(R.Left), Y2Scrn(R.Top), X2Scrn(R.Right), Y2Scrn(R.Bottom)};
}

std::vector<TPoint> TZoomCanvas::PointsToScrn(const std::vector<TPoint>& Points) const {
  std::vector<TPoint> result;
  result.reserve(Points.size());
  for (const TPoint& p : Points)
    result.push_back({X2Scrn(p.x), Y2Scrn(p.y)});
  return result;
}

void TZoomCanvas::MoveTo(int X, int Y) {
  if (!FCanvas)
    return;
  // Unlike the painting calls, MoveTo does not copy the pen and font.
  FCanvas->MoveTo(X2Scrn(X), Y2Scrn(Y));
}

void TZoomCanvas::LineTo(int X, int Y) {
  if (!FCanvas)
    return;
  ScalePenAndFont();
  FCanvas->LineTo(X2Scrn(X), Y2Scrn(Y));
}

void TZoomCanvas::Rectangle(const TRect& R) {
  if (!FCanvas)
    return;
  ScalePenAndFont();
  FCanvas->Rectangle(RectToScrn(R));
}

void TZoomCanvas::Ellipse(const TRect& R) {
  if (!FCanvas)
    return;
  ScalePenAndFont();
  FCanvas->Ellipse(RectToScrn(R));
}

// The corner ellipse is a size, not a position, so only the zoom applies to it.
void TZoomCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
  if (!FCanvas)
    return;
  ScalePenAndFont();
  FCanvas->RoundRect(X2Scrn(X1), Y2Scrn(Y1), X2Scrn(X2), Y2Scrn(Y2), RoundEven(X3 * FZoomfactor),
                     RoundEven(Y3 * FZoomfactor));
}

void TZoomCanvas::DrawFocusRect(const TRect& R) {
  if (!FCanvas)
    return;
  FCanvas->DrawFocusRect(RectToScrn(R));
}

void TZoomCanvas::Polygon(const std::vector<TPoint>& Points) {
  if (!FCanvas)
    return;
  ScalePenAndFont();
  FCanvas->Polygon(PointsToScrn(Points));
}

void TZoomCanvas::PolyBezier(const std::vector<TPoint>& Points) {
  if (!FCanvas)
    return;
  ScalePenAndFont();
  FCanvas->PolyBezier(PointsToScrn(Points));
}

void TZoomCanvas::Circle(int X, int Y, int Width) {
  Ellipse(X, Y, X + Width, Y + Width);
}

void TZoomCanvas::TextOut(int X, int Y, const std::string& Text) {
  if (!FCanvas)
    return;
  ScalePenAndFont();
  FCanvas->TextOut(X2Scrn(X), Y2Scrn(Y), Text);
}

void TZoomCanvas::TextRect(const TRect& R, int X, int Y, const std::string& Text) {
  if (!FCanvas)
    return;
  ScalePenAndFont();
  FCanvas->TextRect(RectToScrn(R), X2Scrn(X), Y2Scrn(Y), Text);
}

TSize TZoomCanvas::TextExtent(const std::string& Text) {
  if (!FCanvas)
    return {};
  ScalePenAndFont();
  TSize size = FCanvas->TextExtent(Text);
  // Scrn2X adds the origin and this line subtracts it, which leaves only the pixel size divided by
  // the zoom, rounded: 36 pixels at zoom 2 are 18 units.
  return {Scrn2X(size.cx) - FOrigin.x, Scrn2Y(size.cy) - FOrigin.y};
}
