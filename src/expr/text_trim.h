#pragma once
// Texts are trimmed of every character with a code up to 32, as the model files and the
// dialect treat blanks, tabs and stray control characters alike.
#include <string>
#include <string_view>

inline std::string_view TrimBlanksView(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
    s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
    s.remove_suffix(1);
  return s;
}

inline std::string TrimBlanks(const std::string& s) {
  return std::string(TrimBlanksView(s));
}

// A character of a name in the dialect: an ASCII letter, a digit or "_".
inline bool IsWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}
