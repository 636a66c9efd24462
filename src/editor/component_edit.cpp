/*
 * Text and row helpers for the component dialog and its keypad, working only on strings and
 * component lists. IsIifExpression and SplitIif share the bracket scan of ClosingBracket, and
 * SplitIif cuts the If, Then and Else parts with TopLevelComma, while FoldIif joins them again.
 * ResizedValue passes the value text to TMatrixCommand and prints any resulting table through
 * MatrixValueText. ParameterRows and EquationRows build the row lists that MoveRow reorders in the
 * model by renumbering component IDs. ExpressionFromLines and ExpressionLines convert between memo
 * lines and the stored form joined by backslash-n.
 */
#include "editor/component_edit.h"

#include "expr/matlab_parser.h"
#include "expr/parser.h"
#include "expr/text_trim.h"
#include "expr/utf8_text.h"
#include "scheme/checks/checks.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr std::string_view IifStart = "iif(";
constexpr std::string_view StoredLineBreak = "\\n";

bool IsOpening(char c) {
  return c == '(' || c == '[' || c == '{';
}

bool IsClosing(char c) {
  return c == ')' || c == ']' || c == '}';
}

// The position of the round bracket that closes a "(" just before `from`, or npos.
size_t ClosingBracket(std::string_view s, size_t from) {
  // Depth starts at 1 because the opening bracket lies just before from, and only round brackets
  // count: in "iif(f(x),1,2)" with from 4, f( raises depth to 2, its ")" lowers it to 1, and the
  // final ")" at 12 is returned.
  int depth = 1;
  for (size_t i = from; i < s.size(); ++i) {
    if (s[i] == '(')
      ++depth;
    else if (s[i] == ')' && --depth == 0)
      return i;
  }
  return std::string_view::npos;
}

// The first comma outside brackets, the last character not searched; npos when none.
// Square brackets count as well, so that a matrix literal such as [1,2] stays whole.
size_t TopLevelComma(std::string_view s) {
  int depth = 0;
  // The last character is never examined, so a trailing comma gives no cut. A depth at or below
  // zero still allows one, so stray closing brackets do not hide later commas. In "[1,2],3" the
  // result is 5.
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    if (IsOpening(s[i]))
      ++depth;
    else if (IsClosing(s[i]))
      --depth;
    else if (s[i] == ',' && depth <= 0)
      return i;
  }
  return std::string_view::npos;
}

// Cuts s at its first top-level comma: the part before goes into head, s keeps the rest.
bool CutAtComma(std::string_view& s, std::string& head) {
  const size_t comma = TopLevelComma(s);
  if (comma == std::string_view::npos)
    return false;
  head = TrimBlanks(std::string(s.substr(0, comma)));
  // The comma itself is dropped with the head, so s starts at the next part.
  s.remove_prefix(comma + 1);
  return true;
}

void AppendCopy(std::vector<TTovalComponent*>& rows, const std::vector<TTovalComponent*>& list) {
  rows.insert(rows.end(), list.begin(), list.end());
}

} // namespace

bool IsIifExpression(const std::string& text) {
  const std::string_view s = TrimBlanksView(text);
  if (!s.starts_with(IifStart))
    return false;
  const size_t close = ClosingBracket(s, IifStart.size());
  // Accepting npos lets an unclosed text count; close + 1 == size rejects text after the bracket,
  // such as "iif(a,b,c)+1".
  return close == std::string_view::npos || close + 1 == s.size();
}

TIifParts SplitIif(const std::string& text) {
  TIifParts parts;
  if (!IsIifExpression(text)) {
    parts.Then = TrimBlanks(text);
    return parts;
  }
  std::string_view inner = TrimBlanksView(text).substr(IifStart.size());
  // IsIifExpression showed that a found closing bracket is the last character, so dropping one
  // character removes exactly it.
  if (ClosingBracket(inner, 0) != std::string_view::npos)
    inner.remove_suffix(1);
  // No comma puts the whole inner text into If; one comma fills If and Then; two fill all three
  // parts. "iif(a>0, 1, 2)" gives "a>0", "1" and "2", and any further commas stay inside Else.
  std::string* rest = &parts.If;
  if (CutAtComma(inner, parts.If))
    rest = CutAtComma(inner, parts.Then) ? &parts.Else : &parts.Then;
  *rest = TrimBlanks(std::string(inner));
  return parts;
}

std::string FoldIif(const TIifParts& parts) {
  if (parts.If.empty())
    return parts.Then;
  // Else is written even when empty, so the folded text always has three arguments.
  return "iif(" + parts.If + ", " + parts.Then + ", " + parts.Else + ")\r\n";
}

