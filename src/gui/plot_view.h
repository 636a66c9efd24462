#pragma once
// A chart view a modeller can question: zoom and pan with mouse and keys, the values under the
// cursor, and series shown or hidden by a click on their legend entry.
#include <QChartView>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QString>

#include <limits>
#include <optional>
#include <utility>

class QAction;
class QGraphicsEllipseItem;
class QLabel;
class QRubberBand;
class QValueAxis;
class QXYSeries;

// The values an axis is to show; empty until a value is added.
struct TPlotSpan {
  double Min = std::numeric_limits<double>::infinity();
  double Max = -std::numeric_limits<double>::infinity();
  void Add(double value) {
    Min = std::min(Min, value);
    Max = std::max(Max, value);
  }
  void Add(const TPlotSpan& other) {
    Min = std::min(Min, other.Min);
    Max = std::max(Max, other.Max);
  }
  bool Empty() const { return !(Min <= Max); }
};

// Sets the axis to a rounded range around the span (0 to 1 when the span is empty).
void SetNiceRange(QValueAxis* axis, TPlotSpan span);

class TPlotView : public QChartView {
  Q_OBJECT
public:
  explicit TPlotView(QChart* chart, QWidget* parent = nullptr);
  ~TPlotView() override;

  // From the user's first zoom or pan until a reset the axes stay where the user put them.
  bool Zoomed() const { return FZoomed; }
  // Shows all that the visible series hold, and lets the axes follow the data again.
  void ResetZoom();
  // The axes take the spans (or the fixed ranges) unless the user has zoomed.
  void FollowData(const TPlotSpan& x, const TPlotSpan& y);
  // The spans of the points of the visible series, leaving out those given.
  std::pair<TPlotSpan, TPlotSpan> DataSpans(const QList<QAbstractSeries*>& except = {}) const;
  // An axis whose range the model sets keeps it whenever the axes follow the data.
  void SetFixedRange(Qt::Orientation orientation, double min, double max);
  // What the values are called in the readout. Without a vertical name the series' name
  // stands for its values.
  void SetXName(const QString& name) { FXName = name; }
  void SetYName(const QString& name) { FYName = name; }

  // Zooms so that the rectangle (in pixels of the viewport) fills the plot area.
  void ZoomTo(const QRectF& pixels);
  // Below 1 zooms in; the value under the pixel stays under it.
  void ZoomAbout(const QPointF& pixel, double factor);
  // Moves the picture by the pixels, as a drag does.
  void Pan(const QPointF& pixels);
  // A hidden series keeps its legend entry, drawn faded, so that a click shows it again.
  void SetSeriesShown(QAbstractSeries* series, bool shown);

  // The plot area in pixels of the viewport.
  QRectF PlotArea() const;
  // Where a value of the series is drawn, in pixels of the viewport.
  QPointF PixelOf(const QPointF& value, QAbstractSeries* series) const;
  // Names the nearest point of the nearest visible series to the pixel; hidden when there is none.
  void ShowReadout(const QPointF& pixel);
  void HideReadout();
  QLabel* Readout() const { return FReadout; }
  QAction* ResetZoomAction() const { return FResetZoomAction; }

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  enum class TDrag { None, Rectangle, Pan };
  void WatchLegend();
  bool SortedByX(QXYSeries* series, const QList<QPointF>& points);
  void ShowRange(QValueAxis* axis, double min, double max);

  bool FZoomed = false;
  std::optional<std::pair<double, double>> FFixedX, FFixedY;
  QString FXName = "t";
  QString FYName;
  TDrag FDrag = TDrag::None;
  QPoint FDragStart, FDragLast;
  QRubberBand* FRubberBand = nullptr;
  QLabel* FReadout = nullptr;
  QGraphicsEllipseItem* FReadoutDot = nullptr;
  QAction* FResetZoomAction = nullptr;
  // Whether each series' points run from left to right, known until its points change.
  QHash<const QXYSeries*, bool> FSortedByX;
};
