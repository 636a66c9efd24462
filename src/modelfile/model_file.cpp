#include "modelfile/model_file.h"

#include "modelfile/compile.h"
#include "expr/utf8_text.h"

#include "modelfile/data_block.h"
#include "modelfile/document.h"
#include "modelfile/model_recognition.h"
#include "modelfile/model_text.h"
#include "modelfile/text_file.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"
#include "scheme/text/scheme_text.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

using TLines = std::vector<std::string>;

constexpr std::string_view DataLine = "%dat=";
constexpr std::string_view LoaddataCommand = "loaddata '";

// Undo recording is off while a file is read, and back on however the reading ends.
class TUndoPause {
public:
  explicit TUndoPause(TTovalModel& model) : FModel(model) { FModel.SetActiveUndo(false); }
  ~TUndoPause() { FModel.SetActiveUndo(true); }
  TUndoPause(const TUndoPause&) = delete;
  TUndoPause& operator=(const TUndoPause&) = delete;

private:
  TTovalModel& FModel;
};

std::string AbsoluteName(const std::string& name) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(name, ec);
  return ec ? name : absolute.lexically_normal().string();
}

std::string FolderOf(const std::string& absoluteName) {
  return fs::path(absoluteName).parent_path().string();
}

// In memory a data path is absolute and marked, so the model can be saved into any folder.
void MarkDataPaths(TModelDocument& doc) {
  const size_t schemeText = SchemeTextEnd(doc.SchemeLines);
  for (size_t i = 0; i < schemeText; ++i) {
    std::string& line = doc.SchemeLines[i];
    if (!line.starts_with(DataLine) || line == "%dat=-intern")
      continue;
    const std::string marked = MarkedAbsoluteDataPath(line.substr(DataLine.size()), doc.ThePath);
    if (!marked.empty())
      line = std::string(DataLine) + marked;
  }
  for (std::string& line : doc.CommandLines) {
    if (!line.starts_with(LoaddataCommand))
      continue;
    const auto path = ReadMatlabString(line, LoaddataCommand.size() - 1);
    if (!path)
      continue;
    const std::string marked = MarkedAbsoluteDataPath(path->Text, doc.ThePath);
    if (!marked.empty())
      line = std::string(LoaddataCommand) + marked + "'" + line.substr(path->End);
  }
}

// The scheme settings lines take effect on the document; an external data file is read last.
// Without one a data block is read even when no "%dat=-intern" line announces it: saving writes
// the block back, so ignoring it would lose its rows.
void ApplySchemeSettings(TModelDocument& doc, const TSchemeSettings& settings) {
  for (const std::string& line : settings.Description)
    doc.ModelDescription.push_back(line);
  if (!settings.DataLine || settings.DataFile.empty()) {
    ReadScheme(doc.SchemeLines, doc.TotalDataGrid);
    return;
  }
  doc.ExternDatafile = AbsoluteDataPath(settings.DataFile, doc.ThePath);
  OpenDataFile(doc.ExternDatafile, doc.TotalDataGrid);
}

// A line holding "..." would be joined to the next one when read back: written with one more
// "..." and followed by an empty line, it reads as itself.
TLines ProtectContinuations(const TLines& schemeLines) {
  TLines lines;
  lines.reserve(schemeLines.size());
  for (const std::string& line : schemeLines) {
    if (line.find("...") == std::string::npos) {
      lines.push_back(line);
      continue;
    }
    lines.push_back(line + "...");
    lines.emplace_back();
  }
  return lines;
}

// The sections of a model file; a file that is no model is refused before anything is replaced.
TModelFileSections ReadModelSections(const std::string& fileName) {
  TLines fileLines = ReadTextFileLines(fileName);
  if (const std::string reason = NotAModelReason(fileLines); !reason.empty())
    throw ETextFileError("\"" + fileName + "\" is not a model file: " + reason);
  // What saving would drop anyway is dropped at once, so the model shows what its file keeps.
  for (std::string& line : fileLines)
    line = WithoutInvisibleControls(line);
  if (HasSectionMarker(fileLines))
    return SplitModelFile(fileLines);
  // Equations without sections are what the model section would hold.
  TModelFileSections sections;
  for (const std::string& line : fileLines)
    if (!line.empty())
      sections.ModelLines.push_back(line);
  return sections;
}

} // namespace

