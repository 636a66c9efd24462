// Reading an XMILE document: header, sim_specs, variables and view, with pugixml.
#include "exchange/xmile_read_xml.h"

#include <pugixml.hpp>

#include <cctype>
#include <charconv>
#include <cmath>
#include <map>

namespace {

// The element name without its namespace prefix.
std::string_view Local(const pugi::xml_node& n) {
  std::string_view s = n.name();
  // With a prefix such as "x:stock", the part after the first colon is returned, so prefixed and
  // unprefixed XMILE elements compare alike.
  const size_t colon = s.find(':');
  return colon == std::string_view::npos ? s : s.substr(colon + 1);
}

// The first element child whose local name matches, or an empty node. An empty node has no
// children, so calls such as Child(Child(behavior, "stock"), "non_negative") can be chained
// without checks.
pugi::xml_node Child(const pugi::xml_node& n, std::string_view name) {
  for (pugi::xml_node c : n.children())
    if (c.type() == pugi::node_element && Local(c) == name)
      return c;
  return {};
}

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
    ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
    --e;
  return std::string(s.substr(b, e - b));
}

std::string Text(const pugi::xml_node& n) {
  return Trim(n.child_value());
}

// The whole trimmed text must be one finite number. std::from_chars takes no leading '+', so it is
// stepped over by hand. Trailing characters, "inf" or "nan" give nullopt. For example, " +2.5 "
// reads as 2.5 and "2.5kg" as nothing.
std::optional<double> Number(std::string_view s) {
  const std::string t = Trim(s);
  double v = 0;
  const char* b = t.data();
  if (!t.empty() && t[0] == '+')
    ++b;
  const auto [end, ec] = std::from_chars(b, t.data() + t.size(), v);
  if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

// Splits at every sep and reads each field. An empty or unreadable field sets ok to false while
// the other values are still collected, so "1,,3" or a trailing "1,2," fail. The loop runs up to
// start == size so that the last field is read.
std::vector<double> NumberList(std::string_view s, char sep, bool& ok) {
  std::vector<double> values;
  size_t start = 0;
  while (start <= s.size()) {
    size_t end = s.find(sep, start);
    if (end == std::string_view::npos)
      end = s.size();
    const auto v = Number(s.substr(start, end - start));
    if (!v)
      ok = false;
    else
      values.push_back(*v);
    start = end + 1;
  }
  return values;
}

// An empty element such as <non_negative/> counts as true; otherwise only "true", in any case,
// does.
bool Truth(const pugi::xml_node& n) {
  std::string t = Trim(n.child_value());
  for (char& c : t)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t.empty() || t == "true";
}

// Xs come from xpts when given, else from an even spread over xscale, else a single y gets x 0.
// The graph is kept only when every number reads, the counts match and x never falls; otherwise a
// note is left and v.Graph stays empty.
void ReadGraph(const pugi::xml_node& gf, TXmileVariable& v, std::vector<TXmileNote>& notes) {
  TXmileGraph g;
  bool ok = true;
  const pugi::xml_node ypts = Child(gf, "ypts");
  const std::string sep = ypts.attribute("sep").as_string(",");
  g.Ys = NumberList(ypts.child_value(), sep.empty() ? ',' : sep[0], ok);
  if (const pugi::xml_node xpts = Child(gf, "xpts")) {
    const std::string xsep = xpts.attribute("sep").as_string(",");
    g.Xs = NumberList(xpts.child_value(), xsep.empty() ? ',' : xsep[0], ok);
  } else if (const pugi::xml_node xs = Child(gf, "xscale"); xs && g.Ys.size() > 1) {
    // Example: min 0, max 10 and three y values give x values 0, 5 and 10.
    const double lo = xs.attribute("min").as_double(0), hi = xs.attribute("max").as_double(1);
    for (size_t i = 0; i < g.Ys.size(); ++i)
      g.Xs.push_back(lo +
                     (hi - lo) * static_cast<double>(i) / static_cast<double>(g.Ys.size() - 1));
  } else if (g.Ys.size() == 1) {
    g.Xs.push_back(0);
  }
  const std::string type = gf.attribute("type").as_string("continuous");
  if (type != "continuous")
    notes.push_back({v.Name, "a " + type + " graphical function is read as a continuous one"});
  bool rising = true;
  // Equal neighbours are allowed, so a vertical step between two points passes.
  for (size_t i = 1; i < g.Xs.size(); ++i)
    rising = rising && g.Xs[i] >= g.Xs[i - 1];
  if (!ok || g.Ys.empty() || g.Xs.size() != g.Ys.size() || !rising) {
    notes.push_back({v.Name, "the graphical function's points cannot be read"});
    return;
  }
  v.Graph = std::move(g);
}

void ReadSpecs(const pugi::xml_node& specs, TXmileSpecs& s, std::vector<TXmileNote>& notes) {
  if (!specs)
    return;
  // Reads one child as a number into target. With reciprocal="true" the number is inverted, so a
  // dt of 4 marked reciprocal becomes 0.25, while a reciprocal 0 is kept as 0. A missing child
  // leaves the default.
  auto value = [&](const char* name, double& target) {
    if (const pugi::xml_node n = Child(specs, name)) {
      if (const auto v = Number(n.child_value())) {
        target = *v;
        if (n.attribute("reciprocal").as_bool() && *v != 0)
          target = 1 / *v;
      } else {
        notes.push_back({"", std::string("the sim_specs entry ") + name + " is no number"});
      }
    }
  };
  value("start", s.Start);
  value("stop", s.Stop);
  value("dt", s.Dt);
  value("savestep", s.SaveStep);
  // A savestep attribute on sim_specs wins over the child element read above.
  if (const auto v = Number(specs.attribute("savestep").as_string()))
    s.SaveStep = *v;
  // The method is lower-cased before the look-up, so "RK4" matches too.
  std::string method = specs.attribute("method").as_string("euler");
  for (char& c : method)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // XMILE's methods as the solvers that integrate the same way.
  static const std::map<std::string, std::string> solvers = {
      {"euler", "euler"}, {"rk4", "rk4"}, {"rk2", "heun"}, {"rk45", "ode45"}, {"gear", "ode15s"}};
  if (const auto known = solvers.find(method); known != solvers.end()) {
    s.Method = known->second;
  } else {
    notes.push_back({"", "the integration method " + method + " runs as euler"});
    s.Method = "euler";
  }
  s.TimeUnits = specs.attribute("time_units").as_string();
  // The negated comparisons also catch NaN. Any bad dt or span replaces all three values together.
  if (!(s.Dt > 0) || !(s.Stop > s.Start)) {
    notes.push_back(
        {"", "the sim_specs give no time span with a positive dt; 0 to 10 by 1 is taken"});
    s.Start = 0, s.Stop = 10, s.Dt = 1;
  }
  // A save step finer than dt becomes 0, which means every time step.
  if (s.SaveStep < s.Dt)
    s.SaveStep = 0;
}

// The non-negative defaults of the behavior section, for stocks and flows.
void ReadBehavior(const pugi::xml_node& behavior, bool& stocks, bool& flows) {
  if (!behavior)
    return;
  // The general non_negative sets both; the stock and flow entries then override it. The outputs
  // keep their values when nothing is given, so a model's behavior can refine the document's.
  if (const pugi::xml_node n = Child(behavior, "non_negative"))
    stocks = flows = Truth(n);
  if (const pugi::xml_node n = Child(Child(behavior, "stock"), "non_negative"))
    stocks = Truth(n);
  if (const pugi::xml_node n = Child(Child(behavior, "flow"), "non_negative"))
    flows = Truth(n);
}

void ReadVariable(const pugi::xml_node& n, TXmileKind kind, bool nonNegative, TXmileDocument& m) {
  TXmileVariable v;
  v.Kind = kind;
  v.Name = Trim(n.attribute("name").as_string());
  v.Equation = Text(Child(n, "eqn"));
  v.Units = Text(Child(n, "units"));
  v.Doc = Text(Child(n, "doc"));
  // Auxiliaries never take the default. A variable's own non_negative element overrides the
  // default either way.
  v.NonNegative = nonNegative && kind != xkAux;
  if (const pugi::xml_node nn = Child(n, "non_negative"))
    v.NonNegative = Truth(nn);
  for (pugi::xml_node c : n.children()) {
    const std::string_view name = Local(c);
    if (name == "inflow")
      v.Inflows.push_back(NormalXmileName(Text(c)));
    else if (name == "outflow")
      v.Outflows.push_back(NormalXmileName(Text(c)));
    else if (name == "dimensions" || name == "element")
      m.Notes.push_back({v.Name, "arrays are not translated"});
    else if (name == "conveyor" || name == "queue")
      m.Notes.push_back({v.Name, "a " + std::string(name) + " runs as a plain stock"});
  }
  // A gf variable is itself the graphical function; any other kind may hold one in a child gf.
  if (kind == xkGraph)
    ReadGraph(n, v, m.Notes);
  else if (const pugi::xml_node gf = Child(n, "gf"))
    ReadGraph(gf, v, m.Notes);
  // The check comes after the children are read, so notes about an unnamed variable's arrays or
  // graph carry an empty name before it is dropped.
  if (v.Name.empty()) {
    m.Notes.push_back({"", "a " + std::string(Local(n)) + " without a name is left out"});
    return;
  }
  m.Variables.push_back(std::move(v));
}

void ReadView(const pugi::xml_node& views, TXmileDocument& m) {
  // The map points into m.Variables, so no variable may be added while it is in use. emplace keeps
  // the first variable of a duplicated name.
  std::map<std::string, TXmileVariable*> byName;
  for (TXmileVariable& v : m.Variables)
    byName.emplace(NormalXmileName(v.Name), &v);
  const pugi::xml_node view = Child(views, "view");
  // Only the first view is read. An element positions its variable only when both coordinates are
  // numbers, and the first such element for a variable wins.
  for (pugi::xml_node c : view.children()) {
    const std::string_view kind = Local(c);
    if (kind != "stock" && kind != "flow" && kind != "aux" && kind != "gf")
      continue;
    const auto it = byName.find(NormalXmileName(c.attribute("name").as_string()));
    const auto x = Number(c.attribute("x").as_string());
    const auto y = Number(c.attribute("y").as_string());
    if (it != byName.end() && x && y && !it->second->HasPosition) {
      it->second->HasPosition = true;
      it->second->X = *x;
      it->second->Y = *y;
    }
  }
}

} // namespace

