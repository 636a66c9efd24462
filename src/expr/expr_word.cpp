/*
 * Implements the expression words: numeric and string constants, variables bound to outside
 * storage, functions and operators, string functions over two argument words, and lookup by name.
 * Constants and variables all use ReadValue as their routine, which is what isVariable tests.
 * String functions read their two argument words as text and pass them to a comparison routine
 * that returns a double. Bad input raises EParserException, except SetNFunctionArg on a word that
 * is not a function, which raises std::runtime_error.
 */
#include "expr/expr_word.h"

#include "expr/expr_error.h"
#include "expr/number_text.h"
#include "expr/routines.h"

#include <limits>
#include <stdexcept>

namespace {
// Marks a value that is not known: an empty numeric text, or a generated variable.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Needs at least two characters, so a lone "'" is not taken as both quotes; "''" passes and strips
// to empty.
bool Quoted(const std::string& s) {
  return s.size() >= 2 && s.front() == '\'' && s.back() == '\'';
}

// Matches the operator text exactly, so "IN" is refused while "in" is accepted.
TStringFunc StringOperFor(const std::string& AOper) {
  if (AOper == "=")
    return StrEqual;
  if (AOper == ">")
    return StrGreater;
  if (AOper == "<")
    return StrLess;
  if (AOper == ">=")
    return StrGreaterEqual;
  if (AOper == "<=")
    return StrLessEqual;
  if (AOper == "<>")
    return StrNotEqual;
  if (AOper == "in")
    return StrIn;
  throw EParserException(AOper + " is not a valid string operand");
}

// Args and ArgList hold MaxArg entries each, so 10 operands are accepted and 11 are refused.
void CheckArgCount(int ANFunctionArg) {
  if (ANFunctionArg > MaxArg)
    throw EParserException("Too many arguments");
}
} // namespace

TExprWord::TExprWord(std::string AName, TDoubleFunc ADoubleFunc)
    : FName(std::move(AName)), FDoubleFunc(ADoubleFunc) {}

TExprWord::~TExprWord() = default;

// Words other than functions have no operand count to change; TFunction overrides this.
void TExprWord::SetNFunctionArg(int) {
  throw std::runtime_error("Cannot set function args of constant");
}

// Empty text gives NaN rather than being passed to StrToFloat.
TDoubleConstant::TDoubleConstant(std::string AName, const std::string& AValue, char DecimSeparator)
    : TExprWord(std::move(AName), ReadValue),
      FValue(AValue.empty() ? NaN : StrToFloat(AValue, DecimSeparator)) {}

TDoubleConstant::TDoubleConstant(std::string AName, double AValue)
    : TExprWord(std::move(AName), ReadValue), FValue(AValue) {}

std::unique_ptr<TDoubleConstant> TDoubleConstant::CreateAsDouble(std::string AName, double AValue) {
  return std::unique_ptr<TDoubleConstant>(new TDoubleConstant(std::move(AName), AValue));
}

TConstant::TConstant(std::string AName, std::string Descr, double AValue)
    : TDoubleConstant(std::move(AName), AValue), FDescription(std::move(Descr)) {}

// Its CanVary returns true, so folding never turns it into a constant despite the NaN it starts
// with.
TGeneratedVariable::TGeneratedVariable(std::string AName)
    : TDoubleConstant(std::move(AName), NaN) {}

TDoubleVariable::TDoubleVariable(std::string AName, double* AValue)
    : TExprWord(std::move(AName), ReadValue), FValue(AValue) {}

// "'ab'" gets the value ab; text without both quotes is kept as written.
TStringConstant::TStringConstant(const std::string& AValue)
    : TExprWord(AValue, ReadValue),
      FValue(Quoted(AValue) ? AValue.substr(1, AValue.size() - 2) : AValue) {}

TStringVariable::TStringVariable(std::string AName, std::string* AValue)
    : TExprWord(std::move(AName), ReadValue), FValue(AValue) {}

// A null pointer reads as empty, and the quotes are stripped at every read, so the value follows
// whatever the pointed-to string holds at that moment.
std::string TStringVariable::AsString() const {
  if (!FValue)
    return {};
  return Quoted(*FValue) ? FValue->substr(1, FValue->size() - 2) : *FValue;
}

TFunction::TFunction(std::string AName, std::string Descr, TDoubleFunc ADoubleFunc,
                     int ANFunctionArg)
    : TFunction(std::move(AName), ADoubleFunc, ANFunctionArg, false, 0, std::move(Descr)) {}

TFunction::TFunction(std::string AName, TDoubleFunc ADoubleFunc, int ANFunctionArg, bool AIsOper,
                     int AOperPrec, std::string Descr)
    : TExprWord(std::move(AName), ADoubleFunc), FIsOper(AIsOper), FOperPrec(AOperPrec),
      FNFunctionArg(ANFunctionArg), FDescription(std::move(Descr)) {
  CheckArgCount(ANFunctionArg);
}

std::unique_ptr<TFunction> TFunction::CreateOper(std::string AName, TDoubleFunc ADoubleFunc,
                                                 int ANFunctionArg, bool AIsOper, int AOperPrec) {
  return std::make_unique<TFunction>(std::move(AName), ADoubleFunc, ANFunctionArg, AIsOper,
                                     AOperPrec);
}

void TFunction::SetNFunctionArg(int AValue) {
  CheckArgCount(AValue);
  FNFunctionArg = AValue;
}

TSimpleStringFunction::TSimpleStringFunction(std::string AName, std::string Descr,
                                             TStringFunc AStringFunc, TExprWord* ALeftArg,
                                             TExprWord* ARightArg)
    : TFunction(std::move(AName), std::move(Descr), FuncStringFunction, 0),
      FStringFunc(AStringFunc), FLeftArg(ALeftArg), FRightArg(ARightArg) {}

// A null argument counts as constant.
bool TSimpleStringFunction::CanVary() const {
  return (FLeftArg && FLeftArg->CanVary()) || (FRightArg && FRightArg->CanVary());
}

// Both sides are tested, so a function whose two arguments are the same word gets both replaced.
void TSimpleStringFunction::ReplaceArg(const TExprWord* AOld, TExprWord* ANew) {
  if (FLeftArg == AOld)
    FLeftArg = ANew;
  if (FRightArg == AOld)
    FRightArg = ANew;
}

// A null argument reads as an empty string.
double TSimpleStringFunction::Evaluate() const {
  std::string s1 = FLeftArg ? FLeftArg->AsString() : std::string();
  std::string s2 = FRightArg ? FRightArg->AsString() : std::string();
  if (!FStringFunc)
    throw EParserException(MathError + "\"" + FName + "\" cannot be evaluated");
  return FStringFunc(s1, s2);
}

// Unknown operator text throws in StringOperFor before any of the object is built.
TLogicalStringOper::TLogicalStringOper(const std::string& AOper, TExprWord* ALeftArg,
                                       TExprWord* ARightArg)
    : TSimpleStringFunction(AOper, {}, StringOperFor(AOper), ALeftArg, ARightArg) {}

// Search reports found only for an exact name; otherwise the index is just an insertion point and
// is not used.
TExprWord* TExpressList::Find(std::string_view AName) const {
  int index = 0;
  if (!Search(AName, index))
    return nullptr;
  return FItems[index];
}
