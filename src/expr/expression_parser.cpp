/*
 * Keeps a cache of compiled expressions and a map from each text's lower-cased form to its cache
 * index, so the same text in any letter case compiles only once. AddExpression compiles or reuses
 * an entry and makes its chain current. The index-based accessors all go through GetResults, which
 * makes that entry current, records its index and evaluates it. FCurrentIndex is -1 whenever no
 * entry is current, and ClearExpressions empties the cache and the map together.
 */
#include "expr/compiled_chain.h"
#include "expr/number_text.h"
#include "expr/parser.h"
#include "expr/routines.h"

#include <cmath>
#include <cstdio>
#include <limits>

// One cache entry: the text in the letter case first given, with the chain compiled from it.
struct TExpressionParser::TCachedExpression {
  std::string Text;
  std::unique_ptr<TCompiledChain> Chain;
};

namespace {

// The cache's key: texts that differ only in letter case share one entry.
std::string CacheKey(const std::string& AText) {
  std::string key = AText;
  for (char& c : key)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return key;
}

} // namespace

TExpressionParser::TExpressionParser() = default;

TExpressionParser::~TExpressionParser() {
  // Drops the current chain before the entries that own the chains are destroyed with the members.
  MakeCurrent(nullptr);
}

int TExpressionParser::ExpressionCount() const {
  return static_cast<int>(Expressions.size());
}

const TExpressionParser::TCachedExpression& TExpressionParser::Entry(int AIndex) const {
  if (AIndex < 0 || AIndex >= ExpressionCount())
    throw EParserException("List index out of bounds (" + std::to_string(AIndex) + ")");
  return Expressions[AIndex];
}

void TExpressionParser::ReplaceInCompiled(TExprWord* AOld, TExprWord* ANew) {
  std::vector<TCompiledChain*> chains;
  for (TCachedExpression& e : Expressions)
    chains.push_back(e.Chain.get());
  ReplaceInChains(chains, AOld, ANew);
}

std::string TExpressionParser::CurrentExpressionText() const {
  return FCurrentIndex >= 0 ? Expressions[FCurrentIndex].Text : std::string();
}

// The cache matches texts without regard to letter case.
int TExpressionParser::AddExpression(const std::string& AnExpression) {
  // Clearing the current entry first means an empty text, or a compile that throws, leaves nothing
  // current.
  FCurrentIndex = -1;
  MakeCurrent(nullptr);
  if (AnExpression.empty())
    return -1;
  std::string key = CacheKey(AnExpression);
  if (auto hit = FTextIndex.find(key); hit != FTextIndex.end()) {
    MakeCurrent(Expressions[hit->second].Chain.get());
    FCurrentIndex = hit->second;
    return hit->second;
  }
  std::unique_ptr<TCompiledChain> chain = Compile(AnExpression);
  Expressions.push_back({AnExpression, std::move(chain)});
  FCurrentIndex = ExpressionCount() - 1;
  FTextIndex.emplace(std::move(key), FCurrentIndex);
  MakeCurrent(Expressions.back().Chain.get());
  return FCurrentIndex;
}

void TExpressionParser::ClearExpressions() {
  MakeCurrent(nullptr);
  Expressions.clear();
  FTextIndex.clear();
  FCurrentIndex = -1;
  RemoveGeneratedWords();
}

int TExpressionParser::ExpressionSize(int AIndex) const {
  if (AIndex < 0)
    return 0;
  const TCompiledChain& chain = *Entry(AIndex).Chain;
  int size = 0;
  // Counts the records whose word is not a variable, so a chain holding one variable has size 0.
  for (int i = 0; i < chain.Count; ++i)
    size += !chain.Records[i].ExprWord->isVariable();
  return size;
}

std::string TExpressionParser::Expression(int AIndex) const {
  return Entry(AIndex).Text;
}

double TExpressionParser::GetResults(int AIndex) {
  // A negative index yields NaN and leaves the current entry unchanged; an index past the end
  // throws in Entry.
  if (AIndex < 0)
    return std::numeric_limits<double>::quiet_NaN();
  MakeCurrent(Entry(AIndex).Chain.get());
  FCurrentIndex = AIndex;
  return EvaluateCurrent();
}

bool TExpressionParser::IsBoolean(int AIndex) const {
  if (AIndex < 0)
    return false;
  const TExpressionRec* last = Entry(AIndex).Chain->Last();
  return last && last->ExprWord->VarType() == vtBoolean;
}

double TExpressionParser::AsFloat(int AIndex) {
  return GetResults(AIndex);
}

bool TExpressionParser::AsBoolean(int AIndex) {
  // The expression is evaluated before its type is checked, so a non-boolean one still runs. A
  // result within 0.1 of zero, as 0.05, is false; 0.5 or -3 is true.
  const double value = GetResults(AIndex);
  if (!IsBoolean(AIndex))
    throw EParserException(MathError + "Expression is not boolean");
  return value >= 0.1 || value <= -0.1;
}

std::string TExpressionParser::AsString(int AIndex) {
  const double value = GetResults(AIndex);
  if (IsBoolean(AIndex)) {
    // A boolean result prints as False when NaN or within 0.1 of zero, and as True within 0.1 of
    // one; any other value, as 2, falls through to the number format.
    if (std::isnan(value) || (value > -0.1 && value < 0.1))
      return "False";
    if (value > 0.9 && value < 1.1)
      return "True";
  }
  return FormatG10(value);
}

std::string TExpressionParser::AsHexadecimal(int AIndex) {
  const double value = GetResults(AIndex);
  if (std::isnan(value))
    throw EParserException(MathError + "Invalid floating point operation");
  char buffer[32];
  // The rounded value is printed as unsigned, so a negative one shows its two's-complement bits:
  // -1 gives ffffffffffffffff after the FHexChar prefix.
  std::snprintf(buffer, sizeof buffer, "%llx",
                static_cast<unsigned long long>(RoundToInt64(value)));
  return std::string(1, FHexChar) + buffer;
}
