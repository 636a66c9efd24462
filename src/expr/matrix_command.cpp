/*
 * Evaluates matrix commands into tables of doubles, each call with a fresh TMATLABParser. A
 * bracket literal has every element compiled and evaluated alone. A generating command such as
 * zeros(2,3), rand(4) or sprand(3,3,0.2) is rewritten into one element expression whose variables
 * receive a uniform draw, a normal draw and an identity flag before each cell is evaluated. Every
 * failure returns the 1 x 1 NaN marker, with the message in FLastError. ResizeGenerating and
 * SetColRow rewrite a command for a new size, and TableToCommand turns cell texts back into a
 * command.
 */
#include "expr/matrix_command.h"
#include "expr/text_trim.h"

#include "expr/matlab_parser.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

// The 1 x 1 NaN returned on every failure; GetColRow reads a NaN first cell as failure.
TDynArray FailureMarker() { return TDynArray{{NaN}}; }

// Left to right, without overlap and without rescanning inserted text: "aaa" with "aa" to "a"
// gives "aa". An empty pattern changes nothing.
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  if (from.empty())
    return;
  std::string out;
  out.reserve(s.size());
  size_t pos = 0;
  for (;;) {
    size_t hit = s.find(from, pos);
    if (hit == std::string::npos)
      break;
    out.append(s, pos, hit - pos);
    out += to;
    pos = hit + from.size();
  }
  out.append(s, pos, std::string::npos);
  s.swap(out);
}

void ReplaceRepeatedly(std::string& s, const std::string& from, const std::string& to) {
  // Repeats whole passes until no match is left: ";;;" becomes ";;" and then ";". It ends only
  // because each pass here shortens the text.
  while (s.find(from) != std::string::npos)
    ReplaceAll(s, from, to);
}

bool IsLiteral(const std::string& s) {
  return s.find('[') != std::string::npos && s.find(']') != std::string::npos;
}

// Size arguments are plain integers; the message is the one of a failed integer conversion.
long long ToInteger(const std::string& text) {
  std::string t = TrimBlanks(text);
  long long v = 0;
  const char* first = t.data();
  const char* last = t.data() + t.size();
  // from_chars takes no leading "+", so one is skipped: " +7 " reads as 7, while "7x", a blank
  // text and an out-of-range value all throw.
  if (first != last && *first == '+')
    ++first;
  auto [ptr, ec] = std::from_chars(first, last, v);
  if (t.empty() || ec != std::errc() || ptr != last)
    throw std::runtime_error("'" + text + "' is not a valid integer value");
  return v;
}

bool ToDouble(const std::string& text, double& value) {
  std::string t = TrimBlanks(text);
  const char* first = t.data();
  const char* last = t.data() + t.size();
  // When it returns false for trailing text, as "2x", value already holds 2, so callers reset it,
  // as ParseGenerating does for setdiagon.
  if (first != last && *first == '+')
    ++first;
  auto [ptr, ec] = std::from_chars(first, last, value);
  return !t.empty() && ec == std::errc() && ptr == last;
}

double ToDecimal(const std::string& text) {
  double v = 0;
  if (!ToDouble(text, v))
    throw std::runtime_error("'" + text + "' is not a valid floating point value");
  return v;
}

// Every line break form (CR LF, LF, CR, and the stored two characters backslash n) as CR LF.
std::string UnifyLineBreaks(std::string s) {
  // The stored backslash-n goes first, then CR LF to LF before lone CR, so a CR LF is not split
  // into two breaks; finally every LF becomes CR LF.
  ReplaceAll(s, "\\n", "\n");
  ReplaceAll(s, "\r\n", "\n");
  ReplaceAll(s, "\r", "\n");
  ReplaceAll(s, "\n", "\r\n");
  return s;
}

void CollapseBlanks(std::string& s) {
  std::string collapsed;
  for (char c : s)
    if (!(c == ' ' && !collapsed.empty() && collapsed.back() == ' '))
      collapsed += c;
  s.swap(collapsed);
}

