// The translation of one line of MATLAB model text into what the engine checks.
#include "expr/matlab_parser.h"
#include "expr/text_trim.h"

namespace {

bool IsControl(char c) {
  return static_cast<unsigned char>(c) <= 32;
}

// A "%" starts a comment, even inside a quoted string.
std::string StripComment(const std::string& s) {
  const size_t percent = s.find('%');
  return percent == std::string::npos ? s : TrimBlanks(s.substr(0, percent));
}

// The front is trimmed already, so only the back needs it after each ";".
std::string StripSemicolons(std::string s) {
  while (!s.empty() && s.back() == ';') {
    s.pop_back();
    while (!s.empty() && IsControl(s.back()))
      s.pop_back();
  }
  return s;
}

bool IsMatrixLiteral(const std::string& s) {
  if (s.front() != '[')
    return false;
  const size_t transpose = s.find("]'");
  return s.back() == ']' || (transpose != std::string::npos && transpose == s.size() - 2);
}

// Deletes the suffix after a name while its first occurrence follows one. Copied over one
// character at a time, the first occurrence is always the one that the copy ends with, since a
// deletion can only join a new one at the copy's end.
std::string StripSuffix(const std::string& s, const std::string& suffix) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    out += s[i];
    if (!out.ends_with(suffix))
      continue;
    const size_t p = out.size() - suffix.size();
    if (p == 0 || !IsWordChar(out[p - 1]))
      return out.append(s, i + 1);
    out.resize(p);
  }
  return out;
}

// The end of a reference to the toolbox's global structure starting at p.
size_t ReferenceEnd(const std::string& s, size_t p) {
  while (p < s.size()) {
    const char c = s[p];
    if (IsWordChar(c) || c == '.') {
      ++p;
      continue;
    }
    if (c != '(' && c != '{')
      break;
    const size_t close = s.find(c == '(' ? ')' : '}', p + 1);
    p = close == std::string::npos ? s.size() : close + 1;
  }
  return p;
}

// The "1" put in a reference's place cannot be part of a later one, so the text is read once.
std::string ReplaceGlobals(const std::string& s) {
  std::string out;
  size_t from = 0;
  for (size_t p = s.find("g_toval"); p != std::string::npos; p = s.find("g_toval", from)) {
    out.append(s, from, p - from).append(1, '1');
    from = ReferenceEnd(s, p);
  }
  return out.append(s, from);
}

} // namespace

std::string TranslateMATLAB(const std::string& line) {
  std::string s = TrimBlanks(line);
  if (s.empty() || s.front() == '%')
    return {};
  s = StripSemicolons(StripComment(s));
  if (s.empty() || IsMatrixLiteral(s))
    return {};
  if (s.compare(0, 3, "if ") == 0)
    s.erase(0, 3);
  if (s == "else" || s == "end")
    return {};
  s = StripSuffix(StripSuffix(s, ".flow"), ".outflow");
  return ReplaceGlobals(s);
}
