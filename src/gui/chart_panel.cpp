/*
 * Implements a line chart widget on Qt Charts in which every series shares one x axis and one y
 * axis. Points are queued in a series entry's Pending list and reach the QLineSeries in
 * FlushPending, either at once or, between nested BeginUpdate and EndUpdate calls, all together at
 * the end; PointsChanged then hides the point label and Rescale fits both axes to NiceRange bounds
 * over the active series. TChartView passes mouse moves, left clicks and resizes on to the panel,
 * which shows the cursor's chart values and picks the nearest point within PickDistance. Series
 * filled by ShowPreview remember each point's data row and column, so that a click can emit
 * PointClicked with that cell.
 */
#include "gui/chart_panel.h"

#include "expr/number_text.h"
#include "editor/data_view.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QGraphicsLayout>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Markers help to find the few points of a measurement; on a dense series they merge into a band
// and slow the drawing down.
constexpr int MaxPointsWithMarkers = 100;
// A click this near a point (in pixels) picks it.
constexpr double PickDistance = 15;
// Stripped from a preview caption to give the header of the point label, as in ShowPreview.
const QString ObservedPrefix = "Observed ";

// Ten colours, handed to series in the order they are added.
const QColor SeriesColors[] = {QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28),
                               QColor(0x2c, 0xa0, 0x2c), QColor(0xff, 0x7f, 0x0e),
                               QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                               QColor(0xe3, 0x77, 0xc2), QColor(0x17, 0xbe, 0xcf),
                               QColor(0x7f, 0x7f, 0x7f), QColor(0xbc, 0xbd, 0x22)};

// Wraps around after ten: series 12 gets colour 2.
QColor SeriesColor(int index) {
  const int count = static_cast<int>(std::size(SeriesColors));
  return SeriesColors[index % count];
}

} // namespace

// The chart's view, passing the mouse on to the panel.
class TChartView : public QChartView {
public:
  TChartView(QChart* chart, TChartPanel& panel) : QChartView(chart, &panel), FPanel(panel) {
    // Tracking makes moves without a pressed button reach MouseMoved, so the position label
    // follows the cursor.
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
  }

protected:
  void mouseMoveEvent(QMouseEvent* event) override {
    FPanel.MouseMoved(event->position().toPoint());
    QChartView::mouseMoveEvent(event);
  }
  void mousePressEvent(QMouseEvent* event) override {
    // Only the left button picks a point; every press still reaches the base view.
    if (event->button() == Qt::LeftButton)
      FPanel.Clicked(event->position().toPoint());
    QChartView::mousePressEvent(event);
  }
  void resizeEvent(QResizeEvent* event) override {
    // The label sits at a fixed pixel position, which no longer matches its point once the view
    // changes size.
    FPanel.HidePointLabel();
    QChartView::resizeEvent(event);
  }

private:
  TChartPanel& FPanel;
};

double NiceStep(double rawStep) {
  // Expects a positive finite step. For 0.37 the power is 0.1; 0.1 and 0.2 are too small, so 0.5
  // is returned. The 1e-9 tolerance lets a step a hair above a nice value, from rounding, still
  // take that value.
  const double power = std::pow(10.0, std::floor(std::log10(rawStep)));
  for (double factor : {1.0, 2.0, 5.0, 10.0}) {
    if (factor * power >= rawStep * (1 - 1e-9))
      return factor * power;
  }
  return 10 * power;
}

QString FormatChartNumber(double value) {
  // Non-finite values are passed through as QString::number writes them.
  if (!std::isfinite(value))
    return QString::number(value);
  const double rounded = std::round(value * 100) / 100;
  // 3.14159 gives "3.14", 2.5 gives "2.50" and then "2.5", and 4 gives "4". A tiny negative value
  // rounds to -0, which compares equal to 0 and is written as 0, so "-0" never appears.
  QString text = QString::number(rounded == 0 ? 0.0 : rounded, 'f', 2);
  while (text.endsWith('0'))
    text.chop(1);
  if (text.endsWith('.'))
    text.chop(1);
  return text;
}

