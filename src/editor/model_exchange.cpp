// Opening XMILE models as drawings and reporting what did not come across.
#include "editor/model_exchange.h"

#include "modelfile/document.h"
#include "modelfile/model_file.h"
#include "scheme/model/model.h"
#include "scheme/text/scheme_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// The imported model goes through its scheme text, as a saved and reopened one would, so the
// drawing in the window is exactly what its file will hold.
void TakeOverModel(TModelDocument& doc, const TModelDocument& imported) {
  std::vector<std::string> schemeLines = SchemeSectionLines(imported);
  TTovalModel& model = doc.Model();
  model.Clear();
  model.SetActiveUndo(false);
  doc.ModelLines = imported.ModelLines;
  doc.CommandLines = imported.CommandLines;
  doc.SchemeLines = std::move(schemeLines);
  const TSchemeSettings settings = ReadScheme(model, doc.SchemeLines);
  doc.ModelDescription = settings.Description;
  model.SetActiveUndo(true);
  if (model.Count() == 0 && !doc.ModelLines.empty())
    MakeEquationsBlock(doc);
}

} // namespace

bool IsXmileFileName(std::string_view name) {
  const std::string extension = Lower(fs::path(name).extension().string());
  constexpr std::array<std::string_view, 3> known = {".xmile", ".xml", ".stmx"};
  return std::find(known.begin(), known.end(), extension) != known.end();
}

std::string ImportedModelName(const std::string& xmilePath) {
  return fs::path(xmilePath).replace_extension(".ini").string();
}

TXmileImport OpenXmileModel(TModelDocument& doc, const std::string& path,
                            const TXmileReader& read) {
  TModelDocument imported;
  TXmileImport result;
  try {
    result = read(path, imported);
  } catch (const std::exception& e) {
    return {false, e.what(), {}};
  }
  if (!result.Ok) {
    if (result.Error.empty())
      result.Error = "\"" + path + "\" could not be read as an XMILE model";
    return result;
  }
  TakeOverModel(doc, imported);
  doc.ModelFileName.clear();
  doc.ThePath = fs::path(path).parent_path().string();
  // Never taken for what is on disk: closing or opening another model asks to save it first.
  doc.SavedState.clear();
  return result;
}

std::string XmileNotesText(const std::vector<TXmileNote>& notes) {
  std::string text;
  for (const TXmileNote& note : notes)
    text += note.Variable + "\t" + note.Reason + "\n";
  return text;
}
