#pragma once
// The "Fit to data" window: parameters and series to fit, the fit run off the GUI thread with
// progress and Cancel, and its results as tables and charts.
#include "analysis/fit.h"

#include <QDialog>

#include <atomic>
#include <memory>
#include <thread>

class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;
class TModelCopies;
class TModelDocument;
class TPlotView;
struct TParameterValue;

class TFitWindow : public QDialog {
  Q_OBJECT
public:
  // Offers the parameters and observed series of the document (compiled first).
  TFitWindow(const TModelDocument& doc, QWidget* parent = nullptr);
  ~TFitWindow() override;

  // The fit as the tables ask for it.
  TFitOptions Options() const;
  bool Running() const { return FRunning; }
  const TFitResult& Result() const { return FResult; }
  // The estimates as values for the model's parameters.
  std::vector<TParameterValue> Estimates() const;

public slots:
  void StartFit();
  void CancelFit();

signals:
  void Finished();
  void WriteToModelRequested();

private:
  void FillTables();
  void ShowProgress(const TFitProgress& progress);
  void ShowResult();
  void ShowCharts();
  void SetRunning(bool running);

  const TModelDocument& FDoc;
  QTableWidget *FParameterGrid, *FSeriesGrid, *FEstimatesGrid, *FCorrelationGrid;
  QSpinBox* FStartsEdit;
  QPushButton *FFitBtn, *FCancelBtn, *FWriteBtn;
  QProgressBar* FProgress;
  QLabel* FSummary;
  TPlotView *FFitChart, *FResidualChart;
  std::unique_ptr<TModelCopies> FModels;
  std::atomic<bool> FCancel{false};
  bool FRunning = false;
  TFitResult FResult;
  std::jthread FWorker;
};
