#pragma once
// "Simulation results": the plots, phase plane and table of a model run inside the editor, with
// the parameter sliders that re-run it while they move. Runs go to a worker thread; a run short
// enough re-runs on the spot so that the plots follow the slider without lag.
#include "sim/simulation.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

class QChart;
class QChartView;
class QDockWidget;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
class QXYSeries;
class TParameterSliders;
class TPlotView;
class TSimRunner;

// The table page: reads the result's columns in place (row k: the time and every name at it).
class TResultTableModel : public QAbstractTableModel {
public:
  using QAbstractTableModel::QAbstractTableModel;
  void SetResult(std::shared_ptr<const TSimResult> result);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  std::shared_ptr<const TSimResult> FResult;
};

class TResultsWindow : public QMainWindow {
  Q_OBJECT
public:
  explicit TResultsWindow(QWidget* parent = nullptr);
  ~TResultsWindow() override;

  // Takes the model, cancels any run of the previous one and runs this one off the GUI thread.
  void Simulate(std::unique_ptr<TSimModel> model, const QString& modelName);
  // Runs again with the sliders' values; while a run is in flight the latest values wait for it.
  void Rerun();
  bool Running() const;
  void CancelRun();

  TSimModel* Model() const { return FModel.get(); }
  // The last result shown; empty before the first run ends.
  const TSimResult& Result() const;
  // Shows a result as if the model's run had given it.
  void ShowResult(std::shared_ptr<const TSimResult> result);
  // What the next run is given: the seed typed in, none when the field is empty.
  TSimOptions RunOptions() const;
  TParameterSliders& Sliders() const { return *FSliders; }

  // The time plots (one per "out" plot number), then the phase plane when there is one.
  const std::vector<QChartView*>& TimePlots() const { return FTimePlots; }
  QChartView* PhasePlot() const { return FPhasePlot; }
  // The plot on the current page; null on the table page.
  QChartView* CurrentPlot() const;

  // Writes the current plot: PNG, SVG or PDF by the filter, else by the name's extension.
  bool ExportPlot(const QString& fileName, const QString& filter = {});
  // Writes the table as CSV: "t," then the names, every number in its shortest exact form.
  bool ExportTable(const QString& fileName) const;
  void ExportPlotClick();
  void ExportTableClick();

  // Keeps the lines of the current run in every plot, dashed and paler, as "NAME (kept)", while
  // later runs change the live lines; keeping again replaces them. Not in the table or its export.
  void KeepRun();
  void ClearKept();
  bool HasKept() const;

  QTabWidget* ResultTabs;
  QTableView* ResultTable;
  QLabel* MessageLabel;
  QLabel* StatusLine;
  // Shown only for a model that draws random numbers; empty: a new seed each run.
  QWidget* SeedBox;
  QLineEdit* SeedEdit;
  QProgressBar* RunProgress;
  QPushButton* CancelRunBtn;
  QPushButton* ExportPlotBtn;
  QPushButton* ExportTableBtn;
  QPushButton* KeepRunBtn;
  QPushButton* ClearKeptBtn;
  QDockWidget* SlidersDock;

signals:
  // A run ended (finished, failed or cancelled) and its result is on screen.
  void RunFinished();
  // "Write to model" was pressed; the sliders hold the values.
  void WriteToModelRequested();

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void StartRun();
  void RunEnded(std::shared_ptr<const TSimResult> result);
  void SetRunning(bool running);
  void SeedEdited();
  void ParameterChanged(int index, double value);
  // Builds the plots of a model's first result; later results of that model only refill them.
  void BuildPlots(const TSimResult& result);
  void FillPlots(const TSimResult& result);
  void ShowStatus(const TSimResult& result);

  // A plotted line or marker set and the names it is drawn from.
  struct TLine {
    QXYSeries* Series;
    std::string X; // "t" for the time
    std::string Y; // a result name, or the observed series' name
    bool Observed;
  };
  struct TPlot {
    TPlotView* View;
    std::vector<TLine> Lines;
    std::vector<QXYSeries*> Kept;
  };
  TPlot MakePlot(const QString& name, const QString& title, const QString& xTitle);
  void FillPlot(TPlot& plot, const TSimResult& result);

  std::vector<TPlot> FPlots;
  // Says which plots were given fewer lines than their lists name; empty when none.
  QStringList FPlotsCut;
  std::shared_ptr<TSimModel> FModel;
  std::shared_ptr<const TSimResult> FResult;
  TSimRunner* FRunner;
  TParameterSliders* FSliders;
  TResultTableModel* FTableModel;
  std::vector<QChartView*> FTimePlots;
  QChartView* FPhasePlot = nullptr;
  QString FModelName;
  bool FPlotsBuilt = false;
  // The seed text the last run started with, so that leaving the field unchanged re-runs nothing.
  QString FRunSeedText;
  // Parameter values wait here while a run is in flight.
  bool FRerunPending = false;
  // A run this fast re-runs on the GUI thread.
  double FLastRunSeconds = 1e9;
  std::int64_t FLastSteps = 0;
  // Started with each worker run: a run that goes on long after the sliders moved is given up.
  QElapsedTimer FRunClock;
};