// Normalises a literal so that "," separates elements and ";" rows, in the fixed order.
std::string NormaliseLiteral(std::string s) {
  // Traced: "[1 2 ...\r\n 3; 4, 5]" loses the continuation to "[1 2 3; 4, 5]", the separators lose
  // their blanks, and the remaining blanks become commas, giving "[1,2,3;4,5]". A line break ends
  // a row, and a blank inside an element, as in 1 + 2, splits it like a comma.
  s = UnifyLineBreaks(std::move(s));
  CollapseBlanks(s);
  ReplaceAll(s, "...\r\n", "");
  // Blanks on both sides of a continuation would otherwise become an empty element.
  CollapseBlanks(s);
  ReplaceAll(s, "\r\n", ";");
  ReplaceAll(s, " ;", ";");
  ReplaceAll(s, "; ", ";");
  ReplaceRepeatedly(s, ";;", ";");
  ReplaceAll(s, "[;", "[");
  ReplaceAll(s, ";]", "]");
  ReplaceAll(s, " ,", ",");
  ReplaceAll(s, ", ", ",");
  ReplaceAll(s, " ", ",");
  ReplaceAll(s, "[,", "[");
  ReplaceAll(s, ",]", "]");
  // A comma just before a row separator is dropped, so "1,;2" reads as two one-element rows.
  ReplaceAll(s, ",;", ";");
  return s;
}

void CheckCellCount(long long rows, long long cols) {
  if (rows < 1 || cols < 1)
    throw std::runtime_error("Matrix size " + std::to_string(rows) + " x " + std::to_string(cols) +
                             " is not valid");
  // Dividing instead of multiplying keeps the check free of overflow; for positive counts rows >
  // MaxMatrixCells / cols holds exactly when rows * cols exceeds MaxMatrixCells.
  if (rows > MaxMatrixCells / cols)
    throw std::runtime_error("Matrix of " + std::to_string(rows) + " x " + std::to_string(cols) +
                             " cells is too large (at most " + std::to_string(MaxMatrixCells) +
                             " cells)");
}

// At least one part is always returned: "" gives one empty part, "a,,b" three with an empty
// middle.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t hit = s.find(sep, start);
    parts.push_back(s.substr(start, hit == std::string::npos ? std::string::npos : hit - start));
    if (hit == std::string::npos)
      return parts;
    start = hit + 1;
  }
}

// Literal: the elements inside the first bracket pair, each compiled and evaluated alone.
TDynArray ParseLiteral(const std::string& s, bool checkonly, TMATLABParser& parser) {
  std::string n = NormaliseLiteral(s);
  // IsLiteral guarantees a "["; without a matching "]" the rest of the text is the inside, and
  // anything after the first pair is ignored.
  size_t open = n.find('[');
  size_t close = n.find(']', open);
  std::string inner = close == std::string::npos ? n.substr(open + 1) : n.substr(open + 1, close - open - 1);
  std::vector<std::vector<std::string>> rows;
  // The widest row sets cols, and shorter rows keep 0 in their missing cells: "[1,2;3]" is 2 x 2
  // with 0 at row 2, column 2.
  size_t cols = 1;
  for (const std::string& row : Split(inner, ';')) {
    rows.push_back(Split(row, ','));
    cols = std::max(cols, rows.back().size());
  }
  CheckCellCount(static_cast<long long>(rows.size()), static_cast<long long>(cols));
  TDynArray result(rows.size(), std::vector<double>(cols, 0.0));
  for (size_t i = 0; i < rows.size(); ++i)
    for (size_t j = 0; j < rows[i].size(); ++j) {
      // An empty element (an empty table cell) stands for a missing value.
      if (parser.AddExpression(rows[i][j]) < 0) {
        result[i][j] = NaN;
        continue;
      }
      // With checkonly each element is still compiled, so its errors surface, but its cell stays
      // 0; "[]" is one empty element and so a 1 x 1 NaN.
      if (!checkonly)
        result[i][j] = parser.EvaluateCurrent();
    }
  return result;
}

struct TMatrixSize {
  long long Rows = 1;
  long long Cols = 1;
};

