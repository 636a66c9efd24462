#pragma once
// Running a compiled model inside skizza: the model file's equations and commands become an
// evaluation plan once, and each run integrates it with one of the toolbox's solvers.
//
// A TSimModel is built once from the texts (compiling every expression and binding every name
// to its slot); changing a parameter and running again compiles nothing, which is what the
// parameter sliders rely on. A model that cannot run still builds: CanRun() is false and every
// run reports the reason. Nothing here throws on a bad model or a failing run.
#include "sim/sim_error.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TModelDocument;
class TTextGrid;

// Runs needing more steps than this stop with a clear message instead of running for hours.
constexpr std::int64_t MaxSimSteps = 100'000'000;
// Without a number of output steps every step is a row, but never more rows than this.
constexpr std::int64_t MaxSimRows = 1'000'000;

enum TSimVarKind { svState, svAuxiliary, svPermanent, svExternal };

struct TSimVariable {
  std::string Name;
  TSimVarKind Kind = svAuxiliary;
  std::string Equation; // the right-hand side as written
};

struct TSimParameter {
  std::string Name;
  double Value = 0;
  std::string Group; // from "par -group", empty when in none
  std::string Description;
  std::string Unit;
};

// The "simtime" and "solver" commands, with the defaults that apply without them.
struct TSimSettings {
  double Start = 0;
  double End = 1000;
  int OutputSteps = 0; // 0: every step is an output time
  std::string Solver;  // as written (empty without a solver line)
  double RelTol = 1e-3;
  double AbsTol = 1e-6;
  double StepSize = 0.1;
  bool HasTolerances = false;
  bool HasStepSize = false;
};

// One time plot ("out -N list" and "out -time -N x").
struct TSimPlot {
  int Number = 1;
  std::vector<std::string> Items; // names, or "observed('N')"
  std::string X = "t";
};

// One phase-plane axis ("ax x|y|z NAME [min max]").
struct TSimAxis {
  char Axis = 'x';
  std::string Name;
  double Min = 0;
  double Max = 10;
  bool HasRange = false;
};

// A parameter group of the slider panel ("par -group 'name' a b c").
struct TSimGroup {
  std::string Name;
  std::vector<std::string> Parameters;
};

// An observed series: the data column of that name with its times, blanks and "nan" left out.
struct TSimSeries {
  std::string Name;
  std::vector<double> Times;
  std::vector<double> Values;
};

enum TSimStatus { ssOK, ssCannotRun, ssFailed, ssCancelled, ssStepLimit };

struct TSimOptions {
  std::string Solver;                                     // empty: the model's
  double TEnd = std::numeric_limits<double>::quiet_NaN(); // NaN: the model's end time
  // Overrides of the model's solver settings; NaN keeps the model's (or the solver's default).
  double RelTol = std::numeric_limits<double>::quiet_NaN();
  double AbsTol = std::numeric_limits<double>::quiet_NaN();
  double StepSize = std::numeric_limits<double>::quiet_NaN();
  // Set from any thread to stop the run; checked every step.
  const std::atomic<bool>* Cancel = nullptr;
  // Fraction of the time span done, from 0 to 1; called at most about a hundred times a run.
  // Returning false cancels as well.
  std::function<bool(double fraction)> Progress;
  std::int64_t MaxSteps = MaxSimSteps;
  // The most memory the table of results may take; 0: half of the computer's memory.
  std::int64_t MaxTableBytes = 0;
  // The seed of the run's random numbers; without one the run picks a seed and reports it.
  std::optional<std::uint64_t> Seed;
  // The output times after the start, instead of the model's output steps (fitting compares
  // with observations at their own times). Times outside the run's span are left out.
  std::vector<double> OutputTimes;
};

struct TSimResult {
  bool OK = false;
  TSimStatus Status = ssCannotRun;
  std::string Message; // why the run failed or stopped; empty when OK
  TSimErrorCode Code = TSimErrorCode::None;

  std::string Solver;     // the solver that ran
  std::string SolverNote; // says which solver stood in for the one asked for; empty otherwise
  // The toolbox words that ran with skizza's meaning, one sentence each ("lag: ..."); empty when
  // every word ran as the toolbox runs it.
  std::vector<std::string> WordNotes;
  std::uint64_t Seed = 0;    // the seed the random numbers were drawn from
  bool UsesRandom = false;   // whether the model draws random numbers at all

