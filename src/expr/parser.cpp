/*
 * Holds the words an expression may name and the compiled chain of the current expression, and
 * runs that chain. AddExpression compiles a text through TExprCompiler, keeps the chain and points
 * CurrentRec and LastRec at its first and last record; EvaluateCurrent then runs the records in
 * order. Defining, replacing or removing a word goes through ReplaceInCompiled, so compiled
 * records are moved from the old word and its value to the new ones, or the change is refused,
 * before the old word is freed. Changing a separator renames the separator word and keeps the
 * argument and decimal separators apart.
 */
#include "expr/parser.h"

#include "expr/compiled_chain.h"
#include "expr/compiler.h"
#include "expr/routines.h"

#include <limits>
#include <stdexcept>
#include <typeinfo>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Compares the exact dynamic type, so a class derived from a generated word does not count.
// gVariable matches only TGeneratedVariable, gFunction only TGeneratedFunction, and gAll either.
bool IsGenerated(const TExprWord* w, TGenaratedVarType types) {
  const std::type_info& type = typeid(*w);
  if (types != gFunction && type == typeid(TGeneratedVariable))
    return true;
  return types != gVariable && type == typeid(TGeneratedFunction);
}

// True when a record belongs to the word itself, or when any record reads the word's value
// address; a null AValue skips the second test.
bool ChainUses(const TCompiledChain& AChain, const TExprWord* AWord, const double* AValue) {
  for (int i = 0; i < AChain.Count; ++i) {
    const TExpressionRec& rec = AChain.Records[i];
    if (rec.ExprWord == AWord)
      return true;
    for (double* arg : rec.Args)
      if (AValue && arg == AValue)
        return true;
  }
  return false;
}

// A numeric value read by another record cannot become a string.
bool ChainReadsAsNumber(const TCompiledChain& AChain, const TExprWord* AWord,
                        const double* AValue) {
  for (int i = 0; i < AChain.Count; ++i) {
    const TExpressionRec& rec = AChain.Records[i];
    if (rec.ExprWord == AWord)
      continue;
    for (double* arg : rec.Args)
      if (arg == AValue)
        return true;
  }
  return false;
}

} // namespace

TCustomExpressionParser::TCustomExpressionParser() = default;

TCustomExpressionParser::~TCustomExpressionParser() = default;

// Separators: the argument separator is a word, and the two may never coincide.
void TCustomExpressionParser::SetArgSeparator(char AValue) {
  // The old separator word is found by its one-character name and swapped for a TComma named after
  // the new one, so compiled chains follow before FArgSeparator changes.
  ReplaceFunction(std::string(1, FArgSeparator), std::make_unique<TComma>(std::string(1, AValue)));
  FArgSeparator = AValue;
  // Example: with decimal separator ',' and a new argument separator ',', the decimal separator
  // becomes '.'.
  if (AValue == FDecimSeparator)
    FDecimSeparator = FDecimSeparator == ',' ? '.' : ',';
}

void TCustomExpressionParser::SetDecimSeparator(char AValue) {
  FDecimSeparator = AValue;
  // Here the argument separator yields: a decimal ',' moves it to ';', any other clash moves it to
  // ','. Neither pick equals the new decimal separator, so SetArgSeparator finds no further clash.
  if (AValue == FArgSeparator)
    SetArgSeparator(AValue == ',' ? ';' : ',');
}

std::unique_ptr<TCompiledChain> TCustomExpressionParser::Compile(const std::string& AnExpression) {
  return TExprCompiler(*this, AnExpression).Compile();
}

void TCustomExpressionParser::TokenizeOnly(const std::string& AnExpression) {
  TExprCompiler(*this, AnExpression).Tokenize();
}

void TCustomExpressionParser::MakeCurrent(const TCompiledChain* AChain) {
  // Both come from the same chain, which EvaluateCurrent needs because it steps from CurrentRec to
  // LastRec by address.
  CurrentRec = AChain ? AChain->First() : nullptr;
  LastRec = AChain ? AChain->Last() : nullptr;
}

