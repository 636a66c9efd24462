/*
 * Runs a model whose evaluation plan (TSimEngine) was built once from the texts. Run checks the
 * time span, output count, table size, step count and solver, then hands a TRunSystem to
 * RunDiscrete or to Integrate. TRunSystem is the solver's side of the loop: BeforeStep counts
 * steps and cancels, Output thins or records rows, StepDone checks the new state, and Finish adds
 * the last held state. Every ESimStop or other exception is caught in Run and becomes the result's
 * status, code and message. Besides running, the code writes results as comma-separated text and
 * reads observed('N') items.
 */
#include "sim/simulation.h"

#include "modelfile/document.h"
#include "modelfile/model_file.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"
#include "sim/ode_solvers.h"
#include "sim/sim_engine.h"
#include "sim/sim_stop.h"
#include "sim/table_budget.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <new>
#include <ostream>
#include <random>

namespace {

// Implicit methods factor a dense matrix of the state variables' size.
constexpr int MaxImplicitStates = 2000;

// The asked times within (t0, t1], sorted and each once; the end time when none is left, since an
// empty list would make every step a row.
std::vector<double> ChosenOutputTimes(std::vector<double> times, double t0, double t1) {
  // The negated test also drops NaN times, because every comparison with NaN is false. With t0 = 0
  // and t1 = 10, {12, 5, 5, 0, NaN} becomes {5}.
  std::erase_if(times, [&](double t) { return !(t > t0 && t <= t1); });
  std::sort(times.begin(), times.end());
  times.erase(std::unique(times.begin(), times.end()), times.end());
  if (times.empty())
    times.push_back(t1);
  return times;
}

// Runs the plan for one solver: counts steps, reports progress, checks cancellation and collects
// the output rows.
class TRunSystem : public TOdeSystem {
public:
  // Every step is a row when everyStep holds, but never more rows than maxRows.
  TRunSystem(TSimEngine& plan, const TSimOptions& options, TSimResult& result, double t0, double t1,
             bool everyStep, std::int64_t maxRows)
      : FPlan(plan), FOptions(options), FResult(result), FT0(t0), FT1(t1), FEveryStep(everyStep),
        FMaxRows(maxRows), FSize(plan.StateCount()), FScratch(FSize) {
    // One empty column per name, so Record's index i lines up with Names[i].
    FResult.Columns.assign(FResult.Names.size(), {});
  }

  int Size() const override { return FSize; }
  void Derivs(double t, const double* y, double* dy) override { FPlan.Derivs(t, y, dy); }

  void BeforeStep(double t, const double* y) override {
    FPlan.StepStarting(t);
    if (FPlan.HasPermanents()) {
      // the values their equations give at the step's start are the ones they move on to
      FPlan.Derivs(t, y, FScratch.data());
      FPlan.CapturePermanents();
    }
    // Steps counts every call of BeforeStep. Passing MaxSteps throws an ESimStop, which Run turns
    // into the result's status.
    if (++FResult.Steps > FOptions.MaxSteps)
      throw ESimStop{ssStepLimit,
                     "The run stopped at t = " + SimNumber(t) + " after " +
                         std::to_string(FOptions.MaxSteps) + " steps, the most a run may take",
                     TSimErrorCode::TooManySteps};
    if (FOptions.Cancel && FOptions.Cancel->load(std::memory_order_relaxed))
      Cancelled(t);
    // FNextReport starts at minus infinity, so the first step always reports. After that a report
    // waits until t is a hundredth of the span further on. With T0 = 0 and T1 = 50, t = 10 reports
    // 0.2 and the next report falls at 10.5.
    if (FOptions.Progress && t >= FNextReport) {
      if (!FOptions.Progress((t - FT0) / (FT1 - FT0)))
        Cancelled(t);
      FNextReport = t + (FT1 - FT0) / 100;
    }
  }

