#pragma once
// Grid text, the data block and the data import: a text fills a grid within the cell limit,
// the grid written as text reads back the same, and the import analysis maps only columns that
// exist and imports without breaking the table.
#include "fuzz_common.h"

#include "modelfile/data_block.h"
#include "editor/data_import.h"
#include "modelfile/document.h"
#include "modelfile/grid_text.h"
#include "modelfile/text_file.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"

#include <string>
#include <string_view>
#include <vector>

inline void FuzzGridTextFill(std::string_view text, char separator, int startRow, int startCol) {
  TTextGrid grid;
  try {
    TextToGrid(text, grid, separator, startRow, startCol);
  } catch (const ETextFileError&) {
    return;
  }
  Require(static_cast<long long>(grid.RowCount()) * grid.ColCount() <= MaxGridCells,
          "a grid exceeds MaxGridCells");
  if (separator != '\t' || startRow != 0)
    return;
  // Cells hold no separator and no line end, so TAB text reads back as itself; rows above the
  // start would be empty lines, which make no rows.
  const std::string written = GridToText(grid, WholeGrid(grid), '\t');
  TTextGrid again;
  TextToGrid(written, again, '\t', 0, 0);
  for (int row = 0; row < grid.RowCount(); ++row)
    for (int col = 0; col < grid.ColCount(); ++col)
      Require(grid.Cell(col, row) == again.Cell(col, row) || grid.Cell(col, row).empty(),
              "a grid written as text reads back other cells");
}

inline void FuzzGridText(std::string_view data) {
  static constexpr char Separators[] = {'\t', ',', ' ', ';'};
  const unsigned options = TakeByte(data);
  const std::string text = DecodeFileText(data);
  FuzzGridTextFill(text, Separators[options % 4], static_cast<int>(options >> 5),
                   static_cast<int>((options >> 2) & 7));

  const std::vector<std::string> lines = SplitTextLines(text);
  TTextGrid block;
  try {
    (void)ReadScheme(lines, block);
  } catch (const ETextFileError&) {
  }

  TModelDocument doc;
  TTovalModel& model = doc.Model();
  for (const char* symbol : {"N", "P"})
    model.AddComponent(100 + 50 * model.Count(), 100, ctStatevar)->SetSymbol(symbol);
  model.AddComponent(300, 100, ctExternvar)->SetSymbol("E");

  const std::vector<TSymbolChoice> choices = SymbolChoices(model);
  const TPreviewAnalysis analysis = AnalysePreview(text, choices);
  for (const TColumnMapping& mapping : analysis.Mappings) {
    const int column = EntryColumn(mapping.Text);
    Require(column >= 0 && column < static_cast<int>(analysis.Columns.size()),
            "a mapping names a column the preview does not have");
  }
  if (!CheckMappings(analysis.Mappings).empty())
    return;
  const std::string imported = ReadImportFile(WriteScratchFile("import.txt", data));
  TTextGrid table;
  try {
    Require(ImportData(table, imported, analysis.Delimiter, analysis.Mappings) >= 0,
            "the import reports a negative row count");
  } catch (const ETextFileError&) {
  }
}
