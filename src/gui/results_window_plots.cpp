// The results window's plots and table: built once per model, refilled after every run.
#include "gui/results_window.h"

#include "gui/plot_view.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QLegend>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QTabWidget>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A state vector of thousands of elements would bury the window under its lines and legend.
constexpr size_t MaxPlotLines = 100;
// The legend is hidden once a plot holds more than this many series, markers included, so a plot
// of 25 to 100 lines is drawn without one.
constexpr size_t MaxLegendLines = 24;

// Linear search by exact name; with duplicate names the first series wins, and null means the
// result has no observed data of that name.
const TSimSeries* FindObserved(const TSimResult& result, const std::string& name) {
  for (const TSimSeries& s : result.Observed)
    if (s.Name == name)
      return &s;
  return nullptr;
}

// "t" and any name that result.Column does not find both give the time column, so a line never
// lacks x values.
const std::vector<double>* XColumn(const TSimResult& result, const std::string& x) {
  if (x == "t")
    return &result.Times;
  const std::vector<double>* column = result.Column(x);
  return column ? column : &result.Times;
}

// Without "out" commands the state variables are plotted.
std::vector<TSimPlot> PlotsOf(const TSimResult& result) {
  if (!result.Plots.empty())
    return result.Plots;
  // With no "out" commands there is always exactly one plot, even an empty one when the model has
  // no state variables.
  TSimPlot plot;
  // Names and Kinds are read at the same index, so Kinds must be at least as long as Names.
  for (size_t i = 0; i < result.Names.size(); ++i)
    if (result.Kinds[i] == svState)
      plot.Items.push_back(result.Names[i]);
  return {plot};
}

// The theme's 2-pixel lines take several times longer to draw antialiased, which a dragged
// slider feels; 1.5 reads as well.
void Thin(QXYSeries* series) {
  // The pen is copied, changed and set back, so the series keeps its colour and style and only the
  // width changes.
  QPen pen = series->pen();
  pen.setWidthF(1.5);
  series->setPen(pen);
}

} // namespace

// Builds an empty chart with one value axis at the bottom and one at the left, and wraps it in a
// TPlotView; the returned plot has no lines yet.
TResultsWindow::TPlot TResultsWindow::MakePlot(const QString& name, const QString& title,
                                               const QString& xTitle) {
  auto* chart = new QChart;
  chart->setTitle(title);
  chart->legend()->setAlignment(Qt::AlignBottom);
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->setMargins(QMargins(4, 4, 4, 4));
  auto* x = new QValueAxis;
  x->setObjectName("XAxis");
  x->setTitleText(xTitle);
  // "%g" drops trailing zeros and switches to exponent form for very large or small values.
  x->setLabelFormat("%g");
  auto* y = new QValueAxis;
  y->setObjectName("YAxis");
  y->setLabelFormat("%g");
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  auto* view = new TPlotView(chart);
  view->setObjectName(name);
  view->setAccessibleName(title);
  view->setRenderHint(QPainter::Antialiasing);
  view->setMinimumSize(320, 220);
  // The lines change with every slider step; keeping a spatial index of them costs more than
  // it saves.
  view->scene()->setItemIndexMethod(QGraphicsScene::NoIndex);
  // Only the view is set; the other members start empty and are filled by the caller.
  return {view, {}, {}};
}

