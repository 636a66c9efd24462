// The model's own functions as trees: the first line's signature, then assignments, ifs and
// returns, one statement per line or several split by ";" and ",".
#include "expr/array_syntax_parts.h"

#include <algorithm>
#include <array>

namespace {

constexpr size_t npos = std::string_view::npos;

std::string_view Trim(std::string_view s) {
  // Text that is all blanks gives an empty view.
  const size_t first = s.find_first_not_of(" \t\r\n\v\f");
  if (first == npos)
    return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n\v\f") - first + 1);
}

// The name the text starts with, or nothing.
std::string_view FirstWord(std::string_view s) {
  // "x1 = 2" gives "x1"; text that does not start a name gives an empty view.
  if (s.empty() || !IsArrayNameStart(s.front()))
    return {};
  size_t length = 1;
  while (length < s.size() && IsArrayNameChar(s[length]))
    ++length;
  return s.substr(0, length);
}

bool IsName(std::string_view s) {
  // True only when the whole text is one word and not a keyword: "a b" and "if" fail.
  return !s.empty() && FirstWord(s) == s && !IsArrayKeyword(s);
}

// Used only to track depth in ArrayFunctionEnd, so a return inside any block is not taken as the
// closing one; the list includes blocks the body parser rejects, so their end still balances.
bool OpensBlock(std::string_view word) {
  static constexpr std::array<std::string_view, 7> kOpeners = {"if",  "for",    "while", "switch",
                                                               "try", "parfor", "spmd"};
  return std::ranges::find(kOpeners, word) != kOpeners.end();
}

// One statement, trimmed, with where it stands.
struct TPiece {
  // A view into the caller's line, so the lines must outlive every piece.
  std::string_view Text;
  int Column = 0; // of its first character in the line, from 0
  int Line = 0;   // from 1 at the "function" line
  std::string_view Word() const { return FirstWord(Text); }
  // What follows the statement's first word.
  std::string_view Rest() const { return Text.substr(Word().size()); }
  // Where Rest starts in the line, so an error in an if's condition points at the right column.
  int RestColumn() const { return Column + static_cast<int>(Word().size()); }
};

// The line's statements, split at the ";" and "," outside brackets and texts, without the
// comment and the blank ones. "else y = 1" is two statements.
std::vector<TPiece> SplitStatements(std::string_view line, int lineNumber) {
  std::vector<TPiece> pieces;
  // Trim returns a view into line, so the pointer difference gives the piece's column in the line.
  const auto add = [&](size_t from, size_t to) {
    const std::string_view text = Trim(line.substr(from, to - from));
    if (text.empty())
      return;
    const int column = static_cast<int>(text.data() - line.data());
    const std::string_view word = FirstWord(text);
    // Only "else" followed by more is split: "else y = 1" gives "else" and "y = 1", each at its
    // own column; "elseif" is another word and stays whole.
    if (word == "else" && text.size() > word.size()) {
      pieces.push_back({word, column, lineNumber});
      const std::string_view rest = Trim(text.substr(word.size()));
      pieces.push_back({rest, static_cast<int>(rest.data() - line.data()), lineNumber});
      return;
    }
    pieces.push_back({text, column, lineNumber});
  };
  size_t start = 0;
  // The callback returns true to go on walking; the last statement runs from the last separator to
  // where the walk ended.
  const size_t end = ForEachTopLevel(line, [&](size_t i) {
    if (line[i] == ';' || line[i] == ',') {
      add(start, i);
      start = i + 1;
    }
    return true;
  });
  add(start, end);
  return pieces;
}

// The "=" of an assignment: outside brackets and texts, not part of a comparison.
size_t AssignmentSign(std::string_view text) {
  size_t found = npos;
  ForEachTopLevel(text, [&](size_t i) {
    if (text[i] != '=')
      return true;
    // "<=", ">=", "==", "~=" and "!=" are skipped: in "y = a == b" the first "=" found is the
    // assignment's, at index 2.
    const bool comparison = (i > 0 && std::string_view("<>=~!").find(text[i - 1]) != npos) ||
                            (i + 1 < text.size() && text[i + 1] == '=');
    if (comparison)
      return true;
    found = i;
    return false;
  });
  return found;
}

// The first line's parts: the output, the name and the inputs.
class TSignature {
public:
  explicit TSignature(std::string_view line) : FLine(line) {}