  void Output(double t, const double* y) override {
    // When thinning with FStride 4, FSkipped goes 1, 2, 3 and those steps only keep their state in
    // FPending. The fourth step fails the test, resets FSkipped and records.
    if (FEveryStep && ++FSkipped < FStride) {
      FPendingT = t;
      FPending.assign(y, y + Size());
      return;
    }
    FSkipped = 0;
    FPending.clear();
    Record(t, t, y);
    // Reaching FMaxRows halves the rows and doubles the stride, so the table stays under the limit
    // for the rest of the run.
    if (FEveryStep && static_cast<std::int64_t>(FResult.Times.size()) >= FMaxRows)
      Halve();
  }

  bool StepDone(double t, const double* y) override {
    FPlan.StepAccepted(t, y);
    for (int i = 0; i < Size(); ++i)
      if (!std::isfinite(y[i]))
        FPlan.Derivs(t, y, FScratch.data()); // names the variable that overflowed
    return FPlan.MovePermanents();
  }

  // The last state when thinning left it out.
  void Finish() {
    // FPending is non-empty only when the last steps were skipped by thinning, so the final state
    // still gets a row.
    if (!FPending.empty())
      Record(FPendingT, FPendingT, FPending.data());
    if (FOptions.Progress)
      FOptions.Progress(1.0);
  }

  // Difference equations: the next values from the current ones, one time unit a step. An output
  // time shows the last step at or before it, as the step's own row.
  void RunDiscrete(std::vector<double> y, const std::vector<double>& outTimes) {
    std::vector<double> next(y.size());
    // The 1e-9 lets a span such as 9.9999999999 count as 10 steps. With T0 = 0 and T1 = 10, k runs
    // from 0 to 10.
    const std::int64_t steps = static_cast<std::int64_t>(std::floor(FT1 - FT0 + 1e-9));
    size_t out = 0;
    for (std::int64_t k = 0;; ++k) {
      const double t = FT0 + static_cast<double>(k);
      // With output times given, only the start goes through Output; every other row comes from
      // Record at an asked time.
      if (outTimes.empty() || k == 0)
        Output(t, y.data());
      // An asked time before t + 1 gets the state at t. At the last step until is infinite, so
      // every time left gets the final state. With outTimes {2.5, 3}, k = 2 records 2.5 with the
      // state of t = 2, and 3 waits for k = 3.
      const double until = k == steps ? std::numeric_limits<double>::infinity() : t + 1 - 1e-9;
      for (; out < outTimes.size() && outTimes[out] < until; ++out)
        Record(outTimes[out], t, y.data());
      if (k == steps)
        return;
      BeforeStep(t, y.data());
      FPlan.Derivs(t, y.data(), next.data());
      y.swap(next);
      // The new state belongs to the next whole time unit, so StepDone gets k + 1 units after T0.
      StepDone(FT0 + static_cast<double>(k + 1), y.data());
    }
  }

private:
  [[noreturn]] void Cancelled(double t) {
    throw ESimStop{ssCancelled, "The run was cancelled at t = " + SimNumber(t),
                   TSimErrorCode::Cancelled};
  }

  // A row at time t of the state y at the time its values are computed for.
  void Record(double t, double at, const double* y) {
    // Derivs runs at the row's time before EvaluateOutputs and OutputValue read the plan; the
    // derivatives left in FScratch are not used.
    FPlan.Derivs(at, y, FScratch.data());
    FPlan.EvaluateOutputs(at);
    FResult.Times.push_back(t);
    for (size_t i = 0; i < FResult.Columns.size(); ++i)
      FResult.Columns[i].push_back(FPlan.OutputValue(static_cast<int>(i), y));
  }

  // Keeps every other row and from now on every other step.
  void Halve() {
    // Compacts in place, keeping indexes 0, 2, 4 and so on. Five rows become rows 0, 2 and 4.
    const auto keepEven = [](std::vector<double>& v) {
      size_t w = 0;
      for (size_t r = 0; r < v.size(); r += 2)
        v[w++] = v[r];
      v.resize(w);
    };
    keepEven(FResult.Times);
    for (std::vector<double>& column : FResult.Columns)
      keepEven(column);
    FStride *= 2;
  }