  // state variables, the defined variables, the drawing's flows written inline, the externals
  std::vector<std::string> Names;
  std::vector<TSimVarKind> Kinds;
  std::vector<double> Times;
  std::vector<std::vector<double>> Columns; // Columns[i][k]: Names[i] at Times[k]
  std::int64_t Steps = 0;                   // solver steps taken (accepted and rejected)

  std::vector<TSimPlot> Plots;
  std::vector<TSimAxis> Axes;
  std::vector<TSimSeries> Observed; // every series an "out" list asks for with observed('N')

  // Index of the name in Names, or -1; the column of the name, or null.
  int IndexOf(const std::string& name) const;
  const std::vector<double>* Column(const std::string& name) const;
};

// A number as it reads back to the same double.
std::string SimNumber(double value);

// A name as a field of comma-separated text: quoted when it holds a comma or a quote (an
// element "x(1,2)").
std::string CsvField(const std::string& name);

// The result as comma-separated text: "t" and the names, then a row per output time, numbers
// that read back to the same doubles. A name holding a comma or a quote is quoted.
void WriteResultTable(const TSimResult& result, std::ostream& out);

// The name inside an "out" item "observed('N')", or empty for any other item.
std::string ObservedName(const std::string& item);

// A flow of the drawing with the expression it stands for.
struct TSimDrawnFlow {
  std::string Name;
  std::string Expression;
};

// The texts a model is read from: the model file's equations and command lines, the observed
// data table (row 0: "t" and the names), the model folder for "loaddata 'file'" and the data file
// the table was read from (empty when it is the model file's own). The drawing's flows that the
// equations hold inline ("X' = r*X") get a column of their own in the results.
struct TSimTexts {
  std::vector<std::string> ModelLines;
  std::vector<std::string> CommandLines;
  const TTextGrid* Data = nullptr;
  std::string Folder;
  std::string DataFile = {};
  std::vector<TSimDrawnFlow> DrawnFlows = {};
};

class TSimEngine;

class TSimModel {
public:
  explicit TSimModel(const TSimTexts& texts);
  ~TSimModel();
  TSimModel(const TSimModel&) = delete;
  TSimModel& operator=(const TSimModel&) = delete;

  // Reads the model file (its equations, commands and observed data).
  static std::unique_ptr<TSimModel> FromFile(const std::string& fileName);
  // Takes the document's current texts; compile the document first for a fresh scheme.
  static std::unique_ptr<TSimModel> FromDocument(const TModelDocument& doc);

  bool CanRun() const;
  const std::string& Error() const; // why it cannot run
  TSimErrorCode ErrorCode() const;

  bool IsDiscrete() const;
  const TSimSettings& Settings() const;
  // State variables, defined variables, inline flows and externals, in a result's order.
  const std::vector<TSimVariable>& Variables() const;
  const std::vector<TSimParameter>& Parameters() const;
  const std::vector<TSimGroup>& Groups() const;
  const std::vector<TSimPlot>& Plots() const;
  const std::vector<TSimAxis>& Axes() const;
  const std::vector<std::string>& SkippedCommands() const; // command lines not understood
  // Every observed column of the model's data, whether an "out" line names it or not.
  const std::vector<TSimSeries>& ObservedData() const;
  // Whether a run draws random numbers (then its seed matters).
  bool UsesRandomNumbers() const;

  int IndexOfParameter(const std::string& name) const; // -1 when there is none
  // Changes a parameter for the next runs; false for an unknown name or index. The parameters
  // and initial values whose lines use it follow, as a fresh run of the command lines would
  // give them, unless they were set themselves.
  bool SetParameter(const std::string& name, double value);
  bool SetParameter(int index, double value);
  // Every parameter takes the value of its lines again.
  void ResetParameters();

  // The solver a name runs with ("ode113" runs as "ode45"), empty for an unknown name.
  static std::string SolverFor(const std::string& name, bool discrete);

  // Runs the model; one run at a time per model.
  TSimResult Run(const TSimOptions& options = {});

private:
  std::unique_ptr<TSimEngine> FPlan;
};
