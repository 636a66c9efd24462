// The array engine at run time: evaluating the equations over matrices, moving the permanents on,
// the parameter lines, the random numbers and the lags' history.
#include "sim/array/array_plan.h"

#include "expr/expr_error.h"
#include "sim/sim_evaluate.h"
#include "sim/sim_parser.h"
#include "sim/sim_stop.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

TArrayPlan::~TArrayPlan() = default;

// Every run-time failure of an equation ends as an ESimStop with ssFailed and EvaluationFailed.
// The message names the time, the equation as written and the reason.
void TArrayPlan::RaiseAt(double t, const TEquation& eq, const std::string& why) const {
  throw ESimStop{ssFailed,
                 "At t = " + SimNumber(t) + " the equation " + eq.Name + " = " + eq.Text +
                     " fails: " + why,
                 TSimErrorCode::EvaluationFailed};
}

// A value goes where its equation writes, at the size it was built with.
void TArrayPlan::Store(TEquation& eq, const TArray& value, double* dy) {
  // A negative Rows means the size is not known yet, so the first value stored fixes it. Normally
  // the build's EvaluateOnce does this first store. For targets other than states, every later
  // value must keep that size.
  if (eq.Rows < 0) {
    eq.Rows = value.Rows;
    eq.Cols = value.Cols;
  }
  // A state equation writes into the solver's dy at the state's offset rather than into a slot.
  if (eq.Target == TTarget::State) {
    const TState& s = FStates[static_cast<size_t>(eq.Index)];
    double* out = dy + s.Offset;
    const size_t n = static_cast<size_t>(s.Rows) * static_cast<size_t>(s.Cols);
    // the copy notes a value that is not finite (v - v is NaN for it), which Derivs then names
    std::uint64_t notFinite = 0;
    // A scalar value is spread over every element: a 2x3 state given 5 gets six 5s. Any other size
    // must match the state's exactly.
    const bool single = value.IsScalar();
    if (!single && (value.Rows != s.Rows || value.Cols != s.Cols))
      throw EArrayError("it gives " + SizeText(value) + " values for the " +
                        SizeText(s.Rows, s.Cols) + " state variable " + s.Name);
    const double* in = value.Data.data();
    for (size_t k = 0; k < n; ++k) {
      const double v = in[single ? 0 : k];
      out[k] = v;
      // For a finite v, v - v is +0.0, whose bits are all zero. For an infinity or a NaN it is
      // NaN, whose bits are not. OR-ing the bits therefore leaves notFinite nonzero exactly when
      // some element is not finite.
      notFinite |= std::bit_cast<std::uint64_t>(v - v);
    }
    // The flag collects over all state equations of one Derivs call and is cleared at the start of
    // each call.
    FDyNotFinite = FDyNotFinite || notFinite != 0;
    return;
  }
  // Slots, permanents and drawn flows keep the size fixed at their first store, so a value that
  // changes size during a run is an error.
  if (value.Rows != eq.Rows || value.Cols != eq.Cols)
    throw EArrayError("its value changed its size from " + SizeText(eq.Rows, eq.Cols) + " to " +
                      SizeText(value));
  TArray* target = nullptr;
  switch (eq.Target) {
  case TTarget::Slot:
    target = &FSlots[static_cast<size_t>(eq.Index)];
    break;
  case TTarget::Permanent:
    target = &FPermanents[static_cast<size_t>(eq.Index)].New;
    break;
  case TTarget::Drawn:
    target = &FDrawn[static_cast<size_t>(eq.Index)];
    break;
  // State targets returned above; this case only completes the switch.
  case TTarget::State:
    break;
  }
  // Eval returns a reference that can be the target array itself, in which case the copy is
  // skipped.
  if (target != &value)
    *target = value;
}

