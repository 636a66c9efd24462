// Running a function of the model's own.
#include "sim/array/array_user_function.h"

#include "expr/expr_error.h"
#include "sim/sim_evaluate.h"

#include <algorithm>

// Names come in a fixed order: the inputs, then the output unless it is also an input, then each
// other assigned target. Input i is therefore local i, which Call relies on when it copies the
// arguments.
TArrayFunctionBody::TArrayFunctionBody(const TArrayFunctionDef& def) : FDef(def) {
  FNames = def.Inputs;
  if (LocalOf(def.Output) < 0)
    FNames.push_back(def.Output);
  CollectLocals(def.Body);
  // the locals' storage never moves once expressions point at it
  FLocals.resize(FNames.size());
  FSet.assign(FNames.size(), 0);
  FOutput = LocalOf(def.Output);
}

// Walks the statements and, recursively, every branch body, adding each assignment target not yet
// named in order of first appearance. Skipping names already present keeps one slot per name.
void TArrayFunctionBody::CollectLocals(const std::vector<TArrayStatement>& statements) {
  for (const TArrayStatement& s : statements) {
    if (s.Kind == TArrayStatementKind::Assign && LocalOf(s.Target) < 0)
      FNames.push_back(s.Target);
    for (const TArrayStatement::TBranch& b : s.Branches)
      CollectLocals(b.Body);
  }
}

// A linear search of FNames; -1 when the name is not a local.
int TArrayFunctionBody::LocalOf(const std::string& name) const {
  const auto found = std::find(FNames.begin(), FNames.end(), name);
  return found == FNames.end() ? -1 : static_cast<int>(found - FNames.begin());
}

// nullptr for a name that is not a local of this function.
const TArray* TArrayFunctionBody::Variable(const std::string& name) const {
  const int local = LocalOf(name);
  return local < 0 ? nullptr : &FLocals[static_cast<size_t>(local)];
}

namespace {

// Holds references into FLocals and FSet, so evaluation sees the value and flag of the current
// call, not those at bind time. Throws when the flag is still 0 as the read runs.
class TLocalRead : public TArrayEval {
public:
  TLocalRead(const TArray& local, const char& set, const std::string& name)
      : FLocal(local), FSet(set), FName(name) {}
  const TArray& Eval() override {
    if (!FSet)
      throw EArrayError(FName + " is used before it is set");
    return FLocal;
  }

private:
  const TArray& FLocal;
  const char& FSet;
  std::string FName;
};

} // namespace

// nullptr when name is not a local, so the binder gets no reader for it.
PArrayEval TArrayFunctionBody::Read(const std::string& name) const {
  const int local = LocalOf(name);
  if (local < 0)
    return nullptr;
  const size_t i = static_cast<size_t>(local);
  return std::make_unique<TLocalRead>(FLocals[i], FSet[i], name);
}

// BindSteps leaves FLine at the line of the statement being bound, so a binding error names where
// it arose.
void TArrayFunctionBody::Bind(TArrayBinder& binder) {
  try {
    FSteps = BindSteps(FDef.Body, binder);
  } catch (const EArrayError& e) {
    throw EArrayError("the function " + FDef.Name + ", line " + std::to_string(FLine) + ": " +
                      e.what());
  }
}

// Turns statements into steps, recursing into branch bodies. A colon index becomes a null entry.
// While a non-colon index binds, binder.FEnds holds the target local, the dimension d and the
// count of dimensions, then that entry is popped.
std::vector<TArrayFunctionBody::TStep>
TArrayFunctionBody::BindSteps(const std::vector<TArrayStatement>& statements,
                              TArrayBinder& binder) {
  std::vector<TStep> steps;
  for (const TArrayStatement& s : statements) {
    TStep step;
    step.Kind = s.Kind;
    step.Line = FLine = s.Line;
    if (s.Kind == TArrayStatementKind::Assign) {
      step.Local = LocalOf(s.Target);
      step.Indexed = !s.TargetIndex.empty();
      if (s.TargetIndex.size() > 2)
        throw EArrayError("an index of more than two dimensions");
      const int count = static_cast<int>(s.TargetIndex.size());
      for (int d = 0; d < count; ++d) {
        const TArrayNode& index = *s.TargetIndex[static_cast<size_t>(d)];
        if (index.Kind == TArrayNodeKind::Colon) {
          step.Index.push_back(nullptr);
          continue;
        }
        binder.FEnds.push_back({&FLocals[static_cast<size_t>(step.Local)], d, count});
        step.Index.push_back(binder.Bind(index, *this));
        binder.FEnds.pop_back();
      }
      step.Value = binder.Bind(*s.Value, *this);
    }
    for (const TArrayStatement::TBranch& b : s.Branches) {
      FLine = s.Line;
      // A branch without a condition gets a null condition, which RunStep takes as always true.
      PArrayEval condition = b.Condition ? binder.Bind(*b.Condition, *this) : nullptr;
      step.Branches.emplace_back(std::move(condition), BindSteps(b.Body, binder));
    }
    steps.push_back(std::move(step));
  }
  return steps;
}

