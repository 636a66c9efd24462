// Compiling step 1: the text becomes a list of words.
#include "expr/compiler.h"

#include "expr/parser.h"
#include "expr/text_trim.h"
#include "expr/utf8_text.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsNameChar(char c) {
  return IsLetter(c) || IsDigit(c) || c == '_';
}
bool IsLowerHexDigit(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f');
}

enum TTokenKind { tkWord, tkNumber, tkString };

struct TToken {
  std::size_t End;
  TTokenKind Kind;
};

size_t SkipDigits(std::string_view s, size_t p) {
  while (p < s.size() && IsDigit(s[p]))
    ++p;
  return p;
}

// Digits, an optional fraction and an optional exponent.
size_t ScanNumber(std::string_view s, size_t p, char decim) {
  p = SkipDigits(s, p);
  if (p < s.size() && s[p] == decim)
    p = SkipDigits(s, p + 1);
  if (p < s.size() && (s[p] == 'e' || s[p] == 'E')) {
    ++p;
    if (p < s.size() && (s[p] == '+' || s[p] == '-'))
      ++p;
    p = SkipDigits(s, p);
  }
  return p;
}

size_t ScanName(std::string_view s, size_t p) {
  while (p < s.size() && IsNameChar(s[p]))
    ++p;
  return p;
}

// The extent of an operator token starting with c at p.
size_t ScanSymbol(std::string_view s, size_t p, const TExpressList& words) {
  char c = s[p];
  char next = p + 1 < s.size() ? s[p + 1] : '\0';
  switch (c) {
  case '<':
  case '>':
  case '=':
    return p + ((next == '<' || next == '=' || next == '>') ? 2 : 1);
  case '!':
  case ':':
  case '~':
    return p + (next == '=' ? 2 : 1);
  case '&':
  case '|':
    return p + (next == c ? 2 : 1);
  case '.':
    return p + ((next == '*' || next == '/' || next == '^') ? 2 : 1);
  case '[':
    return p + (next == ']' ? 2 : 1);
  case '+':
  case '-':
    return p + ((next == c && words.Find(std::string{c, c})) ? 2 : 1);
  default:
    // A character beyond ASCII is one token with all its bytes: a name made of some of them
    // would make the model file invalid UTF-8, and the whole file would then read as
    // Windows-1252.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0xC0)
      return p + 1;
    return NextCharacterStart(s, p);
  }
}

} // namespace

// The words made for the unknown names of one text. They join the sorted word list in one
// merge rather than in one insertion each.
class TFreshWords {
public:
  explicit TFreshWords(TExpressList& AList) : FList(AList) {}

  // The word of that name in the list or among the fresh ones, or null.
  TExprWord* Find(const std::string& AName) const {
    if (TExprWord* known = FList.Find(AName))
      return known;
    auto hit = FByName.find(AName);
    return hit == FByName.end() ? nullptr : hit->second;
  }

  TExprWord* Add(std::unique_ptr<TExprWord> AWord) {
    TExprWord* word = AWord.get();
    FWords.push_back(std::move(AWord));
    FByName.emplace(word->Name(), word);
    return word;
  }

  // The list takes them all, or none when it cannot grow.
  void MoveToList() {
    std::vector<TExprWord*> words;
    for (const auto& w : FWords)
      words.push_back(w.get());
    FList.AddNew(words);
    for (auto& w : FWords)
      (void)w.release();
    FWords.clear();
    FByName.clear();
  }

private:
  TExpressList& FList;
  std::vector<std::unique_ptr<TExprWord>> FWords;
  std::unordered_map<std::string_view, TExprWord*> FByName;
};

// Tokenize: the words of the text; those made for unknown names stay registered even when
// reading fails part way.
void TExprCompiler::Tokenize() {
  TFreshWords fresh(FParser.WordsList);
  try {
    ReadTokens(fresh);
  } catch (...) {
    fresh.MoveToList();
    throw;
  }
  fresh.MoveToList();
}

// ReadTokens: one token at a time by its first character.
void TExprCompiler::ReadTokens(TFreshWords& AFresh) {
  const std::string_view text = TrimBlanksView(FText);
  const char hex = FParser.FHexChar;
  const char decim = FParser.FDecimSeparator;
  size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && text[pos] == ' ')
      ++pos;
    if (pos >= text.size())
      break;
    const char c = text[pos];
    const char next = pos + 1 < text.size() ? text[pos + 1] : '\0';
    TToken token{pos + 1, tkWord};
    bool hexNumber = false;
    if (c == hex) {
      if (pos + 1 < text.size() && IsLowerHexDigit(next)) {
        size_t end = pos + 1;
        while (end < text.size() && IsLowerHexDigit(text[end]))
          ++end;
        token = {end, tkNumber};
        hexNumber = true;
      } else {
        token = {ScanName(text, pos + 1), tkWord};
      }
    } else if (IsDigit(c) || (c == decim && (IsDigit(next) || pos + 1 == text.size()))) {
      token = {ScanNumber(text, pos, decim), tkNumber};
    } else if (c == '\'') {
      size_t close = text.find('\'', pos + 1);
      token = {close == std::string_view::npos ? text.size() : close + 1, tkString};
    } else if (IsLetter(c) || c == '_') {
      token = {ScanName(text, pos), tkWord};
    } else {
      token = {ScanSymbol(text, pos, FParser.WordsList), tkWord};
    }
    std::string_view slice = text.substr(pos, token.End - pos);
    pos = token.End;
    if (token.Kind != tkString)
      slice = TrimBlanksView(slice);
    if (slice.empty())
      continue;
    if (hexNumber) {
      std::string digits(slice.substr(1));
      if (digits.size() > 16)
        throw EParserException("'" + std::string(slice) + "' is not a valid integer value");
      std::uint64_t value = std::stoull(digits, nullptr, 16);
      std::string decimal = std::to_string(value);
      FTokens.Add(AddConstant(std::make_unique<TDoubleConstant>(decimal, decimal, '.')));
      continue;
    }
    if (token.Kind == tkNumber) {
      std::string literal(slice);
      FTokens.Add(AddConstant(std::make_unique<TDoubleConstant>(literal, literal, decim)));
      continue;
    }
    if (token.Kind == tkString) {
      FTokens.Add(AddConstant(std::make_unique<TStringConstant>(std::string(slice))));
      continue;
    }
    std::string name(slice);
    TExprWord* word = AFresh.Find(name);
    if (!word) {
      if (pos < text.size() && text[pos] == '(')
        word = AFresh.Add(std::make_unique<TGeneratedFunction>(name));
      else
        word = AFresh.Add(std::make_unique<TGeneratedVariable>(name));
    }
    FTokens.Add(word);
  }
}
