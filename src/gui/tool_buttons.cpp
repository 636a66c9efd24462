/*
 * Draws each tool button icon into a transparent 31-pixel square pixmap with antialiasing. Picture
 * creates the pixmap and painter and hands the painter to a drawing lambda, which it then turns
 * into the icon. The helpers draw the shared shapes: a cloud of ellipses, a pipe with a valve or
 * locomotive, and a letter in a box or circle. ToolIcon chooses the drawing and colour by
 * component kind, and a kind its switch lacks gets an empty icon.
 */
#include "gui/tool_buttons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// All drawing coordinates below are pixels within this square.
constexpr int IconSize = 31;
const QColor StateBlue(0, 0, 255);
const QColor AuxGreen(0, 128, 0);
const QColor ParRed(255, 0, 0);

template <typename Paint> QIcon Picture(Paint paint) {
  QPixmap pixmap(IconSize, IconSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  paint(p);
  return QIcon(pixmap);
}

void Cloud(QPainter& p, QPointF centre) {
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  // Four overlapping ellipses placed around the centre make the cloud's outline.
  for (QPointF d : {QPointF(-4, 1), QPointF(0, -2), QPointF(4, 1), QPointF(0, 3)})
    p.drawEllipse(centre + d, 3.5, 3);
}

// A pipe from a cloud with the hourglass valve of a flow, or a little locomotive for a train.
void FlowPicture(QPainter& p, bool train) {
  Cloud(p, QPointF(5, 15));
  p.setPen(QPen(Qt::black, 1.5));
  p.drawLine(QPointF(10, 15), QPointF(25, 15));
  p.setBrush(Qt::black);
  // The filled triangle at the right end of the pipe points the flow's direction.
  p.drawPolygon(QPolygonF{{24, 11}, {30, 15}, {24, 19}});
  p.setPen(QPen(Qt::black, 1));
  if (!train) {
    p.setBrush(Qt::white);
    // The four corners are joined crosswise, so the outline crosses itself and draws an hourglass
    // of two triangles meeting in the middle.
    p.drawPolygon(QPolygonF{{12, 6}, {21, 6}, {12, 24}, {21, 24}});
    return;
  }
  p.setBrush(QColor(255, 0, 0));
  // A red body and a small cab on top, then two black wheels.
  p.drawRect(QRectF(11, 6, 11, 7));
  p.drawRect(QRectF(18, 3, 4, 3));
  p.setBrush(Qt::black);
  p.drawEllipse(QPointF(13.5, 14.5), 1.5, 1.5);
  p.drawEllipse(QPointF(19.5, 14.5), 1.5, 1.5);
}

// A round of 0 gives square corners and 6 rounded ones; the same rectangle frames the box and
// centres the letter.
void BoxWithLetter(QPainter& p, QColor colour, QString letter, qreal round, qreal penWidth) {
  p.setPen(QPen(colour, penWidth));
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(3, 5, 25, 21), round, round);
  // If the named font is missing, the system chooses a substitute.
  QFont font("Arial");
  font.setPixelSize(11);
  font.setBold(true);
  p.setFont(font);
  p.setPen(colour);
  p.drawText(QRectF(3, 5, 25, 21), Qt::AlignCenter, letter);
}

void CircleWithLetter(QPainter& p, QColor colour, QString letter) {
  p.setPen(QPen(colour, 2));
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(5, 5, 21, 21));
  QFont font("Arial");
  font.setPixelSize(11);
  font.setBold(true);
  p.setFont(font);
  p.setPen(colour);
  p.drawText(QRectF(5, 5, 21, 21), Qt::AlignCenter, letter);
}

} // namespace

QIcon ToolIcon(TComptype kind) {
  switch (kind) {
  case ctStatevar:
    // State variables get a square blue box, auxiliary and permanent variables a rounded green
    // one.
    return Picture([](QPainter& p) { BoxWithLetter(p, StateBlue, "X", 0, 2.5); });
  case ctAuxilvar:
    return Picture([](QPainter& p) { BoxWithLetter(p, AuxGreen, "V", 6, 2.5); });
  case ctPermanentVar:
    return Picture([](QPainter& p) { BoxWithLetter(p, AuxGreen, "M", 6, 2.5); });
  case ctParameter:
    // Parameters and external variables are circles, told apart by colour and letter.
    return Picture([](QPainter& p) { CircleWithLetter(p, ParRed, "P"); });
  case ctExternvar:
    return Picture([](QPainter& p) { CircleWithLetter(p, StateBlue, "E"); });
  case ctUserFunction:
    return Picture([](QPainter& p) { BoxWithLetter(p, Qt::black, "f(x)", 0, 1); });
  case ctFlow:
    return Picture([](QPainter& p) { FlowPicture(p, false); });
  case ctTrain:
    return Picture([](QPainter& p) { FlowPicture(p, true); });
  case ctCloud:
    return Picture([](QPainter& p) { Cloud(p, QPointF(15.5, 15.5)); });
  case ctConnector:
    return Picture([](QPainter& p) {
      // A dotted curve ending in a filled arrowhead at its upper right.
      QPainterPath curve(QPointF(4, 25));
      curve.cubicTo(QPointF(8, 6), QPointF(20, 4), QPointF(25, 9));
      p.setPen(QPen(ParRed, 1.5, Qt::DotLine));
      p.setBrush(Qt::NoBrush);
      p.drawPath(curve);
      p.setPen(QPen(ParRed, 1));
      p.setBrush(ParRed);
      p.drawPolygon(QPolygonF{{28, 12}, {21, 10}, {26, 5}});
    });
  case ctModelEquations:
    return Picture([](QPainter& p) {
      p.setPen(QPen(AuxGreen, 2.5));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(3, 6, 25, 19));
      p.setPen(QPen(Qt::black, 1));
      // Three black lines inside the green box suggest lines of equations.
      for (int y : {11, 15, 19})
        p.drawLine(QPointF(7, y), QPointF(24, y));
    });
  case ctTextOnly:
    return Picture([](QPainter& p) {
      QFont font("Times New Roman");
      font.setPixelSize(22);
      font.setBold(true);
      p.setFont(font);
      p.setPen(Qt::black);
      // The letter fills the whole icon square rather than a framed box.
      p.drawText(QRectF(0, 0, IconSize, IconSize), Qt::AlignCenter, "T");
    });
  }
  // Reached only by a kind with no case above.
  return {};
}

QIcon SelectToolIcon() {
  return Picture([](QPainter& p) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    // Seven corners trace an arrow pointer with its tip at the upper left.
    p.drawPolygon(QPolygonF{{9, 4}, {9, 24}, {14, 19}, {18, 27}, {21, 26}, {17, 18}, {24, 18}});
  });
}

QIcon SimulateIcon() {
  return Picture([](QPainter& p) {
    p.setPen(QPen(Qt::black, 1));
    // Two lines form the axes along the left and bottom edges.
    p.drawLine(QPointF(4.5, 3), QPointF(4.5, 26.5));
    p.drawLine(QPointF(4.5, 26.5), QPointF(28, 26.5));
    QPainterPath curve(QPointF(5, 24));
    curve.cubicTo(QPointF(11, 24), QPointF(12, 6), QPointF(17, 6));
    curve.cubicTo(QPointF(22, 6), QPointF(22, 18), QPointF(27, 14));
    p.setPen(QPen(StateBlue, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
  });
}