// (n) gives n x n, (m, n) gives m x n; an empty single argument counts as 1.
TMatrixSize SizeOf(const std::vector<std::string>& args, size_t first) {
  TMatrixSize size;
  // Arguments are counted from first, so randi(6,2,3) read from 1 gives 2 x 3; a third size
  // argument is ignored and a non-integer one throws.
  size_t count = args.size() > first ? args.size() - first : 0;
  if (count == 0 || (count == 1 && TrimBlanks(args[first]).empty()))
    return size;
  size.Rows = ToInteger(args[first]);
  size.Cols = count >= 2 ? ToInteger(args[first + 1]) : size.Rows;
  return size;
}

struct TGenerator {
  const char* Name;
  const char* Element;
  enum TArgs { gaSize, gaSizeDensity, gaMaxThenSize, gaMatrixThenSize } Args;
};

// Applied in table order, each to the first call of its name in the text as rewritten so far. The
// element texts use the variables ParseMATLAB defines: g_randvalxx1 holds a uniform draw,
// g_randvalxx2 a normal one and g_randvalxx4 the identity flag; in randi's element, ###1### stands
// for its first argument.
const TGenerator Generators[] = {
    {"zeros(", "0", TGenerator::gaSize},
    {"ones(", "1", TGenerator::gaSize},
    {"nan(", "NaN", TGenerator::gaSize},
    {"nestedmatrix(", "NaN", TGenerator::gaSize},
    {"true(", "1", TGenerator::gaSize},
    {"false(", "0", TGenerator::gaSize},
    {"rand(", "g_randvalxx1", TGenerator::gaSize},
    {"randn(", "g_randvalxx2", TGenerator::gaSize},
    {"eye(", "g_randvalxx4", TGenerator::gaSize},
    {"speye(", "g_randvalxx4", TGenerator::gaSize},
    {"spalloc(", "0", TGenerator::gaSize},
    {"sprandsym(", "g_randvalxx1", TGenerator::gaSizeDensity},
    {"sprand(", "g_randvalxx1", TGenerator::gaSizeDensity},
    {"sprandn(", "g_randvalxx2", TGenerator::gaSizeDensity},
    {"randi(", "(floor(g_randvalxx1*###1###)+1)", TGenerator::gaMaxThenSize},
    {"repmat(", "", TGenerator::gaMatrixThenSize},
};

// Size takes every generator but zeros, ZerosSize only zeros, so in "5+zeros(2,3)" the zeros call
// sets the shape; the table takes the larger of the two in each dimension.
struct TGenerated {
  std::string Element;
  TMatrixSize Size;
  TMatrixSize ZerosSize;
  double Density = 1;
  bool Symmetric = false;
  bool HasDiagonal = false;
  double Diagonal = 1;
};

// The element expression and size arguments of one generating call.
void ApplyGenerator(const TGenerator& g, const TFoundCall& call, TGenerated& gen) {
  std::string element = g.Element;
  TMatrixSize size;
  const auto& a = call.Args;
  switch (g.Args) {
  case TGenerator::gaSize:
    size = SizeOf(a, 0);
    break;
  // sprand(2,3,0.5) is 2 x 3 with density 0.5 and sprand(4,0.1) is 4 x 4 with density 0.1; with
  // one argument the density stays 1.
  case TGenerator::gaSizeDensity:
    if (a.size() >= 3) {
      size = SizeOf(std::vector<std::string>(a.begin(), a.begin() + 2), 0);
      gen.Density = ToDecimal(a[2]);
    } else if (a.size() == 2) {
      size = SizeOf(std::vector<std::string>(a.begin(), a.begin() + 1), 0);
      gen.Density = ToDecimal(a[1]);
    } else {
      size = SizeOf(a, 0);
    }
    if (a.size() >= 2 && std::string(g.Name) == "sprandsym(")
      gen.Symmetric = true;
    break;
  case TGenerator::gaMaxThenSize:
    // randi(6,2,3) gives the element (floor(g_randvalxx1*6)+1) over 2 x 3; without arguments the
    // maximum is 1.
    ReplaceAll(element, "###1###", a.empty() ? std::string("1") : a[0]);
    size = SizeOf(a, 1);
    break;
  case TGenerator::gaMatrixThenSize:
    element = a.empty() ? std::string("0") : a[0];
    size = SizeOf(a, 1);
    break;
  }
  CheckCellCount(size.Rows, size.Cols);
  if (std::string(g.Name) == "zeros(")
    gen.ZerosSize = size;
  else
    gen.Size = size;
  // Pos and Length come from FindCall on this same text, so the call is replaced in place:
  // "5+zeros(2,3)" becomes "5+0".
  gen.Element.replace(call.Pos, call.Length, element);
}

