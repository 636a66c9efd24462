/*
 * Tests the import of delimited text data into a model's table. ColumnField and DetectDelimiter
 * split lines, and AnalysePreview turns the first line into numbered column names and guessed
 * column-to-symbol mappings. SymbolChoices, GuessSymbol, MakeMapping and AddMapping build the
 * mapping list a user edits, and CheckMappings and EntryColumn check it. ImportData and
 * ImportColumn then write mapped columns into a TTextGrid keyed by time and mark components as
 * having data, and ReadImportFile decodes a file before any of this. Mapping entries are texts of
 * the form "column: name --> symbol", and a time mapping carries no component.
 */
#include "editor/data_import.h"

#include "data_fixture.h"
#include "modelfile/text_file.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// An external variable before the state variables, so that the list order shows.
class ImportTest : public DataTest {
public:
  // Added in this order, with external E first and auxiliary Q among the state variables, so tests
  // can tell list order from model order and see Q left out.
  TTovalComponent* E = Add(ctExternvar, "E");
  TTovalComponent* N = Add(ctStatevar, "N");
  TTovalComponent* Q = Add(ctAuxilvar, "Q");
  TTovalComponent* P = Add(ctStatevar, "P");

  // Keeps just the symbol names, so that choice lists compare as plain vectors.
  std::vector<std::string> Symbols(const std::vector<TSymbolChoice>& choices) {
    std::vector<std::string> symbols;
    for (const TSymbolChoice& choice : choices)
      symbols.push_back(choice.Symbol);
    return symbols;
  }

  // Maps column 1 to "t" and column 2 to N, as the user does for a two-column text.
  std::vector<TColumnMapping> TimeAndN() const {
    // The time mapping has a null component, while N's mapping points at the model's component.
    return {{"1: t --> t", nullptr}, {"2: N --> N", N}};
  }
};

TEST(ColumnField, PiecesOfALine) {
  // N counts fields from 0, and a field outside the line or an empty field gives an empty result.
  // Spaces around a field are trimmed, also inside quotes, as " 1.5 " shows. Only a field that
  // starts and ends with a quote loses its quotes, so a lone quote stays and "a"b" keeps its inner
  // quote. With ' ' as delimiter each space splits, so "a  b" has an empty field 1.
  struct TCase {
    std::string Line;
    int N;
    char Delimiter;
    std::string Expected;
  } cases[] = {
      {"a,b,c", 1, ',', "b"}, {" a , b ", 1, ',', "b"}, {"a,b", 2, ',', ""},
      {"a,b", -1, ',', ""},   {"a;;b", 1, ';', ""},     {"a\tb", 1, '\t', "b"},
      {"a  b", 1, ' ', ""},   {"a  b", 2, ' ', "b"},    {"\"x\",\" 1.5 \"", 1, ',', "1.5"},
      {"\"\"", 0, ',', ""},   {"\"", 0, ',', "\""},     {"\"a\"b\"", 0, ',', "a\"b"},
      {"", 0, ',', ""},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ColumnField(c.Line, c.N, c.Delimiter), c.Expected) << c.Line << " #" << c.N;
}