TNiceRange NiceRange(double min, double max, double margin) {
  if (!std::isfinite(min) || !std::isfinite(max) || min > max)
    return {0, 1, 6};
  if (max == min) {
    // A flat series still gets a span: 5..5 becomes 4.5..5.5, and 0..0 becomes -0.5..0.5.
    const double half = min == 0 ? 0.5 : std::abs(min) * 0.1;
    min -= half;
    max += half;
  }
  // The margin is a fraction of the span taken off each end.
  double lo = min - (max - min) * margin;
  const double hi = max + (max - min) * margin;
  // Data that start at or above zero should not get a negative axis just for the margin.
  if (min >= 0 && lo < 0)
    lo = 0;
  // The tightest rounded range over a few tick spacings; among equals, about six ticks.
  TNiceRange best;
  double bestWidth = std::numeric_limits<double>::infinity();
  // Traced for 0..97 with margin 0.05: lo becomes -4.85 and is clamped to 0, and hi is 101.85.
  // With 4 or 5 intervals the step is 50, giving 0..150; with 6, 7 or 8 the step is 20, giving
  // 0..120 with 7 ticks. The first 120 wins as tighter, and the later ties are no nearer six
  // ticks, so the result is 0..120.
  for (int intervals = 4; intervals <= 8; ++intervals) {
    const double step = NiceStep((hi - lo) / intervals);
    TNiceRange range;
    // The 1e-9 nudges keep a bound that already lies on a step from moving out by a whole step
    // through floating-point error.
    range.Min = std::floor(lo / step + 1e-9) * step;
    range.Max = std::ceil(hi / step - 1e-9) * step;
    range.TickCount = static_cast<int>(std::lround((range.Max - range.Min) / step)) + 1;
    const double width = range.Max - range.Min;
    // The first candidate is always tighter than the infinite start, so the default TickCount of
    // best is never used in the comparison.
    const bool tighter = width < bestWidth * (1 - 1e-9);
    const bool asTight = !tighter && width <= bestWidth * (1 + 1e-9);
    if (tighter || (asTight && std::abs(range.TickCount - 6) < std::abs(best.TickCount - 6))) {
      best = range;
      bestWidth = width;
    }
  }
  return best;
}

TChartPanel::TChartPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("ChartPanel");
  FChart = new QChart;
  FChart->legend()->setAlignment(Qt::AlignBottom);
  FChart->setMargins(QMargins(4, 4, 4, 4));
  FAxisX = new QValueAxis;
  FAxisY = new QValueAxis;
  for (QValueAxis* axis : {FAxisX, FAxisY}) {
    // "%g" labels, and a 0..1 range until the first rescale.
    axis->setLabelFormat("%g");
    axis->setRange(0, 1);
  }
  FChart->addAxis(FAxisX, Qt::AlignBottom);
  FChart->addAxis(FAxisY, Qt::AlignLeft);

  // The view gets the panel as its parent and keeps a reference to it for the mouse callbacks.
  FView = new TChartView(FChart, *this);
  FView->setObjectName("Chart");
  FView->setRenderHint(QPainter::Antialiasing);

  FCopyAction = new QAction("Copy", this);
  FCopyAction->setObjectName("CopyAction");
  connect(FCopyAction, &QAction::triggered, this, [this] { CopyToClipboard(); });
  FView->addAction(FCopyAction);
  // ActionsContextMenu puts the view's actions, here only Copy, into its right-click menu.
  FView->setContextMenuPolicy(Qt::ActionsContextMenu);

  // A child of the viewport, so the label's position is in the same view pixels that PointPixel
  // returns.
  FPointLabel = new QLabel(FView->viewport());
  FPointLabel->setObjectName("PointLabel");
  FPointLabel->setStyleSheet("QLabel { background: #ffffe1; border: 1px solid #808080; "
                             "padding: 1px 3px; }");
  FPointLabel->hide();

  FPositionLabel = new QLabel(this);
  FPositionLabel->setObjectName("PositionLabel");
  FPositionLabel->setContentsMargins(6, 0, 6, 2);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(FView, 1);
  layout->addWidget(FPositionLabel);
}

TChartPanel::~TChartPanel() = default;

void TChartPanel::SetTitle(const QString& title) {
  FChart->setTitle(title);
}

QString TChartPanel::Title() const {
  return FChart->title();
}

void TChartPanel::SetLegendVisible(bool visible) {
  FChart->legend()->setVisible(visible);
}

bool TChartPanel::LegendVisible() const {
  return FChart->legend()->isVisible();
}

