#pragma once
// The array functions the registry lists, each with the TArrayFunctionImpl signature, and what
// their argument checks share. Internal to the array library.
#include "sim/array/array_functions.h"

namespace array_functions {

// Reductions and running reductions.
void Sum(const TArray* const* args, int count, TArray& out);
void CumSum(const TArray* const* args, int count, TArray& out);
void CumProd(const TArray* const* args, int count, TArray& out);
void Min(const TArray* const* args, int count, TArray& out);
void Max(const TArray* const* args, int count, TArray& out);

// Cell shifts and the diagonal.
void LeftCells(const TArray* const* args, int count, TArray& out);
void RightCells(const TArray* const* args, int count, TArray& out);
void UpCells(const TArray* const* args, int count, TArray& out);
void DownCells(const TArray* const* args, int count, TArray& out);
void SetDiagOn(const TArray* const* args, int count, TArray& out);
void SymmetricMat(const TArray* const* args, int count, TArray& out);

// The value of a scalar argument; anything else is the error "<name> takes <what>".
double ScalarArgument(const TArray& a, const char* name, const char* what);

} // namespace array_functions