int TCustomExpressionParser::AddExpression(const std::string& AnExpression) {
  if (AnExpression.empty()) {
    MakeCurrent(nullptr);
    return -1;
  }
  // If Compile throws, FChain and the current records stay as they were; the old chain is freed
  // only once the new one exists.
  std::unique_ptr<TCompiledChain> chain = Compile(AnExpression);
  FChain = std::move(chain);
  MakeCurrent(FChain.get());
  return 0;
}

void TCustomExpressionParser::RemoveGeneratedWords() {
  // Runs from the back so that AtFree does not shift the indices still to visit.
  for (int i = WordsList.Count() - 1; i >= 0; --i)
    if (IsGenerated(WordsList[i], gAll))
      WordsList.AtFree(i);
}

void TCustomExpressionParser::ClearExpressions() {
  // Cleared before the chain is freed, so EvaluateCurrent returns NaN instead of following records
  // of the freed chain.
  MakeCurrent(nullptr);
  FChain.reset();
  RemoveGeneratedWords();
}

// A text that compiles to nothing has no value rather than the previous expression's.
double TCustomExpressionParser::Evaluate(const std::string& AnExpression) {
  if (AnExpression.empty() || AddExpression(AnExpression) < 0)
    return NaN;
  return EvaluateCurrent();
}

double TCustomExpressionParser::EvaluateCurrent() {
  // No current expression (none added, an empty one, or after ClearExpressions) gives NaN.
  if (!CurrentRec)
    return NaN;
  // a chain's records lie side by side, so the walk needs no load of Next
  for (TExpressionRec* rec = CurrentRec;; ++rec) {
    rec->Oper(rec);
    if (rec == LastRec)
      return rec->Res;
  }
}

void TCustomExpressionParser::DefineVariable(const std::string& AVarName, double* AValue) {
  // Goes through AddReplaceExprWord, so a word of the same name already registered is first
  // swapped out of the compiled chains.
  AddReplaceExprWord(std::make_unique<TDoubleVariable>(AVarName, AValue));
}

void TCustomExpressionParser::DefineStringVariable(const std::string& AVarName,
                                                   std::string* AValue) {
  AddReplaceExprWord(std::make_unique<TStringVariable>(AVarName, AValue));
}

void TCustomExpressionParser::DefineFunction(const std::string& AFunctName,
                                             const std::string& ADescription,
                                             TDoubleFunc AFuncAddress, int NArguments) {
  AddReplaceExprWord(
      std::make_unique<TFunction>(AFunctName, ADescription, AFuncAddress, NArguments));
}

void TCustomExpressionParser::DefineStringFunction(const std::string& AFunctName,
                                                   const std::string& ADescription,
                                                   TStringFunc AFuncAddress) {
  AddReplaceExprWord(std::make_unique<TSimpleStringFunction>(AFunctName, ADescription, AFuncAddress,
                                                             nullptr, nullptr));
}

void TCustomExpressionParser::AddReplaceExprWord(std::unique_ptr<TExprWord> AExprWord) {
  int index = 0;
  // If ReplaceInCompiled refuses, it throws before anything is freed; the new word is then
  // destroyed with AExprWord and the old one stays registered.
  if (WordsList.Search(AExprWord->Name(), index)) {
    ReplaceInCompiled(WordsList[index], AExprWord.get());
    WordsList.AtFree(index);
  }
  WordsList.Add(AExprWord.release());
}

void TCustomExpressionParser::ReplaceFunction(const std::string& OldName,
                                              std::unique_ptr<TExprWord> AFunction) {
  int index = 0;
  // A null AFunction means removal; ReplaceInChains refuses it while a compiled chain still uses
  // the old word.
  if (WordsList.Search(OldName, index)) {
    ReplaceInCompiled(WordsList[index], AFunction.get());
    WordsList.AtFree(index);
  }
  if (!AFunction || WordsList.Find(AFunction->Name()))
    return; // a name already taken keeps its word; the new one is dropped
  WordsList.Add(AFunction.release());
}

