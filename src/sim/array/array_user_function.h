#pragma once
// A function of the model's own, bound once per place that calls it: its variables, its statements,
// and a call that runs them.
#include "sim/array/array_bind.h"

#include <string>
#include <vector>

class TArrayFunctionBody : public TArrayScope {
public:
  explicit TArrayFunctionBody(const TArrayFunctionDef& def);
  void Bind(TArrayBinder& binder);
  // Runs the body on the arguments (at most as many as the function has inputs); gives the output.
  const TArray& Call(const std::vector<const TArray*>& args);
  const std::string& Name() const { return FDef.Name; }
  size_t InputCount() const { return FDef.Inputs.size(); }

  const TArray* Variable(const std::string& name) const override;
  // Reading a variable before the body sets it is an error.
  PArrayEval Read(const std::string& name) const override;

private:
  struct TStep {
    TArrayStatementKind Kind;
    int Line = 0;
    int Local = -1;
    std::vector<PArrayEval> Index; // a null index is ":"
    bool Indexed = false;
    PArrayEval Value;
    std::vector<std::pair<PArrayEval, std::vector<TStep>>> Branches; // a null condition: else
  };
  std::vector<TStep> BindSteps(const std::vector<TArrayStatement>& statements,
                               TArrayBinder& binder);
  bool Run(const std::vector<TStep>& steps); // true when a return was reached
  void RunStep(const TStep& step, bool& returned);
  int LocalOf(const std::string& name) const;
  void CollectLocals(const std::vector<TArrayStatement>& statements);

  const TArrayFunctionDef& FDef;
  std::vector<std::string> FNames;
  std::vector<TArray> FLocals;
  std::vector<char> FSet;
  int FOutput = 0;
  int FLine = 0; // of the statement being bound or run
  std::vector<TStep> FSteps;
};

// A call of the function with the arguments' values.
PArrayEval MakeUserCall(TArrayFunctionBody& body, std::vector<PArrayEval> args);
