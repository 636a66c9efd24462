// A model written as XMILE: the document, its settings, variables, names, view and notes.
#include "xmile_export_fixture.h"

#include "scheme/model/model.h"

#include <set>

namespace {

// Collects the text of each direct child with the given element name, in document order, so a test
// can compare a stock's inflows or outflows as one list; a node with no such child gives an empty
// list.
std::vector<std::string> Children(pugi::xml_node node, const char* element) {
  std::vector<std::string> values;
  for (pugi::xml_node c : node.children(element))
    values.push_back(c.child_value());
  return values;
}

using Strings = std::vector<std::string>;

// The logistic example is the reference for the document frame: the root's version and namespace,
// the header with vendor, product and model name, and the simulation settings.
TEST(XmileExport, AnXmileOneDocumentWithHeaderAndSettings) {
  TExportedModel m;
  ExportFile(ExampleFile("logistic.ini"), m);
  const pugi::xml_node root = m.Root();
  ASSERT_TRUE(root);
  EXPECT_STREQ(root.attribute("version").value(), "1.0");
  EXPECT_STREQ(root.attribute("xmlns").value(), "http://docs.oasis-open.org/xmile/ns/XMILE/v1.0");
  EXPECT_STREQ(root.child("header").child_value("vendor"), "skizza");
  EXPECT_STREQ(root.child("header").child_value("product"), "skizza");
  EXPECT_STREQ(root.child("header").child_value("name"), "logistic");
  const pugi::xml_node specs = root.child("sim_specs");
  EXPECT_STREQ(specs.attribute("method").value(), "RK45");
  EXPECT_STREQ(specs.child_value("start"), "0");
  EXPECT_STREQ(specs.child_value("stop"), "30");
  // With start 0 and stop 30, 100 steps give (30 - 0) / 100 = 0.3.
  EXPECT_STREQ(specs.child_value("dt"), "0.3"); // 100 output steps
  EXPECT_STREQ(specs.attribute("time_units").value(), "day");
  // The logistic model has nothing XMILE cannot express, so the export leaves no note at all.
  EXPECT_TRUE(m.Export.Notes.empty());
}

TEST(XmileExport, StocksListTheirFlowsAndVariablesKeepEquationsUnitsAndDocs) {
  TExportedModel m;
  ExportFile(ExampleFile("predator_prey.ini"), m);
  // The element name of a variable is its XMILE kind, so checking `name()` checks whether it was
  // written as a stock, a flow or an auxiliary.
  const pugi::xml_node prey = m.Variable("Prey");
  EXPECT_STREQ(prey.name(), "stock");
  EXPECT_EQ(m.Eqn("Prey"), "40");
  // Comparing against a whole `Strings` list checks both the count and the order, so a duplicated
  // or missing flow fails here.
  EXPECT_EQ(Children(prey, "inflow"), Strings{"birth"});
  EXPECT_EQ(Children(prey, "outflow"), Strings{"predation"});
  // The same flow `predation` appears as an outflow of Prey and as an inflow of Pred, so one flow
  // links the two stocks.
  EXPECT_EQ(Children(m.Variable("Pred"), "inflow"), Strings{"predation"});
  EXPECT_EQ(Children(m.Variable("Pred"), "outflow"), Strings{"death"});
  EXPECT_STREQ(prey.child_value("units"), "ind/km^2");
  EXPECT_STREQ(prey.child_value("doc"), "prey density");
  EXPECT_STREQ(m.Variable("predation").name(), "flow");
  // The equation comes back with a space on each side of every binary operator, which is the
  // spacing the translator writes.
  EXPECT_EQ(m.Eqn("predation"), "b * Prey * Pred");
  // parameters are auxiliaries with a constant equation
  EXPECT_STREQ(m.Variable("b").name(), "aux");
  EXPECT_EQ(m.Eqn("b"), "0.025");
  EXPECT_STREQ(m.Variable("b").child_value("units"), "km^2/(ind*yr)");
  EXPECT_STREQ(m.Variable("a").child_value("units"), "1/yr");
  // clouds and connectors are no variables
  EXPECT_EQ(std::distance(m.Variables().begin(), m.Variables().end()), 8);
}

// The kinds data sets a fixed-step solver, and boxcar uses a discrete one; each must map to an
// XMILE method with the right step.
TEST(XmileExport, FixedStepAndDiscreteSolversAndTheTimeUnit) {
  TExportedModel kinds;
  ExportFile(DataFile("xmile/kinds.ini"), kinds);
  const pugi::xml_node specs = kinds.Root().child("sim_specs");
  EXPECT_STREQ(specs.attribute("method").value(), "RK4");
  EXPECT_STREQ(specs.child_value("start"), "2");
  EXPECT_STREQ(specs.child_value("stop"), "12");
  EXPECT_STREQ(specs.child_value("dt"), "0.05"); // the step, not the output interval

  TExportedModel boxcar;
  ExportFile(ExampleFile("boxcar.ini"), boxcar);
  // The discrete boxcar model is written as Euler with a step of 1.
  EXPECT_STREQ(boxcar.Root().child("sim_specs").attribute("method").value(), "Euler");
  EXPECT_STREQ(boxcar.Root().child("sim_specs").child_value("dt"), "1");
  // A note filed under the empty name belongs to the model as a whole, not to one variable.
  EXPECT_NE(boxcar.NotesOf("").find("differ"), std::string::npos);
  EXPECT_NE(boxcar.NotesOf("recruit").find("discrete flows"), std::string::npos);

  // The time unit is set by hand and then read back from `sim_specs`, so the exported `time_units`
  // follows the model's own setting ("d" stays "d" and is not replaced by "day").
  TModelDocument doc;
  ASSERT_TRUE(LoadInifile(doc, ExampleFile("logistic.ini")));
  doc.Model().SetTimeUnit("d");
  pugi::xml_document xml;
  // `ExportXmile` returns the text directly, and it is parsed here without the fixture.
  ASSERT_TRUE(xml.load_string(ExportXmile(doc).Text.c_str()));
  EXPECT_STREQ(xml.child("xmile").child("sim_specs").attribute("time_units").value(), "d");
}

TEST(XmileExport, NamesAreUniqueAsXmileComparesThem) {
  TExportedModel m;
  ExportFile(DataFile("xmile/kinds.ini"), m);
  // the display text the symbol was made from is the name; equations write it with "_"
  EXPECT_TRUE(m.Variable("Stock A"));
  // "Stock A" is written as `Stock_A` and "K" as `K_1` inside equations, while the `name`
  // attribute keeps the text with its space.
  EXPECT_EQ(m.Eqn("outflow"), "Stock_A / K_1");
  EXPECT_EQ(Children(m.Variable("Stock A"), "inflow"), Strings{"inflow"});
  EXPECT_STREQ(m.Variable("Stock A").child_value("units"), "kg/m^3");
  // a label of the drawing is no name
  EXPECT_TRUE(m.Variable("rate"));
  // XMILE ignores case, and keeps its own words
  EXPECT_TRUE(m.Variable("k"));
  // Because `k` and `K` collide once case is ignored, `k` keeps its name and `K` gets the suffix
  // `_1`. The note under "K" explains the clash.
  EXPECT_TRUE(m.Variable("K_1"));
  EXPECT_NE(m.NotesOf("K").find("does not tell \"K\" from \"k\""), std::string::npos);
  // "time" clashes with XMILE's reserved TIME, so it is written as `time_1` and a note is left
  // under its old name.
  EXPECT_TRUE(m.Variable("time_1"));
  EXPECT_NE(m.NotesOf("time").find("reserves the name \"time\""), std::string::npos);
  EXPECT_EQ(m.Eqn("kept"), "MAX(Stock_A, K_1)");
  // A dialect conditional becomes a parenthesised `IF ... THEN ... ELSE`, so it stays one operand
  // inside a larger expression.
  EXPECT_EQ(m.Eqn("inflow"), "(IF TIME > 5 THEN k ELSE 0)");
}

TEST(XmileExport, APermanentVariableReadsItsValueOfTheStepBefore) {
  TExportedModel m;
  ExportFile(DataFile("xmile/kinds.ini"), m);
  EXPECT_STREQ(m.Variable("peak").name(), "aux");
  // XMILE's `PREVIOUS(SELF, init)` reads the variable's own value from the step before, and `k *
  // 2` is used at the first step. This says exactly what a permanent variable does.
  EXPECT_EQ(m.Eqn("peak"), "MAX(PREVIOUS(SELF, k * 2), Stock_A)");
  // The translation is exact, so no note is left.
  EXPECT_EQ(m.NotesOf("peak"), "");
}

TEST(XmileExport, WhatXmileCannotSayIsNotedAndTheRestWritten) {
  TExportedModel m;
  ExportFile(DataFile("xmile/kinds.ini"), m);
  // `lag` has no XMILE counterpart, so a note names it and the equation is written in the
  // dialect's text.
  EXPECT_NE(m.NotesOf("rate").find("lag"), std::string::npos);
  EXPECT_EQ(m.Eqn("rate"), "lag(Stock_A, 1)");
  // "m2x" is not a readable unit (see the units test), so the `units` child is left out and the
  // note says so.
  EXPECT_NE(m.NotesOf("rate").find("its unit \"m2x\" is not written"), std::string::npos);
  EXPECT_FALSE(m.Variable("rate").child("units"));
  EXPECT_NE(m.NotesOf("v").find("vectors and matrices"), std::string::npos);
  EXPECT_NE(m.NotesOf("T01").find("free text"), std::string::npos);
  // Variables that translate fully have an empty note, and `kept` is still written as an
  // auxiliary.
  EXPECT_EQ(m.NotesOf("Stock_A"), "");
  EXPECT_EQ(m.NotesOf("kept"), "");
  EXPECT_STREQ(m.Variable("kept").name(), "aux");
}

TEST(XmileExport, TheViewShowsEveryVariableScaledWithPipesAndConnectors) {
  TExportedModel m;
  ExportFile(ExampleFile("logistic.ini"), m);
  // centres: the stock's box of 50 x 45 at (460, 300)
  const pugi::xml_node stock = m.Shown("N");
  EXPECT_STREQ(stock.name(), "stock");
  // The view gives centres, not corners. With a 50 x 45 box at (460, 300), x = 460 + 50 / 2 = 485
  // and y = 300 + 45 / 2 = 322.5, both multiplied by `XmileViewScale`.
  EXPECT_DOUBLE_EQ(stock.attribute("x").as_double(), 485 * XmileViewScale);
  EXPECT_DOUBLE_EQ(stock.attribute("y").as_double(), 322.5 * XmileViewScale);
  // the flow at its valve, its pipe from the cloud's end to the stock's
  const pugi::xml_node flow = m.Shown("growth");
  EXPECT_DOUBLE_EQ(flow.attribute("x").as_double(), 309 * XmileViewScale);
  std::vector<std::pair<double, double>> pts;
  for (pugi::xml_node pt : flow.child("pts").children("pt"))
    pts.emplace_back(pt.attribute("x").as_double(), pt.attribute("y").as_double());
  // A pipe has exactly two points, the cloud's end at x 160 and the stock's end at x 458, both
  // scaled.
  ASSERT_EQ(pts.size(), 2u);
  EXPECT_DOUBLE_EQ(pts[0].first, 160 * XmileViewScale);
  EXPECT_DOUBLE_EQ(pts[1].first, 458 * XmileViewScale);
  EXPECT_TRUE(m.Shown("r"));
  EXPECT_TRUE(m.Shown("K"));
  // `links` gathers "from>to" pairs and `uids` the uid texts; as sets, a duplicate connector or a
  // reused uid would shrink them.
  std::set<std::string> links, uids;
  for (pugi::xml_node c : m.View().children("connector")) {
    links.insert(std::string(c.child_value("from")) + ">" + c.child_value("to"));
    uids.insert(c.attribute("uid").value());
    // A missing angle reads as -1 here, so it fails the range check instead of passing as 0.
    const double angle = c.attribute("angle").as_double(-1);
    EXPECT_TRUE(angle >= 0 && angle < 360) << angle;
  }
  EXPECT_EQ(links, (std::set<std::string>{"r>growth", "K>growth", "N>growth"}));
  // Three distinct uids for three connectors means no uid is shared.
  EXPECT_EQ(uids.size(), 3u);
}

// Angles count counter-clockwise from the right: a connector leaving down and to the right lies
// above 270, and one leaving down and to the left lies between 180 and 270.
TEST(XmileExport, AConnectorLeavesTowardsItsCurve) {
  TExportedModel m;
  ExportFile(ExampleFile("logistic.ini"), m);
  // r sits left of and above the valve: a straight connector leaves down and to the right
  const pugi::xml_node r = m.View().find_child_by_attribute("connector", "uid", "1");
  EXPECT_STREQ(r.child_value("from"), "r");
  EXPECT_GT(r.attribute("angle").as_double(), 270);
  // N's connector is bent through a point below the stock: it leaves downwards
  const pugi::xml_node n = m.View().find_child_by_attribute("connector", "uid", "3");
  EXPECT_STREQ(n.child_value("from"), "N");
  EXPECT_GT(n.attribute("angle").as_double(), 180);
  EXPECT_LT(n.attribute("angle").as_double(), 270);
}

} // namespace
