// The plot view's zoom, pan, readout and legend toggles, all in terms of its value axes.
#include "gui/plot_view.h"

#include "gui/chart_panel.h"

#include <QAction>
#include <QAreaSeries>
#include <QChart>
#include <QGraphicsEllipseItem>
#include <QGraphicsLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QRubberBand>
#include <QValueAxis>
#include <QWheelEvent>
#include <QXYSeries>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <ranges>
#include <vector>

namespace {

// A drag shorter than this (in pixels) either way is a click, not a rectangle to zoom to.
constexpr int MinZoomRectangle = 4;
// One notch of the wheel zooms in or out by this factor.
constexpr double WheelZoom = 0.8;
// An arrow key moves the picture by this share of the plot area.
constexpr double ArrowPan = 0.1;
// The readout measures the points of a series in time order only this far (in pixels) across
// from the cursor, and the next one either side.
constexpr double ReadoutReach = 40;
// Property names on legend markers and series: the first two mark those whose signals are already
// connected, and the third holds a marker's look from before it was faded.
constexpr const char* WatchedProperty = "plotViewWatched";
constexpr const char* SortWatchedProperty = "plotViewSortWatched";
constexpr const char* ShownLook = "plotViewShownLook";

// Only value axes take part in zoom, pan and readout; axes of other kinds are left as they are.
QList<QValueAxis*> ValueAxes(const QChart* chart, Qt::Orientation orientation) {
  QList<QValueAxis*> axes;
  for (QAbstractAxis* axis : chart->axes(orientation))
    if (auto* value = qobject_cast<QValueAxis*>(axis))
      axes << value;
  return axes;
}

// Places values of one axis along pixels: `from` shows the axis' minimum, `to` its maximum.
struct TAxisScale {
  const QValueAxis* Axis;
  double From, To;
  double ValueAt(double pixel) const {
    // Example: an axis 0..10 on pixels 100..300 gives 2.5 at pixel 150. The vertical scale runs
    // from the bottom pixel, so values grow upwards.
    return Axis->min() + (pixel - From) / (To - From) * (Axis->max() - Axis->min());
  }
  double PixelOf(double value) const {
    return From + (value - Axis->min()) / (Axis->max() - Axis->min()) * (To - From);
  }
};

TAxisScale Scale(const QValueAxis* axis, const QRectF& plot) {
  if (axis->orientation() == Qt::Horizontal)
    return {axis, plot.left(), plot.right()};
  return {axis, plot.bottom(), plot.top()};
}

double Coordinate(const QPointF& pixel, Qt::Orientation orientation) {
  return orientation == Qt::Horizontal ? pixel.x() : pixel.y();
}

QValueAxis* SeriesAxis(QAbstractSeries* series, Qt::Orientation orientation) {
  for (QAbstractAxis* axis : series->attachedAxes())
    if (axis->orientation() == orientation)
      return qobject_cast<QValueAxis*>(axis);
  return nullptr;
}

QColor Faded(QColor color) {
  // Alpha is capped at 60 of 255; a colour that is already fainter keeps its own.
  color.setAlpha(std::min(color.alpha(), 60));
  return color;
}

struct TMarkerLook {
  // A marker's label brush, fill and pen from before fading, restored when its series is shown
  // again.
  QBrush Label, Fill;
  QPen Pen;
};

QString Number(double value) {
  return QString::number(value, 'g', 6);
}

} // namespace

void SetNiceRange(QValueAxis* axis, TPlotSpan span) {
  // An empty span shows 0..1. A span too narrow for its size is widened by a tenth of |Max| each
  // way, at least 1e-9: values that are all 5 give 4.5..5.5, and all zeros give -1e-9..1e-9.
  // applyNiceNumbers then rounds the ends and picks the tick count.
  if (span.Empty()) {
    span.Min = 0;
    span.Max = 1;
  } else if (span.Max - span.Min < 1e-12 * std::max(1.0, std::abs(span.Max))) {
    const double pad = std::max(1e-9, std::abs(span.Max) * 0.1);
    span.Min -= pad;
    span.Max += pad;
  }
  // Every change of an axis redraws each line of the chart, so a range that stays the same is
  // worked out on an axis outside any chart first.
  QValueAxis nice;
  nice.setRange(span.Min, span.Max);
  nice.applyNiceNumbers();
  if (axis->tickType() != QValueAxis::TicksFixed)
    axis->setTickType(QValueAxis::TicksFixed);
  if (axis->tickCount() != nice.tickCount())
    axis->setTickCount(nice.tickCount());
  if (axis->min() != nice.min() || axis->max() != nice.max())
    axis->setRange(nice.min(), nice.max());
}

