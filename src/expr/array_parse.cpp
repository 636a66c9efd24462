// Expressions of the MATLAB language as trees, with MATLAB's precedence.
#include "expr/array_syntax_parts.h"

#include <algorithm>
#include <utility>

namespace {

using TNodePtr = std::unique_ptr<TArrayNode>;

// A part of the tree with its depth, which a chain of operators may grow past any nesting.
struct TTree {
  TNodePtr Node;
  // Counts the nodes on the longest path from this node down to a leaf: a leaf is 1, and each
  // operator node is one more than its deepest part, so a + b + c reaches 3.
  int Depth = 1;
};

// Pairs a written symbol with the operation the tree records. Several symbols may share one
// operation, as "~=" and "!=" do.
struct TOpSymbol {
  std::string_view Symbol;
  TArrayOp Op;
};
using TLevel = std::vector<TOpSymbol>;

// The binary operators from the loosest to the tightest; the range sits between the comparisons
// and the sums, the signs between the products and the powers.
const TLevel kLevels[] = {{{"||", TArrayOp::OrElse}},
                          {{"&&", TArrayOp::AndThen}},
                          {{"|", TArrayOp::Or}},
                          {{"&", TArrayOp::And}},
                          {{"<", TArrayOp::Less},
                           {"<=", TArrayOp::LessEqual},
                           {">", TArrayOp::Greater},
                           {">=", TArrayOp::GreaterEqual},
                           {"==", TArrayOp::Equal},
                           {"~=", TArrayOp::NotEqual},
                           {"!=", TArrayOp::NotEqual}},
                          {{"+", TArrayOp::Add}, {"-", TArrayOp::Subtract}},
                          {{"*", TArrayOp::Times},
                           {".*", TArrayOp::ElTimes},
                           {"/", TArrayOp::Divide},
                           {"./", TArrayOp::ElDivide},
                           {"\\", TArrayOp::LeftDivide},
                           {".\\", TArrayOp::ElLeftDivide}}};
// The number of levels in kLevels is 7. Index 0 is "||" and index 6 is the products.
constexpr int kLevelCount = sizeof kLevels / sizeof kLevels[0];
// The index of the comparison level in kLevels. Operand hands its operands to Range instead of the
// next Binary level, which is how the range fits between comparisons and sums.
constexpr int kComparisons = 4;
// The index of the sums in kLevels. Range parses each of its parts from here down.
constexpr int kSums = 5;

const TLevel kSigns = {
    {"+", TArrayOp::Plus}, {"-", TArrayOp::Negate}, {"~", TArrayOp::Not}, {"!", TArrayOp::Not}};
const TLevel kPowers = {{"^", TArrayOp::Power}, {".^", TArrayOp::ElPower}};

// Matches the whole token text, so "<=" never matches "<"; the tokenizer has already read "<=" as
// one token. Names, numbers and texts are never operators. The pointer returned points into a
// static table.
const TOpSymbol* FindOp(const TLevel& level, const TArrayToken& token) {
  if (token.Kind != TArrayTokenKind::Symbol)
    return nullptr;
  const auto found = std::ranges::find(level, token.Text, &TOpSymbol::Symbol);
  return found == level.end() ? nullptr : &*found;
}

TNodePtr NewNode(TArrayNodeKind kind, int position) {
  auto node = std::make_unique<TArrayNode>();
  node->Kind = kind;
  node->Position = position;
  return node;
}

class TParser {
public:
  // The whole text is tokenized before parsing begins. The token list always ends with a Finish
  // token, which Peek relies on.
  TParser(std::string_view text, int offset)
      : FText(text), FOffset(offset), FTokens(TokenizeArrayText(text, offset)) {}

  TNodePtr ParseWhole() {
    // Checked first because Unexpected reports a Finish by naming the token before it, and at the
    // start there is none.
    if (Peek().Kind == TArrayTokenKind::Finish)
      throw EArraySyntax("the expression is empty");
    TTree tree = Expression();
    // Leftover tokens after a complete expression, for example "b" in "a b" outside brackets, are
    // reported as unexpected.
    if (Peek().Kind != TArrayTokenKind::Finish)
      Unexpected();
    return std::move(tree.Node);
  }

private:
  std::string_view FText;
  int FOffset;
  std::vector<TArrayToken> FTokens;
  // The index of the next token. Take never moves it past the closing Finish.
  size_t FNext = 0;
  int FNesting = 0;
  int FIndexes = 0; // the call or index parentheses around this point, where "end" has a meaning

