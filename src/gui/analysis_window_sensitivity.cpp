// The sensitivity window: S over time per parameter, and the summary table.
#include "gui/analysis_window_sensitivity.h"

#include <QChart>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Enough digits to compare, few enough to read; the exported table has them all.
QString Number(double value) {
  // For example, 0.123456789 shows as 0.123457.
  return QString::number(value, 'g', 6);
}

} // namespace

// The run count follows from the chosen parameters, so the Runs row is hidden. The note gives the
// step as a percent, 100 * SensitivityStep. The summary table is read-only.
TSensitivityWindow::TSensitivityWindow(const TModelDocument& doc, QWidget* parent)
    : TAnalysisWindow(doc, "Sensitivity", parent) {
  setObjectName("SensitivityWindow");
  Settings()->setRowVisible(RunsEdit(), false);
  auto* note = new QLabel(QString("S = (dy/dp)(p/y) by central differences, p moved by %1 % of its "
                                  "value; dy/dp where p or y is 0.")
                              .arg(100 * SensitivityStep));
  note->setWordWrap(true);
  Settings()->addRow(note);
  FSummary = new QTableWidget(0, 6);
  FSummary->setObjectName("SummaryTable");
  FSummary->setAccessibleName("Summary");
  FSummary->setHorizontalHeaderLabels(
      {"Output", "Parameter", "Coefficient", "At the end", "Largest", "Largest at t"});
  FSummary->verticalHeader()->hide();
  FSummary->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FSummary->horizontalHeader()->setStretchLastSection(true);
  Results()->addWidget(FSummary, 1);
}

// Two runs per parameter, one with p moved each way for the central difference; 3 parameters give
// 6. With none chosen it still returns 2, and MakeJob then reports the error.
std::int64_t TSensitivityWindow::JobRuns() const {
  return 2 * static_cast<std::int64_t>(std::max<size_t>(ChosenParameterRows().size(), 1));
}

// Only parameter names and outputs are passed on; the job reports progress and reads the cancel
// flag through the two atomics.
TAnalysisWindow::TJob TSensitivityWindow::MakeJob(TModelCopies& models) {
  FResult = {};
  TSensitivitySetup setup;
  for (int row : ChosenParameterRows())
    setup.Parameters.push_back(ParameterName(row));
  if (setup.Parameters.empty()) {
    ShowError("Choose at least one parameter");
    return {};
  }
  setup.Outputs = ChosenOutputs();
  return [this, &models, setup, cancel = &CancelFlag(), done = &Done()]() -> TDeliver {
    TSensitivityResult result = RunSensitivity(models, setup, {.Cancel = cancel, .Done = done});
    return [this, result = std::move(result)]() mutable { FResult = std::move(result); };
  };
}

// Adds one summary row per output and parameter pair, output by output. A failed curve gets three
// cells with its message and is not plotted. It is added to the status list only while o is 0, so
// each parameter appears there once. Colour follows the parameter and dash style follows the
// output, matching the title built by OutputsWithStyles.
void TSensitivityWindow::ShowResult() {
  ClearChart({});
  FSummary->setRowCount(0);
  if (!FResult.OK()) {
    ShowError(QString::fromStdString(FResult.Error));
    return;
  }
  Chart()->setTitle("Sensitivity of " + OutputsWithStyles(FResult.Outputs));
  QStringList failed;
  for (size_t o = 0; o < FResult.Outputs.size(); ++o)
    for (size_t p = 0; p < FResult.Parameters.size(); ++p) {
      const TSensitivityCurve& curve = FResult.Curve(o, p);
      const int row = FSummary->rowCount();
      FSummary->insertRow(row);
      const QStringList cells =
          curve.OK ? QStringList{QString::fromStdString(curve.Output),
                                 QString::fromStdString(curve.Parameter),
                                 curve.Normalised ? "S (normalised)" : "dy/dp (absolute)",
                                 Number(curve.AtEnd),
                                 Number(curve.Largest),
                                 Number(curve.LargestAt)}
                   : QStringList{QString::fromStdString(curve.Output),
                                 QString::fromStdString(curve.Parameter),
                                 "failed: " + QString::fromStdString(curve.Message)};
      for (int c = 0; c < cells.size(); ++c)
        FSummary->setItem(row, c, new QTableWidgetItem(cells[c]));
      if (!curve.OK) {
        if (o == 0)
          failed << QString::fromStdString(curve.Parameter + ": " + curve.Message);
        continue;
      }
      AddLine(QString::fromStdString(SensitivityName(curve)), FResult.Times, curve.S,
              SeriesColour(static_cast<int>(p)), SeriesStyle(static_cast<int>(o)));
    }
  FSummary->resizeColumnsToContents();
  FinishChart("S");
  if (!failed.isEmpty())
    ShowError("The runs around these parameters failed:\n" + failed.join("\n"));
}

// Writes nothing after an error or when no curves exist, so WriteFile reports that there is
// nothing to export.
bool TSensitivityWindow::WriteTable(std::ostream& out) {
  if (!FResult.OK() || FResult.Curves.empty())
    return false;
  WriteSensitivityTable(FResult, out);
  return true;
}
