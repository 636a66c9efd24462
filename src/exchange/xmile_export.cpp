// Writing a document as an XMILE model: the header, the simulation settings, the variables with
// their equations, units and documentation, and the view.
#include "exchange/xmile.h"

#include "exchange/xmile_translate_out.h"
#include "exchange/xmile_write_names.h"
#include "exchange/xmile_write_units.h"
#include "exchange/xmile_write_view.h"
#include "modelfile/command_words.h"
#include "modelfile/document.h"
#include "modelfile/model_settings.h"
#include "modelfile/solver_table.h"
#include "scheme/components/components.h"
#include "scheme/equations/equations.h"
#include "scheme/model/model.h"

#include <pugixml.hpp>

#include <cctype>
#include <filesystem>
#include <sstream>
#include <unordered_map>

namespace {

// This is written as the root element's xmlns attribute.
constexpr const char* kNamespace = "http://docs.oasis-open.org/xmile/ns/XMILE/v1.0";

using TNotes = std::vector<TXmileNote>;

// The kinds XMILE has no element for, and why.
const char* Unwritable(TComptype kind) {
  // Kinds that return null here and fail IsVariable are left out of the export without a note.
  switch (kind) {
  case ctTrain:
    return "discrete flows (boxcar trains) have no XMILE equivalent";
  case ctUserFunction:
    return "XMILE has no functions of the model's own";
  case ctModelEquations:
    return "equation blocks have no XMILE equivalent";
  case ctTextOnly:
    return "free text of the drawing is not written";
  default:
    return nullptr;
  }
}

// These six kinds are written: stocks and flows as themselves, and the other four as aux.
bool IsVariable(TComptype kind) {
  return kind == ctStatevar || kind == ctFlow || kind == ctAuxilvar || kind == ctPermanentVar ||
         kind == ctParameter || kind == ctExternvar;
}

// The command line's words without its comment.
std::vector<std::string> CommandWords(const TModelDocument& doc, const char* command) {
  // A negative index means the document has no such command line. For example, "simtime 0 100 50;
  // % run" is cut at "%", then loses its trailing ";" and blanks before it is split into words.
  const int index = IndexOfpar(command, doc.CommandLines);
  if (index < 0)
    return {};
  std::string line = doc.CommandLines[static_cast<size_t>(index)];
  line = line.substr(0, line.find('%'));
  while (!line.empty() && (line.back() == ';' || line.back() == ' '))
    line.pop_back();
  return Words(line);
}

// This is only called with a solver that was found. Backward Euler and Rosenbrock both become
// Gear, and any method not listed becomes RK45.
const char* XmileMethod(TOdeMethod method) {
  switch (method) {
  case omEuler:
    return "Euler";
  case omHeun:
    return "RK2";
  case omRK4:
    return "RK4";
  case omBackEuler:
  case omRosenbrock:
    return "Gear";
  default:
    return "RK45";
  }
}

void AddText(pugi::xml_node parent, const char* element, const std::string& text) {
  parent.append_child(element).text() = text.c_str();
}

// The model name is the stem of the file name, so "models/Lake.tox" gives "Lake". A document with
// no file name writes no name element.
void WriteHeader(pugi::xml_node root, const TModelDocument& doc) {
  pugi::xml_node header = root.append_child("header");
  AddText(header, "vendor", "skizza");
  pugi::xml_node product = header.append_child("product");
  product.append_attribute("version") = SKIZZA_VERSION;
  product.append_attribute("lang") = "en";
  product.text() = "skizza";
  const std::string name = std::filesystem::path(doc.ModelFileName).stem().string();
  if (!name.empty())
    AddText(header, "name", name);
}

// The time settings keep their defaults when there is no simtime line. A solver line of only one
// word leaves the solver at ode45.
void WriteSimSpecs(pugi::xml_node root, const TModelDocument& doc, TNotes& notes) {
  TSimtimeArgs time;
  if (const auto words = CommandWords(doc, "simtime"); !words.empty())
    ReadSimtimeArgs(words, time);
  std::string solverName = "ode45";
  TSolverArgs solver;
  if (const auto words = CommandWords(doc, "solver"); words.size() > 1) {
    solver = ReadSolverArgs("solver", words);
    solverName = solver.Solver;
  }
  const TSolverInfo* info = RunnableSolver(solverName);
  pugi::xml_node specs = root.append_child("sim_specs");
  if (info && info->Kind == skDiscrete)
    notes.push_back({"", "the difference equations of solver " + solverName +
                             " run in XMILE's continuous time with Euler's method"});
  else if (!info)
    notes.push_back({"", "solver " + solverName + " is written as XMILE's RK45"});
  // An unknown solver writes RK45, which matches the note added above.
  specs.append_attribute("method") = info ? XmileMethod(info->Method) : "RK45";
  // A time unit that XmileUnit cannot translate, or that is empty, writes no time_units attribute
  // and adds no note.
  if (const auto unit = XmileUnit(doc.Model().TimeUnit()); unit && !unit->empty())
    specs.append_attribute("time_units") = unit->c_str();
  AddText(specs, "start", XmileNumber(time.Start));
  AddText(specs, "stop", XmileNumber(time.End));
  // The dt is chosen in this order. A discrete solver takes 1. A fixed-step solver takes its first
  // value, when one is given without a problem. Otherwise dt is the time span over the output
  // steps, so 0 to 100 in 50 steps gives 2. Failing all of these, no dt element is written.
  double dt = 0;
  if (info && info->Kind == skDiscrete)
    dt = 1;
  else if (info && info->Kind == skFixedStep && !solver.Values.empty() && solver.Problem.empty())
    dt = solver.Values[0];
  else if (time.OutputSteps > 0)
    dt = (time.End - time.Start) / time.OutputSteps;
  if (dt > 0)
    AddText(specs, "dt", XmileNumber(dt));
}

// FindFlows runs in the constructor, so the inflow and outflow lists cover the whole model before
// the first stock is written. The model, names and notes are held by reference and must outlive
// the writer.
class TVariableWriter {
public:
  TVariableWriter(const TTovalModel& model, const TXmileNames& names, TNotes& notes)
      : FModel(model), FNames(names), FNotes(notes),
        FNameOf([&names](const std::string& s) { return names.Identifier(s); }) {
    FindFlows();
  }

