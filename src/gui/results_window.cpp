/*
 * Builds the results window: buttons, seed field, error line, tabbed table and plots, status line
 * and a parameter sliders dock. Simulate hands the model to StartRun, which applies the sliders
 * and starts the worker; the worker's Finished signal reaches RunEnded and then ShowResult. Slider
 * and seed edits go through Rerun, which either queues the values while a run is in flight, starts
 * a worker run, or runs a fast model on the GUI thread with a step cap. FLastRunSeconds,
 * FLastSteps, FRerunPending and FRunSeedText carry what one run tells the next.
 */
#include "gui/results_window.h"

#include "gui/parameter_sliders.h"
#include "gui/plot_view.h"
#include "gui/sim_runner.h"

#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QProgressBar>
#include <QPushButton>
#include <QSvgGenerator>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QValidator>
#include <fstream>
#include <optional>

namespace {

// ExportPlot looks for "*.png", "*.svg" or "*.pdf" inside the chosen filter, so these patterns
// decide the format when the typed name has no extension.
const QString PlotFilters = "PNG picture (*.png);;SVG drawing (*.svg);;PDF document (*.pdf)";

// The accessible name drops the dots, so "Export plot..." is read out as "Export plot".
QPushButton* Button(const QString& caption, const char* name, const QString& tip) {
  auto* b = new QPushButton(caption);
  b->setObjectName(name);
  b->setAccessibleName(QString(caption).remove("..."));
  b->setToolTip(tip);
  return b;
}

// A seed is a whole number that fits 64 bits; empty asks for a new one.
std::optional<std::uint64_t> SeedOf(const QString& text) {
  // toULongLong reports failure for empty text and for a number above 64 bits, such as
  // "18446744073709551616", so both give no seed.
  bool ok = false;
  const qulonglong seed = text.toULongLong(&ok, 10);
  if (!ok)
    return std::nullopt;
  return static_cast<std::uint64_t>(seed);
}

// Keys that would make the seed anything else are refused as they are typed.
class TSeedValidator : public QValidator {
public:
  using QValidator::QValidator;
  // The digit loop refuses any other character; SeedOf then refuses a digit string too large for
  // 64 bits. Empty stays acceptable because it asks for a new seed.
  State validate(QString& input, int&) const override {
    if (input.isEmpty())
      return Acceptable;
    for (const QChar c : input)
      if (c < u'0' || c > u'9')
        return Invalid;
    return SeedOf(input) ? Acceptable : Invalid;
  }
};

// The sliders moved away from the model's own values set their parameters; the others follow
// their lines, so that a parameter made of a moved one moves with it.
void ApplySliders(TSimModel& model, const TParameterSliders& sliders) {
  // After the reset, the copy in own holds the model's values as the baseline; a slider still
  // equal to its baseline is not set, and a slider whose name the model lacks (index -1) is
  // skipped.
  model.ResetParameters();
  const std::vector<TSimParameter> own = model.Parameters();
  for (int i = 0; i < sliders.Count(); ++i)
    if (const int index = model.IndexOfParameter(sliders.Name(i));
        index >= 0 && sliders.Value(i) != own[static_cast<size_t>(index)].Value)
      model.SetParameter(index, sliders.Value(i));
}

} // namespace

