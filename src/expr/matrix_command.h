#pragma once
// Vector and matrix values written as MATLAB commands: literals such as [1 2; 3 4] and
// generating calls such as zeros(3,4) or 2*ones(3), turned into tables of doubles without MATLAB.
#include <string>
#include <vector>

// A matrix of doubles as a list of rows, every row as long as the first.
using TDynArray = std::vector<std::vector<double>>;

// A generated matrix may not hold more cells than this; the size counters of the matrix
// dialog would otherwise let one command exhaust memory.
constexpr long long MaxMatrixCells = 4'000'000;

class TMatrixCommand {
public:
  // Parses a matrix command; with checkonly only checks it. Never throws: a failure leaves its
  // message in LastError() and gives the 1 x 1 matrix holding NaN.
  TDynArray ParseMATLAB(const std::string& s, bool checkonly);

  // The size of the matrix that s produces; both -1 when it cannot be parsed.
  void GetColRow(const std::string& s, int& ncol, int& nrow);

  // Adapts the command s to a new size. Returns the adapted command, or an empty text when the
  // caller must take the resized Table and build the command from it.
  std::string SetColRow(const std::string& s, int row, int col, TDynArray& Table);

  const std::string& LastError() const { return FLastError; }

private:
  std::string FLastError;
};

// The first standalone call of name (a "(" is appended when missing) in text: its position,
// the length of the call text up to the matching ")", and its arguments, untrimmed.
struct TFoundCall {
  bool Found = false;
  size_t Pos = 0;
  size_t Length = 0;
  std::vector<std::string> Args;
};
TFoundCall FindCall(const std::string& text, std::string name);

// A plain number, or "nan" in any letter case.
bool IsNumberText(const std::string& s);

// The command for a table of cell texts (rows of equal length).
std::string TableToCommand(const std::vector<std::vector<std::string>>& cells);

// A value as the table shows it: up to 15 significant digits, NaN as an empty cell.
std::string MatrixCellText(double value);

// The shortest text that reads back exactly; "NaN" for NaN.
std::string ShortestNumberText(double value);
