#pragma once
// A model file seen as two editable texts, its model equations and its command section, with its
// scheme section kept or dropped as a whole when the texts are written back.
#include <filesystem>
#include <string>
#include <vector>

struct TModelPreview {
  std::vector<std::string> ModelLines;
  std::vector<std::string> CommandLines;
  bool HasScheme = false; // a "%scheme" line was reached
};

// The two texts of a file whose first line is exactly "%model": the lines up to "%commands" and
// from there up to "%scheme", empty lines kept. Any other file previews empty.
TModelPreview SplitModelPreview(const std::vector<std::string>& fileLines);

// The file's lines rebuilt from the edited texts: "%model", the model lines, "%commands", the
// command lines and, when the scheme is kept, the old lines from the scheme marker on. The marker
// is found as SplitModelPreview finds it, so no line is written twice.
std::vector<std::string> BuildModelPreviewLines(const std::vector<std::string>& oldFileLines,
                                                const std::vector<std::string>& modelLines,
                                                const std::vector<std::string>& commandLines,
                                                bool keepScheme);

// Writes the rebuilt lines over the file safely, after moving the old file to its backup (not for
// a ".tmp" hand-over file). Throws ETextFileError.
void SaveModelPreview(const std::filesystem::path& fileName, const std::vector<std::string>& lines);
