// Copying components and pasting them into the same or another scheme.
#include "scheme_fixture.h"

#include "scheme/text/scheme_fragment.h"

#include <map>

namespace {

// A logistic growth: births from a cloud into N, deaths from N into a cloud, the birth rate r
// feeding the births, and an auxiliary variable using a name outside the scheme.
class Fragment : public SchemeTest {
public:
  TTovalComponent* N = nullptr;
  TTovalComponent* birth = nullptr;
  TTovalComponent* death = nullptr;
  TTovalComponent* r = nullptr;
  TTovalComponent* m = nullptr;
  TTovalComponent* V = nullptr;
  // The two connectors into birth are kept because their symbols are generated, and tests look
  // them up through these handles. The connector from m is never kept.
  TTovalComponent* rToBirth = nullptr;
  TTovalComponent* NToBirth = nullptr;

  // Undo recording is off while the scheme is built, so building leaves no undo step. This is why
  // APasteIsOneUndoStep finds nothing left to undo after undoing its paste.
  void SetUp() override {
    model.SetActiveUndo(false);
    // The clouds take the symbols W01 and W02, so a pasted cloud must avoid both when it takes a
    // fresh name.
    TTovalComponent* source = Named(ctCloud, "W01", 40, 200);
    N = Named(ctStatevar, "N", 300, 200, "10");
    TTovalComponent* sink = Named(ctCloud, "W02", 560, 200);
    birth = Flow("birth", source, N, "r*N");
    death = Flow("death", N, sink, "m*N");
    r = Named(ctParameter, "r", 150, 60, "0.1");
    m = Named(ctParameter, "m", 450, 60, "0.05");
    // K names nothing in the scheme, so V refers to a name outside any copy. Renaming on paste
    // must leave K as it is.
    V = Named(ctAuxilvar, "V", 300, 350, "r*N + K");
    rToBirth = Connector(r, birth);
    NToBirth = Connector(N, birth);
    Connector(m, death);
    // Ends are settled once, after every link exists, so the scheme is as drawing leaves it before
    // anything is copied.
    model.UpdateConnections();
    model.SetActiveUndo(true);
  }

  // Adds at (x, y), then sets the symbol and expression. An omitted expression sets an empty one,
  // which is why a cloud prints nothing after its ends in Wiring.
  TTovalComponent* Named(TComptype kind, const std::string& symbol, int x, int y,
                         const std::string& expression = "") {
    TTovalComponent* c = model.AddAt(x, y, kind);
    c->ReadSymbol(symbol);
    c->SetExpression(expression);
    return c;
  }
  TTovalComponent* Flow(const std::string& symbol, TTovalComponent* from, TTovalComponent* to,
                        const std::string& expression) {
    // The flow starts at its source's coordinates. The true argument to Connect attaches the from
    // end and false attaches the to end, as Wiring's From and aTo show.
    TTovalComponent* f = Named(ctFlow, symbol, from->X(), from->Y(), expression);
    model.Connect(f, from, true);
    model.Connect(f, to, false);
    return f;
  }
  TTovalComponent* Connector(TTovalComponent* from, TTovalComponent* to) {
    TTovalComponent* c = model.AddAt(from->X(), from->Y(), ctConnector);
    model.Connect(c, from, true);
    model.Connect(c, to, false);
    return c;
  }

  // The scheme by symbol: kind, ends and expression.
  static std::map<std::string, std::string> Wiring(const TTovalModel& m) {
    // Keys are symbols, so components sharing a symbol would fall into one entry, and an open end
    // prints as "-". For birth, kind 5 with ends W01 and N and expression r*N gives "5 W01>N r*N".
    std::map<std::string, std::string> wiring;
    for (const auto& c : m.ComponentList())
      wiring[c->Symbol()] = std::to_string(c->TheType()) + " " +
                            (c->From() ? c->From()->Symbol() : "-") + ">" +
                            (c->aTo() ? c->aTo()->Symbol() : "-") + " " + c->Expression();
    return wiring;
  }