// Equations run in list order, so each one reads the fresh slots of those before it. Both array
// errors and parser errors are turned into a stop that names the time and the equation.
void TArrayPlan::Evaluate(size_t first, size_t last, double t) {
  for (size_t e = first; e < last; ++e) {
    TEquation& eq = FEquations[e];
    try {
      Store(eq, eq.Eval->Eval(), FDy);
    } catch (const EArrayError& error) {
      RaiseAt(t, eq, error.what());
    } catch (const EParserException& error) {
      RaiseAt(t, eq, WithoutPrefix(error.what()));
    }
  }
}

void TArrayPlan::SetInputs(double t, const double* y) {
  // Slot 0 is always t, as LayOutSlots lays it out.
  FSlots[0].Data[0] = t;
  for (const TState& s : FStates) {
    TArray& slot = FSlots[static_cast<size_t>(s.Slot)];
    slot.Resize(s.Rows, s.Cols); // a value line may have left a single number there
    // The slot now holds s.Rows*s.Cols doubles, copied column by column from y starting at the
    // state's offset.
    std::memcpy(slot.Data.data(), y + s.Offset, slot.Data.size() * sizeof(double));
  }
  // Externals sit in consecutive scalar slots from FExternBase, in the same order as FExterns.
  for (size_t i = 0; i < FExterns.size(); ++i)
    FSlots[static_cast<size_t>(FExternBase) + i].Data[0] = FExterns[i].ValueAt(t);
}

// Only the main equations run here; the drawn flows wait for EvaluateOutputs. Any non-finite
// derivative makes Diagnose throw.
void TArrayPlan::Derivs(double t, const double* y, double* dy) {
  SetInputs(t, y);
  FDy = dy;
  FDyNotFinite = false;
  Evaluate(0, FMainCount, t);
  if (FDyNotFinite)
    Diagnose(t, y);
}

void TArrayPlan::EvaluateOutputs(double t) {
  // Runs only the drawn flows, reading the slots as the last SetInputs and Derivs left them.
  Evaluate(FMainCount, FEquations.size(), t);
}

// Names the state element or the equation whose value is not finite.
void TArrayPlan::Diagnose(double t, const double* y) const {
  // A non-finite state element is blamed first, as unbounded growth, before any equation is named.
  // Element k = 3 of a 2x3 state A is named A(2,2).
  for (const TState& s : FStates)
    for (int k = 0; k < s.Rows * s.Cols; ++k)
      if (!std::isfinite(y[s.Offset + k]))
        throw ESimStop{ssFailed,
                       "At t = " + SimNumber(t) + " the state variable " +
                           ElementName(s.Name, s.Rows, s.Cols, k) + " is " +
                           SimNumber(y[s.Offset + k]) + ": the solution grows without bound",
                       TSimErrorCode::Unbounded};
  // Otherwise the first state equation with a non-finite entry in FDy is named, with the element
  // concerned.
  for (size_t e = 0; e < FMainCount; ++e) {
    const TEquation& eq = FEquations[e];
    if (eq.Target != TTarget::State)
      continue;
    const TState& s = FStates[static_cast<size_t>(eq.Index)];
    for (int k = 0; k < s.Rows * s.Cols; ++k)
      if (!std::isfinite(FDy[s.Offset + k]))
        RaiseAt(t, eq,
                "the result is " + SimNumber(FDy[s.Offset + k]) + " for " +
                    ElementName(s.Name, s.Rows, s.Cols, k));
  }
}

// New is overwritten on every evaluation. Captured keeps the copy taken here until MovePermanents
// makes it visible to the equations through the slot.
void TArrayPlan::CapturePermanents() {
  for (TPermanent& p : FPermanents)
    p.Captured = p.New;
}

bool TArrayPlan::MovePermanents() {
  for (TPermanent& p : FPermanents)
    FSlots[static_cast<size_t>(p.Slot)] = p.Captured;
  // True when there was at least one permanent to move.
  return !FPermanents.empty();
}