std::string Vectorize(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool isOperator = c == '*' || c == '/' || c == '^';
    // The i == 0 test guards text[i - 1]; "a.*b/c" becomes "a.*b./c" because only the unprefixed
    // "/" gets a dot.
    if (isOperator && (i == 0 || text[i - 1] != '.'))
      out += '.';
    out += c;
  }
  return out;
}

std::string MatrixValueText(const TDynArray& table) {
  // Only the first row is tested, so a table whose first row is empty prints as "[]" whatever its
  // other rows hold.
  if (table.empty() || table[0].empty())
    return "[]";
  std::vector<std::vector<std::string>> cells;
  cells.reserve(table.size());
  for (const auto& row : table) {
    auto& texts = cells.emplace_back();
    for (double v : row)
      texts.push_back(ShortestNumberText(v));
  }
  return TableToCommand(cells);
}

bool ResizedValue(const std::string& text, int rows, int cols, std::string& newText) {
  // The product is taken in long long so that large row and column counts cannot overflow int
  // before the MaxMatrixCells test.
  if (TrimBlanksView(text).empty() || rows < 1 || cols < 1 ||
      static_cast<long long>(rows) * cols > MaxMatrixCells)
    return false;
  TMatrixCommand command;
  TDynArray table;
  std::string adapted = command.SetColRow(text, rows, cols, table);
  if (!command.LastError().empty())
    return false;
  // A text returned by SetColRow is taken as it is; only when it is empty does the filled table
  // decide, and then it must have rows rows with cols entries in its first row.
  if (!adapted.empty()) {
    newText = std::move(adapted);
    return true;
  }
  const bool resized = static_cast<int>(table.size()) == rows && !table.empty() &&
                       static_cast<int>(table[0].size()) == cols;
  if (!resized)
    return false;
  newText = MatrixValueText(table);
  return true;
}

TTextEdit InsertKeypadText(const TTextEdit& edit, std::string t) {
  if (t.empty())
    t = " ";
  // Clamping keeps a selection beyond the text from making substr throw; an empty text gives start
  // 0 and length 0.
  const size_t start = std::min(edit.SelStart, edit.Text.size());
  const size_t length = std::min(edit.SelLength, edit.Text.size() - start);
  const size_t bracket = t.find('(');
  // A lone "(" is inserted as plain text, not as a call.
  const bool isCall = bracket != std::string::npos && t.size() > 1;
  TTextEdit result;
  std::string inserted;
  if (isCall && length > 0)
    inserted = t.substr(0, bracket + 1) + edit.Text.substr(start, length) + t.substr(bracket + 1);
  else
    inserted = t;
  result.Text = edit.Text.substr(0, start) + inserted + edit.Text.substr(start + length);
  result.SelStart = start + inserted.size();
  if (isCall)
    result.SelStart = PreviousCharacterStart(result.Text, result.SelStart);
  return result;
}

std::vector<TTovalComponent*> ParameterRows(TTovalModel& model) {
  std::vector<TTovalComponent*> rows;
  for (TComptype type : {ctStatevar, ctParameter, ctExternvar}) {
    // Each group is sorted only from its own start, so the earlier groups keep their place; the
    // stable sort keeps model order among equal symbols.
    const size_t groupStart = rows.size();
    AppendCopy(rows, model.CompsOfType(type));
    std::stable_sort(rows.begin() + static_cast<std::ptrdiff_t>(groupStart), rows.end(),
                     SymbolAscending);
  }
  return rows;
}

std::vector<std::string> ParameterRowCells(const TTovalComponent& comp) {
  return {comp.Symbol(), comp.Text(), comp.Description(), comp.Expression(), comp.TheUnit()};
}

std::vector<TTovalComponent*> EquationRows(TTovalModel& model) {
  std::vector<TTovalComponent*> rows;
  for (TComptype type : {ctStatevar, ctTrain, ctFlow, ctAuxilvar, ctPermanentVar})
    AppendCopy(rows, model.CompsOfType(type));
  return rows;
}

std::string EquationRowText(const TTovalComponent& comp) {
  if (comp.TheType() == ctStatevar)
    return static_cast<const TStatevar&>(comp).EquationText(true);
  return comp.Symbol() + " = " + comp.Expression();
}

std::vector<std::string> EquationRowCells(const TTovalComponent& comp) {
  return {EquationRowText(comp), comp.Text(), comp.TheUnit()};
}