void TChartPanel::SetGridVisible(bool visible) {
  FGridVisible = visible;
  FAxisX->setGridLineVisible(visible);
  FAxisY->setGridLineVisible(visible);
}

bool TChartPanel::GridVisible() const {
  return FGridVisible;
}

void TChartPanel::SetAxisTitles(const QString& xTitle, const QString& yTitle) {
  FAxisX->setTitleText(xTitle);
  FAxisY->setTitleText(yTitle);
}

void TChartPanel::SetAutoScale(bool automatic) {
  FAutoScaleX = FAutoScaleY = automatic;
  Rescale();
}

void TChartPanel::SetXRange(double min, double max) {
  FAutoScaleX = false;
  FAxisX->setRange(min, max);
}

void TChartPanel::SetYRange(double min, double max) {
  FAutoScaleY = false;
  FAxisY->setRange(min, max);
}

QPointF TChartPanel::XRange() const {
  return {FAxisX->min(), FAxisX->max()};
}

QPointF TChartPanel::YRange() const {
  return {FAxisY->min(), FAxisY->max()};
}

void TChartPanel::BeginUpdate() {
  // Only the outermost BeginUpdate turns off painting.
  if (FUpdateDepth++ == 0)
    FView->setUpdatesEnabled(false);
}

void TChartPanel::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate does nothing, and inner ones only count down; the
  // outermost flushes every series, rescales once and turns painting back on.
  if (FUpdateDepth == 0 || --FUpdateDepth > 0)
    return;
  for (TSeriesEntry& entry : FSeries)
    FlushPending(entry);
  PointsChanged();
  FView->setUpdatesEnabled(true);
}

int TChartPanel::AddSeries(const QString& caption) {
  auto* series = new QLineSeries;
  series->setName(caption);
  // The colour comes from the series count at the moment of adding, so it follows the series'
  // index.
  QPen pen(SeriesColor(static_cast<int>(FSeries.size())));
  pen.setWidthF(1.5);
  series->setPen(pen);
  series->setMarkerSize(5);
  FChart->addSeries(series);
  series->attachAxis(FAxisX);
  series->attachAxis(FAxisY);
  TSeriesEntry entry;
  entry.Series = series;
  FSeries.push_back(std::move(entry));
  // An empty series starts with its markers visible.
  UpdateMarkers(FSeries.back());
  return static_cast<int>(FSeries.size()) - 1;
}

int TChartPanel::SeriesCount() const {
  return static_cast<int>(FSeries.size());
}

QString TChartPanel::SeriesCaption(int series) const {
  return FSeries.at(series).Series->name();
}

void TChartPanel::SetSeriesCaption(int series, const QString& caption) {
  FSeries.at(series).Series->setName(caption);
}

void TChartPanel::ClearSeries(int series) {
  TSeriesEntry& entry = FSeries.at(series);
  // Resets the data-cell bookkeeping too, so points added later report no cell when clicked.
  entry.Pending.clear();
  entry.Rows.clear();
  entry.Column = -1;
  entry.Header.clear();
  entry.Series->clear();
  PointsChanged();
}

void TChartPanel::AddPoint(int series, double x, double y) {
  TSeriesEntry& entry = FSeries.at(series);
  entry.Pending.append(QPointF(x, y));
  // Inside an update block the point is only queued. Outside, each call flushes and rescales,
  // which walks every point again; for many points use SetPoints or a block.
  if (FUpdateDepth > 0)
    return;
  FlushPending(entry);
  PointsChanged();
}

void TChartPanel::SetPoints(int series, const QList<QPointF>& points) {
  TSeriesEntry& entry = FSeries.at(series);
  // Queued points and row links are dropped; a caller that wants clicks to report cells must set
  // Rows again afterwards, as ShowPreview does.
  entry.Pending.clear();
  entry.Rows.clear();
  entry.Series->replace(points);
  UpdateMarkers(entry);
  PointsChanged();
}

void TChartPanel::SetSeriesActive(int series, bool active) {
  TSeriesEntry& entry = FSeries.at(series);
  entry.Active = active;
  entry.Series->setVisible(active);
  // The legend marker is hidden with the series, so an inactive series is not listed either.
  for (QLegendMarker* marker : FChart->legend()->markers(entry.Series))
    marker->setVisible(active);
  PointsChanged();
}

bool TChartPanel::SeriesActive(int series) const {
  return FSeries.at(series).Active;
}