  // Counts one level of nesting for as long as it lives.
  class TNest {
  public:
    // The count is raised before the check, so 256 levels pass and the 257th throws. After a throw
    // the destructor does not run, but the exception ends the parse and this TParser with it.
    TNest(TParser& parser, int position) : FParser(parser) {
      if (++FParser.FNesting > kArrayMaxNesting)
        FParser.Fail("the expression nests deeper than " + std::to_string(kArrayMaxNesting) +
                         " levels",
                     position);
    }
    ~TNest() { --FParser.FNesting; }
    TNest(const TNest&) = delete;
    TNest& operator=(const TNest&) = delete;

  private:
    TParser& FParser;
  };

  // Looking past the end clamps to the last token, so it returns Finish however far ahead is.
  const TArrayToken& Peek(size_t ahead = 0) const {
    return FTokens[std::min(FNext + ahead, FTokens.size() - 1)];
  }
  // The reference stays valid after further calls because FTokens is never changed once built. At
  // Finish, FNext stays put, so repeated calls keep returning Finish.
  const TArrayToken& Take() {
    const TArrayToken& token = Peek();
    if (FNext + 1 < FTokens.size())
      ++FNext;
    return token;
  }
  bool IsSymbol(std::string_view symbol, size_t ahead = 0) const {
    const TArrayToken& token = Peek(ahead);
    return token.Kind == TArrayTokenKind::Symbol && token.Text == symbol;
  }

  [[noreturn]] void Fail(const std::string& what, int position) const {
    // Positions count from 0 and messages from 1: position 4 is reported as "at character 5".
    throw EArraySyntax(what + " at character " + std::to_string(position + 1));
  }

  std::string Shown(const TArrayToken& token) const {
    // An inserted "," has no written characters, so it is shown as the blank it stands for.
    if (token.Inserted)
      return "blank";
    // Token positions include FOffset, so it is subtracted to index back into FText.
    const size_t from = static_cast<size_t>(token.Position - FOffset);
    const std::string_view written = FText.substr(from, static_cast<size_t>(token.Length));
    if (token.Kind == TArrayTokenKind::Text)
      return "text " + std::string(written);
    return "'" + std::string(written) + "'";
  }

  // The next token cannot stand where it stands.
  [[noreturn]] void Unexpected() const {
    const TArrayToken& token = Peek();
    if (token.Kind != TArrayTokenKind::Finish)
      Fail("unexpected " + Shown(token), token.Position);
    // At Finish the fault lies in the token before it. For "1 +" the message is "missing a value
    // after '+' at character 3".
    const TArrayToken& last = FTokens[FNext - 1];
    Fail("missing a value after " + Shown(last), last.Position);
  }

  // The closing bracket of the one opened by open, or a message naming both.
  void Close(std::string_view closer, const TArrayToken& open) {
    if (!IsSymbol(closer))
      NotClosed(closer, open);
    Take();
  }
  [[noreturn]] void NotClosed(std::string_view closer, const TArrayToken& open) const {
    // An unclosed bracket at the end of the text names the opener: "(1 + 2" gives "missing ')' for
    // the '(' at character 1". Any other token is reported as unexpected instead.
    if (Peek().Kind == TArrayTokenKind::Finish)
      Fail("missing '" + std::string(closer) + "' for the '" + open.Text + "'", open.Position);
    Unexpected();
  }

  TTree Make(TNodePtr node, int depth) {
    // Long left-associative chains stay shallow in nesting, so they are capped here by depth.
    if (depth > kArrayMaxTreeDepth)
      Fail("the expression chains more than " + std::to_string(kArrayMaxTreeDepth) + " operations",
           node->Position);
    return {std::move(node), depth};
  }
  TTree MakeOp(TArrayNodeKind kind, TArrayOp op, int position, std::vector<TTree> parts) {
    TNodePtr node = NewNode(kind, position);
    node->Op = op;
    int depth = 0;
    for (TTree& part : parts) {
      // The new node is one deeper than its deepest part.
      depth = std::max(depth, part.Depth);
      node->Args.push_back(std::move(part.Node));
    }
    return Make(std::move(node), depth + 1);
  }
  template <class... TParts>
  TTree Combine(TArrayNodeKind kind, TArrayOp op, int position, TParts&&... parts) {
    std::vector<TTree> list;
    (list.push_back(std::forward<TParts>(parts)), ...);
    return MakeOp(kind, op, position, std::move(list));
  }

  // A whole expression: || is its loosest operator.
  TTree Expression() { return Binary(0); }

