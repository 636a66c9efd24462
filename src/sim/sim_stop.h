#pragma once
// How a run stops early: thrown from deep inside a solver, caught once by the run.
#include "sim/simulation.h"

#include <string>

// What made a failing run stop, as far as the advice it deserves goes.
enum TSimFault {
  sfOther,
  sfUnbounded // a state variable or an operation left the range of numbers: the solution blew up
};

struct ESimStop {
  TSimStatus Status;
  std::string Message;
  TSimFault Fault = sfOther;
};
