/*
 * Tests the select list's entry texts and ChangeTypes on a model built through SchemeTest.
 * FlowBetween builds flows with one or both ends attached, and CountOf counts components of a kind
 * after a change. The change tests show that turning one flow into a train turns every flow; for
 * other kinds, only the listed components change, in place. Listed entries already replaced by an
 * earlier change are skipped.
 */
#include "editor/select_list.h"

#include "scheme_fixture.h"

namespace {

class SelectList : public SchemeTest {
public:
  // Connect with true attaches the flow's source end and false its target end; a null argument
  // leaves that end open.
  TTovalComponent* FlowBetween(TTovalComponent* from, TTovalComponent* to) {
    TTovalComponent* f = Add(ctFlow, 200, 100);
    if (from)
      model.Connect(f, from, true);
    if (to)
      model.Connect(f, to, false);
    return f;
  }

  std::vector<TComptype> Kinds() const {
    std::vector<TComptype> kinds;
    for (const auto& c : model.ComponentList())
      kinds.push_back(c->TheType());
    return kinds;
  }

  int CountOf(TComptype t) { return static_cast<int>(model.CompsOfType(t).size()); }
};

TEST_F(SelectList, EntryTexts) {
  TTovalComponent* x = Add(ctStatevar);
  x->SetSymbol("x");
  TTovalComponent* y = Add(ctStatevar, 400, 100);
  y->SetSymbol("y");
  TTovalComponent* f = FlowBetween(x, y);
  f->SetSymbol("f");
  const std::string flow = f->TypeStr() + ": f";
  // With both ends attached, the entry names the two state variables and leaves out the
  // expression; only a description replaces that text.
  EXPECT_EQ(SelectEntryText(*f), flow + " connects x with y");
  f->SetExpression("x*2");
  EXPECT_EQ(SelectEntryText(*f), flow + " connects x with y");
  f->SetDescription("transfer");
  EXPECT_EQ(SelectEntryText(*f), flow + " = transfer");

  struct Case {
    std::string description, expression, expected;
  };
  TTovalComponent* p = Add(ctParameter, 100, 300);
  p->SetSymbol("k");
  const std::string par = p->TypeStr() + ": k";
  // A parameter shows its description in preference to its expression, and shows only its kind and
  // symbol when both are empty.
  const Case cases[] = {
      {"", "", par},
      {"", "0.5", par + " = 0.5"},
      {"rate", "0.5", par + " = rate"},
      {"rate", "", par + " = rate"},
  };
  for (const Case& c : cases) {
    p->SetDescription(c.description);
    p->SetExpression(c.expression);
    EXPECT_EQ(SelectEntryText(*p), c.expected) << c.description << "|" << c.expression;
  }
}

TEST_F(SelectList, OneEndOnlyShowsTheExpression) {
  TTovalComponent* x = Add(ctStatevar);
  x->SetSymbol("x");
  TTovalComponent* f = FlowBetween(x, nullptr);
  f->SetSymbol("f");
  // With one end open, no "connects" text is built, so the expression is shown once it is set.
  EXPECT_EQ(SelectEntryText(*f), f->TypeStr() + ": f");
  f->SetExpression("x/2");
  EXPECT_EQ(SelectEntryText(*f), f->TypeStr() + ": f = x/2");
}

TEST_F(SelectList, OneFlowIntoDiscreteChangesAllFlows) {
  TTovalComponent* x = Add(ctStatevar);
  TTovalComponent* y = Add(ctStatevar, 400, 100);
  TTovalComponent* f1 = FlowBetween(x, y);
  FlowBetween(y, x);
  FlowBetween(x, y);
  // Only f1 is listed, yet all three flows become trains and keep both their ends; the state
  // variables stay as they are.
  ChangeTypes(model, {f1}, ctTrain);
  EXPECT_EQ(CountOf(ctFlow), 0);
  EXPECT_EQ(CountOf(ctTrain), 3);
  EXPECT_EQ(CountOf(ctStatevar), 2);
  for (TTovalComponent* t : model.CompsOfType(ctTrain)) {
    EXPECT_TRUE(t->From() && t->aTo());
  }

  // And back, starting from a list naming every one of them.
  const std::vector<TTovalComponent*> trains = model.CompsOfType(ctTrain);
  // Changing back from the full list restores all three flows.
  ChangeTypes(model, trains, ctFlow);
  EXPECT_EQ(CountOf(ctFlow), 3);
  EXPECT_EQ(CountOf(ctTrain), 0);
}

TEST_F(SelectList, OtherChangesTouchOnlyTheListed) {
  TTovalComponent* a = Add(ctAuxilvar);
  a->SetSymbol("a");
  TTovalComponent* b = Add(ctAuxilvar, 300, 100);
  b->SetSymbol("b");
  TTovalComponent* c = Add(ctAuxilvar, 500, 100);
  c->SetSymbol("c");
  ChangeTypes(model, {a, c}, ctParameter);
  EXPECT_EQ(model.FindComponent("a")->TheType(), ctParameter);
  EXPECT_EQ(model.FindComponent("b")->TheType(), ctAuxilvar);
  EXPECT_EQ(model.FindComponent("c")->TheType(), ctParameter);
  // The count stays 3, so the changed components are converted in place rather than added.
  EXPECT_EQ(model.Count(), 3);
}

TEST_F(SelectList, EntriesReplacedEarlierAreSkipped) {
  TTovalComponent* x = Add(ctStatevar);
  TTovalComponent* y = Add(ctStatevar, 400, 100);
  TTovalComponent* f1 = FlowBetween(x, y);
  TTovalComponent* f2 = FlowBetween(y, x);
  TTovalComponent* a = Add(ctAuxilvar, 300, 300);
  a->SetSymbol("a");
  // f2 is gone once f1 has been changed; a still changes.
  ChangeTypes(model, {f1, f2, a}, ctTrain);
  // The three trains are the two former flows plus a, and the total stays 5: x, y, two trains and
  // a.
  EXPECT_EQ(CountOf(ctTrain), 3);
  EXPECT_EQ(CountOf(ctFlow), 0);
  EXPECT_EQ(CountOf(ctAuxilvar), 0);
  EXPECT_EQ(model.Count(), 5);
}

} // namespace
