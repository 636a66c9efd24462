#pragma once
// What the matrix editor does that needs no window: the undo history of the command text, the
// table's cell texts, the function list and how a chosen function template edits the command.
#include "expr/matrix_command.h"

#include <string>
#include <vector>

class TCustomExpressionParser;

// Cell texts by row, then column; every row as long as the first.
using TMatrixCells = std::vector<std::vector<std::string>>;

// The command texts as they stood before each change. FUndondx is the position of the text shown:
// at the end of the list while the user edits, on an entry while stepping through the history.
// Each step keeps a whole command, which for a large table is megabytes: the oldest steps go once
// the history holds more than this.
constexpr size_t MaxUndoBytes = 64u << 20;

class TCommandHistory {
public:
  explicit TCommandHistory(size_t maxBytes = MaxUndoBytes) : FMaxBytes(maxBytes) {}
  void Clear();
  // Records the text as it stood before a change. Entries that could have been redone are dropped;
  // a text equal to the entry before the position is not recorded twice.
  void AddUndo(const std::string& text);

  bool CanUndo() const { return FUndondx > 0; }
  bool CanRedo() const { return FUndondx + 1 < static_cast<int>(FundoList.size()); }
  // The text to show instead of current (current itself when there is no step to take). Undo
  // keeps current so that Redo can return to it.
  std::string Undo(const std::string& current);
  std::string Redo(const std::string& current);

  const std::vector<std::string>& Entries() const { return FundoList; }
  int Position() const { return FUndondx; }

private:
  void DropOldest();

  std::vector<std::string> FundoList;
  int FUndondx = 0;
  size_t FMaxBytes;
};

// The table's texts for a matrix (a NaN cell is empty); no rows give an empty table of one column.
TMatrixCells MatrixCellTexts(const TDynArray& matrix);

// The parser's function templates that a generated matrix can use, in name order: functions with
// an evaluation routine, such as sin() or max(,), and pi; not the time "t", "NAN" or words the
// parser made up for unknown names.
std::vector<std::string> MatrixFunctionTemplates(const TCustomExpressionParser& parser);

// How choosing a function template changes the command: Before and After go around the selected
// text when WrapsSelection, otherwise Before replaces the selection. The caret ends CaretBack
// characters before the end of the inserted text.
struct TTemplateInsertion {
  std::string Before;
  std::string After;
  bool WrapsSelection = false;
  int CaretBack = 0;
};
TTemplateInsertion FunctionTemplateInsertion(const std::string& templ, bool hasSelection);