  TArrayFunctionDef Read() {
    // Walking with Always yields the end of the line's code, so a trailing comment is dropped
    // before the separators are stripped.
    std::string_view header = Trim(FLine.substr(0, ForEachTopLevel(FLine, Always)));
    while (header.ends_with(';') || header.ends_with(','))
      header = Trim(header.substr(0, header.size() - 1));
    if (FirstWord(header) != "function")
      throw EArraySyntax("A function's first line must start with the word function, not: " +
                         std::string(header));
    FHeader = header;
    // Skips the 8 letters of "function"; FirstWord has already shown the header starts with
    // exactly that word.
    const std::string_view rest = header.substr(8);
    const size_t sign = AssignmentSign(rest);
    TArrayFunctionDef def;
    if (sign == npos) {
      // The name is read only for the message; a malformed name still fails first with Malformed.
      def.Name = Name(Trim(rest));
      throw EArraySyntax("The function " + def.Name +
                         " has no output: its first line must read function y = " + def.Name +
                         "(...)");
    }
    // The name is read first because the messages of Output and Inputs use it; the inputs are what
    // follows the name, "f(a, b)" leaving "(a, b)".
    def.Name = Name(Trim(rest.substr(sign + 1)));
    def.Output = Output(Trim(rest.substr(0, sign)), def.Name);
    def.Inputs = Inputs(Trim(rest.substr(sign + 1)).substr(def.Name.size()), def.Name);
    return def;
  }

private:
  std::string_view FLine;
  std::string_view FHeader;

  static bool Always(size_t) { return true; }

  [[noreturn]] void Malformed() const {
    throw EArraySyntax("The first line of a function must read function y = name(a, b), not: " +
                       std::string(FHeader));
  }

  std::string Name(std::string_view signature) const {
    const std::string_view name = FirstWord(signature);
    if (!IsName(name))
      Malformed();
    return std::string(name);
  }

  std::string Output(std::string_view written, const std::string& function) const {
    std::string_view inner = written;
    // "[y]" is taken as y, "[]" has no output, and "[a, b]" or "[a b]" have more than one.
    if (written.starts_with('[')) {
      if (!written.ends_with(']'))
        Malformed();
      inner = Trim(written.substr(1, written.size() - 2));
      if (inner.empty())
        throw EArraySyntax("The function " + function +
                           " has no output: its first line must read function y = " + function +
                           "(...)");
      if (inner.find_first_of(", \t") != npos)
        throw EArraySyntax("The function " + function + " has more than one output (" +
                           std::string(written) + "); it can return only one value");
    }
    if (!IsName(inner))
      Malformed();
    return std::string(inner);
  }

  // "(a, b)", "()" or nothing.
  std::vector<std::string> Inputs(std::string_view written, const std::string& function) const {
    std::vector<std::string> inputs;
    written = Trim(written);
    if (written.empty())
      return inputs;
    if (!written.starts_with('(') || !written.ends_with(')'))
      Malformed();
    std::string_view list = Trim(written.substr(1, written.size() - 2));
    // Inputs are split at commas: "()" gives none, while "(a,,b)" and "(a, )" are malformed and
    // "(a, a)" is a repeat.
    while (!list.empty()) {
      const size_t comma = list.find(',');
      const std::string_view input = Trim(list.substr(0, comma));
      if (!IsName(input))
        Malformed();
      if (std::ranges::find(inputs, input) != inputs.end())
        throw EArraySyntax("The function " + function + " names its input " + std::string(input) +
                           " twice");
      inputs.emplace_back(input);
      if (comma == npos)
        break;
      list = list.substr(comma + 1);
      if (Trim(list).empty())
        Malformed();
    }
    return inputs;
  }
};

// The statements after the first line, as blocks.
class TBodyParser {
public:
  // Holds a reference to the function's name, which the caller keeps alive until Body returns.
  // FNext is a cursor shared by Block, If and AddBranch, so pieces are taken strictly in order by
  // the recursion.
  TBodyParser(const std::string& function, std::vector<TPiece> pieces)
      : FFunction(function), FPieces(std::move(pieces)) {}

