#include "scheme_fixture.h"

#include "scheme/symbol_rules.h"

namespace {

struct TRuleCase {
  const char* Symbol;
  const char* Message; // empty: accepted
  bool Critical;
};

class SymbolRules : public SchemeTest, public ::testing::WithParamInterface<TRuleCase> {};

TEST_P(SymbolRules, LastBrokenRuleSpeaks) {
  const TRuleCase& c = GetParam();
  Add(ctParameter)->SetSymbol("taken");
  TTovalComponent* comp = Add(ctAuxilvar);
  TSymbolError error;
  EXPECT_EQ(HasError(c.Symbol, comp, error), *c.Message != '\0');
  EXPECT_EQ(error.Message, c.Message);
  EXPECT_EQ(error.CriticalError, c.Critical);
}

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
        TRuleCase{"sin", "The symbol \"sin\" is not unique", true}));

TEST_F(SchemeTest, OwnSymbolIsUnique) {
  TTovalComponent* c = Add(ctStatevar);
  TSymbolError error;
  EXPECT_FALSE(HasError(c->Symbol(), c, error));
}

// Giving up a change may leave no symbol that breaks a rule, whatever was typed.
TEST_F(SchemeTest, GivingUpKeepsAValidSymbolOrMakesOne) {
  Add(ctParameter)->SetSymbol("taken");
  TTovalComponent* c = Add(ctAuxilvar);
  const std::string own = c->Symbol();
  EXPECT_EQ(SymbolOnGivingUp("t", c), own);
  c->ReadSymbol("taken"); // as a file written elsewhere can leave it
  const struct {
    const char* Typed;
    const char* Left;
  } cases[] = {{"a-b", "ab"}, {"1x", "X1x"},        {"", "X"},
               {"t", "t01"},  {"taken", "taken01"}, {"p", "p"}};
  for (const auto& k : cases) {
    const std::string left = SymbolOnGivingUp(k.Typed, c);
    EXPECT_EQ(left, k.Left) << k.Typed;
    TSymbolError error;
    EXPECT_FALSE(HasError(left, c, error)) << k.Typed << ": " << error.Message;
  }
}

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
