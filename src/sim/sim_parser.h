#pragma once
// The dialect's parser as the simulator uses it: it hands out compiled chains instead of keeping
// one current. Internal to the simulation layer.
#include "expr/matlab_parser.h"

#include <memory>
#include <string>

class TSimParser : public TMATLABParser {
public:
  // Unknown names become generated words: the word count tells without walking the words.
  std::unique_ptr<TCompiledChain> CompileText(const std::string& text, bool& unknownNames) {
    const int before = WordsList.Count();
    std::unique_ptr<TCompiledChain> chain = Compile(text);
    unknownNames = WordsList.Count() != before;
    return chain;
  }
  void ForgetUnknownNames() { RemoveGeneratedWords(); }
};