TResultsWindow::TResultsWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName("ResultsWindow");
  setWindowFlag(Qt::Window);
  setWindowTitle("Simulation results");
  resize(1000, 620);
  FRunner = new TSimRunner(this);
  connect(FRunner, &TSimRunner::Finished, this,
          [this](std::shared_ptr<const TSimResult> result) { RunEnded(std::move(result)); });
  // The worker reports a fraction from 0 to 1; the bar's range is 0 to 1000, so 0.25 shows as 250.
  connect(FRunner, &TSimRunner::Progress, this,
          [this](double fraction) { RunProgress->setValue(static_cast<int>(fraction * 1000)); });

  auto* central = new QWidget;
  central->setObjectName("ResultsPane");
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(6, 6, 6, 6);

  auto* top = new QHBoxLayout;
  ExportPlotBtn =
      Button("Export plot...", "ExportPlotBtn", "Write the plot shown as PNG, SVG or PDF");
  ExportTableBtn = Button("Export table...", "ExportTableBtn", "Write the table as CSV");
  KeepRunBtn = Button("Keep run", "KeepRunBtn",
                      "Keep the lines of this run in the plots to compare with the next runs");
  ClearKeptBtn = Button("Clear kept", "ClearKeptBtn", "Remove the kept lines from the plots");
  KeepRunBtn->setEnabled(false);
  ClearKeptBtn->setEnabled(false);
  RunProgress = new QProgressBar;
  RunProgress->setObjectName("RunProgress");
  RunProgress->setAccessibleName("Progress of the run");
  RunProgress->setRange(0, 1000);
  CancelRunBtn = Button("Cancel", "CancelRunBtn", "Stop the run");
  SeedBox = new QWidget;
  SeedBox->setObjectName("SeedBox");
  auto* seedLayout = new QHBoxLayout(SeedBox);
  seedLayout->setContentsMargins(12, 0, 0, 0);
  auto* seedLabel = new QLabel("Seed:");
  SeedEdit = new QLineEdit;
  SeedEdit->setObjectName("SeedEdit");
  SeedEdit->setAccessibleName("Seed");
  SeedEdit->setPlaceholderText("new each run");
  SeedEdit->setToolTip("The seed of the random numbers; type the seed of a run to repeat it");
  SeedEdit->setValidator(new TSeedValidator(SeedEdit));
  SeedEdit->setMaxLength(20);
  // The widest seed, the largest 64-bit number, has 20 digits, which matches the maximum length;
  // 16 pixels leave room for the frame.
  SeedEdit->setMinimumWidth(SeedEdit->fontMetrics().horizontalAdvance("18446744073709551615") + 16);
  seedLabel->setBuddy(SeedEdit);
  seedLayout->addWidget(seedLabel);
  seedLayout->addWidget(SeedEdit);
  // Simulate shows the box for a model that uses random numbers, and ShowResult shows it for a
  // result that did.
  SeedBox->hide();
  // editingFinished also fires when focus leaves an unchanged field; SeedEdited compares with the
  // seed of the last run so that this starts nothing.
  connect(SeedEdit, &QLineEdit::editingFinished, this, [this] { SeedEdited(); });
  top->addWidget(ExportPlotBtn);
  top->addWidget(ExportTableBtn);
  top->addWidget(KeepRunBtn);
  top->addWidget(ClearKeptBtn);
  top->addWidget(SeedBox);
  top->addStretch(1);
  top->addWidget(RunProgress);
  top->addWidget(CancelRunBtn);
  layout->addLayout(top);
  connect(ExportPlotBtn, &QPushButton::clicked, this, [this] { ExportPlotClick(); });
  connect(ExportTableBtn, &QPushButton::clicked, this, [this] { ExportTableClick(); });
  connect(CancelRunBtn, &QPushButton::clicked, this, [this] { CancelRun(); });
  connect(KeepRunBtn, &QPushButton::clicked, this, [this] { KeepRun(); });
  connect(ClearKeptBtn, &QPushButton::clicked, this, [this] { ClearKept(); });

  MessageLabel = new QLabel;
  MessageLabel->setObjectName("MessageLabel");
  MessageLabel->setWordWrap(true);
  MessageLabel->setStyleSheet("color: #b00000;");
  MessageLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  MessageLabel->hide();
  layout->addWidget(MessageLabel);

  ResultTabs = new QTabWidget;
  ResultTabs->setObjectName("ResultTabs");
  ResultTabs->setAccessibleName("Results");
  ResultTable = new QTableView;
  ResultTable->setObjectName("ResultTable");
  ResultTable->setAccessibleName("Table of results");
  FTableModel = new TResultTableModel(this);
  ResultTable->setModel(FTableModel);
  ResultTable->verticalHeader()->setDefaultSectionSize(20);
  ResultTabs->addTab(ResultTable, "Table");
  layout->addWidget(ResultTabs, 1);
  // The table page holds no chart, so exporting a plot is offered only on a plot page.
  connect(ResultTabs, &QTabWidget::currentChanged, this,
          [this] { ExportPlotBtn->setEnabled(CurrentPlot() != nullptr); });

  StatusLine = new QLabel;
  StatusLine->setObjectName("StatusLine");
  StatusLine->setWordWrap(true);
  StatusLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(StatusLine);
  setCentralWidget(central);

  FSliders = new TParameterSliders;
  SlidersDock = new QDockWidget("Parameters", this);
  SlidersDock->setObjectName("SlidersDock");
  SlidersDock->setAccessibleName("Parameters");
  SlidersDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  SlidersDock->setWidget(FSliders);
  addDockWidget(Qt::RightDockWidgetArea, SlidersDock);
  connect(FSliders, &TParameterSliders::ValueChanged, this,
          [this](int index, double value) { ParameterChanged(index, value); });
  connect(FSliders, &TParameterSliders::WriteRequested, this,
          [this] { emit WriteToModelRequested(); });
  SetRunning(false);
}