  std::vector<TArrayStatement> Body() { return Block(false); }

private:
  const std::string& FFunction;
  std::vector<TPiece> FPieces;
  size_t FNext = 0;
  int FIfDepth = 0;

  [[noreturn]] void Fail(const std::string& what, int line) const {
    throw EArraySyntax("The function " + FFunction + " " + what + " (line " + std::to_string(line) +
                       ")");
  }
  [[noreturn]] void CannotRun(const TPiece& piece) const {
    throw EArraySyntax("The function " + FFunction + " cannot run line " +
                       std::to_string(piece.Line) + " (" + std::string(piece.Text) +
                       "): only assignments, if/elseif/else/end and return can");
  }

  // The column lets the parser's positions refer to the line, and its errors are prefixed with the
  // function and line number.
  std::unique_ptr<TArrayNode> Expression(std::string_view text, int column, int line) const {
    try {
      return ParseArrayExpressionAt(text, column);
    } catch (const EArraySyntax& e) {
      throw EArraySyntax("The function " + FFunction + ", line " + std::to_string(line) + ": " +
                         e.what());
    }
  }

  // Statements up to the end of the text, or inside an if up to its elseif, else or end.
  std::vector<TArrayStatement> Block(bool inIf) {
    std::vector<TArrayStatement> body;
    while (FNext < FPieces.size()) {
      const TPiece& piece = FPieces[FNext];
      const std::string_view word = piece.Word();
      // elseif, else and end are left unconsumed so the enclosing If sees them; outside any if
      // they are errors.
      if (word == "elseif" || word == "else" || word == "end") {
        if (!inIf)
          Fail("has an " + std::string(word) + " without its if", piece.Line);
        return body;
      }
      ++FNext;
      if (word == "if")
        body.push_back(If(piece));
      else if (word == "return" && Trim(piece.Rest()).empty())
        body.push_back(Return(piece));
      else if (IsArrayKeyword(word))
        CannotRun(piece);
      else
        body.push_back(Assignment(piece));
    }
    return body;
  }

  TArrayStatement Return(const TPiece& piece) const {
    TArrayStatement statement;
    statement.Kind = TArrayStatementKind::Return;
    statement.Line = piece.Line;
    return statement;
  }

  // if, its elseifs and else, up to its end.
  TArrayStatement If(const TPiece& opening) {
    // Bounds the recursion of If and Block; the counter is lowered again once the if is fully
    // read.
    if (++FIfDepth > kArrayMaxNesting)
      Fail("nests its ifs deeper than " + std::to_string(kArrayMaxNesting) + " levels",
           opening.Line);
    TArrayStatement statement;
    statement.Kind = TArrayStatementKind::If;
    statement.Line = opening.Line;
    // Reads the if's condition and its body up to the next elseif, else or end, which the loop
    // then takes.
    AddBranch(statement, &opening);
    bool hasElse = false;
    while (true) {
      if (FNext >= FPieces.size())
        Fail("has an if without its end", opening.Line);
      const TPiece& piece = FPieces[FNext++];
      const std::string_view word = piece.Word();
      if (word == "end") {
        // "end" must stand alone; "end x" cannot run.
        if (!Trim(piece.Rest()).empty())
          CannotRun(piece);
        break;
      }
      if (hasElse)
        Fail("has an " + std::string(word) + " after its else", piece.Line);
      hasElse = word == "else";
      // An else branch gets no condition; its body follows because SplitStatements put "else" in
      // its own piece.
      AddBranch(statement, hasElse ? nullptr : &piece);
    }
    --FIfDepth;
    return statement;
  }