bool ReadXmileXml(std::string_view text, TXmileDocument& m, std::string& error) {
  pugi::xml_document xml;
  // parse_default neither reads DTDs nor expands external entities.
  const pugi::xml_parse_result parsed =
      xml.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
  if (!parsed) {
    error = std::string("the XML cannot be read: ") + parsed.description() + " at byte " +
            std::to_string(parsed.offset);
    return false;
  }
  // The root must be named xmile once its prefix is dropped.
  const pugi::xml_node root = xml.document_element();
  if (Local(root) != "xmile") {
    error = "this is no XMILE document: its root element is <" + std::string(root.name()) + ">";
    return false;
  }
  const pugi::xml_node header = Child(root, "header");
  m.Name = Text(Child(header, "name"));
  ReadSpecs(Child(root, "sim_specs"), m.Specs, m.Notes);
  // The document's behavior sets the defaults first, and the first model's behavior is read over
  // it before any variable is read.
  bool stocksNonNegative = false, flowsNonNegative = false;
  ReadBehavior(Child(root, "behavior"), stocksNonNegative, flowsNonNegative);
  for (pugi::xml_node c : root.children())
    if (Local(c) == "macro")
      m.Notes.push_back({c.attribute("name").as_string(), "macros are not translated"});
  pugi::xml_node model;
  int models = 0;
  // All models are counted for the note, but only the first is kept.
  for (pugi::xml_node c : root.children())
    if (Local(c) == "model") {
      ++models;
      if (!model)
        model = c;
    }
  if (!model) {
    error = "the XMILE document holds no model";
    return false;
  }
  if (models > 1)
    m.Notes.push_back({"", "only the first of " + std::to_string(models) + " models is read"});
  m.Doc = Text(Child(model, "doc"));
  ReadBehavior(Child(model, "behavior"), stocksNonNegative, flowsNonNegative);
  // Variables are read in document order. Groups are skipped silently, and text or comment nodes
  // are passed over by the type check.
  for (pugi::xml_node c : Child(model, "variables").children()) {
    if (c.type() != pugi::node_element)
      continue;
    const std::string_view kind = Local(c);
    if (kind == "stock")
      ReadVariable(c, xkStock, stocksNonNegative, m);
    else if (kind == "flow")
      ReadVariable(c, xkFlow, flowsNonNegative, m);
    else if (kind == "aux")
      ReadVariable(c, xkAux, false, m);
    else if (kind == "gf")
      ReadVariable(c, xkGraph, false, m);
    else if (kind == "module")
      m.Notes.push_back({c.attribute("name").as_string(), "modules are not translated"});
    else if (kind != "group")
      m.Notes.push_back({c.attribute("name").as_string(),
                         "the element <" + std::string(c.name()) + "> is not read"});
  }
  // Positions are read last, after every variable exists, since ReadView keeps pointers into
  // m.Variables.
  ReadView(Child(model, "views"), m);
  return true;
}
