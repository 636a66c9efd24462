/*
 * Builds the word list of the MATLAB-dialect parser from one table of word definitions. For
 * drMATLAB each row whose name appears in a second, smaller table takes that table's precedence,
 * routine and on-demand operand mask. MakeWord turns a row's kind into the matching word class.
 * The constructor registers every word before setting the separators, and the two AddExpression
 * variants run each line through TranslateMATLAB before the base parser sees it.
 */
#include "expr/matlab_parser.h"

#include "expr/matlab_routines.h"
#include "expr/routines.h"

#include <bit>
#include <cstdint>
#include <string_view>

namespace {

// How MakeWord builds a row: as a constant, an operator with a precedence, a boolean operator, a
// plain function, a boolean function or a varying function.
enum TWordKind { wkConstant, wkOper, wkBooleanOper, wkFunction, wkBooleanFunction, wkVarying };

// One vocabulary row; for operators and functions NArgs is the operand count, as 3 for iif.
struct TWordDef {
  const char* Name;
  TWordKind Kind;
  int NArgs; // the value of a constant
  // Binding strength of an operator, where a smaller number binds tighter; 0 for functions and
  // constants.
  int Prec;
  // The routine that computes the word's value, or nullptr where the row names none.
  TDoubleFunc Func;
  // Empty for every operator row.
  const char* Description;
};

// The values of the "pi" and "NAN" constant words, fixed by their bit patterns rather than
// computed.
const double Pi = std::bit_cast<double>(std::uint64_t{0x400921FB54442D18});
const double QuietNaN = std::bit_cast<double>(std::uint64_t{0xFFF8000000000000});

// The vocabulary in the order of registration; the brackets and the separator come first.
const TWordDef Vocabulary[] = {
    {"isnan", wkBooleanFunction, 1, 0, FuncIsNaN, "Is Not a Number (has error)?"},
    {"-@", wkOper, 1, 10, FuncNegate, ""},
    {"+@", wkOper, 1, 10, FuncIdentity, ""},
    {"^@", wkOper, 2, 20, FuncIntPower, ""},
    {"^", wkOper, 2, 20, FuncPower, ""},
    {".^", wkOper, 2, 20, FuncPower, ""},
    {"*", wkOper, 2, 30, FuncMultiply, ""},
    {".*", wkOper, 2, 30, FuncMultiply, ""},
    {"/", wkOper, 2, 30, FuncDivide, ""},
    {"./", wkOper, 2, 30, FuncDivide, ""},
    {"+", wkOper, 2, 40, FuncAdd, ""},
    {"-", wkOper, 2, 40, FuncSubtract, ""},
    {">", wkBooleanOper, 2, 50, FuncGreater, ""},
    {">=", wkBooleanOper, 2, 50, FuncGreaterEqual, ""},
    {"<=", wkBooleanOper, 2, 50, FuncLessEqual, ""},
    {"<", wkBooleanOper, 2, 50, FuncLess, ""},
    {"=", wkBooleanOper, 2, 50, FuncEqual, ""},
    {"defpermanent", wkFunction, 0, 0, nullptr, "define as permanent variable"},
    {"exp", wkFunction, 1, 0, FuncExp, "exponential of x"},
    {"iif", wkFunction, 3, 0, FuncIf, "iif(x,y,z) = if x=True(or 1) then y else z"},
    {"drawuniform", wkVarying, 3, 0, nullptr, "Draw from a uniform distribution"},
    {"solver", wkFunction, 1, 0, nullptr, "Get information about the solver (e.g. solver('step')"},
    {"rednoise", wkFunction, 4, 0, nullptr, "Generate autocorrelated noise"},
    {"dwiener", wkVarying, 1, 0, nullptr, "Wiener noise term in differential equation"},
    {"boxcartrain", wkFunction, 3, 0, nullptr, "Goudriaan's boxcartrain"},
    {"boxcarinflow", wkFunction, 2, 0, nullptr, "Inflow from Goudriaan's boxcartrain"},
    {"parlookup", wkFunction, 2, 0, nullptr, "lookup parameter from table"},
    {"rand", wkVarying, 1, 0, FuncRand, "random number between 0-1"},
    {"randn", wkVarying, 1, 0, FuncRandn, "normally distributed number, mean=0,sd=1"},
    {"size", wkFunction, 1, 0, nullptr, "size of a matrix"},
    {"length", wkFunction, 1, 0, nullptr, "length of a vector/matrix"},
    {"leftcells", wkFunction, 2, 0, nullptr, "shift matrix by one cell to the left"},
    {"rightcells", wkFunction, 2, 0, nullptr, "shift matrix by one cell to the right"},
    {"[]", wkFunction, 0, 0, nullptr, "Empty variable"},
    {"upcells", wkFunction, 2, 0, nullptr, "shift matrix one cell up"},
    {"downcells", wkFunction, 2, 0, nullptr, "shift matrix one cell down"},
    {"zeros", wkFunction, 1, 0, FuncIdentity, "array with zeros"},
    {"ones", wkFunction, 1, 0, FuncIdentity, "array with ones"},
    {"eye", wkFunction, 1, 0, FuncIdentity, "array with ones in diagonal"},
    {"speye", wkFunction, 1, 0, FuncIdentity, "sparse array with ones in diagonal"},
    {"spalloc", wkFunction, 3, 0, FuncIdentity, "allocation of sparse array"},
    {"sparse", wkFunction, 1, 0, FuncIdentity, "convert full array to sparse array"},
    {"sprand", wkFunction, 1, 0, FuncIdentity, "sparse array with uniform numbers"},
    {"sprandsym", wkFunction, 1, 0, FuncIdentity, "sparse symmetric array with uniform numbers"},
    {"sprandn", wkFunction, 1, 0, FuncIdentity, "sparse array with Normally distributed numbers"},
    {"spones", wkFunction, 1, 0, FuncIdentity, "sparse array with ones"},
    {"sqrt", wkFunction, 1, 0, FuncSqrt, "the square root of a number"},
    {"abs", wkFunction, 1, 0, FuncAbs, "absolute value"},
    {"round", wkFunction, 1, 0, FuncRound, "round to the nearest integer"},
    {"floor", wkFunction, 1, 0, FuncFloor, "truncates a real number to an integer"},
    {"ln", wkFunction, 1, 0, FuncLn, "natural logarithm of x"},
    {"log", wkFunction, 1, 0, FuncLn, "natural logarithm of x"},
    {"log10", wkFunction, 1, 0, FuncLog10, "logarithm base 10 of x"},
    {"max", wkFunction, 2, 0, FuncMax, "the maximum of both arguments"},
    {"min", wkFunction, 2, 0, FuncMin, "the minimum of both arguments"},
    {"sin", wkFunction, 1, 0, FuncSin, "sine of an angle in rad"},
    {"cos", wkFunction, 1, 0, FuncCos, "cosine of an angle in rad"},
    {"tan", wkFunction, 1, 0, FuncTan, "tangent of an angle in rad"},
    {"asin", wkFunction, 1, 0, FuncArcSin, "inverse sine in rad"},
    {"acos", wkFunction, 1, 0, FuncArcCos, "inverse cosine in rad"},
    {"atan2", wkFunction, 2, 0, FuncArcTan2, "inverse tangent (x/y) in rad"},
    {"atan", wkFunction, 1, 0, FuncArcTan, "inverse tangent (x/y) in rad"},
    {"sinh", wkFunction, 1, 0, FuncSinh, "hyperbolic sine of an angle in rad"},
    {"cosh", wkFunction, 1, 0, FuncCosh, "hyperbolic sine of an angle in rad"},
    {"tanh", wkFunction, 1, 0, FuncTanh, "hyperbolic tangent of an angle in rad"},
    {"asinh", wkFunction, 1, 0, FuncArcSinh, "inverse sine in rad"},
    {"acosh", wkFunction, 1, 0, FuncArcCosh, "inverse hyperbolic cosine in rad"},
    {"atanh", wkFunction, 1, 0, FuncArcTanh, "inverse hyperbolic tangent in rad"},
    {"factorial", wkFunction, 1, 0, FuncFactorial, "factorial"},
    {"div", wkFunction, 2, 0, FuncDiv, "integer division"},
    {"lag", wkFunction, 2, 0, nullptr, "lag in a differential equation"},
    {"externlag", wkFunction, 2, 0, nullptr, "lag in an external variable"},
    {"t", wkConstant, 0, 0, nullptr, "time in differential equation"},
    {"|", wkBooleanOper, 2, 70, FuncOr, ""},
    {"&", wkBooleanOper, 2, 70, FuncAnd, ""},
    {"||", wkBooleanOper, 2, 70, FuncOr, ""},
    {"&&", wkBooleanOper, 2, 70, FuncAnd, ""},
    {"==", wkBooleanOper, 2, 50, FuncEqual, ""},
    {"~=", wkBooleanOper, 2, 50, FuncNotEqual, ""},
    {"~", wkBooleanOper, 1, 60, FuncNot, ""},
    {"log2", wkFunction, 1, 0, FuncLog2, "Base 2 logarithm and dissect floating point number"},
    {"pow2", wkFunction, 1, 0, nullptr, "Base 2 power and scale floating point number"},
    {"real", wkFunction, 1, 0, nullptr, "Complex real part"},
    {"fix", wkFunction, 1, 0, FuncFix, "Round towards zero"},
    {"neighborcells", wkFunction, 1, 0, nullptr, "Get neighboring cells"},
    {"sum", wkFunction, 2, 0, nullptr, "sum matrix along a dimension"},
    {"cumsum", wkFunction, 1, 0, nullptr, "cumulative sum along first dimension"},
    {"cumprod", wkFunction, 1, 0, nullptr, "cumulative product along first dimension"},
    {"ceil", wkFunction, 1, 0, FuncCeil, "Round towards plus infinity"},
    {"mod", wkFunction, 2, 0, FuncMod, "Modulus (signed remainder after division)"},
    {"rem", wkFunction, 2, 0, nullptr, "Remainder after division"},
    {"sign", wkFunction, 1, 0, FuncSign, "Signum"},
    {"transpose", wkFunction, 1, 0, nullptr, "Transpose matrix"},
    {"repmat", wkFunction, 1, 0, FuncIdentity, "Replicate and tile array"},
    {"setdiagon", wkFunction, 2, 0, FuncIdentity, "Sets the diagonal to a value"},
    {"nestedmatrix", wkFunction, 4, 0, nullptr, "Creates nested matrix"},
    {"symmetricmat", wkFunction, 1, 0, FuncIdentity, "Makes matrix symmetric"},
};

// MATLAB's values and binding where they differ from the base dialect's. From tight to loose:
// powers; unary signs and "~" (so -x^2 is -(x^2) and ~0+1 is 2); products; sums; comparisons;
// "&"; "|"; "&&"; "||".
struct TMATLABWord {
  // Matched exactly against a Vocabulary name; the row's kind, operand count and description are
  // kept from there.
  const char* Name;
  // Replaces the row's precedence; 0 for the functions, which use none.
  int Prec;
  TDoubleFunc Func;
  unsigned OnDemand; // bit j: operand j is evaluated only when needed
};

// Every name here also appears in Vocabulary, where DefineBuiltinWords looks it up; a name found
// only here would never take effect. The mask 0b10 of && and || leaves operand 1, the right side,
// to demand, and 0b110 of iif leaves operands 1 and 2, so only the condition, operand 0, is always
// evaluated.
const TMATLABWord MATLABWords[] = {
    {"-@", 25, FuncNegate, 0},
    {"+@", 25, FuncIdentity, 0},
    {"~", 25, FuncMatlabNot, 0},
    // a literal exponent is not rounded: x^2e-1 is x^0.2
    {"^@", 20, FuncMatlabPower, 0},
    {"^", 20, FuncMatlabPower, 0},
    {".^", 20, FuncMatlabPower, 0},
    {">", 50, FuncMatlabGreater, 0},
    {">=", 50, FuncMatlabGreaterEqual, 0},
    {"<=", 50, FuncMatlabLessEqual, 0},
    {"<", 50, FuncMatlabLess, 0},
    {"=", 50, FuncMatlabEqual, 0},
    {"==", 50, FuncMatlabEqual, 0},
    {"~=", 50, FuncMatlabNotEqual, 0},
    {"&", 60, FuncMatlabAnd, 0},
    {"|", 70, FuncMatlabOr, 0},
    {"&&", 80, FuncMatlabAndThen, 0b10},
    {"||", 90, FuncMatlabOrElse, 0b10},
    {"iif", 0, FuncMatlabIf, 0b110},
    {"round", 0, FuncMatlabRound, 0},
    {"max", 0, FuncMatlabMax, 0},
    {"min", 0, FuncMatlabMin, 0},
    {"factorial", 0, FuncMatlabFactorial, 0},
    {"div", 0, FuncMatlabDiv, 0},
    {"mod", 0, FuncMatlabMod, 0},
    {"rem", 0, FuncMatlabRem, 0},
};

// Linear, case-sensitive search; the first row with the name wins, and nullptr means the word
// keeps its base definition.
const TMATLABWord* MATLABWord(const char* AName) {
  for (const TMATLABWord& m : MATLABWords)
    if (std::string_view(m.Name) == AName)
      return &m;
  return nullptr;
}

std::unique_ptr<TExprWord> MakeWord(const TWordDef& d) {
  // wkFunction leaves the switch and, like any value not listed, gets the plain function word
  // below.
  switch (d.Kind) {
  case wkConstant:
    // For a constant, NArgs is handed over as its value, so the "t" row gives 0.
    return std::make_unique<TConstant>(d.Name, d.Description, d.NArgs);
  case wkOper:
    // Both operator kinds are built with the true flag and their precedence instead of a
    // description.
    return TFunction::CreateOper(d.Name, d.Func, d.NArgs, true, d.Prec);
  case wkBooleanOper:
    return std::make_unique<TBooleanFunction>(d.Name, d.Func, d.NArgs, true, d.Prec);
  case wkBooleanFunction:
    return std::make_unique<TBooleanFunction>(d.Name, d.Description, d.Func, d.NArgs);
  case wkVarying:
    return std::make_unique<TVaryingFunction>(d.Name, d.Description, d.Func, d.NArgs);
  case wkFunction:
    break;
  }
  return std::make_unique<TFunction>(d.Name, d.Description, d.Func, d.NArgs);
}

} // namespace

