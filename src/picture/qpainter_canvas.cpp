/*
 * Adapts the TCanvas drawing calls to a QPainter that the caller has already begun. Pen, Brush and
 * Font are kept as plain canvas state and pushed into the painter right before each call that uses
 * them, because drawing text leaves the font colour as the painter's pen. Shapes are shrunk by one
 * pixel at right and bottom, and text is placed by its top edge rather than its baseline.
 */
#include "picture/qpainter_canvas.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

namespace {

Qt::PenStyle ToQtPenStyle(TPenStyle AStyle) {
  switch (AStyle) {
  case psSolid:
    return Qt::SolidLine;
  case psDash:
    return Qt::DashLine;
  case psDot:
    return Qt::DotLine;
  case psDashDot:
    return Qt::DashDotLine;
  case psDashDotDot:
    return Qt::DashDotDotLine;
  case psClear:
    return Qt::NoPen;
  }
  return Qt::SolidLine;
}

Qt::BrushStyle ToQtBrushStyle(TBrushStyle AStyle) {
  switch (AStyle) {
  case bsSolid:
    return Qt::SolidPattern;
  case bsClear:
    return Qt::NoBrush;
  case bsHorizontal:
    return Qt::HorPattern;
  case bsVertical:
    return Qt::VerPattern;
  case bsFDiagonal:
    return Qt::FDiagPattern;
  case bsBDiagonal:
    return Qt::BDiagPattern;
  case bsCross:
    return Qt::CrossPattern;
  case bsDiagCross:
    return Qt::DiagCrossPattern;
  }
  return Qt::SolidPattern;
}

// Shapes cover their rectangle without its right and bottom edge, as a one-pixel outline at
// left and right - 1 does.
QRectF OutlineRect(const TRect& R) {
  // For example, {10, 10, 20, 15} gives a 9 by 4 rectangle from (10, 10) whose outline ends at x
  // 19 and y 14; normalized flips a reversed rectangle, which comes out with a negative size.
  return QRectF(R.Left, R.Top, R.Right - R.Left - 1, R.Bottom - R.Top - 1).normalized();
}

QPolygon ToQPolygon(const std::vector<TPoint>& Points) {
  QPolygon polygon;
  polygon.reserve(static_cast<int>(Points.size()));
  for (const TPoint& p : Points)
    polygon << QPoint(p.x, p.y);
  return polygon;
}

QString ToQString(const std::string& Text) {
  return QString::fromUtf8(Text.data(), Text.size());
}

} // namespace

QColor ToQColor(TColor AColor) {
  // TColor keeps red in the low byte, then green, then blue, so 0x0000FF is pure red.
  return QColor(AColor & 0xFF, (AColor >> 8) & 0xFF, (AColor >> 16) & 0xFF);
}

QFont ToQFont(const TFont& AFont) {
  QFont font(QString::fromStdString(AFont.Name));
  // Sized in pixels, not points, so text keeps the same size in picture pixels on every paint
  // device.
  font.setPixelSize(FontPixelHeight(AFont.Size));
  font.setBold(AFont.Style & fsBold);
  font.setItalic(AFont.Style & fsItalic);
  font.setUnderline(AFont.Style & fsUnderline);
  font.setStrikeOut(AFont.Style & fsStrikeOut);
  return font;
}

TQPainterCanvas::TQPainterCanvas(QPainter& APainter) : FPainter(APainter) {}

void TQPainterCanvas::ApplyPenAndBrush() {
  QPen pen(ToQColor(Pen.Color));
  // A negative width becomes 0, which Qt draws as a cosmetic one-pixel line.
  pen.setWidth(Pen.Width < 0 ? 0 : Pen.Width);
  pen.setStyle(ToQtPenStyle(Pen.Style));
  // Round caps and joins match the geometric pens the metafile writer creates.
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  FPainter.setPen(pen);
  FPainter.setBrush(QBrush(ToQColor(Brush.Color), ToQtBrushStyle(Brush.Style)));
}

TFont FromQFont(const QFont& font, int size) {
  uint8_t style = 0;
  style |= font.bold() ? fsBold : 0;
  style |= font.italic() ? fsItalic : 0;
  style |= font.underline() ? fsUnderline : 0;
  style |= font.strikeOut() ? fsStrikeOut : 0;
  return {font.family().toStdString(), size, clBlack, style};
}

void TQPainterCanvas::ApplyFont() {
  FPainter.setFont(ToQFont(Font));
  // The text colour becomes the pen, which is why every shape call reapplies its pen first.
  FPainter.setPen(ToQColor(Font.Color));
}

void TQPainterCanvas::MoveTo(int X, int Y) {
  FPenPos = {X, Y};
}

void TQPainterCanvas::LineTo(int X, int Y) {
  ApplyPenAndBrush();
  FPainter.drawLine(FPenPos.x, FPenPos.y, X, Y);
  FPenPos = {X, Y};
}

