// The fit window: tables in, a worker thread fitting, tables and charts out.
#include "gui/fit_window.h"

#include "analysis/parallel_runs.h"
#include "editor/parameter_writeback.h"
#include "gui/plot_view.h"
#include "modelfile/document.h"
#include "sim/simulation.h"

#include <QChart>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <cmath>
#include <limits>

namespace {

// Makes a table with no rows and one column per header, no row numbers, columns sized to their
// contents and the last column taking the remaining width.
QTableWidget* MakeGrid(const char* name, const QStringList& headers, QWidget* parent) {
  auto* grid = new QTableWidget(0, static_cast<int>(headers.size()), parent);
  grid->setObjectName(name);
  grid->setHorizontalHeaderLabels(headers);
  grid->verticalHeader()->hide();
  grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  grid->horizontalHeader()->setStretchLastSection(true);
  return grid;
}

// The only input in this cell is its check box: without ItemIsEditable the text cannot be typed
// over.
QTableWidgetItem* CheckItem(const QString& text, bool checked) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
  item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  return item;
}

// A read-only cell for results.
QTableWidgetItem* FixedItem(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

// NaN shows as "-"; other values get six significant digits, so 0.1234567 shows as 0.123457.
QString Number(double value) {
  return std::isnan(value) ? QString("-") : QString::number(value, 'g', 6);
}

// A cell's number; `empty` when blank, NaN when it is no number.
double CellNumber(const QTableWidget* grid, int row, int col, double empty) {
  // A missing item counts as blank: "" gives `empty`, " 2.5 " gives 2.5 and "abc" gives NaN.
  const QTableWidgetItem* item = grid->item(row, col);
  const QString text = item ? item->text().trimmed() : QString();
  if (text.isEmpty())
    return empty;
  bool ok = false;
  const double value = text.toDouble(&ok);
  return ok ? value : std::numeric_limits<double>::quiet_NaN();
}

// Every chart of the window is made here.
TPlotView* MakeChartView(const char* name, const QString& title) {
  auto* chart = new QChart;
  chart->setTitle(title);
  chart->setAnimationOptions(QChart::NoAnimation);
  auto* view = new TPlotView(chart);
  view->setObjectName(name);
  view->setRenderHint(QPainter::Antialiasing);
  view->setMinimumSize(360, 240);
  return view;
}

// Removes a chart's series and axes so a new set can be added and AddAxes can attach fresh axes.
void ClearChart(QChart* chart) {
  chart->removeAllSeries();
  for (QAbstractAxis* axis : chart->axes())
    chart->removeAxis(axis);
}

// Must run after the series are added, because only series already in the chart get attached to
// these axes; applyNiceNumbers then rounds each range out to tidy tick values.
void AddAxes(QChart* chart) {
  auto* x = new QValueAxis;
  x->setTitleText("t");
  auto* y = new QValueAxis;
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  for (QAbstractSeries* s : chart->series()) {
    s->attachAxis(x);
    s->attachAxis(y);
  }
  x->applyNiceNumbers();
  y->applyNiceNumbers();
}

} // namespace

