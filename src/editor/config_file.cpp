/*
 * Reads and writes the configuration as plain text, one value per line: a magic number, a format
 * version, the scheme count, the selected index, a styles header with twelve fields per style,
 * then a files header followed by the recent-file list. WriteStyle and TConfigReader::Style share
 * one field order, and each field read is checked against its entry in StyleFieldRanges.
 * TConfigReader holds a single read position that ReadConfigFile advances in file order and then
 * hands to the file list for the rest. The remaining functions copy schemes between the model and
 * one flat table and choose the folder for the file.
 */
#include "editor/config_file.h"

#include "expr/text_trim.h"
#include "editor/recent_files.h"
#include "modelfile/text_file.h"
#include "scheme/model/model.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* StylesHeader = "[styles]";
constexpr const char* FilesHeader = "[files]";
constexpr int FormatVersion = 1;
constexpr int FieldsPerStyle = 12;

// What a style field may hold. A value outside its range would reach the drawing as a shape or
// a pen that does not exist, or as sizes that overflow the geometry.
struct TFieldRange {
  int64_t Low;
  int64_t High;
};
constexpr TFieldRange SizeRange{0, 10000};
// The range spans both signed and unsigned 32-bit values, so a colour written either way is
// accepted; WriteStyle writes it signed.
constexpr TFieldRange ColorRange{INT32_MIN, UINT32_MAX};
constexpr TFieldRange PenWidthRange{0, 100};
constexpr TFieldRange BoolRange{0, 1};
constexpr TFieldRange AnyInt{INT32_MIN, INT32_MAX};

// In the field order of TCompStyle.
constexpr TFieldRange StyleFieldRanges[FieldsPerStyle] = {
    SizeRange,              // width
    SizeRange,              // height
    ColorRange,             // pencolor
    ColorRange,             // pencolor2
    PenWidthRange,          // penwidth
    {psSolid, psClear},     // penstyle
    ColorRange,             // brushcolor
    {bsSolid, bsDiagCross}, // brushstyle
    {skNone, skConnector},  // Shape
    BoolRange,              // ShowSymbol
    BoolRange,              // ShowText
    BoolRange,              // SwapTextSymbol
};

// The fields in their order; colours as signed 32-bit numbers.
void WriteStyle(std::vector<std::string>& lines, const TCompStyle& s) {
  // Every field is widened to int64_t before printing, so one lambda serves all of them.
  auto put = [&](int64_t v) { lines.push_back(std::to_string(v)); };
  auto putColor = [&](TColor c) { put(static_cast<int32_t>(c)); };
  put(s.width);
  put(s.height);
  putColor(s.pencolor);
  putColor(s.pencolor2);
  put(s.penwidth);
  put(s.penstyle);
  putColor(s.brushcolor);
  put(s.brushstyle);
  put(s.Shape);
  put(s.ShowSymbol);
  put(s.ShowText);
  put(s.SwapTextSymbol);
}

// The lines of the file with a read position; every read either takes a sound value or leaves
// the position on the line at fault.
class TConfigReader {
public:
  explicit TConfigReader(std::vector<std::string> lines) : FLines(std::move(lines)) {}

  bool AtEnd() const { return FPos >= FLines.size(); }
  size_t& Pos() { return FPos; }
  const std::vector<std::string>& Lines() const { return FLines; }
  // 1-based, as an editor shows it.
  size_t LineNumber() const { return FPos + 1; }

  bool Number(TFieldRange range, int64_t& value) {
    if (AtEnd())
      return false;
    // A leading "+" is removed because std::from_chars does not accept one.
    std::string_view text = TrimBlanksView(FLines[FPos]);
    if (text.starts_with('+'))
      text.remove_prefix(1);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The test rejects an empty line, a parse error including overflow, trailing text such as "12
    // px", and values outside the range; FPos then stays on that line, so LineNumber names it.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
        value < range.Low || value > range.High)
      return false;
    ++FPos;
    return true;
  }

  bool Int(int& value) {
    int64_t v = 0;
    if (!Number(AnyInt, v))
      return false;
    // AnyInt keeps v within the 32-bit signed range, so the cast keeps its value.
    value = static_cast<int>(v);
    return true;
  }

  std::string Line() {
    // Each call consumes one line, returning it trimmed, or an empty string once the lines are
    // used up.
    return AtEnd() ? std::string() : std::string(TrimBlanksView(FLines[FPos++]));
  }

  bool Style(TCompStyle& s) {
    // All twelve fields are parsed before any is stored, so a failure leaves s unchanged, though
    // FPos has moved past the fields that were sound.
    int64_t v[FieldsPerStyle] = {};
    for (int i = 0; i < FieldsPerStyle; ++i)
      if (!Number(StyleFieldRanges[i], v[i]))
        return false;
    s.width = static_cast<int32_t>(v[0]);
    s.height = static_cast<int32_t>(v[1]);
    s.pencolor = static_cast<TColor>(v[2]);
    s.pencolor2 = static_cast<TColor>(v[3]);
    s.penwidth = static_cast<int32_t>(v[4]);
    s.penstyle = static_cast<TPenStyle>(v[5]);
    s.brushcolor = static_cast<TColor>(v[6]);
    s.brushstyle = static_cast<TBrushStyle>(v[7]);
    s.Shape = static_cast<TShapeKind>(v[8]);
    s.ShowSymbol = v[9] != 0;
    s.ShowText = v[10] != 0;
    s.SwapTextSymbol = v[11] != 0;
    return true;
  }

