// XMILE equations in the dialect, names made symbols, and inputs that must be refused or noted.
#include "exchange/xmile.h"
#include "exchange/xmile_translate_in.h"
#include "modelfile/document.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"
#include "sim/simulation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

struct TEquationCase {
  const char* Xmile;
  const char* Dialect; // empty: refused
};

// The context sets Start 1, Stop 11 and Dt 0.5, so STARTTIME, STOPTIME and DT become those
// numbers. `g` over the points (0,0), (1,1), (3,0) becomes a sum of clamped segments with slopes 1
// and (0 - 1) / (3 - 1) = -0.5. At t = 2 this gives 0 + 1 * 1 - 0.5 * 1 = 0.5. `MIN` with three
// arguments nests pairwise, and a trailing ELSE takes in "c + 1".
const TEquationCase EquationCases[] = {
    {"a + b * c", "a + b*c"},
    {"(a + b) * c", "(a + b)*c"},
    {"-2^2", "-2^2"},
    {"2^-1", "2^(-1)"},
    {"a - (b - c)", "a - (b - c)"},
    {"a MOD 3", "mod(a, 3)"},
    {"IF a > 1 AND NOT b THEN 1 ELSE 0", "iif(a > 1 & ~b, 1, 0)"},
    {"IF a = b OR a <> c THEN a ELSE b", "iif(a == b | a ~= c, a, b)"},
    {"\"a\" + A", "a + a"},
    {"MIN(a, MAX(b, 1)) + ABS(c)", "min(a, max(b, 1)) + abs(c)"},
    {"LN(a) + LOG10(b) + EXP(c) + SQRT(a)", "log(a) + log10(b) + exp(c) + sqrt(a)"},
    {"INT(a) + MODULO(a, 2)", "floor(a) + mod(a, 2)"},
    {"TIME + DT + STARTTIME + STOPTIME + PI", "t + 0.5 + 1 + 11 + pi"},
    {"STEP(3, 5)", "iif(t >= 5, 3, 0)"},
    {"RAMP(2, 4)", "iif(t > 4, 2*(t - 4), 0)"},
    {"SAFEDIV(a, b, 1)", "iif(b == 0, 1, a/b)"},
    {"g(TIME)", "0 + 1*(min(max(t, 0), 1) - 0) + -0.5*(min(max(t, 1), 3) - 1)"},
    {"a {a comment} * 2", "a*2"},
    {"MIN(a, b, c)", "min(a, min(b, c))"},
    {"1 + IF a THEN b ELSE c + 1", "1 + iif(a, b, c + 1)"},
    {"unknown + 1", ""},
    {"MACRO FUNCTION(a)", ""},
    {"a +", ""},
    {"a[1]", ""},
    {"DELAY(a, 2)", ""},
};

class XmileEquation : public testing::TestWithParam<TEquationCase> {};

