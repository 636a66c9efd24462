#pragma once
// The toolbox settings kept among the command lines ("simtime", "ax", "solver", "out"): reading
// their arguments, writing their lines, the solver lists and the defaults the settings page shows.
// The command lines are the single source of truth; the page only mirrors them.
#include "scheme/components/comptypes.h"

#include <string>
#include <vector>

class TTovalComponent;
class TTovalModel;

using TCommandLines = std::vector<std::string>;

// The n-th blank-separated argument (from 1) of the line that IndexOfpar finds for the command,
// with a leading "[" and a trailing ";" and "]" dropped; every single blank ends a word. A negative
// n gives the whole trimmed remainder after the command. Empty when there is no such line.
std::string CommandArg(const TCommandLines& lines, const std::string& command, int n);

// Replaces the line that IndexOfpar finds for the key, or appends the line. Returns its index.
int SetCommandLine(TCommandLines& lines, const std::string& key, const std::string& line);

std::string SimtimeLine(const std::string& start, const std::string& end,
                        const std::string& outputSteps);

// axis is 'x', 'y' or 'z'.
std::string AxisKey(char axis);
std::string AxisLine(char axis, const std::string& item, const std::string& minimum,
                     const std::string& maximum);

// "out -%d" and "out -time -%d" with the plot number.
std::string PlotListKey(int plotNo);
std::string PlotXKey(int plotNo);
// A missing line is added only for a non-empty list; an empty list empties an existing line.
void WritePlotList(TCommandLines& lines, int plotNo, const std::string& list);
// A missing line is added only for another x quantity than "t".
void WritePlotX(TCommandLines& lines, int plotNo, const std::string& quantity);

// The solvers offered for a kind of model, in the order shown, and which of them take a fixed
// step.
struct TSolverList {
  std::vector<std::string> Items;
  std::vector<std::string> fixed_solvers;
  bool IsFixed(const std::string& solver) const;
};
TSolverList SolverList(TModelKind kind);

// The "solver" line: only the solver for trains, with the step size for a fixed-step solver,
// otherwise with the relative and absolute tolerance.
std::string SolverLine(TModelKind kind, const TSolverList& solvers, const std::string& solver,
                       const std::string& relTol, const std::string& absTol,
                       const std::string& stepSize);

// How a run reads the "simtime", "solver" and "out" lines; words are the line's blank-separated
// words, the command first.

struct TSimtimeArgs {
  double Start = 0;
  double End = 1000;
  int OutputSteps = 0; // 0: every step is an output time
};
// "simtime START END [STEPS]" into args, in that order; false, the line being skipped, when START
// or END is no number (a START before a bad END is taken all the same).
bool ReadSimtimeArgs(const std::vector<std::string>& words, TSimtimeArgs& args);

struct TSolverArgs {
  std::string Solver;
  bool FixedStep = false;
  // the step size of a fixed-step solver, else the relative and the absolute tolerance, as given
  std::vector<double> Values;
  std::string Problem; // a value that is not a positive number, named; empty when all are
};
// "solver NAME [VALUES]" (at least the name); statement is the line as the problem quotes it.
TSolverArgs ReadSolverArgs(const std::string& statement, const std::vector<std::string>& words);

struct TPlotArgs {
  int Number = 1;
  bool TimeAxis = false;          // "out -time": the first item is the x quantity
  std::vector<std::string> Items; // names, or "observed('N')"
};
// "out [-time] [-N] ITEMS" (at least one word after "out").
TPlotArgs ReadPlotArgs(const std::vector<std::string>& words);

// What every state variable is plotted as by default, with the observed ones and the external
// variables after them.
std::string DefaultPlotList(TTovalModel& model);

// The items of the phase-plane lists: an empty one, then every state variable, parameter and
// external variable, element by element for vectors and matrices.
std::vector<std::string> AxisItems(TTovalModel& model);

// What the settings page shows before any command is read.
struct TSettingsDefaults {
  std::string Start = "0";
  std::string End = "1000";
  std::string OutputSteps;
  std::string PlotX = "t";
  std::string Minimum = "0";
  std::string Maximum = "10";
  std::string Solver = "ode45";
  // The tolerances a run takes without a "solver" line, which are MATLAB's defaults as well.
  std::string RelTol = "1E-3";
  std::string AbsTol = "1E-6";
  std::string StepSize = "0.1";
  std::string PlotList;
};
// Without "ax" lines no phase plane is drawn, so the axis lists show no variable; every value
// shown is one a run takes while its command is missing.
TSettingsDefaults SettingsDefaults(TTovalModel& model);

// Adds "observed('X')" to the first time plot for each state variable named that has data and
// is in no "out" list yet; without an "out -1" line the default plot list is written, which
// holds them. So data just imported show as markers in the next run.
void AddObservedToPlots(TCommandLines& lines, TTovalModel& model,
                        const std::vector<std::string>& symbols);

// Takes an edited value line back into the component: the value after "=" (up to a "%"), and
// the comment after "%" as "description,unit".
void ReadBackValueLine(TTovalComponent& comp, const std::string& line);

// Takes every state variable's, parameter's and external variable's value line back.
void ReadBackValues(TTovalModel& model, const TCommandLines& lines);
