// The shared setup, run and plot of the analysis windows.
#include "gui/analysis_window.h"

#include "analysis/parallel_runs.h"
#include "gui/plot_view.h"
#include "sim/simulation.h"

#include <QChart>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// Index of the Value column; its item keeps the parameter's double under Qt::UserRole, and the
// text shown there is only for display.
constexpr int ValueColumn = 1;

// The names must stay in the same order as the styles in SeriesStyle, so that a label names the
// dash pattern actually drawn; index 5 gives 5 % 4 = 1, "dashed".
QString StyleName(int index) {
  static const char* names[] = {"solid", "dashed", "dotted", "dash-dotted"};
  return names[index % std::size(names)];
}

} // namespace

// Formats through SimNumber, so the table shows a value in the same form the simulation code
// writes numbers.
QString ExactNumber(double value) {
  return QString::fromStdString(SimNumber(value));
}

// Cycles through eight colours by index modulo eight, so index 9 gives the same colour as index 1.
QColor SeriesColour(int index) {
  static const QColor colours[] = {
      QColor(31, 119, 180), QColor(214, 39, 40),  QColor(44, 160, 44), QColor(148, 103, 189),
      QColor(255, 127, 14), QColor(23, 190, 207), QColor(140, 86, 75), QColor(227, 119, 194)};
  return colours[index % std::size(colours)];
}

// Cycles through four pen styles in the order StyleName uses; index 4 is solid again.
Qt::PenStyle SeriesStyle(int index) {
  static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine};
  return styles[index % std::size(styles)];
}

// The style index is the output's position in the list, the same index the sensitivity plot passes
// to SeriesStyle, so a chart title built here matches the drawn lines; an empty list gives an
// empty string.
QString OutputsWithStyles(const std::vector<std::string>& outputs) {
  QStringList named;
  for (size_t o = 0; o < outputs.size(); ++o)
    named << QString("%1 (%2)").arg(QString::fromStdString(outputs[o]),
                                    StyleName(static_cast<int>(o)));
  return named.join(", ");
}

// Hue is (1 - fraction) * 240 degrees, scaled to 0..1 for fromHsvF: fraction 0 gives 240 (blue),
// 0.5 gives 120 (green), 1 gives 0 (red).
QColor RangeColour(double fraction) {
  // hues from blue (240) to red (0), darkened enough to read on white
  return QColor::fromHsvF(static_cast<float>((1 - fraction) * 240.0 / 360.0), 0.85f, 0.8f);
}

// Builds the setup column (parameter table, output list, settings form, buttons, progress, status)
// and the results column holding the chart; the pickers stay empty until Reload, and subclasses
// add their own rows and widgets through Settings() and Results() after this constructor returns.
TAnalysisWindow::TAnalysisWindow(const TModelDocument& doc, const QString& title, QWidget* parent)
    : QDialog(parent), FDoc(doc) {
  setWindowTitle(title);
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  auto* setup = new QWidget;
  auto* left = new QVBoxLayout(setup);
  left->setContentsMargins(0, 0, 0, 0);
  left->addWidget(new QLabel("&Parameters:"));
  FParameters = new QTableWidget(0, 2);
  FParameters->setObjectName("ParameterTable");
  FParameters->verticalHeader()->hide();
  FParameters->setSelectionMode(QAbstractItemView::NoSelection);
  FParameters->horizontalHeader()->setStretchLastSection(true);
  // Item 0 of the layout is the "&Parameters:" label added just above, so its mnemonic moves focus
  // to the table.
  static_cast<QLabel*>(left->itemAt(0)->widget())->setBuddy(FParameters);
  left->addWidget(FParameters, 3);
  auto* outputsLabel = new QLabel("&Outputs:");
  left->addWidget(outputsLabel);
  FOutputs = new QListWidget;
  FOutputs->setObjectName("OutputList");
  outputsLabel->setBuddy(FOutputs);
  left->addWidget(FOutputs, 2);
  FSettings = new QFormLayout;
  FRuns = new QSpinBox;
  FRuns->setObjectName("RunsEdit");
  // Base range only; each subclass sets its own range or hides this row.
  FRuns->setRange(2, 1'000'000);
  FSettings->addRow("&Runs:", FRuns);
  left->addLayout(FSettings);
  auto* buttons = new QHBoxLayout;
  FRun = new QPushButton("Run");
  FRun->setObjectName("RunBtn");
  FRun->setDefault(true);
  FCancelBtn = new QPushButton("Cancel");
  FCancelBtn->setObjectName("CancelBtn");
  FCancelBtn->setEnabled(false);
  FExport = new QPushButton("Export table...");
  FExport->setObjectName("ExportBtn");
  FExport->setEnabled(false);
  buttons->addWidget(FRun);
  buttons->addWidget(FCancelBtn);
  buttons->addStretch();
  buttons->addWidget(FExport);
  left->addLayout(buttons);
  FProgress = new QProgressBar;
  FProgress->setObjectName("Progress");
  // A range of 1000 shows tenths of a percent, matching the 1000 * done / total the timer
  // computes.
  FProgress->setRange(0, 1000);
  FProgress->setValue(0);
  left->addWidget(FProgress);
  FStatus = new QLabel;
  FStatus->setObjectName("StatusLabel");
  FStatus->setWordWrap(true);
  FStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
  left->addWidget(FStatus);

  auto* right = new QWidget;
  FResults = new QVBoxLayout(right);
  FResults->setContentsMargins(0, 0, 0, 0);
  FChartView = MakeChartView();
  FResults->addWidget(FChartView, 3);

  auto* splitter = new QSplitter;
  splitter->addWidget(setup);
  splitter->addWidget(right);
  splitter->setStretchFactor(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter);
  resize(1100, 700);
  splitter->setSizes({380, 720});

  // The worker never touches widgets; instead this timer polls the atomic FDone every 100 ms on
  // the window's thread. For example, 250 done of 1000 sets the bar to 250. The FTotal check
  // avoids dividing by zero.
  FTimer = new QTimer(this);
  FTimer->setInterval(100);
  connect(FTimer, &QTimer::timeout, this, [this] {
    if (FTotal > 0)
      FProgress->setValue(static_cast<int>(1000 * FDone.load() / FTotal));
  });
  connect(FRun, &QPushButton::clicked, this, &TAnalysisWindow::Run);
  connect(FCancelBtn, &QPushButton::clicked, this, &TAnalysisWindow::Cancel);
  connect(FExport, &QPushButton::clicked, this, [this] {
    AskExport("Export table", [this](std::ostream& out) { return WriteTable(out); });
  });
  // Only a name cell becoming checked reacts, and unchecking does nothing. Reload and
  // OnParameterChecked block this signal so that their own check changes do not re-enter.
  connect(FParameters, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (item->column() == 0 && item->checkState() == Qt::Checked)
      OnParameterChecked(item->row());
  });
}

