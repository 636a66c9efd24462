#pragma once
// The vocabulary's functions that take or build whole arrays (zeros, sum, repmat, the cell
// shifts, ...). One-argument numeric functions element by element, and those with their own
// run-time state (random numbers, lags), are the evaluator's.
#include "sim/array/array_value.h"

#include <string_view>

// args: the evaluated arguments; out: the result (not one of the args). Throws EArrayError for
// wrong arguments ("zeros takes whole numbers of rows and columns", ...).
using TArrayFunctionImpl = void (*)(const TArray* const* args, int count, TArray& out);

struct TArrayFunctionInfo {
  std::string_view Name;
  int MinArgs, MaxArgs;
  TArrayFunctionImpl Call;
};

// The function of that name, or null.
const TArrayFunctionInfo* FindArrayFunction(std::string_view name);

// Resizes out to the size that zeros(), zeros(n), zeros(m, n) and zeros([m n]) take from their
// first two arguments (as rand and randn take it too); the name goes into the messages.
void SizeFromArguments(const TArray* const* args, int count, const char* name, TArray& out);
