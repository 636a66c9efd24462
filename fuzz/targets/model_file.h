#pragma once
// The model file reader, all sections: whatever loads, saved the way the editor saves it and
// loaded again, has the same components, equations, command lines, description and data.
#include "fuzz_common.h"
#include "scheme_text.h"

#include "modelfile/document.h"
#include "modelfile/grid_text.h"
#include "modelfile/model_file.h"
#include "modelfile/text_file.h"
#include "scheme/model/model.h"
#include "scheme/text/scheme_text.h"

#include <string>
#include <string_view>
#include <vector>

inline std::vector<std::string> ComponentTextOf(const TModelDocument& doc) {
  return SchemeTextOf(doc.Model());
}

inline std::vector<std::string> SqueezedBlanks(const std::vector<std::string>& lines) {
  std::vector<std::string> squeezed;
  for (const std::string& line : lines) {
    std::string s;
    for (char c : line)
      if (c != ' ' || s.empty() || s.back() != ' ')
        s += c;
    squeezed.push_back(std::move(s));
  }
  return squeezed;
}

// The file keeps only the description's non-empty lines.
inline std::vector<std::string> NonEmptyLines(const std::vector<std::string>& lines) {
  std::vector<std::string> kept;
  for (const std::string& line : lines)
    if (!line.empty())
      kept.push_back(line);
  return kept;
}

// The data rows with blanks around cells left out: the scheme section does not keep blanks at
// the start of a line, and a number reads the same without them.
inline std::string DataTextOf(const TModelDocument& doc) {
  const TTextGrid& grid = doc.TotalDataGrid;
  std::string text;
  for (int row = 0; row < grid.RowCount(); ++row) {
    std::string line;
    for (int col = 0; col < grid.ColCount(); ++col) {
      const std::string& cell = grid.Cell(col, row);
      const size_t first = cell.find_first_not_of(' ');
      if (first != std::string::npos)
        line += cell.substr(first, cell.find_last_not_of(' ') - first + 1);
      line += '\t';
    }
    while (!line.empty() && line.back() == '\t')
      line.pop_back();
    if (!line.empty())
      text += line + "\n";
  }
  return text;
}

inline void FuzzModelFile(std::string_view data) {
  TKeepCurrentFolder keep;
  const std::string name = WriteScratchFile("fuzzed.ini", data).string();
  TModelDocument doc;
  try {
    LoadInifile(doc, name);
  } catch (const ETextFileError&) {
    return;
  }
  doc.SchemeLines = SchemeSectionLines(doc);
  const std::string copy = (FuzzFolder() / "saved.ini").string();
  saveinifile(doc, copy);
  Require(doc.OKstr == "OK", "saving did not report OK");

  TModelDocument again;
  LoadInifile(again, copy);
  if (HasDistinctSymbols(ComponentTextOf(doc))) {
    RequireSame(WithoutGeometry(ComponentTextOf(doc)), WithoutGeometry(ComponentTextOf(again)),
                "the saved model reads back other components");
  }
  RequireSame(doc.ModelLines, again.ModelLines, "the saved model reads back other model lines");
  // Command lines are written with runs of blanks shortened, which a later save shortens again.
  RequireSame(SqueezedBlanks(doc.CommandLines), SqueezedBlanks(again.CommandLines),
              "the saved model reads back other command lines");
  Require(NonEmptyLines(again.ModelDescription) == NonEmptyLines(doc.ModelDescription),
          "the saved model reads back another description");
  Require(again.ExternDatafile == doc.ExternDatafile, "the saved model names another data file");
  if (doc.ExternDatafile.empty())
    Require(DataTextOf(again) == DataTextOf(doc), "the saved model reads back other data");
}