// Setting the cancel flag before joining lets a job that polls the flag stop early, so the
// destructor does not wait for every run to finish. The join happens before the members the job
// reaches through this are destroyed.
TAnalysisWindow::~TAnalysisWindow() {
  FCancel = true;
  Join();
}

// Antialiasing smooths the lines, and the minimum size keeps the chart readable when the splitter
// is dragged.
TPlotView* TAnalysisWindow::MakeChartView() {
  auto* view = new TPlotView(new QChart);
  view->setObjectName("AnalysisChart");
  view->setRenderHint(QPainter::Antialiasing);
  view->setMinimumSize(400, 300);
  return view;
}

QChart* TAnalysisWindow::Chart() const {
  return FChartView->chart();
}

// Axes are removed along with the series, so the next FinishChart builds axes from a chart that
// has none.
void TAnalysisWindow::ClearChart(const QString& title) {
  Chart()->removeAllSeries();
  for (QAbstractAxis* axis : Chart()->axes())
    Chart()->removeAxis(axis);
  Chart()->setTitle(title);
}

// Pairs times[k] with values[k] only up to the shorter of the two vectors, and drops non-finite
// values. For example, t {0,1,2} with values {1, NaN, 3} plots (0,1) and (2,3), joined by a
// straight segment. replace sets all the points in one call.
void TAnalysisWindow::AddLine(const QString& name, const std::vector<double>& times,
                              const std::vector<double>& values, const QColor& colour,
                              Qt::PenStyle style, bool inLegend) {
  auto* series = new QLineSeries;
  series->setName(name);
  QList<QPointF> points;
  points.reserve(static_cast<qsizetype>(times.size()));
  for (size_t k = 0; k < times.size() && k < values.size(); ++k)
    if (std::isfinite(values[k]))
      points.append({times[k], values[k]});
  series->replace(points);
  QPen pen(colour, 2);
  pen.setStyle(style);
  series->setPen(pen);
  Chart()->addSeries(series);
  // Hiding the marker keeps a line that repeats another's name, colour or style out of the legend
  // while still drawing it.
  if (!inLegend)
    for (QLegendMarker* marker : Chart()->legend()->markers(series))
      marker->setVisible(false);
}

// Must come after every AddLine and addSeries, because the default axes are built for the series
// the chart holds at that moment.
void TAnalysisWindow::FinishChart(const QString& yTitle) {
  Chart()->createDefaultAxes();
  const QList<QAbstractAxis*> x = Chart()->axes(Qt::Horizontal);
  const QList<QAbstractAxis*> y = Chart()->axes(Qt::Vertical);
  if (!x.isEmpty())
    x.front()->setTitleText("t");
  if (!y.isEmpty())
    y.front()->setTitleText(yTitle);
  Chart()->legend()->setAlignment(Qt::AlignRight);
  FChartView->ResetZoom();
}