TEST(ColumnField, DelimiterByWhatTheFirstLineHolds) {
  // Tab wins over comma, comma over semicolon, and semicolon over space; a line with none of them,
  // or an empty line, gives tab.
  struct TCase {
    std::string Line;
    char Expected;
  } cases[] = {
      {"t\tN,P", '\t'}, {"t,N;P", ','}, {"t;N P", ';'}, {"t N", ' '}, {"t", '\t'}, {"", '\t'},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(DetectDelimiter(c.Line), c.Expected) << c.Line;
}

TEST_F(ImportTest, AHeaderOfTimeAndSymbolsMapsThem) {
  // Header texts that name the time or a symbol make the first line a header, and t maps with a
  // null component.
  const TPreviewAnalysis a = AnalysePreview("t,N,P\n0,1,2\n", SymbolChoices(model));
  EXPECT_EQ(a.FirstLine, "t,N,P");
  EXPECT_EQ(a.Delimiter, ',');
  EXPECT_TRUE(a.HeaderIncluded);
  EXPECT_EQ(a.Columns, (std::vector<std::string>{"1: t", "2: N", "3: P"}));
  ASSERT_EQ(a.Mappings.size(), 3u);
  EXPECT_EQ(a.Mappings[0].Text, "1: t --> t");
  EXPECT_EQ(a.Mappings[0].Component, nullptr);
  EXPECT_EQ(a.Mappings[1].Text, "2: N --> N");
  EXPECT_EQ(a.Mappings[1].Component, N);
  EXPECT_EQ(a.Mappings[2].Component, P);
}

TEST_F(ImportTest, OnlyStateAndExternalVariablesAreMappedAndTimeGoesFirst) {
  // Q is auxiliary and X names no symbol, so neither maps. The empty third header gets "Column 3",
  // the quotes around t go, t's mapping moves first, and the CR of the line end does not stay in
  // the last column.
  const TPreviewAnalysis a = AnalysePreview("Q;E;;\"t\";X\r\n", SymbolChoices(model));
  EXPECT_EQ(a.Delimiter, ';');
  EXPECT_EQ(a.Columns, (std::vector<std::string>{"1: Q", "2: E", "3: Column 3", "4: t", "5: X"}));
  ASSERT_EQ(a.Mappings.size(), 2u);
  EXPECT_EQ(a.Mappings[0].Text, "4: t --> t");
  EXPECT_EQ(a.Mappings[1].Text, "2: E --> E");
  EXPECT_EQ(a.Mappings[1].Component, E);
}

// Other programs head the time column "time"; only one column maps to t, and a model symbol of
// that name keeps its column.
TEST_F(ImportTest, AColumnHeadedTimeMapsToT) {
  // The match ignores case, a second time column maps nothing, and "times" is not taken as time.
  const struct {
    const char* Text;
    std::vector<std::string> Mappings;
  } cases[] = {
      {"time,N\n0,1\n", {"1: time --> t", "2: N --> N"}},
      {"N;Time\n1;0\n", {"2: Time --> t", "1: N --> N"}},
      {"TIME N\n0 1\n", {"1: TIME --> t", "2: N --> N"}},
      {"Time,time,N\n0,0,1\n", {"1: Time --> t", "3: N --> N"}},
      {"times,N\n0,1\n", {"2: N --> N"}},
  };
  for (const auto& c : cases) {
    const TPreviewAnalysis a = AnalysePreview(c.Text, SymbolChoices(model));
    std::vector<std::string> mappings;
    for (const TColumnMapping& m : a.Mappings)
      mappings.push_back(m.Text);
    EXPECT_EQ(mappings, c.Mappings) << c.Text;
  }
}

TEST_F(ImportTest, AFirstLineOfNumbersHasNoHeader) {
  // With no header the columns get generic names and nothing is mapped.
  const TPreviewAnalysis a = AnalysePreview("0 1.5 -2\n1 2 3", SymbolChoices(model));
  EXPECT_EQ(a.Delimiter, ' ');
  EXPECT_FALSE(a.HeaderIncluded);
  EXPECT_EQ(a.Columns, (std::vector<std::string>{"1: Column 1", "2: Column 2", "3: Column 3"}));
  EXPECT_TRUE(a.Mappings.empty());
}

TEST_F(ImportTest, AnEmptyTextHasNoColumns) {
  // Only the first line counts: an empty first line yields no columns even when data follows, and
  // the delimiter falls back to tab.
  for (const char* text : {"", "\r\n1,2", "\n"}) {
    const TPreviewAnalysis a = AnalysePreview(text, SymbolChoices(model));
    EXPECT_EQ(a.FirstLine, "");
    EXPECT_EQ(a.Delimiter, '\t');
    EXPECT_TRUE(a.Columns.empty());
    EXPECT_TRUE(a.Mappings.empty());
  }
}

TEST_F(ImportTest, SymbolChoicesListTimeThenStateThenExternalVariables) {
  // Choices list t, then state variables in model order, then external variables; auxiliary Q is
  // absent.
  EXPECT_EQ(Symbols(SymbolChoices(model)), (std::vector<std::string>{"t", "N", "P", "E"}));
  // Symbols already mapped, read after the arrow and trimmed, are removed from the choices.
  const std::vector<std::string> mapped = {"1: t -->  t ", "3: P --> P"};
  const std::vector<TSymbolChoice> choices = SymbolChoices(model, mapped);
  EXPECT_EQ(Symbols(choices), (std::vector<std::string>{"N", "E"}));
  EXPECT_EQ(choices[0].Component, N);
  // Only the text after the arrow names a symbol.
  EXPECT_EQ(Symbols(SymbolChoices(model, std::vector<std::string>{"4: N", "5: Nx --> Nx"})),
            (std::vector<std::string>{"t", "N", "P", "E"}));
}

TEST_F(ImportTest, TheGuessPrefersTheExactSymbolThenTheFirstPrefix) {
  // With Nit added after P, the choices are t, N, P, Nit, E, so Nit has ID 3.
  TTovalComponent* nitrogen = Add(ctStatevar, "Nit");
  const std::vector<TSymbolChoice> choices = SymbolChoices(model);
  // The part after the column number is matched. An exact symbol wins ("Nit"); otherwise the first
  // choice that is a prefix wins, so "Nitrogen" gives N before Nit. "time" gives t, a text with no
  // match also gives t, and an entry without a number is taken whole.
  struct TCase {
    std::string Entry;
    std::string Expected;
  } cases[] = {
      {"3: Nitrogen", "N"}, {"1: time", "t"}, {"2: E", "E"},        {"2: Nit", "Nit"},
      {"4: zzz", "t"},      {"P", "P"},       {"5: Column 5", "t"},
  };
  for (const TCase& c : cases) {
    const int id = GuessSymbol(choices, c.Entry);
    ASSERT_GE(id, 0) << c.Entry;
    EXPECT_EQ(choices[static_cast<size_t>(id)].Symbol, c.Expected) << c.Entry;
  }
  // SymbolID matches exactly and is case-sensitive, and an empty choice list gives -1 for any
  // guess.
  EXPECT_EQ(SymbolID(choices, "Nit"), 3);
  EXPECT_EQ(choices[3].Component, nitrogen);
  EXPECT_EQ(SymbolID(choices, "nit"), -1);
  EXPECT_EQ(GuessSymbol({}, "1: t"), -1);
}

TEST_F(ImportTest, AMappingToTimeGoesToTheTop) {
  std::vector<TColumnMapping> mappings;
  // MakeMapping appends " --> " and the symbol to the entry. AddMapping puts a mapping to t before
  // all others and appends the rest.
  AddMapping(mappings, MakeMapping("2: N", {"N", N}));
  AddMapping(mappings, MakeMapping("1: Column 1", {"t", nullptr}));
  AddMapping(mappings, MakeMapping("3: E", {"E", E}));
  ASSERT_EQ(mappings.size(), 3u);
  EXPECT_EQ(mappings[0].Text, "1: Column 1 --> t");
  EXPECT_EQ(mappings[1].Text, "2: N --> N");
  EXPECT_EQ(mappings[1].Component, N);
  EXPECT_EQ(mappings[2].Text, "3: E --> E");
}

TEST(ImportChecks, OkRefusals) {
  const std::string noColumns = "No columns selected, cannot read data";
  const std::string noTime = "No column with time selected, cannot read data";
  // Only an empty list, or a list whose first mapping is not to exactly t, is refused. "temp" is
  // not t, a t mapping behind another one does not count, and null components are not refused.
  struct TCase {
    std::vector<std::string> Mappings;
    std::string Expected;
  } cases[] = {
      {{}, noColumns},      {{"2: N --> N", "1: t --> t"}, noTime},    {{"2: x --> temp"}, noTime},
      {{"1: t --> t"}, ""}, {{"3: Column 3 --> t", "1: a --> N"}, ""},
  };
  for (const TCase& c : cases) {
    std::vector<TColumnMapping> mappings;
    for (const std::string& text : c.Mappings)
      mappings.push_back({text, nullptr});
    EXPECT_EQ(CheckMappings(mappings), c.Expected);
  }
}

TEST(ImportChecks, ColumnNumberOfAnEntry) {
  // The number before the colon, trimmed, is 1-based and becomes 0-based, so "12: ..." gives 11.
  // No number, zero, a negative number or trailing characters give -1.
  struct TCase {
    std::string Entry;
    int Expected;
  } cases[] = {
      {"3: P", 2},   {"12: Column 12 --> t", 11},
      {" 2 : a", 1}, {"x", -1},
      {"0: a", -1},  {"-1: a", -1},
      {": a", -1},   {"1x: a", -1},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(EntryColumn(c.Entry), c.Expected) << c.Entry;
}

TEST_F(ImportTest, ImportFillsAnEmptyTableSortedByTime) {
  TTextGrid table;
  const std::vector<TColumnMapping> mappings = {
      {"1: t --> t", nullptr}, {"2: N --> N", N}, {"3: E --> E", E}};
  EXPECT_EQ(ImportData(table, "t,N,E\n0,1,2\n2,3,x\n1,5,6\n", ',', mappings), 3);
  EXPECT_EQ(GridRows(table), "t,N,E|0,1,2|1,5,6|2,3,");
  EXPECT_EQ(table.RowCount(), 4);
  // Importing marks N and E as having data, while P, never mapped, stays without.
  EXPECT_TRUE(N->HasData());
  EXPECT_TRUE(E->HasData());
  EXPECT_FALSE(P->HasData());
}

TEST_F(ImportTest, TheTimeMayBeAnyColumn) {
  TTextGrid table;
  const std::vector<TColumnMapping> mappings = {{"3: time --> t", nullptr}, {"1: N --> N", N}};
  // The unmapped column x is skipped, and the header holds t rather than the column's own name,
  // time.
  EXPECT_EQ(ImportData(table, "N\tx\ttime\n7\ta\t2\n8\tb\t1\n", '\t', mappings), 2);
  EXPECT_EQ(GridRows(table), "t,N|1,8|2,7");
}

TEST_F(ImportTest, ImportingASymbolAgainReplacesItsColumn) {
  TTextGrid table = MakeGrid({{"t", "N", "E"}, {"0", "9", "7"}, {"5", "9", ""}, {"6", "9", "8"}});
  // The N column is replaced as a whole: rows at times 0 and 1 take the new values, old N values
  // go, and the row at 5, which held only N, is gone, while 6 keeps its E.
  EXPECT_EQ(ImportData(table, "t,N\n0,1\n1,2\n", ',', TimeAndN()), 2);
  EXPECT_EQ(GridRows(table), "t,N,E|0,1,7|1,2,|6,,8");
  EXPECT_EQ(table.RowCount(), 4);
}

TEST_F(ImportTest, SameTimesFillTheSameRowsButOneAndOnePointZeroDiffer) {
  TTextGrid table;
  ImportData(table, "t,N\n1,10\n2,20\n", ',', TimeAndN());
  // Times are matched as text, so 1.0 gets its own row while 2 fills the row already there. The
  // set ignores the order of the rows for 1 and 1.0.
  ImportData(table, "t,E\n1.0,5\n2,6\n", ',', {{"1: t --> t", nullptr}, {"2: E --> E", E}});
  ASSERT_EQ(table.RowCount(), 4);
  EXPECT_EQ(table.Cell(2, 0), "E");
  std::set<std::string> rows;
  for (int r = 1; r < table.RowCount(); ++r)
    rows.insert(table.Cell(0, r) + "," + table.Cell(1, r) + "," + table.Cell(2, r));
  EXPECT_EQ(rows, (std::set<std::string>{"1,10,", "1.0,,5", "2,20,6"}));
  // Cell takes the column first, then the row, and the row for time 2 sorts last.
  EXPECT_EQ(table.Cell(0, 3), "2");
}

TEST_F(ImportTest, ATableWithoutTimeGetsATimeColumnBesideItsOwn) {
  // An empty grid, or a 1 by 1 grid, counts as empty. A header without t keeps its columns, leaves
  // them empty in the new row, and gets t and N after them.
  struct TCase {
    TTextGrid Table;
    std::string Expected;
  } cases[] = {
      {TTextGrid(), "t,N|1,5"},
      {TTextGrid(1, 1), "t,N|1,5"},
      {MakeGrid({{"X"}}), "X,t,N|,1,5"},
      {MakeGrid({{"X", "Y"}}), "X,Y,t,N|,,1,5"},
  };
  for (TCase& c : cases) {
    ImportData(c.Table, "t,N\n1,5", ',', TimeAndN());
    EXPECT_EQ(GridRows(c.Table), c.Expected);
  }
}

TEST_F(ImportTest, BadInputIsSkippedWithoutHarm) {
  // Rows missing a mapped column, or whose time or only value is not a number, are skipped. Extra
  // fields, quotes, blank lines, each line-end style and exponents are handled. The NUL case
  // passes its length, 12, so the string keeps that byte.
  struct TCase {
    std::string Name;
    std::string Text;
    std::string Expected;
    int Rows;
  } cases[] = {
      {"empty", "", "t,N", 0},
      {"header only", "t,N", "t,N", 0},
      {"header only, line end", "t,N\r\n", "t,N", 0},
      {"ragged", "t,N\n1\n2,5,9\n3,7", "t,N|2,5|3,7", 2},
      {"quoted", "\"t\",\"N\"\n\"1\",\"5\"\n", "t,N|1,5", 1},
      {"blank lines", "t,N\n\n1,5\n\n\n2,6\n\n", "t,N|1,5|2,6", 2},
      {"CR LF", "t,N\r\n1,5\r\n2,6\r\n", "t,N|1,5|2,6", 2},
      {"CR", "t,N\r1,5\r2,6", "t,N|1,5|2,6", 2},
      {"exponent", "t,N\n1e-3,2E5\n", "t,N|1e-3,2E5", 1},
      {"not numbers", "t,N\n1,NaN\n2,-\n3,abc\nx,4\n-,5\n4,1,5\n5,e5", "t,N|4,1", 1},
      {"trailing delimiter", "t,N,\n1,5,\n", "t,N|1,5", 1},
      {"NUL", std::string("t,N\n1,5\0\n2,6", 12), "t,N|1,5|2,6", 2},
  };
  for (const TCase& c : cases) {
    TTextGrid table;
    EXPECT_EQ(ImportData(table, c.Text, ',', TimeAndN()), c.Rows) << c.Name;
    EXPECT_EQ(GridRows(table), c.Expected) << c.Name;
  }
}

TEST_F(ImportTest, LaterLinesAndLaterMappingsWin) {
  TTextGrid table;
  const std::vector<TColumnMapping> mappings = {
      {"1: t --> t", nullptr}, {"2: N --> N", N}, {"3: N --> N", N}};
  EXPECT_EQ(ImportData(table, "t,N,N\n1,5,6\n2,7,x\n1,8,9\n", ',', mappings), 2);
  EXPECT_EQ(GridRows(table), "t,N|1,9");
}

TEST_F(ImportTest, ScrambledTimesEndSortedAfterTheRowsThatWereThere) {
  // Rows already in the table take part in the sort: the row at time 4 gains N beside its E of 3,
  // and the row at 6 keeps its E with no N.
  TTextGrid table = MakeGrid({{"t", "E"}, {"6", "1"}, {"x", "2"}, {"4", "3"}, {"9", "zz"}});
  EXPECT_EQ(ImportData(table, "t,N\n5,1\n1,2\n8,3\n3,4\n7,5\n2,6\n4,7\n", ',', TimeAndN()), 7);
  EXPECT_EQ(GridRows(table), "t,E,N|1,,2|2,,6|3,,4|4,3,7|5,,1|6,1,|7,,5|8,,3");
  EXPECT_EQ(table.RowCount(), 9);
  EXPECT_EQ(table.Cell(0, 9), "");
}

TEST_F(ImportTest, MappingsWithoutComponentOrColumnImportNothing) {
  TTextGrid table;
  // A value mapping without a component, an entry without a column number, or a list with no time
  // mapping imports nothing and leaves the table without columns.
  EXPECT_EQ(ImportData(table, "t,N\n1,5", ',', {{"1: t --> t", nullptr}, {"2: N --> N", nullptr}}),
            0);
  EXPECT_EQ(ImportData(table, "t,N\n1,5", ',', {{"1: t --> t", nullptr}, {"N --> N", N}}), 0);
  EXPECT_EQ(ImportData(table, "t,N\n1,5", ',', {{"2: N --> N", N}}), 0);
  EXPECT_EQ(table.ColCount(), 0);
  EXPECT_FALSE(N->HasData());
  // A time column beyond the line's fields still writes the header, but no rows.
  EXPECT_EQ(ImportData(table, "t,N\n1,5", ',', {{"9: t --> t", nullptr}, {"2: N --> N", N}}), 0);
  EXPECT_EQ(GridRows(table), "t,N");
}

TEST_F(ImportTest, ImportColumnTakesTheTimeFromTheTimeMapping) {
  TTextGrid table;
  // Unlike ImportData, ImportColumn takes the time mapping and the value mapping separately;
  // column a is not mapped and is ignored.
  EXPECT_EQ(
      ImportColumn(table, "a;t;N\n9;2;5\n9;1;6", ';', {"2: t --> t", nullptr}, {"3: N --> N", N}),
      2);
  EXPECT_EQ(GridRows(table), "t,N|1,6|2,5");
}

TEST_F(ImportTest, FilesAreDecodedBeforeTheAnalysis) {
  // The byte order mark is gone from the returned text.
  const std::string bom = ReadImportFile(Data("import_bom.csv"));
  EXPECT_EQ(bom, "t,N\n1,5\n2,6");
  const TPreviewAnalysis a = AnalysePreview(bom, SymbolChoices(model));
  ASSERT_EQ(a.Mappings.size(), 2u);
  EXPECT_EQ(a.Mappings[0].Text, "1: t --> t");

  const std::string ansi = ReadImportFile(Data("import_cp1252.txt"));
  const TPreviewAnalysis b = AnalysePreview(ansi, SymbolChoices(model));
  // The cp1252 file comes back as UTF-8, with its degree sign intact.
  EXPECT_EQ(b.Columns, (std::vector<std::string>{"1: t", "2: Temp\u00b0C"}));
  TTextGrid table;
  // "20,5" has a decimal comma: not a number, so only the second line comes in.
  EXPECT_EQ(ImportData(table, ansi, b.Delimiter, {{"1: t --> t", nullptr}, {"2: E --> E", E}}), 1);
  EXPECT_EQ(GridRows(table), "t,E|2,21");
  // A missing file throws ETextFileError rather than returning an empty text.
  EXPECT_THROW(ReadImportFile(Data("no-such-file.csv")), ETextFileError);
}

} // namespace
