// Zooming the drawing surface: a percentage keeps the model point at the top-left of the view,
// "Fit" fits the whole scheme into the scroll box.
#include "gui/main_form.h"

#include "gui/paint_box.h"
#include "scheme/zoom_text.h"
#include "scheme/components.h"
#include "scheme/model.h"
#include "scheme/zoom_canvas.h"

#include <QComboBox>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <cmath>

namespace {
constexpr int SurfaceSize = 2000;
} // namespace

void TMainForm::ZoomComboChange() {
  if (!FDocument)
    return;
  const std::string text = ZoomCombo->currentText().toStdString();
  TZoomCanvas& zoom = ZoomCanvas();
  if (text == FitText) {
    TovalModel().SetSelected(nullptr);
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
    return;
  }
  std::optional<double> factor = ZoomFactorOfText(text);
  if (!factor)
    return;
  TovalModel().SetSelected(nullptr);
  ZoomTo(*factor, zoom.Scrn2X(ScrollBox1->horizontalScrollBar()->value()),
         zoom.Scrn2Y(ScrollBox1->verticalScrollBar()->value()));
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

void TMainForm::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  ZoomComboChange();
}
