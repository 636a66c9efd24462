#pragma once
// The MATLAB dialect: the toolbox's vocabulary and the translation of its syntax.
#include "expr/parser.h"

#include <string>

class TMATLABParser : public TExpressionParser {
public:
  TMATLABParser();
  // Compiles the translation of the text; one that translates to nothing passes unchecked.
  int AddExpression(const std::string& AnExpression) override;
  // Only registers the unknown names of the translated text; compiles nothing.
  void AddExpressionNoCheck(const std::string& AnExpression);

protected:
  void DefineBuiltinWords() override;
};

// The dialect's translation steps of one line into the parser's syntax.
std::string TranslateMATLAB(const std::string& line);