  TSimEngine& FPlan;
  const TSimOptions& FOptions;
  TSimResult& FResult;
  double FT0, FT1;
  bool FEveryStep;
  std::int64_t FMaxRows;
  int FSize;
  std::vector<double> FScratch;
  // Minus infinity makes the first BeforeStep report progress.
  double FNextReport = -std::numeric_limits<double>::infinity();
  // FStride is how many steps make one row; FSkipped counts the steps since the last row.
  std::int64_t FStride = 1, FSkipped = 0;
  // The time and state of the latest skipped step, which Finish records if no row followed it.
  double FPendingT = 0;
  std::vector<double> FPending;
};

// The observed series that the "out" lists ask for with observed('N'), each once.
std::vector<TSimSeries> ObservedOfPlots(const TSimEngine& plan) {
  std::vector<TSimSeries> observed;
  for (const TSimPlot& plot : plan.Plots)
    for (const std::string& item : plot.Items) {
      // Items that are not observed('N') give an empty name and are skipped. A name is taken once,
      // and only when Data has a series of that name.
      const std::string name = ObservedName(item);
      const auto known = [&](const TSimSeries& s) { return s.Name == name; };
      if (name.empty() || std::any_of(observed.begin(), observed.end(), known))
        continue;
      if (const auto found = std::find_if(plan.Data.begin(), plan.Data.end(), known);
          found != plan.Data.end())
        observed.push_back(*found);
    }
  return observed;
}

std::string TableTooLarge(std::int64_t rows, std::int64_t columns, std::int64_t budgetBytes) {
  // The budget is shown in MiB: 536870912 bytes reads as 512.
  return "The table of results would hold " + std::to_string(rows) + " rows of " +
         std::to_string(columns) + " columns, more than the " +
         SimNumber(static_cast<double>(budgetBytes) / (1 << 20)) +
         " MB of memory a run may fill: ask for fewer output steps (simtime)";
}

} // namespace

