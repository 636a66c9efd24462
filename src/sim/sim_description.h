#pragma once
// A model as its texts state it, before any name is bound or any expression compiled: what the
// reader hands the builder. Internal to the simulation layer.
#include "sim/sim_error.h"
#include "sim/simulation.h"

#include <string>
#include <unordered_map>
#include <vector>

struct TSimStateDef {
  std::string Name, Text;
  int Rows = 0, Cols = 0; // as its left-hand side declares them, N(1:3) or A(1:2,1:4); 0: not
};

// A function of the model's own: its lines from "function" to the closing "return".
struct TSimFunctionText {
  std::string Name;
  std::vector<std::string> Lines;
};

// An auxiliary variable, or a permanent one with the value it starts from.
struct TSimDefinedDef {
  std::string Name, Text;
  bool Permanent = false;
  std::string Initial;
};

struct TSimExternDef {
  std::string Name, Default, Options, Line;
};

// A "name = value" line of the commands. The builder decides what it gives.
struct TSimValueLine {
  std::string Name, Value;
  int State = -1;     // the state variable whose initial value the line gives
  int Parameter = -1; // else the parameter it gives
};

struct TSimDescription {
  TSimError Error; // the first thing that keeps the model from running
  bool Discrete = false;
  TSimSettings Settings;
  std::vector<TSimStateDef> States;
  std::vector<TSimDefinedDef> Defined; // auxiliaries and permanents, in file order
  std::vector<TSimExternDef> Externs;
  std::vector<TSimFunctionText> Functions;
  // vector or matrix state variables, or functions of the model's own: only the array engine runs
  // the model
  bool NeedsArrays = false;
  std::vector<TSimValueLine> ValueLines;
  std::vector<TSimParameter> Parameters; // per value line: its comment's description and unit
  std::vector<TSimDrawnFlow> DrawnFlows; // the drawing's flows no equation line defines
  std::unordered_map<std::string, std::string> Declared; // name: the statement defining it
  std::vector<TSimGroup> Groups;
  std::vector<TSimPlot> Plots;
  std::vector<TSimAxis> Axes;
  std::vector<std::string> Skipped;
  std::vector<TSimSeries> Data; // every observed column

  // Keeps the first error.
  void Fail(TSimErrorCode code, const std::string& message) {
    if (Error.Code == TSimErrorCode::None)
      Error = {code, message};
  }
  bool Failed() const { return Error.Code != TSimErrorCode::None; }
};
