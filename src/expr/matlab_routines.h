#pragma once
// The routines of the MATLAB dialect where MATLAB's value differs from the base dialect's:
// logical operators on "nonzero is true", comparisons without tolerance that are false on NaN,
// MATLAB's rem, mod, round, power, max, min and factorial. Where MATLAB stops with an error the
// routine raises EParserException.
#include "expr/expr_word.h"

void FuncMatlabPower(PExpressionRec Rec);
void FuncMatlabGreater(PExpressionRec Rec);
void FuncMatlabLess(PExpressionRec Rec);
void FuncMatlabGreaterEqual(PExpressionRec Rec);
void FuncMatlabLessEqual(PExpressionRec Rec);
void FuncMatlabEqual(PExpressionRec Rec);
void FuncMatlabNotEqual(PExpressionRec Rec);
void FuncMatlabAnd(PExpressionRec Rec);
void FuncMatlabOr(PExpressionRec Rec);
// && and ||: the right operand is evaluated on demand.
void FuncMatlabAndThen(PExpressionRec Rec);
void FuncMatlabOrElse(PExpressionRec Rec);
void FuncMatlabNot(PExpressionRec Rec);
// iif(c, a, b): a and b are evaluated on demand.
void FuncMatlabIf(PExpressionRec Rec);
void FuncMatlabRound(PExpressionRec Rec);
void FuncMatlabMax(PExpressionRec Rec);
void FuncMatlabMin(PExpressionRec Rec);
void FuncMatlabFactorial(PExpressionRec Rec);
// div(a, b) is fix(a/b).
void FuncMatlabDiv(PExpressionRec Rec);
void FuncMatlabMod(PExpressionRec Rec);
void FuncMatlabRem(PExpressionRec Rec);