std::mt19937_64& RandomEngine() {
  static std::mt19937_64 engine{std::random_device{}()};
  return engine;
}

// Generating command: each known call replaced by an element expression evaluated per cell.
TDynArray ParseGenerating(const std::string& s, TMATLABParser& parser, double& uniform,
                          double& normal, double& identity) {
  TGenerated gen;
  gen.Element = s;
  for (const TGenerator& g : Generators) {
    TFoundCall call = FindCall(gen.Element, g.Name);
    if (call.Found)
      ApplyGenerator(g, call, gen);
  }
  if (gen.Element.find("symmetricmat(") != std::string::npos)
    gen.Symmetric = true;
  // The last argument is the diagonal value, 1 when absent or not a number; the call itself stays
  // in the element text.
  TFoundCall diag = FindCall(gen.Element, "setdiagon(");
  if (diag.Found) {
    gen.HasDiagonal = true;
    if (diag.Args.empty() || !ToDouble(diag.Args.back(), gen.Diagonal))
      gen.Diagonal = 1;
  }
  long long rows = std::max(gen.Size.Rows, gen.ZerosSize.Rows);
  long long cols = std::max(gen.Size.Cols, gen.ZerosSize.Cols);
  CheckCellCount(rows, cols);

  TDynArray result(static_cast<size_t>(rows), std::vector<double>(static_cast<size_t>(cols)));
  bool compiled = parser.AddExpression(gen.Element) >= 0;
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::normal_distribution<double> gauss(0.0, 1.0);
  auto& engine = RandomEngine();
  for (long long i = 0; i < rows; ++i)
    for (long long j = 0; j < cols; ++j) {
      // The parser reads these locals of ParseMATLAB through the addresses given to
      // DefineVariable, so each cell sees fresh draws; two draws are taken per cell even when the
      // element uses neither.
      uniform = unit(engine);
      normal = gauss(engine);
      // A third draw thins the cells: with density 0.25 about one cell in four keeps its draws,
      // the rest see 0 for both.
      if (gen.Density < 1 && unit(engine) > gen.Density)
        uniform = normal = 0;
      identity = i == j ? 1 : 0;
      double& cell = result[static_cast<size_t>(i)][static_cast<size_t>(j)];
      cell = compiled ? parser.EvaluateCurrent() : NaN;
      if (gen.HasDiagonal && i == j)
        cell = gen.Diagonal;
    }
  // Each cell above the diagonal takes its mirror from below, so the lower triangle is kept; the
  // bounds test skips mirrors outside a non-square table.
  if (gen.Symmetric)
    for (size_t i = 0; i < result.size(); ++i)
      for (size_t j = i + 1; j < result[i].size(); ++j)
        if (j < result.size() && i < result[j].size())
          result[i][j] = result[j][i];
  return result;
}

bool IsIdentifierChar(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

std::string FormatSize(const char* format, int a, int b) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, a, b);
  return buf;
}