int TChartPanel::PointCount(int series) const {
  const TSeriesEntry& entry = FSeries.at(series);
  // Counts queued points too; Point continues after the stored ones, so with 3 stored and 2
  // queued, index 4 is Pending[1].
  return entry.Series->count() + static_cast<int>(entry.Pending.size());
}

QPointF TChartPanel::Point(int series, int index) const {
  const TSeriesEntry& entry = FSeries.at(series);
  const int stored = entry.Series->count();
  return index < stored ? entry.Series->at(index) : entry.Pending.at(index - stored);
}

QRectF TChartPanel::PlotArea() const {
  // The plot area follows the layout, which Qt otherwise updates only when events are processed.
  if (FChart->layout())
    FChart->layout()->activate();
  return FView->mapFromScene(FChart->mapToScene(FChart->plotArea())).boundingRect();
}

QPointF TChartPanel::PointPixel(int series, int index) const {
  return ValueToPixel(Point(series, index), PlotArea());
}

QPointF TChartPanel::ValueToPixel(const QPointF& value, const QRectF& plot) const {
  // A linear map from axis values to the plot rectangle; y is subtracted from the bottom because
  // pixel y grows downwards.
  const double xSpan = FAxisX->max() - FAxisX->min();
  const double ySpan = FAxisY->max() - FAxisY->min();
  const double x = plot.left() + (value.x() - FAxisX->min()) / xSpan * plot.width();
  const double y = plot.bottom() - (value.y() - FAxisY->min()) / ySpan * plot.height();
  return {x, y};
}

QPointF TChartPanel::MouseToChart(const QPoint& pos) const {
  const QRectF plot = PlotArea();
  // The inverse of ValueToPixel for a mouse position.
  const double x =
      FAxisX->min() + (pos.x() - plot.left()) / plot.width() * (FAxisX->max() - FAxisX->min());
  const double y =
      FAxisY->min() + (plot.bottom() - pos.y()) / plot.height() * (FAxisY->max() - FAxisY->min());
  return {x, y};
}

QImage TChartPanel::Picture() const {
  // The layout is brought up to date first, so the grab shows the current arrangement.
  if (FChart->layout())
    FChart->layout()->activate();
  return FView->grab().toImage();
}

void TChartPanel::CopyToClipboard() const {
  QApplication::clipboard()->setImage(Picture());
}

void TChartPanel::ClickAt(const QPoint& pos) {
  Clicked(pos);
}

void TChartPanel::MouseMoved(const QPoint& viewPos) {
  const QPointF value = MouseToChart(viewPos);
  FPositionLabel->setText(FormatChartNumber(value.x()) + ", " + FormatChartNumber(value.y()));
}

void TChartPanel::Clicked(const QPoint& viewPos) {
  // Reset first, so a click that finds no point leaves -1 in both.
  FClickedRow = FClickedColumn = -1;
  HidePointLabel();
  int bestSeries = -1;
  int bestIndex = -1;
  // Starting at PickDistance means only points strictly closer than 15 pixels count; on equal
  // distance the earlier series and point are kept.
  double bestDistance = PickDistance;
  const QRectF plot = PlotArea();
  for (int s = 0; s < SeriesCount(); ++s) {
    if (!FSeries[s].Active)
      continue;
    for (int i = 0; i < PointCount(s); ++i) {
      const QPointF delta = ValueToPixel(Point(s, i), plot) - QPointF(viewPos);
      const double distance = std::hypot(delta.x(), delta.y());
      if (distance >= bestDistance)
        continue;
      bestDistance = distance;
      bestSeries = s;
      bestIndex = i;
    }
  }
  if (bestSeries < 0)
    return;
  const TSeriesEntry& entry = FSeries[bestSeries];
  // Rows may be shorter than the points, and is empty for series not filled by ShowPreview, so
  // only linked points set a data cell.
  if (bestIndex < static_cast<int>(entry.Rows.size())) {
    FClickedRow = entry.Rows[bestIndex];
    FClickedColumn = entry.Column;
  }
  FPointLabel->setText(PointCaption(entry, bestIndex));
  FPointLabel->adjustSize();
  // The label's corner is placed 3 pixels right of and below the point.
  FPointLabel->move((PointPixel(bestSeries, bestIndex) + QPointF(3, 3)).toPoint());
  FPointLabel->show();
  FPointLabel->raise();
  // The signal goes out only when the picked point has a data cell.
  if (FClickedRow >= 0)
    emit PointClicked(FClickedRow, FClickedColumn);
}