TPlotView::TPlotView(QChart* chart, QWidget* parent) : QChartView(chart, parent) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // Children of the viewport, so their geometry is in viewport pixels, the same as mouse positions
  // and PlotArea.
  FRubberBand = new QRubberBand(QRubberBand::Rectangle, viewport());
  FRubberBand->hide();
  FReadout = new QLabel(viewport());
  FReadout->setObjectName("Readout");
  FReadout->setStyleSheet("QLabel { background: #ffffe1; border: 1px solid #808080; "
                          "padding: 1px 3px; }");
  // Lets mouse moves over the label reach the view, so the readout keeps following the cursor.
  FReadout->setAttribute(Qt::WA_TransparentForMouseEvents);
  FReadout->hide();
  // The dot lives in the scene and is placed through mapToScene; its high z value keeps it above
  // the series.
  FReadoutDot = new QGraphicsEllipseItem(-4, -4, 8, 8);
  FReadoutDot->setZValue(1000);
  FReadoutDot->hide();
  scene()->addItem(FReadoutDot);
  FResetZoomAction = new QAction("Reset zoom", this);
  FResetZoomAction->setObjectName("ResetZoomAction");
  FResetZoomAction->setShortcut(Qt::Key_Home);
  // Home resets the zoom only while the view has focus; the action is also listed in the context
  // menu.
  FResetZoomAction->setShortcutContext(Qt::WidgetShortcut);
  connect(FResetZoomAction, &QAction::triggered, this, [this] { ResetZoom(); });
  addAction(FResetZoomAction);
  setContextMenuPolicy(Qt::ActionsContextMenu);
}

// The chart and its series outlive the members here: they go with the scene of the base class.
TPlotView::~TPlotView() {
  // The lambdas that SortedByX connects capture this. Without these disconnects, the series'
  // destroyed signals would reach them while the base class tears down the scene, after FSortedByX
  // is already gone.
  for (QAbstractSeries* series : chart()->series())
    disconnect(series, nullptr, this, nullptr);
}

QRectF TPlotView::PlotArea() const {
  // The plot area follows the layout, which Qt otherwise updates only when events are processed.
  if (chart()->layout())
    chart()->layout()->activate();
  // The chart's plot area is mapped from scene to viewport coordinates; boundingRect turns the
  // mapped polygon back into a rectangle.
  return mapFromScene(chart()->mapToScene(chart()->plotArea())).boundingRect();
}

void TPlotView::ResetZoom() {
  // Cleared first, or FollowData would return at once.
  FZoomed = false;
  const auto [x, y] = DataSpans();
  FollowData(x, y);
  HideReadout();
}

void TPlotView::FollowData(const TPlotSpan& x, const TPlotSpan& y) {
  // While zoomed, new data leaves the axes where the user put them.
  if (FZoomed)
    return;
  for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
    // A range set by SetFixedRange overrides the data's nice range for its orientation.
    const auto& fixed = orientation == Qt::Horizontal ? FFixedX : FFixedY;
    for (QValueAxis* axis : ValueAxes(chart(), orientation)) {
      if (!fixed) {
        SetNiceRange(axis, orientation == Qt::Horizontal ? x : y);
        continue;
      }
      // Each change redraws every line: a dragged slider must not set what is set already.
      if (axis->tickType() != QValueAxis::TicksFixed)
        axis->setTickType(QValueAxis::TicksFixed);
      if (axis->min() != fixed->first || axis->max() != fixed->second)
        axis->setRange(fixed->first, fixed->second);
    }
  }
}