void TResultsWindow::BuildPlots(const TSimResult& result) {
  // Every tab but the last is removed, and new plots are inserted before that last tab.
  while (ResultTabs->count() > 1) {
    QWidget* page = ResultTabs->widget(0);
    ResultTabs->removeTab(0);
    // removeTab does not delete the page widget, so it is deleted here.
    delete page;
  }
  // These lists refer to the views and series of the deleted pages, so they are emptied before the
  // new plots are made.
  FPlots.clear();
  FPlotsCut.clear();
  FTimePlots.clear();
  FPhasePlot = nullptr;

  const std::vector<TSimPlot> plots = PlotsOf(result);
  for (size_t p = 0; p < plots.size(); ++p) {
    const TSimPlot& asked = plots[p];
    const QString x = QString::fromStdString(asked.X == "t" ? "time" : asked.X);
    TPlot plot =
        MakePlot(QString("TimePlot%1").arg(asked.Number), QString("Plot %1").arg(asked.Number), x);
    plot.View->SetXName(QString::fromStdString(asked.X));
    QChart* chart = plot.View->chart();
    size_t drawable = 0;
    for (const std::string& item : asked.Items) {
      const std::string observed = ObservedName(item);
      // An item counts only if the result has it: an observed name needs an observed series, a
      // plain name needs a result column; other items are skipped silently.
      if (observed.empty() ? result.IndexOf(item) < 0 : !FindObserved(result, observed))
        continue;
      // Counting goes on past the cap, so drawable ends as the full count; 150 drawable items give
      // 100 series and the note "first 100 of 150".
      if (++drawable > MaxPlotLines)
        continue;
      QXYSeries* series = nullptr;
      if (!observed.empty()) {
        // Observed data are drawn as 7-pixel markers, not joined lines, named after the data with
        // " observed".
        auto* markers = new QScatterSeries;
        markers->setMarkerSize(7);
        markers->setName(QString::fromStdString(observed) + " observed");
        series = markers;
      } else {
        series = new QLineSeries;
        series->setName(QString::fromStdString(item));
      }
      chart->addSeries(series);
      // Attaching the series to both chart axes makes it follow the axis ranges FillPlot sets.
      for (QAbstractAxis* axis : chart->axes())
        series->attachAxis(axis);
      if (observed.empty())
        Thin(series);
      // The observed name is stored as Y for markers, so FillPlot looks it up with FindObserved
      // instead of as a column.
      plot.Lines.push_back(
          {series, asked.X, observed.empty() ? item : observed, !observed.empty()});
    }
    if (drawable > MaxPlotLines)
      FPlotsCut << QString("%1 shows the first %2 of %3 lines")
                       .arg(chart->title())
                       .arg(MaxPlotLines)
                       .arg(drawable);
    chart->legend()->setVisible(plot.Lines.size() <= MaxLegendLines);
    // Observed markers take the colour of the line of the same name.
    for (TLine& marker : plot.Lines) {
      if (!marker.Observed)
        continue;
      // A line's colour is the one the chart gave it when added; if several lines share the name,
      // the last one's colour wins.
      for (const TLine& line : plot.Lines)
        if (!line.Observed && line.Y == marker.Y)
          static_cast<QScatterSeries*>(marker.Series)->setColor(line.Series->color());
    }
    // Only time plots go into FTimePlots; the phase plot is kept apart in FPhasePlot.
    FTimePlots.push_back(plot.View);
    // Inserting at p keeps the plots in order before the last tab; a lone plot is simply labelled
    // "Plot".
    ResultTabs->insertTab(static_cast<int>(p), plot.View,
                          plots.size() == 1 ? QString("Plot") : chart->title());
    FPlots.push_back(std::move(plot));
  }

  // When several named axes of one kind are given, the last of each in result.Axes is used.
  const TSimAxis* ax = nullptr;
  const TSimAxis* ay = nullptr;
  for (const TSimAxis& a : result.Axes) {
    if (a.Axis == 'x' && !a.Name.empty())
      ax = &a;
    if (a.Axis == 'y' && !a.Name.empty())
      ay = &a;
  }
  // The phase plot needs both names and both must be result variables; otherwise none is made.
  if (ax && ay && result.IndexOf(ax->Name) >= 0 && result.IndexOf(ay->Name) >= 0) {
    TPlot plot = MakePlot("PhasePlot", "Phase plane", QString::fromStdString(ax->Name));
    QChart* chart = plot.View->chart();
    // The vertical axis is the single one MakePlot added, so its title can be set this way.
    static_cast<QValueAxis*>(chart->axes(Qt::Vertical).front())
        ->setTitleText(QString::fromStdString(ay->Name));
    auto* series = new QLineSeries;
    series->setName(QString::fromStdString(ay->Name + " against " + ax->Name));
    chart->addSeries(series);
    for (QAbstractAxis* axis : chart->axes())
      series->attachAxis(axis);
    Thin(series);
    // With X and Y as variable names, FillPlot draws the y column against the x column instead of
    // against time.
    plot.Lines.push_back({series, ax->Name, ay->Name, false});
    plot.View->SetXName(QString::fromStdString(ax->Name));
    plot.View->SetYName(QString::fromStdString(ay->Name));
    // A range given in the model fixes that axis; an axis without one follows the data.
    if (ax->HasRange)
      plot.View->SetFixedRange(Qt::Horizontal, ax->Min, ax->Max);
    if (ay->HasRange)
      plot.View->SetFixedRange(Qt::Vertical, ay->Min, ay->Max);
    FPhasePlot = plot.View;
    // Placed after the time plots and before the last tab.
    ResultTabs->insertTab(ResultTabs->count() - 1, plot.View, "Phase plane");
    FPlots.push_back(std::move(plot));
  }
  ResultTabs->setCurrentIndex(0);
  FPlotsBuilt = true;
}

void TResultsWindow::FillPlots(const TSimResult& result) {
  for (TPlot& plot : FPlots)
    FillPlot(plot, result);
}

