/*
 * The first input byte picks the check: with its lowest bit set the rest is split into lines and
 * read as a function, otherwise the rest is one expression. CheckExpression parses the text and
 * returns quietly on a syntax error. Otherwise it writes the tree back through Written, which
 * recurses with WrittenList and wraps every operator node in parentheses. It then parses that text
 * again and compares both trees with SameTree.
 */
#pragma once
// The simulator's MATLAB syntax: a text either parses or fails with a syntax message; a tree
// written back as text, fully parenthesised, parses to the same tree. Lines read as a function
// do the same, and the closing line found lies within them.
#include "fuzz_common.h"

#include "expr/array_syntax.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz_array {

// Written indexes this table by the integer value of a node's Op, so its order must follow that
// enumeration.
constexpr const char* kOps[] = {"+", "-",  "*",  ".*", "/", "./", "\\", ".\\", "^", ".^", "<", "<=",
                                ">", ">=", "==", "~=", "&", "|",  "&&", "||",  "-", "+",  "~"};

inline std::string Written(const TArrayNode& n);

inline std::string WrittenList(const std::vector<std::unique_ptr<TArrayNode>>& nodes,
                               const char* between) {
  std::string text;
  for (size_t i = 0; i < nodes.size(); ++i)
    text += (i ? between : "") + Written(*nodes[i]);
  return text;
}

// The tree as text the parser reads back to the same tree.
inline std::string Written(const TArrayNode& n) {
  // This is looked up for every kind, not only operators, so every node's Op must index into kOps.
  const std::string op = kOps[static_cast<int>(n.Op)];
  switch (n.Kind) {
  case TArrayNodeKind::Number: {
    // to_chars would give "inf", which reads back as a name; 1e999 overflows a double and so reads
    // back as infinity.
    if (std::isinf(n.Value))
      return "1e999";
    char buffer[32];
    // Without a format, to_chars gives the shortest text that reads back to exactly the same
    // double, so SameTree's exact Value comparison can hold.
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, n.Value).ptr);
  }
  case TArrayNodeKind::Name:
    return n.Name;
  case TArrayNodeKind::Call:
    return n.Name + "(" + WrittenList(n.Args, ", ") + ")";
  case TArrayNodeKind::Colon:
    return ":";
  case TArrayNodeKind::End:
    return "end";
  case TArrayNodeKind::Text: {
    std::string text = "'";
    // A quote inside the text is doubled, so it's becomes 'it''s'.
    for (char c : n.Name)
      text += c == '\'' ? std::string("''") : std::string(1, c);
    return text + "'";
  }
  case TArrayNodeKind::Unary:
    return "(" + op + Written(*n.Args.at(0)) + ")";
  case TArrayNodeKind::Binary:
    // The parentheses fix the grouping whatever the precedence, e.g. 1 - (2 - 3) is written "(1 -
    // (2 - 3))" and cannot read back as (1 - 2) - 3.
    return "(" + Written(*n.Args.at(0)) + " " + op + " " + Written(*n.Args.at(1)) + ")";
  case TArrayNodeKind::Range:
    return "(" + WrittenList(n.Args, ":") + ")";
  case TArrayNodeKind::Matrix: {
    std::string rows;
    for (size_t r = 0; r < n.Rows.size(); ++r)
      rows += (r ? "; " : "") + WrittenList(n.Rows[r], ", ");
    return "[" + rows + "]";
  }
  case TArrayNodeKind::Transpose:
    return "(" + Written(*n.Args.at(0)) + ")'";
  }
  // Reached only for a Kind not listed above.
  return "?";
}

inline bool SameTree(const TArrayNode& a, const TArrayNode& b);

inline bool SameList(const std::vector<std::unique_ptr<TArrayNode>>& a,
                     const std::vector<std::unique_ptr<TArrayNode>>& b) {
  // std::ranges::equal also compares the lengths, so lists of different sizes differ.
  return std::ranges::equal(a, b, [](const auto& x, const auto& y) { return SameTree(*x, *y); });
}

// Equal but for the positions.
inline bool SameTree(const TArrayNode& a, const TArrayNode& b) {
  // Rows sizes are compared here so that the loop below can index both.
  if (a.Kind != b.Kind || a.Op != b.Op || a.Name != b.Name || !SameList(a.Args, b.Args) ||
      a.Rows.size() != b.Rows.size())
    return false;
  // Value is compared only for numbers.
  if (a.Kind == TArrayNodeKind::Number && a.Value != b.Value)
    return false;
  for (size_t r = 0; r < a.Rows.size(); ++r)
    if (!SameList(a.Rows[r], b.Rows[r]))
      return false;
  return true;
}

// Counts the nodes on the longest path from n down to a leaf; a leaf is 1, and "(1 + 2)" is 2.
inline int Depth(const TArrayNode& n) {
  int depth = 0;
  for (const auto& arg : n.Args)
    depth = std::max(depth, Depth(*arg));
  for (const auto& row : n.Rows)
    for (const auto& element : row)
      depth = std::max(depth, Depth(*element));
  return depth + 1;
}

inline void CheckExpression(const std::string& text) {
  std::unique_ptr<TArrayNode> tree;
  try {
    tree = ParseArrayExpression(text);
  } catch (const EArraySyntax&) {
    return;
  }
  Require(tree != nullptr, "a parsed expression has no tree");
  // Written back fully parenthesised, a deep tree would nest past the limit.
  if (Depth(*tree) > 100)
    return;
  const std::string written = Written(*tree);
  std::unique_ptr<TArrayNode> again;
  try {
    again = ParseArrayExpression(written);
  } catch (const EArraySyntax& e) {
    throw EInvariantBroken("the tree of \"" + text + "\" written as \"" + written +
                           "\" does not parse: " + e.what());
  }
  Require(SameTree(*tree, *again),
          "the tree of \"" + text + "\" written as \"" + written + "\" parses differently");
}

inline void CheckFunction(std::string_view data) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Runs to i == size so that a last line without '\n' is kept: "a\nb" gives "a" and "b", "a\n"
  // gives "a" and "", and empty data gives one empty line.
  for (size_t i = 0; i <= data.size(); ++i)
    if (i == data.size() || data[i] == '\n') {
      lines.emplace_back(data.substr(start, i - start));
      start = i + 1;
    }
  // Found before parsing, so that the bounds are checked whether the parse succeeds or not; npos
  // means no closing line.
  const size_t closing = ArrayFunctionEnd(lines, 0);
  Require(closing == std::string::npos || (closing > 0 && closing < lines.size()),
          "a function closes outside its lines");
  try {
    const TArrayFunctionDef def = ParseArrayFunction(lines);
    Require(!def.Name.empty() && !def.Output.empty(), "a parsed function lacks its name or output");
    Require(closing != std::string::npos, "a parsed function has no closing line");
  } catch (const EArraySyntax&) {
  }
}

} // namespace fuzz_array

inline void FuzzArrayParse(std::string_view data) {
  // Only the lowest bit is used. Empty input gives 0, which checks an empty expression.
  const unsigned options = TakeByte(data);
  if (options & 1)
    fuzz_array::CheckFunction(data);
  else
    fuzz_array::CheckExpression(std::string(data));
}