// A generating command rewritten for a new size, call by call.
std::string ResizeGenerating(std::string s, int row, int col, TDynArray& Table) {
  ReplaceAll(s, "\\n", "");
  s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n'; }),
          s.end());
  static const char* SizeFirst[] = {"zeros(", "nan(",  "true(",  "false(",        "rand(",    "randn(",
                                    "eye(",   "speye(", "sprand(", "nestedmatrix(", "sprandn(", "ones("};
  for (const char* name : SizeFirst) {
    TFoundCall call = FindCall(s, name);
    if (!call.Found)
      continue;
    // The first two arguments become the new size and a third and fourth, such as a density, are
    // kept: sprand(2,2,0.3) at 4 x 5 becomes sprand(4,5,0.3). Only the first call of each name is
    // rewritten.
    std::string args = FormatSize("%d,%d", row, col);
    for (size_t k = 2; k < call.Args.size() && k < 4; ++k)
      args += "," + call.Args[k];
    s.replace(call.Pos, call.Length, name + args + ")");
  }
  for (const char* name : {"repmat(", "randi("}) {
    TFoundCall call = FindCall(s, name);
    if (!call.Found)
      continue;
    std::string first = call.Args.empty() ? std::string() : call.Args[0];
    // repmat and randi keep their first argument before the size: randi(6,2,3) at 4 x 5 becomes
    // randi(6,4,5).
    s.replace(call.Pos, call.Length, name + first + FormatSize(",%d,%d", row, col) + ")");
  }
  const std::string tail = "+zeros(1,1)";
  // TableToCommand writes a cell text shared by every cell followed by "+zeros(r,c)", so with
  // every cell empty the command is that tail alone; resized to 1 x 1 it holds no value and Table
  // gets the failure marker. Otherwise a 1 x 1 tail is dropped: "5+zeros(1,1)" becomes "5".
  if (s == tail) {
    Table = FailureMarker();
    return "";
  }
  if (s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0)
    s.erase(s.size() - tail.size());
  if (s == "zeros(1,1)")
    return "0";
  if (s == "ones(1,1)")
    return "1";
  return s;
}

} // namespace

TFoundCall FindCall(const std::string& text, std::string name) {
  TFoundCall call;
  if (name.empty() || name.back() != '(')
    name += '(';
  size_t pos = text.find(name);
  // Only the first occurrence is examined; one preceded by a letter or underscore, as nan( inside
  // isnan(, counts as not found.
  if (pos == std::string::npos || (pos > 0 && IsIdentifierChar(text[pos - 1])))
    return call;
  int depth = 1;
  size_t i = pos + name.size();
  std::string arg;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '(')
      ++depth;
    else if (c == ')' && --depth == 0)
      break;
    // Only commas at depth 1 split, so zeros(max(2,3),4) gives max(2,3) and 4; arguments are not
    // trimmed.
    if (c == ',' && depth == 1) {
      call.Args.push_back(arg);
      arg.clear();
      continue;
    }
    arg += c;
  }
  call.Args.push_back(arg);
  if (call.Args.size() == 1 && call.Args[0].empty())
    call.Args.clear();
  call.Found = true;
  call.Pos = pos;
  call.Length = std::min(i + 1, text.size()) - pos;
  return call;
}

bool IsNumberText(const std::string& s) {
  std::string t = TrimBlanks(s);
  if (t.size() == 3 && std::tolower(static_cast<unsigned char>(t[0])) == 'n' &&
      std::tolower(static_cast<unsigned char>(t[1])) == 'a' &&
      std::tolower(static_cast<unsigned char>(t[2])) == 'n')
    return true;
  // Any mix of digits, "-", ".", "E" and "e" passes, "1-2" and a blank text included, as does
  // "nan" in any case.
  return std::all_of(t.begin(), t.end(), [](char c) {
    return c == '-' || c == '.' || c == 'E' || c == 'e' || std::isdigit(static_cast<unsigned char>(c));
  });
}

TDynArray TMatrixCommand::ParseMATLAB(const std::string& s, bool checkonly) {
  FLastError.clear();
  try {
    // A fresh parser per call keeps no compiled expression between commands; the three variables
    // are bound to these locals for this call only.
    TMATLABParser parser;
    parser.SetOptimize(false);
    double uniform = 0, normal = 0, identity = 0;
    parser.DefineVariable("g_randvalxx1", &uniform);
    parser.DefineVariable("g_randvalxx2", &normal);
    parser.DefineVariable("g_randvalxx4", &identity);
    if (TrimBlanks(s).empty())
      return FailureMarker();
    if (IsLiteral(s))
      return ParseLiteral(s, checkonly, parser);
    // A generating command is only compiled whole here, so its errors reach FLastError; even on
    // success the failure marker is returned.
    if (checkonly) {
      parser.AddExpression(s);
      return FailureMarker();
    }
    return ParseGenerating(s, parser, uniform, normal, identity);
  } catch (const std::exception& e) {
    FLastError = e.what();
    if (FLastError.empty())
      FLastError = "Invalid matrix command";
  } catch (...) {
    FLastError = "Invalid matrix command";
  }
  return FailureMarker();
}

