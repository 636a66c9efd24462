#pragma once
// The MATLAB dialect: the toolbox's vocabulary and the translation of its syntax.
#include "expr/parser.h"

#include <string>

// Whose values the operators and functions give: MATLAB's, or the toolbox parser's own routines
// (bitwise logic on rounded values, comparisons with a tolerance, signs binding tighter than
// powers), kept as the base dialect.
enum TDialectRoutines { drMATLAB, drBase };

class TMATLABParser : public TExpressionParser {
public:
  explicit TMATLABParser(TDialectRoutines ARoutines = drMATLAB);
  // Compiles the translation of the text; one that translates to nothing passes unchecked.
  int AddExpression(const std::string& AnExpression) override;
  // Only registers the unknown names of the translated text; compiles nothing.
  void AddExpressionNoCheck(const std::string& AnExpression);

protected:
  void DefineBuiltinWords() override;

private:
  TDialectRoutines FRoutines;
};

// The dialect's translation steps of one line into the parser's syntax.
std::string TranslateMATLAB(const std::string& line);