private:
  std::vector<std::string> FLines;
  size_t FPos = 0;
};

std::string Quoted(const fs::path& fileName) {
  return "\"" + fileName.string() + "\"";
}

TConfigReadResult Damaged(const fs::path& fileName, size_t lineNumber) {
  return {crDamaged, "The configuration file " + Quoted(fileName) + " is damaged at line " +
                         std::to_string(lineNumber) + "; the rest of it was not read."};
}

bool IsWritableFolder(const fs::path& folder) {
  std::error_code ec;
  // The error_code overload keeps a missing or unreadable folder from throwing; access then checks
  // whether this process may write there.
  return fs::is_directory(folder, ec) && access(folder.c_str(), W_OK) == 0;
}

} // namespace

void WriteConfigFile(const fs::path& fileName, const TStyleSchemes& schemes, int selectedIndex,
                     const TFileList& files) {
  std::vector<std::string> lines;
  // The order of these lines is the order in which ReadConfigFile reads them.
  lines.push_back(std::to_string(ConfigMagic));
  lines.push_back(std::to_string(FormatVersion));
  lines.push_back(std::to_string(StyleSchemeCount));
  lines.push_back(std::to_string(selectedIndex));
  lines.push_back(StylesHeader);
  for (const TCompStyle& s : schemes)
    WriteStyle(lines, s);
  lines.push_back(FilesHeader);
  files.SaveFileNames(lines);
  SaveTextFileLines(fileName, lines, sbNoBackup);
}

TConfigReadResult ReadConfigFile(const fs::path& fileName, TStyleSchemes& schemes,
                                 int& selectedIndex, TFileList& files) {
  std::error_code ec;
  // With the error_code overload, an error while checking also yields false and is reported as a
  // missing file.
  if (!fs::exists(fileName, ec))
    return {crMissing, {}};
  std::vector<std::string> lines;
  try {
    lines = ReadTextFileLines(fileName);
  } catch (const ETextFileError& e) {
    return {crUnreadable, e.what()};
  }
  TConfigReader in(std::move(lines));
  int magic = 0;
  // A first line that is no number counts as wrong magic, not as damage.
  if (!in.Int(magic) || magic != ConfigMagic)
    return {crWrongMagic, {}};
  // The version line is read over without checking its value.
  in.Line(); // the format version
  int schemeCount = 0;
  int selected = 0;
  if (!in.Int(schemeCount))
    return Damaged(fileName, in.LineNumber());
  if (!in.Int(selected))
    return Damaged(fileName, in.LineNumber());
  // A stored index such as -1 becomes 0.
  selectedIndex = selected >= 0 && selected < StyleSchemeCount ? selected : 0;
  // Without the styles header, no style is read and that line is consumed, so the next line must
  // be the files header.
  if (in.Line() == StylesHeader) {
    // Schemes beyond StyleSchemeCount are still parsed and checked, then dropped; a negative count
    // reads none.
    for (int scheme = 0; scheme < schemeCount; ++scheme) {
      TComponentStyles styles{};
      for (TCompStyle& s : styles)
        if (!in.Style(s))
          return Damaged(fileName, in.LineNumber());
      if (scheme < StyleSchemeCount)
        std::copy(styles.begin(), styles.end(), schemes.begin() + scheme * StyleSlotCount);
    }
  }
  // A file ending before the files header still counts as fully read, keeping the styles already
  // taken.
  if (in.Line() != FilesHeader)
    return {};
  // LoadFileNames advances the shared position itself, so on failure LineNumber reports where it
  // stopped.
  if (!files.LoadFileNames(in.Lines(), in.Pos()))
    return Damaged(fileName, in.LineNumber());
  return {};
}

TStyleSchemes AllStyleSchemes(const TTovalModel& model) {
  TStyleSchemes schemes{};
  for (int scheme = 0; scheme < StyleSchemeCount; ++scheme) {
    // Scheme n occupies slots n * StyleSlotCount up to the next scheme's start; SetAllStyleSchemes
    // reads the same layout back.
    const TComponentStyles styles = model.StyleSchemes(scheme);
    std::copy(styles.begin(), styles.end(), schemes.begin() + scheme * StyleSlotCount);
  }
  return schemes;
}

void SetAllStyleSchemes(TTovalModel& model, const TStyleSchemes& schemes) {
  for (int scheme = 0; scheme < StyleSchemeCount; ++scheme) {
    TComponentStyles styles{};
    std::copy_n(schemes.begin() + scheme * StyleSlotCount, StyleSlotCount, styles.begin());
    model.SetStyleSchemes(scheme, styles);
  }
}

fs::path UserConfigFolder(const char* xdgConfigHome, const char* home) {
  // Relative paths in the variable are to be ignored.
  if (xdgConfigHome && fs::path(xdgConfigHome).is_absolute())
    return fs::path(xdgConfigHome) / "skizza";
  // An empty HOME counts as unknown, like a missing one.
  if (home && *home)
    return fs::path(home) / ".config" / "skizza";
  return {};
}

fs::path UserConfigFolder() {
  return UserConfigFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

fs::path ConfigFilePath(const fs::path& programFolder, const fs::path& userConfigFolder) {
  // The program folder is also used, writable or not, when no user folder is known.
  if (IsWritableFolder(programFolder) || userConfigFolder.empty())
    return programFolder / ConfigFileName;
  std::error_code ec;
  // A failure to create the folder is ignored here; the path is returned anyway, and the later
  // write reports the error.
  fs::create_directories(userConfigFolder, ec);
  return userConfigFolder / ConfigFileName;
}
