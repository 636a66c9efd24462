#include "editor/data_import.h"

#include "expr/text_trim.h"
#include "modelfile/grid_text.h"
#include "modelfile/text_file.h"
#include "modelfile/text_grid.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"

#include <algorithm>
#include <charconv>

namespace {

const std::string MappingArrow = " --> ";

// Calls visit(line) for every line of the text; CR, LF and CR LF end a line.
template <typename Visit> void ForEachLine(std::string_view text, Visit visit) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n')
      ++end;
    visit(text.substr(start, end - start));
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n')
      ++end;
    start = end + 1;
  }
}

size_t LineCount(std::string_view text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

// Spreadsheets quote their fields; one pair of quotes around a field is no part of its text.
std::string_view CleanField(std::string_view piece) {
  piece = TrimBlanksView(piece);
  if (piece.size() >= 2 && piece.front() == '"' && piece.back() == '"')
    piece = TrimBlanksView(piece.substr(1, piece.size() - 2));
  return piece;
}

std::string_view FieldView(std::string_view line, int n, char delimiter) {
  if (n < 0)
    return {};
  size_t start = 0;
  for (int k = 0; k < n; ++k) {
    const size_t at = line.find(delimiter, start);
    if (at == std::string_view::npos)
      return {};
    start = at + 1;
  }
  const size_t end = line.find(delimiter, start);
  return CleanField(line.substr(start, end == std::string_view::npos ? end : end - start));
}

// The pieces of a line up to piece last, cleaned; missing pieces are empty.
void FieldsUpTo(std::string_view line, char delimiter, int last,
                std::vector<std::string_view>& fields) {
  fields.assign(static_cast<size_t>(last) + 1, std::string_view());
  size_t start = 0;
  for (int n = 0; n <= last; ++n) {
    const size_t at = line.find(delimiter, start);
    fields[static_cast<size_t>(n)] =
        CleanField(line.substr(start, at == std::string_view::npos ? at : at - start));
    if (at == std::string_view::npos)
      return;
    start = at + 1;
  }
}

std::vector<std::string_view> SplitFields(std::string_view line, char delimiter) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t at = line.find(delimiter, start);
    if (at == std::string_view::npos) {
      fields.push_back(CleanField(line.substr(start)));
      return fields;
    }
    fields.push_back(CleanField(line.substr(start, at - start)));
    start = at + 1;
  }
}

bool NamesSymbol(const std::string& mappingText, const std::string& symbol) {
  return MappedSymbol(mappingText) == symbol;
}

template <typename Texts> bool AnyNames(const Texts& texts, const std::string& symbol) {
  return std::any_of(texts.begin(), texts.end(),
                     [&symbol](const std::string& text) { return NamesSymbol(text, symbol); });
}

std::vector<std::string> MappingTexts(const std::vector<TColumnMapping>& mappings) {
  std::vector<std::string> texts;
  texts.reserve(mappings.size());
  for (const TColumnMapping& mapping : mappings)
    texts.push_back(mapping.Text);
  return texts;
}

std::string ColumnEntry(int column, std::string_view header) {
  const std::string number = std::to_string(column);
  if (header.empty())
    return number + ": Column " + number;
  return number + ": " + std::string(header);
}

// A mapped file column and the table column it goes to.
struct TImportTarget {
  int FileCol;
  int TableCol;
};

// Marks the components and prepares the table's columns. A symbol mapped twice keeps the last
// mapping, as importing the columns one after the other would leave it.
std::vector<TImportTarget>
PrepareTargets(TTextGrid& table, const std::vector<const TColumnMapping*>& mappings, int& timeCol) {
  std::vector<TImportTarget> targets;
  timeCol = -1;
  for (const TColumnMapping* mapping : mappings) {
    const int fileCol = EntryColumn(mapping->Text);
    if (!mapping->Component || fileCol < 0)
      continue;
    const std::string symbol = mapping->Component->Symbol();
    if (symbol.empty() || symbol == "t")
      continue;
    mapping->Component->SetHasData(true);
    if (timeCol < 0)
      timeCol = FindOrMakeTimeColumn(table);
    const int tableCol = ResetSymbolColumn(table, symbol);
    std::erase_if(targets, [tableCol](const TImportTarget& t) { return t.TableCol == tableCol; });
    targets.push_back({fileCol, tableCol});
  }
  // The rightmost cell first, so that a new row is allocated at its full width once.
  std::sort(targets.begin(), targets.end(),
            [](const TImportTarget& a, const TImportTarget& b) { return a.TableCol > b.TableCol; });
  return targets;
}