double TArrayPlan::OutputValue(int i, const double* y) const {
  const TOutput& out = FOutputs[static_cast<size_t>(i)];
  // A state column reads y at its offset plus element. Any other column reads element k of the
  // array it points to.
  if (!out.Array)
    return y[out.Element];
  // An index past the array's current data yields NaN rather than reading out of range.
  return static_cast<size_t>(out.Element) < out.Array->Data.size()
             ? out.Array->Data[static_cast<size_t>(out.Element)]
             : std::numeric_limits<double>::quiet_NaN();
}

// A parameter set by hand takes that value on each of its lines. Reporting, a line that fails
// stops the run, unless it is a parameter no equation can use anyway.
void TArrayPlan::RunValueSteps(bool report) {
  // The lines run in command order, so each one reads the slots written by the lines above it.
  for (const TValueStep& step : FValueSteps) {
    TArray& slot = FSlots[static_cast<size_t>(step.Slot)];
    const size_t p = static_cast<size_t>(step.Parameter);
    // p is used only when Parameter >= 0, so the cast of -1 is never used as an index.
    if (step.Parameter >= 0 && FParameterSet[p]) {
      slot = TArray::Scalar(FAll[p].Value);
      continue;
    }
    // A line with nothing to evaluate, or one that could not be parsed, leaves NaN in its slot.
    if (!step.Eval || !step.Problem.empty()) {
      slot = TArray::Scalar(std::numeric_limits<double>::quiet_NaN());
      continue;
    }
    try {
      const TArray& value = step.Eval->Eval();
      // Skips the copy when Eval returned the slot itself.
      if (&value != &slot)
        slot = value;
    } catch (const std::exception& e) {
      slot = TArray::Scalar(std::numeric_limits<double>::quiet_NaN());
      // Without report, a failure only leaves NaN. With report, it stops the run for an initial
      // value or for a parameter with no recorded reason in FUnusable.
      if (report && (step.Parameter < 0 || FUnusable[p].empty()))
        throw ESimStop{ssFailed,
                       std::string(step.Parameter < 0 ? "The initial value " : "The parameter ") +
                           step.Line + " fails: " + WithoutPrefix(e.what()),
                       TSimErrorCode::EvaluationFailed};
    }
  }
}

void TArrayPlan::TakeParameterValues() {
  // The lines are rerun so that parameters computed from other parameters follow a value set by
  // hand.
  RunValueSteps(false);
  for (size_t p = 0; p < FAll.size(); ++p) {
    const TArray& value = FSlots[static_cast<size_t>(FParamBase) + p];
    // A parameter that is not a single number has no scalar value, so it records NaN.
    if (!FParameterSet[p])
      FAll[p].Value = value.IsScalar() ? value.Data[0] : std::numeric_limits<double>::quiet_NaN();
  }
  // Each slider's entry is refreshed from FAll through FSliderOf.
  for (size_t i = 0; i < FSliderOf.size(); ++i)
    Parameters[i].Value = FAll[static_cast<size_t>(FSliderOf[i])].Value;
}

