// Drawing the whole scheme, and its extent.
#include "scheme/components/components.h"
#include "scheme/draw/draw_helpers.h"
#include "scheme/geometry/geometry_math.h"
#include "scheme/model/model.h"

#include <algorithm>

namespace {

// The canvas is bound for one drawing only: the surfaces that lend it do not outlive a paint.
class TCanvasBinding {
public:
  // Binds the canvas for this object's lifetime and unbinds it in the destructor, so the zoom
  // canvas keeps no pointer to the surface after Draw, even when a component's Draw throws.
  TCanvasBinding(TZoomCanvas& zc, TCanvas& canvas) : FZoomCanvas(zc) { zc.SetCanvas(&canvas); }
  ~TCanvasBinding() { FZoomCanvas.SetCanvas(nullptr); }
  TCanvasBinding(const TCanvasBinding&) = delete;
  TCanvasBinding& operator=(const TCanvasBinding&) = delete;

private:
  TZoomCanvas& FZoomCanvas;
};

// Inclusive on every side, so boxes that share only an edge or a corner still intersect; both
// boxes must have Left <= Right and Top <= Bottom.
bool Intersects(const TRect& a, const TRect& b) {
  return a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom && b.Top <= a.Bottom;
}

// The one-argument Draw passes this sentinel; Draw compares against it to skip culling altogether.
constexpr TRect Everywhere{INT_MIN, INT_MIN, INT_MAX, INT_MAX};

} // namespace

void TTovalModel::Draw(TCanvas& Canvas) {
  Draw(Canvas, Everywhere);
}

void TTovalModel::Draw(TCanvas& Canvas, const TRect& Visible) {
  TCanvasBinding binding(FZoomCanvas, Canvas);
  const bool everything = Visible == Everywhere;
  TRect area = Everywhere;
  if (!everything) {
    // The visible screen box is normalised with min and max, converted through Scrn2X and Scrn2Y,
    // and widened by one unit on each side to absorb rounding.
    area = {geometry::Add(FZoomCanvas.Scrn2X(std::min(Visible.Left, Visible.Right)), -1),
            geometry::Add(FZoomCanvas.Scrn2Y(std::min(Visible.Top, Visible.Bottom)), -1),
            geometry::Add(FZoomCanvas.Scrn2X(std::max(Visible.Left, Visible.Right)), 1),
            geometry::Add(FZoomCanvas.Scrn2Y(std::max(Visible.Top, Visible.Bottom)), 1)};
  }
  const int em = FontPixelHeight(FZoomCanvas.Font.Size) + 2;
  const auto shows = [&](const TTovalComponent& c) {
    return everything || Intersects(PaintBounds(c, em), area);
  };
  // The selected component is left out of the loop and drawn last, so it lies on top; with
  // selection hidden, nothing is held back.
  TTovalComponent* top = FHideSelection ? nullptr : Selected();
  for (const auto& c : FComponents)
    if (c.get() != top && shows(*c))
      c->Draw(FZoomCanvas);
  if (top && shows(*top))
    top->Draw(FZoomCanvas);
  if (FDraggingSelectbox) {
    FZoomCanvas.Brush().Style = bsClear;
    FZoomCanvas.Pen = TPen{clBlack, 0, psDot};
    FZoomCanvas.Rectangle(FSelectBox);
    FZoomCanvas.Brush().Style = bsSolid;
    FZoomCanvas.Pen.Style = psSolid;
  }
}

TRect TTovalModel::GetCanvasRect() const {
  // Starts from an inverted box, so the first component sets it; with no components it stays
  // (99999, 99999, 0, 0). The sums run in 64 bits and are clamped back to int.
  int64_t left = 99999, top = 99999, right = 0, bottom = 0;
  for (const auto& c : FComponents) {
    right = std::max(right, int64_t{c->X()} + c->width() + 10);
    bottom = std::max(bottom, int64_t{c->Y()} + c->height() + 10);
    left = std::min(left, int64_t{c->X()} - 10);
    top = std::min(top, int64_t{c->Y()} - 10);
  }
  return {geometry::Clamp(left), geometry::Clamp(top), geometry::Clamp(right),
          geometry::Clamp(bottom)};
}