// Builds the controls, fills the input tables from the document and starts idle, with Write to
// model disabled until a fit succeeds.
TFitWindow::TFitWindow(const TModelDocument& doc, QWidget* parent) : QDialog(parent), FDoc(doc) {
  setObjectName("FitDlg");
  setWindowTitle("Fit to data");
  FParameterGrid = MakeGrid("ParameterGrid", {"Parameter", "Start", "Lower", "Upper"}, this);
  FSeriesGrid = MakeGrid("SeriesGrid", {"Series", "Weight", "Log"}, this);
  FEstimatesGrid = MakeGrid("EstimatesGrid", {"Parameter", "Estimate", "Standard error", ""}, this);
  FCorrelationGrid = MakeGrid("CorrelationGrid", {}, this);
  FStartsEdit = new QSpinBox(this);
  FStartsEdit->setObjectName("StartsEdit");
  // The number of starts runs from 1 to 1000; StartFit also uses it for the progress range.
  FStartsEdit->setRange(1, 1000);
  FFitBtn = new QPushButton("Fit", this);
  FFitBtn->setObjectName("FitBtn");
  FCancelBtn = new QPushButton("Cancel", this);
  FCancelBtn->setObjectName("CancelBtn");
  FWriteBtn = new QPushButton("Write to model", this);
  FWriteBtn->setObjectName("WriteBtn");
  auto* closeBtn = new QPushButton("Close", this);
  FProgress = new QProgressBar(this);
  FProgress->setObjectName("FitProgress");
  FSummary = new QLabel(this);
  FSummary->setObjectName("SummaryLabel");
  FSummary->setWordWrap(true);
  FSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);
  FFitChart = MakeChartView("FitChart", "Fitted lines and observed data");
  FResidualChart = MakeChartView("ResidualChart", "Residuals (observed - fitted)");

  auto* choose = new QWidget(this);
  auto* chooseLayout = new QVBoxLayout(choose);
  chooseLayout->setContentsMargins(0, 0, 0, 0);
  chooseLayout->addWidget(new QLabel("Parameters to fit (blank bounds: none)", choose));
  chooseLayout->addWidget(FParameterGrid, 3);
  chooseLayout->addWidget(new QLabel("Observed series", choose));
  chooseLayout->addWidget(FSeriesGrid, 2);
  auto* startsRow = new QHBoxLayout;
  startsRow->addWidget(new QLabel("Starts:", choose));
  startsRow->addWidget(FStartsEdit);
  startsRow->addStretch();
  chooseLayout->addLayout(startsRow);

  auto* results = new QTabWidget(this);
  auto* estimates = new QWidget(results);
  auto* estimatesLayout = new QVBoxLayout(estimates);
  estimatesLayout->addWidget(FEstimatesGrid, 2);
  estimatesLayout->addWidget(new QLabel("Correlation of the estimates", estimates));
  estimatesLayout->addWidget(FCorrelationGrid, 2);
  estimatesLayout->addWidget(FSummary);
  results->addTab(estimates, "Estimates");
  results->addTab(FFitChart, "Fit");
  results->addTab(FResidualChart, "Residuals");

  auto* split = new QSplitter(this);
  split->addWidget(choose);
  split->addWidget(results);
  split->setStretchFactor(1, 2);
  split->setSizes({390, 710});

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(FFitBtn);
  buttons->addWidget(FCancelBtn);
  buttons->addWidget(FProgress, 1);
  buttons->addWidget(FWriteBtn);
  buttons->addWidget(closeBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(split, 1);
  layout->addLayout(buttons);

  connect(FFitBtn, &QPushButton::clicked, this, &TFitWindow::StartFit);
  connect(FCancelBtn, &QPushButton::clicked, this, &TFitWindow::CancelFit);
  connect(FWriteBtn, &QPushButton::clicked, this, &TFitWindow::WriteToModelRequested);
  connect(closeBtn, &QPushButton::clicked, this, &QDialog::close);
  FillTables();
  SetRunning(false);
  FWriteBtn->setEnabled(false);
  resize(1100, 640);
}

// Stops a running fit and waits for it before the members it uses, such as FModels and the window
// itself, are destroyed. FCancel is set first because the fit is given that flag, not the thread's
// own stop request.
TFitWindow::~TFitWindow() {
  FCancel = true;
  if (FWorker.joinable())
    FWorker.join();
}

