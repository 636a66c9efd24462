// Zooming the drawing surface: a percentage keeps the model point at the top-left of the view,
// "Fit" fits the whole scheme into the scroll box; Ctrl+wheel and Ctrl++ / Ctrl+- step the zoom.
// The surface always spans the whole drawing area, which grows with the scheme.
#include "gui/main_form.h"

#include "gui/paint_box.h"
#include "scheme/components/components.h"
#include "scheme/geometry/drawing_area.h"
#include "scheme/model/model.h"
#include "scheme/draw/zoom_canvas.h"
#include "editor/zoom_text.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <cmath>

bool TMainForm::ZoomComboChange() {
  return ApplyZoom(ZoomCombo->currentText());
}

// Enter or leaving the box. Leaving it after a choice from the list re-zooms nothing, and a text
// that is no zoom gives way to the one in effect, so the box always tells the zoom.
void TMainForm::ZoomComboCommit() {
  if (ZoomCombo->currentText() == FZoomText)
    return;
  if (!ZoomComboChange())
    ZoomCombo->setEditText(FZoomText);
}

bool TMainForm::ApplyZoom(const QString& text) {
  if (!FDocument)
    return false;
  QString applied = text;
  if (text == FitText) {
    TovalModel().SetSelected(nullptr);
    FitScheme();
  } else {
    std::optional<double> factor = ZoomFactorOfText(text.toStdString());
    if (!factor)
      return false;
    // A zoom beyond the range is held at its end, and the box says which.
    const double held = ClampEditorZoom(*factor);
    if (held != *factor) {
      applied = QString::fromStdString(ZoomText(held));
      ZoomCombo->setEditText(applied);
    }
    TovalModel().SetSelected(nullptr);
    const TZoomCanvas& zoom = ZoomCanvas();
    ZoomTo(held, zoom.Scrn2X(ScrollBox1->horizontalScrollBar()->value()),
           zoom.Scrn2Y(ScrollBox1->verticalScrollBar()->value()));
  }
  FZoomText = applied;
  return true;
}

void TMainForm::FitScheme() {
  const TRect r = TovalModel().GetCanvasRect();
  // An empty scheme has no extent to fit; it shows at full size from the origin.
  if (r.Right <= r.Left || r.Bottom <= r.Top) {
    ZoomTo(1.0, 0, 0);
    return;
  }
  // Room for the scroll bars that the drawing area's margin may still bring.
  const int bar = ScrollBox1->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const QSize client = ScrollBox1->maximumViewportSize() - QSize(bar, bar);
  const double factor = std::min(double(client.width()) / (r.Right - r.Left),
                                 double(client.height()) / (r.Bottom - r.Top));
  ZoomTo(ClampEditorZoom(factor), r.Left, r.Top);
}

void TMainForm::ZoomTo(double factor, int x, int y) {
  TZoomCanvas& zoom = ZoomCanvas();
  zoom.SetZoomfactor(factor);
  FitSurface();
  ScrollBox1->horizontalScrollBar()->setValue(zoom.X2Scrn(x));
  ScrollBox1->verticalScrollBar()->setValue(zoom.Y2Scrn(y));
  UpdatePaintBox(false);
}

void TMainForm::FitSurface() {
  const TSize area = DrawingAreaSize(TovalModel());
  const double factor = ZoomCanvas().Zoomfactor();
  const QSize size(static_cast<int>(std::lround(area.cx * factor)),
                   static_cast<int>(std::lround(area.cy * factor)));
  if (ThePaintBox->size() != size)
    ThePaintBox->resize(size);
}

void TMainForm::ZoomStepAt(bool in, QPoint viewportPos) {
  const TZoomCanvas& zoom = ZoomCanvas();
  const double factor = ZoomStep(zoom.Zoomfactor(), in);
  QScrollBar* h = ScrollBox1->horizontalScrollBar();
  QScrollBar* v = ScrollBox1->verticalScrollBar();
  // The model point under the position, and where the view's top-left must go to keep it there.
  const int x = zoom.Scrn2X(h->value() + viewportPos.x());
  const int y = zoom.Scrn2Y(v->value() + viewportPos.y());
  const QString text = QString::fromStdString(ZoomText(factor));
  ZoomCombo->setEditText(text);
  FZoomText = text;
  TovalModel().SetSelected(nullptr);
  ZoomTo(factor, 0, 0);
  h->setValue(ZoomCanvas().X2Scrn(x) - viewportPos.x());
  v->setValue(ZoomCanvas().Y2Scrn(y) - viewportPos.y());
}

void TMainForm::ZoomStepClick(bool in) {
  ZoomStepAt(in, QPoint(0, 0));
}

void TMainForm::CreateZoomItems(QMenu* menu) {
  menu->addSeparator();
  ZoomIn1 = menu->addAction("Zoom &in");
  ZoomIn1->setObjectName("ZoomIn1");
  // Ctrl+= is Ctrl++ without the Shift that "+" needs on most keyboards.
  ZoomIn1->setShortcuts({QKeySequence("Ctrl++"), QKeySequence("Ctrl+=")});
  ZoomOut1 = menu->addAction("Zoom &out");
  ZoomOut1->setObjectName("ZoomOut1");
  ZoomOut1->setShortcut(QKeySequence("Ctrl+-"));
  connect(ZoomIn1, &QAction::triggered, this, [this] { ZoomStepClick(true); });
  connect(ZoomOut1, &QAction::triggered, this, [this] { ZoomStepClick(false); });
}

// What is being typed in the zoom box is not in effect yet; the zoom that is stays.
void TMainForm::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  ApplyZoom(FZoomText);
}