  // A branch of the if, its condition read from the piece's text after the keyword (none for
  // else), its body up to the next elseif, else or end.
  void AddBranch(TArrayStatement& statement, const TPiece* conditional) {
    TArrayStatement::TBranch branch;
    if (conditional) {
      // An if or elseif with nothing after its keyword has no condition.
      if (Trim(conditional->Rest()).empty())
        Fail("has an " + std::string(conditional->Word()) + " without its condition",
             conditional->Line);
      branch.Condition =
          Expression(conditional->Rest(), conditional->RestColumn(), conditional->Line);
    }
    branch.Body = Block(true);
    statement.Branches.push_back(std::move(branch));
  }

  // name = expression or name(index) = expression.
  TArrayStatement Assignment(const TPiece& piece) const {
    const size_t sign = AssignmentSign(piece.Text);
    // A statement with no top-level "=", such as "x" or "f(x)", cannot run.
    if (sign == npos)
      CannotRun(piece);
    std::unique_ptr<TArrayNode> target;
    try {
      // The target is parsed as an expression; any failure there is reported as a line that cannot
      // run rather than with the parser's message.
      target = ParseArrayExpressionAt(piece.Text.substr(0, sign), piece.Column);
    } catch (const EArraySyntax&) {
      CannotRun(piece);
    }
    // "x = ..." and "x(2) = ..." are accepted; "x() = ..." and "x + 1 = ..." cannot run.
    const bool indexed = target->Kind == TArrayNodeKind::Call && !target->Args.empty();
    if (target->Kind != TArrayNodeKind::Name && !indexed)
      CannotRun(piece);
    TArrayStatement statement;
    statement.Kind = TArrayStatementKind::Assign;
    statement.Line = piece.Line;
    statement.Target = target->Name;
    statement.TargetIndex = std::move(target->Args);
    // The value's column lies just past the "=": with "y = 2" at column 0 the sign is at 1, so
    // parsing starts at column 2.
    statement.Value = Expression(piece.Text.substr(sign + 1),
                                 piece.Column + static_cast<int>(sign) + 1, piece.Line);
    return statement;
  }
};

} // namespace

TArrayFunctionDef ParseArrayFunction(const std::vector<std::string>& lines) {
  if (lines.empty())
    throw EArraySyntax("A function needs its first line: function y = name(a, b)");
  TArrayFunctionDef def = TSignature(lines.front()).Read();
  const size_t closing = ArrayFunctionEnd(lines, 0);
  const size_t last = closing == npos ? lines.size() - 1 : closing;
  std::vector<TPiece> pieces;
  for (size_t i = 1; i <= last; ++i)
    for (const TPiece& piece : SplitStatements(lines[i], static_cast<int>(i) + 1))
      pieces.push_back(piece);
  // The body is parsed even without a closing return, so its own syntax errors are reported before
  // "never returns".
  def.Body = TBodyParser(def.Name, std::move(pieces)).Body();
  if (closing == npos)
    throw EArraySyntax("The function " + def.Name + " never returns: its last line must be return");
  for (size_t i = closing + 1; i < lines.size(); ++i)
    if (!SplitStatements(lines[i], 0).empty())
      throw EArraySyntax("The function " + def.Name + " goes on after its closing return (line " +
                         std::to_string(i + 1) + ")");
  return def;
}

size_t ArrayFunctionEnd(const std::vector<std::string>& lines, size_t first) {
  // Starts on the line after first. Only a line's first statement can be a function or a closing
  // return, while depth counts openers and ends over every statement: "if x, return, end" opens
  // and closes at once and does not close the function.
  int depth = 0;
  for (size_t i = first + 1; i < lines.size(); ++i) {
    const std::vector<TPiece> pieces = SplitStatements(lines[i], 0);
    if (pieces.empty())
      continue;
    const std::string_view opening = pieces.front().Word();
    // A new function starting means this one has no closing return.
    if (opening == "function")
      return npos;
    if (opening == "return" && depth == 0)
      return i;
    for (const TPiece& piece : pieces) {
      if (OpensBlock(piece.Word()))
        ++depth;
      else if (piece.Word() == "end" && depth > 0)
        --depth;
    }
  }
  return npos;
}
