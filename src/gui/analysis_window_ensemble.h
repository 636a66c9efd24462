#pragma once
// "Monte Carlo &ensemble...": each chosen parameter drawn from its distribution per run, the
// outputs shown as percentile bands over time.
#include "analysis/ensemble.h"
#include "gui/analysis_window.h"

class QLabel;
class QPushButton;
class QSpinBox;

// The runs whose every output the window keeps for the runs table.
constexpr std::int64_t EnsembleRunsKept = 10'000;

class TEnsembleWindow : public TAnalysisWindow {
  Q_OBJECT
public:
  explicit TEnsembleWindow(const TModelDocument& doc, QWidget* parent = nullptr);
  const TEnsembleResult& Result() const { return FResult; }
  // The runs table: a row per run with its drawn values and outputs at the end.
  bool ExportRuns(const QString& fileName);

protected:
  QStringList ParameterColumns() const override { return {"Distribution", "a", "b"}; }
  void FillParameterRow(int row, const TSimParameter& parameter) override;
  std::int64_t JobRuns() const override;
  TJob MakeJob(TModelCopies& models) override;
  void ShowResult() override;
  bool WriteTable(std::ostream& out) override;

private:
  QSpinBox* FSeed;
  QLabel* FFailed;
  QPushButton* FExportRuns;
  TEnsembleResult FResult;

  void SetDefaults(int row, TDistributionKind kind);
  bool WriteRuns(std::ostream& out);
};
