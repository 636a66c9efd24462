#pragma once
// The evaluation plan of a model: every equation compiled once, every name bound to a slot of
// one array, evaluated in file order. Internal to the simulation layer.
#include "sim/extern_series.h"
#include "sim/simulation.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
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
  soAdd, // from here on the arithmetic of the operands A and B (and C)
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
  std::vector<TSimVariable> Variables; // output order: states, defined, drawn flows, externals
  std::vector<TSimParameter> Parameters;
  std::vector<TSimGroup> Groups;
  std::vector<TSimPlot> Plots;
  std::vector<TSimAxis> Axes;
  std::vector<std::string> Skipped;
  std::vector<TSimSeries> Data; // every observed column

  int StateCount() const { return FStateCount; }
  // Runs the parameter and initial-value lines in command order, as a fresh run of the commands
  // does, and sets the states to their initial values. Throws ESimStop naming the failing line.
  void InitialValues(std::vector<double>& y);
  // Evaluates every equation at (t, y): defined variables into their slots, derivatives or next
  // values into dy. Throws ESimStop naming the time and the equation that failed.
  void Derivs(double t, const double* y, double* dy);
  // The drawn flows that only the output shows, after a Derivs at t.
  void EvaluateOutputs(double t);
  // Keeps the values the permanent variables' equations gave in the last Derivs.
  void CapturePermanents();
  // Permanent variables take the captured values; false when there are none.
  bool MovePermanents();
  // The value of output column i after a Derivs and EvaluateOutputs at that point.
  double OutputValue(int i, const double* y) const;
  // A parameter set by hand keeps its value; the values derived from it follow.
  void SetParameterValue(int index, double value);
  void FollowParameterLines();
  bool HasPermanents() const { return !FPermanents.empty(); }

private:
  // reading the texts
  void Read(const TSimTexts& texts);
  void ReadModelLine(const std::string& line);
  void ReadExtern(const std::string& statement, const std::vector<std::string>& words);
  void ReadPermanent(const std::string& statement, const std::vector<std::string>& words);
  void ReadState(const std::string& statement, const std::string& name, const std::string& rhs,
                 bool discrete);
  void ReadCommandLine(const std::string& line);
  void ReadSolver(const std::string& statement, const std::vector<std::string>& words);
  void ReadValueLine(const std::string& line, size_t eq);
  void ReadData(const TSimTexts& texts);
  void AddDrawnFlows(const std::vector<TSimDrawnFlow>& flows);
  bool Declare(const std::string& name, const std::string& statement);
  void Fail(const std::string& message);

  // building the plan
  void Build();
  bool SortValueLines();
  void BindSlots();
  std::unique_ptr<TCompiledChain> Compile(const std::string& what, const std::string& text,
                                          std::string& error);
  std::unique_ptr<TCompiledChain> CompileChecked(const std::string& what, const std::string& text);
  int SlotOf(const double* address) const;
  bool BuildExterns();
  bool BuildEquations();
  bool AddEquation(const std::string& name, const std::string& text, double* target);
  bool CheckUses(const TSimEquation& eq, int definedIndex);
  std::string OrderProblem(size_t reader, size_t used) const;
  void AddDrawnEquations();
  bool BuildPermanentInitials();
  void MakeProgram(size_t first, size_t last, std::vector<TSimOp>& program);
  void ListOutputs();

  // the parameter and initial-value lines
  void BuildValueSteps();
  void FindUnusableParameters();
  std::string UnsetRead(const TCompiledChain& chain, const std::vector<char>& assigned) const;
  std::string UnusableRead(const TCompiledChain& chain) const;
  void RunValueSteps(bool report);
  void TakeParameterValues();

  void RunProgram(const std::vector<TSimOp>& program, double t) const;
  [[noreturn]] void RaiseAt(double t, size_t equation, const std::string& why,
                            bool unbounded) const;
  void Diagnose(double t, const double* y) const;

  struct TStateDef {
    std::string Name, Text;
  };
  struct TDefined {
    std::string Name, Text;
    bool Permanent = false;
    std::string Initial;
  };
  struct TExternDef {
    std::string Name, Default, Options, Line;
  };
  struct TValueLine {
    std::string Name, Value;
    int State = -1;     // the state variable whose initial value the line gives
    int Parameter = -1; // else the parameter it gives
  };
  struct TPendingPermanent {
    std::string Initial, Line;
  };
  std::vector<TStateDef> FStateDefs;
  std::vector<TDefined> FDefined;
  std::vector<TExternDef> FExternDefs;
  std::vector<TValueLine> FValueLines;
  std::vector<TSimDrawnFlow> FDrawnFlows;
  std::unordered_map<std::string, std::string> FDeclared; // name: the statement defining it
  std::map<std::string, TPendingPermanent> FPendingPermanents;
  std::string FDataFile; // as "loaddata 'file'" names it

  std::unique_ptr<TSimParser> FParser;
  std::unique_ptr<double[]> FSlots; // t, states, defined, externals, parameters
  std::vector<std::string> FSlotNames;
  std::unordered_map<const double*, int> FSlotIndex;
  int FStateCount = 0;
  int FDefinedBase = 0, FExternBase = 0, FParamBase = 0, FSlotCount = 0;
  std::vector<TSimEquation> FEquations; // defined variables, permanents, states, drawn flows
  size_t FMainCount = 0;                // the equations every Derivs evaluates
  std::vector<TSimOp> FProgram;         // every record of the main equations in order
  std::vector<TSimOp> FOutputProgram;   // the drawn flows'
  std::vector<double> FDerivs;
  std::vector<double> FDrawnValues;

  // The value lines of the commands, compiled, in their order.
  struct TValueStep {
    std::string Line; // "name = value"
    int Slot = 0;
    int Parameter = -1;                    // -1: an initial value
    std::unique_ptr<TCompiledChain> Chain; // null when the line has no value here
    std::string Problem;                   // why it has none
  };
  std::vector<TValueStep> FValueSteps;
  std::vector<int> FInitialStep;      // per state: the last line giving its initial value
  std::vector<char> FParameterSet;    // per parameter: set by hand
  std::vector<std::string> FUnusable; // per parameter: why it has no value, or empty

  struct TPermanent {
    double* Slot;
    const double* NewValue;
  };
  std::vector<TPermanent> FPermanents;
  std::vector<double> FPermanentInitial, FPermanentCaptured;
  std::vector<TExternSeries> FExterns;
  std::vector<std::string> FDrawnOutputs; // names of the drawn flows that have a column
  std::vector<const double*> FOutputs;    // per output column except the states
};
