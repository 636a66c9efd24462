/*
 * Checks the matrix editor's command history, the texts shown for matrix values, the function
 * templates taken from a parser, and how a template is inserted around a selection. AddUndo is
 * given the text as it was before an edit. Undo and Redo are given the current text and return the
 * text to show, so the current text can be stepped back to.
 */
#include "editor/matrix_editing.h"

#include "expr/matlab_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

TEST(CommandHistory, UndoAndRedoWalkTheChanges) {
  TCommandHistory h;
  EXPECT_FALSE(h.CanUndo());
  EXPECT_FALSE(h.CanRedo());
  // "a" became "ab", then "abc".
  h.AddUndo("a");
  h.AddUndo("ab");
  EXPECT_TRUE(h.CanUndo());
  EXPECT_FALSE(h.CanRedo());
  // At either end the given text comes back unchanged, and a Redo leaves the history where Undo
  // can step back again.
  EXPECT_EQ(h.Undo("abc"), "ab");
  EXPECT_EQ(h.Undo("ab"), "a");
  EXPECT_FALSE(h.CanUndo());
  EXPECT_EQ(h.Undo("a"), "a");
  EXPECT_EQ(h.Redo("a"), "ab");
  EXPECT_EQ(h.Redo("ab"), "abc");
  EXPECT_FALSE(h.CanRedo());
  EXPECT_EQ(h.Redo("abc"), "abc");
  EXPECT_EQ(h.Undo("abc"), "ab");
}

TEST(CommandHistory, SameTextTwiceIsOneEntry) {
  TCommandHistory h;
  h.AddUndo("x");
  h.AddUndo("x");
  EXPECT_EQ(h.Entries(), std::vector<std::string>{"x"});
  h.AddUndo("X"); // case matters
  EXPECT_EQ(h.Position(), 2);
}

TEST(CommandHistory, ChangeAfterUndoDropsWhatLayAhead) {
  TCommandHistory h;
  h.AddUndo("1");
  h.AddUndo("2");
  EXPECT_EQ(h.Undo("3"), "2");
  EXPECT_EQ(h.Undo("2"), "1");
  // "1" is edited into "9": undo returns to "1", and "2" and "3" are gone.
  h.AddUndo("1");
  EXPECT_FALSE(h.CanRedo());
  EXPECT_EQ(h.Entries(), std::vector<std::string>{"1"});
  EXPECT_EQ(h.Undo("9"), "1");
  EXPECT_EQ(h.Redo("1"), "9");
}

// Large commands would otherwise pile up without bound, one whole command per edit.
TEST(CommandHistory, OldestStepsGoBeyondTheByteLimit) {
  // With a 10-byte limit, three 4-byte entries exceed it and the oldest is dropped. A single
  // 50-byte entry is still kept.
  TCommandHistory h(10);
  h.AddUndo("aaaa");
  h.AddUndo("bbbb");
  h.AddUndo("cccc");
  EXPECT_EQ(h.Entries(), (std::vector<std::string>{"bbbb", "cccc"}));
  EXPECT_EQ(h.Position(), 2);
  EXPECT_EQ(h.Undo("dddd"), "cccc");
  EXPECT_EQ(h.Undo("cccc"), "bbbb");
  EXPECT_FALSE(h.CanUndo());
  h.AddUndo(std::string(50, 'x'));
  EXPECT_EQ(h.Entries().size(), 1u);
}

TEST(CommandHistory, ClearEmpties) {
  TCommandHistory h;
  h.AddUndo("1");
  h.Clear();
  EXPECT_FALSE(h.CanUndo());
  EXPECT_TRUE(h.Entries().empty());
}

TEST(MatrixCellTexts, ShowsValuesWithFifteenDigitsAndNaNEmpty) {
  const double nan = std::nan("");
  // Values get up to 15 significant digits, NaN becomes an empty cell, and an empty array gives no
  // rows.
  TMatrixCells cells = MatrixCellTexts({{1, 2.5, -0.125}, {nan, 1.0 / 3, 1e20}});
  EXPECT_EQ(cells, (TMatrixCells{{"1", "2.5", "-0.125"}, {"", "0.333333333333333", "1e+20"}}));
  EXPECT_TRUE(MatrixCellTexts({}).empty());
}

TEST(MatrixCellTexts, RoundTripsThroughTheCommand) {
  TMatrixCommand m;
  const TDynArray values{{1, 2}, {3, 4.25}};
  // Cell texts turned into a command parse back to the same values.
  EXPECT_EQ(m.ParseMATLAB(TableToCommand(MatrixCellTexts(values)), false), values);
}

TEST(MatrixFunctionTemplates, KeepsEvaluableFunctionsAndPi) {
  TMATLABParser parser;
  // A made-up function name must not be offered.
  parser.AddExpression("unknownfn(2)");
  // Names the parser cannot evaluate, here "t", "NAN" and the unknown function, are left out. The
  // rest are sorted by the name before '('.
  const std::vector<std::string> names = MatrixFunctionTemplates(parser);
  auto has = [&](const std::string& n) {
    return std::find(names.begin(), names.end(), n) != names.end();
  };
  for (const char* kept : {"sin()", "max(,)", "pi"})
    EXPECT_TRUE(has(kept)) << kept;
  for (const char* dropped : {"t", "NAN", "unknownfn()"})
    EXPECT_FALSE(has(dropped)) << dropped;
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const auto& a, const auto& b) {
    return a.substr(0, a.find('(')) < b.substr(0, b.find('('));
  }));
}

struct InsertionCase {
  const char* Template;
  bool Selection;
  TTemplateInsertion Expected;
};

TEST(FunctionTemplateInsertion, WrapsASelectionOrInsertsTheTemplate) {
  // A selection is wrapped only by templates with parentheses. Before and After surround it, and
  // CaretBack steps back into the parentheses, 1 for "sin()". Names such as pi never wrap, and an
  // empty template inserts a space.
  const InsertionCase cases[] = {
      {"max(,)", true, {"max(", ",)", true, 1}}, {"sin()", true, {"sin(", ")", true, 1}},
      {"sin()", false, {"sin()", "", false, 1}}, {"pi", false, {"pi", "", false, 0}},
      {"pi", true, {"pi", "", false, 0}},        {"", false, {" ", "", false, 0}},
  };
  for (const InsertionCase& c : cases) {
    TTemplateInsertion got = FunctionTemplateInsertion(c.Template, c.Selection);
    EXPECT_EQ(got.Before, c.Expected.Before) << c.Template;
    EXPECT_EQ(got.After, c.Expected.After) << c.Template;
    EXPECT_EQ(got.WrapsSelection, c.Expected.WrapsSelection) << c.Template;
    EXPECT_EQ(got.CaretBack, c.Expected.CaretBack) << c.Template;
  }
}

} // namespace
