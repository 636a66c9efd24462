#pragma once
// What the component dialog and its keypad do to texts and rows without any widget: the iif
// split, vectorizing, printing a resized value, keypad insertion, the rows of the parameter and
// equation tables and their reordering, and the lists of the keypad.
#include "expr/matrix_command.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

class TCustomExpressionParser;
class TTovalComponent;
class TTovalModel;

// --- Conditional expressions ---

// The trimmed text starts with "iif(" and the bracket closing that "(" is its last character;
// a text whose brackets never close counts as well.
bool IsIifExpression(const std::string& text);

struct TIifParts {
  std::string If, Then, Else;
};

// Splits an iif expression at its top-level commas (each part trimmed; with fewer commas the
// later parts stay empty). Any other text goes, trimmed, into Then.
TIifParts SplitIif(const std::string& text);

// A non-empty If gives "iif(If, Then, Else)" followed by CR LF, the line break of the memo text
// (as ExpressionFmt writes it); an empty If gives Then alone.
std::string FoldIif(const TIifParts& parts);

// --- Vectorize ---

// Puts a "." before every "*", "/" and "^" not already preceded by one: a*b^2 gives a.*b.^2.
std::string Vectorize(const std::string& text);

// --- Size change ---

// The command that prints a table: a single number, zeros(r,c), ones(r,c), "v+zeros(r,c)",
// eye(r,c) or a bracketed list "[1,2;3,4]".
std::string MatrixValueText(const TDynArray& table);

// Resizes the value text to rows x cols. False (newText untouched) when the text cannot be
// resized; the memo then stays as it is.
bool ResizedValue(const std::string& text, int rows, int cols, std::string& newText);

// --- Keypad insertion ---

// An edit's text with its selection; positions are byte offsets into Text.
struct TTextEdit {
  std::string Text;
  size_t SelStart = 0;
  size_t SelLength = 0;
};

// Inserts t as a keypad button does (an empty t counts as a space). A t holding "(" and longer
// than one character wraps a selection in the call, caret before the last inserted character;
// without a selection it replaces it and the caret lands inside the brackets. The result has
// no selection.
TTextEdit InsertKeypadText(const TTextEdit& edit, std::string t);

// --- The parameter and equation tables ---

// State variables, then parameters, then external variables, each group by symbol ignoring case.
std::vector<TTovalComponent*> ParameterRows(TTovalModel& model);

// The cells of a parameter row: symbol, display text, description, value (the stored
// expression) and unit.
std::vector<std::string> ParameterRowCells(const TTovalComponent& comp);

// State variables, discrete flows, flows, auxiliary variables, permanent variables, each group in
// model order.
std::vector<TTovalComponent*> EquationRows(TTovalModel& model);

// A state variable's balance (flows by symbol), otherwise "symbol = expression".
std::string EquationRowText(const TTovalComponent& comp);

// The cells of an equation row: equation, display text and unit.
std::vector<std::string> EquationRowCells(const TTovalComponent& comp);

// Moves data row `row` (0-based, header not counted) by d = -1 or +1: the two rows swap in
// `rows` and the moved component takes its place next to the other one in the model's
// component order (IDs renumbered, ReorderComponents). False when row + d is no data row.
// The model order is not recorded for undo.
bool MoveRow(TTovalModel& model, std::vector<TTovalComponent*>& rows, int row, int d);

// --- Keypad lists ---

// The components whose connectors end at comp that carry information: state, auxiliary,
// permanent and external variables, parameters and flows by symbol, user functions as
// "symbol()". In model order, each once.
struct TAvailableItem {
  std::string Text;
  TTovalComponent* Comp;
};
std::vector<TAvailableItem> AvailableItems(const TTovalComponent& comp);
std::vector<std::string> AvailableInformation(const TTovalComponent& comp);

// The parser's function names (as GetFunctionNames gives them) with their descriptions,
// generated words left out.
std::vector<std::pair<std::string, std::string>>
KeypadFunctions(const TCustomExpressionParser& parser);

// --- Writing back ---

// The non-empty lines joined with the two characters backslash and "n".
std::string ExpressionFromLines(const std::vector<std::string>& lines);

// The pieces of a stored expression split at every backslash-"n".
std::vector<std::string> ExpressionLines(const std::string& expression);

// The lines of a memo text separated by CR LF, CR or LF (a final line break ends the last line).
std::vector<std::string> MemoTextLines(const std::string& text);

// The function name that the first line of a user function declares: "function y = f(x)"
// gives "f"; without "=" before the first "(", as in "function f(x)", the name after
// "function". Empty when the line does not contain "function" or names nothing.
std::string UserFunctionName(const std::string& firstLine);
