// Zooming the drawing surface: a percentage keeps the model point at the top-left of the view,
// "Fit" fits the whole scheme into the scroll box.
#include "gui/main_form.h"

#include "gui/paint_box.h"
#include "scheme/components.h"
#include "scheme/model.h"
#include "scheme/zoom_canvas.h"
#include "scheme/zoom_text.h"

#include <QComboBox>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <cmath>

namespace {
constexpr int SurfaceSize = 2000;
} // namespace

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
  if (text == FitText) {
    TovalModel().SetSelected(nullptr);
    FitScheme();
  } else {
    std::optional<double> factor = ZoomFactorOfText(text.toStdString());
    if (!factor)
      return false;
    TovalModel().SetSelected(nullptr);
    const TZoomCanvas& zoom = ZoomCanvas();
    ZoomTo(*factor, zoom.Scrn2X(ScrollBox1->horizontalScrollBar()->value()),
           zoom.Scrn2Y(ScrollBox1->verticalScrollBar()->value()));
  }
  FZoomText = text;
  return true;
}

void TMainForm::FitScheme() {
  const TRect r = TovalModel().GetCanvasRect();
  // An empty scheme has no extent to fit; it shows at full size from the origin.
  if (r.Right <= r.Left || r.Bottom <= r.Top) {
    ZoomTo(1.0, 0, 0);
    return;
  }
  const QSize client = ScrollBox1->maximumViewportSize();
  const double factor = std::min(double(client.width()) / (r.Right - r.Left),
                                 double(client.height()) / (r.Bottom - r.Top));
  ZoomTo(factor, r.Left, r.Top);
}

void TMainForm::ZoomTo(double factor, int x, int y) {
  TZoomCanvas& zoom = ZoomCanvas();
  zoom.SetZoomfactor(factor);
  const int size = static_cast<int>(std::lround(SurfaceSize * zoom.Zoomfactor()));
  ThePaintBox->resize(size, size);
  ScrollBox1->horizontalScrollBar()->setValue(zoom.X2Scrn(x));
  ScrollBox1->verticalScrollBar()->setValue(zoom.Y2Scrn(y));
  UpdatePaintBox(false);
}

// What is being typed in the zoom box is not in effect yet; the zoom that is stays.
void TMainForm::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  ApplyZoom(FZoomText);
}