void TFitWindow::FillTables() {
  // A new model built from the document supplies the parameters and observed series. Each
  // parameter starts unchecked, with its current value as the start and blank bounds.
  const std::unique_ptr<TSimModel> model = TSimModel::FromDocument(FDoc);
  for (const TSimParameter& p : model->Parameters()) {
    const int row = FParameterGrid->rowCount();
    FParameterGrid->insertRow(row);
    FParameterGrid->setItem(row, 0, CheckItem(QString::fromStdString(p.Name), false));
    FParameterGrid->setItem(row, 1, new QTableWidgetItem(Number(p.Value)));
    FParameterGrid->setItem(row, 2, new QTableWidgetItem);
    FParameterGrid->setItem(row, 3, new QTableWidgetItem);
  }
  for (const TSimSeries& s : model->ObservedData()) {
    const auto& vars = model->Variables();
    // Observed series with no model variable of the same name are left out; the rest start
    // checked, with weight 1 and no log.
    if (std::none_of(vars.begin(), vars.end(), [&](const auto& v) { return v.Name == s.Name; }))
      continue;
    const int row = FSeriesGrid->rowCount();
    FSeriesGrid->insertRow(row);
    FSeriesGrid->setItem(row, 0, CheckItem(QString::fromStdString(s.Name), true));
    FSeriesGrid->setItem(row, 1, new QTableWidgetItem("1"));
    FSeriesGrid->setItem(row, 2, CheckItem("", false));
  }
}

TFitOptions TFitWindow::Options() const {
  const double inf = std::numeric_limits<double>::infinity();
  TFitOptions options;
  // Unchecked rows are skipped in both tables, so only the chosen parameters and series reach the
  // fit.
  for (int row = 0; row < FParameterGrid->rowCount(); ++row) {
    if (FParameterGrid->item(row, 0)->checkState() != Qt::Checked)
      continue;
    TFitParameter p;
    p.Name = FParameterGrid->item(row, 0)->text().toStdString();
    // a start that is no number fails as not finite; a blank one takes the model's value
    p.Start = CellNumber(FParameterGrid, row, 1, std::numeric_limits<double>::quiet_NaN());
    // CellNumber gives NaN both for a blank cell and for one that is not a number, so the text is
    // checked again: "abc" becomes infinity and fails as not finite, while a blank cell stays NaN.
    if (std::isnan(p.Start) && FParameterGrid->item(row, 1) &&
        !FParameterGrid->item(row, 1)->text().trimmed().isEmpty())
      p.Start = inf;
    // Blank bounds mean none and become -infinity and +infinity; a bound that is not a number
    // comes out as NaN. A blank weight counts as 1.
    p.Lower = CellNumber(FParameterGrid, row, 2, -inf);
    p.Upper = CellNumber(FParameterGrid, row, 3, inf);
    options.Parameters.push_back(p);
  }
  for (int row = 0; row < FSeriesGrid->rowCount(); ++row) {
    if (FSeriesGrid->item(row, 0)->checkState() != Qt::Checked)
      continue;
    TFitSeries s;
    s.Name = FSeriesGrid->item(row, 0)->text().toStdString();
    s.Weight = CellNumber(FSeriesGrid, row, 1, 1);
    s.Log = FSeriesGrid->item(row, 2)->checkState() == Qt::Checked;
    options.Series.push_back(s);
  }
  options.Starts = FStartsEdit->value();
  return options;
}

std::vector<TParameterValue> TFitWindow::Estimates() const {
  std::vector<TParameterValue> values;
  // Empty unless the last fit succeeded, so a failed fit gives no values to write.
  if (FResult.OK)
    for (const TFitEstimate& e : FResult.Estimates)
      values.push_back({e.Name, SimNumber(e.Value)});
  return values;
}

// Locks the inputs while a fit runs. Write to model is only switched off here; ShowResult switches
// it back on after a successful fit.
void TFitWindow::SetRunning(bool running) {
  FRunning = running;
  FFitBtn->setEnabled(!running);
  FCancelBtn->setEnabled(running);
  FParameterGrid->setEnabled(!running);
  FSeriesGrid->setEnabled(!running);
  FStartsEdit->setEnabled(!running);
  if (running)
    FWriteBtn->setEnabled(false);
}