std::string CsvField(const std::string& name) {
  // A field with a comma or quote is wrapped in quotes, with inner quotes doubled. x"1 becomes
  // "x""1" and x(1,2) becomes "x(1,2)".
  if (name.find_first_of(",\"") == std::string::npos)
    return name;
  std::string quoted = "\"";
  for (char c : name)
    quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

namespace {

// An "out" item naming a vector or matrix stands for its elements, each a line of its own.
void ExpandElements(std::vector<TSimPlot>& plots, const std::vector<std::string>& names) {
  for (TSimPlot& plot : plots) {
    std::vector<std::string> items;
    for (const std::string& item : plot.Items) {
      const size_t before = items.size();
      // An item that is itself a name stays as it is. Otherwise every name beginning with the item
      // and "(" replaces it, so x becomes x(1) and x(2). An item matching nothing stays unchanged.
      if (std::find(names.begin(), names.end(), item) == names.end())
        for (const std::string& name : names)
          if (name.size() > item.size() + 1 && name.starts_with(item) && name[item.size()] == '(')
            items.push_back(name);
      if (items.size() == before)
        items.push_back(item);
    }
    plot.Items = std::move(items);
  }
}

} // namespace

void WriteResultTable(const TSimResult& result, std::ostream& out) {
  out << 't';
  for (const std::string& name : result.Names)
    out << ',' << CsvField(name);
  out << '\n';
  // A column shorter than Times leaves an empty field in the rows it lacks.
  for (size_t row = 0; row < result.Times.size(); ++row) {
    out << SimNumber(result.Times[row]);
    for (const std::vector<double>& column : result.Columns) {
      out << ',';
      if (row < column.size())
        out << SimNumber(column[row]);
    }
    out << '\n';
  }
}

std::string ObservedName(const std::string& item) {
  if (!item.starts_with("observed(") || !item.ends_with(")"))
    return {};
  // Nine characters are "observed(" and the tenth is the closing ")". "observed('N')" gives 'N',
  // which must open and close with the same quote, and then yields N.
  const std::string inner = item.substr(9, item.size() - 10);
  if (inner.size() < 2 || (inner.front() != '\'' && inner.front() != '"') ||
      inner.back() != inner.front())
    return {};
  return inner.substr(1, inner.size() - 2);
}

int TSimResult::IndexOf(const std::string& name) const {
  const auto found = std::find(Names.begin(), Names.end(), name);
  return found == Names.end() ? -1 : static_cast<int>(found - Names.begin());
}

const std::vector<double>* TSimResult::Column(const std::string& name) const {
  const int i = IndexOf(name);
  // Also null when Columns is shorter than Names, as in a result that stopped at the time-span
  // check, which fills Names but no columns.
  return i < 0 || i >= static_cast<int>(Columns.size()) ? nullptr : &Columns[i];
}

TSimModel::TSimModel(const TSimTexts& texts) : FPlan(BuildSimEngine(texts)) {}

TSimModel::~TSimModel() = default;

std::unique_ptr<TSimModel> TSimModel::FromFile(const std::string& fileName) {
  TModelDocument doc;
  std::string problem;
  TModelFileHooks hooks;
  // The loader reports its problems through ShowMessage; problem keeps the last one.
  hooks.ShowMessage = [&](const std::string& message) { problem = message; };
  std::error_code ec;
  try {
    // The error_code overload does not throw. On an error is_directory is false and LoadInifile
    // gets the name.
    if (std::filesystem::is_directory(fileName, ec))
      problem = "\"" + fileName + "\" is a folder, not a model file";
    else
      LoadInifile(doc, fileName, hooks);
  } catch (const std::exception& e) {
    problem = e.what();
  }
  // A file that cannot be read still yields a model: it is built from empty texts and carries the
  // reason, so CanRun is false.
  auto model = problem.empty() ? FromDocument(doc) : std::make_unique<TSimModel>(TSimTexts{});
  if (!problem.empty()) {
    model->FPlan->Error = problem;
    model->FPlan->ErrorCode = TSimErrorCode::FileUnreadable;
  }
  return model;
}

std::unique_ptr<TSimModel> TSimModel::FromDocument(const TModelDocument& doc) {
  // The table stands for the data file only once it was read from it (and may hold edits).
  TSimTexts texts{doc.ModelLines,
                  doc.CommandLines,
                  &doc.TotalDataGrid,
                  doc.ThePath,
                  doc.HasAnyData() ? doc.ExternDatafile : std::string(),
                  {}};
  for (TComptype kind : {ctFlow, ctTrain})
    for (const TTovalComponent* c : doc.Model().CompsOfType(kind)) {
      const std::string& e = c->Expression();
      // The expression up to its first ";", or all of it when there is none.
      texts.DrawnFlows.push_back({c->Symbol(), e.substr(0, e.find(';'))});
    }
  return std::make_unique<TSimModel>(texts);
}

bool TSimModel::CanRun() const {
  return FPlan->Error.empty();
}
const std::string& TSimModel::Error() const {
  return FPlan->Error;
}
TSimErrorCode TSimModel::ErrorCode() const {
  return FPlan->ErrorCode;
}
bool TSimModel::IsDiscrete() const {
  return FPlan->Discrete;
}
const TSimSettings& TSimModel::Settings() const {
  return FPlan->Settings;
}
const std::vector<TSimVariable>& TSimModel::Variables() const {
  return FPlan->Variables;
}
const std::vector<TSimParameter>& TSimModel::Parameters() const {
  return FPlan->Parameters;
}
const std::vector<TSimGroup>& TSimModel::Groups() const {
  return FPlan->Groups;
}
const std::vector<TSimPlot>& TSimModel::Plots() const {
  return FPlan->Plots;
}
const std::vector<TSimAxis>& TSimModel::Axes() const {
  return FPlan->Axes;
}
const std::vector<std::string>& TSimModel::SkippedCommands() const {
  return FPlan->Skipped;
}
const std::vector<TSimSeries>& TSimModel::ObservedData() const {
  return FPlan->Data;
}
bool TSimModel::UsesRandomNumbers() const {
  return FPlan->UsesRandom();
}

int TSimModel::IndexOfParameter(const std::string& name) const {
  const auto& p = FPlan->Parameters;
  const auto found =
      std::find_if(p.begin(), p.end(), [&](const TSimParameter& x) { return x.Name == name; });
  return found == p.end() ? -1 : static_cast<int>(found - p.begin());
}

bool TSimModel::SetParameter(const std::string& name, double value) {
  return SetParameter(IndexOfParameter(name), value);
}

bool TSimModel::SetParameter(int index, double value) {
  // Rejects -1, which IndexOfParameter gives for an unknown name.
  if (!CanRun() || index < 0 || index >= static_cast<int>(FPlan->Parameters.size()))
    return false;
  try {
    FPlan->SetParameterValue(index, value);
  } catch (const std::exception&) {
    // the values that follow it stay as they were; the next run reports what fails
  }
  return true;
}

void TSimModel::ResetParameters() {
  if (!CanRun())
    return;
  try {
    // A value line that fails here is ignored; the next run reports it.
    FPlan->FollowParameterLines();
  } catch (const std::exception&) {
  }
}

std::string TSimModel::SolverFor(const std::string& name, bool discrete) {
  const TSolverInfo* solver = RunnableSolver(name);
  // A discrete solver on a continuous model runs as ode45, and any solver on a discrete model runs
  // as differ. SolverFor("ode23", true) gives "differ".
  if (solver && solver->Kind == skDiscrete)
    return discrete ? solver->RunsAs : "ode45";
  if (discrete)
    return "differ";
  return solver ? solver->RunsAs : std::string();
}

TSimResult TSimModel::Run(const TSimOptions& options) {
  TSimEngine& plan = *FPlan;
  TSimResult result;
  result.Plots = plan.Plots;
  result.Axes = plan.Axes;
  result.Observed = ObservedOfPlots(plan);
  if (!CanRun()) {
    result.Message = plan.Error;
    result.Code = plan.ErrorCode;
    return result;
  }
  for (const TSimVariable& v : plan.Variables) {
    result.Names.push_back(v.Name);
    result.Kinds.push_back(v.Kind);
  }
  ExpandElements(result.Plots, result.Names);

  const std::string asked = options.Solver.empty() ? plan.Settings.Solver : options.Solver;
  std::string solver = SolverFor(asked, plan.Discrete);
  if (solver.empty()) {
    solver = plan.Discrete ? "differ" : "ode45";
    result.SolverNote = "The solver " + asked + " is unknown here; the model ran with " + solver;
  } else if (solver != asked) {
    result.SolverNote =
        "The solver " + asked + " is not available here; the model ran with " + solver;
  }
  result.Solver = solver;

  TOdeSpan span;
  span.T0 = plan.Settings.Start;
  span.T1 = std::isnan(options.TEnd) ? plan.Settings.End : options.TEnd;
  span.RelTol = plan.Settings.HasTolerances ? plan.Settings.RelTol : 1e-3;
  span.AbsTol = plan.Settings.HasTolerances ? plan.Settings.AbsTol : 1e-6;
  span.StepSize = plan.Settings.HasStepSize ? plan.Settings.StepSize : 0.1;
  // Only positive overrides apply; the NaN default compares false and keeps the model's value.
  if (options.RelTol > 0)
    span.RelTol = options.RelTol;
  if (options.AbsTol > 0)
    span.AbsTol = options.AbsTol;
  if (options.StepSize > 0)
    span.StepSize = options.StepSize;
  // Early returns below report a failure unless they set their own status.
  result.Status = ssFailed;
  // Written negated so a NaN end or start is rejected as well.
  if (!(span.T1 > span.T0) || !std::isfinite(span.T1) || !std::isfinite(span.T0)) {
    result.Code = TSimErrorCode::BadTimeSpan;
    result.Message = "The end time (" + SimNumber(span.T1) + ") must lie after the start time (" +
                     SimNumber(span.T0) + ")";
    return result;
  }
  const int nout = options.OutputTimes.empty() ? plan.Settings.OutputSteps
                                               : static_cast<int>(options.OutputTimes.size());
  const std::int64_t columns = static_cast<std::int64_t>(result.Names.size()) + 1;
  const std::int64_t budget = TableBudgetBytes(options.MaxTableBytes);
  const std::int64_t fitRows = TableRowsWithin(budget, columns);
  // The table needs the asked rows plus the start row. nout 0 means every step, reported as at
  // least 2 rows.
  if (nout >= fitRows || fitRows < 2) {
    result.Code = TSimErrorCode::TooLarge;
    result.Message = TableTooLarge(nout > 0 ? nout + 1 : 2, columns, budget);
    return result;
  }
  if (options.OutputTimes.empty()) {
    // Evenly spaced, with the last time set to exactly T1. With T0 = 0, T1 = 10 and nout = 4 the
    // times are 2.5, 5, 7.5 and 10.
    for (int k = 1; k <= nout; ++k)
      span.OutTimes.push_back(k == nout ? span.T1 : span.T0 + (span.T1 - span.T0) * k / nout);
  } else {
    span.OutTimes = ChosenOutputTimes(options.OutputTimes, span.T0, span.T1);
  }

  const TSolverInfo& info = *RunnableSolver(solver);
  const TOdeMethod method = info.Method;
  const bool fixed = info.Kind == skFixedStep;
  const bool discrete = info.Kind == skDiscrete;
  // Only discrete and fixed-step runs know their step count ahead. A span of 1000 with a step of
  // 0.001 needs 1e6 steps. Adaptive solvers give 0 and are checked only by BeforeStep.
  const double needed = discrete ? std::floor(span.T1 - span.T0)
                        : fixed  ? (span.T1 - span.T0) / span.StepSize
                                 : 0;
  if (needed > static_cast<double>(options.MaxSteps)) {
    result.Status = ssStepLimit;
    result.Code = TSimErrorCode::TooManySteps;
    result.Message = "The run needs " + SimNumber(std::ceil(needed)) + " steps, more than the " +
                     std::to_string(options.MaxSteps) +
                     " a run may take; use a larger step size or a shorter time";
    return result;
  }
  if (info.Implicit && plan.StateCount() > MaxImplicitStates) {
    result.Status = ssCannotRun;
    result.Code = TSimErrorCode::TooLarge;
    result.Message = solver + " handles at most " + std::to_string(MaxImplicitStates) +
                     " state variables; this model has " + std::to_string(plan.StateCount());
    return result;
  }

  // nout 0 asks for every step, bounded by both MaxSimRows and the rows the budget fits.
  TRunSystem runner(plan, options, result, span.T0, span.T1, nout == 0,
                    std::min(MaxSimRows, fitRows));
  result.UsesRandom = plan.UsesRandom();
  // Without a given seed one is drawn and stored, so the run can be repeated.
  result.Seed = options.Seed ? *options.Seed : std::random_device{}();
  result.WordNotes = plan.WordNotes();
  try {
    // StartRun comes before InitialValues, which runs the value lines and can already draw random
    // numbers.
    plan.StartRun(result.Seed);
    std::vector<double> y;
    plan.InitialValues(y);
    if (discrete)
      runner.RunDiscrete(std::move(y), span.OutTimes);
    else
      Integrate(method, runner, span, std::move(y));
    // Finish runs only on success, so a failed run never records its held state.
    runner.Finish();
    result.OK = true;
    result.Status = ssOK;
  } catch (const ESimStop& stop) {
    result.Status = stop.Status;
    result.Message = stop.Message;
    result.Code = stop.Code;
    const bool explicitFixed = fixed && !info.Implicit;
    // The hint about stiffness is added only for explicit fixed-step solvers stopped with
    // Unbounded.
    if (stop.Status == ssFailed && explicitFixed && stop.Code == TSimErrorCode::Unbounded)
      result.Message += ". With " + solver + " and a step of " + SimNumber(span.StepSize) +
                        " the solution grows without bound, as it does for a stiff model: try a "
                        "smaller step or the stiff solver ode23s";
  } catch (const std::bad_alloc&) {
    result.Code = TSimErrorCode::OutOfMemory;
    result.Message = "The run needs more memory than there is";
  } catch (const std::exception& e) {
    result.Code = TSimErrorCode::Unexpected;
    result.Message = std::string("The run failed: ") + e.what();
  }
  // a row cut short by the failure is left out
  for (std::vector<double>& column : result.Columns)
    column.resize(std::min(column.size(), result.Times.size()));
  return result;
}
