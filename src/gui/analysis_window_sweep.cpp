// The sweep window: the range of the chosen parameter, and a line per run coloured along it.
#include "gui/analysis_window_sweep.h"

#include "sim/simulation.h"

#include <QChart>
#include <QCheckBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QTableWidget>

namespace {

// Indexes of the parameter-table cells that hold the sweep bounds; FillParameterRow writes and
// MakeJob reads these same indexes, so both must change together.
constexpr int FromColumn = 2;
constexpr int ToColumn = 3;

} // namespace

TSweepWindow::TSweepWindow(const TModelDocument& doc, QWidget* parent)
    : TAnalysisWindow(doc, "Parameter sweep", parent) {
  setObjectName("SweepWindow");
  // Ten runs are the default until the user changes the spin box.
  RunsEdit()->setValue(10);
  FLog = new QCheckBox("&Log spacing");
  FLog->setObjectName("LogSpacing");
  Settings()->addRow(FLog);
}

void TSweepWindow::FillParameterRow(int row, const TSimParameter& parameter) {
  // Prefills both bounds from the parameter's current value, so a new row starts with a usable
  // range.
  const auto [from, to] = DefaultSweepRange(parameter.Value);
  Parameters()->setItem(row, FromColumn, new QTableWidgetItem(ExactNumber(from)));
  Parameters()->setItem(row, ToColumn, new QTableWidgetItem(ExactNumber(to)));
}

// The same spin-box value that MakeJob copies into setup.Runs.
std::int64_t TSweepWindow::JobRuns() const {
  return RunsEdit()->value();
}

TAnalysisWindow::TJob TSweepWindow::MakeJob(TModelCopies& models) {
  // Cleared first, so that a setup refused below leaves no stale lines for ShowResult or rows for
  // WriteTable.
  FResult = {};
  const std::vector<int> rows = ChosenParameterRows();
  // Exactly one row must be chosen; none and several get the same message.
  if (rows.size() != 1) {
    ShowError("Choose the parameter to sweep");
    return {};
  }
  TSweepSetup setup;
  setup.Parameter = ParameterName(rows.front());
  // An unreadable bound ends the setup with an empty job.
  if (!CellNumber(rows.front(), FromColumn, setup.From) ||
      !CellNumber(rows.front(), ToColumn, setup.To))
    return {};
  setup.Runs = RunsEdit()->value();
  setup.LogSpacing = FLog->isChecked();
  setup.Outputs = ChosenOutputs();
  // CheckSweepRange returns a message, which is empty when the range is accepted.
  if (const std::string bad = CheckSweepRange(setup); !bad.empty()) {
    ShowError(QString::fromStdString(bad));
    return {};
  }
  // The job copies the setup but keeps the window, the models and both flags by address, so they
  // must outlive it; FResult changes only when the returned deliver step is invoked, not while
  // RunSweep works.
  return [this, &models, setup, cancel = &CancelFlag(), done = &Done()]() -> TDeliver {
    TSweepResult result = RunSweep(models, setup, {.Cancel = cancel, .Done = done});
    return [this, result = std::move(result)]() mutable { FResult = std::move(result); };
  };
}

void TSweepWindow::ShowResult() {
  ClearChart({});
  if (!FResult.OK()) {
    ShowError(QString::fromStdString(FResult.Error));
    return;
  }
  const QString parameter = QString::fromStdString(FResult.Parameter);
  Chart()->setTitle(OutputsWithStyles(FResult.Outputs) + " over " + parameter);
  const size_t runs = FResult.Runs.size();
  QStringList failed;
  for (size_t r = 0; r < runs; ++r) {
    const TSweepRun& run = FResult.Runs[r];
    const QString name = parameter + " = " + ExactNumber(run.Value);
    if (!run.Result.OK) {
      failed << name + ": " + QString::fromStdString(run.Result.Message);
      continue;
    }
    // Colour runs from 0 to 1 by position: with 5 runs, run 0 gets 0, run 2 gets 0.5 and run 4
    // gets 1. Failed runs keep their place, so each colour stays tied to its position in the
    // range.
    const QColor colour = RangeColour(static_cast<double>(r) / static_cast<double>(runs - 1));
    for (size_t o = 0; o < FResult.Outputs.size(); ++o)
      AddLine(name, FResult.Times, run.Result.Columns[o], colour, SeriesStyle(static_cast<int>(o)),
              o == 0);
  }
  // The value axis is captioned only when a single output is shown.
  FinishChart(FResult.Outputs.size() == 1 ? QString::fromStdString(FResult.Outputs.front()) : "");
  if (failed.isEmpty())
    return;
  // the first few, so that the message never crowds out the settings
  constexpr int shown = 5;
  // For 7 failures in 20 runs: "7 of 20 runs failed:", the first five messages, then "and 2 more".
  QString message = QString("%1 of %2 runs failed:\n").arg(failed.size()).arg(runs) +
                    failed.mid(0, shown).join("\n");
  if (failed.size() > shown)
    message += QString("\nand %1 more").arg(failed.size() - shown);
  ShowError(message);
}

bool TSweepWindow::WriteTable(std::ostream& out) {
  // Reports false, writing nothing, when there is no usable result or no runs.
  if (!FResult.OK() || FResult.Runs.empty())
    return false;
  WriteSweepTable(FResult, out);
  return true;
}
