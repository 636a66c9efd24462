#pragma once
// The pieces the expression parser and the function parser share: tokens, the quote rule, the
// scan over a line's top level, and expressions parsed where they stand in a longer line.
#include "expr/array_syntax.h"

#include <string>
#include <string_view>
#include <vector>

// Deeper nesting than this is refused, so that neither the parser nor whoever walks the tree
// runs out of stack.
constexpr int kArrayMaxNesting = 256;
// Left-associative chains (a + b + c ...) deepen the tree without nesting the text.
constexpr int kArrayMaxTreeDepth = 2000;

enum class TArrayTokenKind { Number, Name, Text, Symbol, Transpose, Finish };

struct TArrayToken {
  TArrayTokenKind Kind = TArrayTokenKind::Finish;
  std::string Text; // the name, the text's contents, or the symbol ("+", ".*", "(", ",", ...)
  double Value = 0;
  int Position = 0;
  int Length = 0;        // of its characters in the text; 0 for one the tokenizer inserted
  bool Inserted = false; // a "," standing for the blank that separates elements in brackets
};

// The text's tokens, the last one Finish; a "%" outside texts comments out the rest of its line.
// Inside brackets a blank between two elements becomes a "," and a line end a ";", as MATLAB reads
// them. offset is added to every position. Throws EArraySyntax for a character or number it cannot
// read.
std::vector<TArrayToken> TokenizeArrayText(std::string_view text, int offset = 0);

// Whether the quote at text[at] closes an operand (a transpose) rather than opening a text.
bool QuoteIsTranspose(std::string_view text, size_t at);
// The index just past the text that opens at text[at], or npos when it never closes.
size_t SkipQuotedText(std::string_view text, size_t at);

// Calls visit(i) for each character of the text outside quoted texts whose bracket depth, counted
// before the character, is 0. Stops at a comment (or a "..." continuation, which comments out
// the rest of its line) or when visit returns false, and returns where it stopped (the text's
// size when it read to the end).
template <class TVisit> size_t ForEachTopLevel(std::string_view text, TVisit visit) {
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%' || text.substr(i, 3) == "...")
      return i;
    if (c == '\'' && !QuoteIsTranspose(text, i)) {
      const size_t after = SkipQuotedText(text, i);
      if (after == std::string_view::npos)
        return text.size();
      i = after - 1;
      continue;
    }
    if (depth == 0 && !visit(i))
      return i;
    if (c == '(' || c == '[' || c == '{')
      ++depth;
    else if ((c == ')' || c == ']' || c == '}') && depth > 0)
      --depth;
  }
  return text.size();
}

// ParseArrayExpression for text that stands at offset in a longer line: positions, and the
// characters the messages name, count from the line's start.
std::unique_ptr<TArrayNode> ParseArrayExpressionAt(std::string_view text, int offset);

bool IsArrayNameStart(char c);
bool IsArrayNameChar(char c);
// The language's reserved words, which name nothing.
bool IsArrayKeyword(std::string_view word);
