/*
 * Small text helpers for model and command lines: identifier tests, removing blanks, cutting a
 * line to its statement, quoting for messages, finding the assignment's "=" and removing "(t)"
 * after chosen names.
 */
#include "sim/sim_text.h"

#include "expr/text_trim.h"

#include <algorithm>
#include <string_view>

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

} // namespace

// The first character must be a word character that is not a digit, so "x1" passes and "1x" fails.
bool IsIdentifier(const std::string& s) {
  if (s.empty() || IsDigit(s[0]) || !IsWordChar(s[0]))
    return false;
  return std::all_of(s.begin(), s.end(), IsWordChar);
}

// Drops every byte at or below the space, tabs and line breaks included; bytes above 127 compare
// as unsigned and stay.
std::string WithoutBlanks(const std::string& s) {
  std::string out;
  for (char c : s)
    if (static_cast<unsigned char>(c) > ' ')
      out += c;
  return out;
}

// The text before a "%" comment, without trailing ";".
std::string Statement(const std::string& line) {
  // For example, "x = 1 ;; % note" gives "x = 1".
  std::string s = TrimBlanks(line.substr(0, line.find('%')));
  while (!s.empty() && s.back() == ';')
    s = TrimBlanks(s.substr(0, s.size() - 1));
  return s;
}

// The "=" of an assignment: not part of "==", "<=", ">=" or "~=".
std::string Quoted(const std::string& statement) {
  return "\"" + statement + "\"";
}

// A "==" is skipped as a pair, and an "=" after "<", ">", "~" or "=" is skipped, so "y = a==b"
// gives 2 and "a <= b" gives npos.
size_t AssignmentPos(const std::string& s) {
  for (size_t p = 0; p < s.size(); ++p) {
    if (s[p] != '=')
      continue;
    if (p + 1 < s.size() && s[p + 1] == '=') {
      ++p;
      continue;
    }
    if (p > 0 && std::string_view("<>~=").find(s[p - 1]) != std::string_view::npos)
      continue;
    return p;
  }
  return std::string::npos;
}

// With isName true only for x, "x(t) + f(t)" becomes "x + f(t)"; blanks before and inside the
// parentheses are allowed, and a line without "(" comes back unchanged.
std::string DropCurrentTime(const std::string& s,
                            const std::function<bool(const std::string&)>& isName) {
  if (s.find('(') == std::string::npos)
    return s;
  std::string out;
  size_t p = 0;
  while (p < s.size()) {
    if (!IsWordChar(s[p]) || (p > 0 && IsWordChar(s[p - 1]))) {
      out += s[p++];
      continue;
    }
    size_t end = p;
    while (end < s.size() && IsWordChar(s[end]))
      ++end;
    const size_t word = p, length = end - p;
    out.append(s, word, length);
    p = end;
    // "(t)" after the word, blanks allowed inside
    size_t q = p;
    const auto skip = [&] {
      while (q < s.size() && s[q] == ' ')
        ++q;
    };
    const auto next = [&](char c) {
      skip();
      return q < s.size() && s[q++] == c;
    };
    if (next('(') && next('t') && next(')') && isName(s.substr(word, length)))
      p = q;
  }
  return out;
}