  void Write(pugi::xml_node variables, const TTovalComponent& c) {
    // Every variable passed in must have a name in FNames, because the result is dereferenced
    // without a check.
    const std::string name = *FNames.Name(c.Symbol());
    const char* element = c.TheType() == ctStatevar ? "stock"
                          : c.TheType() == ctFlow   ? "flow"
                                                    : "aux";
    pugi::xml_node node = variables.append_child(element);
    node.append_attribute("name") = name.c_str();
    if (c.TheType() == ctExternvar)
      FNotes.push_back({c.Symbol(), "its external data are not written, only its default value"});
    AddText(node, "eqn", Equation(c));
    if (c.TheType() == ctStatevar)
      WriteFlowLists(node, c);
    // An untranslatable unit (nullopt) adds a note, while an empty unit simply writes no units
    // element.
    if (const auto unit = XmileUnit(c.TheUnit()); !unit)
      FNotes.push_back({c.Symbol(), "its unit \"" + c.TheUnit() + "\" is not written"});
    else if (!unit->empty())
      AddText(node, "units", *unit);
    if (const std::string doc = NamedDescription(c).Doc; !doc.empty())
      AddText(node, "doc", doc);
  }

private:
  // An empty statement gives an empty eqn. A vector or matrix has more than one cell, for example
  // 3 rows by 1 column gives 3, and is written untranslated.
  std::string Equation(const TTovalComponent& c) {
    const std::string text = Statement(c.StatementFmt());
    if (text.empty())
      return text;
    if (c.NRows() * c.NCols() > 1) {
      FNotes.push_back({c.Symbol(), "it is a vector or matrix, which XMILE cannot hold: its "
                                    "equation is written as it is"});
      return text;
    }
    TXmileEquation eq =
        c.TheType() == ctPermanentVar ? Remembering(c, text) : TranslateToXmile(text, FNameOf);
    if (!eq.Problem.empty())
      FNotes.push_back({c.Symbol(), "its equation is written as it is: " + eq.Problem});
    return eq.Text;
  }

