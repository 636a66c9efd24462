// MATLAB text as tokens, with MATLAB's reading of quotes and of blanks in brackets.
#include "expr/array_syntax_parts.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// ASCII digits only.
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsBlank(char c) {
  // The newline is among the blanks. SkipBlanks turns it into a row break when it stands inside
  // brackets.
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
bool At(std::string_view text, size_t i, char c) {
  // Bounds-checked, so callers may look one past the end.
  return i < text.size() && text[i] == c;
}
bool StartsWith(std::string_view text, size_t i, std::string_view what) {
  // The index is clamped, so an index past the end compares as the empty remainder.
  return text.substr(std::min(i, text.size())).starts_with(what);
}

// The character at text[i] as the message shows it: a whole UTF-8 sequence, not one byte of it.
std::string CharacterAt(std::string_view text, size_t i) {
  size_t length = 1;
  const auto lead = static_cast<unsigned char>(text[i]);
  // The lead byte gives the sequence length. A continuation byte or plain ASCII counts as 1, and
  // substr clamps a sequence cut short at the end.
  if (lead >= 0xF0)
    length = 4;
  else if (lead >= 0xE0)
    length = 3;
  else if (lead >= 0xC0)
    length = 2;
  return std::string(text.substr(i, length));
}

[[noreturn]] void Fail(const std::string& what, int position) {
  throw EArraySyntax(what + " at character " + std::to_string(position + 1));
}

// A literal beyond double's range: infinite when its first significant digit stands far left of
// the point, 0 when far right of it, as MATLAB reads 1e400 and 1e-400.
double OutOfRange(std::string_view literal) {
  const size_t e = literal.find_first_of("eE");
  const std::string_view mantissa = literal.substr(0, e);
  long exponent = 0;
  if (e != std::string_view::npos) {
    // A leading "+" is skipped because from_chars rejects it. An exponent too long for long is
    // taken as ±100000, which is far enough to settle the result.
    const std::string_view written = literal.substr(e + 1 + (At(literal, e + 1, '+') ? 1 : 0));
    if (std::from_chars(written.data(), written.data() + written.size(), exponent).ec !=
        std::errc())
      exponent = written.starts_with('-') ? -100000 : 100000;
  }
  const size_t point = std::min(mantissa.find('.'), mantissa.size());
  const size_t first = mantissa.find_first_not_of("0.");
  if (first == std::string_view::npos)
    return 0;
  // The position of the first significant digit relative to the point. "1e400": point 1, first 0,
  // lead 1; 1 + 400 > 0 gives infinity. "1e-400": 1 - 400 gives 0. In "0.5", lead is 0.
  const long lead =
      first < point ? static_cast<long>(point - first) : -static_cast<long>(first - point - 1);
  return lead + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

// The number that starts at text[i]: digits, an optional point and fraction, an optional
// exponent. A point followed by an operator's second character belongs to the operator (1./x).
size_t ScanNumber(std::string_view text, size_t i, int offset) {
  const size_t start = i;
  while (i < text.size() && IsDigit(text[i]))
    ++i;
  // The point stays outside the number when it starts "..", ".*", "./", ".\", ".^" or ".'". So
  // "1./x" is 1 then "./", and "1..." keeps its continuation.
  if (At(text, i, '.') && !StartsWith(text, i, "..") && !StartsWith(text, i, ".*") &&
      !StartsWith(text, i, "./") && !StartsWith(text, i, ".\\") && !StartsWith(text, i, ".^") &&
      !StartsWith(text, i, ".'")) {
    ++i;
    while (i < text.size() && IsDigit(text[i]))
      ++i;
  }
  if (At(text, i, 'e') || At(text, i, 'E')) {
    size_t j = i + 1;
    if (At(text, j, '+') || At(text, j, '-'))
      ++j;
    // "2e" and "2e+" fail, and the message shows the text up to where the digits were expected.
    if (j >= text.size() || !IsDigit(text[j]))
      Fail("the number " + std::string(text.substr(start, j - start)) + " lacks its exponent",
           static_cast<int>(start) + offset);
    while (j < text.size() && IsDigit(text[j]))
      ++j;
    i = j;
  }
  return i;
}

double NumberValue(std::string_view literal) {
  double value = 0;
  const auto [end, error] = std::from_chars(literal.data(), literal.data() + literal.size(), value);
  // A literal outside double's range is settled by where its digits stand, not by from_chars's own
  // value.
  if (error == std::errc::result_out_of_range)
    return OutOfRange(literal);
  return value;
}

// Whether the character after a blank in brackets starts a new element: [a -b] holds two,
// [a - b] one, [a ~= b] one.
bool StartsElement(std::string_view text, size_t i) {
  const char c = text[i];
  // Only called after a blank inside brackets. A name, an opener, a quote or "@" starts a new
  // element: "[a 'b']" holds two.
  if (IsArrayNameChar(c) || c == '(' || c == '[' || c == '{' || c == '\'' || c == '@')
    return true;
  if (c == '.')
    return i + 1 < text.size() && IsDigit(text[i + 1]);
  if (c == '~' || c == '!')
    return !At(text, i + 1, '=');
  // A sign followed by a blank is an operator, "[a - b]". A sign followed by anything else starts
  // an element, "[a -b]".
  if (c == '+' || c == '-')
    return i + 1 < text.size() && !IsBlank(text[i + 1]);
  return false;
}

// A "," is inserted only after a token that can end an operand, so "[a + b]" gets none after the
// "+".
bool EndsOperand(const TArrayToken& token) {
  switch (token.Kind) {
  case TArrayTokenKind::Number:
  case TArrayTokenKind::Name:
  case TArrayTokenKind::Text:
  case TArrayTokenKind::Transpose:
    return true;
  case TArrayTokenKind::Symbol:
    return token.Text == ")" || token.Text == "]" || token.Text == "}";
  case TArrayTokenKind::Finish:
    break;
  }
  return false;
}

// Tried before kSingles, so "<=" is one token rather than "<" and "=".
constexpr std::array<std::string_view, 7> kPairs = {"==", "~=", "!=", "<=", ">=", "&&", "||"};
constexpr std::string_view kSingles = "+-*/\\^<>~!&|=:,;()[]{}@";

class TTokenizer {
public:
  TTokenizer(std::string_view text, int offset) : FText(text), FOffset(offset) {}

  std::vector<TArrayToken> Run() {
    while (true) {
      const bool blank = SkipBlanks();
      if (FAt >= FText.size())
        break;
      // An inserted "," needs a skipped blank, innermost brackets "[" or "{", an operand just
      // ended and an element starting next. Inside "[f(a b)]" the innermost bracket is "(", so
      // none is inserted and the parser reports "b".
      if (blank && InBrackets() && !FTokens.empty() && EndsOperand(FTokens.back()) &&
          StartsElement(FText, FAt))
        Add(TArrayTokenKind::Symbol, ",", FAt, 0).Inserted = true;
      ReadToken();
    }
    // The Finish token stands at the text's end, plus the offset.
    Add(TArrayTokenKind::Finish, "", FText.size(), 0);
    return std::move(FTokens);
  }

private:
  std::string_view FText;
  int FOffset;
  size_t FAt = 0;
  std::vector<TArrayToken> FTokens;
  // A closer with nothing open is ignored. Any closer pops whatever opener is innermost.
  std::vector<char> FOpen; // the brackets open at this point, innermost last

  bool InBrackets() const { return !FOpen.empty() && FOpen.back() != '('; }

  TArrayToken& Add(TArrayTokenKind kind, std::string text, size_t at, size_t length) {
    TArrayToken& token = FTokens.emplace_back();
    token.Kind = kind;
    token.Text = std::move(text);
    token.Position = static_cast<int>(at) + FOffset;
    token.Length = static_cast<int>(length);
    return token;
  }

  // Blanks, comments and "..." continuations; a line end inside brackets ends a row. Whether
  // any were skipped.
  bool SkipBlanks() {
    bool skipped = false;
    while (FAt < FText.size()) {
      if (FText[FAt] == '%') {
        // Stops at the newline without passing it, so the newline is still read as a blank and can
        // still end a row.
        FAt = std::min(FText.find('\n', FAt), FText.size());
      } else if (StartsWith(FText, FAt, "...")) {
        const size_t lineEnd = FText.find('\n', FAt);
        // Skips past the newline, so a continued line adds no row break inside brackets.
        FAt = lineEnd == std::string_view::npos ? FText.size() : lineEnd + 1;
      } else if (IsBlank(FText[FAt])) {
        if (FText[FAt] == '\n' && InBrackets())
          Add(TArrayTokenKind::Symbol, ";", FAt, 1);
        ++FAt;
      } else {
        break;
      }
      // Comments and continuations count as skipped blanks, which lets a "," be inserted after
      // them.
      skipped = true;
    }
    return skipped;
  }

  void ReadToken() {
    const size_t start = FAt;
    const char c = FText[start];
    // ".5" is a number; a "." followed by anything else goes to the operator branch below.
    if (IsDigit(c) || (c == '.' && start + 1 < FText.size() && IsDigit(FText[start + 1]))) {
      FAt = ScanNumber(FText, start, FOffset);
      const std::string_view literal = FText.substr(start, FAt - start);
      Add(TArrayTokenKind::Number, std::string(literal), start, literal.size()).Value =
          NumberValue(literal);
      return;
    }
    if (IsArrayNameStart(c)) {
      while (FAt < FText.size() && IsArrayNameChar(FText[FAt]))
        ++FAt;
      Add(TArrayTokenKind::Name, std::string(FText.substr(start, FAt - start)), start, FAt - start);
      return;
    }
    if (c == '\'') {
      // Decided only by the character just before the quote: "a'" is a transpose, while "a 'b'"
      // opens a text.
      if (QuoteIsTranspose(FText, start)) {
        FAt = start + 1;
        Add(TArrayTokenKind::Transpose, "'", start, 1);
      } else {
        ReadText();
      }
      return;
    }
    if (c == '.') {
      // ".'" becomes a Transpose token and the others Symbol tokens. A lone "." is refused.
      if (start + 1 < FText.size() &&
          std::string_view("'*/\\^").find(FText[start + 1]) != std::string_view::npos) {
        FAt = start + 2;
        const std::string op(FText.substr(start, 2));
        Add(op == ".'" ? TArrayTokenKind::Transpose : TArrayTokenKind::Symbol, op, start, 2);
        return;
      }
      Fail("unexpected '.'", static_cast<int>(start) + FOffset);
    }
    for (std::string_view pair : kPairs)
      if (StartsWith(FText, start, pair)) {
        FAt = start + 2;
        Add(TArrayTokenKind::Symbol, std::string(pair), start, 2);
        return;
      }
    if (kSingles.find(c) == std::string_view::npos)
      Fail("unexpected '" + CharacterAt(FText, start) + "'", static_cast<int>(start) + FOffset);
    FAt = start + 1;
    Add(TArrayTokenKind::Symbol, std::string(1, c), start, 1);
    // Tracks the open brackets so that InBrackets knows where blanks and line ends separate
    // elements.
    if (c == '(' || c == '[' || c == '{')
      FOpen.push_back(c);
    else if ((c == ')' || c == ']' || c == '}') && !FOpen.empty())
      FOpen.pop_back();
  }

  // A quoted text; a doubled quote inside stands for one.
  void ReadText() {
    const size_t start = FAt;
    const size_t after = SkipQuotedText(FText, start);
    if (after == std::string_view::npos)
      Fail("the text has no closing quote", static_cast<int>(start) + FOffset);
    std::string contents;
    // Runs between the quotes. Of a doubled quote it keeps one and skips the other, so 'it''s'
    // holds it's.
    for (size_t i = start + 1; i + 1 < after; ++i) {
      contents += FText[i];
      if (FText[i] == '\'')
        ++i;
    }
    FAt = after;
    Add(TArrayTokenKind::Text, std::move(contents), start, after - start);
  }
};

} // namespace

bool IsArrayNameStart(char c) {
  // ASCII letters only. Digits and "_" may follow, but never start a name.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsArrayNameChar(char c) {
  return IsArrayNameStart(c) || IsDigit(c) || c == '_';
}

bool IsArrayKeyword(std::string_view word) {
  static constexpr std::array<std::string_view, 20> kKeywords = {
      "break",      "case",   "catch",    "classdef", "continue", "else",      "elseif",
      "end",        "for",    "function", "global",   "if",       "otherwise", "parfor",
      "persistent", "return", "spmd",     "switch",   "try",      "while"};
  // "end" is on this list, but the parser checks for it before consulting the list.
  return std::ranges::find(kKeywords, word) != kKeywords.end();
}

bool QuoteIsTranspose(std::string_view text, size_t at) {
  // A quote at the very start opens a text.
  if (at == 0)
    return false;
  const char before = text[at - 1];
  // A quote after a name character, a closer, another quote or a "." closes an operand. So "a''"
  // is two transposes.
  return IsArrayNameChar(before) || before == ')' || before == ']' || before == '}' ||
         before == '\'' || before == '.';
}

size_t SkipQuotedText(std::string_view text, size_t at) {
  for (size_t i = at + 1; i < text.size(); ++i) {
    if (text[i] != '\'')
      continue;
    // A doubled quote is skipped as a pair. For 'ab' at 0 the result is 4, just past the closing
    // quote.
    if (!At(text, i + 1, '\''))
      return i + 1;
    ++i;
  }
  return std::string_view::npos;
}

std::vector<TArrayToken> TokenizeArrayText(std::string_view text, int offset) {
  return TTokenizer(text, offset).Run();
}