// Remembers the chosen parameters and outputs by name rather than by row, because rows are rebuilt
// from the model. first is true only while both pickers are empty, which is the case before the
// first fill.
void TAnalysisWindow::Reload(const TSimModel& model) {
  std::set<std::string> chosen;
  for (int row : ChosenParameterRows())
    chosen.insert(ParameterName(row));
  std::set<std::string> outputs;
  for (const std::string& name : ChosenOutputs())
    outputs.insert(name);
  const bool first = FParameters->rowCount() == 0 && FOutputs->count() == 0;

  // Without the blocker, each setCheckState would emit itemChanged, and in one-parameter mode
  // OnParameterChecked would uncheck rows while the table is still being rebuilt.
  const QSignalBlocker blocker(FParameters);
  const QStringList extra = ParameterColumns();
  FParameters->setColumnCount(2 + static_cast<int>(extra.size()));
  FParameters->setHorizontalHeaderLabels(QStringList{"Parameter", "Value"} + extra);
  // Clearing the rows discards the old items and cell widgets, which FillParameterRow then
  // recreates for the extra columns of each row.
  FParameters->setRowCount(0);
  for (const TSimParameter& p : model.Parameters()) {
    const int row = FParameters->rowCount();
    FParameters->insertRow(row);
    auto* name = new QTableWidgetItem(QString::fromStdString(p.Name));
    // The name cell can be checked but not edited, and the value cell (Qt::ItemIsEnabled only)
    // cannot be edited either.
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    name->setCheckState(chosen.contains(p.Name) ? Qt::Checked : Qt::Unchecked);
    if (!p.Description.empty())
      name->setToolTip(QString::fromStdString(p.Description));
    FParameters->setItem(row, 0, name);
    auto* value = new QTableWidgetItem(ExactNumber(p.Value));
    value->setFlags(Qt::ItemIsEnabled);
    // The double is stored under Qt::UserRole so ParameterValue never has to parse display text
    // back into a number.
    value->setData(Qt::UserRole, p.Value);
    FParameters->setItem(row, ValueColumn, value);
    FillParameterRow(row, p);
  }
  // at first one parameter, or all of them where several are analysed together
  if (ChosenParameterRows().empty())
    for (int r = 0;
         r < (OneParameter() ? std::min(1, FParameters->rowCount()) : FParameters->rowCount()); ++r)
      FParameters->item(r, 0)->setCheckState(Qt::Checked);
  FParameters->resizeColumnsToContents();

  FOutputs->clear();
  for (const TSimVariable& v : model.Variables()) {
    // External variables are never offered as outputs.
    if (v.Kind == svExternal)
      continue;
    auto* item = new QListWidgetItem(QString::fromStdString(v.Name), FOutputs);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    // Parsed as (first || outputs.empty()) ? ... : ..., so on the first fill, or when nothing was
    // chosen before, the state variables are checked; otherwise the same names as before stay
    // checked.
    const bool on = first || outputs.empty() ? v.Kind == svState : outputs.contains(v.Name);
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  }
}

// In one-parameter mode, checking a row unchecks every other row, with signals blocked so those
// changes do not call back here. Unchecking the last checked row leaves none, which MakeJob then
// reports.
void TAnalysisWindow::OnParameterChecked(int row) {
  if (!OneParameter())
    return;
  const QSignalBlocker blocker(FParameters);
  for (int r = 0; r < FParameters->rowCount(); ++r)
    if (r != row)
      FParameters->item(r, 0)->setCheckState(Qt::Unchecked);
}

// Returns the checked rows in table order.
std::vector<int> TAnalysisWindow::ChosenParameterRows() const {
  std::vector<int> rows;
  for (int r = 0; r < FParameters->rowCount(); ++r)
    if (FParameters->item(r, 0)->checkState() == Qt::Checked)
      rows.push_back(r);
  return rows;
}

std::string TAnalysisWindow::ParameterName(int row) const {
  return FParameters->item(row, 0)->text().toStdString();
}

double TAnalysisWindow::ParameterValue(int row) const {
  return FParameters->item(row, ValueColumn)->data(Qt::UserRole).toDouble();
}

std::vector<std::string> TAnalysisWindow::ChosenOutputs() const {
  std::vector<std::string> names;
  for (int i = 0; i < FOutputs->count(); ++i)
    if (FOutputs->item(i)->checkState() == Qt::Checked)
      names.push_back(FOutputs->item(i)->text().toStdString());
  return names;
}

