/*
 * Splits the lines of a model file into model, command and scheme sections and builds file lines
 * back from them, turning data paths from the marked absolute form used in memory into the
 * relative form written to disk. SplitModelFile walks the three marker lines in order.
 * ModelFileLines writes them in the same order and adds a blank to any line that would read as the
 * marker ending its section. On writing, command and scheme lines pass through WithRelativePath,
 * which rewrites only the first marked path of a line. AbsoluteDataPath and MarkDataPath give the
 * in-memory form on reading.
 */
#include "modelfile/model_text.h"

#include "expr/utf8_text.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {

// A marked path is the text between the first OpenMark and the first CloseMark after it, so a path
// cannot itself hold CloseMark.
constexpr std::string_view OpenMark = "#F#";
constexpr std::string_view CloseMark = "#/F#";
// Looked for anywhere in a physical scheme line, not only at its end.
constexpr std::string_view ContinuationMark = "...";

// Only spaces count as blanks; tabs stay. An empty or all-space text gives an empty view, e.g. "
// a b " gives "a b".
std::string_view TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos)
    return {};
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// Paths stored by other systems may use "\" between folders.
std::string WithSlashes(std::string_view path) {
  std::string result(path);
  std::replace(result.begin(), result.end(), '\\', '/');
  return result;
}

// Without a trailing separator, so that comparing folders element by element works.
fs::path NormalFolder(const fs::path& folder) {
  // Backslashes become slashes before normalising. lexically_normal keeps a trailing "/" as an
  // empty file name, which the next step strips: "a\b\" becomes "a/b/" and then "a/b".
  fs::path base = fs::path(WithSlashes(folder.string())).lexically_normal();
  // A bare root such as "/" has no relative path and is kept as it is.
  if (!base.has_filename() && base.has_relative_path())
    base = base.parent_path();
  return base;
}

std::string RelativeToFolder(std::string_view path, const fs::path& modelFolder) {
  const fs::path target = fs::path(WithSlashes(path)).lexically_normal();
  // A relative path, or no model folder, is only normalised, and always comes back "/" separated.
  if (modelFolder.empty() || !target.is_absolute())
    return target.generic_string();
  const fs::path base = NormalFolder(modelFolder);
  // A path under another root name cannot be made relative to the folder and stays absolute.
  if (target.root_name() != base.root_name())
    return target.generic_string();
  const fs::path relative = target.lexically_relative(base);
  // lexically_relative gives empty when no relative form exists, and then the absolute path is
  // kept. With folder /m/, /m/data/x.csv gives data/x.csv and /n/y.csv gives ../n/y.csv.
  return relative.empty() ? target.generic_string() : relative.generic_string();
}

// Where the first marked path of a line stands.
struct TMarkedPath {
  // npos means the line holds no complete marked path; PathStart and Close index into the line.
  size_t Open = std::string_view::npos;
  size_t PathStart = 0;
  size_t Close = 0;
  bool Found() const { return Open != std::string_view::npos; }
  size_t End() const { return Close + CloseMark.size(); }
};

TMarkedPath FindMarkedPath(std::string_view line) {
  TMarkedPath marked;
  const size_t open = line.find(OpenMark);
  if (open == std::string_view::npos)
    return marked;
  const size_t pathStart = open + OpenMark.size();
  // The close mark is searched only after the open mark, so an open mark with no close after it
  // leaves the line unmarked.
  const size_t close = line.find(CloseMark, pathStart);
  if (close == std::string_view::npos)
    return marked;
  return {open, pathStart, close};
}

// The first marked path replaced by the path relative to the model folder, given its final form;
// the text around it by what the others make of it.
template <typename FPath, typename FRest>
std::string WithRelativePath(std::string_view line, const fs::path& modelFolder, FPath&& path,
                             FRest&& rest) {
  const TMarkedPath marked = FindMarkedPath(line);
  if (!marked.Found())
    return rest(line);
  const std::string relative =
      RelativeToFolder(line.substr(marked.PathStart, marked.Close - marked.PathStart), modelFolder);
  // The marks themselves are dropped. A later marked path goes through rest with its marks. For
  // CommandLineForFile with folder /m, "x  =  #F#/m/a  b.txt#/F#" gives "x = a  b.txt".
  return rest(line.substr(0, marked.Open)) + path(relative) + rest(line.substr(marked.End()));
}

