// The MATLAB language as trees: MATLAB's precedence, its reading of quotes and of blanks in
// brackets, clear messages for what it cannot read, and the bodies of the model's functions.
#include "expr/array_syntax.h"

#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <vector>

namespace {

// Each operation's printed sign. Add and Plus share "+", and Subtract and Negate share "-", so
// Show tells a binary operation from a unary one only by the node's kind. NotEqual always prints
// as "~=", which is why the "!=" spelling below shows as "~=".
std::string Symbol(TArrayOp op) {
  switch (op) {
  case TArrayOp::Add:
  case TArrayOp::Plus:
    return "+";
  case TArrayOp::Subtract:
  case TArrayOp::Negate:
    return "-";
  case TArrayOp::Times:
    return "*";
  case TArrayOp::ElTimes:
    return ".*";
  case TArrayOp::Divide:
    return "/";
  case TArrayOp::ElDivide:
    return "./";
  case TArrayOp::LeftDivide:
    return "\\";
  case TArrayOp::ElLeftDivide:
    return ".\\";
  case TArrayOp::Power:
    return "^";
  case TArrayOp::ElPower:
    return ".^";
  case TArrayOp::Less:
    return "<";
  case TArrayOp::LessEqual:
    return "<=";
  case TArrayOp::Greater:
    return ">";
  case TArrayOp::GreaterEqual:
    return ">=";
  case TArrayOp::Equal:
    return "==";
  case TArrayOp::NotEqual:
    return "~=";
  case TArrayOp::And:
    return "&";
  case TArrayOp::Or:
    return "|";
  case TArrayOp::AndThen:
    return "&&";
  case TArrayOp::OrElse:
    return "||";
  case TArrayOp::Not:
    return "~";
  }
  // Reached only for an operation the switch does not name; a bad value then shows as "?" in the
  // compared text instead of failing to compile or crash.
  return "?";
}

// Declared ahead because Show and Joined call each other: Joined prints each node with Show, and
// Show prints argument lists and matrix rows with Joined.
std::string Joined(const std::vector<std::unique_ptr<TArrayNode>>& nodes, const char* between);

// The tree in a compact form: every operation in parentheses, a call as f(a, b), a matrix as
// [a, b; c, d], a text in double quotes.
std::string Show(const TArrayNode& n) {
  // Each case builds its text from its children recursively, so the tree's shape is fully visible:
  // a binary node is always wrapped, so "1+2*3" becomes "(1 + (2 * 3))". A parenthesised source
  // expression leaves no node of its own, as "((a))" shows as "a".
  switch (n.Kind) {
  case TArrayNodeKind::Number: {
    char buffer[32];
    // to_chars with no format gives the shortest text that reads back as the same double: 0.5
    // prints "0.5", 2E+4 prints "20000", and 1e400, which overflows to infinity, prints "inf".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, n.Value);
    return std::string(buffer, result.ptr);
  }
  case TArrayNodeKind::Name:
    return n.Name;
  case TArrayNodeKind::Call:
    return n.Name + "(" + Joined(n.Args, ", ") + ")";
  case TArrayNodeKind::Colon:
    return ":";
  case TArrayNodeKind::End:
    return "end";
  case TArrayNodeKind::Text:
    return "\"" + n.Name + "\"";
  case TArrayNodeKind::Unary:
    // at(0) throws std::out_of_range if a unary node came back without its operand, so a malformed
    // tree fails the test instead of reading past the vector.
    return "(" + Symbol(n.Op) + Show(*n.Args.at(0)) + ")";
  case TArrayNodeKind::Binary:
    return "(" + Show(*n.Args.at(0)) + " " + Symbol(n.Op) + " " + Show(*n.Args.at(1)) + ")";
  case TArrayNodeKind::Range:
    return "(" + Joined(n.Args, " : ") + ")";
  // Rows are joined with "; " and elements with ", "; an empty matrix prints "[]". Since "[;]" and
  // "[1 2;]" also print "[]" and "[1, 2]", the parser must drop empty rows.
  case TArrayNodeKind::Matrix: {
    std::string rows;
    for (const auto& row : n.Rows)
      rows += (rows.empty() ? "" : "; ") + Joined(row, ", ");
    return "[" + rows + "]";
  }
  // Transpose is printed as a suffix with no parentheses of its own, so "a^b'" shows "(a ^ b)'"
  // while "a'^b" shows "(a' ^ b)". Both "a'" and "a.'" print the same, so the cases cannot tell
  // the two transposes apart.
  case TArrayNodeKind::Transpose:
    return Show(*n.Args.at(0)) + "'";
  }
  return "?";
}

// The separator goes only between nodes, never before the first, so an empty list gives "" and a
// call with no arguments prints "f()".
std::string Joined(const std::vector<std::unique_ptr<TArrayNode>>& nodes, const char* between) {
  std::string text;
  for (const auto& node : nodes)
    text += (text.empty() ? "" : between) + Show(*node);
  return text;
}

// Any EArraySyntax from the parser passes through to the caller; the tree tests catch it to report
// the refused text.
std::string Parsed(const std::string& text) {
  return Show(*ParseArrayExpression(text));
}

// The message the text fails with, or "" when it parses.
std::string Refusal(const std::string& text) {
  // The parsed tree is thrown away; only whether the parser throws, and with what message, matters
  // here.
  try {
    ParseArrayExpression(text);
  } catch (const EArraySyntax& e) {
    return e.what();
  }
  return "";
}

// Text is the MATLAB source; Tree is the exact string Show must produce for it.
struct TTreeCase {
  const char* Text;
  const char* Tree;
};

class ArrayExpressionTrees : public ::testing::TestWithParam<TTreeCase> {};

TEST_P(ArrayExpressionTrees, FollowMATLAB) {
  const TTreeCase& c = GetParam();
  // A refusal is turned into a failure that names the input and the parser's message, and the
  // other cases still run.
  try {
    EXPECT_EQ(Parsed(c.Text), c.Tree) << c.Text;
  } catch (const EArraySyntax& e) {
    ADD_FAILURE() << c.Text << ": " << e.what();
  }
}

// Cases pinning MATLAB's order: unary minus binds looser than ^ ("-2^2" is -(2^2)), yet a sign
// right after ^ takes only the next operand ("2^-2^2" is (2^(-2))^2). ^ groups to the left, &
// binds tighter than |, | tighter than &&, and && tighter than ||. Comparisons bind looser than
// the colon, and % starts a comment.
INSTANTIATE_TEST_SUITE_P(
    Precedence, ArrayExpressionTrees,
    ::testing::Values(TTreeCase{"1+2*3", "(1 + (2 * 3))"}, TTreeCase{"a - b - c", "((a - b) - c)"},
                      TTreeCase{"a / b * c", "((a / b) * c)"},
                      TTreeCase{"a .* b ./ c .\\ d \\ e", "((((a .* b) ./ c) .\\ d) \\ e)"},
                      TTreeCase{"-2^2", "(-(2 ^ 2))"}, TTreeCase{"-a.^b", "(-(a .^ b))"},
                      TTreeCase{"2^-2", "(2 ^ (-2))"}, TTreeCase{"2^-2^2", "((2 ^ (-2)) ^ 2)"},
                      TTreeCase{"2^+-x", "(2 ^ (+(-x)))"}, TTreeCase{"a.^-b", "(a .^ (-b))"},
                      TTreeCase{"a^b^c", "((a ^ b) ^ c)"}, TTreeCase{"a^b'", "(a ^ b)'"},
                      TTreeCase{"a'^b", "(a' ^ b)"}, TTreeCase{"-a'", "(-a')"},
                      TTreeCase{"a*b'", "(a * b')"}, TTreeCase{"2*-3", "(2 * (-3))"},
                      TTreeCase{"a++b", "(a + (+b))"}, TTreeCase{"~a == b", "((~a) == b)"},
                      TTreeCase{"!a != b", "((~a) ~= b)"}, TTreeCase{"~~a", "(~(~a))"},
                      TTreeCase{"1|0&0", "(1 | (0 & 0))"}, TTreeCase{"a||b&&c", "(a || (b && c))"},
                      TTreeCase{"a&&b|c", "(a && (b | c))"}, TTreeCase{"a|b&&c", "((a | b) && c)"},
                      TTreeCase{"a < b == c", "((a < b) == c)"},
                      TTreeCase{"a<=b | c>=d & e>f", "((a <= b) | ((c >= d) & (e > f)))"},
                      TTreeCase{"1:3 == 2", "((1 : 3) == 2)"},
                      TTreeCase{"1:2:n+1", "(1 : 2 : (n + 1))"}, TTreeCase{"a:b'", "(a : b')"},
                      TTreeCase{"-1:1", "((-1) : 1)"}, TTreeCase{"((a))", "a"},
                      TTreeCase{"(a+b)*c", "((a + b) * c)"}, TTreeCase{"a % a comment", "a"}));

// A dot after digits belongs to the operator when one follows: "1./x" is 1 ./ x, not 1. / x. A
// quote after a value is a transpose; elsewhere it opens a text, in which '' stands for one quote.
// Numbers past the double range become inf or 0 instead of being refused.
INSTANTIATE_TEST_SUITE_P(
    NumbersNamesAndQuotes, ArrayExpressionTrees,
    ::testing::Values(TTreeCase{"1. + .5 + 1e-3 + 2E+4", "(((1 + 0.5) + 0.001) + 20000)"},
                      TTreeCase{"x^2e-1", "(x ^ 0.2)"}, TTreeCase{"1./x", "(1 ./ x)"},
                      TTreeCase{"1.*x", "(1 .* x)"}, TTreeCase{"1.e1", "10"},
                      TTreeCase{"1.'", "1'"}, TTreeCase{"1e400", "inf"}, TTreeCase{"1e-400", "0"},
                      TTreeCase{"x_1 + Abc2", "(x_1 + Abc2)"}, TTreeCase{"a.'", "a'"},
                      TTreeCase{"a''", "a''"}, TTreeCase{"x(1)'", "x(1)'"}, TTreeCase{"(a)'", "a'"},
                      TTreeCase{"'it''s'", "\"it's\""}, TTreeCase{"''", "\"\""},
                      TTreeCase{"f('a,b', x)", "f(\"a,b\", x)"}, TTreeCase{"'50%' ", "\"50%\""}));

// Outside brackets a blank before "(" still makes a call. "end" is accepted anywhere inside an
// index, also inside a range or a bracket within it, and inside an index nested in another.
INSTANTIATE_TEST_SUITE_P(CallsAndIndexes, ArrayExpressionTrees,
                         ::testing::Values(TTreeCase{"f(x, y)", "f(x, y)"}, TTreeCase{"f()", "f()"},
                                           TTreeCase{"f (1)", "f(1)"}, TTreeCase{"X(:)", "X(:)"},
                                           TTreeCase{"X(:, end)", "X(:, end)"},
                                           TTreeCase{"X(end-1:end)", "X(((end - 1) : end))"},
                                           TTreeCase{"X(2:end, 1)", "X((2 : end), 1)"},
                                           TTreeCase{"X([1 end])", "X([1, end])"},
                                           TTreeCase{"X(Y(end))", "X(Y(end))"},
                                           TTreeCase{"X((end))", "X(end)"},
                                           TTreeCase{"sum(A(:, 2)) * n", "(sum(A(:, 2)) * n)"}));

// Inside brackets a blank separates elements, except around a binary operator: "[a -b]" has two
// elements because the sign touches b and not a, while "[a - b]", "[a-b]" and "[a- b]" are one
// subtraction. "[f (1)]" is two elements, not a call. A newline or ";" starts a row, "..."
// continues the line, and a comment runs only to the line's end.
INSTANTIATE_TEST_SUITE_P(
    Brackets, ArrayExpressionTrees,
    ::testing::Values(
        TTreeCase{"[a b; c d]", "[a, b; c, d]"}, TTreeCase{"[1 2 3]'", "[1, 2, 3]'"},
        TTreeCase{"[a, -b]", "[a, (-b)]"}, TTreeCase{"[a -b]", "[a, (-b)]"},
        TTreeCase{"[a - b]", "[(a - b)]"}, TTreeCase{"[a-b]", "[(a - b)]"},
        TTreeCase{"[a- b]", "[(a - b)]"}, TTreeCase{"[1 - -2]", "[(1 - (-2))]"},
        TTreeCase{"[a +b]", "[a, (+b)]"}, TTreeCase{"[a' b']", "[a', b']"},
        TTreeCase{"[f (1)]", "[f, 1]"}, TTreeCase{"[f(1) (2)]", "[f(1), 2]"},
        TTreeCase{"[x(1, 2) 3]", "[x(1, 2), 3]"}, TTreeCase{"[f(a -b)]", "[f((a - b))]"},
        TTreeCase{"[f([a -b])]", "[f([a, (-b)])]"}, TTreeCase{"[a ~b]", "[a, (~b)]"},
        TTreeCase{"[a ~= b]", "[(a ~= b)]"}, TTreeCase{"[a == b]", "[(a == b)]"},
        TTreeCase{"[a * b]", "[(a * b)]"}, TTreeCase{"[a 'x']", "[a, \"x\"]"},
        TTreeCase{"[a' 'x']", "[a', \"x\"]"}, TTreeCase{"[(1) -1]", "[1, (-1)]"},
        TTreeCase{"[1 .5]", "[1, 0.5]"}, TTreeCase{"[x.' y]", "[x', y]"},
        TTreeCase{"[[1 2] [3]]", "[[1, 2], [3]]"}, TTreeCase{"[]", "[]"}, TTreeCase{"[ ]", "[]"},
        TTreeCase{"[;]", "[]"}, TTreeCase{"[1 2;]", "[1, 2]"}, TTreeCase{"[1, 2,]", "[1, 2]"},
        TTreeCase{"[1 2;;3 4]", "[1, 2; 3, 4]"}, TTreeCase{"[1 2\n3 4]", "[1, 2; 3, 4]"},
        TTreeCase{"[1 2 ...\n 3]", "[1, 2, 3]"}, TTreeCase{"[1 2 % one\n 3] % two", "[1, 2; 3]"},
        TTreeCase{"[ 1 , 2 ]", "[1, 2]"}, TTreeCase{"[1:3 n]", "[(1 : 3), n]"},
        TTreeCase{"[a(end) 1]", "[a(end), 1]"}));

// Message need only be contained in the refusal, so a case can pin just the part that matters.
struct TRefusalCase {
  const char* Text;
  const char* Message; // a part of it
};

class ArrayExpressionRefusals : public ::testing::TestWithParam<TRefusalCase> {};

TEST_P(ArrayExpressionRefusals, SayWhatAndWhere) {
  const TRefusalCase& c = GetParam();
  // The text is parsed a second time only to print what the refusal actually said.
  EXPECT_NE(Refusal(c.Text).find(c.Message), std::string::npos)
      << c.Text << " gave \"" << Refusal(c.Text) << "\"";
}

// The messages count characters from 1, while node positions count from 0: in "1+2)" the ")" sits
// at offset 3 and is named as character 4. An unclosed bracket is reported at its opening
// character, so "f(1, 2" names the "(" at 2.
INSTANTIATE_TEST_SUITE_P(
    Table, ArrayExpressionRefusals,
    ::testing::Values(
        TRefusalCase{"1+2)", "unexpected ')' at character 4"},
        TRefusalCase{"(1+2", "missing ')' for the '(' at character 1"},
        TRefusalCase{"f(1, 2", "missing ')' for the '(' at character 2"},
        TRefusalCase{"[1 2", "missing ']' for the '[' at character 1"},
        TRefusalCase{"(1]", "unexpected ']' at character 3"},
        TRefusalCase{"f(1 2)", "unexpected '2' at character 5"},
        TRefusalCase{"end", "'end' outside an index at character 1"},
        TRefusalCase{"(end)", "'end' outside an index at character 2"},
        TRefusalCase{"[1 end]", "'end' outside an index at character 4"},
        TRefusalCase{"x + end", "'end' outside an index"},
        TRefusalCase{"", "the expression is empty"},
        TRefusalCase{"  % only a comment", "the expression is empty"},
        TRefusalCase{"1 +", "missing a value after '+' at character 3"},
        TRefusalCase{"-", "missing a value after '-' at character 1"},
        TRefusalCase{"a b", "unexpected 'b' at character 3"},
        TRefusalCase{"a 'b'", "unexpected text 'b' at character 3"},
        TRefusalCase{"'abc", "the text has no closing quote at character 1"},
        TRefusalCase{"x = 'it''s", "no closing quote at character 5"},
        TRefusalCase{"1e", "the number 1e lacks its exponent at character 1"},
        TRefusalCase{"x*2e+", "the number 2e+ lacks its exponent at character 3"},
        TRefusalCase{"2x", "unexpected 'x' at character 2"},
        TRefusalCase{"a # b", "unexpected '#' at character 3"},
        TRefusalCase{"a \xc3\xa9", "unexpected '\xc3\xa9' at character 3"},
        TRefusalCase{"a.b", "unexpected '.' at character 2"},
        TRefusalCase{"x = 1", "unexpected '=' at character 3"},
        TRefusalCase{"1:2:3:4", "a range has at most three parts; unexpected ':' at character 6"},
        TRefusalCase{"(:)", "unexpected ':' at character 2"},
        TRefusalCase{"x(2:)", "unexpected ')' at character 5"},
        TRefusalCase{"f(1,,2)", "unexpected ',' at character 5"},
        TRefusalCase{"f(1,)", "unexpected ')' at character 5"},
        TRefusalCase{"[1,,2]", "unexpected ',' at character 4"},
        TRefusalCase{"[,1]", "unexpected ',' at character 2"},
        TRefusalCase{"(1)(2)", "unexpected '(' at character 4"},
        TRefusalCase{"x(1)(2)", "unexpected '(' at character 5"},
        TRefusalCase{"[1 2](1)", "unexpected '(' at character 6"},
        TRefusalCase{"{1}", "unexpected '{' at character 1"},
        TRefusalCase{"@sin", "unexpected '@' at character 1"},
        TRefusalCase{"\"abc\"", "unexpected '\"' at character 1"},
        TRefusalCase{"for", "'for' is a reserved word, not a value, at character 1"},
        TRefusalCase{"1 + if", "'if' is a reserved word"},
        TRefusalCase{"a ''", "unexpected text '' at character 3"}));

// The limit is 256 levels, so 300 levels of each kind must be refused while 200 parentheses still
// parse. Parentheses, brackets, prefix signs, signs after ^ and nested calls are each tried, since
// each nests through its own path in the parser.
TEST(ArrayExpressionDepth, NestingBeyondAFewHundredLevelsIsRefused) {
  const std::string open(300, '(');
  const std::string close(300, ')');
  EXPECT_NE(Refusal(open + "1" + close).find("nests deeper than 256 levels"), std::string::npos);
  EXPECT_NE(Refusal(std::string(300, '[') + "1" + std::string(300, ']')).find("nests deeper"),
            std::string::npos);
  EXPECT_NE(Refusal(std::string(300, '-') + "1").find("nests deeper"), std::string::npos);
  EXPECT_NE(Refusal("2^" + std::string(300, '-') + "1").find("nests deeper"), std::string::npos);
  std::string calls;
  for (int i = 0; i < 300; ++i)
    calls += "f(";
  EXPECT_NE(Refusal(calls + "1" + std::string(300, ')')).find("nests deeper"), std::string::npos);
  EXPECT_EQ(Refusal(std::string(200, '(') + "1" + std::string(200, ')')), "");
}

// 5000 "+1" operations exceed the 2000-operation limit, while 499 additions of different names
// still parse. The last three texts must each end in a message instead of exhausting the stack.
// With an odd count of quotes, the rest pair up as doubled quotes after the opening one, so the
// text never closes.
TEST(ArrayExpressionDepth, AnEndlessChainIsRefusedAndALongOneRuns) {
  std::string chain = "1";
  for (int i = 0; i < 5000; ++i)
    chain += "+1";
  EXPECT_NE(Refusal(chain).find("chains more than 2000 operations"), std::string::npos);
  std::string sum = "x1";
  for (int i = 2; i <= 500; ++i)
    sum += " + x" + std::to_string(i);
  EXPECT_EQ(Refusal(sum), "");
  // Never stack overflows on a long text, whatever it holds.
  EXPECT_NE(Refusal(std::string(100000, '(')), "");
  EXPECT_NE(Refusal(std::string(100001, '\'')), "");
  EXPECT_NE(Refusal(std::string(100000, '[')), "");
}

// Position is the 0-based offset of the node's first character, so a binary node starts where its
// left operand starts. The transpose of "(b*c)" starts at the "(" at 4, while the product inside
// it, whose parentheses leave no node, has c at 7. In "  [x -y]" the negation starts at its sign,
// 5, and y at 6.
TEST(ArrayExpressionPositions, CountFromTheNodesFirstCharacter) {
  const auto tree = ParseArrayExpression("a + (b*c)'");
  EXPECT_EQ(tree->Position, 0);
  const TArrayNode& transpose = *tree->Args.at(1);
  EXPECT_EQ(transpose.Kind, TArrayNodeKind::Transpose);
  EXPECT_EQ(transpose.Position, 4);
  EXPECT_EQ(transpose.Args.at(0)->Args.at(1)->Position, 7);
  const auto matrix = ParseArrayExpression("  [x -y]");
  EXPECT_EQ(matrix->Position, 2);
  EXPECT_EQ(matrix->Rows.at(0).at(1)->Position, 5);
  EXPECT_EQ(matrix->Rows.at(0).at(1)->Args.at(0)->Position, 6);
}

// A function's body in a compact form: each statement after its line number.
std::string ShowBody(const std::vector<TArrayStatement>& body) {
  std::string text;
  for (const TArrayStatement& s : body) {
    text += (text.empty() ? "" : "; ") + std::to_string(s.Line) + ":";
    switch (s.Kind) {
    case TArrayStatementKind::Assign:
      text += s.Target;
      if (!s.TargetIndex.empty())
        text += "(" + Joined(s.TargetIndex, ", ") + ")";
      text += " = " + Show(*s.Value);
      break;
    case TArrayStatementKind::Return:
      text += "return";
      break;
    case TArrayStatementKind::If:
      for (size_t b = 0; b < s.Branches.size(); ++b) {
        const auto& branch = s.Branches[b];
        text += b == 0 ? "if " : branch.Condition ? " elseif " : " else ";
        if (branch.Condition)
          text += Show(*branch.Condition) + " ";
        text += "{" + ShowBody(branch.Body) + "}";
      }
      break;
    }
  }
  return text;
}

// Same pattern as Refusal, for whole functions: the message, or "" when the lines parse.
std::string FunctionRefusal(const std::vector<std::string>& lines) {
  try {
    ParseArrayFunction(lines);
  } catch (const EArraySyntax& e) {
    return e.what();
  }
  return "";
}

// Blank lines and lines holding only a comment give no statement, so the assignment keeps its own
// line number 3 and the return keeps 5. The closing return is kept as a statement of the body.
TEST(ArrayFunctions, ReadTheSignatureAndTheBody) {
  const TArrayFunctionDef def =
      ParseArrayFunction({"function y = f(a, b)", "  % the sum, with a comment of its own",
                          "  y = a + b;   % sum", "", "return"});
  EXPECT_EQ(def.Name, "f");
  EXPECT_EQ(def.Output, "y");
  EXPECT_EQ(def.Inputs, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(ShowBody(def.Body), "3:y = (a + b); 5:return");
}

struct TSignatureCase {
  const char* Line;
  const char* Name;
  const char* Output;
  std::vector<std::string> Inputs;
};

// Each signature is given a body that assigns its own output and returns, so only the first line
// can make a case fail.
TEST(ArrayFunctions, TakeBlanksAnywhereInTheFirstLine) {
  const TSignatureCase cases[] = {{"  function   y=f( a ,b )  % two inputs", "f", "y", {"a", "b"}},
                                  {"function y = g", "g", "y", {}},
                                  {"function y = g()", "g", "y", {}},
                                  {"function y = g (t)", "g", "y", {"t"}},
                                  {"function [ y ] = h(x)", "h", "y", {"x"}},
                                  {"function\ty\t=\tk(x1,x_2)", "k", "y", {"x1", "x_2"}},
                                  {"function x = same(x)", "same", "x", {"x"}},
                                  {"function y = f(x); % a trailing semicolon", "f", "y", {"x"}}};
  for (const TSignatureCase& c : cases) {
    const TArrayFunctionDef def =
        ParseArrayFunction({c.Line, c.Output + std::string(" = 1;"), "return"});
    EXPECT_EQ(def.Name, c.Name) << c.Line;
    EXPECT_EQ(def.Output, c.Output) << c.Line;
    EXPECT_EQ(def.Inputs, c.Inputs) << c.Line;
  }
}

TEST(ArrayFunctions, NestIfsAndReturnEarly) {
  const TArrayFunctionDef def = ParseArrayFunction(
      {"function s = sign3(x)", "  if x > 0", "    s = 1;", "  elseif x < 0", "    s = -1;",
       "    if x < -10, s = -2; return, end", "  else % neither", "    s = 0;", "  end", "return"});
  EXPECT_EQ(ShowBody(def.Body),
            "2:if (x > 0) {3:s = 1} elseif (x < 0) {5:s = (-1); 6:if (x < (-10)) {6:s = (-2); "
            "6:return}} else {8:s = 0}; 10:return");
}

// A ";" or "," splits statements only outside brackets, parentheses and quotes. "..." drops the
// rest of its line, so "; u = 2" never becomes a statement. "if(x)" needs no blank before its
// condition.
TEST(ArrayFunctions, SplitStatementsAtSemicolonsAndCommasOutsideBracketsAndTexts) {
  const TArrayFunctionDef def = ParseArrayFunction(
      {"function y = f(x)", "y = [1, 2; 3 4]; z = g(1, 2), w = 'a;b,c' % c, d; e",
       "v = 1 ... ; u = 2", "if(x), y(2, :) = x'; else y(end+1) = 3; end", "return;"});
  EXPECT_EQ(ShowBody(def.Body), "2:y = [1, 2; 3, 4]; 2:z = g(1, 2); 2:w = \"a;b,c\"; "
                                "3:v = 1; 4:if x {4:y(2, :) = x'} else {4:y((end + 1)) = 3}; "
                                "5:return");
}

// Positions count from the start of the whole line, not from the expression: in "  y = 2*x;" the
// product starts at offset 6. The missing value after the "+" of "  y = x +;" is named at
// character 9.
TEST(ArrayFunctions, CountExpressionPositionsFromTheLinesStart) {
  const TArrayFunctionDef def = ParseArrayFunction({"function y = f(x)", "  y = 2*x;", "return"});
  EXPECT_EQ(def.Body.at(0).Value->Position, 6);
  EXPECT_EQ(FunctionRefusal({"function y = f(x)", "  y = x +;", "return"}),
            "The function f, line 2: missing a value after '+' at character 9");
}

struct TFunctionRefusal {
  std::vector<std::string> Lines;
  const char* Message; // a part of it
};

class ArrayFunctionRefusals : public ::testing::TestWithParam<TFunctionRefusal> {};

// Every refusal of a function must name the function and, where one line is at fault, that line.
TEST_P(ArrayFunctionRefusals, NameTheFunctionAndTheLine) {
  const TFunctionRefusal& c = GetParam();
  const std::string message = FunctionRefusal(c.Lines);
  EXPECT_NE(message.find(c.Message), std::string::npos)
      << c.Lines.at(0) << " gave \"" << message << "\"";
}

// Any statement other than an assignment to a name or an indexed name, an if block or a bare
// return is refused, and the message quotes the statement without its semicolon.
INSTANTIATE_TEST_SUITE_P(
    Statements, ArrayFunctionRefusals,
    ::testing::Values(
        TFunctionRefusal{
            {"function y = f(x)", "y = 0;", "for i = 1:3", "y = y + i;", "end", "return"},
            "The function f cannot run line 3 (for i = 1:3): only assignments, "
            "if/elseif/else/end and return can"},
        TFunctionRefusal{{"function y = f(x)", "while x > 0", "x = x - 1;", "end", "return"},
                         "cannot run line 2 (while x > 0)"},
        TFunctionRefusal{{"function y = f(x)", "switch x", "end", "return"},
                         "cannot run line 2 (switch x)"},
        TFunctionRefusal{{"function y = f(x)", "y = x; disp(x)", "return"},
                         "cannot run line 2 (disp(x))"},
        TFunctionRefusal{{"function y = f(x)", "y = x;", "y++", "return"},
                         "cannot run line 3 (y++)"},
        TFunctionRefusal{{"function y = f(x)", "y = x;", "y += 1;", "return"},
                         "cannot run line 3 (y += 1)"},
        TFunctionRefusal{{"function y = f(x)", "global g", "y = x;", "return"},
                         "cannot run line 2 (global g)"},
        TFunctionRefusal{{"function y = f(x)", "[y, z] = size(x);", "return"},
                         "cannot run line 2 ([y, z] = size(x))"},
        TFunctionRefusal{{"function y = f(x)", "y.a = x;", "return"},
                         "cannot run line 2 (y.a = x)"},
        TFunctionRefusal{{"function y = f(x)", "y() = x;", "return"},
                         "cannot run line 2 (y() = x)"},
        TFunctionRefusal{{"function y = f(x)", "y = x; return y", "return"},
                         "cannot run line 2 (return y)"},
        TFunctionRefusal{{"function y = f(x)", "if x, y = 1; end y", "return"},
                         "cannot run line 2 (end y)"},
        TFunctionRefusal{{"function y = f(x)", "y == x", "return"}, "cannot run line 2 (y == x)"},
        TFunctionRefusal{{"function y = f(x)", "y = x", "function z = g(x)", "return"},
                         "cannot run line 3 (function z = g(x))"},
        TFunctionRefusal{{"function y = f(x)", "y = (x", "return"},
                         "The function f, line 2: missing ')' for the '(' at character 5"},
        TFunctionRefusal{{"function y = f(x)", "y = 0;", "if x >", "end", "return"},
                         "The function f, line 3: missing a value after '>' at character 6"}));

// The if, elseif, else and end lines are matched like brackets, and a mismatch names the line that
// breaks the order. The last line must be the closing return, and nothing may follow it.
INSTANTIATE_TEST_SUITE_P(
    Blocks, ArrayFunctionRefusals,
    ::testing::Values(
        TFunctionRefusal{{"function y = f(x)", "if x > 0", "y = 1;", "return"},
                         "The function f has an if without its end (line 2)"},
        TFunctionRefusal{{"function y = f(x)", "y = 1;", "end", "return"},
                         "The function f has an end without its if (line 3)"},
        TFunctionRefusal{{"function y = f(x)", "y = 1;", "else", "return"},
                         "The function f has an else without its if (line 3)"},
        TFunctionRefusal{{"function y = f(x)", "elseif x", "return"},
                         "The function f has an elseif without its if (line 2)"},
        TFunctionRefusal{
            {"function y = f(x)", "if x", "y = 1;", "else", "y = 2;", "elseif ~x", "end", "return"},
            "The function f has an elseif after its else (line 6)"},
        TFunctionRefusal{{"function y = f(x)", "if x", "else", "else", "end", "return"},
                         "The function f has an else after its else (line 4)"},
        TFunctionRefusal{{"function y = f(x)", "if", "end", "return"},
                         "The function f has an if without its condition (line 2)"},
        TFunctionRefusal{{"function y = f(x)", "y = 1;"},
                         "The function f never returns: its last line must be return"},
        TFunctionRefusal{{"function y = f(x)"}, "The function f never returns"},
        TFunctionRefusal{{"function y = f(x)", "y = 1;", "return", "y = 2;"},
                         "The function f goes on after its closing return (line 4)"}));

// The first line must name exactly one output, a function name that is not a reserved word, and
// distinct inputs. "[y]" counts as one output, but "[]" counts as none.
INSTANTIATE_TEST_SUITE_P(
    Signatures, ArrayFunctionRefusals,
    ::testing::Values(
        TFunctionRefusal{{"function f(x)", "return"},
                         "The function f has no output: its first line must read function y = "
                         "f(...)"},
        TFunctionRefusal{{"function [] = f(x)", "return"}, "The function f has no output"},
        TFunctionRefusal{{"function [a, b] = f(x)", "return"},
                         "The function f has more than one output ([a, b])"},
        TFunctionRefusal{{"function [a b] = f(x)", "return"},
                         "The function f has more than one output ([a b])"},
        TFunctionRefusal{{"function y = f(x, x)", "return"},
                         "The function f names its input x twice"},
        TFunctionRefusal{{"function y = (x)", "return"},
                         "must read function y = name(a, b), not: function y = (x)"},
        TFunctionRefusal{{"function y = f(x", "return"}, "must read function y = name(a, b)"},
        TFunctionRefusal{{"function y = f(x,)", "return"}, "must read function y = name(a, b)"},
        TFunctionRefusal{{"function y = f(x) z", "return"}, "must read function y = name(a, b)"},
        TFunctionRefusal{{"function y = for(x)", "return"}, "must read function y = name(a, b)"},
        TFunctionRefusal{{"function", "return"}, "must read function y = name(a, b)"},
        TFunctionRefusal{{"y = f(x)", "return"},
                         "A function's first line must start with the word function"},
        TFunctionRefusal{{}, "A function needs its first line"}));

TEST(ArrayFunctionEnd, IsTheFirstReturnLineOutsideEveryBlock) {
  const std::vector<std::string> lines = {"x = 1;",                  // 0
                                          "function y = f(a)",       // 1
                                          "  if a, return, end",     // 2
                                          "  if a > 1",              // 3
                                          "    return",              // 4
                                          "  end",                   // 5
                                          "  for i = 1:2 % not run", // 6
                                          "    return",              // 7
                                          "  end",                   // 8
                                          "  returned = a; y = a;",  // 9
                                          "  return; % done",        // 10
                                          "z = 2;"};                 // 11
  EXPECT_EQ(ArrayFunctionEnd(lines, 1), 10u);
  EXPECT_EQ(ArrayFunctionEnd({"function y = f(a)", "y = a;"}, 0), std::string::npos);
  EXPECT_EQ(ArrayFunctionEnd({"function y = f(a)", "y = a;", "function z = g(a)", "return"}, 0),
            std::string::npos);
  EXPECT_EQ(ArrayFunctionEnd({"function y = f(a)", "end", "return"}, 0), 2u);
  EXPECT_EQ(ArrayFunctionEnd({"function y = f(a)", "s = 'if'; return", "return"}, 0), 2u);
}

} // namespace