  // Left-associative operators of one level, over operands of the tighter levels.
  TTree Binary(int level) {
    TTree left = Operand(level);
    // The loop makes the operators left-associative: a - b - c builds Subtract(Subtract(a, b), c).
    // Each node takes the position of its left operand's start.
    while (const TOpSymbol* op = FindOp(kLevels[level], Peek())) {
      Take();
      TTree right = Operand(level);
      const int position = left.Node->Position;
      left = Combine(TArrayNodeKind::Binary, op->Op, position, std::move(left), std::move(right));
    }
    return left;
  }

  TTree Operand(int level) {
    // At the comparison level, operands are ranges. At the last level, the products, operands are
    // signed powers.
    if (level == kComparisons)
      return Range();
    if (level + 1 < kLevelCount)
      return Binary(level + 1);
    return Signed();
  }

  // a:b or a:s:b, between the comparisons and the sums.
  TTree Range() {
    std::vector<TTree> parts;
    parts.push_back(Binary(kSums));
    // Takes at most three parts. A fourth ":" is left for the check below, so 1:2:3:4 fails there.
    while (IsSymbol(":") && parts.size() < 3) {
      Take();
      parts.push_back(Binary(kSums));
    }
    // A single part passes through unchanged, with no Range node around it.
    if (parts.size() == 1)
      return std::move(parts.front());
    if (IsSymbol(":"))
      Fail("a range has at most three parts; unexpected ':'", Peek().Position);
    const int position = parts.front().Node->Position;
    // Args keep the written order, so a:s:b holds a, s and b.
    return MakeOp(TArrayNodeKind::Range, TArrayOp::Add, position, std::move(parts));
  }

  // Unary + - ~ bind looser than powers: -2^2 is -(2^2).
  TTree Signed() { return Signs(&TParser::Power); }
  // The right side of ^: an operand that may carry its own signs (2^-2).
  TTree Exponent() { return Signs(&TParser::Primary); }

  TTree Signs(TTree (TParser::*operand)()) {
    const TOpSymbol* sign = FindOp(kSigns, Peek());
    // With no sign, the operand function chosen by the caller does the parsing.
    if (!sign)
      return (this->*operand)();
    const int position = Take().Position;
    // Each sign nests one level deeper, so a long run of signs hits the nesting limit. The signs
    // themselves recurse: "--x" is Negate(Negate(x)).
    TNest nest(*this, position);
    return Combine(TArrayNodeKind::Unary, sign->Op, position, Signs(operand));
  }

  // Powers and transposes, one level, from the left: a^b' is (a^b)', 2^-2^2 is (2^-2)^2.
  TTree Power() {
    TTree left = Primary();
    while (true) {
      const int position = left.Node->Position;
      if (Peek().Kind == TArrayTokenKind::Transpose) {
        Take();
        left = Combine(TArrayNodeKind::Transpose, TArrayOp::Add, position, std::move(left));
        continue;
      }
      const TOpSymbol* op = FindOp(kPowers, Peek());
      if (!op)
        return left;
      Take();
      // The exponent is signs over a Primary only, so in 2^-2^2 it stops after -2. The loop then
      // applies ^2 to (2^-2).
      TTree exponent = Exponent();
      left =
          Combine(TArrayNodeKind::Binary, op->Op, position, std::move(left), std::move(exponent));
    }
  }

  TTree Primary() {
    const TArrayToken& token = Peek();
    switch (token.Kind) {
    case TArrayTokenKind::Number: {
      TNodePtr node = NewNode(TArrayNodeKind::Number, Take().Position);
      // token still refers to the same entry after Take, since Take only moves the index.
      node->Value = token.Value;
      return {std::move(node), 1};
    }
    case TArrayTokenKind::Text: {
      TNodePtr node = NewNode(TArrayNodeKind::Text, Take().Position);
      node->Name = token.Text;
      return {std::move(node), 1};
    }
    case TArrayTokenKind::Name:
      return NameOrCall();
    case TArrayTokenKind::Symbol:
      if (token.Text == "(")
        return Parenthesised();
      if (token.Text == "[")
        return Matrix();
      break;
    case TArrayTokenKind::Transpose:
    case TArrayTokenKind::Finish:
      break;
    }
    // Reached by an operator standing where an operand belongs, a transpose with nothing before
    // it, or the end of the text.
    Unexpected();
  }