// Non-finite values (a run that failed on the way) are left out rather than drawn.
void TResultsWindow::FillPlot(TPlot& plot, const TSimResult& result) {
  TPlotSpan xr, yr;
  // Points are collected for every line first and handed to the series only after the axes are
  // set.
  std::vector<QList<QPointF>> points(plot.Lines.size());
  for (size_t i = 0; i < plot.Lines.size(); ++i) {
    const TLine& line = plot.Lines[i];
    const std::vector<double>* xs = nullptr;
    const std::vector<double>* ys = nullptr;
    // An observed series brings its own times and values, which need not match the simulated time
    // grid.
    if (line.Observed) {
      if (const TSimSeries* s = FindObserved(result, line.Y)) {
        xs = &s->Times;
        ys = &s->Values;
      }
    } else {
      xs = XColumn(result, line.X);
      ys = result.Column(line.Y);
    }
    // A missing column leaves this line's list empty, so the replace at the end clears the series
    // rather than keeping the last run's points.
    if (!xs || !ys)
      continue;
    // A shorter column cuts the line: 101 times and 90 values give at most 90 points.
    const size_t n = std::min(xs->size(), ys->size());
    points[i].reserve(static_cast<qsizetype>(n));
    for (size_t k = 0; k < n; ++k) {
      const double x = (*xs)[k], y = (*ys)[k];
      // A skipped point leaves no gap: the line joins its finite neighbours.
      if (!std::isfinite(x) || !std::isfinite(y))
        continue;
      points[i].append(QPointF(x, y));
      // A line hidden from the legend leaves the axes to the others.
      if (line.Series->isVisible()) {
        xr.Add(x);
        yr.Add(y);
      }
    }
  }
  // The axes first: set afterwards, they would lay out the new lines once more.
  QList<QAbstractSeries*> live;
  for (const TLine& line : plot.Lines)
    live << line.Series;
  const auto [keptX, keptY] = plot.View->DataSpans(live);
  xr.Add(keptX);
  yr.Add(keptY);
  // The combined spans are applied before any series changes, as the comment above requires.
  plot.View->FollowData(xr, yr);
  for (size_t i = 0; i < plot.Lines.size(); ++i)
    plot.Lines[i].Series->replace(points[i]);
}

// Observed markers stay the same from run to run; only the simulated lines are kept.
void TResultsWindow::KeepRun() {
  // Earlier kept lines are removed first, so at most one kept copy of each line exists.
  ClearKept();
  for (TPlot& plot : FPlots) {
    QChart* chart = plot.View->chart();
    for (const TLine& line : plot.Lines) {
      if (line.Observed)
        continue;
      auto* kept = new QLineSeries;
      kept->setName(line.Series->name() + " (kept)");
      QPen pen = line.Series->pen();
      const QColor color = pen.color();
      // Each channel goes halfway to white with integer division: blue (0, 0, 255) becomes (127,
      // 127, 255).
      pen.setColor(
          QColor((color.red() + 255) / 2, (color.green() + 255) / 2, (color.blue() + 255) / 2));
      pen.setStyle(Qt::DashLine);
      kept->setPen(pen);
      // The points are copied now; the kept series is not in Lines, so later refills and colour
      // matching leave it alone.
      kept->replace(line.Series->points());
      chart->addSeries(kept);
      for (QAbstractAxis* axis : chart->axes())
        kept->attachAxis(axis);
      // A line hidden from the legend gets a hidden copy as well.
      if (!line.Series->isVisible())
        plot.View->SetSeriesShown(kept, false);
      plot.Kept.push_back(kept);
    }
  }
  // Plots with only observed markers keep nothing, so the button is enabled only if some plot kept
  // a line.
  ClearKeptBtn->setEnabled(HasKept());
}

void TResultsWindow::ClearKept() {
  for (TPlot& plot : FPlots) {
    for (QXYSeries* kept : plot.Kept) {
      // removeSeries hands the series back to the caller, which is why it is deleted here.
      plot.View->chart()->removeSeries(kept);
      delete kept;
    }
    plot.Kept.clear();
  }
  ClearKeptBtn->setEnabled(false);
}

bool TResultsWindow::HasKept() const {
  return std::any_of(FPlots.begin(), FPlots.end(),
                     [](const TPlot& plot) { return !plot.Kept.empty(); });
}

void TResultTableModel::SetResult(std::shared_ptr<const TSimResult> result) {
  // Resetting around the swap makes attached views drop indexes into the old result.
  beginResetModel();
  FResult = std::move(result);
  endResetModel();
}

int TResultTableModel::rowCount(const QModelIndex& parent) const {
  // One row per time point; the model is flat, so any valid parent has no rows.
  return parent.isValid() || !FResult ? 0 : static_cast<int>(FResult->Times.size());
}

int TResultTableModel::columnCount(const QModelIndex& parent) const {
  // Column 0 is time, followed by one column per result name.
  return parent.isValid() || !FResult ? 0 : 1 + static_cast<int>(FResult->Names.size());
}

QVariant TResultTableModel::data(const QModelIndex& index, int role) const {
  if (!FResult || !index.isValid())
    return {};
  if (role == Qt::TextAlignmentRole)
    return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  if (role != Qt::DisplayRole)
    return {};
  const size_t row = static_cast<size_t>(index.row());
  const int column = index.column();
  if (column == 0)
    return QString::number(FResult->Times[row], 'g', 8);
  // Columns is indexed parallel to Names; a column shorter than Times leaves empty cells past its
  // end.
  const std::vector<double>& values = FResult->Columns[static_cast<size_t>(column - 1)];
  return row < values.size() ? QString::number(values[row], 'g', 8) : QString();
}

QVariant TResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || !FResult)
    return {};
  if (orientation == Qt::Vertical)
    return section + 1;
  return section == 0 ? QString("t")
                      : QString::fromStdString(FResult->Names[static_cast<size_t>(section - 1)]);
}
