/*
 * Keeps the matrix command's undo history as a list of whole texts and one position that AddUndo,
 * Undo, Redo and the size trimming all move. It also turns a matrix and the parser's function list
 * into what the editor shows.
 */
#include "editor/matrix_editing.h"

#include "expr/parser.h"

void TCommandHistory::Clear() {
  FundoList.clear();
  FUndondx = 0;
}

// Continuing the Undo example: AddUndo("b") cuts the list to [a], records "b" and moves the
// position to 2, so "c" can no longer be redone.
void TCommandHistory::AddUndo(const std::string& text) {
  // A change after stepping back starts a new branch; what lay ahead can no longer be redone.
  FundoList.resize(static_cast<size_t>(FUndondx));
  if (FUndondx > 0 && FundoList[static_cast<size_t>(FUndondx) - 1] == text)
    return;
  FundoList.push_back(text);
  ++FUndondx;
  DropOldest();
}

// Drops entries only from before the position and keeps at least one, shifting the position down
// once per dropped entry; the erase happens once at the end.
void TCommandHistory::DropOldest() {
  size_t bytes = 0;
  for (const std::string& entry : FundoList)
    bytes += entry.size();
  size_t dropped = 0;
  while (bytes > FMaxBytes && FundoList.size() - dropped > 1 && FUndondx > 0) {
    bytes -= FundoList[dropped].size();
    ++dropped;
    --FUndondx;
  }
  FundoList.erase(FundoList.begin(), FundoList.begin() + static_cast<std::ptrdiff_t>(dropped));
}

// Trace: with [a, b] at position 2 while "c" is being edited, Undo("c") appends "c", moves to 1
// and returns "b". Redo then returns "c" at position 2, where CanRedo is false.
std::string TCommandHistory::Undo(const std::string& current) {
  if (!CanUndo())
    return current;
  // Leaving the edited text for the first time keeps it as the entry to redo to.
  if (FUndondx == static_cast<int>(FundoList.size()))
    FundoList.push_back(current);
  --FUndondx;
  return FundoList[static_cast<size_t>(FUndondx)];
}

std::string TCommandHistory::Redo(const std::string& current) {
  if (!CanRedo())
    return current;
  ++FUndondx;
  return FundoList[static_cast<size_t>(FUndondx)];
}

// Rows shorter than the first are padded with empty texts; longer ones are cut to its width.
TMatrixCells MatrixCellTexts(const TDynArray& matrix) {
  TMatrixCells cells;
  cells.reserve(matrix.size());
  const size_t cols = matrix.empty() ? 1 : matrix[0].size();
  for (const auto& row : matrix) {
    std::vector<std::string>& texts = cells.emplace_back(cols);
    for (size_t j = 0; j < cols && j < row.size(); ++j)
      texts[j] = MatrixCellText(row[j]);
  }
  return cells;
}

// Skips entries without a word, words without a double evaluation routine and generated words, and
// keeps the order GetFunctionNames gives.
std::vector<std::string> MatrixFunctionTemplates(const TCustomExpressionParser& parser) {
  std::vector<TNamedWord> words;
  parser.GetFunctionNames(words);
  std::vector<std::string> templates;
  for (const TNamedWord& w : words) {
    if (!w.Word || !w.Word->DoubleFunc() || dynamic_cast<TGeneratedFunction*>(w.Word))
      continue;
    if (w.Name == "t" || w.Name == "NAN")
      continue;
    templates.push_back(w.Name);
  }
  return templates;
}

// For "max(,)" without a selection the whole template goes in with the caret before ")". With a
// selection, "max(" and ",)" wrap it and the caret again lands before ")". A template without "(",
// such as "pi", goes in as it is with the caret at its end.
TTemplateInsertion FunctionTemplateInsertion(const std::string& templ, bool hasSelection) {
  if (templ.empty())
    return {" ", "", false, 0};
  const size_t open = templ.find('(');
  if (open == std::string::npos)
    return {templ, "", false, 0};
  if (!hasSelection)
    return {templ, "", false, 1};
  return {templ.substr(0, open + 1), templ.substr(open + 1), true, 1};
}