// Only visible series outside `except` count, and a point counts only when both its coordinates
// are finite, so NaN gaps do not widen the spans.
std::pair<TPlotSpan, TPlotSpan> TPlotView::DataSpans(const QList<QAbstractSeries*>& except) const {
  TPlotSpan x, y;
  auto add = [&](const QXYSeries* xy) {
    // An area series may have no lower line.
    if (!xy)
      return;
    for (const QPointF& p : xy->points()) {
      if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
        continue;
      x.Add(p.x());
      y.Add(p.y());
    }
  };
  for (QAbstractSeries* series : chart()->series()) {
    if (!series->isVisible() || except.contains(series))
      continue;
    // a band is drawn between two lines that are not series of the chart themselves
    if (auto* area = qobject_cast<QAreaSeries*>(series)) {
      add(area->upperSeries());
      add(area->lowerSeries());
    } else {
      add(qobject_cast<QXYSeries*>(series));
    }
  }
  return {x, y};
}

void TPlotView::SetFixedRange(Qt::Orientation orientation, double min, double max) {
  (orientation == Qt::Horizontal ? FFixedX : FFixedY) = std::make_pair(min, max);
  // Applied at once, even while zoomed; FollowData keeps it afterwards.
  for (QValueAxis* axis : ValueAxes(chart(), orientation))
    axis->setRange(min, max);
}

void TPlotView::ShowRange(QValueAxis* axis, double min, double max) {
  // Example: 1e6..1e6+1e-7 is refused because its span is below 1e-12 of its ends' size, and so is
  // any span with an infinite or NaN end.
  const double span = max - min;
  // Beyond these the axis could no longer tell its ends apart or label them.
  if (!std::isfinite(span) || span <= 1e-12 * std::max(std::abs(min), std::abs(max)) ||
      span < 1e-300 || span > 1e300)
    return;
  // A zoomed axis has ticks at round values wherever its ends fall.
  axis->setTickType(QValueAxis::TicksDynamic);
  axis->setTickAnchor(0);
  // Anchored at zero, ticks fall on whole multiples of the interval that NiceStep gives for a
  // sixth of the span.
  axis->setTickInterval(NiceStep(span / 6));
  axis->setRange(min, max);
}

void TPlotView::ZoomTo(const QRectF& pixels) {
  const QRectF plot = PlotArea();
  const QRectF wanted = pixels.normalized();
  // The rectangle must cover at least one pixel each way.
  if (plot.isEmpty() || wanted.width() < 1 || wanted.height() < 1)
    return;
  for (QValueAxis* axis : ValueAxes(chart(), Qt::Horizontal)) {
    const TAxisScale scale = Scale(axis, plot);
    // The left and right edges give the new minimum and maximum; vertically, the bottom edge gives
    // the minimum. Example: an axis 0..10 on pixels 100..300 with a rectangle from 150 to 200
    // gives 2.5..5.
    ShowRange(axis, scale.ValueAt(wanted.left()), scale.ValueAt(wanted.right()));
  }
  for (QValueAxis* axis : ValueAxes(chart(), Qt::Vertical)) {
    const TAxisScale scale = Scale(axis, plot);
    ShowRange(axis, scale.ValueAt(wanted.bottom()), scale.ValueAt(wanted.top()));
  }
  // Set even for axes ShowRange refused, so the data no longer moves the axes until ResetZoom.
  FZoomed = true;
  HideReadout();
}

void TPlotView::ZoomAbout(const QPointF& pixel, double factor) {
  const QRectF plot = PlotArea();
  std::vector<std::pair<QValueAxis*, double>> held;
  // The value under the pixel on each axis, held so it can be put back there after the labels
  // settle.
  for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical})
    for (QValueAxis* axis : ValueAxes(chart(), orientation))
      held.emplace_back(axis, Scale(axis, plot).ValueAt(Coordinate(pixel, orientation)));
  // The plot rectangle scaled about the pixel. Example: plot x 100..300, pixel at 200 and factor
  // 0.8 give 120..280, zooming in by 1.25; a factor above 1 reaches beyond the plot and zooms out.
  ZoomTo(QRectF(pixel + (plot.topLeft() - pixel) * factor,
                pixel + (plot.bottomRight() - pixel) * factor));
  // New labels may take another width and move the plot area: the values shift back under the
  // pixel, which may change the labels once more.
  QRectF before = plot;
  // At most three passes, stopping as soon as the plot area keeps its place.
  for (int pass = 0; pass < 3; ++pass) {
    const QRectF moved = PlotArea();
    if (moved == before)
      return;
    for (const auto& [axis, value] : held) {
      const double shift =
          value - Scale(axis, moved).ValueAt(Coordinate(pixel, axis->orientation()));
      // Shifting both ends by the same amount keeps the span and moves the held value back under
      // the pixel.
      ShowRange(axis, axis->min() + shift, axis->max() + shift);
    }
    before = moved;
  }
}