void TQPainterCanvas::Rectangle(const TRect& R) {
  ApplyPenAndBrush();
  FPainter.drawRect(OutlineRect(R));
}

void TQPainterCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
  ApplyPenAndBrush();
  // X3 and Y3 are halved to give the corner radii QPainter takes.
  FPainter.drawRoundedRect(OutlineRect({X1, Y1, X2, Y2}), X3 / 2.0, Y3 / 2.0, Qt::AbsoluteSize);
}

void TQPainterCanvas::Ellipse(const TRect& R) {
  ApplyPenAndBrush();
  FPainter.drawEllipse(OutlineRect(R));
}

void TQPainterCanvas::Polygon(const std::vector<TPoint>& Points) {
  if (Points.size() < 2)
    return;
  ApplyPenAndBrush();
  // Even-odd filling is the same rule the metafile writer sets with ALTERNATE.
  FPainter.drawPolygon(ToQPolygon(Points), Qt::OddEvenFill);
}

void TQPainterCanvas::PolyBezier(const std::vector<TPoint>& Points) {
  if (Points.size() < 4)
    return;
  ApplyPenAndBrush();
  QPainterPath path(QPointF(Points[0].x, Points[0].y));
  // Each segment takes three more points after the shared start. With six points only points 1 to
  // 3 are used, and points 4 and 5 are too few for a segment and are skipped.
  for (size_t i = 1; i + 2 < Points.size(); i += 3)
    path.cubicTo(Points[i].x, Points[i].y, Points[i + 1].x, Points[i + 1].y, Points[i + 2].x,
                 Points[i + 2].y);
  // This is set after ApplyPenAndBrush, so a Bézier path is only stroked and never filled,
  // whatever the brush.
  FPainter.setBrush(Qt::NoBrush);
  FPainter.drawPath(path);
}

void TQPainterCanvas::DrawFocusRect(const TRect& R) {
  // Saved and restored so the dotted pen does not stay on the painter; width 0 keeps the dots one
  // pixel wide.
  FPainter.save();
  FPainter.setPen(QPen(Qt::black, 0, Qt::DotLine));
  FPainter.setBrush(Qt::NoBrush);
  FPainter.drawRect(OutlineRect(R));
  FPainter.restore();
}

void TQPainterCanvas::WriteText(int X, int Y, const std::string& Text) {
  ApplyFont();
  QFontMetrics metrics(FPainter.font(), FPainter.device());
  QString text = ToQString(Text);
  // An opaque brush fills the text's advance width and full line height behind it before the
  // glyphs are drawn.
  if (Brush.Style == bsSolid)
    FPainter.fillRect(QRect(X, Y, metrics.horizontalAdvance(text), metrics.height()),
                      ToQColor(Brush.Color));
  // Y is the top of the text; the baseline lies one ascent below it.
  FPainter.drawText(QPoint(X, Y + metrics.ascent()), text);
}

void TQPainterCanvas::TextOut(int X, int Y, const std::string& Text) {
  WriteText(X, Y, Text);
}

// SVG output ignores clipping, so there the text keeps only the characters that fit whole.
std::string TQPainterCanvas::FittingText(const TRect& R, int X, const std::string& Text) const {
  QPaintEngine* engine = FPainter.paintEngine();
  if (!engine || engine->type() != QPaintEngine::SVG)
    return Text;
  QFontMetrics metrics(ToQFont(Font), FPainter.device());
  QString text = ToQString(Text);
  // Removes characters from the end until X plus the text width no longer passes R.Right. A low
  // surrogate goes together with its high half, so no broken pair is left.
  while (!text.isEmpty() && X + metrics.horizontalAdvance(text) > R.Right)
    text.chop(text.back().isLowSurrogate() ? 2 : 1);
  return text.toStdString();
}

void TQPainterCanvas::TextRect(const TRect& R, int X, int Y, const std::string& Text) {
  // The clip runs to Right - 1 and Bottom - 1, leaving out the right and bottom edge as shapes do.
  QRect clip = QRect(QPoint(R.Left, R.Top), QPoint(R.Right - 1, R.Bottom - 1)).normalized();
  // Saving and restoring keeps this clip off later drawing.
  FPainter.save();
  FPainter.setClipRect(clip, Qt::IntersectClip);
  if (Brush.Style == bsSolid)
    FPainter.fillRect(clip, ToQColor(Brush.Color));
  TBrushStyle style = Brush.Style;
  Brush.Style = bsClear; // the whole rectangle is filled already
  WriteText(X, Y, FittingText(R, X, Text));
  // Restored so the caller's brush still fills later shapes and text.
  Brush.Style = style;
  FPainter.restore();
}

TSize TQPainterCanvas::TextExtent(const std::string& Text) {
  // Uses the canvas font rather than the painter's, so the size is right even before any text has
  // been drawn.
  QFontMetrics metrics(ToQFont(Font), FPainter.device());
  return {metrics.horizontalAdvance(ToQString(Text)), metrics.height()};
}