void TFitWindow::StartFit() {
  if (FRunning)
    return;
  // The thread of a finished fit is joined before the next one replaces it.
  if (FWorker.joinable())
    FWorker.join();
  TFitOptions options = Options();
  // If series are offered but none is checked, the fit is refused with a message. A document with
  // no observed series at all still goes to the fit.
  if (options.Series.empty() && FSeriesGrid->rowCount() > 0) {
    FResult = TFitResult{};
    FResult.Message = "Choose at least one observed series to fit";
    ShowResult();
    return;
  }
  options.Cancel = &FCancel;
  // The callback runs on the worker thread, so it only queues a copy of the progress to
  // ShowProgress on this window's thread.
  options.Progress = [this](const TFitProgress& p) {
    QMetaObject::invokeMethod(
        this, [this, p] { ShowProgress(p); }, Qt::QueuedConnection);
  };
  FCancel = false;
  // the models are built here: the document belongs to this thread
  FModels = std::make_unique<TModelCopies>(FDoc, ThreadsFor(options.Starts, 0));
  SetRunning(true);
  // A single start gives a 0-0 range, which a progress bar shows as busy; with more starts it
  // counts up, so 5 starts give 0 to 5.
  FProgress->setRange(0, options.Starts > 1 ? options.Starts : 0);
  FProgress->setValue(0);
  FSummary->setText("Fitting...");
  // The worker gets its own copy of the options and shares only FModels and FCancel with this
  // thread. The result is moved into a queued call, so FResult is only written on the GUI thread.
  FWorker = std::jthread([this, options] {
    TFitResult result = FitModel(*FModels, options);
    QMetaObject::invokeMethod(
        this,
        [this, result = std::move(result)] {
          FResult = result;
          ShowResult();
        },
        Qt::QueuedConnection);
  });
}

void TFitWindow::CancelFit() {
  // Only raises the flag handed to the fit. The window stays in the running state until the fit
  // returns and its result reaches ShowResult.
  FCancel = true;
}

void TFitWindow::ShowProgress(const TFitProgress& progress) {
  if (progress.Starts > 1)
    FProgress->setValue(progress.StartsDone);
  FSummary->setText(QString("Fitting: start %1 of %2 finished, %3 iterations")
                        .arg(progress.StartsDone)
                        .arg(progress.Starts)
                        .arg(progress.Iterations));
}

void TFitWindow::ShowResult() {
  // Ends the running state and clears the old estimates and correlations, then shows either the
  // failure message or the new results.
  SetRunning(false);
  FProgress->setRange(0, 1);
  FProgress->setValue(FResult.OK ? 1 : 0);
  FEstimatesGrid->setRowCount(0);
  FCorrelationGrid->clear();
  FCorrelationGrid->setRowCount(0);
  FCorrelationGrid->setColumnCount(0);
  FWriteBtn->setEnabled(FResult.OK);
  // A failure shows its message in red, HTML-escaped so its text is not read as markup, and
  // empties both charts.
  if (!FResult.OK) {
    FSummary->setText("<span style='color:#b00000'>" +
                      QString::fromStdString(FResult.Message).toHtmlEscaped() + "</span>");
    ClearChart(FFitChart->chart());
    ClearChart(FResidualChart->chart());
    emit Finished();
    return;
  }
  // Correlation holds a p-by-p matrix row by row: with three estimates, the entry for row 1 and
  // column 2 is at index 1*3+2 = 5.
  const int p = static_cast<int>(FResult.Estimates.size());
  QStringList names;
  for (const TFitEstimate& e : FResult.Estimates) {
    const int row = FEstimatesGrid->rowCount();
    FEstimatesGrid->insertRow(row);
    names << QString::fromStdString(e.Name);
    FEstimatesGrid->setItem(row, 0, FixedItem(names.back()));
    FEstimatesGrid->setItem(row, 1, FixedItem(Number(e.Value)));
    FEstimatesGrid->setItem(row, 2, FixedItem(e.Determined ? Number(e.StandardError) : "-"));
    // The last column gives the reason a row needs attention. An undetermined estimate has no
    // standard error and shows "-".
    FEstimatesGrid->setItem(row, 3,
                            FixedItem(!e.Determined ? "not determined by the data"
                                      : e.AtBound   ? "at a bound"
                                                    : ""));
    if (!e.Determined)
      for (int col = 0; col < 4; ++col)
        FEstimatesGrid->item(row, col)->setForeground(QColor(176, 0, 0));
  }
  FCorrelationGrid->setColumnCount(p);
  FCorrelationGrid->setRowCount(p);
  FCorrelationGrid->setHorizontalHeaderLabels(names);
  FCorrelationGrid->setVerticalHeaderLabels(names);
  FCorrelationGrid->verticalHeader()->show();
  for (int i = 0; i < p; ++i)
    for (int j = 0; j < p; ++j)
      FCorrelationGrid->setItem(i, j, FixedItem(Number(FResult.Correlation[i * p + j])));
  QStringList r2;
  for (const TFitSeriesResult& s : FResult.Series)
    r2 << QString::fromStdString(s.Name) + " " + Number(s.RSquared);
  // The first arg call fills %1 to %3 from three strings and the later calls fill %4 to %6, as in
  // "RSS 0.5; R² A 0.98; AIC -12 (40 points, 17 iterations; ...)".
  FSummary->setText(QString("RSS %1; R\u00B2 %2; AIC %3 (%4 points, %5 iterations; %6)")
                        .arg(Number(FResult.RSS), r2.join(", "), Number(FResult.AIC))
                        .arg(FResult.Points)
                        .arg(FResult.Iterations)
                        .arg(QString::fromStdString(FResult.Stop).toHtmlEscaped()));
  ShowCharts();
  emit Finished();
}