TEST_P(XmileEquation, TranslatesOrIsRefused) {
  const TXmileGraph graph{{0, 1, 3}, {0, 1, 0}};
  TXmileTranslateContext ctx;
  ctx.Start = 1;
  ctx.Stop = 11;
  ctx.Dt = 0.5;
  // Only one-letter names are symbols here, and any longer name maps to an empty text, which is
  // why "unknown" is refused.
  ctx.Symbol = [](const std::string& n) { return n.size() == 1 ? n : std::string(); };
  ctx.Graph = [&](const std::string& n) { return n == "g" ? &graph : nullptr; };
  const TXmileTranslation t = TranslateXmileEquation(GetParam().Xmile, ctx);
  // An empty `Dialect` marks a case to be refused: no text, and a problem that is not empty.
  if (*GetParam().Dialect) {
    EXPECT_EQ(t.Text, GetParam().Dialect) << t.Problem;
  } else {
    EXPECT_TRUE(t.Text.empty());
    EXPECT_FALSE(t.Problem.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, XmileEquation, testing::ValuesIn(EquationCases));

TEST(XmileEquation, TooDeepOrTooLongIsRefusedNotCrashed) {
  const TXmileGraph graph{{0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 0, 1, 0, 1, 0, 1}};
  TXmileTranslateContext ctx;
  ctx.Symbol = [](const std::string& n) { return n; };
  ctx.Graph = [&](const std::string& n) { return n == "g" ? &graph : nullptr; };
  // A hundred thousand nested brackets must give a problem, not exhaust the stack.
  const std::string deep = std::string(100000, '(') + "1" + std::string(100000, ')');
  EXPECT_EQ(TranslateXmileEquation(deep, ctx).Problem, "the equation is nested too deeply");
  EXPECT_FALSE(TranslateXmileEquation(std::string(100000, '-') + "1", ctx).Problem.empty());
  std::string nested = "x";
  // Each `g` repeats its argument once per segment, seven here, so twelve levels would need about
  // 7^12 copies of `x`. That length is refused as too long.
  for (int i = 0; i < 12; ++i)
    nested = "g(" + nested + ")";
  EXPECT_NE(TranslateXmileEquation(nested, ctx).Problem.find("too long"), std::string::npos);
}

TEST(XmileUnits, BecomeUnitTexts) {
  // Dimensionless units ("Dmnl", and "m/m", which cancels) become an empty text. Spaces and commas
  // inside a name become underscores, and a negative power becomes a division: "s^-1" is "1/s".
  const std::pair<const char*, const char*> cases[] = {{"people/day", "people/day"},
                                                       {"1/Months", "1/Months"},
                                                       {"kg*m/s^2", "kg m/s2"},
                                                       {"Dmnl", ""},
                                                       {"", ""},
                                                       {"m^2/(s*kg)", "m2/s/kg"},
                                                       {"degrees Fahrenheit", "degrees_Fahrenheit"},
                                                       {"widgets per, day", "widgets_per_day"},
                                                       {"s^-1", "1/s"},
                                                       {"m/m", ""}};
  for (const auto& [xmile, text] : cases)
    EXPECT_EQ(XmileUnitText(xmile), text) << xmile;
}

TEST(XmileGraph, IsClampedAtItsEndsAndLinearBetween) {
  const TXmileGraph graph{{0, 1, 3}, {0, 1, 0}};
  // `y`'s equation is just x, and the graph maps it to a value. Below the first point and beyond
  // the last the ends hold: -5 gives 0 and 9 gives 0. Between points the value is linear: 2 gives
  // 1 - 0.5 * (2 - 1) = 0.5.
  for (auto [x, y] : {std::pair{-5.0, 0.0}, {0.5, 0.5}, {2.0, 0.5}, {9.0, 0.0}}) {
    TModelDocument doc;
    const std::string text =
        std::string(R"(<xmile><header/><sim_specs><start>0</start>)") +
        "<stop>1</stop><dt>1</dt></sim_specs><model><variables>" + "<aux name=\"y\"><eqn>" +
        std::to_string(x) + "</eqn><gf><xpts>0,1,3</xpts><ypts>0,1,0</ypts></gf></aux>" +
        "<aux name=\"z\"><eqn>y+0*TIME</eqn></aux></variables></model></xmile>";
    ASSERT_TRUE(ImportXmile(text, doc).Ok);
    const TSimResult r = TSimModel::FromDocument(doc)->Run();
    ASSERT_TRUE(r.OK) << r.Message;
    // `front()` is the value at start time 0.
    EXPECT_DOUBLE_EQ(r.Column("z")->front(), y) << x;
  }
}

// Wraps variable elements in a minimal document that runs from 0 to 2 with a step of 1.
std::string Model(const std::string& variables) {
  return "<xmile version=\"1.0\"><header/><sim_specs><start>0</start><stop>2</stop><dt>1</dt>"
         "</sim_specs><model><variables>" +
         variables + "</variables></model></xmile>";
}

// Joins the error and every note, each as "variable: reason" on its own line, so a case's expected
// text can be searched in one string.
std::string AllSaid(const TXmileImport& r) {
  std::string s = r.Error;
  for (const TXmileNote& n : r.Notes)
    s += "\n" + n.Variable + ": " + n.Reason;
  return s;
}

struct TBadCase {
  const char* Text;
  bool Ok;          // false: refused
  const char* Said; // part of the error or of a note
};

// XML that cannot be read, or is not an XMILE model, is refused. Other problems are noted while
// the import still succeeds. In the DOCTYPE case the entity is not expanded, so the equation
// parser meets a plain '&'.
const TBadCase BadCases[] = {
    {"<xmile><model>", false, "the XML cannot be read"},
    {"", false, "the XML cannot be read"},
    {"<html/>", false, "no XMILE document"},
    {"<xmile><header/></xmile>", false, "holds no model"},
    {"<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><xmile><model><variables><aux "
     "name=\"a\"><eqn>&e;</eqn></aux></variables></model></xmile>",
     true, "a: unexpected character '&'"},
    {"<xmile><model><variables><widget name=\"w\"/></variables></model></xmile>", true,
     "the element <widget> is not read"},
    {"<xmile><model><variables><module name=\"m\"/></variables></model></xmile>", true,
     "m: modules are not translated"},
    {"<xmile><model><variables><aux name=\"a\"><dimensions><dim name=\"d\"/></dimensions>"
     "<eqn>1</eqn></aux></variables></model></xmile>",
     true, "a: arrays are not translated"},
    {"<xmile><model><variables><aux name=\"a\"><eqn>b+1</eqn></aux><aux name=\"b\"><eqn>a*2</eqn>"
     "</aux><stock name=\"s\"><eqn>a</eqn></stock></variables></model></xmile>",
     true, "reads itself"},
    {"<xmile><model><variables><aux name=\"a\"><eqn>b+1</eqn></aux><aux name=\"b\"><eqn>a*2</eqn>"
     "</aux></variables></model></xmile>",
     true, "depend on each other in a cycle"},
    {"<xmile><model><variables><aux name=\"a\"><eqn>FOO(1)</eqn></aux></variables></model>"
     "</xmile>",
     true, "a: the function FOO is not translated"},
};

class XmileBadInput : public testing::TestWithParam<TBadCase> {};

TEST_P(XmileBadInput, IsRefusedOrNotedClearly) {
  TModelDocument doc;
  const TXmileImport r = ImportXmile(GetParam().Text, doc);
  EXPECT_EQ(r.Ok, GetParam().Ok) << AllSaid(r);
  EXPECT_NE(AllSaid(r).find(GetParam().Said), std::string::npos) << AllSaid(r);
}

INSTANTIATE_TEST_SUITE_P(Cases, XmileBadInput, testing::ValuesIn(BadCases));

TEST(XmileImport, NamesBecomeSymbolsAndKeepTheirTextUnitsAndDocumentation) {
  TModelDocument doc;
  const TXmileImport r = ImportXmile(
      Model("<aux name=\"Birth rate\"><eqn>0.1</eqn><units>1/Months</units><doc>per head</doc>"
            "</aux><aux name=\"sin\"><eqn>2</eqn></aux><aux name=\"Größe 2\"><eqn>"
            "Birth_rate*sin</eqn></aux>"),
      doc);
  ASSERT_TRUE(r.Ok) << AllSaid(r);
  // "Birth rate" becomes the symbol `Birth_rate`, a parameter because its equation is constant.
  // Its description joins the XMILE name and the doc text.
  const TTovalComponent* birth = doc.Model().FindComponent("Birth_rate");
  ASSERT_NE(birth, nullptr);
  EXPECT_EQ(birth->TheType(), ctParameter);
  EXPECT_EQ(birth->Description(), "Birth rate: per head");
  EXPECT_EQ(birth->TheUnit(), "1/Months");
  // No component takes the symbol `sin`. Even so, the run gives Gr_e_2 = 0.1 * 2 = 0.2, so `sin`'s
  // value still reaches the equation under another symbol.
  EXPECT_EQ(doc.Model().FindComponent("sin"), nullptr);
  const TTovalComponent* size = doc.Model().FindComponent("Gr_e_2");
  ASSERT_NE(size, nullptr);
  // The symbol is made from the name, while `Text()` keeps the name as it was written, with its
  // letters and space.
  EXPECT_EQ(size->Text(), "Größe 2");
  const TSimResult res = TSimModel::FromDocument(doc)->Run();
  ASSERT_TRUE(res.OK) << res.Message;
  EXPECT_DOUBLE_EQ(res.Column("Gr_e_2")->back(), 0.2);
}

// Without a view the importer lays the scheme out itself. This test checks that layout: stocks on
// one row in the order given, flows between them, everything else higher up, and a connector for
// each variable an equation reads.
TEST(XmileImport, WithoutAViewStocksStandInARowWithTheirFlowsAndTheRestAbove) {
  TModelDocument doc;
  const TXmileImport r = ImportXmile(
      Model("<stock name=\"S\"><eqn>990</eqn><outflow>infect</outflow></stock>"
            "<stock name=\"I\"><eqn>10</eqn><inflow>infect</inflow><outflow>rec</outflow></stock>"
            "<stock name=\"R\"><eqn>0</eqn><inflow>rec</inflow></stock>"
            "<flow name=\"infect\"><eqn>beta*S*I/N</eqn></flow><flow "
            "name=\"rec\"><eqn>I/d</eqn></flow>"
            "<aux name=\"beta\"><eqn>0.3</eqn></aux><aux name=\"d\"><eqn>5</eqn></aux>"
            "<aux name=\"N\"><eqn>S+I+R</eqn></aux>"),
      doc);
  ASSERT_TRUE(r.Ok);
  EXPECT_TRUE(r.Notes.empty()) << AllSaid(r);
  const TTovalModel& m = doc.Model();
  const TTovalComponent *s = m.FindComponent("S"), *i = m.FindComponent("I"),
                        *rc = m.FindComponent("R"), *inf = m.FindComponent("infect");
  ASSERT_TRUE(s && i && rc && inf);
  EXPECT_EQ(s->Y(), i->Y());
  EXPECT_EQ(i->Y(), rc->Y());
  EXPECT_LT(s->X(), i->X());
  EXPECT_LT(i->X(), rc->X());
  // The flow runs from the stock that lists it as an outflow to the stock that lists it as an
  // inflow.
  EXPECT_EQ(inf->From(), s);
  EXPECT_EQ(inf->aTo(), i);
  for (const char* above : {"beta", "d", "N"})
    EXPECT_LT(m.FindComponent(above)->Y(), s->Y()) << above;
  int connectors = 0;
  for (const auto& c : m.ComponentList())
    connectors += c->TheType() == ctConnector;
  EXPECT_EQ(connectors, 9); // beta S I N into infect, I d into rec, S I R into N
}

TEST(XmileImport, SimSpecsBecomeSimtimeAndSolver) {
  TModelDocument doc;
  // With `reciprocal="true"` the dt of 4 means 1 / 4 = 0.25. The savestep of 0.5 over 2 to 4 gives
  // (4 - 2) / 0.5 = 4 output steps, hence "simtime 2 4 4" and "solver rk4 0.25".
  const std::string text =
      "<xmile><sim_specs method=\"RK4\" time_units=\"Months\"><start>2</start><stop>4</stop>"
      "<dt reciprocal=\"true\">4</dt><savestep>0.5</savestep></sim_specs>"
      "<model><variables><stock name=\"s\"><eqn>1</eqn></stock></variables>"
      "</model></xmile>";
  ASSERT_TRUE(ImportXmile(text, doc).Ok);
  const std::string commands = [&] {
    std::string s;
    for (const std::string& l : doc.CommandLines)
      s += l + "\n";
    return s;
  }();
  EXPECT_NE(commands.find("simtime 2 4 4"), std::string::npos) << commands;
  EXPECT_NE(commands.find("solver rk4 0.25"), std::string::npos) << commands;
  EXPECT_EQ(doc.Model().TimeUnit(), "Months");
}

TEST(XmileImport, RefusesAFileTooLargeToBeAModel) {
  const auto path = std::filesystem::temp_directory_path() / "skizza_large.xmile";
  {
    std::ofstream out(path, std::ios::binary);
    out.seekp(100LL * 1024 * 1024);
    out.put('x');
  }
  TModelDocument doc;
  const TXmileImport r = ImportXmileFile(path.string(), doc);
  // The file is removed before the checks, so it goes even when an expectation fails.
  std::filesystem::remove(path);
  EXPECT_FALSE(r.Ok);
  EXPECT_NE(r.Error.find("too large"), std::string::npos) << r.Error;
}

} // namespace