TResultsWindow::~TResultsWindow() {
  FRunner->Stop();
}

const TSimResult& TResultsWindow::Result() const {
  // Before any result, callers get a reference to this empty result instead of a null.
  static const TSimResult none;
  return FResult ? *FResult : none;
}

bool TResultsWindow::Running() const {
  return FRunner->Running();
}

void TResultsWindow::CancelRun() {
  FRunner->Cancel();
}

QChartView* TResultsWindow::CurrentPlot() const {
  return qobject_cast<QChartView*>(ResultTabs->currentWidget());
}

// Clearing FPlotsBuilt makes the next result build the new model's plots. FLastRunSeconds at 1e9
// makes the first Rerun use the worker, because no timing is known yet.
void TResultsWindow::Simulate(std::unique_ptr<TSimModel> model, const QString& modelName) {
  FRunner->Stop();
  FModel = std::move(model);
  FModelName = modelName;
  FPlotsBuilt = false;
  FRerunPending = false;
  FLastRunSeconds = 1e9;
  FLastSteps = 0;
  setWindowTitle("Simulation results - " + modelName);
  FSliders->SetParameters(FModel->Parameters(), FModel->Groups());
  SeedBox->setVisible(FModel->UsesRandomNumbers());
  MessageLabel->hide();
  StartRun();
}

void TResultsWindow::SetRunning(bool running) {
  RunProgress->setVisible(running);
  CancelRunBtn->setVisible(running);
  if (running)
    RunProgress->setValue(0);
}

void TResultsWindow::StartRun() {
  if (!FModel)
    return;
  // The seed text is recorded so that SeedEdited can tell whether the field was changed after this
  // run began.
  ApplySliders(*FModel, *FSliders);
  SetRunning(true);
  StatusLine->setText("Running...");
  FRunClock.start();
  FRunSeedText = SeedEdit->text();
  FRunner->Start(FModel, RunOptions());
}

TSimOptions TResultsWindow::RunOptions() const {
  TSimOptions options;
  options.Seed = SeedOf(SeedEdit->text());
  return options;
}

void TResultsWindow::SeedEdited() {
  if (SeedEdit->text() != FRunSeedText)
    Rerun();
}

void TResultsWindow::ParameterChanged(int, double) {
  Rerun();
}