// The model run with the estimates over its own output times, the data as markers.
void TFitWindow::ShowCharts() {
  // A new model from the document takes the estimates as parameter values and runs once. Each
  // fitted series becomes a line, its data becomes markers in the same colour, and its residuals
  // go to the second chart.
  QChart* fit = FFitChart->chart();
  QChart* residuals = FResidualChart->chart();
  ClearChart(fit);
  ClearChart(residuals);
  const std::unique_ptr<TSimModel> model = TSimModel::FromDocument(FDoc);
  for (const TFitEstimate& e : FResult.Estimates)
    model->SetParameter(e.Name, e.Value);
  const TSimResult run = model->Run();
  for (const TFitSeriesResult& s : FResult.Series) {
    const QString name = QString::fromStdString(s.Name);
    auto* line = new QLineSeries;
    line->setName(name + " fitted");
    // A series with no column in the run gets an empty line; otherwise the points stop at the
    // shorter of the time and value lists.
    if (const std::vector<double>* column = run.Column(s.Name))
      for (size_t k = 0; k < run.Times.size() && k < column->size(); ++k)
        line->append(run.Times[k], (*column)[k]);
    fit->addSeries(line);
    auto* markers = new QScatterSeries;
    markers->setName(name + " observed");
    markers->setMarkerSize(7);
    markers->setColor(line->color());
    auto* residual = new QScatterSeries;
    residual->setName(name + (s.Log ? " (log)" : ""));
    residual->setMarkerSize(7);
    for (size_t k = 0; k < s.Times.size(); ++k) {
      markers->append(s.Times[k], s.Observed[k]);
      // Log series plot log(observed/fitted), so 2 observed against 1 fitted gives about 0.693;
      // other series plot observed minus fitted.
      residual->append(s.Times[k],
                       s.Log ? std::log(s.Observed[k] / s.Fitted[k]) : s.Observed[k] - s.Fitted[k]);
    }
    fit->addSeries(markers);
    // The colour is set again after adding, because adding a series to a chart can give it a theme
    // colour.
    markers->setColor(line->color());
    residuals->addSeries(residual);
  }
  // Axes are added only now, once every series is in the chart, so that all of them get attached.
  AddAxes(fit);
  AddAxes(residuals);
  FFitChart->ResetZoom();
  FResidualChart->ResetZoom();
}