bool LoadInifile(TModelDocument& doc, const std::string& name, const TModelFileHooks& hooks) {
  TTovalModel& model = doc.Model();
  std::error_code ec;
  if (name.empty() || !fs::is_regular_file(name, ec)) {
    model.Clear();
    if (hooks.ShowMessage)
      hooks.ShowMessage("File \"" + name + "\" does not exist");
    doc.ModelFileName.clear();
    return true;
  }
  // The name must survive the change of the current folder below.
  const std::string fileName = AbsoluteName(name);
  TModelFileSections sections = ReadModelSections(fileName);

  model.Clear();
  TUndoPause pause(model);
  doc.ModelFileName = fileName;
  doc.ThePath = FolderOf(doc.ModelFileName);
  if (!IsHandOverFile(doc.ModelFileName) && hooks.AddFile)
    hooks.AddFile(doc.ModelFileName, 1);
  fs::current_path(doc.ThePath, ec);

  doc.ModelLines = std::move(sections.ModelLines);
  doc.CommandLines = std::move(sections.CommandLines);
  doc.SchemeLines = std::move(sections.SchemeLines);
  MarkDataPaths(doc);

  if (!doc.SchemeLines.empty()) {
    const TSchemeSettings settings = ReadScheme(model, doc.SchemeLines);
    ApplySchemeSettings(doc, settings);
    if (const std::string block = UnfinishedComponentBlock(doc.SchemeLines);
        !block.empty() && hooks.ShowMessage)
      hooks.ShowMessage("The file \"" + fileName + "\" ends inside the component block " +
                        block + ": it may have been cut short, check the drawing before saving");
  }
  if (model.Count() == 0)
    MakeEquationsBlock(doc);
  return true;
}

void saveinifile(TModelDocument& doc, const std::string& name, const TModelFileHooks& hooks) {
  std::string fileName = name;
  if (fileName.empty() && hooks.AskFileName)
    fileName = hooks.AskFileName();
  if (fileName.empty()) {
    doc.OKstr = "Cancel";
    return;
  }
  fileName = AbsoluteName(CompleteModelFileName(fileName, doc.ThePath));
  const std::string folder = FolderOf(fileName);
  const bool handOver = IsHandOverFile(fileName);

  TModelFileSections sections;
  sections.ModelLines = doc.ModelLines;
  sections.CommandLines = doc.CommandLines;
  sections.SchemeLines = ProtectContinuations(doc.SchemeLines);
  SaveTextFileLines(fileName, ModelFileLines(sections, folder), handOver ? sbNoBackup : sbBackup);

  doc.ModelFileName = fileName;
  doc.ThePath = folder;
  if (!handOver && hooks.AddFile)
    hooks.AddFile(fileName, 1);
  doc.OKstr = "OK";
  MarkSaved(doc);
}

namespace {

// A command line with its blanks evened out: compiling lines up the comments of value lines,
// which changes nothing a run or the toolbox reads.
std::string EvenBlanks(const std::string& line) {
  std::string even;
  for (char c : line) {
    const bool blank = c == ' ' || c == '\t';
    if (blank && (even.empty() || even.back() == ' '))
      continue;
    even += blank ? ' ' : c;
  }
  if (!even.empty() && even.back() == ' ')
    even.pop_back();
  return even;
}

// The file name, the number of command lines, the command lines, then the scheme section.
TLines SavedStateOf(const TModelDocument& doc) {
  TLines commands;
  for (const std::string& line : doc.CommandLines)
    if (std::string even = EvenBlanks(line); !even.empty())
      commands.push_back(std::move(even));
  TLines state{doc.ModelFileName, std::to_string(commands.size())};
  state.insert(state.end(), std::make_move_iterator(commands.begin()),
               std::make_move_iterator(commands.end()));
  TLines scheme = SchemeSectionLines(doc);
  state.insert(state.end(), std::make_move_iterator(scheme.begin()),
               std::make_move_iterator(scheme.end()));
  return state;
}

} // namespace

void MarkSaved(TModelDocument& doc) {
  doc.SavedState = SavedStateOf(doc);
}

bool HasUnsavedChanges(const TModelDocument& doc) {
  return SavedStateOf(doc) != doc.SavedState;
}

void MakeEquationsBlock(TModelDocument& doc) {
  std::string equations;
  for (const std::string& line : doc.ModelLines) {
    if (line.empty())
      continue;
    if (!equations.empty())
      equations += "\\n";
    equations += line;
  }
  TTovalComponent* block = doc.Model().AddComponent(10, 100, ctModelEquations);
  block->SetExpression(equations);
  ExtractParameters(doc, *block);
}

TLines SchemeSectionLines(const TModelDocument& doc) {
  TLines lines;
  for (const std::string& line : doc.ModelDescription)
    if (!line.empty())
      lines.push_back("%com=" + line);
  if (doc.Model().IsMatrix())
    lines.emplace_back("%vec=1");
  if (std::string timeUnit = TimeUnitLine(doc.Model()); !timeUnit.empty())
    lines.push_back(std::move(timeUnit));
  if (!doc.ExternDatafile.empty())
    lines.push_back(std::string(DataLine) + MarkDataPath(doc.ExternDatafile));
  else if (doc.HasAnyData())
    lines.emplace_back("%dat=-intern");
  SaveComponentsToString(doc.Model(), lines);
  if (doc.ExternDatafile.empty())
    AddToScheme(doc.TotalDataGrid, lines);
  return lines;
}