void TMatrixCommand::GetColRow(const std::string& s, int& ncol, int& nrow) {
  TDynArray m = ParseMATLAB(s, false);
  // Any matrix whose first cell is NaN, such as nan(2,3), also gives -1 for both.
  if (m.empty() || m[0].empty() || std::isnan(m[0][0])) {
    ncol = nrow = -1;
    return;
  }
  nrow = static_cast<int>(m.size());
  ncol = static_cast<int>(m[0].size());
}

std::string TMatrixCommand::SetColRow(const std::string& s, int row, int col, TDynArray& Table) {
  // A generating command is rewritten and returned, with Table left alone unless the result is
  // empty; literals and plain numbers are evaluated into Table and resized there.
  if (!IsLiteral(s) && !IsNumberText(s))
    return ResizeGenerating(s, row, col, Table);
  Table = ParseMATLAB(s, false);
  const double first = Table.empty() || Table[0].empty() ? 0 : Table[0][0];
  // When every non-NaN cell is within 1e-30 of the first, new cells repeat it, so [7,7] at 2 x 3
  // is all 7; otherwise, as for [1,2], they get 0.
  double fill = first;
  for (const auto& r : Table)
    for (double v : r)
      if (!std::isnan(v) && !(std::fabs(v - first) < 1e-30))
        fill = 0;
  if (row < 1 || col < 1 || static_cast<long long>(row) * col > MaxMatrixCells)
    return "";
  Table.resize(static_cast<size_t>(row));
  for (auto& r : Table)
    r.resize(static_cast<size_t>(col), fill);
  return "";
}

std::string TableToCommand(const std::vector<std::vector<std::string>>& cells) {
  size_t rows = cells.size();
  // Columns come from the first row; a shorter row reads its missing cells as empty text, a longer
  // row's extra cells are ignored.
  size_t cols = rows ? cells[0].size() : 0;
  if (rows == 0 || cols == 0)
    return "";
  if (rows == 1 && cols == 1)
    return cells[0][0];
  auto cell = [&](size_t i, size_t j) -> const std::string& {
    static const std::string empty;
    return j < cells[i].size() ? cells[i][j] : empty;
  };
  bool allSame = true, identity = true;
  for (size_t i = 0; i < rows; ++i)
    for (size_t j = 0; j < cols; ++j) {
      allSame = allSame && cell(i, j) == cells[0][0];
      identity = identity && cell(i, j) == (i == j ? "1" : "0");
    }
  int r = static_cast<int>(rows), c = static_cast<int>(cols);
  // All "0" gives zeros(r,c), all "1" gives ones(r,c), any other shared text gives that text plus
  // "+zeros(r,c)", the tail ResizeGenerating strips again at 1 x 1.
  if (allSame) {
    if (cells[0][0] == "0")
      return FormatSize("zeros(%d,%d)", r, c);
    if (cells[0][0] == "1")
      return FormatSize("ones(%d,%d)", r, c);
    return cells[0][0] + FormatSize("+zeros(%d,%d)", r, c);
  }
  if (identity)
    return FormatSize("eye(%d,%d)", r, c);
  std::string out = "[";
  for (size_t i = 0; i < rows; ++i) {
    if (i)
      out += ';';
    for (size_t j = 0; j < cols; ++j) {
      if (j)
        out += ',';
      out += cell(i, j);
    }
  }
  return out + "]";
}

std::string MatrixCellText(double value) {
  // NaN becomes an empty cell, which ParseLiteral reads back as NaN; other values get at most 15
  // significant digits, so 1/3 is 0.333333333333333.
  if (std::isnan(value))
    return "";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", value);
  return buf;
}

std::string ShortestNumberText(double value) {
  if (std::isnan(value))
    return "NaN";
  char buf[64];
  // The shortest text that reads back to the same double: 1/3 gives 0.3333333333333333.
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, ptr) : std::string("NaN");
}