// FRoutines is set in the initialiser list, so DefineBuiltinWords already sees the chosen dialect;
// the separators are set once the words exist.
TMATLABParser::TMATLABParser(TDialectRoutines ARoutines) : FRoutines(ARoutines) {
  DefineBuiltinWords();
  SetDecimSeparator('.');
  SetArgSeparator(',');
}

void TMATLABParser::DefineBuiltinWords() {
  // release hands the raw pointer to WordsList, so the unique_ptr no longer deletes the word.
  auto add = [this](std::unique_ptr<TExprWord> w) { WordsList.Add(w.release()); };
  // Registration order: the brackets, the argument separator, pi and NAN, then every Vocabulary
  // row in table order.
  add(std::make_unique<TLeftBracket>("("));
  add(std::make_unique<TRightBracket>(")"));
  add(std::make_unique<TComma>(std::string(1, FArgSeparator)));
  add(std::make_unique<TConstant>("pi", "pi = 3.1415926535897932385", Pi));
  add(std::make_unique<TConstant>("NAN", "Not a number, mathematical error in result", QuietNaN));
  for (const TWordDef& d : Vocabulary) {
    // With drBase no lookup happens, so every word is built exactly as its Vocabulary row.
    const TMATLABWord* m = FRoutines == drMATLAB ? MATLABWord(d.Name) : nullptr;
    if (!m) {
      add(MakeWord(d));
      continue;
    }
    // A copy of the row with MATLAB's precedence and routine; name, kind, operand count and
    // description stay, so "~" remains a one-operand boolean operator.
    TWordDef matlab = d;
    matlab.Prec = m->Prec;
    matlab.Func = m->Func;
    std::unique_ptr<TExprWord> word = MakeWord(matlab);
    // Every overridden word gets SetOnDemand, with a mask of 0 for all but &&, || and iif. The
    // cast is unchecked, so any row added to MATLABWords must build a word derived from TFunction.
    static_cast<TFunction&>(*word).SetOnDemand(m->OnDemand);
    add(std::move(word));
  }
}

// The base method caches and compiles the translated text; a line that translates to nothing, such
// as a comment, "else", "end" or a matrix literal, returns -1 there without compiling.
int TMATLABParser::AddExpression(const std::string& AnExpression) {
  return TExpressionParser::AddExpression(TranslateMATLAB(AnExpression));
}

void TMATLABParser::AddExpressionNoCheck(const std::string& AnExpression) {
  const std::string text = TranslateMATLAB(AnExpression);
  // Empty translations are skipped; any other text is only passed to TokenizeOnly.
  if (!text.empty())
    TokenizeOnly(text);
}