void TPlotView::Pan(const QPointF& pixels) {
  // Zooming to the plot rectangle moved against the drag shows the same span, shifted: dragging 10
  // pixels right brings in values 10 pixels further left, so the picture follows the cursor. It
  // also sets the zoomed state.
  ZoomTo(PlotArea().translated(-pixels));
}

void TPlotView::SetSeriesShown(QAbstractSeries* series, bool shown) {
  assert(series && series->chart() == chart() && "a series of another chart");
  series->setVisible(shown);
  // The legend drops the entry of a hidden series; it stays here, faded, to be clicked again.
  for (QLegendMarker* marker : chart()->legend()->markers(series)) {
    // Kept visible so the entry can be clicked to show the series again.
    marker->setVisible(true);
    const QVariant saved = marker->property(ShownLook);
    if (shown) {
      if (saved.isValid()) {
        const auto look = saved.value<TMarkerLook>();
        marker->setLabelBrush(look.Label);
        marker->setBrush(look.Fill);
        marker->setPen(look.Pen);
        marker->setProperty(ShownLook, QVariant());
      }
      continue;
    }
    // The look is saved only on the first hide, so hiding twice never saves the faded look.
    if (!saved.isValid())
      marker->setProperty(ShownLook, QVariant::fromValue(TMarkerLook{
                                         marker->labelBrush(), marker->brush(), marker->pen()}));
    marker->setLabelBrush(Faded(marker->labelBrush().color()));
    marker->setBrush(Faded(marker->brush().color()));
    QPen pen = marker->pen();
    pen.setColor(Faded(pen.color()));
    marker->setPen(pen);
  }
  HideReadout();
}

// The legend makes its entries as series come; each is connected the first time the view is
// pressed after it came, before the press reaches it.
void TPlotView::WatchLegend() {
  for (QLegendMarker* marker : chart()->legend()->markers()) {
    // The property marks markers that are already connected, so each gets one click handler
    // however often the view is pressed.
    if (marker->property(WatchedProperty).toBool())
      continue;
    marker->setProperty(WatchedProperty, true);
    connect(marker, &QLegendMarker::clicked, this, [this, marker] {
      // Clicking a marker toggles its series; a marker without a series does nothing.
      if (QAbstractSeries* series = marker->series())
        SetSeriesShown(series, !series->isVisible());
    });
  }
}

