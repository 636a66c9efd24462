#pragma once
// How a run stops early: thrown from deep inside a solver, caught once by the run.
#include "sim/sim_error.h"
#include "sim/simulation.h"

#include <string>

struct ESimStop {
  TSimStatus Status;
  std::string Message;
  TSimErrorCode Code;
};
