/*
 * Tests the text form of a scheme. Each component is written as a block: a "%[Kind;x;y]" header
 * followed by "%key=value" attribute lines. ReadScheme turns such lines back into components and
 * returns the settings lines it met. In the fixture, Save writes one component's block, SaveAll
 * writes every block of the model, and Read clears the model before reading, so each reading
 * starts empty. The tests check the exact lines written, round trips through writing and reading,
 * and how reading treats odd, damaged or rule-breaking input.
 */
#include "scheme/text/scheme_text.h"

#include "scheme_fixture.h"

#include <random>

namespace {

using TLines = std::vector<std::string>;

class SchemeText : public SchemeTest {
public:
  TLines Save(const TTovalComponent* c) const {
    // A fresh list, so the result holds only this component's block.
    TLines lines;
    SaveToString(*c, lines);
    return lines;
  }

  TLines SaveAll() const {
    TLines lines;
    SaveComponentsToString(model, lines);
    return lines;
  }

  // Reads the lines into a fresh model, as the model file does.
  void Read(const TLines& lines) {
    // Clearing first makes the model hold only what the lines describe. The settings are replaced
    // by those of the latest lines.
    model.Clear();
    settings = ReadScheme(model, lines);
  }

  TTovalComponent* Find(const std::string& symbol) const { return model.FindComponent(symbol); }

