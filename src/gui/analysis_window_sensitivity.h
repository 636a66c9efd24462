#pragma once
// "Se&nsitivity...": the sensitivity of the outputs to each chosen parameter over time, with a
// summary per output and parameter.
#include "analysis/sensitivity.h"
#include "gui/analysis_window.h"

class TSensitivityWindow : public TAnalysisWindow {
  Q_OBJECT
public:
  explicit TSensitivityWindow(const TModelDocument& doc, QWidget* parent = nullptr);
  const TSensitivityResult& Result() const { return FResult; }

protected:
  std::int64_t JobRuns() const override;
  TJob MakeJob(TModelCopies& models) override;
  void ShowResult() override;
  bool WriteTable(std::ostream& out) override;

private:
  QTableWidget* FSummary;
  TSensitivityResult FResult;
};
