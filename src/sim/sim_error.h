#pragma once
// What went wrong with a model or a run, as a code the program can act on beside the message
// people read.
#include <string>

enum class TSimErrorCode {
  None,
  FileUnreadable,
  NoEquations,     // nothing to run: no equations, or a scheme not compiled yet
  Unsupported,     // a line or construct the simulator cannot run
  BadName,         // a name the simulator cannot bind
  DuplicateName,   // a name defined twice
  MissingEquation, // a permanent variable without its equation
  BadCommand,      // a command with an option or argument it does not take
  DataFile,        // the data file cannot be read
  MissingValue,    // a name without a value, or a value given too late
  NotCompilable,   // an expression the parser rejects
  Order,           // an auxiliary used before its definition
  Cycle,           // auxiliaries that read each other in a circle
  SizeMismatch,    // vector or matrix sizes that do not agree, or an index out of range
  EvaluationFailed,
  Unbounded,   // the solution left the range of numbers
  SolverStuck, // the solver cannot go on: its step became too small or its Newton iteration failed
  TooManySteps,
  TooLarge, // more results or state variables than a run may take
  BadTimeSpan,
  Cancelled,
  OutOfMemory,
  Unexpected
};

struct TSimError {
  TSimErrorCode Code = TSimErrorCode::None;
  std::string Message;
};
