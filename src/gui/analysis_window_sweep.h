/*
 * Declares the sweep window, which limits the base analysis window to one chosen parameter row
 * with "From" and "To" cells, adds a log-spacing option, and keeps the last sweep result for the
 * chart and the table export.
 */
#pragma once
// "Parameter s&weep...": one parameter over a range, a line per run and output.
#include "analysis/sweep.h"
#include "gui/analysis_window.h"

class QCheckBox;

class TSweepWindow : public TAnalysisWindow {
  Q_OBJECT
public:
  explicit TSweepWindow(const TModelDocument& doc, QWidget* parent = nullptr);
  // The last result delivered by a finished job, or an empty result after a refused setup.
  const TSweepResult& Result() const { return FResult; }

protected:
  QStringList ParameterColumns() const override { return {"From", "To"}; }
  void FillParameterRow(int row, const TSimParameter& parameter) override;
  bool OneParameter() const override { return true; }
  std::int64_t JobRuns() const override;
  TJob MakeJob(TModelCopies& models) override;
  void ShowResult() override;
  bool WriteTable(std::ostream& out) override;

private:
  QCheckBox* FLog;
  TSweepResult FResult;
};
