#pragma once
// The evaluation routines of the words. Each reads the operand addresses of one record and
// stores its result in Res; a math error raises EParserException, NaN operands pass silently.
#include "expr/expr_word.h"

void FuncNegate(PExpressionRec Rec);
void FuncIdentity(PExpressionRec Rec);
void FuncAdd(PExpressionRec Rec);
void FuncSubtract(PExpressionRec Rec);
void FuncMultiply(PExpressionRec Rec);
void FuncDivide(PExpressionRec Rec);
void FuncPower(PExpressionRec Rec);
void FuncIntPower(PExpressionRec Rec);
void FuncGreater(PExpressionRec Rec);
void FuncLess(PExpressionRec Rec);
void FuncGreaterEqual(PExpressionRec Rec);
void FuncLessEqual(PExpressionRec Rec);
void FuncEqual(PExpressionRec Rec);
void FuncNotEqual(PExpressionRec Rec);
void FuncOr(PExpressionRec Rec);
void FuncAnd(PExpressionRec Rec);
void FuncNot(PExpressionRec Rec);
void FuncIf(PExpressionRec Rec);
void FuncDiv(PExpressionRec Rec);
void FuncMod(PExpressionRec Rec);
void FuncMax(PExpressionRec Rec);
void FuncMin(PExpressionRec Rec);
void FuncIsNaN(PExpressionRec Rec);
void FuncFactorial(PExpressionRec Rec);
void FuncRound(PExpressionRec Rec);
void FuncFix(PExpressionRec Rec);
void FuncFloor(PExpressionRec Rec);
void FuncCeil(PExpressionRec Rec);
void FuncSign(PExpressionRec Rec);
void FuncRand(PExpressionRec Rec);
void FuncRandn(PExpressionRec Rec);
void FuncExp(PExpressionRec Rec);
void FuncLn(PExpressionRec Rec);
void FuncLog10(PExpressionRec Rec);
void FuncLog2(PExpressionRec Rec);
void FuncSqrt(PExpressionRec Rec);
void FuncAbs(PExpressionRec Rec);
void FuncSin(PExpressionRec Rec);
void FuncCos(PExpressionRec Rec);
void FuncTan(PExpressionRec Rec);
void FuncArcSin(PExpressionRec Rec);
void FuncArcCos(PExpressionRec Rec);
void FuncArcTan(PExpressionRec Rec);
void FuncArcTan2(PExpressionRec Rec);
void FuncSinh(PExpressionRec Rec);
void FuncCosh(PExpressionRec Rec);
void FuncTanh(PExpressionRec Rec);
void FuncArcSinh(PExpressionRec Rec);
void FuncArcCosh(PExpressionRec Rec);
void FuncArcTanh(PExpressionRec Rec);

// The routine of every string function: its string routine over its arguments' texts.
void FuncStringFunction(PExpressionRec Rec);

// Stand-ins that compiling puts where a record has nothing to compute with: a word without
// routine, and a string read as a number.
void FuncNotEvaluable(PExpressionRec Rec);
void FuncStringAsNumber(PExpressionRec Rec);

// Rounds to the nearest integer, ties to even; raises outside the 64-bit range.
long long RoundToInt64(double AValue);

// Ordinal string comparisons giving 1 or 0.
double StrEqual(const std::string& s1, const std::string& s2);
double StrGreater(const std::string& s1, const std::string& s2);
double StrLess(const std::string& s1, const std::string& s2);
double StrGreaterEqual(const std::string& s1, const std::string& s2);
double StrLessEqual(const std::string& s1, const std::string& s2);
double StrNotEqual(const std::string& s1, const std::string& s2);
double StrIn(const std::string& s1, const std::string& s2);
