#pragma once
// The evaluation plan of a model: every equation compiled once, every name bound to a slot of
// one array, evaluated in file order. Internal to the simulation layer.
#include "sim/extern_series.h"
#include "sim/simulation.h"

#include <memory>
#include <string>
#include <vector>

struct TCompiledChain;
struct TExpressionRec;
class TSimParser;

// One compiled right-hand side and where its value goes.
struct TSimEquation {
  std::string Name; // the left-hand side as written ("X'", "X(t+1)", "rate")
  std::string Text; // the right-hand side as written
  std::unique_ptr<TCompiledChain> Chain;
  TExpressionRec* First = nullptr;
  TExpressionRec* Last = nullptr;
  double* Target = nullptr;
};

// One instruction of the plan's program: the common arithmetic of a record done in place, any
// other record by its own routine.
// A product that only feeds the next record is fused with it: A*B + C, A*B - C, C - A*B, A*B*C.
enum TSimOpCode : unsigned char {
  soCall,
  soRead,
  soNegate,
  soAdd,
  soSubtract,
  soMultiply,
  soDivide,
  soMulAdd,
  soMulSubtract,
  soSubtractMul,
  soMulMul
};
struct TSimOp {
  TSimOpCode Code;
  int Equation;
  TExpressionRec* Rec;
  const double* A;
  const double* B;
  double* Res;
  // of a fused pair: the product's record and the outer record's other operand
  TExpressionRec* Inner = nullptr;
  const double* C = nullptr;
};

class TSimPlan {
public:
  explicit TSimPlan(const TSimTexts& texts);
  ~TSimPlan();

  // What the texts said.
  std::string Error;
  bool Discrete = false;
  TSimSettings Settings;
  std::vector<TSimVariable> Variables; // output order: states, defined variables, externals
  std::vector<TSimParameter> Parameters;
  std::vector<TSimGroup> Groups;
  std::vector<TSimPlot> Plots;
  std::vector<TSimAxis> Axes;
  std::vector<std::string> Skipped;
  std::vector<TSimSeries> Data; // every observed column

  int StateCount() const { return FStateCount; }
  // Sets the states to their initial values (evaluated now, so that they follow parameters).
  void InitialValues(std::vector<double>& y);
  // Evaluates every equation at (t, y): defined variables into their slots, derivatives or next
  // values into dy. Throws ESimStop naming the time and the equation that failed.
  void Derivs(double t, const double* y, double* dy);
  // Keeps the values the permanent variables' equations gave in the last Derivs.
  void CapturePermanents();
  // Permanent variables take the captured values; false when there are none.
  bool MovePermanents();
  // The value of output column i after a Derivs at that point.
  double OutputValue(int i, const double* y) const;
  void SetParameterValue(int index, double value);
  bool HasPermanents() const { return !FPermanents.empty(); }

private:
  void Read(const TSimTexts& texts);
  void ReadModelLine(const std::string& line);
  void ReadCommandLine(const std::string& line);
  void ReadData(const TSimTexts& texts);
  void Build();
  void Fail(const std::string& message);
  std::unique_ptr<TCompiledChain> CompileChecked(const std::string& what, const std::string& text);
  [[noreturn]] void RaiseAt(double t, size_t equation, const std::string& why) const;
  void Diagnose(double t, const double* y) const;
  void MakeProgram();

  struct TStateDef {
    std::string Name, Text;
  };
  struct TDefined {
    std::string Name, Text;
    bool Permanent = false;
    std::string Initial;
  };
  struct TExternDef {
    std::string Name, Default, Options;
  };
  struct TValueLine {
    std::string Name, Value;
  };
  std::vector<TStateDef> FStateDefs;
  std::vector<TDefined> FDefined;
  std::vector<TExternDef> FExternDefs;
  std::vector<TValueLine> FValueLines;
  std::vector<std::string> FDataFiles;

  std::unique_ptr<TSimParser> FParser;
  std::unique_ptr<double[]> FSlots; // t, states, defined, externals, parameters
  int FStateCount = 0;
  int FDefinedBase = 0, FExternBase = 0, FParamBase = 0, FSlotCount = 0;
  std::vector<TSimEquation> FEquations; // defined variables, then the states
  std::vector<TSimOp> FProgram;         // every record of FEquations in order
  std::vector<double> FDerivs;
  std::vector<TSimEquation> FInitials; // per state
  struct TPermanent {
    double* Slot;
    const double* NewValue;
  };
  std::vector<TPermanent> FPermanents;
  std::vector<double> FPermanentInitial, FPermanentCaptured;
  std::vector<TExternSeries> FExterns;
  std::vector<const double*> FOutputs; // per output column except the states
};