// The mapped columns of the text into the table, one pass over the lines, then one sort.
// Returns the number of lines that gave a value.
int ImportColumns(TTextGrid& table, std::string_view text, char delimiter, int timeFileCol,
                  const std::vector<const TColumnMapping*>& mappings) {
  if (timeFileCol < 0)
    return 0;
  int timeCol = -1;
  const std::vector<TImportTarget> targets = PrepareTargets(table, mappings, timeCol);
  if (targets.empty())
    return 0;
  // The lines in time order, so that new rows are appended nearly sorted and the final sort
  // does not have to move every row of a large table to a far place.
  struct TTimedLine {
    double Time;
    std::string_view Line;
  };
  std::vector<TTimedLine> lines;
  lines.reserve(LineCount(text));
  ForEachLine(text, [&](std::string_view line) {
    double time = 0;
    if (TryStrToNumber(FieldView(line, timeFileCol, delimiter), time))
      lines.push_back({time, line});
  });
  std::stable_sort(lines.begin(), lines.end(),
                   [](const TTimedLine& a, const TTimedLine& b) { return a.Time < b.Time; });

  int lastField = timeFileCol;
  for (const TImportTarget& target : targets)
    lastField = std::max(lastField, target.FileCol);
  // Only the rows the table had are indexed. A time text repeated in the file has the same value
  // each time, so the sort put its lines together: new rows are found within that run, which
  // keeps a large import from probing a large index at random.
  TTimeRowIndex rows(table, timeCol);
  std::vector<std::pair<std::string_view, int>> runRows;
  double runTime = 0;
  std::vector<std::string_view> fields;
  int linesTaken = 0;
  for (const TTimedLine& timed : lines) {
    FieldsUpTo(timed.Line, delimiter, lastField, fields);
    bool any = false;
    for (const TImportTarget& target : targets)
      any = any || IsNumber(fields[static_cast<size_t>(target.FileCol)]);
    if (!any)
      continue;
    const std::string_view timeText = fields[static_cast<size_t>(timeFileCol)];
    int row = rows.Find(timeText);
    if (row < 0) {
      if (runRows.empty() || timed.Time != runTime) {
        runRows.clear();
        runTime = timed.Time;
      }
      auto same = std::find_if(runRows.begin(), runRows.end(),
                               [timeText](const auto& r) { return r.first == timeText; });
      row = same != runRows.end() ? same->second : rows.Append(timeText);
      if (same == runRows.end())
        runRows.emplace_back(timeText, row);
    }
    for (const TImportTarget& target : targets) {
      const std::string_view value = fields[static_cast<size_t>(target.FileCol)];
      if (IsNumber(value))
        table.SetCell(target.TableCol, row, std::string(value));
    }
    ++linesTaken;
  }
  SortGridRows(table, timeCol, 1);
  return linesTaken;
}

} // namespace

std::string ColumnField(std::string_view line, int n, char delimiter) {
  return std::string(FieldView(line, n, delimiter));
}

std::string_view FirstTextLine(std::string_view text) {
  return text.substr(0, text.find_first_of("\r\n"));
}

char DetectDelimiter(std::string_view firstLine) {
  for (char delimiter : {'\t', ',', ';', ' '})
    if (firstLine.find(delimiter) != std::string_view::npos)
      return delimiter;
  return '\t';
}

namespace {

// Tables exported by other programs head their time column so; "t" is the model's name for it.
bool IsTimeHeader(std::string_view field) {
  return field == "time" || field == "Time" || field == "TIME";
}

} // namespace

TPreviewAnalysis AnalysePreview(std::string_view text, const std::vector<TSymbolChoice>& choices) {
  TPreviewAnalysis analysis;
  const std::string_view firstLine = FirstTextLine(text);
  analysis.FirstLine = std::string(firstLine);
  analysis.Delimiter = DetectDelimiter(firstLine);
  analysis.HeaderIncluded = !IsNumber(FieldView(firstLine, 0, analysis.Delimiter));
  if (firstLine.empty())
    return analysis;

  // Split once: a first line of many columns must not be walked once per column.
  const std::vector<std::string_view> fields = SplitFields(firstLine, analysis.Delimiter);
  analysis.Columns.reserve(fields.size());
  bool timeMapped = false;
  for (size_t k = 0; k < fields.size(); ++k) {
    const int column = static_cast<int>(k) + 1;
    if (!analysis.HeaderIncluded) {
      analysis.Columns.push_back(ColumnEntry(column, {}));
      continue;
    }
    const std::string field(fields[k]);
    const std::string entry = ColumnEntry(column, field);
    analysis.Columns.push_back(entry);
    const int id = SymbolID(choices, field);
    if (field == "t" || (id < 0 && !timeMapped && IsTimeHeader(field))) {
      analysis.Mappings.insert(analysis.Mappings.begin(), {entry + MappingArrow + "t", nullptr});
      timeMapped = true;
      continue;
    }
    if (id >= 0)
      analysis.Mappings.push_back(MakeMapping(entry, choices[static_cast<size_t>(id)]));
  }
  return analysis;
}