bool TPlotView::SortedByX(QXYSeries* series, const QList<QPointF>& points) {
  // The answer is cached per series until its points change or it is destroyed.
  if (const auto known = FSortedByX.constFind(series); known != FSortedByX.cend())
    return *known;
  // Equal x values still count as sorted.
  const bool sorted =
      std::is_sorted(points.begin(), points.end(),
                     [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
  FSortedByX.insert(series, sorted);
  // The property limits the forgetting connections to one set per series, even after its cache
  // entry has been dropped and made again.
  if (!series->property(SortWatchedProperty).toBool()) {
    series->setProperty(SortWatchedProperty, true);
    const auto forget = [this, series] { FSortedByX.remove(series); };
    connect(series, &QXYSeries::pointsReplaced, this, forget);
    connect(series, &QXYSeries::pointAdded, this, forget);
    connect(series, &QXYSeries::pointReplaced, this, forget);
    connect(series, &QXYSeries::pointRemoved, this, forget);
    connect(series, &QXYSeries::pointsRemoved, this, forget);
    connect(series, &QObject::destroyed, this, forget);
  }
  return sorted;
}

QPointF TPlotView::PixelOf(const QPointF& value, QAbstractSeries* series) const {
  const QValueAxis* x = SeriesAxis(series, Qt::Horizontal);
  const QValueAxis* y = SeriesAxis(series, Qt::Vertical);
  // A series without a value axis in either orientation gives the origin.
  if (!x || !y)
    return {};
  const QRectF plot = PlotArea();
  return {Scale(x, plot).PixelOf(value.x()), Scale(y, plot).PixelOf(value.y())};
}

void TPlotView::ShowReadout(const QPointF& pixel) {
  const QRectF plot = PlotArea();
  // Points on the frame count as inside it.
  const QRectF inside = plot.adjusted(-1, -1, 1, 1);
  // The cursor itself must lie within the plot area; only the points get the extra pixel.
  if (!plot.contains(pixel)) {
    HideReadout();
    return;
  }
  QXYSeries* best = nullptr;
  QPointF bestValue, bestPixel;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (QAbstractSeries* series : chart()->series()) {
    auto* xy = qobject_cast<QXYSeries*>(series);
    const QValueAxis* xAxis = xy ? SeriesAxis(xy, Qt::Horizontal) : nullptr;
    const QValueAxis* yAxis = xy ? SeriesAxis(xy, Qt::Vertical) : nullptr;
    // A series counts only while it is visible and sits on value axes of both orientations.
    if (!xAxis || !yAxis || !xy->isVisible())
      continue;
    const TAxisScale xs = Scale(xAxis, plot), ys = Scale(yAxis, plot);
    const QList<QPointF> points = xy->points();
    auto first = points.begin(), last = points.end();
    // For an x-sorted series, only points within ReadoutReach pixels of the cursor's x are
    // measured, plus one either side; an unsorted series is measured point by point. Example: a
    // cursor at x 200 looks at points drawn from 160 up to 240.
    if (SortedByX(xy, points)) {
      const auto left = [](const QPointF& p, double x) { return p.x() < x; };
      first = std::lower_bound(first, last, xs.ValueAt(pixel.x() - ReadoutReach), left);
      last = std::lower_bound(first, last, xs.ValueAt(pixel.x() + ReadoutReach), left);
      first = first == points.begin() ? first : first - 1;
      last = last == points.end() ? last : last + 1;
    }
    for (const QPointF& p : std::ranges::subrange(first, last)) {
      const QPointF at(xs.PixelOf(p.x()), ys.PixelOf(p.y()));
      if (!inside.contains(at))
        continue;
      const QPointF delta = at - pixel;
      // Squared pixel distance across all series; of equally near points, the first found is kept.
      const double distance = delta.x() * delta.x() + delta.y() * delta.y();
      if (distance < bestDistance) {
        bestDistance = distance;
        best = xy;
        bestValue = p;
        bestPixel = at;
      }
    }
  }
  if (!best) {
    HideReadout();
    return;
  }
  // Without a y name, the series' name stands for the y value: "name = y", then the x name and x.
  // With a y name, the series' name heads two lines of values.
  if (FYName.isEmpty())
    FReadout->setText(QString("%1 = %2\n%3 = %4")
                          .arg(best->name(), Number(bestValue.y()), FXName, Number(bestValue.x())));
  else
    FReadout->setText(
        QString("%1\n%2 = %3\n%4 = %5")
            .arg(best->name(), FXName, Number(bestValue.x()), FYName, Number(bestValue.y())));
  FReadout->adjustSize();
  // Beside the cursor, on the side where the label fits.
  QPointF at = pixel + QPointF(14, 14);
  // 14 pixels right of and below the cursor; where the label would leave the viewport, it goes 8
  // pixels to the left or above instead.
  if (at.x() + FReadout->width() > viewport()->width())
    at.setX(pixel.x() - 8 - FReadout->width());
  if (at.y() + FReadout->height() > viewport()->height())
    at.setY(pixel.y() - 8 - FReadout->height());
  FReadout->move(at.toPoint());
  FReadout->show();
  FReadout->raise();
  FReadoutDot->setPen(QPen(best->color(), 2));
  FReadoutDot->setBrush(Qt::white);
  // bestPixel is in viewport coordinates, while the dot, a scene item, needs scene coordinates.
  FReadoutDot->setPos(mapToScene(bestPixel.toPoint()));
  FReadoutDot->show();
}

void TPlotView::HideReadout() {
  FReadout->hide();
  FReadoutDot->hide();
}

void TPlotView::mousePressEvent(QMouseEvent* event) {
  // Connects new legend markers before the base class passes the press to the legend, so the first
  // click on a new entry already toggles it.
  WatchLegend();
  const QPoint pos = event->position().toPoint();
  // The middle button, or Shift with the left button, pans; a plain left press inside the plot
  // area draws a zoom rectangle. Other presses, and presses outside, go to the base class.
  const bool pan = event->button() == Qt::MiddleButton ||
                   (event->button() == Qt::LeftButton && event->modifiers() & Qt::ShiftModifier);
  if (FDrag == TDrag::None && PlotArea().contains(pos) &&
      (pan || event->button() == Qt::LeftButton)) {
    FDrag = pan ? TDrag::Pan : TDrag::Rectangle;
    FDragStart = FDragLast = pos;
    HideReadout();
    if (pan)
      viewport()->setCursor(Qt::ClosedHandCursor);
    event->accept();
    return;
  }
  QChartView::mousePressEvent(event);
}

void TPlotView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  switch (FDrag) {
  case TDrag::Pan:
    // Each move pans by the distance since the last one, so the picture moves with the cursor.
    Pan(pos - FDragLast);
    FDragLast = pos;
    break;
  case TDrag::Rectangle:
    // Only the band is drawn while dragging; the zoom waits for the release.
    FRubberBand->setGeometry(QRect(FDragStart, pos).normalized());
    FRubberBand->show();
    break;
  case TDrag::None:
    ShowReadout(pos);
    QChartView::mouseMoveEvent(event);
    return;
  }
  event->accept();
}

void TPlotView::mouseReleaseEvent(QMouseEvent* event) {
  if (FDrag == TDrag::None) {
    QChartView::mouseReleaseEvent(event);
    return;
  }
  if (FDrag == TDrag::Rectangle) {
    const QRectF rectangle = QRectF(FDragStart, event->position()).normalized();
    FRubberBand->hide();
    // Drags shorter than MinZoomRectangle either way are clicks and leave the axes alone; the
    // rectangle is clipped to the plot area before zooming.
    if (rectangle.width() >= MinZoomRectangle && rectangle.height() >= MinZoomRectangle)
      ZoomTo(rectangle & PlotArea());
  }
  FDrag = TDrag::None;
  viewport()->unsetCursor();
  event->accept();
}

void TPlotView::mouseDoubleClickEvent(QMouseEvent* event) {
  // A left double click inside the plot area goes back to the data's range.
  if (event->button() == Qt::LeftButton && PlotArea().contains(event->position())) {
    ResetZoom();
    event->accept();
    return;
  }
  QChartView::mouseDoubleClickEvent(event);
}

void TPlotView::wheelEvent(QWheelEvent* event) {
  const QPointF pos = event->position();
  const int notches = event->angleDelta().y();
  // With no vertical delta, or outside the plot area, the wheel scrolls the view as usual.
  if (notches == 0 || !PlotArea().contains(pos)) {
    QChartView::wheelEvent(event);
    return;
  }
  // 120 per notch: one notch away from the user zooms in by 0.8, one towards the user zooms out by
  // 1.25, and smaller deltas give partial steps.
  ZoomAbout(pos, std::pow(WheelZoom, notches / 120.0));
  event->accept();
}

void TPlotView::keyPressEvent(QKeyEvent* event) {
  const QRectF plot = PlotArea();
  // Steps are a tenth of the plot area. Left pans as a drag to the right would, bringing in
  // smaller x values; Up brings in larger y values.
  const double dx = plot.width() * ArrowPan, dy = plot.height() * ArrowPan;
  switch (event->key()) {
  case Qt::Key_Home:
    ResetZoom();
    break;
  case Qt::Key_Left:
    Pan({dx, 0});
    break;
  case Qt::Key_Right:
    Pan({-dx, 0});
    break;
  case Qt::Key_Up:
    Pan({0, dy});
    break;
  case Qt::Key_Down:
    Pan({0, -dy});
    break;
  case Qt::Key_Plus:
  case Qt::Key_Equal:
    // Equal shares its key with plus on common layouts, so zooming in needs no Shift.
    ZoomAbout(plot.center(), WheelZoom);
    break;
  case Qt::Key_Minus:
    ZoomAbout(plot.center(), 1 / WheelZoom);
    break;
  default:
    QChartView::keyPressEvent(event);
    return;
  }
  event->accept();
}

void TPlotView::leaveEvent(QEvent* event) {
  // Otherwise the readout would stay after the cursor leaves.
  HideReadout();
  QChartView::leaveEvent(event);
}

void TPlotView::resizeEvent(QResizeEvent* event) {
  // A resize moves the plot area, so the shown readout and dot would no longer match the picture.
  HideReadout();
  QChartView::resizeEvent(event);
}
