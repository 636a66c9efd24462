#pragma once
// The MATLAB language as trees: expressions, and the bodies of the model's own
// functions. Parsing knows nothing of names: whether X(i) is an index or a call is decided when
// the names are bound.
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

enum class TArrayNodeKind {
  Number, // Value
  Name,   // Name: a variable, a constant or a function called without parentheses
  Call,   // Name(Args): a call, or an index into a variable
  Colon,  // a bare ":" as an index
  End,    // "end" inside an index
  Text,   // a quoted text 'abc' (Name holds it)
  Unary,  // Op on Args[0]
  Binary, // Op on Args[0] and Args[1]
  Range,  // Args: a, b or a, s, b
  Matrix, // Rows: each row its elements
  Transpose
};

enum class TArrayOp {
  Add,
  Subtract,
  Times,        // *
  ElTimes,      // .*
  Divide,       // /
  ElDivide,     // ./
  LeftDivide,   // "\"
  ElLeftDivide, // ".\"
  Power,        // ^
  ElPower,      // .^
  Less,
  LessEqual,
  Greater,
  GreaterEqual,
  Equal,    // ==
  NotEqual, // ~= and !=
  And,      // &
  Or,       // |
  AndThen,  // &&
  OrElse,   // ||
  Negate,   // unary -
  Plus,     // unary +
  Not       // ~ and !
};

struct TArrayNode {
  TArrayNodeKind Kind = TArrayNodeKind::Number;
  TArrayOp Op = TArrayOp::Add;
  double Value = 0;
  std::string Name;
  std::vector<std::unique_ptr<TArrayNode>> Args;
  std::vector<std::vector<std::unique_ptr<TArrayNode>>> Rows;
  int Position = 0; // of the node's first character in the text (a function's: its line), from 0
};

// A text that is not an expression of the language; the message says what and where.
class EArraySyntax : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// One expression, with MATLAB's precedence. Throws EArraySyntax.
std::unique_ptr<TArrayNode> ParseArrayExpression(const std::string& text);

enum class TArrayStatementKind { Assign, If, Return };

struct TArrayStatement {
  TArrayStatementKind Kind = TArrayStatementKind::Assign;
  int Line = 0; // the line of the function's text it stands on, from 1
  // Assign: Target, or Target(TargetIndex) = Value
  std::string Target;
  std::vector<std::unique_ptr<TArrayNode>> TargetIndex;
  std::unique_ptr<TArrayNode> Value;
  // If: if / elseif branches with their conditions, an else branch with none
  struct TBranch {
    std::unique_ptr<TArrayNode> Condition;
    std::vector<TArrayStatement> Body;
  };
  std::vector<TBranch> Branches;
};

struct TArrayFunctionDef {
  std::string Name;
  std::string Output;              // the one output's name
  std::vector<std::string> Inputs; // the parameters' names
  std::vector<TArrayStatement> Body;
};

// A function of the model's own from its lines, "function y = f(a, b)" first and the closing
// "return" last: assignments, if/elseif/else/end and return. Any other statement, a second
// output or a missing "return" throws EArraySyntax naming the function and the line.
TArrayFunctionDef ParseArrayFunction(const std::vector<std::string>& lines);

// The index of the line closing the function that starts at lines[first] ("function ..."): the
// first line starting with the word "return" outside any if-block (or other block); npos when
// there is none before the end or the next "function" line.
size_t ArrayFunctionEnd(const std::vector<std::string>& lines, size_t first);
