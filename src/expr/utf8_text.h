#pragma once
// Text is UTF-8 throughout the program: a "character" of the file formats and the dialogs is a
// code point, and a cut must never fall inside one, or the saved file would no longer be UTF-8.
#include <algorithm>
#include <cstddef>
#include <string_view>

// A byte that continues a multi-byte character.
inline bool IsUtf8Continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

inline std::size_t Utf8CharacterCount(std::string_view s) {
  return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) {
    return !IsUtf8Continuation(c);
  }));
}

// Where the character after the one starting at pos starts.
inline std::size_t NextCharacterStart(std::string_view s, std::size_t pos) {
  if (pos >= s.size())
    return s.size();
  ++pos;
  while (pos < s.size() && IsUtf8Continuation(s[pos]))
    ++pos;
  return pos;
}

// Where the character before pos starts.
inline std::size_t PreviousCharacterStart(std::string_view s, std::size_t pos) {
  if (pos == 0)
    return 0;
  --pos;
  while (pos > 0 && IsUtf8Continuation(s[pos]))
    --pos;
  return pos;
}

// The text without its last count characters.
inline std::string_view WithoutLastCharacters(std::string_view s, std::size_t count) {
  std::size_t end = s.size();
  for (; count > 0 && end > 0; --count)
    end = PreviousCharacterStart(s, end);
  return s.substr(0, end);
}