QString TChartPanel::PointCaption(const TSeriesEntry& entry, int index) const {
  // The series index is recovered from the entry's address in FSeries, so the entry must be an
  // element of FSeries.
  const QPointF value = Point(static_cast<int>(&entry - FSeries.data()), index);
  // The header from ShowPreview, or else the series name.
  const QString header = entry.Header.isEmpty() ? entry.Series->name() : entry.Header;
  return QString("t=%1,  %2=%3")
      .arg(QString::fromStdString(FormatG10(value.x())), header,
           QString::fromStdString(FormatG10(value.y())));
}

void TChartPanel::HidePointLabel() {
  FPointLabel->hide();
}

void TChartPanel::FlushPending(TSeriesEntry& entry) {
  if (entry.Pending.isEmpty())
    return;
  // An empty series takes the whole list in one replace; otherwise the queued points are appended.
  if (entry.Series->count() == 0)
    entry.Series->replace(entry.Pending);
  else
    entry.Series->append(entry.Pending);
  entry.Pending.clear();
  UpdateMarkers(entry);
}

void TChartPanel::PointsChanged() {
  if (FUpdateDepth > 0)
    return;
  HidePointLabel();
  Rescale();
}

void TChartPanel::UpdateMarkers(TSeriesEntry& entry) {
  // Markers only up to 100 points, so dense series are drawn as plain lines.
  entry.Series->setPointsVisible(entry.Series->count() <= MaxPointsWithMarkers);
}

void TChartPanel::Rescale() {
  // With both axes fixed, nothing is measured.
  if (!FAutoScaleX && !FAutoScaleY)
    return;
  // With no active points the minimum stays above the maximum, and NiceRange falls back to 0..1.
  const double inf = std::numeric_limits<double>::infinity();
  double minX = inf, maxX = -inf, minY = inf, maxY = -inf;
  for (const TSeriesEntry& entry : FSeries) {
    if (!entry.Active)
      continue;
    const QList<QPointF> points = entry.Series->points();
    for (const QPointF& p : points) {
      minX = std::min(minX, p.x());
      maxX = std::max(maxX, p.x());
      minY = std::min(minY, p.y());
      maxY = std::max(maxY, p.y());
    }
  }
  // Time runs from its first to its last point; values get room above and below.
  if (FAutoScaleX) {
    // No margin on x, so time starts and ends on rounded values next to its first and last point.
    const TNiceRange range = NiceRange(minX, maxX, 0);
    FAxisX->setRange(range.Min, range.Max);
    FAxisX->setTickCount(range.TickCount);
  }
  if (FAutoScaleY) {
    // Five percent of the span is added above and below the values.
    const TNiceRange range = NiceRange(minY, maxY, 0.05);
    FAxisY->setRange(range.Min, range.Max);
    FAxisY->setTickCount(range.TickCount);
  }
}

void TChartPanel::ShowPreview(const std::vector<TObservedSeries>& series) {
  BeginUpdate();
  // Series are only added, never removed; any beyond the new count are cleared and made inactive,
  // so existing indexes stay valid.
  while (SeriesCount() < static_cast<int>(series.size()))
    AddSeries({});
  for (int s = 0; s < SeriesCount(); ++s) {
    if (s >= static_cast<int>(series.size())) {
      ClearSeries(s);
      SetSeriesActive(s, false);
      continue;
    }
    const TObservedSeries& observed = series[s];
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(observed.Points.size()));
    std::vector<int> rows;
    rows.reserve(observed.Points.size());
    for (const TObservedPoint& p : observed.Points) {
      points.append(QPointF(p.Time, p.Value));
      rows.push_back(p.Row);
    }
    const QString caption = QString::fromStdString(observed.Caption);
    SetSeriesCaption(s, caption);
    SetPoints(s, points);
    SetSeriesActive(s, true);
    // Set after SetPoints, which clears Rows.
    TSeriesEntry& entry = FSeries[s];
    entry.Rows = std::move(rows);
    entry.Column = observed.Column;
    entry.Header =
        caption.startsWith(ObservedPrefix) ? caption.mid(ObservedPrefix.size()) : caption;
  }
  EndUpdate();
}
