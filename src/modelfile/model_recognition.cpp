/*
 * Decides whether a file's lines may be a model before they replace the editor's model, and finds
 * a component block that was cut short. NotAModelReason refuses NUL characters first, then accepts
 * any section marker or any line that ReadsAsEquation. UnfinishedComponentBlock looks only at the
 * last component header and the lines after it.
 */
#include "modelfile/model_recognition.h"

#include "expr/text_trim.h"
#include "modelfile/model_text.h"
#include "scheme/equations/equations.h"

#include <algorithm>
#include <string_view>

namespace {

bool IsNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsComponentHeader(const std::string& line) {
  return line.starts_with("%[") && line != "%[data]";
}

} // namespace

bool HasSectionMarker(const std::vector<std::string>& fileLines) {
  return std::any_of(fileLines.begin(), fileLines.end(), [](const std::string& line) {
    return line == ModelMarker || line == CommandsMarker || line == SchemeMarker;
  });
}

bool ReadsAsEquation(const std::string& line) {
  const std::string_view text = TrimBlanksView(line);
  if (text.empty() || !IsNameStart(text[0]))
    return false;
  // The right side is what follows position assignment and the left side the text before position
  // assignment-1; a non-positive result counts as no "=", and a blank right side fails, so "x ="
  // is refused.
  const int assignment = PosAssignment(std::string(text));
  if (assignment <= 0 || TrimBlanksView(text.substr(static_cast<size_t>(assignment))).empty())
    return false;
  // After the leading name one quote may follow, then nothing or a part in parentheses: "N' = r*N"
  // leaves "" and passes, "x y = 1" leaves " y" and fails.
  std::string_view left = TrimBlanksView(text.substr(0, static_cast<size_t>(assignment - 1)));
  size_t end = 0;
  while (end < left.size() && IsWordChar(left[end]))
    ++end;
  left.remove_prefix(end);
  if (left.starts_with('\''))
    left.remove_prefix(1);
  return left.empty() || (left.starts_with('(') && left.ends_with(')'));
}

std::string NotAModelReason(const std::vector<std::string>& fileLines) {
  const bool hasNul = std::any_of(fileLines.begin(), fileLines.end(), [](const std::string& line) {
    return line.find('\0') != std::string::npos;
  });
  // The NUL test runs before the marker test, so a binary file that holds a marker line is still
  // refused.
  if (hasNul)
    return "it holds NUL characters, which no model file has";
  if (HasSectionMarker(fileLines) ||
      std::any_of(fileLines.begin(), fileLines.end(), ReadsAsEquation))
    return "";
  return "it has neither a %model section nor any line that reads as an equation";
}

std::string UnfinishedComponentBlock(const std::vector<std::string>& schemeLines) {
  // Only the last header counts, since a file cut short loses its end; "%[data]" is no component
  // header.
  const auto header = std::find_if(schemeLines.rbegin(), schemeLines.rend(), IsComponentHeader);
  if (header == schemeLines.rend())
    return "";
  // header.base() is the line after the header; the block runs to the next "%[data]" line or to
  // the end of the scheme lines.
  const auto blockEnd = std::find(header.base(), schemeLines.end(), std::string("%[data]"));
  auto has = [&](std::string_view key) {
    return std::any_of(header.base(), blockEnd,
                       [&](const std::string& line) { return line.starts_with(key); });
  };
  // Every block names its symbol; flows and trains end with their valve's direction.
  const bool flowKind = header->starts_with("%[Flow;") || header->starts_with("%[Train;");
  if (!has("%sym=") || (flowKind && !has("$VeV=")))
    return *header;
  return "";
}
