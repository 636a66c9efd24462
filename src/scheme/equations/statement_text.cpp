/*
 * Rewrites an expression's encoded line breaks, joining them into blanks for a single statement or
 * turning each one into CR LF; both copy the text in one pass.
 */
#include "scheme/equations/statement_text.h"

#include "expr/text_trim.h"

std::string OneStatement(std::string_view expression) {
  if (expression.find(EncodedLineBreak) == std::string_view::npos)
    return std::string(expression);
  std::string s;
  s.reserve(expression.size());
  int rows = 0; // depth of square brackets and braces
  for (size_t i = 0; i < expression.size(); ++i) {
    const char c = expression[i];
    // At depth zero the blanks on both sides of a break collapse into one, so "a = 1 \n  + 2"
    // becomes "a = 1 + 2"; inside "[1 2\n3 4]" the backslash and n are copied as they are.
    if (rows == 0 && expression.substr(i, EncodedLineBreak.size()) == EncodedLineBreak) {
      while (!s.empty() && s.back() == ' ')
        s.pop_back();
      s += ' ';
      i += EncodedLineBreak.size() - 1;
      while (i + 1 < expression.size() && expression[i + 1] == ' ')
        ++i;
      continue;
    }
    s += c;
    if (c == '[' || c == '{')
      ++rows;
    else if ((c == ']' || c == '}') && rows > 0)
      --rows;
  }
  return TrimBlanks(s);
}

std::string DecodedLineBreaks(std::string_view expression) {
  std::string s;
  s.reserve(expression.size());
  for (size_t i = 0; i < expression.size(); ++i) {
    if (expression.substr(i, EncodedLineBreak.size()) == EncodedLineBreak) {
      s += "\r\n";
      i += EncodedLineBreak.size() - 1;
      continue;
    }
    s += expression[i];
  }
  return s;
}