  // A permanent variable reads its own value of the step before, from its initial value on.
  TXmileEquation Remembering(const TTovalComponent& c, const std::string& text) const {
    // An empty initial value counts as "0". Each use of the component's own symbol reads its
    // previous value, starting from the translated initial value. Every other name goes through
    // FNameOf.
    const std::string initial = Statement(c.Expression2());
    TXmileEquation start = TranslateToXmile(initial.empty() ? "0" : initial, FNameOf);
    // When the initial value cannot be translated, the whole equation is kept as written. The
    // note's reason is then prefixed with "its initial value".
    if (!start.Problem.empty())
      return {text, "its initial value: " + start.Problem};
    const std::string previous = "PREVIOUS(SELF, " + start.Text + ")";
    return TranslateToXmile(text, [&](const std::string& s) -> std::optional<std::string> {
      return s == c.Symbol() ? previous : FNameOf(s);
    });
  }

  // The statement without the semicolons and blanks that may close it.
  static std::string Statement(std::string text) {
    // For example, "a*b; " becomes "a*b".
    while (!text.empty() &&
           (text.back() == ';' || std::isspace(static_cast<unsigned char>(text.back()))))
      text.pop_back();
    return text;
  }

  void WriteFlowLists(pugi::xml_node stock, const TTovalComponent& c) {
    // A stock gets an inflow element for each flow that ends at it, and an outflow element for
    // each flow that starts at it.
    for (const auto& [list, flows] : {std::pair{"inflow", &FInflows}, {"outflow", &FOutflows}})
      if (const auto found = flows->find(&c); found != flows->end())
        for (const TTovalComponent* f : found->second)
          AddText(stock, list, *FNames.Identifier(f->Symbol()));
  }

  // Only continuous flows are listed; a discrete one is noted where it is met.
  void FindFlows() {
    // A flow with a null end is keyed under null, which matches no stock, so it appears in no
    // list.
    for (const auto& f : FModel.ComponentList())
      if (f->TheType() == ctFlow) {
        FInflows[f->aTo()].push_back(f.get());
        FOutflows[f->From()].push_back(f.get());
      }
  }

  using TFlowLists =
      std::unordered_map<const TTovalComponent*, std::vector<const TTovalComponent*>>;

  const TTovalModel& FModel;
  const TXmileNames& FNames;
  TNotes& FNotes;
  TXmileNameOf FNameOf;
  TFlowLists FInflows, FOutflows;
};

} // namespace

// Notes collect in this order: kinds that cannot be written, naming, the simulation settings, then
// each variable. Variables are written in the order of the model's component list.
TXmileExport ExportXmile(const TModelDocument& doc) {
  TXmileExport result;
  const TTovalModel& model = doc.Model();
  std::vector<const TTovalComponent*> variables;
  for (const auto& c : model.ComponentList()) {
    if (IsVariable(c->TheType()))
      variables.push_back(c.get());
    else if (const char* why = Unwritable(c->TheType()))
      result.Notes.push_back({c->Symbol(), why});
  }
  // Only variables get XMILE names, so the equations and the view can refer to nothing else.
  const TXmileNames names(variables, result.Notes);

  pugi::xml_document xml;
  pugi::xml_node declaration = xml.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "utf-8";
  pugi::xml_node root = xml.append_child("xmile");
  root.append_attribute("version") = "1.0";
  root.append_attribute("xmlns") = kNamespace;
  WriteHeader(root, doc);
  WriteSimSpecs(root, doc, result.Notes);
  pugi::xml_node modelNode = root.append_child("model");
  pugi::xml_node variablesNode = modelNode.append_child("variables");
  TVariableWriter writer(model, names, result.Notes);
  for (const TTovalComponent* c : variables)
    writer.Write(variablesNode, *c);
  WriteXmileView(modelNode.append_child("views"), model, names);

  std::ostringstream text;
  // The document is written as UTF-8 with two-space indentation.
  xml.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
  result.Text = text.str();
  result.Ok = true;
  return result;
}