// Clears every flag and empties every local first, so nothing from an earlier call is readable.
// The returned reference is local storage that the next call overwrites.
const TArray& TArrayFunctionBody::Call(const std::vector<const TArray*>& args) {
  std::fill(FSet.begin(), FSet.end(), 0);
  for (TArray& local : FLocals)
    local.Resize(0, 0);
  for (size_t i = 0; i < args.size(); ++i) {
    FLocals[i] = *args[i];
    FSet[i] = 1;
  }
  try {
    Run(FSteps);
  } catch (const EArrayError& e) {
    throw EArrayError("in the function " + FDef.Name + ", line " + std::to_string(FLine) + ": " +
                      e.what());
  } catch (const EParserException& e) {
    throw EParserException("in the function " + FDef.Name + ", line " + std::to_string(FLine) +
                           ": " + WithoutPrefix(e.what()));
  }
  if (!FSet[static_cast<size_t>(FOutput)])
    throw EArrayError("the function " + FDef.Name + " returned without setting its output " +
                      FDef.Output);
  return FLocals[static_cast<size_t>(FOutput)];
}

// Returns true once a return step ran, so an enclosing Run stops too, whatever the nesting depth.
bool TArrayFunctionBody::Run(const std::vector<TStep>& steps) {
  for (const TStep& step : steps) {
    bool returned = false;
    FLine = step.Line; // the innermost step's, when an error names where it stopped
    RunStep(step, returned);
    if (returned)
      return true;
  }
  return false;
}

void TArrayFunctionBody::RunStep(const TStep& step, bool& returned) {
  switch (step.Kind) {
  case TArrayStatementKind::Return:
    returned = true;
    return;
  case TArrayStatementKind::Assign: {
    TArray& target = FLocals[static_cast<size_t>(step.Local)];
    if (!step.Indexed) {
      const TArray& value = step.Value->Eval();
      // x = x gives back the target itself through TLocalRead, and the copy is skipped.
      if (&value != &target)
        target = value;
    } else {
      // Indexed assignment into a local not yet set in this call starts from an empty array.
      if (!FSet[static_cast<size_t>(step.Local)])
        target = TArray();
      const TArray* i = step.Index[0] ? &step.Index[0]->Eval() : nullptr;
      // A copy, since the assignment below changes the target that the value may refer to.
      const TArray value = step.Value->Eval(); // may read the target itself
      if (step.Index.size() == 1)
        AssignLinear(target, i, value);
      else
        Assign2(target, i, step.Index[1] ? &step.Index[1]->Eval() : nullptr, value);
    }
    FSet[static_cast<size_t>(step.Local)] = 1;
    return;
  }
  case TArrayStatementKind::If:
    // The first branch whose condition is absent or true runs; when none matches, nothing runs.
    for (const auto& [condition, body] : step.Branches)
      if (!condition || IsTrue(condition->Eval())) {
        returned = Run(body);
        return;
      }
    return;
  }
}

namespace {

// Evaluates every argument on each Eval and passes pointers to the results; FValues is reused from
// call to call.
class TUserCall : public TArrayEval {
public:
  TUserCall(TArrayFunctionBody& body, std::vector<PArrayEval> args)
      : FBody(body), FArgs(std::move(args)), FValues(FArgs.size()) {}
  const TArray& Eval() override {
    for (size_t i = 0; i < FArgs.size(); ++i)
      FValues[i] = &FArgs[i]->Eval();
    return FBody.Call(FValues);
  }

private:
  TArrayFunctionBody& FBody;
  std::vector<PArrayEval> FArgs;
  std::vector<const TArray*> FValues;
};

} // namespace

PArrayEval MakeUserCall(TArrayFunctionBody& body, std::vector<PArrayEval> args) {
  return std::make_unique<TUserCall>(body, std::move(args));
}
