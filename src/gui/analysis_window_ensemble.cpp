// The ensemble window: a distribution per parameter, and bands of percentiles per output.
#include "gui/analysis_window_ensemble.h"

#include "analysis/sweep.h"
#include "sim/simulation.h"

#include <QAreaSeries>
#include <QChart>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Columns follow Parameter (0) and Value (1), in the order ParameterColumns lists them:
// Distribution, a, b.
constexpr int KindColumn = 2;
constexpr int AColumn = 3;
constexpr int BColumn = 4;

// The order must match TDistributionKind, because a combo box index is cast to the kind and the
// text is handed to ParseDistribution.
const char* const KindNames[] = {"uniform", "normal", "lognormal"};

// A band between two percentile lines, shaded in the output's colour.
QAreaSeries* Band(const QString& name, const std::vector<double>& times,
                  const std::vector<double>& low, const std::vector<double>& high, QColor colour,
                  double alpha) {
  // A point is kept only where both percentiles are finite, so the two edges stay paired index by
  // index; low and high need at least as many entries as times.
  auto* lower = new QLineSeries;
  auto* upper = new QLineSeries;
  for (size_t k = 0; k < times.size(); ++k)
    if (std::isfinite(low[k]) && std::isfinite(high[k])) {
      lower->append(times[k], low[k]);
      upper->append(times[k], high[k]);
    }
  auto* area = new QAreaSeries(upper, lower);
  upper->setParent(area); // the area does not own its edges
  lower->setParent(area);
  area->setName(name);
  // colour is a copy, so the caller's colour keeps full opacity; the outer band uses 0.18 and the
  // inner band 0.4, so the inner one reads darker.
  colour.setAlphaF(static_cast<float>(alpha));
  area->setBrush(colour);
  area->setPen(Qt::NoPen);
  return area;
}

} // namespace

// Unlike the base window, a single run is allowed, and the default is 1000 runs. The failure count
// and the Export runs button sit below the chart.
TEnsembleWindow::TEnsembleWindow(const TModelDocument& doc, QWidget* parent)
    : TAnalysisWindow(doc, "Monte Carlo ensemble", parent) {
  setObjectName("EnsembleWindow");
  RunsEdit()->setRange(1, 10'000'000);
  RunsEdit()->setValue(1000);
  FSeed = new QSpinBox;
  FSeed->setObjectName("SeedEdit");
  FSeed->setRange(0, std::numeric_limits<int>::max());
  FSeed->setValue(1);
  Settings()->addRow("&Seed:", FSeed);
  FFailed = new QLabel;
  FFailed->setObjectName("FailedLabel");
  FExportRuns = new QPushButton("Export runs...");
  FExportRuns->setObjectName("ExportRunsBtn");
  FExportRuns->setEnabled(false);
  auto* row = new QHBoxLayout;
  row->addWidget(FFailed, 1);
  row->addWidget(FExportRuns);
  Results()->addLayout(row);
  connect(FExportRuns, &QPushButton::clicked, this, [this] {
    AskExport("Export runs", [this](std::ostream& out) { return WriteRuns(out); });
  });
}

// For value 5 the spread is 0.5: normal gives a=5, b=0.5; uniform gives a=4.5, b=5.5; lognormal
// gives a=log 5, about 1.609, with b=0.1. For value 0 the spread is 0.1, and lognormal takes a=0
// because the log is undefined there. The 1e-300 floor keeps the width above zero.
void TEnsembleWindow::SetDefaults(int row, TDistributionKind kind) {
  // around the current value: 10 % either way or as standard deviation
  const double value = ParameterValue(row);
  const double spread = value == 0 ? 0.1 : 0.1 * std::abs(value);
  double a = value, b = spread;
  if (kind == TDistributionKind::Uniform) {
    a = value - spread;
    b = value + spread;
  } else if (kind == TDistributionKind::LogNormal) {
    a = value > 0 ? std::log(value) : 0;
    b = 0.1;
  }
  const double width = std::max(std::abs(value), 1e-300);
  Parameters()->setItem(row, AColumn, new QTableWidgetItem(ExactNumber(ReadableValue(a, width))));
  Parameters()->setItem(row, BColumn, new QTableWidgetItem(ExactNumber(ReadableValue(b, width))));
}

// Each row gets its own combo box, starting at normal with defaults around the current value.
// Changing the kind overwrites any a and b typed before. The handler finds the row by name at the
// moment of the change rather than using a row number captured here.
void TEnsembleWindow::FillParameterRow(int row, const TSimParameter& parameter) {
  auto* kind = new QComboBox;
  for (const char* name : KindNames)
    kind->addItem(name);
  kind->setCurrentIndex(static_cast<int>(TDistributionKind::Normal));
  kind->setAccessibleName(QString::fromStdString("Distribution of " + parameter.Name));
  kind->setToolTip("uniform(a, b): from a to b; normal(a, b): mean a, standard deviation b; "
                   "lognormal(a, b): log of the value normal with mean a, standard deviation b");
  Parameters()->setCellWidget(row, KindColumn, kind);
  SetDefaults(row, TDistributionKind::Normal);
  const std::string name = parameter.Name;
  connect(kind, &QComboBox::currentIndexChanged, this, [this, name](int index) {
    for (int r = 0; r < Parameters()->rowCount(); ++r)
      if (ParameterName(r) == name)
        SetDefaults(r, static_cast<TDistributionKind>(index));
  });
}

