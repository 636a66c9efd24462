/*
 * Finds the box of everything the scheme paints and draws the scheme with that box's top-left
 * corner at the canvas origin. SchemePictureRect runs a full Draw at zoom 1 and origin (0, 0) into
 * TExtentCanvas, which only collects bounds, and merges the result with GetCanvasRect.
 * TPictureState saves the zoom, the origin and the hide-selection flag before such a drawing and
 * restores them in its destructor. DrawSchemePicture computes the rectangle first, then sets its
 * own zoom and origin and draws onto the real canvas.
 */
#include "scheme/draw/scheme_picture.h"

#include "scheme/geometry/geometry_math.h"
#include "scheme/model/model.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Puts the zoom canvas and the selection marks back however the drawing ends.
class TPictureState {
public:
  // The snapshot is taken at construction, so the object must exist before the model's zoom,
  // origin or selection flag is changed.
  explicit TPictureState(TTovalModel& model)
      : FModel(model), FZoom(model.ZoomCanvas().Zoomfactor()), FOrigin(model.ZoomCanvas().Origin()),
        FHideSelection(model.HideSelection()) {}
  ~TPictureState() {
    FModel.ZoomCanvas().SetZoomfactor(FZoom);
    FModel.ZoomCanvas().SetOrigin(FOrigin);
    FModel.SetHideSelection(FHideSelection);
  }
  TPictureState(const TPictureState&) = delete;
  TPictureState& operator=(const TPictureState&) = delete;

private:
  TTovalModel& FModel;
  double FZoom;
  TPoint FOrigin;
  bool FHideSelection;
};

// Paints nothing and keeps the box around all that would be painted. Text is measured wide
// rather than narrow, as no font engine is at hand.
class TExtentCanvas : public TCanvas {
public:
  TRect Bounds = NoRect;
  bool Any = false;

  void MoveTo(int X, int Y) override { FPenPos = {X, Y}; }
  void LineTo(int X, int Y) override {
    Include({std::min(FPenPos.x, X), std::min(FPenPos.y, Y), std::max(FPenPos.x, X),
             std::max(FPenPos.y, Y)});
    FPenPos = {X, Y};
  }
  void Rectangle(const TRect& R) override { Include(R); }
  void RoundRect(int X1, int Y1, int X2, int Y2, int, int) override { Include({X1, Y1, X2, Y2}); }
  void Ellipse(const TRect& R) override { Include(R); }
  void Polygon(const std::vector<TPoint>& Points) override { IncludePoints(Points); }
  void PolyBezier(const std::vector<TPoint>& Points) override { IncludePoints(Points); }
  void DrawFocusRect(const TRect& R) override { Include(R); }
  // Empty text adds nothing, because its measured width is 0.
  void TextOut(int X, int Y, const std::string& Text) override {
    TSize s = TextExtent(Text);
    if (s.cx > 0)
      Include({X, Y, geometry::Add(X, s.cx), geometry::Add(Y, s.cy)});
  }
  void TextRect(const TRect& R, int, int, const std::string&) override { Include(R); }
  TSize TextExtent(const std::string& Text) override {
    // With em 12, ten bytes measure 72 by 14; because bytes are counted, multibyte characters
    // widen the estimate.
    const int em = FontPixelHeight(Font.Size);
    return {geometry::Clamp(static_cast<int64_t>(Text.size()) * em * 3 / 5), em * 6 / 5};
  }

private:
  void IncludePoints(const std::vector<TPoint>& Points) {
    for (const TPoint& p : Points)
      Include({p.x, p.y, p.x, p.y});
  }
  void Include(const TRect& R) {
    // The box grows by half the pen width plus one so that thick strokes are covered; reversed
    // rectangles are normalised first.
    const int grow = std::abs(Pen.Width) / 2 + 1;
    TRect r{geometry::Add(std::min(R.Left, R.Right), -grow),
            geometry::Add(std::min(R.Top, R.Bottom), -grow),
            geometry::Add(std::max(R.Left, R.Right), grow),
            geometry::Add(std::max(R.Top, R.Bottom), grow)};
    // The first shape replaces the NoRect start instead of merging with it.
    if (!Any) {
      Bounds = r;
      Any = true;
      return;
    }
    Bounds = {std::min(Bounds.Left, r.Left), std::min(Bounds.Top, r.Top),
              std::max(Bounds.Right, r.Right), std::max(Bounds.Bottom, r.Bottom)};
  }
};

int Scaled(int64_t length, double zoom) {
  // Negative lengths, as from the inverted box of an empty scheme, give 0.
  return std::max(0, geometry::Round(double(length) * zoom));
}

} // namespace

TRect SchemePictureRect(TTovalModel& model) {
  TRect r = model.GetCanvasRect();
  // With no components nothing would be drawn, so the canvas rectangle is returned unchanged.
  if (model.Count() == 0)
    return r;
  TPictureState restore(model);
  model.ZoomCanvas().SetZoomfactor(1);
  model.ZoomCanvas().SetOrigin({0, 0});
  model.SetHideSelection(true);
  TExtentCanvas extent;
  model.Draw(extent);
  if (!extent.Any)
    return r;
  return {std::min(r.Left, extent.Bounds.Left), std::min(r.Top, extent.Bounds.Top),
          std::max(r.Right, extent.Bounds.Right), std::max(r.Bottom, extent.Bounds.Bottom)};
}

TSize SchemePictureSize(TTovalModel& model, double Zoom) {
  TRect r = SchemePictureRect(model);
  return {Scaled(int64_t{r.Right} - r.Left, Zoom), Scaled(int64_t{r.Bottom} - r.Top, Zoom)};
}

void DrawSchemePicture(TTovalModel& model, TCanvas& Canvas, double Zoom) {
  TRect r = SchemePictureRect(model);
  TPictureState restore(model);
  TZoomCanvas& zc = model.ZoomCanvas();
  zc.SetZoomfactor(Zoom);
  // The factor is read back because SetZoomfactor clamps it. With zoom 2 and r.Left -20 the origin
  // x is -40, so X2Scrn(-20) gives 0.
  zc.SetOrigin(
      {geometry::Round(r.Left * zc.Zoomfactor()), geometry::Round(r.Top * zc.Zoomfactor())});
  model.SetHideSelection(true);
  model.Draw(Canvas);
}