  // The settings from the last Read, checked by the tests of the %com, %vec and %dat lines.
  TSchemeSettings settings;
};

TEST_F(SchemeText, NewStateVariableWritesFourLines) {
  // A new state variable gets symbol X01, expression 0.01 and its kind's default text. Attributes
  // still at their defaults write no line.
  EXPECT_EQ(Save(Add(ctStatevar, 120, 80)),
            (TLines{"%[State variable;120;80]", "%sym=X01", "%exp=0.01", "%tex=State var"}));
}

// The time unit: none writes no line, a unit one line that reads back as written, and component
// blocks never take the line for an attribute of theirs.
TEST_F(SchemeText, TimeUnitLine) {
  // With no unit set, no %tim line is made at all.
  EXPECT_EQ(TimeUnitLine(model), "");
  // A line break in the unit is written as a backslash and n, so the line stays one line.
  const struct {
    std::string Unit, Line;
  } cases[] = {{"day", "%tim=day"}, {"1/year", "%tim=1/year"}, {"d\nx", "%tim=d\\nx"}};
  for (const auto& c : cases) {
    model.SetTimeUnit(c.Unit);
    EXPECT_EQ(TimeUnitLine(model), c.Line) << c.Unit;
  }
  TTovalComponent* x = Add(ctStatevar, 100, 100);
  x->SetSymbol("N");
  TLines lines = SaveAll();
  // The %tim line is slipped in after N's header and symbol. Reading still takes it as the model's
  // unit, and N's block writes back without it.
  lines.insert(lines.begin() + 2, "%tim=year");
  Read(lines);
  EXPECT_EQ(model.TimeUnit(), "year");
  ASSERT_EQ(model.Count(), 1);
  // SaveAll equals N's block alone, so writing the components never writes the time unit.
  EXPECT_EQ(SaveAll(), Save(Find("N")));
  // Lines with no %tim line leave the unit empty after reading.
  Read(SaveAll());
  EXPECT_EQ(model.TimeUnit(), "");
}

TEST_F(SchemeText, AttributesAreWrittenInTheirOrder) {
  TTovalComponent* p = Add(ctParameter, 10, 20);
  p->SetSymbol("k");
  p->SetExpression("0.5");
  p->SetExpression2("x");
  p->SetVisible(false);
  p->SetHasData(true);
  p->SetTheUnit("1/d");
  p->SetDescription("rate");
  p->SetNCols(2);
  p->SetNRows(3);
  // The order is fixed: symbol, both expressions, the kind's default text, the hidden and has-data
  // flags written as t, unit, description, columns, then rows.
  EXPECT_EQ(Save(p), (TLines{"%[Parameter;10;20]", "%sym=k", "%exp=0.5", "%ex2=x", "%tex=Parameter",
                             "%hid=t", "%hdt=t", "%uni=1/d", "%des=rate", "%col=2", "%row=3"}));
}

TEST_F(SchemeText, KindsAppendTheirOwnLines) {
  TTovalComponent* x = Add(ctStatevar, 100, 100);
  TTovalComponent* e = Add(ctExternvar, 300, 100);
  TTovalComponent* f = Add(ctFlow, 200, 150);
  TTovalComponent* c = Add(ctConnector, 300, 100);
  model.Connect(f, x, true);
  static_cast<TFlow*>(f)->SetValveX(170);
  static_cast<TFlow*>(f)->SetValveY(160);
  static_cast<TFlow*>(f)->SetVertValve(true);
  // NoCoord leaves the third offset unset. The test looks only at the last two lines of the
  // connector's block.
  static_cast<TConnector*>(c)->SetHelpOffsets(1, 2, NoCoord, 4);

  // An external variable always has data; its block does not say so.
  EXPECT_EQ(Save(e), (TLines{"%[External variable;300;100]", "%sym=E01", "%tex=Externvar"}));
  const TLines flow = Save(f);
  // After the header, symbol and text, a flow adds its from end and that end's coordinates, the
  // valve position, and a vertical-valve line that starts with $ and spells True.
  EXPECT_EQ(TLines(flow.begin() + 3, flow.end()),
            (TLines{"%fro=X01", "%frx=" + std::to_string(f->FromX()),
                    "%fry=" + std::to_string(f->FromY()), "%Vax=170", "%Vay=160", "$VeV=True"}));
  const TLines connector = Save(c);
  EXPECT_EQ(TLines(connector.end() - 2, connector.end()), (TLines{"%FHX=1", "%FHY=2"}));
}

TEST_F(SchemeText, ConnectingKindsAreWrittenLast) {
  TTovalComponent* f = Add(ctFlow);
  Add(ctStatevar);
  TTovalComponent* c = Add(ctConnector);
  Add(ctParameter);
  TLines headers;
  // Only the symbol lines are collected, so the list shows the order of the blocks. The other
  // kinds keep the order they were added in, and the flow and connector follow.
  for (const std::string& line : SaveAll())
    if (line.starts_with("%sym="))
      headers.push_back(line.substr(5));
  EXPECT_EQ(headers, (TLines{"X01", "P01", f->Symbol(), c->Symbol()}));
}

TEST_F(SchemeText, LineBreaksInValuesStayOnTheirLine) {
  TTovalComponent* t = Add(ctTextOnly);
  // Both CRLF and a lone LF become a literal backslash and n.
  t->SetText("two\r\nlines\nhere");
  const TLines lines = Save(t);
  EXPECT_EQ(lines[2], "%tex=two\\nlines\\nhere");
}

TEST_F(SchemeText, ReadsEveryKindBack) {
  // Matrix mode is on, so N's three rows are written and read back.
  model.SetIsMatrix(true);
  TTovalComponent* x = Add(ctStatevar, 100, 300);
  TTovalComponent* y = Add(ctStatevar, 500, 300);
  TTovalComponent* p = Add(ctParameter, 300, 100);
  TTovalComponent* m = Add(ctPermanentVar, 700, 100);
  Add(ctAuxilvar, 700, 200)->SetDescription("aux");
  Add(ctExternvar, 800, 100)->SetTheUnit("mg");
  // These expressions already hold breaks encoded as backslash and n, as components keep them.
  Add(ctUserFunction, 900, 100)->SetExpression("function y = f(x)\\ny = x;\\nreturn");
  Add(ctModelEquations, 10, 500)->SetExpression("a = 1;\\nb = 2;");
  Add(ctTextOnly, 10, 700)->SetText("A note");
  TTovalComponent* w = Add(ctCloud, 900, 310);
  TTovalComponent* f = Add(ctFlow, 400, 320);
  TTovalComponent* g = Add(ctFlow, 700, 320);
  TTovalComponent* c = Add(ctConnector, 320, 130);
  x->SetSymbol("N");
  x->SetNRows(3);
  y->SetSymbol("M");
  p->SetSymbol("r");
  p->SetExpression("[1 2 3]'");
  m->SetExpression2("x0");
  f->SetExpression("r*N");
  model.Connect(f, x, true);
  model.Connect(f, y, false);
  model.Connect(g, y, true);
  model.Connect(g, w, false);
  static_cast<TFlow*>(f)->SetValveX(450);
  static_cast<TFlow*>(f)->SetValveY(310);
  model.Connect(c, p, true);
  model.Connect(c, f, false);
  static_cast<TConnector*>(c)->SetHelpOffsets(5, 6, 7, 8);
  // As drawing leaves it.
  model.UpdateConnections();
  const auto before = Picture();
  // The %vec=1 settings line goes first, because SaveComponentsToString only appends blocks. It is
  // skipped when comparing with what is written after reading.
  TLines lines{"%vec=1"};
  SaveComponentsToString(model, lines);
  // c belongs to the model that Read clears, so its symbol is saved now and the connector is
  // looked up again afterwards.
  const std::string connector = c->Symbol();

  Read(lines);
  EXPECT_TRUE(model.IsMatrix());
  EXPECT_EQ(Picture(), before);
  EXPECT_EQ(SaveAll(), TLines(lines.begin() + 1, lines.end()));
  // 8 is the fourth offset given to SetHelpOffsets, and it survives the round trip.
  EXPECT_EQ(static_cast<TConnector*>(Find(connector))->HelpYOff(), 8);
}

// Random schemes of every kind, connected where the rules allow, read back unchanged.
TEST_F(SchemeText, RandomSchemesReadBackUnchanged) {
  // A fixed seed makes every run build the same twenty schemes.
  std::mt19937 random(20240611);
  for (int round = 0; round < 20; ++round) {
    model.Clear();
    // Even rounds use matrix mode, so row counts take part.
    model.SetIsMatrix(round % 2 == 0);
    const int n = 5 + static_cast<int>(random() % 40);
    for (int i = 0; i < n; ++i) {
      auto kind = static_cast<TComptype>(random() % CompTypeCount);
      TTovalComponent* comp =
          Add(kind, static_cast<int>(random() % 2000), static_cast<int>(random() % 2000));
      if (random() % 2)
        comp->SetExpression("a" + std::to_string(random() % 100) + "*b");
      if (random() % 3 == 0)
        comp->SetDescription("d" + std::to_string(i));
      if (random() % 4 == 0)
        comp->SetVisible(false);
      if (model.IsMatrix() && random() % 3 == 0)
        comp->SetNRows(1 + static_cast<int>(random() % 4));
      if (random() % 3 == 0)
        comp->SetText("text..." + std::to_string(i));
    }
    // A connecting kind gets both ends drawn at random from all components, which can include
    // itself.
    for (int i = 0; i < model.Count(); ++i) {
      TTovalComponent* comp = model.Components(i);
      if (!comp->IsConnector())
        continue;
      model.Connect(comp, model.Components(static_cast<int>(random() % model.Count())), true);
      model.Connect(comp, model.Components(static_cast<int>(random() % model.Count())), false);
    }
    TLines lines = model.IsMatrix() ? TLines{"%vec=1"} : TLines{};
    SaveComponentsToString(model, lines);
    const auto before = Picture();
    Read(lines);
    // Reading places the ends anew and may attach open ends lying on a component; every
    // attribute and connection that was written is read back.
    EXPECT_EQ(model.Count(), static_cast<int>(before.size()));
    // For each written block, its symbol line finds the matching block written after reading.
    // Every written line except the end coordinates and valve lines, which reading places anew,
    // must appear in that block.
    const TLines after = SaveAll();
    auto first = std::find_if(lines.begin(), lines.end(),
                              [](const std::string& l) { return l.starts_with("%["); });
    while (first != lines.end()) {
      const auto next = std::find_if(first + 1, lines.end(),
                                     [](const std::string& l) { return l.starts_with("%["); });
      // The line after each header is taken as the symbol line, where Save always puts it.
      const auto own = std::find(after.begin(), after.end(), *(first + 1));
      ASSERT_NE(own, after.end()) << *(first + 1);
      const auto ownEnd =
          std::find_if(own, after.end(), [](const std::string& l) { return l.starts_with("%["); });
      for (auto line = first + 2; line != next; ++line) {
        if (line->starts_with("%frx") || line->starts_with("%fry") || line->starts_with("%Va") ||
            line->starts_with("$VeV"))
          continue;
        EXPECT_NE(std::find(own, ownEnd, *line), ownEnd) << *line;
      }
      first = next;
    }
    // Placing the ends settles within a few readings; then reading changes nothing.
    TLines settled = lines;
    // Four rounds of reading and writing let the end placement settle. The fifth reading must then
    // write exactly what it read, without the %vec line.
    for (int i = 0; i < 4; ++i) {
      Read(settled);
      settled = model.IsMatrix() ? TLines{"%vec=1"} : TLines{};
      SaveComponentsToString(model, settled);
    }
    Read(settled);
    EXPECT_EQ(SaveAll(), TLines(settled.begin() + (model.IsMatrix() ? 1 : 0), settled.end()));
  }
}

// A text left empty reads back empty, not as what a new component of the kind holds.
TEST_F(SchemeText, EmptyTextsReadBackEmpty) {
  // Each row gives an attribute's name, a setter that empties it and the getter that checks it.
  struct TAttribute {
    const char* Name;
    void (*Empty)(TTovalComponent&);
    const std::string& (TTovalComponent::*Get)() const;
  };
  const TAttribute attributes[] = {
      {"expression", [](TTovalComponent& c) { c.SetExpression(""); }, &TTovalComponent::Expression},
      {"second expression", [](TTovalComponent& c) { c.SetExpression2(""); },
       &TTovalComponent::Expression2},
      {"text", [](TTovalComponent& c) { c.SetText(""); }, &TTovalComponent::Text},
      {"description", [](TTovalComponent& c) { c.SetDescription(""); },
       &TTovalComponent::Description},
      {"unit", [](TTovalComponent& c) { c.SetTheUnit(""); }, &TTovalComponent::TheUnit},
  };
  for (int k = 0; k < CompTypeCount; ++k) {
    for (const TAttribute& a : attributes) {
      model.Clear();
      // One attribute of one component is emptied, written and read back. It must stay empty
      // rather than take the kind's default.
      a.Empty(*Add(static_cast<TComptype>(k)));
      Read(SaveAll());
      ASSERT_EQ(model.Count(), 1);
      EXPECT_EQ((model.Components(0)->*a.Get)(), "")
          << model.Components(0)->TypeStr() << ", " << a.Name;
    }
  }
}

TEST_F(SchemeText, ExternalVariablesKeepTheirOptionOutsideTheData) {
  for (TOutsideRange range : {tsNoCycle, tsCycle, tsFloor, tsCycleFloor}) {
    model.Clear();
    static_cast<TExternvar*>(Add(ctExternvar))->SetOutsideRange(range);
    Read(SaveAll());
    ASSERT_EQ(model.Count(), 1);
    EXPECT_EQ(static_cast<TExternvar*>(model.Components(0))->OutsideRange(), range);
  }
  model.Clear();
  // An unknown value such as 7 reads as tsNoCycle.
  Read({"%[External variable;10;10]", "%sym=T", "%oor=7"});
  EXPECT_EQ(static_cast<TExternvar*>(model.Components(0))->OutsideRange(), tsNoCycle);
}

TEST_F(SchemeText, ReadsTheSettingsLines) {
  // Description lines pile up in order. "-intern" marks the data as internal and clears the file
  // name, and a later %dat line sets the name again.
  Read({"%com=First line", "%vec=1", "%dat=data/obs.txt", "%com=Second", "%dat=-intern",
        "%dat=other.txt"});
  EXPECT_EQ(settings.Description, (TLines{"First line", "Second"}));
  EXPECT_TRUE(model.IsMatrix());
  EXPECT_TRUE(settings.DataLine);
  EXPECT_TRUE(settings.DataIntern);
  EXPECT_EQ(settings.DataFile, "other.txt");

  // With "-intern" last, the file name ends empty, and %vec=0 turns matrix mode off.
  Read({"%dat=obs.txt", "%dat=-intern", "%vec=0"});
  EXPECT_FALSE(model.IsMatrix());
  EXPECT_EQ(settings.DataFile, "");
}

// Kind, symbol, expression, position, size and flags of every component.
std::vector<std::string> Describe(const TTovalModel& model) {
  // Fields are joined by "|". A visible parameter p at 10,20 with no data reads
  // "Parameter|p||10,20|-9999|1x1|-V".
  std::vector<std::string> seen;
  for (const auto& c : model.ComponentList())
    seen.push_back(c->TypeStr() + "|" + c->Symbol() + "|" + c->Expression() + "|" +
                   std::to_string(c->X()) + "," + std::to_string(c->Y()) + "|" +
                   std::to_string(c->FromX()) + "|" + std::to_string(c->NRows()) + "x" +
                   std::to_string(c->NCols()) + "|" + (c->HasData() ? "D" : "-") +
                   (c->Visible() ? "V" : "-"));
  return seen;
}

TEST_F(SchemeText, EdgeCasesOfReading) {
  struct TCase {
    const char* Name;
    TLines Lines;
    std::vector<std::string> Components;
  };
  // Traced below: an empty kind reads as a parameter, and reading stops at an unknown kind.
  // Unreadable or out-of-range numbers read as 0, and an expression loses its outer spaces. Rows
  // are ignored without %vec, a block with no symbol gets P01, and only t hides a component.
  const std::vector<TCase> cases = {
      {"vector value",
       {"%[Parameter;10;20]", "%sym=p", "%exp=[1 2 3]"},
       {"Parameter|p|[1 2 3]|10,20|-9999|1x1|-V"}},
      {"empty type name", {"%[;10;20]", "%sym=q"}, {"Parameter|q||10,20|-9999|1x1|-V"}},
      {"unknown type keeps the symbol before it",
       {"%[Parameter;1;2]", "%sym=a", "%[Gadget;5;5]", "%sym=b"},
       {"Parameter|a||1,2|-9999|1x1|-V"}},
      {"function is an auxiliary variable",
       {"%[Function;1;2]", "%sym=v"},
       {"Auxiliary variable|v||1,2|-9999|1x1|-V"}},
      {"rows without matrix",
       {"%[State variable;1;2]", "%sym=X", "%row=3", "%col=2"},
       {"State variable|X|0.01|1,2|-9999|1x1|-V"}},
      {"malformed numbers",
       {"%[State variable;x;2y]", "%sym=X", "%frx=abc", "%exp=  5 "},
       {"State variable|X|5|0,0|0|1x1|-V"}},
      {"numbers out of range",
       {"%[Parameter;99999999999;-3000000]", "%sym=p", "%frx=2147483648"},
       {"Parameter|p||0,0|0|1x1|-V"}},
      {"no symbol line", {"%[Parameter;1;2]", "%exp=5"}, {"Parameter|P01||1,2|-9999|1x1|-V"}},
      {"data and hiding read for any kind",
       {"%[Parameter;1;2]", "%sym=p", "%hdt=t", "%hid=x"},
       {"Parameter|p||1,2|-9999|1x1|D-"}},
  };
  for (const TCase& c : cases) {
    Read(c.Lines);
    EXPECT_EQ(Describe(model), c.Components) << c.Name;
  }
}

TEST_F(SchemeText, MatrixSizesNeedTheMatrixSwitch) {
  // With the matrix switch on, 3 rows are kept, while a column count of 0 reads as 1.
  Read({"%vec=1", "%[State variable;1;2]", "%sym=X", "%row=3", "%col=0"});
  EXPECT_EQ(Describe(model), (TLines{"State variable|X|0.01|1,2|-9999|3x1|-V"}));
}

TEST_F(SchemeText, ConnectionRulesApplyOnReading) {
  // The flow's from end at the parameter k is not kept, but its to end N is. The connector keeps
  // k, but "Nobody" names no component, so that end stays open.
  Read({"%[Parameter;10;10]", "%sym=k", "%[State variable;100;100]", "%sym=N", "%[Flow;300;120]",
        "%sym=F", "%fro=k", "%to =N", "%[Connector;50;50]", "%sym=C", "%fro=k", "%to =Nobody"});
  EXPECT_EQ(Find("F")->From(), nullptr);
  EXPECT_EQ(Find("F")->aTo(), Find("N"));
  EXPECT_EQ(Find("C")->From(), Find("k"));
  EXPECT_EQ(Find("C")->aTo(), nullptr);
}

TEST_F(SchemeText, LastConnectorBlockKeepsItsEndHelpPoint) {
  // Only the THX and THY offsets are given, so the from help offsets stay NoCoord. With one end
  // open, the connector stays at the position written.
  Read({"%[Parameter;10;10]", "%sym=k", "%[Connector;200;200]", "%sym=C", "%fro=k", "%frx=40",
        "%fry=41", "%THX=-12", "%THY=34"});
  auto* c = static_cast<TConnector*>(Find("C"));
  EXPECT_EQ(c->HelpXOff(), -12);
  EXPECT_EQ(c->HelpYOff(), 34);
  EXPECT_EQ(c->FromHelpXOff(), NoCoord);
  // The open end stays where it was written.
  EXPECT_EQ(c->X(), 200);
  EXPECT_EQ(c->Y(), 200);
}

TEST_F(SchemeText, SameSymbolSharesTheFirstBlock) {
  // The second block still makes a component, but it takes the first block's values, so both
  // expressions are 1.
  Read({"%[Parameter;1;1]", "%sym=a", "%exp=1", "%[Parameter;2;2]", "%sym=a", "%exp=2"});
  ASSERT_EQ(model.Count(), 2);
  EXPECT_EQ(model.Components(0)->Expression(), "1");
  EXPECT_EQ(model.Components(1)->Expression(), "1");
}

// The data block runs to the end of the lines, whatever its rows look like.
TEST_F(SchemeText, NothingAfterTheDataBlockIsScheme) {
  // Everything after %[data] is table rows, so the later %com, %vec, %dat and the state variable
  // block are all ignored.
  const TLines lines = {"%com=before", "%[Parameter;1;1]", "%sym=k",
                        "%exp=1",      "%[data]",          "%com=after",
                        "%vec=1",      "%dat=obs.txt",     "%[State variable;2;2]",
                        "%sym=X",      "%sym=k",           "%exp=2"};
  Read(lines);
  EXPECT_EQ(Describe(model), (TLines{"Parameter|k|1|1,1|-9999|1x1|-V"}));
  EXPECT_EQ(settings.Description, TLines{"before"});
  EXPECT_FALSE(model.IsMatrix());
  EXPECT_FALSE(settings.DataLine);
  // 4 is the index of the %[data] line, where the scheme text ends.
  EXPECT_EQ(SchemeTextEnd(lines), 4u);
}

TEST_F(SchemeText, PermanentVariableKeepsItsSecondExpression) {
  TTovalComponent* m = Add(ctPermanentVar);
  m->SetExpression("x*2");
  m->SetExpression2("[0 1]");
  Read(SaveAll());
  EXPECT_EQ(model.Components(0)->Expression2(), "[0 1]");
}

TEST_F(SchemeText, DamagedLinesAreIgnored) {
  // Reading must survive empty, truncated and out-of-range lines. Only the component count and the
  // flow's ends are checked.
  Read({"",
        "%",
        "%[",
        "%[;",
        "%[;;",
        "%[State variable",
        "%s",
        "%sym",
        "%sym=",
        "%fro=",
        "%[Flow;1;1]",
        "%sym=F",
        "%fro=F",
        "%to =F",
        "%Vax=2147483647",
        "%Vay=-2147483648",
        "$VeV",
        "%[Connector;3;3]",
        "%FHX=1e9",
        "%row=-5",
        "%[data]",
        "t\tx",
        "%[Cloud;5;5]"});
  // Everything after "%[data]" is table rows.
  EXPECT_EQ(model.Count(), 6);
  // A flow naming itself as either end is never attached to itself.
  EXPECT_NE(Find("F")->From(), Find("F"));
  EXPECT_NE(Find("F")->aTo(), Find("F"));
}

} // namespace