// A missing item reads as empty text, which fails the parse. The text is trimmed, so surrounding
// spaces are accepted, and "inf" or "nan" are rejected by the isfinite check. The error names the
// column header and the parameter, for example: a of k needs a number, not "x".
bool TAnalysisWindow::CellNumber(int row, int column, double& value) const {
  const QTableWidgetItem* item = FParameters->item(row, column);
  const QString text = item ? item->text().trimmed() : QString();
  bool ok = false;
  value = text.toDouble(&ok);
  if (ok && std::isfinite(value))
    return true;
  ShowError(QString("%1 of %2 needs a number, not \"%3\"")
                .arg(FParameters->horizontalHeaderItem(column)->text(),
                     QString::fromStdString(ParameterName(row)), text));
  return false;
}

void TAnalysisWindow::ShowError(const QString& message) const {
  FStatus->setStyleSheet("color: #b00020");
  FStatus->setText(message);
}

// Clearing the style sheet removes the red colour a previous ShowError left behind.
void TAnalysisWindow::ShowStatus(const QString& message) const {
  FStatus->setStyleSheet({});
  FStatus->setText(message);
}

// Returns early when a run is already going or no output is chosen. The counters and FTotal are
// reset before MakeJob, because the job holds pointers to them. The model copies are sized from
// FTotal and must outlive the worker, since the job keeps a reference to them. If MakeJob returns
// an empty job, it has already shown an error and the copies are dropped.
void TAnalysisWindow::Run() {
  if (Running())
    return;
  if (ChosenOutputs().empty()) {
    ShowError("Choose at least one output");
    return;
  }
  ShowStatus({});
  FCancel = false;
  FDone = 0;
  FTotal = JobRuns();
  FModels = std::make_unique<TModelCopies>(FDoc, ThreadsFor(FTotal, 0));
  TJob job = MakeJob(*FModels);
  if (!job) {
    FModels.reset();
    return;
  }
  FRun->setEnabled(false);
  FCancelBtn->setEnabled(true);
  FExport->setEnabled(false);
  FProgress->setValue(0);
  ShowStatus("Running...");
  FTimer->start();
  // FDeliver is written on the worker thread and read only in JobDone after Join, and the join
  // orders the two accesses. The queued call runs JobDone on the window's thread.
  FWorker = std::thread([this, job = std::move(job)] {
    FDeliver = job();
    QMetaObject::invokeMethod(this, &TAnalysisWindow::JobDone, Qt::QueuedConnection);
  });
}

// Only raises the flag for the job to poll; JobDone still runs once the job returns.
void TAnalysisWindow::Cancel() {
  FCancel = true;
}

void TAnalysisWindow::Join() {
  if (FWorker.joinable())
    FWorker.join();
}

// Joining first ensures the worker has finished writing FDeliver and makes Running() false. The
// model copies are freed only after that. After a cancel the bar stays where the timer last left
// it. The deliver closure moves the result in before ShowResult reads it, and Finished is emitted
// last.
void TAnalysisWindow::JobDone() {
  Join();
  FTimer->stop();
  FModels.reset();
  FProgress->setValue(FCancel ? FProgress->value() : 1000);
  FRun->setEnabled(true);
  FCancelBtn->setEnabled(false);
  FExport->setEnabled(true);
  ShowStatus({});
  if (FDeliver)
    FDeliver();
  FDeliver = nullptr;
  ShowResult();
  emit Finished();
}

// Writes to memory first, so when there is nothing to export the existing file is left untouched.
// Binary mode writes line ends exactly as produced. Checking the stream after close also catches a
// write that failed during the final flush.
bool TAnalysisWindow::WriteFile(const QString& fileName,
                                const std::function<bool(std::ostream&)>& write) {
  std::ostringstream table;
  if (!write(table)) {
    ShowError("Nothing to export: run the analysis first");
    return false;
  }
  std::ofstream file(fileName.toStdString(), std::ios::binary);
  file << table.str();
  file.close();
  if (!file) {
    ShowError("Cannot write " + fileName);
    return false;
  }
  ShowStatus("Written to " + fileName);
  return true;
}

// Does what the Export button does, but with a given file name instead of a dialog.
bool TAnalysisWindow::ExportTable(const QString& fileName) {
  return WriteFile(fileName, [this](std::ostream& out) { return WriteTable(out); });
}

void TAnalysisWindow::AskExport(const QString& caption,
                                const std::function<bool(std::ostream&)>& write) {
  const QString name =
      QFileDialog::getSaveFileName(this, caption, {}, "Comma-separated values (*.csv)");
  // A cancelled dialog returns an empty name, and then nothing is written.
  if (!name.isEmpty())
    WriteFile(name, write);
}