  std::string Copy(const std::vector<TTovalComponent*>& chosen) {
    // This always copies from the fixture's model. Tests that copy from another model call
    // CopySchemeFragment directly.
    return CopySchemeFragment(model, chosen);
  }
};

TEST_F(Fragment, PastedIntoAnEmptyModelKeepsSymbolsPositionsAndWiring) {
  // birth's source cloud W01 comes along with birth. Both connectors into birth have both ends
  // among the chosen, so they come too.
  const std::string copy = Copy({N, birth, r});
  // A separate host and model, so the paste lands in an empty scheme and every symbol stays free.
  TNullHost otherHost;
  TTovalModel other(&otherHost);
  const TPasteResult pasted = PasteSchemeFragment(other, copy);
  ASSERT_EQ(pasted.Error, "");
  // The cloud of the copied flow and the connectors between the chosen come along; the deaths,
  // m, V and the connector from m do not.
  const std::map<std::string, std::string> wiring = Wiring(other);
  // The six entries are N, birth, r, W01 and the two connectors.
  EXPECT_EQ(wiring.size(), 6u);
  EXPECT_EQ(wiring.at("N"), "0 ->- 10");
  EXPECT_EQ(wiring.at("birth"), "5 W01>N r*N");
  EXPECT_EQ(wiring.at("r"), "2 ->- 0.1");
  EXPECT_EQ(wiring.at("W01"), "7 ->- ");
  EXPECT_EQ(wiring.at(rToBirth->Symbol()), "4 r>birth ");
  EXPECT_EQ(wiring.at(NToBirth->Symbol()), "4 N>birth ");
  // Nothing in the empty target is in the way, so positions are kept as they were.
  EXPECT_EQ(other.FindComponent("N")->X(), N->X());
  EXPECT_EQ(other.FindComponent("N")->Y(), N->Y());
  // The components just pasted become the selection.
  EXPECT_EQ(other.SelectList(), pasted.Pasted);
}

TEST_F(Fragment, PastedIntoTheSameModelTwiceGetsFreshSymbolsAndMovesOn) {
  // V is chosen too, so the names in its expression r*N + K are renamed along with the copy, while
  // K stays.
  const std::string copy = Copy({N, birth, r, V});
  const TPasteResult first = PasteSchemeFragment(model, copy);
  ASSERT_EQ(first.Error, "");
  const TPasteResult second = PasteSchemeFragment(model, copy);
  ASSERT_EQ(second.Error, "");

  const std::map<std::string, std::string> wiring = Wiring(model);
  // Each paste gives every copied symbol that the model already holds the next free suffix. N
  // becomes N01 and then N02. W01 and W02 are held, so the pasted cloud becomes W03 and then W04.
  EXPECT_EQ(wiring.at("birth01"), "5 W03>N01 r01*N01");
  EXPECT_EQ(wiring.at("V01"), "1 ->- r01*N01 + K");
  EXPECT_EQ(wiring.at("birth02"), "5 W04>N02 r02*N02");
  EXPECT_EQ(wiring.at("V02"), "1 ->- r02*N02 + K");
  // The originals keep their names and expressions.
  EXPECT_EQ(wiring.at("birth"), "5 W01>N r*N");
  // Each paste is shifted by 20 more than the one before: x goes from 300 to 320, then to 340.
  EXPECT_EQ(model.FindComponent("N01")->X(), N->X() + 20);
  EXPECT_EQ(model.FindComponent("N01")->Y(), N->Y() + 20);
  EXPECT_EQ(model.FindComponent("N02")->X(), N->X() + 40);
  EXPECT_EQ(model.SelectList(), second.Pasted);
}

TEST_F(Fragment, APasteIsOneUndoStep) {
  const std::vector<std::string> before = Picture();
  const TPasteResult pasted = PasteSchemeFragment(model, Copy({N, birth, r}));
  ASSERT_EQ(pasted.Error, "");
  const std::vector<std::string> after = Picture();
  ASSERT_NE(after, before);
  // Undo(false) takes the whole paste back in one step. Nothing earlier remains, because SetUp
  // built the scheme with undo off.
  model.Undo(false);
  EXPECT_EQ(Picture(), before);
  EXPECT_FALSE(model.CanUndo());
  // Undo(true) redoes the paste, again in a single step.
  model.Undo(true);
  EXPECT_EQ(Picture(), after);
  EXPECT_FALSE(model.CanRedo());
  model.Undo(false);
  EXPECT_EQ(Picture(), before);
}

TEST_F(Fragment, AFlowKeepsAnEndOutsideTheCopyAsACloud) {
  // The deaths leave N, which stays behind: the copy starts on a cloud where N's border was.
  const std::string copy = Copy({death});
  TTovalModel other;
  ASSERT_EQ(PasteSchemeFragment(other, copy).Error, "");
  // The three components are the flow, its sink cloud W02, and a new cloud in place of N.
  ASSERT_EQ(other.Count(), 3);
  const TTovalComponent* flow = other.FindComponent("death");
  ASSERT_TRUE(flow && flow->From() && flow->aTo());
  EXPECT_EQ(flow->From()->TheType(), ctCloud);
  EXPECT_EQ(flow->aTo()->Symbol(), "W02");
  EXPECT_EQ(flow->Expression(), "m*N");
  // The new cloud is centred where the original flow's from end lay. Halving the rectangle in
  // integers allows 1 of slack.
  const TRect cloud = flow->From()->Rect();
  EXPECT_LE(std::abs((cloud.Left + cloud.Right) / 2 - death->FromX()), 1);
  EXPECT_LE(std::abs((cloud.Top + cloud.Bottom) / 2 - death->FromY()), 1);
}

TEST_F(Fragment, AConnectorWithAnEndOutsideTheCopyStaysBehind) {
  TTovalModel other;
  // rToBirth's from end r is not chosen, so the connector is dropped. birth's expression still
  // reads r*N.
  ASSERT_EQ(PasteSchemeFragment(other, Copy({birth, rToBirth})).Error, "");
  EXPECT_EQ(other.CompsOfType(ctConnector).size(), 0u);
  EXPECT_EQ(other.FindComponent("birth")->Expression(), "r*N");
}

TEST_F(Fragment, NamesTheOtherModelHoldsAreRenamedInEveryCopiedExpression) {
  TTovalModel other;
  // The target already holds r, so the pasted r must take a fresh name.
  other.AddAt(100, 500, ctParameter)->ReadSymbol("r");
  // P is built in the fixture's model, from which it is copied. Both of its expressions mention r.
  TTovalComponent* permanent = Named(ctPermanentVar, "P", 600, 400, "r*2");
  permanent->SetExpression2("r/N");
  ASSERT_EQ(PasteSchemeFragment(other, Copy({N, birth, r, permanent})).Error, "");
  // N is free in the target and keeps its name, while every copied r becomes r01, in the second
  // expression too.
  EXPECT_EQ(other.FindComponent("birth")->Expression(), "r01*N");
  EXPECT_EQ(other.FindComponent("P")->Expression(), "r01*2");
  EXPECT_EQ(other.FindComponent("P")->Expression2(), "r01/N");
  // The target's own r keeps its empty expression, because renaming touches only the pasted
  // components.
  EXPECT_EQ(other.FindComponent("r")->Expression(), "");
}

// A fresh name never captures a name the copy uses for something outside it.
TEST_F(Fragment, AFreshNameAvoidsTheNamesTheCopyUses) {
  // V now uses N01 as a name outside the copy. The pasted N skips N01 and becomes N02, so V01
  // reads "N01 + N02".
  V->SetExpression("N01 + N");
  ASSERT_EQ(PasteSchemeFragment(model, Copy({N, V})).Error, "");
  EXPECT_EQ(model.FindComponent("V01")->Expression(), "N01 + N02");
}

TEST_F(Fragment, NothingChosenCopiesNothing) {
  // An empty choice gives an empty string, not a copy that announces zero components.
  EXPECT_EQ(Copy({}), "");
  // A connector alone has no ends in the copy.
  EXPECT_EQ(Copy({rToBirth}), "");
}

TEST_F(Fragment, SymbolsHeldTwiceAreCopiedUnderFreshNames) {
  // m now shares the symbol r, so copying both yields one r and one r01.
  m->ReadSymbol("r");
  TTovalModel other;
  ASSERT_EQ(PasteSchemeFragment(other, Copy({r, m})).Error, "");
  EXPECT_EQ(other.Count(), 2);
  EXPECT_TRUE(other.FindComponent("r"));
  EXPECT_TRUE(other.FindComponent("r01"));
}

// Clipboard text comes from anywhere: what is not a whole copy is refused and changes nothing.
TEST_F(Fragment, MalformedCopiesAreRefusedWithAMessage) {
  const std::string good = Copy({N, birth, r});
  // Keeps only the first keep characters of the good copy.
  const auto cut = [&good](size_t keep) { return good.substr(0, keep); };
  const auto withLine = [&good](const std::string& line) {
    // Inserts a line with CRLF just before the closing "%end=" line.
    const size_t end = good.rfind("%end=");
    return good.substr(0, end) + line + "\r\n" + good.substr(end);
  };
  // Replaces only the first occurrence of from.
  const auto replaced = [&good](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // The good copy closes with "%end=6", which matches its six components. "stray header" adds a
  // seventh block, so the announced and found counts differ.
  const struct {
    const char* Name;
    std::string Text;
    const char* Message;
  } cases[] = {
      {"empty", "", "the clipboard holds no copied components"},
      {"plain text", "hello\nworld", "the clipboard holds no copied components"},
      {"a model file's scheme", "%[State variable;1;1]\r\n%sym=X\r\n",
       "the clipboard holds no copied components"},
      {"cut short", cut(good.size() / 2), "their last line is missing"},
      {"last line cut", cut(good.rfind("%end=") + 3), "their last line is missing"},
      {"count wrong", replaced("%end=6", "%end=7"), "7 announced, 6 found"},
      {"count unreadable", replaced("%end=6", "%end=six"), "number of copied components"},
      {"count empty", replaced("%end=6", "%end="), "number of copied components"},
      {"count negative", replaced("%end=6", "%end=-1"), "number of copied components"},
      {"nothing copied", "%cpy=skizza components\n%end=0\n", "the copy holds no components"},
      {"block without symbol", replaced("%sym=N\r\n", ""), "has no symbol"},
      {"empty symbol", replaced("%sym=N\r\n", "%sym=\r\n"), "has no symbol"},
      {"symbol twice", replaced("%sym=r\r\n", "%sym=N\r\n"), "\"N\" is copied twice"},
      {"escape character", replaced("%sym=N", "%sym=N\x1b"), "control character"},
      {"NUL byte", replaced("%exp=r*N", std::string("%exp=r*N\0", 9)), "control character"},
      {"unknown kind", replaced("%[Parameter;", "%[Spaceship;"), "kind"},
      {"data block", withLine("%[data]"), "has no symbol"},
      {"stray header", withLine("%[State variable;1;1]\r\n%sym=Z"), "7 found"},
  };
  const std::vector<std::string> before = Picture();
  const bool couldUndo = model.CanUndo();
  // Every refusal must leave the picture and the undo state as they were, give an error starting
  // "Cannot paste: " and paste nothing.
  for (const auto& c : cases) {
    const TPasteResult result = PasteSchemeFragment(model, c.Text);
    EXPECT_NE(result.Error.find(c.Message), std::string::npos) << c.Name << ": " << result.Error;
    EXPECT_TRUE(result.Error.starts_with("Cannot paste: ")) << c.Name;
    EXPECT_TRUE(result.Pasted.empty()) << c.Name;
    EXPECT_EQ(Picture(), before) << c.Name;
    EXPECT_EQ(model.CanUndo(), couldUndo) << c.Name;
  }
}

TEST_F(Fragment, AModelKeepsToOneKindOfFlow) {
  TTovalModel trains;
  TTovalComponent* a = trains.AddAt(100, 100, ctStatevar);
  // A train attached to a state variable makes this model one with discrete flows.
  TTovalComponent* train = trains.AddAt(100, 100, ctTrain);
  trains.Connect(train, a, false);
  const std::string trainCopy = CopySchemeFragment(trains, {a, train});
  const TPasteResult result = PasteSchemeFragment(model, trainCopy);
  EXPECT_EQ(result.Error,
            "Cannot paste: the copy holds discrete flows, and this model continuous ones.");
  // The refusal goes both ways: continuous flows cannot go into the train model either.
  EXPECT_EQ(PasteSchemeFragment(trains, Copy({birth})).Error,
            "Cannot paste: the copy holds continuous flows, and this model discrete ones.");
}

// Whatever survives the checks reads as the model file reader reads it, without crashing.
TEST_F(Fragment, OddValuesInAWholeCopyAreReadAsTheFileReaderReadsThem) {
  // Here x lies beyond int, the column count is negative, the connector's coordinates are
  // unreadable, its from end names no component and a help offset stands alone. The count of 2
  // still matches the two blocks.
  const std::string odd = "%cpy=skizza components\n"
                          "%[State variable;99999999999;-5]\n%sym=S\n%exp=\n%col=-3\n"
                          "%[Connector;x;y]\n%sym=C\n%fro=nowhere\n%to =S\n%THX=1\n"
                          "%end=2\n";
  TTovalModel other;
  const TPasteResult result = PasteSchemeFragment(other, odd);
  ASSERT_EQ(result.Error, "");
  EXPECT_EQ(other.Count(), 2);
  // The oversized x reads as 0 and a column count of -3 reads as 1.
  EXPECT_EQ(other.FindComponent("S")->X(), 0);
  EXPECT_EQ(other.FindComponent("S")->NCols(), 1);
}

} // namespace