std::string CollapseBlanks(std::string_view text) {
  // Each pass halves runs of blanks, rounding up: eight blanks go 8, 4, 2, 1, but nine go 9, 5, 3,
  // 2.
  return HalveBlankPairs(HalveBlankPairs(HalveBlankPairs(text)));
}

// Section markers are whole lines without blanks, so a line that would read as the marker ending
// its section is written with one blank more, and reading takes one off again.
bool IsMarkerWithBlanks(std::string_view line, std::string_view marker) {
  // Matches the marker followed by nothing but spaces, e.g. "%scheme" or "%scheme  ".
  return line.starts_with(marker) &&
         line.find_first_not_of(' ', marker.size()) == std::string_view::npos;
}

std::string ShieldedFromMarker(std::string line, std::string_view marker) {
  // A blank is added even when the line already ends in some, so that reading back takes exactly
  // one off.
  if (IsMarkerWithBlanks(line, marker))
    line += ' ';
  return line;
}

std::string UnshieldedFromMarker(std::string line, std::string_view marker) {
  // "%commands  " read back becomes "%commands "; a line no longer than the marker is kept.
  if (line.size() > marker.size() && IsMarkerWithBlanks(line, marker))
    line.pop_back();
  return line;
}

bool HasSeparator(std::string_view name) {
  if (name.find('/') != std::string_view::npos)
    return true;
  // Where the preferred separator is "/", this test is skipped; elsewhere that separator counts
  // too.
  return fs::path::preferred_separator != '/' &&
         name.find(static_cast<char>(fs::path::preferred_separator)) != std::string_view::npos;
}

} // namespace

std::string TLineSource::ReadLine() {
  if (Eof())
    return {};
  // FPos advances only on a real line, so Eof stays true once reached.
  return FLines[FPos++];
}

// Stops after the first line without the mark, or at the end of the source. E.g. "a = 1 ..."
// followed by " + 2" gives "a = 1+ 2".
std::string ReadSchemeLine(TLineSource& source) {
  std::string result;
  while (!source.Eof()) {
    std::string line = source.ReadLine();
    const bool continued = line.find(ContinuationMark) != std::string::npos;
    // Three characters, not bytes: a cut inside a character would make the saved file invalid
    // UTF-8, and all of it would then read as Windows-1252.
    if (continued)
      line.resize(WithoutLastCharacters(line, ContinuationMark.size()).size());
    // Each piece is trimmed before joining, so blanks on either side of the break are lost.
    result += TrimBlanks(line);
    if (!continued)
      break;
  }
  return result;
}

TModelFileSections SplitModelFile(const std::vector<std::string>& fileLines) {
  TModelFileSections sections;
  const size_t n = fileLines.size();
  size_t i = 0;
  // Markers compare against the whole line, so anything before "%model" is skipped, and a marker
  // with trailing blanks counts as content.
  while (i < n && fileLines[i] != ModelMarker)
    ++i;
  if (i >= n)
    return sections;

  for (++i; i < n && fileLines[i] != CommandsMarker; ++i)
    if (!fileLines[i].empty())
      sections.ModelLines.push_back(UnshieldedFromMarker(fileLines[i], CommandsMarker));
  if (i >= n)
    return sections;

  for (++i; i < n && fileLines[i] != SchemeMarker; ++i)
    if (!fileLines[i].empty())
      sections.CommandLines.push_back(UnshieldedFromMarker(fileLines[i], SchemeMarker));
  if (i >= n)
    return sections;

  // The scheme section runs to the end of the file; subspan(i + 1) starts just after its marker.
  TLineSource source(std::span<const std::string>(fileLines).subspan(i + 1));
  while (!source.Eof()) {
    std::string line = ReadSchemeLine(source);
    // A logical line that is empty after trimming is dropped, like the empty lines of the other
    // sections.
    if (!line.empty())
      sections.SchemeLines.push_back(std::move(line));
  }
  return sections;
}

std::vector<std::string> ModelFileLines(const TModelFileSections& sections,
                                        const fs::path& modelFolder) {
  std::vector<std::string> lines;
  // The extra three are the three marker lines.
  lines.reserve(sections.ModelLines.size() + sections.CommandLines.size() +
                sections.SchemeLines.size() + 3);
  // Control characters never reach the file: pasted into a text they would be written raw,
  // invisible in every editor and unreadable for MATLAB.
  lines.emplace_back(ModelMarker);
  // Each section is shielded from the marker that would end it: model lines from "%commands",
  // command lines from "%scheme". Scheme lines are last and need none.
  for (const auto& line : sections.ModelLines)
    lines.push_back(ShieldedFromMarker(WithoutInvisibleControls(line), CommandsMarker));
  lines.emplace_back(CommandsMarker);
  for (const auto& line : sections.CommandLines)
    lines.push_back(ShieldedFromMarker(
        WithoutInvisibleControls(CommandLineForFile(line, modelFolder)), SchemeMarker));
  lines.emplace_back(SchemeMarker);
  for (const auto& line : sections.SchemeLines)
    lines.push_back(WithoutInvisibleControls(RelativeDataPath(line, modelFolder)));
  return lines;
}

