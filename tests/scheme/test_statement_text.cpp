/*
 * Checks OneStatement, which joins a component's text into one statement, and DecodedLineBreaks,
 * which turns encoded breaks into CRLF. In the text, breaks are encoded as a backslash and n.
 * Outside square and curly brackets, a run of breaks with the spaces around it becomes one space,
 * and breaks at either end vanish. Inside those brackets, breaks stay encoded, while parentheses
 * and a lone closing bracket protect nothing.
 */
#include "scheme/equations/statement_text.h"

#include <gtest/gtest.h>

namespace {

struct TStatementCase {
  const char* Typed; // with encoded line breaks, as the component holds it
  const char* Statement;
};

class OneStatementText : public ::testing::TestWithParam<TStatementCase> {};

TEST_P(OneStatementText, LineBreaksJoinOutsideMatrixRows) {
  EXPECT_EQ(OneStatement(GetParam().Typed), GetParam().Statement);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OneStatementText,
    ::testing::Values(TStatementCase{"0.05", "0.05"}, TStatementCase{"a  +  b", "a  +  b"},
                      TStatementCase{"0.05\\n/2", "0.05 /2"}, TStatementCase{"a +\\n  b", "a + b"},
                      TStatementCase{"a\\n\\n\\n*b\\n", "a *b"}, TStatementCase{"\\nx", "x"},
                      TStatementCase{"[1 2\\n3 4]", "[1 2\\n3 4]"},
                      TStatementCase{"2*\\n[1 2\\n3 4]\\n'", "2* [1 2\\n3 4] '"},
                      TStatementCase{"{'a'\\n'b'}", "{'a'\\n'b'}"},
                      TStatementCase{"(a\\n+b)", "(a +b)"}, TStatementCase{"]\\nx", "] x"}));

TEST(DecodedLineBreaks, BecomeCrLf) {
  EXPECT_EQ(DecodedLineBreaks("a\\nb\\n"), "a\r\nb\r\n");
  EXPECT_EQ(DecodedLineBreaks("no break"), "no break");
  // In backslash, backslash, n, the first backslash is kept as it is and the trailing backslash
  // and n still become CRLF.
  EXPECT_EQ(DecodedLineBreaks("\\\\n"), "\\\r\n");
}

} // namespace
