/*
 * Splits a model file into its model and command texts and rebuilds the file from the edited
 * texts. SchemeStart walks the lines the same way SplitModelPreview does, so both agree on where
 * the scheme section begins.
 */
#include "editor/model_preview.h"

#include "modelfile/model_text.h"
#include "modelfile/text_file.h"

#include <algorithm>
#include <string_view>

namespace {

// Where the scheme section begins, as the preview split sees it: the first "%scheme" after the
// "%commands" line; the end when there is none.
size_t SchemeStart(const std::vector<std::string>& lines) {
  // A file that does not open with "%model" counts as having no scheme, so keeping its scheme adds
  // nothing.
  if (lines.empty() || lines.front() != ModelMarker)
    return lines.size();
  const auto commands = std::find(lines.begin() + 1, lines.end(), CommandsMarker);
  if (commands == lines.end())
    return lines.size();
  return std::find(commands + 1, lines.end(), SchemeMarker) - lines.begin();
}

} // namespace

// Example: "%model", "a=1", "%commands", "run", "%scheme", "x" gives ModelLines ["a=1"],
// CommandLines ["run"] and HasScheme true. Without "%commands", every later line is a model line.
TModelPreview SplitModelPreview(const std::vector<std::string>& fileLines) {
  TModelPreview preview;
  if (fileLines.empty() || fileLines.front() != ModelMarker)
    return preview;
  auto line = fileLines.begin() + 1;
  for (; line != fileLines.end() && *line != CommandsMarker; ++line)
    preview.ModelLines.push_back(*line);
  if (line == fileLines.end())
    return preview;
  for (++line; line != fileLines.end() && *line != SchemeMarker; ++line)
    preview.CommandLines.push_back(*line);
  preview.HasScheme = line != fileLines.end();
  return preview;
}

std::vector<std::string> BuildModelPreviewLines(const std::vector<std::string>& oldFileLines,
                                                const std::vector<std::string>& modelLines,
                                                const std::vector<std::string>& commandLines,
                                                bool keepScheme) {
  std::vector<std::string> lines;
  // The two extra slots are for the two markers.
  lines.reserve(modelLines.size() + commandLines.size() + oldFileLines.size() + 2);
  lines.emplace_back(ModelMarker);
  lines.insert(lines.end(), modelLines.begin(), modelLines.end());
  lines.emplace_back(CommandsMarker);
  lines.insert(lines.end(), commandLines.begin(), commandLines.end());
  // SchemeStart points at the "%scheme" line itself, so the marker is copied along with the old
  // scheme lines. An old file without one adds nothing.
  if (keepScheme)
    lines.insert(lines.end(), oldFileLines.begin() + SchemeStart(oldFileLines), oldFileLines.end());
  return lines;
}

void SaveModelPreview(const std::filesystem::path& fileName,
                      const std::vector<std::string>& lines) {
  SaveTextFileLines(fileName, lines, IsHandOverFile(fileName) ? sbNoBackup : sbBackup);
}
