// Every written model keeps the structure XMILE 1.0 lays down: the root with its version and
// namespace, the header, the simulation settings, and the elements used with the children and
// attributes they may and must have, in XMILE's order.
#include "xmile_export_fixture.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>

namespace {

// One rule holds what XMILE 1.0 lets a given element hold, and `CheckElement` applies it.
struct TElementRule {
  std::vector<std::string> Required; // children that must be there, once
  std::vector<std::string> Allowed;  // children that may be there, in XMILE's order
  std::vector<std::string> RequiredAttributes;
  std::vector<std::string> NumberChildren; // children holding a number
  std::vector<std::string> NumberAttributes;
};

// The rules by element, keyed by the parent's name when an element means two things (a stock
// among the variables and one in the view).
const std::map<std::string, TElementRule>& Rules() {
  // Each entry fills the fields in declaration order: required children, allowed children,
  // required attributes, numeric children, numeric attributes. For example, `sim_specs` needs
  // `start` and `stop`, may add `dt`, and all three must be numbers. The map is built once, on
  // first use.
  static const std::map<std::string, TElementRule> rules{
      {"xmile",
       {{"header"},
        {"header", "sim_specs", "model_units", "dimensions", "behavior", "style", "data", "model",
         "macro"},
        {"version"},
        {},
        {}}},
      {"header",
       {{"vendor", "product"},
        {"vendor", "product", "options", "name", "version", "caption", "image", "author",
         "affiliation", "client", "copyright", "created", "modified", "uuid", "includes"},
        {},
        {},
        {}}},
      {"sim_specs", {{"start", "stop"}, {"start", "stop", "dt"}, {}, {"start", "stop", "dt"}, {}}},
      {"model", {{}, {"sim_specs", "behavior", "variables", "views"}, {}, {}, {}}},
      {"variables", {{}, {"stock", "flow", "aux", "gf", "module", "group"}, {}, {}, {}}},
      {"variables/stock",
       {{"eqn"}, {"eqn", "inflow", "outflow", "non_negative", "units", "doc"}, {"name"}, {}, {}}},
      {"variables/flow", {{"eqn"}, {"eqn", "non_negative", "units", "doc"}, {"name"}, {}, {}}},
      {"variables/aux", {{"eqn"}, {"eqn", "units", "doc"}, {"name"}, {}, {}}},
      {"views", {{"view"}, {"view"}, {}, {}, {}}},
      {"view", {{}, {"stock", "flow", "aux", "connector", "alias", "text_box"}, {}, {}, {}}},
      {"view/stock", {{}, {}, {"name", "x", "y"}, {}, {"x", "y", "width", "height"}}},
      {"view/aux", {{}, {}, {"name", "x", "y"}, {}, {"x", "y"}}},
      {"view/flow", {{"pts"}, {"pts"}, {"name", "x", "y"}, {}, {"x", "y"}}},
      {"pts", {{}, {"pt"}, {}, {}, {}}},
      {"pt", {{}, {}, {"x", "y"}, {}, {"x", "y"}}},
      {"view/connector", {{"from", "to"}, {"from", "to"}, {"uid"}, {}, {"uid", "angle"}}},
  };
  return rules;
}

bool IsNumber(const char* text) {
  double value = 0;
  const std::string_view s(text);
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // `from_chars` must consume the whole text: "1e-06" passes, while "12px" stops early and fails,
  // and empty text fails too.
  return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

// The "parent/name" key is tried before the plain name, so a `stock` under `variables` and a
// `stock` under `view` get different rules. If neither key matches, the result is nullptr.
const TElementRule* RuleOf(pugi::xml_node node) {
  const auto& rules = Rules();
  for (const std::string& key :
       {std::string(node.parent().name()) + "/" + node.name(), std::string(node.name())})
    if (const auto found = rules.find(key); found != rules.end())
      return &found->second;
  return nullptr;
}

// Leaves: text only.
bool IsLeaf(const std::string& name) {
  // These elements hold only text and have no rule in `Rules()`; `CheckElement` stops at them.
  static const std::set<std::string> leaves{"vendor", "product", "name",   "start",   "stop",
                                            "dt",     "eqn",     "inflow", "outflow", "units",
                                            "doc",    "from",    "to"};
  return leaves.contains(name);
}

// Walks the tree from `node` downwards, checking each element against its rule. `where` is the
// path so far, used to name the place of a failure.
void CheckElement(pugi::xml_node node, const std::string& where) {
  const std::string path = where + "/" + node.name();
  if (IsLeaf(node.name())) {
    EXPECT_FALSE(node.first_child().type() == pugi::node_element) << path;
    return;
  }
  const TElementRule* rule = RuleOf(node);
  // An ASSERT in a void function returns from this call only, so the check of the rest of the
  // document goes on.
  ASSERT_NE(rule, nullptr) << "an element XMILE does not have here: " << path;
  for (const std::string& r : rule->Required) {
    // The count must be exactly one: both a missing child and a duplicate fail.
    const auto n = std::distance(node.children(r.c_str()).begin(), node.children(r.c_str()).end());
    EXPECT_EQ(n, 1) << path << " needs one " << r;
  }
  for (const std::string& a : rule->RequiredAttributes)
    EXPECT_TRUE(node.attribute(a.c_str())) << path << " needs " << a;
  for (const std::string& n : rule->NumberChildren)
    if (node.child(n.c_str())) {
      EXPECT_TRUE(IsNumber(node.child_value(n.c_str()))) << path << "/" << n;
    }
  for (const std::string& a : rule->NumberAttributes)
    if (node.attribute(a.c_str())) {
      EXPECT_TRUE(IsNumber(node.attribute(a.c_str()).value())) << path << " @" << a;
    }
  // `lastPlace` is the index in `Allowed` of the previous child, and the index may not decrease.
  // In `sim_specs`, `dt` (2) after `stop` (1) passes, but `start` (0) after `dt` fails.
  size_t lastPlace = 0;
  for (pugi::xml_node child : node.children()) {
    // A non-leaf element holding text, even beside elements, is refused.
    ASSERT_EQ(child.type(), pugi::node_element) << path << " holds text";
    const auto place = std::ranges::find(rule->Allowed, child.name());
    ASSERT_NE(place, rule->Allowed.end()) << child.name() << " is not allowed in " << path;
    const size_t at = static_cast<size_t>(place - rule->Allowed.begin());
    // the header's items, the variables and the view's objects may come in any order
    if (!std::set<std::string>{"header", "variables", "view"}.contains(node.name())) {
      EXPECT_GE(at, lastPlace) << child.name() << " out of XMILE's order in " << path;
      lastPlace = at;
    }
    CheckElement(child, path);
  }
}

// Names refer to what exists: the view and connectors to variables, stocks to flows.
void CheckReferences(const TExportedModel& m, const std::string& file) {
  std::set<std::string> names, flows;
  // Names are compared the way XMILE compares them: spaces become underscores and letters are
  // lower-cased. So "Stock A" and "stock_a" count as the same name.
  const auto key = [](std::string s) {
    std::ranges::replace(s, ' ', '_');
    std::ranges::transform(s, s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
  };
  for (pugi::xml_node v : m.Variables().children()) {
    // `insert` returns false for a key already present, which reports two variables whose names
    // XMILE would take as one.
    EXPECT_TRUE(names.insert(key(v.attribute("name").value())).second)
        << file << ": two variables named " << v.attribute("name").value();
    if (std::string(v.name()) == "flow")
      flows.insert(key(v.attribute("name").value()));
  }
  // Every inflow and outflow of a stock must name a variable written as a flow.
  for (pugi::xml_node v : m.Variables().children("stock"))
    for (pugi::xml_node f : v.children())
      if (std::string(f.name()) == "inflow" || std::string(f.name()) == "outflow") {
        EXPECT_TRUE(flows.contains(key(f.child_value()))) << file << ": " << f.child_value();
      }
  // Connectors refer to variables at both ends through `from` and `to`. Every other view object
  // refers to one through its `name` attribute.
  for (pugi::xml_node o : m.View().children()) {
    if (std::string(o.name()) == "connector") {
      EXPECT_TRUE(names.contains(key(o.child_value("from")))) << file;
      EXPECT_TRUE(names.contains(key(o.child_value("to")))) << file;
      continue;
    }
    EXPECT_TRUE(names.contains(key(o.attribute("name").value()))) << file;
  }
}

TEST(XmileExportSchema, EveryExampleKeepsXmilesStructure) {
  for (const std::string& file :
       {ExampleFile("logistic.ini"), ExampleFile("predator_prey.ini"), ExampleFile("boxcar.ini"),
        ExampleFile("matrix.ini"), ExampleFile("observed.ini"),
        ExampleFile("predator_prey_fit.ini"), DataFile("xmile/kinds.ini")}) {
    // `SCOPED_TRACE` adds the file to every failure below, including those inside `CheckElement`
    // and `CheckReferences`.
    SCOPED_TRACE(file);
    TExportedModel m;
    ExportFile(file, m);
    const pugi::xml_node root = m.Xml.document_element();
    ASSERT_STREQ(root.name(), "xmile");
    EXPECT_STREQ(root.attribute("version").value(), "1.0");
    EXPECT_STREQ(root.attribute("xmlns").value(), "http://docs.oasis-open.org/xmile/ns/XMILE/v1.0");
    EXPECT_TRUE(root.child("sim_specs"));
    EXPECT_TRUE(root.child("model"));
    // The walk starts at the root with an empty path, so failures read "/xmile/..." paths.
    CheckElement(root, "");
    CheckReferences(m, file);
  }
}

} // namespace