std::int64_t TEnsembleWindow::JobRuns() const {
  return RunsEdit()->value();
}

// For each chosen row, a and b are read, then text such as normal(5,0.5) is built and checked by
// ParseDistribution. Any bad cell ends the job with an error already shown. Per-run outputs are
// kept only up to EnsembleRunsKept runs. The progress callback stores the finished count into Done
// for the timer to read.
TAnalysisWindow::TJob TEnsembleWindow::MakeJob(TModelCopies& models) {
  FResult = {};
  TEnsembleRequest request;
  for (int row : ChosenParameterRows()) {
    double a = 0, b = 0;
    if (!CellNumber(row, AColumn, a) || !CellNumber(row, BColumn, b))
      return {};
    const auto* kind = static_cast<QComboBox*>(Parameters()->cellWidget(row, KindColumn));
    // the reader of distributions checks their numbers
    const TDistributionParse parsed = ParseDistribution(kind->currentText().toStdString() + "(" +
                                                        SimNumber(a) + "," + SimNumber(b) + ")");
    if (!parsed.OK) {
      ShowError(QString::fromStdString(ParameterName(row) + ": " + parsed.Message));
      return {};
    }
    request.Parameters.push_back({ParameterName(row), parsed.Value});
  }
  if (request.Parameters.empty()) {
    ShowError("Choose at least one parameter");
    return {};
  }
  request.Outputs = ChosenOutputs();
  request.Runs = RunsEdit()->value();
  request.Seed = static_cast<std::uint64_t>(FSeed->value());
  request.KeepRuns = request.Runs <= EnsembleRunsKept;
  return [this, &models, request, cancel = &CancelFlag(), done = &Done()]() -> TDeliver {
    TEnsembleResult result = RunEnsemble(
        models, request, cancel, [done](std::int64_t finished, std::int64_t) { *done = finished; });
    // The worker only builds this closure; FResult is assigned on the window's thread when JobDone
    // calls it.
    return [this, result = std::move(result)]() mutable { FResult = std::move(result); };
  };
}

// Export runs is enabled only when per-run states were kept. A failed result shows only its
// message and leaves the chart empty, while a message on a successful result is shown but the
// bands are still drawn. Each output gets a 5-95 band, a 25-75 band and a median line in one
// colour. The y axis is titled only when there is a single output.
void TEnsembleWindow::ShowResult() {
  ClearChart({});
  FExportRuns->setEnabled(!FResult.RunStates.empty());
  const std::int64_t failed = static_cast<std::int64_t>(FResult.Failures.size());
  FFailed->setText(QString("Failed runs: %1 of %2").arg(failed).arg(FResult.RunsAsked));
  if (!FResult.OK) {
    ShowError(QString::fromStdString(FResult.Message));
    return;
  }
  if (!FResult.Message.empty())
    ShowError(QString::fromStdString(FResult.Message));
  Chart()->setTitle(QString("Percentiles of %1 runs").arg(FResult.RunsSucceeded));
  for (size_t o = 0; o < FResult.Bands.size(); ++o) {
    const TPercentileBand& band = FResult.Bands[o];
    const QString name = QString::fromStdString(band.Output);
    const QColor colour = SeriesColour(static_cast<int>(o));
    Chart()->addSeries(Band(name + " 5-95 %", FResult.Times, band.P5(), band.P95(), colour, 0.18));
    Chart()->addSeries(Band(name + " 25-75 %", FResult.Times, band.P25(), band.P75(), colour, 0.4));
    AddLine(name + " median", FResult.Times, band.P50(), colour, Qt::SolidLine);
  }
  FinishChart(FResult.Bands.size() == 1 ? QString::fromStdString(FResult.Bands.front().Output)
                                        : "");
}

// Returning false makes WriteFile report that there is nothing to export.
bool TEnsembleWindow::WriteTable(std::ostream& out) {
  if (FResult.Bands.empty())
    return false;
  WriteBandsTable(FResult, out);
  return true;
}

bool TEnsembleWindow::WriteRuns(std::ostream& out) {
  if (FResult.RunStates.empty())
    return false;
  WriteRunsTable(FResult, out);
  return true;
}

bool TEnsembleWindow::ExportRuns(const QString& fileName) {
  return WriteFile(fileName, [this](std::ostream& out) { return WriteRuns(out); });
}