std::string HalveBlankPairs(std::string_view line) {
  std::string result;
  result.reserve(line.size());
  for (size_t i = 0; i < line.size(); ++i) {
    result += line[i];
    // The blank after a pair is kept, so three blanks become two.
    if (line[i] == ' ' && i + 1 < line.size() && line[i + 1] == ' ')
      ++i;
  }
  return result;
}

std::string CommandLineForFile(std::string_view line, const fs::path& modelFolder) {
  // Only the path has its quotes doubled, because it stands inside a MATLAB string in the command.
  // The text around it is collapsed but not quoted.
  return WithRelativePath(line, modelFolder, MatlabStringText, CollapseBlanks);
}

std::string RelativeDataPath(std::string_view line, const fs::path& modelFolder) {
  auto asItIs = [](std::string_view text) { return std::string(text); };
  return WithRelativePath(line, modelFolder, asItIs, asItIs);
}

std::string AbsoluteDataPath(std::string_view storedPath, const fs::path& modelFolder) {
  std::string_view path = TrimBlanks(storedPath);
  // Marks are taken off only when the trimmed text starts with OpenMark and holds a CloseMark.
  // Anything after CloseMark is dropped.
  if (path.starts_with(OpenMark)) {
    const size_t close = path.find(CloseMark, OpenMark.size());
    if (close != std::string_view::npos)
      path = path.substr(OpenMark.size(), close - OpenMark.size());
  }
  if (path.empty())
    return {};
  const fs::path target(WithSlashes(path));
  // Stored "data\x.csv" with folder /m/ gives /m/data/x.csv.
  if (target.is_absolute() || modelFolder.empty())
    return target.lexically_normal().generic_string();
  return (NormalFolder(modelFolder) / target).lexically_normal().generic_string();
}

std::string MarkDataPath(std::string_view path) {
  std::string result(OpenMark);
  result += path;
  result += CloseMark;
  return result;
}

std::string MarkedAbsoluteDataPath(std::string_view storedPath, const fs::path& modelFolder) {
  const std::string path = AbsoluteDataPath(storedPath, modelFolder);
  // An empty path stays empty instead of becoming a pair of bare marks.
  return path.empty() ? path : MarkDataPath(path);
}

std::string CompleteModelFileName(std::string_view name, const fs::path& modelFolder) {
  std::string result(name);
  if (result.empty())
    return result;
  // Any "." counts, even one in a folder name: "model" becomes "model.ini", but "run.v2/model" is
  // left without an extension.
  if (result.find('.') == std::string::npos)
    result += ".ini";
  if (HasSeparator(result) || modelFolder.empty())
    return result;
  // string() keeps the native separator, unlike the generic_string used for data paths.
  return (modelFolder / result).string();
}

bool IsHandOverFile(const fs::path& fileName) {
  // "x.tmp.ini" has the extension ".ini" and is not a hand-over file.
  return fileName.extension() == ".tmp";
}

std::string MatlabStringText(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (const char c : text) {
    result += c;
    // Doubling turns it's into it''s.
    if (c == '\'')
      result += c;
  }
  return result;
}

std::optional<TMatlabString> ReadMatlabString(std::string_view line, size_t open) {
  // Fails when open is past the end or does not stand on a quote.
  if (open >= line.size() || line[open] != '\'')
    return std::nullopt;
  TMatlabString read;
  for (size_t i = open + 1; i < line.size(); ++i) {
    if (line[i] != '\'') {
      read.Text += line[i];
      continue;
    }
    // A doubled quote is one quote of the text, not the end: 'it''s' reads as it's, with End just
    // after the last quote.
    if (i + 1 < line.size() && line[i + 1] == '\'') {
      read.Text += '\'';
      ++i;
      continue;
    }
    read.End = i + 1;
    return read;
  }
  // The line ended before a lone closing quote.
  return std::nullopt;
}
