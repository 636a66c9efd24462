/*
 * Runs the eval, names and translate commands through RunCommand and compares exit code, stdout
 * and stderr with exact expected text. The eval cases form a parameter table: each row's arguments
 * follow "eval", and each row gives the code, output and error together, so the table also fixes
 * the wording and line ending of every message. Names lists the unknown symbols of all expressions
 * given, and translate prints one rewritten line.
 */
#include "cli_run.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// One eval row: the arguments after "eval", the expected exit code, and the exact stdout and
// stderr text.
struct TEvalCase {
  std::vector<std::string> Args;
  int Code;
  const char* Out;
  const char* Err;
};

class EvalCommand : public ::testing::TestWithParam<TEvalCase> {};

TEST_P(EvalCommand, PrintsValueOrError) {
  const TEvalCase& c = GetParam();
  std::vector<std::string> args{"eval"};
  args.insert(args.end(), c.Args.begin(), c.Args.end());
  const TRun r = RunCommand(args);
  EXPECT_EQ(r.Code, c.Code);
  EXPECT_EQ(r.Out, c.Out);
  EXPECT_EQ(r.Err, c.Err);
}

// Worked values: -2^2 gives -4, so the power binds tighter than the minus; ~0+1 gives 2; x^2e-1
// with x=3 is 3^0.2; mod takes the divisor's sign (1.4) and rem the dividend's (-1.6); round(-0.5)
// is -1; max ignores NAN. Unknown names are gathered into one message, and unknown names and
// functions are joined with "; ".
INSTANTIATE_TEST_SUITE_P(
    Table, EvalCommand,
    ::testing::Values(
        TEvalCase{{"--", "-2^2"}, 0, "-4\n", ""}, TEvalCase{{"1+2"}, 0, "3\n", ""},
        TEvalCase{{"1/3"}, 0, "0.3333333333\n", ""}, TEvalCase{{"2>1"}, 0, "True\n", ""},
        TEvalCase{{"% comment"}, 0, "\n", ""},
        TEvalCase{
            {"--var", "r=0.5", "--var", "x=2", "--var", "K=10", "r*x*(1-x/K)"}, 0, "0.8\n", ""},
        TEvalCase{{"NAN"}, 0, "NAN\n", ""},
        TEvalCase{{"x"}, 1, "", "unknown name x (give a value with --var NAME=VALUE)\n"},
        TEvalCase{{"--var", "x=1", "x + y*z"},
                  1,
                  "",
                  "unknown names y, z (give a value with --var NAME=VALUE)\n"},
        TEvalCase{{"f(1) + g(2)"}, 1, "", "unknown functions f, g\n"},
        TEvalCase{{"f(x)"},
                  1,
                  "",
                  "unknown name x (give a value with --var NAME=VALUE); unknown function f\n"},
        // the MATLAB dialect's values: rows of the Octave reference table
        TEvalCase{{"--", "~0+1"}, 0, "2\n", ""}, TEvalCase{{"1|0&0"}, 0, "True\n", ""},
        TEvalCase{{"2&1"}, 0, "True\n", ""}, TEvalCase{{"NAN > 1"}, 0, "False\n", ""},
        TEvalCase{{"mod(-7.6, 3)"}, 0, "1.4\n", ""}, TEvalCase{{"rem(-7.6, 3)"}, 0, "-1.6\n", ""},
        TEvalCase{{"round(-0.5)"}, 0, "-1\n", ""},
        TEvalCase{{"--var", "x=3", "x^2e-1"}, 0, "1.24573094\n", ""},
        TEvalCase{{"max(3, NAN)"}, 0, "3\n", ""}, TEvalCase{{"NAN^0"}, 0, "1\n", ""},
        TEvalCase{{"div(7.6, 2)"}, 0, "3\n", ""},
        TEvalCase{{"--var", "b=0", "--var", "x=5", "iif(b == 0, x, 1/b)"}, 0, "5\n", ""},
        TEvalCase{{"factorial(2.5)"},
                  1,
                  "",
                  "Error in math expression: factorial needs a whole number of 0 or more\n"},
        TEvalCase{
            {"a b"}, 1, "", "Error in math expression: a two space limited variables/constants\n"},
        TEvalCase{
            {"sqrt(-1)"}, 1, "", "Error in math expression: Invalid floating point operation\n"},
        TEvalCase{{"--var", "x=abc", "x"}, 1, "", "'abc' is not a valid floating point value\n"}));

// Each case is a usage error and prints nothing to stdout: no expression, --var with no value,
// --var followed by separate words, two expressions, and an unknown option.
TEST(EvalCommand, UsageErrors) {
  for (const auto& args : std::vector<std::vector<std::string>>{{"eval"},
                                                                {"eval", "--var"},
                                                                {"eval", "--var", "x", "1"},
                                                                {"eval", "1", "2"},
                                                                {"eval", "--verbose", "1"}}) {
    const TRun r = RunCommand(args);
    EXPECT_EQ(r.Code, cli::exUsage) << args.size();
    EXPECT_TRUE(r.Out.empty());
  }
}

TEST(NamesCommand, ListsUnknownNamesOfAllExpressions) {
  // Known names such as sin, pi and t are not listed; d counts as a function because it is called,
  // and "all" joins both lists.
  const TRun r = RunCommand({"names", "a+b", "sin(c)+d(2)", "t*pi"});
  EXPECT_EQ(r.Code, 0);
  EXPECT_EQ(r.Out, "variables: a b c\nfunctions: d\nall: a b c d\n");
  // With no unknown names, each line keeps its label and the trailing space.
  EXPECT_EQ(RunCommand({"names", "1"}).Out, "variables: \nfunctions: \nall: \n");
}

TEST(NamesCommand, Errors) {
  // The second expression uses f both as a call and as a value; the error suppresses all stdout,
  // including the names from the valid first expression.
  const TRun r = RunCommand({"names", "a", "f(x)+f+1"});
  EXPECT_EQ(r.Code, 1);
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(r.Err,
            "Error in math expression: Syntax error: variable \"f\" seems also to be a function\n");
  EXPECT_EQ(RunCommand({"names"}).Code, cli::exUsage);
}

TEST(TranslateCommand, PrintsTranslation) {
  // The expected "a>1" shows that the text after % is dropped; an input that has no translation
  // yields an empty line.
  EXPECT_EQ(RunCommand({"translate", "if a.flow>g_toval.x; % c"}).Out, "a>1\n");
  EXPECT_EQ(RunCommand({"translate", "[1 2]"}).Out, "\n");
  EXPECT_EQ(RunCommand({"translate"}).Code, cli::exUsage);
}

} // namespace