void TArrayPlan::InitialValues(std::vector<double>& y) {
  RunValueSteps(true);
  // The solver vector holds one double per state element, FStateCount in all.
  y.assign(static_cast<size_t>(FStateCount), 0.0);
  for (size_t i = 0; i < FStates.size(); ++i) {
    const TState& s = FStates[i];
    TArray& slot = FSlots[static_cast<size_t>(s.Slot)];
    // This is the last line that gave this state its initial value; it is used only in messages.
    const std::string& line = FValueSteps[static_cast<size_t>(FInitialStep[i])].Line;
    const size_t n = static_cast<size_t>(s.Rows) * static_cast<size_t>(s.Cols);
    // One number fills every element, and a value of the state's size is copied. Anything else is
    // a SizeMismatch, which EvaluateOnce turns into a build failure.
    if (slot.IsScalar())
      std::fill(y.begin() + s.Offset, y.begin() + s.Offset + static_cast<std::ptrdiff_t>(n),
                slot.Data[0]);
    else if (slot.Rows == s.Rows && slot.Cols == s.Cols)
      std::copy(slot.Data.begin(), slot.Data.end(), y.begin() + s.Offset);
    else
      throw ESimStop{ssFailed,
                     "The initial value " + line + " gives " + SizeText(slot) + " values for the " +
                         SizeText(s.Rows, s.Cols) + " state variable " + s.Name,
                     TSimErrorCode::SizeMismatch};
    // The slot takes the state's size, so equations read an array even when the line gave one
    // number.
    slot.Resize(s.Rows, s.Cols);
    for (size_t k = 0; k < n; ++k)
      if (!std::isfinite(y[static_cast<size_t>(s.Offset) + k]))
        throw ESimStop{ssFailed, "The initial value " + line + " is not a finite number",
                       TSimErrorCode::EvaluationFailed};
  }
  // Every permanent restarts from its initial value at each run.
  for (TPermanent& p : FPermanents)
    FSlots[static_cast<size_t>(p.Slot)] = p.Initial;
  // The lag history gets its first record at the start time.
  if (FRuntime.HasLags())
    FRuntime.Record(Settings.Start, y.data());
}

void TArrayPlan::SetParameterValue(int index, double value) {
  // index counts sliders only; FSliderOf maps it to the parameter's place in FAll.
  const size_t p = static_cast<size_t>(FSliderOf[static_cast<size_t>(index)]);
  Parameters[static_cast<size_t>(index)].Value = value;
  FAll[p].Value = value;
  // The hand-set flag makes RunValueSteps use this value instead of the parameter's line.
  FParameterSet[p] = 1;
  TakeParameterValues();
}

void TArrayPlan::FollowParameterLines() {
  // Clearing every flag makes each parameter follow its line again.
  FParameterSet.assign(FAll.size(), 0);
  TakeParameterValues();
}

void TArrayPlan::StartRun(std::uint64_t seed) {
  FRuntime.Start(seed);
}

bool TArrayPlan::UsesRandom() const {
  return FBinder && FBinder->UsesRandom();
}

void TArrayPlan::StepStarting(double t) {
  FRuntime.StepStarting(t);
}

void TArrayPlan::StepAccepted(double t, const double* y) {
  if (FRuntime.HasLags())
    FRuntime.Record(t, y);
}

std::vector<std::string> TArrayPlan::WordNotes() const {
  static const std::pair<const char*, const char*> notes[] = {
      {"rand", "rand, randn, drawuniform: skizza's own generator, reproducible from the run's "
               "seed and drawn once per solver step; MATLAB draws other numbers"},
      {"lag", "lag: the state variable at t - T, interpolated linearly in this run's own history; "
              "its initial value before the start"},
      {"externlag", "externlag: the external variable at t - T, from its data"},
      {"leftcells", "leftcells, rightcells, upcells, downcells: the matrix shifted one cell, the "
                    "cells entering at the edge taking the second argument"},
      {"setdiagon", "setdiagon: the matrix with every diagonal cell set to the second argument"},
      {"symmetricmat", "symmetricmat: every cell above the diagonal takes the value of its mirror "
                       "cell below it"}};
  std::vector<std::string> out;
  // Without a binder no word was noted, so there are no notes.
  if (!FBinder)
    return out;
  const std::set<std::string>& used = FBinder->NotedWords();
  const auto any = [&](std::initializer_list<const char*> words) {
    for (const char* w : words)
      if (used.count(w))
        return true;
    return false;
  };
  for (const auto& [word, note] : notes) {
    const std::string w = word;
    // The rand and leftcells entries each stand for a group of words; any member of the group
    // brings in the note.
    const bool usedIt = w == "rand" ? any({"rand", "randn", "drawuniform"})
                        : w == "leftcells"
                            ? any({"leftcells", "rightcells", "upcells", "downcells"})
                            : used.count(w) > 0;
    // Notes come out in the order of the table, each at most once.
    if (usedIt)
      out.push_back(note);
  }
  return out;
}