std::string ReadImportFile(const std::filesystem::path& fileName) {
  // The lines joined by LF, done in place so that a large file is held only once.
  std::string text = ReadTextFile(fileName);
  size_t out = 0;
  for (size_t in = 0; in < text.size(); ++in) {
    if (text[in] == '\r') {
      if (in + 1 < text.size() && text[in + 1] == '\n')
        ++in;
      text[out++] = '\n';
      continue;
    }
    text[out++] = text[in];
  }
  text.resize(out);
  if (!text.empty() && text.back() == '\n')
    text.pop_back();
  return text;
}

std::string MappedSymbol(const std::string& mappingText) {
  const size_t at = mappingText.find(MappingArrow);
  if (at == std::string::npos)
    return {};
  return TrimBlanks(mappingText.substr(at + MappingArrow.size()));
}

std::vector<TSymbolChoice> SymbolChoices(const TTovalModel& model,
                                         const std::vector<std::string>& notList) {
  std::vector<TSymbolChoice> choices;
  if (!AnyNames(notList, "t"))
    choices.push_back({"t", nullptr});
  for (TComptype kind : {ctStatevar, ctExternvar}) {
    for (const auto& comp : model.ComponentList()) {
      if (comp->TheType() != kind || AnyNames(notList, comp->Symbol()))
        continue;
      choices.push_back({comp->Symbol(), comp.get()});
    }
  }
  return choices;
}

std::vector<TSymbolChoice> SymbolChoices(const TTovalModel& model) {
  return SymbolChoices(model, std::vector<std::string>{});
}

std::vector<TSymbolChoice> SymbolChoices(const TTovalModel& model,
                                         const std::vector<TColumnMapping>& notList) {
  return SymbolChoices(model, MappingTexts(notList));
}

int SymbolID(const std::vector<TSymbolChoice>& choices, const std::string& s) {
  for (size_t k = 0; k < choices.size(); ++k)
    if (choices[k].Symbol == s)
      return static_cast<int>(k);
  return -1;
}

int GuessSymbol(const std::vector<TSymbolChoice>& choices, const std::string& columnEntry) {
  if (choices.empty())
    return -1;
  std::string header = columnEntry;
  const size_t colon = header.find(": ");
  if (colon != std::string::npos)
    header = header.substr(colon + 2);
  const int exact = SymbolID(choices, header);
  if (exact >= 0)
    return exact;
  for (size_t k = 0; k < choices.size(); ++k) {
    const std::string& symbol = choices[k].Symbol;
    if (!symbol.empty() && header.starts_with(symbol))
      return static_cast<int>(k);
  }
  return 0;
}

TColumnMapping MakeMapping(const std::string& columnEntry, const TSymbolChoice& choice) {
  return {columnEntry + MappingArrow + choice.Symbol, choice.Component};
}

void AddMapping(std::vector<TColumnMapping>& mappings, TColumnMapping mapping) {
  if (MappedSymbol(mapping.Text) == "t")
    mappings.insert(mappings.begin(), std::move(mapping));
  else
    mappings.push_back(std::move(mapping));
}

int EntryColumn(const std::string& entry) {
  const size_t colon = entry.find(':');
  if (colon == std::string::npos)
    return -1;
  const std::string_view digits = TrimBlanksView(std::string_view(entry).substr(0, colon));
  int number = 0;
  const char* end = digits.data() + digits.size();
  auto [ptr, ec] = std::from_chars(digits.data(), end, number);
  if (digits.empty() || ec != std::errc() || ptr != end || number < 1)
    return -1;
  return number - 1;
}

std::string CheckMappings(const std::vector<TColumnMapping>& mappings) {
  if (mappings.empty())
    return "No columns selected, cannot read data";
  // The symbol itself, not the text: a first mapping to "temp" holds " --> t" too.
  if (MappedSymbol(mappings.front().Text) != "t")
    return "No column with time selected, cannot read data";
  return {};
}

int ImportColumn(TTextGrid& table, std::string_view text, char delimiter,
                 const TColumnMapping& timeMapping, const TColumnMapping& mapping) {
  return ImportColumns(table, text, delimiter, EntryColumn(timeMapping.Text), {&mapping});
}

int ImportData(TTextGrid& table, std::string_view text, char delimiter,
               const std::vector<TColumnMapping>& mappings) {
  if (!CheckMappings(mappings).empty())
    return 0;
  std::vector<const TColumnMapping*> columns;
  for (size_t k = 1; k < mappings.size(); ++k)
    columns.push_back(&mappings[k]);
  return ImportColumns(table, text, delimiter, EntryColumn(mappings.front().Text), columns);
}