void TCustomExpressionParser::ReplaceInCompiled(TExprWord* AOld, TExprWord* ANew) {
  // The base parser knows only its one chain; the method is virtual, and TExpressionParser
  // overrides it.
  std::vector<TCompiledChain*> chains;
  if (FChain)
    chains.push_back(FChain.get());
  ReplaceInChains(chains, AOld, ANew);
}

// Every check comes before the first change, so a refusal leaves the chains intact.
void TCustomExpressionParser::ReplaceInChains(const std::vector<TCompiledChain*>& AChains,
                                              TExprWord* AOld, TExprWord* ANew) {
  // Records that read the old word's number hold this address among their Args; it is the address
  // redirected below.
  double* oldValue = AOld->AsPointer();
  if (!ANew) {
    for (const TCompiledChain* chain : AChains)
      if (ChainUses(*chain, AOld, oldValue))
        throw EParserException(MathError + "Cannot remove " + AOld->Name() +
                               ", a compiled expression uses it");
  } else {
    // A word with a different argument count cannot stand in records built for the old one; this
    // refusal is a std::runtime_error, not an EParserException.
    if (AOld->NFunctionArg() != ANew->NFunctionArg())
      throw std::runtime_error(MathError +
                               "Cannot replace variable/function NFuntionArg doesn't match");
    if (oldValue && !ANew->AsPointer())
      for (const TCompiledChain* chain : AChains)
        if (ChainReadsAsNumber(*chain, AOld, oldValue))
          throw EParserException(MathError + "Cannot replace the number " + AOld->Name() +
                                 " by a string");
  }
  // String functions among the constants keep their own references to words, so they are updated
  // even on removal, when ANew is null.
  for (TExprWord* word : ConstantsList)
    if (auto* f = dynamic_cast<TSimpleStringFunction*>(word))
      f->ReplaceArg(AOld, ANew);
  if (!ANew)
    return;
  double* newValue = ANew->AsPointer();
  for (TCompiledChain* chain : AChains) {
    for (int i = 0; i < chain->Count; ++i) {
      TExpressionRec& rec = chain->Records[i];
      // Arguments are redirected before the own-word test, which also reaches the old word's own
      // record; for a new word without a value address that argument becomes null.
      if (oldValue)
        for (double*& arg : rec.Args)
          if (arg == oldValue)
            arg = newValue;
      if (rec.ExprWord != AOld)
        continue;
      rec.ExprWord = ANew;
      // A new word without a double routine is still installed, but its record raises when run.
      rec.Oper = ANew->DoubleFunc() ? ANew->DoubleFunc() : FuncNotEvaluable;
      // Reading the now-null argument would dereference null, so the record raises the
      // string-used-as-number error instead.
      if (rec.Oper == ReadValue && !rec.Args[0])
        rec.Oper = FuncStringAsNumber;
    }
  }
}

void TCustomExpressionParser::GetGeneratedVars(std::vector<std::string>& AList,
                                               TGenaratedVarType types) const {
  // Unlike GetFunctionNames, this clears AList first.
  AList.clear();
  for (const TExprWord* w : WordsList)
    if (IsGenerated(w, types))
      AList.push_back(w->Name());
}

void TCustomExpressionParser::GetFunctionNames(std::vector<TNamedWord>& AList) const {
  for (TExprWord* w : WordsList) {
    if (w->Description().empty())
      continue;
    std::string name = w->Name();
    // Shows the arity as empty slots: a word f of 3 arguments with separator ',' is listed as
    // f(,,).
    if (const int n = w->NFunctionArg(); n > 0)
      name.append(1, '(').append(n - 1, FArgSeparator).append(1, ')');
    AList.push_back({std::move(name), w});
  }
}

std::string TCustomExpressionParser::GetFunctionDescription(const std::string& AFunction) const {
  // Cuts the text at the first '(' so that an entry built by GetFunctionNames, such as f(,,),
  // finds f; a text without '(' is taken whole.
  const TExprWord* w = WordsList.Find(AFunction.substr(0, AFunction.find('(')));
  return w ? w->Description() : std::string();
}

TExprWord* TCustomExpressionParser::FindWord(const std::string& AName) const {
  return WordsList.Find(AName);
}
