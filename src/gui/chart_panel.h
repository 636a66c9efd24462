#pragma once
// A line chart of observed series: the few chart operations the data page needs, on Qt Charts.
// Every series shares one pair of value axes that scale themselves to nice ranges around the data.
#include <QList>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <vector>

class QAction;
class QChart;
class QChartView;
class QImage;
class QLabel;
class QLineSeries;
class QValueAxis;
struct TObservedSeries;

class TChartPanel : public QWidget {
  Q_OBJECT
public:
  explicit TChartPanel(QWidget* parent = nullptr);
  ~TChartPanel() override;

  void SetTitle(const QString& title);
  QString Title() const;
  void SetLegendVisible(bool visible);
  bool LegendVisible() const;
  void SetGridVisible(bool visible);
  bool GridVisible() const;
  void SetAxisTitles(const QString& xTitle, const QString& yTitle);
  // With automatic scaling (the default) the axes follow the points of the active series;
  // setting a range switches that axis to the fixed range.
  void SetAutoScale(bool automatic);
  void SetXRange(double min, double max);
  void SetYRange(double min, double max);
  QPointF XRange() const;
  QPointF YRange() const;

  // Between these, point changes are collected and the axes and picture follow once at the end.
  // Calls nest.
  void BeginUpdate();
  void EndUpdate();

  // Adds an active line series; its index counts from 0.
  int AddSeries(const QString& caption);
  int SeriesCount() const;
  QString SeriesCaption(int series) const;
  void SetSeriesCaption(int series, const QString& caption);
  void ClearSeries(int series);
  void AddPoint(int series, double x, double y);
  // Replaces all points at once, the fast way to fill a long series.
  void SetPoints(int series, const QList<QPointF>& points);
  // An inactive series is neither drawn nor listed nor clicked.
  void SetSeriesActive(int series, bool active);
  bool SeriesActive(int series) const;
  int PointCount(int series) const;
  QPointF Point(int series, int index) const;
  // Where the point is drawn, in pixels of the chart view (ChartView()).
  QPointF PointPixel(int series, int index) const;
  // The chart's values at a position in pixels of the chart view.
  QPointF MouseToChart(const QPoint& pos) const;

  // The chart as it looks now.
  QImage Picture() const;
  void CopyToClipboard() const;

  // Shows the series of a data view: one per value column, captioned and filled from the view's
  // numeric rows; series beyond those are made inactive. A click then reports the data cell.
  void ShowPreview(const std::vector<TObservedSeries>& series);

  // The data cell of the point clicked last, or -1 when the click hit no point.
  int ClickedRow() const { return FClickedRow; }
  int ClickedColumn() const { return FClickedColumn; }
  // Behaves as a click of the mouse at the position (pixels of the chart view).
  void ClickAt(const QPoint& pos);

  QChartView* ChartView() const { return FView; }
  QLabel* PositionLabel() const { return FPositionLabel; }
  QLabel* PointLabel() const { return FPointLabel; }
  QAction* CopyAction() const { return FCopyAction; }

signals:
  // A click that found a point, with its data cell.
  void PointClicked(int row, int column);

private:
  friend class TChartView;
  struct TSeriesEntry {
    QLineSeries* Series = nullptr;
    bool Active = true;
    QList<QPointF> Pending;
    // Per point, the data row it came from, and the data column; empty when not from a view.
    std::vector<int> Rows;
    int Column = -1;
    QString Header;
  };

  void MouseMoved(const QPoint& viewPos);
  void Clicked(const QPoint& viewPos);
  void FlushPending(TSeriesEntry& entry);
  void PointsChanged();
  void Rescale();
  void UpdateMarkers(TSeriesEntry& entry);
  void HidePointLabel();
  QRectF PlotArea() const;
  QPointF ValueToPixel(const QPointF& value, const QRectF& plot) const;
  QString PointCaption(const TSeriesEntry& entry, int index) const;

  QChart* FChart = nullptr;
  QChartView* FView = nullptr;
  QValueAxis* FAxisX = nullptr;
  QValueAxis* FAxisY = nullptr;
  QLabel* FPositionLabel = nullptr;
  QLabel* FPointLabel = nullptr;
  QAction* FCopyAction = nullptr;
  std::vector<TSeriesEntry> FSeries;
  int FUpdateDepth = 0;
  bool FAutoScaleX = true;
  bool FAutoScaleY = true;
  bool FGridVisible = true;
  int FClickedRow = -1;
  int FClickedColumn = -1;
};

// A value as "0.##" shows it: at most two decimals, trailing zeros dropped.
QString FormatChartNumber(double value);

// 1, 2, 5 or 10 times a power of ten, at least the raw step.
double NiceStep(double rawStep);

// A rounded range around [min, max], widened by the margin (a fraction of the span), and the
// number of ticks that divide it evenly.
struct TNiceRange {
  double Min = 0;
  double Max = 1;
  int TickCount = 2;
};
TNiceRange NiceRange(double min, double max, double margin);
