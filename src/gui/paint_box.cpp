/*
 * Paints a white background over the exposed rectangle and hands the painter, with that rectangle,
 * to the main form. Every mouse press, move, release and double click goes to the form's handlers
 * in widget coordinates, and tooltips show the form's surface hint when it has one.
 */
#include "gui/paint_box.h"

#include "gui/main_form.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

TPaintBox::TPaintBox(TMainForm* form, QWidget* parent) : QWidget(parent), FForm(form) {
  setMouseTracking(true);
  // paintEvent fills the whole exposed rectangle, so Qt need not erase it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
}

void TPaintBox::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setClipRect(event->rect());
  painter.fillRect(event->rect(), Qt::white);
  FForm->ThePaintBoxPaint(painter, event->rect());
}

void TPaintBox::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  FForm->ThePaintBoxMouseDown(event->button(), event->modifiers(), p.x(), p.y());
}

void TPaintBox::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  FForm->ThePaintBoxMouseMove(event->modifiers(), p.x(), p.y(), event->globalPosition().toPoint());
}

void TPaintBox::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  FForm->ThePaintBoxMouseUp(event->button(), event->modifiers(), p.x(), p.y());
}

// The platform reports the second press of a double click only as the double click; the mouse
// down that follows it sees the double-click flag, as the handlers expect.
void TPaintBox::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    FForm->ThePaintBoxDblClick();
  mousePressEvent(event);
}

bool TPaintBox::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip && !FForm->SurfaceHint().isNull()) {
    FForm->ShowSurfaceHint(static_cast<QHelpEvent*>(event)->globalPos());
    // Taking the event suppresses the default tooltip; without a hint Qt handles it as usual.
    return true;
  }
  return QWidget::event(event);
}