void TResultsWindow::Rerun() {
  if (!FModel)
    return;
  // RunEnded sees the pending flag and starts one more run with the sliders' latest values; values
  // set in between are not run separately.
  if (Running()) {
    FRerunPending = true;
    // Values that sent the model off to run away are not waited for.
    if (FRunClock.elapsed() > 1000)
      FRunner->Cancel();
    return;
  }
  // A quick model re-runs on the spot, so that the plots follow a dragged slider at once.
  if (FLastRunSeconds > 0.05) {
    // A last run slower than 50 ms, or no timing yet (1e9), goes to the worker.
    StartRun();
    return;
  }
  ApplySliders(*FModel, *FSliders);
  // Values that make the model crawl would freeze the window: beyond the steps a usual run
  // takes, the run moves to the worker.
  TSimOptions options = RunOptions();
  FRunSeedText = SeedEdit->text();
  // The cap is 20 times the last good run's steps, with 10000 at least: 2000 steps last time gives
  // 40000, and 100 gives 10000.
  options.MaxSteps = std::max<std::int64_t>(10000, 20 * FLastSteps);
  QElapsedTimer timer;
  timer.start();
  auto result = std::make_shared<const TSimResult>(FModel->Run(options));
  // A run that hit the raised cap is thrown away and started again on the worker, unless the cap
  // already reached MaxSimSteps.
  if (result->Status == ssStepLimit && options.MaxSteps < MaxSimSteps) {
    StartRun();
    return;
  }
  // Only a run that finished OK updates FLastSteps, so a failed or cancelled run leaves the cap
  // unchanged.
  FLastRunSeconds = timer.nsecsElapsed() * 1e-9;
  if (result->Status == ssOK)
    FLastSteps = result->Steps;
  ShowResult(std::move(result));
  emit RunFinished();
}

void TResultsWindow::RunEnded(std::shared_ptr<const TSimResult> result) {
  SetRunning(false);
  // Timing and step count are taken only from a run that finished OK.
  if (result->Status == ssOK) {
    FLastRunSeconds = FRunner->LastSeconds();
    FLastSteps = result->Steps;
  }
  ShowResult(std::move(result));
  // With values waiting, RunFinished is held back until the run that uses them ends.
  if (FRerunPending) {
    FRerunPending = false;
    StartRun();
    return;
  }
  emit RunFinished();
}

void TResultsWindow::ShowResult(std::shared_ptr<const TSimResult> result) {
  // The table model gets the same shared result, so both read one copy of the columns.
  FResult = std::move(result);
  const TSimResult& r = *FResult;
  if (!FPlotsBuilt)
    BuildPlots(r);
  FillPlots(r);
  FTableModel->SetResult(FResult);
  // The message text is always set but shown only for a failed run that says why.
  const bool failed = !r.OK && !r.Message.empty();
  MessageLabel->setText(QString::fromStdString(r.Message));
  MessageLabel->setVisible(failed);
  ExportTableBtn->setEnabled(!r.Times.empty());
  // Keeping a run needs output times and at least one plot to draw the kept lines in.
  KeepRunBtn->setEnabled(!r.Times.empty() && !FPlots.empty());
  ClearKeptBtn->setEnabled(HasKept());
  ExportPlotBtn->setEnabled(CurrentPlot() != nullptr);
  // The seed box is only ever shown here, never hidden, so it stays in view once a result has used
  // random numbers.
  if (r.UsesRandom)
    SeedBox->show();
  ShowStatus(r);
}

void TResultsWindow::ShowStatus(const TSimResult& r) {
  QStringList parts;
  if (!r.Solver.empty())
    parts << "Solver: " + QString::fromStdString(r.Solver);
  // For example "Solver: X | 120 output times, 3400 steps | cancelled", joined by " | " at the
  // end.
  parts << QString("%1 output times, %2 steps").arg(r.Times.size()).arg(r.Steps);
  if (r.Status == ssCancelled)
    parts << "cancelled";
  if (r.UsesRandom)
    parts << "Seed " + QString::number(r.Seed);
  if (!r.SolverNote.empty())
    parts << QString::fromStdString(r.SolverNote);
  for (const std::string& note : r.WordNotes)
    parts << QString::fromStdString(note);
  // FPlotsCut adds one part per cut plot and none when it is empty.
  parts << FPlotsCut;
  if (FModel && !FModel->SkippedCommands().empty()) {
    QStringList skipped;
    for (const std::string& line : FModel->SkippedCommands())
      skipped << QString::fromStdString(line);
    parts << "Commands not run here: " + skipped.join("; ");
  }
  StatusLine->setText(parts.join(" | "));
}