bool MoveRow(TTovalModel& model, std::vector<TTovalComponent*>& rows, int row, int d) {
  const int target = row + d;
  const int count = static_cast<int>(rows.size());
  // Only a step of one row is allowed, and both rows must exist in rows.
  if ((d != -1 && d != 1) || row < 0 || row >= count || target < 0 || target >= count)
    return false;
  TTovalComponent* moved = rows[static_cast<size_t>(row)];
  TTovalComponent* other = rows[static_cast<size_t>(target)];
  // Even identifiers leave room to put the moved component right before or after the other.
  for (int i = 0; i < model.Count(); ++i)
    model.Components(i)->SetID(2 * i);
  // other at model index 3 has ID 6, so moved gets 5 for d = -1 or 7 for d = +1; odd IDs are held
  // by no other component, which places moved directly beside other.
  moved->SetID(other->ID() + d);
  model.ReorderComponents();
  // rows is swapped to match the new order instead of being rebuilt.
  std::swap(rows[static_cast<size_t>(row)], rows[static_cast<size_t>(target)]);
  return true;
}

std::vector<TAvailableItem> AvailableItems(const TTovalComponent& comp) {
  std::vector<TAvailableItem> items;
  TTovalModel* model = comp.TheModel();
  if (!model)
    return items;
  for (const TTovalComponent* connector : model->Connectors(&comp, cTo)) {
    TTovalComponent* source = connector->From();
    if (!source || !IsVarLike(source->TheType()))
      continue;
    // A source reached through several connectors is listed once, at its first connector.
    const bool listed = std::any_of(items.begin(), items.end(),
                                    [source](const TAvailableItem& i) { return i.Comp == source; });
    if (listed)
      continue;
    std::string text = source->Symbol();
    if (source->TheType() == ctUserFunction)
      text += "()";
    items.push_back({std::move(text), source});
  }
  return items;
}

std::vector<std::string> AvailableInformation(const TTovalComponent& comp) {
  std::vector<std::string> texts;
  for (const TAvailableItem& item : AvailableItems(comp))
    texts.push_back(item.Text);
  return texts;
}

std::vector<std::pair<std::string, std::string>>
KeypadFunctions(const TCustomExpressionParser& parser) {
  std::vector<TNamedWord> words;
  parser.GetFunctionNames(words);
  std::vector<std::pair<std::string, std::string>> functions;
  for (const TNamedWord& w : words) {
    // Generated functions and variables are left off the keypad.
    if (dynamic_cast<const TGeneratedFunction*>(w.Word) ||
        dynamic_cast<const TGeneratedVariable*>(w.Word))
      continue;
    functions.emplace_back(w.Name, parser.GetFunctionDescription(w.Name));
  }
  return functions;
}

std::string ExpressionFromLines(const std::vector<std::string>& lines) {
  std::string expression;
  for (const std::string& line : lines) {
    // Empty lines are dropped, so joining and splitting again loses blank lines.
    if (line.empty())
      continue;
    if (!expression.empty())
      expression += StoredLineBreak;
    expression += line;
  }
  return expression;
}

std::vector<std::string> ExpressionLines(const std::string& expression) {
  std::vector<std::string> lines;
  size_t start = 0;
  // "a\nb" stored with backslash and n gives "a" and "b"; an empty expression gives one empty
  // line.
  for (size_t at; (at = expression.find(StoredLineBreak, start)) != std::string::npos;) {
    lines.push_back(expression.substr(start, at - start));
    start = at + StoredLineBreak.size();
  }
  lines.push_back(expression.substr(start));
  return lines;
}

std::vector<std::string> MemoTextLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n')
      continue;
    lines.push_back(text.substr(start, i - start));
    // CR LF counts as one break. A final break leaves start at the text's end, so no empty last
    // line is added, but "a\n\nb" still gives "a", "" and "b".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
      ++i;
    start = i + 1;
  }
  if (start < text.size())
    lines.push_back(text.substr(start));
  return lines;
}

std::string UserFunctionName(const std::string& firstLine) {
  constexpr std::string_view Keyword = "function";
  const size_t keyword = firstLine.find(Keyword);
  if (keyword == std::string::npos)
    return {};
  const size_t bracket = firstLine.find('(');
  const size_t equals = firstLine.find('=');
  // For "function y = f(x)" the "=" at 11 lies before "(" at 14, so the trimmed text between them,
  // "f", is returned; without a "(" the whole rest after "=" is taken.
  if (equals != std::string::npos && equals < bracket)
    return TrimBlanks(firstLine.substr(equals + 1, bracket - equals - 1));
  // Without an output the name follows the keyword.
  const size_t nameStart = keyword + Keyword.size();
  // A "(" inside or before the keyword leaves no room for a name.
  if (bracket != std::string::npos && bracket < nameStart)
    return {};
  return TrimBlanks(firstLine.substr(nameStart, bracket - nameStart));
}