int HeaderColumn(const TTextGrid& table, const std::string& header) {
  for (int col = 0; col < table.ColCount(); ++col)
    if (table.Cell(col, 0) == header)
      return col;
  return -1;
}

int FindOrMakeTimeColumn(TTextGrid& table) {
  const int found = HeaderColumn(table, "t");
  if (found >= 0)
    return found;
  if (table.RowCount() < 1)
    table.SetRowCount(1);
  // A single column that already names something must not lose its name to "t".
  const int last = table.ColCount() - 1;
  if (last < 0 || last > 0 || !table.Cell(last, 0).empty())
    table.SetColCount(table.ColCount() + 1);
  const int timeCol = table.ColCount() - 1;
  for (int row = 1; row < table.RowCount(); ++row)
    table.SetCell(timeCol, row, std::string());
  table.SetCell(timeCol, 0, "t");
  return timeCol;
}

int ResetSymbolColumn(TTextGrid& table, const std::string& symbol) {
  if (table.RowCount() < 1)
    table.SetRowCount(1);
  int col = HeaderColumn(table, symbol);
  if (col < 0) {
    col = table.ColCount();
    table.SetColCount(col + 1);
  }
  for (int row = 1; row < table.RowCount(); ++row)
    table.SetCell(col, row, std::string());
  table.SetCell(col, 0, symbol);
  return col;
}

TTimeRowIndex::TTimeRowIndex(TTextGrid& table, int timeCol, size_t newTimes)
    : FTable(table), FTimeCol(timeCol) {
  size_t size = 16;
  while (size < (static_cast<size_t>(std::max(table.RowCount(), 1)) + newTimes) * 2)
    size *= 2;
  FSlots.resize(size);
  for (int row = 1; row < table.RowCount(); ++row) {
    const std::string& time = table.Cell(timeCol, row);
    if (time.empty())
      continue;
    const size_t hash = std::hash<std::string_view>{}(time);
    if (FSlots[SlotOf(time, hash)].Row < 0)
      Insert(row, hash);
  }
}

size_t TTimeRowIndex::SlotOf(std::string_view timeText, size_t hash) const {
  const size_t mask = FSlots.size() - 1;
  size_t slot = hash & mask;
  for (;;) {
    const TSlot& probe = FSlots[slot];
    if (probe.Row < 0 || (probe.Hash == static_cast<std::uint32_t>(hash) &&
                          FTable.Cell(FTimeCol, probe.Row) == timeText))
      return slot;
    slot = (slot + 1) & mask;
  }
}

void TTimeRowIndex::Insert(int row, size_t hash) {
  if ((FUsed + 1) * 2 > FSlots.size())
    Grow();
  FSlots[SlotOf(FTable.Cell(FTimeCol, row), hash)] = {static_cast<std::uint32_t>(hash), row};
  ++FUsed;
}

void TTimeRowIndex::Grow() {
  std::vector<TSlot> old(FSlots.size() * 2);
  old.swap(FSlots);
  const size_t mask = FSlots.size() - 1;
  for (const TSlot& entry : old) {
    if (entry.Row < 0)
      continue;
    size_t slot = entry.Hash & mask;
    while (FSlots[slot].Row >= 0)
      slot = (slot + 1) & mask;
    FSlots[slot] = entry;
  }
}

int TTimeRowIndex::RowFor(std::string_view timeText) {
  const size_t hash = std::hash<std::string_view>{}(timeText);
  const int found = FSlots[SlotOf(timeText, hash)].Row;
  if (found >= 0)
    return found;
  const int row = Append(timeText);
  Insert(row, hash);
  return row;
}

int TTimeRowIndex::Find(std::string_view timeText) const {
  return FSlots[SlotOf(timeText, std::hash<std::string_view>{}(timeText))].Row;
}

int TTimeRowIndex::Append(std::string_view timeText) {
  const int row = std::max(FTable.RowCount(), 1);
  FTable.SetRowCount(row + 1);
  // The last cell is written first so that the row gets its full width at once; cells beyond
  // the row count may still hold text from rows removed earlier.
  const int last = std::max(FTable.ColCount() - 1, FTimeCol);
  FTable.SetCell(last, row, std::string(timeText));
  for (int col = 0; col < last; ++col)
    FTable.SetCell(col, row, std::string());
  if (last != FTimeCol) {
    FTable.SetCell(last, row, std::string());
    FTable.SetCell(FTimeCol, row, std::string(timeText));
  }
  return row;
}