  TTree NameOrCall() {
    const TArrayToken& name = Take();
    if (name.Text == "end") {
      // FIndexes counts every open argument list, so "end" is allowed in x(f(end)) as well as
      // x(end).
      if (FIndexes == 0)
        Fail("'end' outside an index", name.Position);
      return {NewNode(TArrayNodeKind::End, name.Position), 1};
    }
    // Checked after "end", which is itself a keyword but has a meaning inside an index.
    if (IsArrayKeyword(name.Text))
      Fail("'" + name.Text + "' is a reserved word, not a value,", name.Position);
    // Outside brackets a blank adds no token, so "f (x)" is a call too. Inside brackets, "[f (x)]"
    // gets an inserted "," and holds two elements.
    if (!IsSymbol("(")) {
      TNodePtr node = NewNode(TArrayNodeKind::Name, name.Position);
      node->Name = name.Text;
      return {std::move(node), 1};
    }
    TNodePtr call = NewNode(TArrayNodeKind::Call, name.Position);
    call->Name = name.Text;
    int depth = Arguments(*call);
    return Make(std::move(call), depth + 1);
  }

  // The parenthesised arguments of a call or an index, where a lone ":" and "end" may stand.
  // Returns their greatest depth.
  int Arguments(TArrayNode& call) {
    const TArrayToken& open = Take();
    TNest nest(*this, open.Position);
    ++FIndexes;
    int depth = 0;
    // "f()" has no arguments, so its depth is 0 and the Call node's depth is 1.
    if (IsSymbol(")")) {
      Take();
      --FIndexes;
      return depth;
    }
    while (true) {
      // A ":" is a bare colon only when it stands alone. In x(:) and x(:, 1) it is one; in
      // x(1:end) it is part of a range.
      if (IsSymbol(":") && (IsSymbol(",", 1) || IsSymbol(")", 1))) {
        call.Args.push_back(NewNode(TArrayNodeKind::Colon, Take().Position));
      } else {
        TTree argument = Expression();
        depth = std::max(depth, argument.Depth);
        call.Args.push_back(std::move(argument.Node));
      }
      if (!IsSymbol(","))
        break;
      Take();
    }
    Close(")", open);
    // On a throw, FIndexes and the nesting count are not restored, but the exception ends the
    // parse.
    --FIndexes;
    return depth;
  }

  // ( expression ): the node starts at the parenthesis.
  TTree Parenthesised() {
    const TArrayToken& open = Take();
    TNest nest(*this, open.Position);
    TTree inner = Expression();
    Close(")", open);
    // Parentheses make no node of their own. The inner node takes the parenthesis's position, so
    // in "(a)+b" the sum starts at the "(".
    inner.Node->Position = open.Position;
    return inner;
  }

  // [a b; c d]: rows split at ";", elements at "," or a separating blank. Empty rows and a
  // trailing "," are allowed, as in MATLAB.
  TTree Matrix() {
    const TArrayToken& open = Take();
    TNest nest(*this, open.Position);
    TNodePtr matrix = NewNode(TArrayNodeKind::Matrix, open.Position);
    std::vector<std::unique_ptr<TArrayNode>> row;
    int depth = 0;
    // Empty rows are dropped, so "[;;1]" has one row and "[]" has none.
    const auto endRow = [&] {
      if (!row.empty())
        matrix->Rows.push_back(std::move(row));
      row.clear();
    };
    while (!IsSymbol("]")) {
      if (IsSymbol(";")) {
        Take();
        endRow();
        continue;
      }
      // Checked before Expression, so "[1," reports the missing "]" rather than a missing value.
      if (Peek().Kind == TArrayTokenKind::Finish)
        NotClosed("]", open);
      TTree element = Expression();
      depth = std::max(depth, element.Depth);
      row.push_back(std::move(element.Node));
      // A trailing "," is allowed: "[1,]" takes the ",", then the loop sees "]" and ends.
      if (IsSymbol(","))
        Take();
      else if (!IsSymbol(";") && !IsSymbol("]"))
        NotClosed("]", open);
    }
    // Consumes the "]". endRow then keeps the last row, which no ";" closed.
    Take();
    endRow();
    return Make(std::move(matrix), depth + 1);
  }
};

} // namespace

std::unique_ptr<TArrayNode> ParseArrayExpressionAt(std::string_view text, int offset) {
  // A new parser for each call, so no state is carried from one text to the next.
  return TParser(text, offset).ParseWhole();
}

std::unique_ptr<TArrayNode> ParseArrayExpression(const std::string& text) {
  return ParseArrayExpressionAt(text, 0);
}
