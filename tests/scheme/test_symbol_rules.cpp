/*
 * Checks the symbol rules through a table: each row gives a symbol, the message HasError must
 * leave and whether the error is critical, in a scheme where a parameter already holds "taken".
 * Separate tests cover a component's own symbol and SymbolOnGivingUp, which turns whatever was
 * typed into a symbol that passes HasError. A last test covers the headless host, which reports a
 * broken rule yet lets SetSymbol store the name anyway.
 */
#include "scheme_fixture.h"

#include "scheme/components/symbol_rules.h"

namespace {

// One table row. In this table Critical is true for clashes with existing names, functions,
// constants and keywords and for control characters, and false for faults of spelling.
struct TRuleCase {
  std::string Symbol;
  std::string Message; // empty: accepted
  bool Critical;
};

// The message for a control character, which the file could not keep.
std::string ControlMessage(const char* codePoint) {
  return std::string("The control character ") + codePoint +
         " is not allowed in a symbol; it cannot be stored in the model file";
}

class SymbolRules : public SchemeTest, public ::testing::WithParamInterface<TRuleCase> {};

// The parameter named "taken" is added before the component under test, so the "taken" row clashes
// with another component, not with itself. error starts out default, so on accepted rows its
// Message must stay empty and CriticalError false.
TEST_P(SymbolRules, LastBrokenRuleSpeaks) {
  const TRuleCase& c = GetParam();
  Add(ctParameter)->SetSymbol("taken");
  TTovalComponent* comp = Add(ctAuxilvar);
  TSymbolError error;
  // HasError's return value must agree with whether a message is expected.
  EXPECT_EQ(HasError(c.Symbol, comp, error), !c.Message.empty());
  EXPECT_EQ(error.Message, c.Message);
  EXPECT_EQ(error.CriticalError, c.Critical);
}

// Rows worth tracing: "1a" breaks only the leading-digit rule, while "12" and "1e5" read as
// numbers and get the number message instead. "1.5" is reported for its "." character rather than
// as a number. "Pi" is accepted next to a refused "pi", so the constant check is case-sensitive.
INSTANTIATE_TEST_SUITE_P(
    Table, SymbolRules,
    ::testing::Values(
        TRuleCase{"growth_1", "", false}, TRuleCase{"V01", "", false},
        TRuleCase{"", "Symbol may not be empty", false},
        TRuleCase{"1a", "The first character may not be a digit", false},
        TRuleCase{"12", "Symbol may not be a number", false},
        TRuleCase{"1e5", "Symbol may not be a number", false},
        TRuleCase{"a-b", "The character \"-\" is not allowed in a symbol", false},
        TRuleCase{"1.5", "The character \".\" is not allowed in a symbol", false},
        TRuleCase{"x\xC3\xA9", "The character \"\xC3\xA9\" is not allowed in a symbol", false},
        TRuleCase{"t", "The symbol \"t\" is not unique, t is reserved for time", true},
        TRuleCase{"taken", "The symbol \"taken\" is not unique", true},
        TRuleCase{"sin", "The symbol \"sin\" is the name of a function", true},
        TRuleCase{"mod", "The symbol \"mod\" is the name of a function", true},
        TRuleCase{"iif", "The symbol \"iif\" is the name of a function", true},
        TRuleCase{"pi", "The symbol \"pi\" is the name of a MATLAB constant", true},
        TRuleCase{"NaN", "The symbol \"NaN\" is the name of a MATLAB constant", true},
        TRuleCase{"Inf", "The symbol \"Inf\" is the name of a MATLAB constant", true},
        TRuleCase{"eps", "The symbol \"eps\" is the name of a MATLAB constant", true},
        TRuleCase{"i", "The symbol \"i\" is the name of a MATLAB constant", true},
        TRuleCase{"j", "The symbol \"j\" is the name of a MATLAB constant", true},
        TRuleCase{"if", "The symbol \"if\" is a MATLAB keyword, MATLAB cannot read it as a name",
                  true},
        TRuleCase{"end",
                  "The symbol \"end\" is a MATLAB keyword, MATLAB cannot read it as a name", true},
        TRuleCase{"function",
                  "The symbol \"function\" is a MATLAB keyword, MATLAB cannot read it as a name",
                  true},
        TRuleCase{"global",
                  "The symbol \"global\" is a MATLAB keyword, MATLAB cannot read it as a name",
                  true},
        // Words that merely start like a keyword or constant are names like any other.
        TRuleCase{"ifa", "", false}, TRuleCase{"ends", "", false}, TRuleCase{"Pi", "", false},
        TRuleCase{"a\x1b" "b", ControlMessage("U+001B"), true},
        TRuleCase{"a\x7f", ControlMessage("U+007F"), true},
        TRuleCase{"a\tb", ControlMessage("U+0009"), true},
        TRuleCase{"\xEF\xBB\xBFx", ControlMessage("U+FEFF"), true},
        TRuleCase{"x\xE2\x80\xAEy", ControlMessage("U+202E"), true},
        // A control character is refused even where a later rule would speak.
        TRuleCase{"1\x1b", ControlMessage("U+001B"), true}));

// A component compared against its own symbol does not count as a clash.
TEST_F(SchemeTest, OwnSymbolIsUnique) {
  TTovalComponent* c = Add(ctStatevar);
  TSymbolError error;
  EXPECT_FALSE(HasError(c->Symbol(), c, error));
}

// Giving up a change may leave no symbol that breaks a rule, whatever was typed.
TEST_F(SchemeTest, GivingUpKeepsAValidSymbolOrMakesOne) {
  // The parameter holding "taken" is what makes "taken" a clash for c below.
  Add(ctParameter)->SetSymbol("taken");
  TTovalComponent* c = Add(ctAuxilvar);
  const std::string own = c->Symbol();
  // c still holds its valid generated symbol, so giving up on the typed "t" leaves that symbol as
  // it was.
  EXPECT_EQ(SymbolOnGivingUp("t", c), own);
  // ReadSymbol stores "taken" without the rules, so c now shares its symbol with the parameter.
  c->ReadSymbol("taken"); // as a file written elsewhere can leave it
  const struct {
    const char* Typed;
    const char* Left;
  } cases[] = {{"a-b", "ab"}, {"1x", "X1x"},        {"", "X"},
               {"t", "t01"},  {"taken", "taken01"}, {"p", "p"},
               {"if", "if01"}, {"a\x1b" "b", "ab"}};
  // Repairs traced from the table: disallowed characters are dropped ("a-b" gives "ab"), a leading
  // digit or an empty text gets an "X" in front, and clashes get "01" appended ("if" gives
  // "if01"). Each result must then pass HasError.
  for (const auto& k : cases) {
    const std::string left = SymbolOnGivingUp(k.Typed, c);
    EXPECT_EQ(left, k.Left) << k.Typed;
    TSymbolError error;
    EXPECT_FALSE(HasError(left, c, error)) << k.Typed << ": " << error.Message;
  }
}

// The host reports "t" as a critical error, but SetSymbol still stores it, so in this setup the
// rules only inform and do not block.
TEST_F(SchemeTest, HeadlessHostReportsRulesButAcceptsSymbols) {
  TTovalComponent* c = Add(ctStatevar);
  std::string message;
  bool critical = false;
  EXPECT_TRUE(host.SymbolHasError("t", c, message, critical));
  EXPECT_TRUE(critical);
  c->SetSymbol("t");
  EXPECT_EQ(c->Symbol(), "t");
}

} // namespace
