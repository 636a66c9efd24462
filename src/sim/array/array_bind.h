#pragma once
// Binding the trees of the simulator's language to what their names mean: variables of the model
// or of a function, constants, the dialect's routines element by element, the array functions, the
// model's own functions, random numbers and lags.
#include "sim/array/array_eval.h"
#include "sim/array/array_runtime.h"
#include "expr/array_syntax.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class TCustomExpressionParser;
struct TExternSeries;

// What the names of one place mean: the model's equations, a value line, a function's body.
class TArrayScope {
public:
  virtual ~TArrayScope() = default;
  // The storage of the variable of that name, or null.
  virtual const TArray* Variable(const std::string& name) const = 0;
  // A node reading the variable, or null when the name is no variable here.
  virtual PArrayEval Read(const std::string& name) const {
    const TArray* variable = Variable(name);
    return variable ? MakeRead(variable) : nullptr;
  }
  // The time, or null where there is none (in a function's body).
  virtual const TArray* Time() const { return nullptr; }
  // The state variable a lag reads and its history; false with the reason when the name is none.
  virtual bool Lagged(const std::string& name, const TArray*& state, int& history,
                      std::string& why) const {
    (void)name, (void)state, (void)history;
    why = "lag can only be used in the model's equations";
    return false;
  }
  // The external variable of that name, or null.
  virtual const TExternSeries* Extern(const std::string& name) const {
    (void)name;
    return nullptr;
  }
};

// The dialect's routines by name: operators and functions.
class TArrayDialect {
public:
  explicit TArrayDialect(const TCustomExpressionParser& parser);
  struct TRoutine {
    TDoubleFunc Func = nullptr;
    int Args = 0;
  };
  // The routine of the word with that name and operand count, or null.
  const TRoutine* Find(const std::string& name, int args) const;
  // Whether the dialect knows the word at all.
  bool Knows(const std::string& name) const;

private:
  std::multimap<std::string, TRoutine> FRoutines;
  std::set<std::string> FWords;
};

class TArrayFunctionBody;

class TArrayBinder {
public:
  TArrayBinder(const TArrayDialect& dialect, TArrayRuntime& runtime,
               const std::vector<TArrayFunctionDef>& functions);
  ~TArrayBinder();

  // Throws EArrayError naming what cannot be bound.
  PArrayEval Bind(const TArrayNode& node, const TArrayScope& scope);

  // Whether a bound expression draws random numbers.
  bool UsesRandom() const { return FUsesRandom; }
  // The toolbox words bound so far that run with skizza's meaning.
  const std::set<std::string>& NotedWords() const { return FNoted; }

private:
  PArrayEval BindName(const TArrayNode& node, const TArrayScope& scope);
  PArrayEval BindCall(const TArrayNode& node, const TArrayScope& scope);
  PArrayEval BindIndex(const TArrayNode& node, const TArray* variable, const TArrayScope& scope);
  PArrayEval BindUnary(const TArrayNode& node, const TArrayScope& scope);
  PArrayEval BindBinary(const TArrayNode& node, const TArrayScope& scope);
  PArrayEval BindWord(const TArrayNode& node, const TArrayScope& scope, bool& found);
  PArrayEval BindUserCall(const TArrayFunctionDef& def, const TArrayNode& node,
                          const TArrayScope& scope);
  std::vector<PArrayEval> BindArgs(const TArrayNode& node, const TArrayScope& scope);
  TDoubleFunc Routine(const std::string& name, int args) const;

  const TArrayDialect& FDialect;
  TArrayRuntime& FRuntime;
  const std::vector<TArrayFunctionDef>& FFunctions;
  std::vector<std::unique_ptr<TArrayFunctionBody>> FBodies; // one per call site
  std::vector<std::string> FCalling;                        // the functions being bound
  // the variable and dimension an "end" refers to, innermost last
  struct TEndContext {
    const TArray* Variable;
    int Dim, Count;
  };
  std::vector<TEndContext> FEnds;
  bool FUsesRandom = false;
  std::set<std::string> FNoted;

  friend class TArrayFunctionBody;
};
