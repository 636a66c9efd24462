#pragma once
// The text rules of the model file: its sections, the continued lines of the scheme section, the
// blank collapsing of command lines and the data-file paths, which are marked "#F#"..."#/F#" in
// memory and stored relative to the model folder.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Hands out physical lines one after the other.
class TLineSource {
public:
  explicit TLineSource(std::span<const std::string> lines) : FLines(lines) {}
  bool Eof() const { return FPos >= FLines.size(); }
  // An empty line once the lines are used up.
  std::string ReadLine();

private:
  std::span<const std::string> FLines;
  size_t FPos = 0;
};

// One logical line of the scheme section: a physical line holding "..." loses its last three
// characters and continues on the next one; every piece is trimmed of blanks.
std::string ReadSchemeLine(TLineSource& source);

// The lines that start the three sections of a model file.
inline constexpr std::string_view ModelMarker = "%model";
inline constexpr std::string_view CommandsMarker = "%commands";
inline constexpr std::string_view SchemeMarker = "%scheme";

struct TModelFileSections {
  std::vector<std::string> ModelLines;
  std::vector<std::string> CommandLines;
  std::vector<std::string> SchemeLines;
};

// Splits the lines of a model file into its three sections, keeping non-empty lines only. Without
// "%model" nothing is read; without "%commands" the rest are model lines; without "%scheme" the
// scheme is empty. A model line "%commands" or a command line "%scheme" followed by blanks loses
// one of them: it was written so to tell it from the marker.
TModelFileSections SplitModelFile(const std::vector<std::string>& fileLines);

// The lines of a model file: the model lines as they are, the command lines with their blanks
// collapsed and the scheme lines, both with data paths made relative to the model folder. A line
// that would end its section early gets a blank at its end.
std::vector<std::string> ModelFileLines(const TModelFileSections& sections,
                                        const std::filesystem::path& modelFolder);

// One pass replacing each pair of blanks by one, left to right, without overlap.
std::string HalveBlankPairs(std::string_view line);

// A command line as it is written: runs of blanks collapsed in three passes, the data path made
// relative and written as the text of the MATLAB string around it. The path keeps its blanks.
std::string CommandLineForFile(std::string_view line, const std::filesystem::path& modelFolder);

// The text inside a MATLAB string literal: every quote doubled.
std::string MatlabStringText(std::string_view text);

struct TMatlabString {
  std::string Text; // as MATLAB reads it, quotes single again
  size_t End = 0;   // just after the closing quote
};

// The string literal whose opening quote stands at open; none when it is not closed.
std::optional<TMatlabString> ReadMatlabString(std::string_view line, size_t open);

// The first "#F#"path"#/F#" replaced by the path relative to the model folder, "/" separated.
std::string RelativeDataPath(std::string_view line, const std::filesystem::path& modelFolder);

// A stored data path made absolute against the model folder; "\" is read as a separator and
// markers around the path are dropped. Empty for an empty path.
std::string AbsoluteDataPath(std::string_view storedPath, const std::filesystem::path& modelFolder);

// The path between the markers that keep it recognisable inside a line.
std::string MarkDataPath(std::string_view path);

// The in-memory form of a stored path: absolute and marked; empty for an empty path.
std::string MarkedAbsoluteDataPath(std::string_view storedPath,
                                   const std::filesystem::path& modelFolder);

// The name a model file is saved under: ".ini" added when the name has no "." at all, and the
// model folder put before a name without a folder.
std::string CompleteModelFileName(std::string_view name, const std::filesystem::path& modelFolder);

// A ".tmp" file (compared exactly) is a hand-over file: no backup, not a recent file.
bool IsHandOverFile(const std::filesystem::path& fileName);
