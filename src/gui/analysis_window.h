#pragma once
// The window the analyses over parameter values share: pick parameters and outputs, run on a
// thread of its own with progress and Cancel, plot, export the table. Each analysis adds only
// its own columns, settings, plot and table.
#include <QColor>
#include <QDialog>

#include <atomic>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class QChart;
class QFormLayout;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTimer;
class QVBoxLayout;
class TModelCopies;
class TModelDocument;
class TPlotView;
class TSimModel;
struct TSimParameter;

class TAnalysisWindow : public QDialog {
  Q_OBJECT
public:
  TAnalysisWindow(const TModelDocument& doc, const QString& title, QWidget* parent = nullptr);
  ~TAnalysisWindow() override; // cancels a run and waits for it

  // Fills the pickers from the model as it now is; parameters and outputs still there stay
  // chosen.
  void Reload(const TSimModel& model);

  void Run();
  void Cancel();
  bool Running() const { return FWorker.joinable(); }
  // Writes the analysis' table; false, with the reason shown, when it cannot.
  bool ExportTable(const QString& fileName);

signals:
  void Finished();

protected:
  // Columns after "Parameter" and "Value" in the parameter table, filled per parameter.
  virtual QStringList ParameterColumns() const { return {}; }
  virtual void FillParameterRow(int /*row*/, const TSimParameter& /*parameter*/) {}
  // Whether one parameter is chosen at a time.
  virtual bool OneParameter() const { return false; }
  // The runs a job will make, for the number of model copies and the progress bar.
  virtual std::int64_t JobRuns() const = 0;
  // The job, on the worker thread, computes and returns what takes its result into the window
  // on the window's thread: a closed window's job touches nothing of it.
  using TDeliver = std::function<void()>;
  using TJob = std::function<TDeliver()>;
  // On the window's thread: reads the settings and returns the job, or an empty function after
  // ShowError.
  virtual TJob MakeJob(TModelCopies& models) = 0;
  // On the window's thread once the job is done (not after a cancel that left nothing).
  virtual void ShowResult() = 0;
  // False when there is nothing to write.
  virtual bool WriteTable(std::ostream& out) = 0;

  const TModelDocument& Document() const { return FDoc; }
  QTableWidget* Parameters() const { return FParameters; }
  QChart* Chart() const;
  // The settings of an analysis go below the pickers, its results below the chart.
  QFormLayout* Settings() const { return FSettings; }
  QVBoxLayout* Results() const { return FResults; }
  QSpinBox* RunsEdit() const { return FRuns; }
  QPushButton* ExportButton() const { return FExport; }

  // The chart: emptied with a title, a line per series (left out of the legend when it repeats
  // another's entry), then axes and legend.
  void ClearChart(const QString& title);
  void AddLine(const QString& name, const std::vector<double>& times,
               const std::vector<double>& values, const QColor& colour, Qt::PenStyle style,
               bool inLegend = true);
  void FinishChart(const QString& yTitle);

  std::vector<int> ChosenParameterRows() const;
  std::string ParameterName(int row) const;
  double ParameterValue(int row) const;
  std::vector<std::string> ChosenOutputs() const;
  // A number typed in the table; false, after ShowError naming the cell, when it is none.
  bool CellNumber(int row, int column, double& value) const;

  void ShowError(const QString& message) const;
  void ShowStatus(const QString& message) const;
  // Runs finished so far, counted by the job from any thread.
  std::atomic<std::int64_t>& Done() { return FDone; }
  const std::atomic<bool>& CancelFlag() const { return FCancel; }
  // Writes what `write` writes (false: nothing to write) to the file, saying how it went.
  bool WriteFile(const QString& fileName, const std::function<bool(std::ostream&)>& write);
  // A file dialog, then WriteFile.
  void AskExport(const QString& caption, const std::function<bool(std::ostream&)>& write);

private:
  const TModelDocument& FDoc;
  QTableWidget* FParameters;
  QListWidget* FOutputs;
  QFormLayout* FSettings;
  QSpinBox* FRuns;
  QPushButton* FRun;
  QPushButton* FCancelBtn;
  QPushButton* FExport;
  QProgressBar* FProgress;
  QLabel* FStatus;
  TPlotView* FChartView;
  QVBoxLayout* FResults;
  QTimer* FTimer;

  std::unique_ptr<TModelCopies> FModels;
  std::thread FWorker;
  TDeliver FDeliver;
  std::atomic<bool> FCancel{false};
  std::atomic<std::int64_t> FDone{0};
  std::int64_t FTotal = 0;

  TPlotView* MakeChartView();
  void OnParameterChecked(int row);
  void JobDone();
  void Join();
};

// A number as it reads back to the same double.
QString ExactNumber(double value);
// A colour along a range, blue at 0 to red at 1.
QColor RangeColour(double fraction);
// Colours and line styles told apart at a glance.
QColor SeriesColour(int index);
Qt::PenStyle SeriesStyle(int index);
// "Prey (solid), Pred (dashed)": the outputs with the line style each is drawn in.
QString OutputsWithStyles(const std::vector<std::string>& outputs);
