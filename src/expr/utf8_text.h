#pragma once
// Text is UTF-8 throughout the program: a "character" of the file formats and the dialogs is a
// code point, and a cut must never fall inside one, or the saved file would no longer be UTF-8.
#include <algorithm>
#include <cstddef>
#include <string>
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

// The code point of the character that fills text; a byte that starts no character stands for
// itself.
inline char32_t CodePointOf(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text.empty() ? 0 : text[0]);
  if (text.size() < 2 || lead < 0xC0)
    return lead;
  char32_t cp = lead & (lead >= 0xF0 ? 0x07 : lead >= 0xE0 ? 0x0F : 0x1F);
  for (std::size_t k = 1; k < text.size(); ++k)
    cp = (cp << 6) | (static_cast<unsigned char>(text[k]) & 0x3F);
  return cp;
}

// Characters that do not show as themselves: control characters, the byte-order mark and the
// marks that change the direction or joining of the text around them. TAB is not one of them.
inline bool IsInvisibleControl(char32_t cp) {
  return (cp < 0x20 && cp != '\t') || (cp >= 0x7F && cp <= 0x9F) ||
         (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202E) ||
         (cp >= 0x2060 && cp <= 0x206F) || cp == 0xFEFF;
}

// The text without its invisible control characters.
inline std::string WithoutInvisibleControls(std::string_view s) {
  std::string kept;
  kept.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t next = NextCharacterStart(s, i);
    if (!IsInvisibleControl(CodePointOf(s.substr(i, next - i))))
      kept.append(s.substr(i, next - i));
    i = next;
  }
  return kept;
}