void TResultsWindow::closeEvent(QCloseEvent* event) {
  FRunner->Stop();
  // Clearing the pending flag keeps a run from starting again after the window has closed.
  FRerunPending = false;
  SetRunning(false);
  QMainWindow::closeEvent(event);
}

bool TResultsWindow::ExportPlot(const QString& fileName, const QString& filter) {
  QChartView* view = CurrentPlot();
  // On the table page the first time plot is exported instead; false is returned only when there
  // is no plot.
  if (!view)
    view = FTimePlots.empty() ? nullptr : FTimePlots.front();
  if (!view)
    return false;
  // The cursor readout is hidden so it does not appear in the file.
  if (auto* plot = qobject_cast<TPlotView*>(view))
    plot->HideReadout();
  QString kind = QFileInfo(fileName).suffix().toLower();
  // A format named in the filter overrides the extension; ExportPlotClick passes a filter only
  // when the name has none.
  for (const char* k : {"png", "svg", "pdf"})
    if (filter.contains(QString("*.") + k))
      kind = k;
  // A page not shown yet has no size of its own; it is laid out at the size of one that is.
  if (!view->isVisible())
    view->resize(ResultTabs->currentWidget()->size().expandedTo(QSize(640, 400)));
  // The picture is at least 320 by 200 pixels, even for a tiny viewport.
  const QSize size = view->viewport()->size().expandedTo(QSize(320, 200));
  const QRect source = view->viewport()->rect();
  if (kind == "svg") {
    QSvgGenerator svg;
    svg.setFileName(fileName);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(), size));
    svg.setTitle(windowTitle());
    QPainter painter;
    if (!painter.begin(&svg))
      return false;
    view->render(&painter, QRectF(QPointF(), size), source);
    return painter.end();
  }
  if (kind == "pdf") {
    QPdfWriter pdf(fileName);
    pdf.setResolution(96);
    // At 96 dots per inch the page is sized in points from the pixel size, and the view is painted
    // over the writer's whole page.
    pdf.setPageSize(QPageSize(size, QPageSize::Unit::Point));
    pdf.setPageMargins(QMarginsF());
    QPainter painter;
    if (!painter.begin(&pdf))
      return false;
    view->render(&painter, QRectF(QPointF(), QSizeF(pdf.width(), pdf.height())), source);
    return painter.end();
  }
  // The PNG has twice the viewport's pixels. 3780 dots per metre is about 96 per inch, so doubling
  // it keeps the printed size equal to the size on screen.
  QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  {
    // The painter ends with this block, before the image is saved.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    view->render(&painter, QRectF(image.rect()), source);
  }
  image.setDotsPerMeterX(2 * 3780);
  image.setDotsPerMeterY(2 * 3780);
  return image.save(fileName, "PNG");
}

bool TResultsWindow::ExportTable(const QString& fileName) const {
  if (!FResult)
    return false;
  // Binary mode writes the line ends exactly as WriteResultTable produces them.
  std::ofstream out(QFile::encodeName(fileName).toStdString(), std::ios::binary);
  if (!out)
    return false;
  WriteResultTable(*FResult, out);
  // The stream's state after the flush tells whether every write succeeded.
  return static_cast<bool>(out.flush());
}

void TResultsWindow::ExportPlotClick() {
  QString filter;
  const QString name =
      QFileDialog::getSaveFileName(this, "Export plot", FModelName + ".png", PlotFilters, &filter);
  if (name.isEmpty())
    return;
  // Only a name without an extension lets the chosen filter pick the format.
  if (!ExportPlot(name, QFileInfo(name).suffix().isEmpty() ? filter : QString()))
    QMessageBox::warning(this, "skizza", "The plot could not be written to " + name);
}

void TResultsWindow::ExportTableClick() {
  const QString name = QFileDialog::getSaveFileName(this, "Export table", FModelName + ".csv",
                                                    "CSV table (*.csv);;All files (*)");
  if (name.isEmpty())
    return;
  if (!ExportTable(name))
    QMessageBox::warning(this, "skizza", "The table could not be written to " + name);
}
