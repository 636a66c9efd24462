#pragma once
// Importing columns of delimited text into the observation data table, without widgets: the
// analysis of the raw text, the symbols a column can be mapped to, the checks before the import
// and the import itself.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class TTextGrid;
class TTovalComponent;
class TTovalModel;

// An item of the symbol prompt: a symbol and the component it names (none for "t").
struct TSymbolChoice {
  std::string Symbol;
  TTovalComponent* Component = nullptr;
};

// A column entry, " --> " and a symbol, carrying the symbol's component (none for "t").
struct TColumnMapping {
  std::string Text;
  TTovalComponent* Component = nullptr;
};

// What the raw text says about its columns.
struct TPreviewAnalysis {
  std::string FirstLine;
  char Delimiter = '\t';
  bool HeaderIncluded = false;
  // "%d: %s" or "%d: Column %d", one per column of the first line.
  std::vector<std::string> Columns;
  // The automatic mappings; the one to "t" is first.
  std::vector<TColumnMapping> Mappings;
};

// The n-th piece (from 0) of the line split at the delimiter, trimmed, with one pair of
// surrounding double quotes removed; empty when the line has fewer pieces. With the blank as
// delimiter two blanks in a row make an empty piece.
std::string ColumnField(std::string_view line, int n, char delimiter);

// The first line of the text (up to CR or LF), empty for an empty text.
std::string_view FirstTextLine(std::string_view text);

// TAB, ',', ';' or ' ', in that order of preference, by what the line holds; TAB otherwise.
char DetectDelimiter(std::string_view firstLine);

// The analysis run whenever the raw text changes. The choices are the symbol prompt's list for a
// column with nothing mapped yet (SymbolChoices(model)).
TPreviewAnalysis AnalysePreview(std::string_view text, const std::vector<TSymbolChoice>& choices);

// The whole file as the raw text: lines decoded (byte order mark, UTF-8 or Windows-1252) and
// joined with LF. Throws ETextFileError when it cannot be read.
std::string ReadImportFile(const std::filesystem::path& fileName);

// The symbol a mapping names: the text after its " --> ", trimmed; empty without one.
std::string MappedSymbol(const std::string& mappingText);

// The symbol prompt's list: "t" unless mapped, then the state variables, then the external
// variables, in component order, leaving out the symbols already mapped.
std::vector<TSymbolChoice> SymbolChoices(const TTovalModel& model);
std::vector<TSymbolChoice> SymbolChoices(const TTovalModel& model,
                                         const std::vector<std::string>& notList);
std::vector<TSymbolChoice> SymbolChoices(const TTovalModel& model,
                                         const std::vector<TColumnMapping>& notList);

// Index of the item equal to the symbol, or -1.
int SymbolID(const std::vector<TSymbolChoice>& choices, const std::string& s);

// The item to preselect for a column entry: the one equal to its header (the text after the first
// ": "), else the first that is a prefix of it, else the first; -1 for an empty list.
int GuessSymbol(const std::vector<TSymbolChoice>& choices, const std::string& columnEntry);

// The mapping of a column entry to a chosen item.
TColumnMapping MakeMapping(const std::string& columnEntry, const TSymbolChoice& choice);

// Adds a mapping: at the top when it maps to "t", otherwise at the end.
void AddMapping(std::vector<TColumnMapping>& mappings, TColumnMapping mapping);

// The column (from 0) of an entry or mapping: the number before its ":", less one; -1 when it
// cannot be read.
int EntryColumn(const std::string& entry);

// Why OK must not import: "No columns selected, cannot read data" or "No column with time
// selected, cannot read data"; empty when the import can go on.
std::string CheckMappings(const std::vector<TColumnMapping>& mappings);

// Imports one mapped column of the raw text into the table, the time from the time mapping's
// column; marks the component as having data and sorts the table. Nothing happens without a
// component or a readable column number. Returns the number of values taken.
int ImportColumn(TTextGrid& table, std::string_view text, char delimiter,
                 const TColumnMapping& timeMapping, const TColumnMapping& mapping);

// Imports every mapping after the first (the time mapping), when CheckMappings finds nothing:
// the same as ImportColumn for each, done in one pass over the text with one sort at the end.
// Returns the number of text lines from which at least one value was taken.
int ImportData(TTextGrid& table, std::string_view text, char delimiter,
               const std::vector<TColumnMapping>& mappings);

// Table steps that the import and the merge of the data page share.

// The first column whose row-0 cell is the text, or -1.
int HeaderColumn(const TTextGrid& table, const std::string& header);

// The first column headed "t"; without one the last column is named "t", after a column has
// been added when the table's last column already has a header.
int FindOrMakeTimeColumn(TTextGrid& table);

// The first column headed by the symbol, emptied below the header, or a new last column headed
// by it.
int ResetSymbolColumn(TTextGrid& table, const std::string& symbol);

// The table's rows by their exact time text, built once, so that each value finds its row
// without searching; a time not seen yet gets a new, empty row. The first of equal times wins.
class TTimeRowIndex {
public:
  // Room for the expected number of new times is made at once.
  TTimeRowIndex(TTextGrid& table, int timeCol, size_t newTimes = 0);
  // The row of the time text, made and indexed when there is none.
  int RowFor(std::string_view timeText);
  // The indexed row of the time text, or -1.
  int Find(std::string_view timeText) const;
  // A new empty row holding the time text; not indexed.
  int Append(std::string_view timeText);

private:
  // Open addressing over row numbers: the time texts stay in the table, not in the index. A slot
  // keeps the hash too, so that a probe reads the table only when the hashes agree.
  struct TSlot {
    std::uint32_t Hash = 0;
    int Row = -1;
  };
  size_t SlotOf(std::string_view timeText, size_t hash) const;
  void Insert(int row, size_t hash);
  void Grow();

  TTextGrid& FTable;
  int FTimeCol;
  std::vector<TSlot> FSlots; // a power of two in size
  size_t FUsed = 0;
};
