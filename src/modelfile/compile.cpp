#include "modelfile/compile.h"
#include "expr/text_trim.h"

#include "modelfile/data_block.h"
#include "modelfile/definition_order.h"
#include "modelfile/document.h"
#include "modelfile/grid_text.h"
#include "modelfile/model_file.h"
#include "modelfile/model_text.h"
#include "modelfile/observation_data.h"
#include "scheme/checks/checks.h"
#include "scheme/components/components.h"
#include "scheme/model/host.h"
#include "scheme/model/model.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string_view>

namespace {

using TLines = std::vector<std::string>;

bool Contains(const std::string& s, const char* part) {
  return s.find(part) != std::string::npos;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

constexpr std::string_view CommandsHeader = "%%Commands:";

// Headers are recognised without regard to case, whichever step looks for them.
bool IsHeader(std::string_view line, std::string_view header) {
  line = TrimBlanksView(line);
  return std::equal(
      line.begin(), line.end(), header.begin(), header.end(),
      [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
}

bool IsSectionHeader(std::string_view line) {
  return IsHeader(line, CommandsHeader) || IsHeader(line, "%%Initial values:") ||
         IsHeader(line, "%%Parameters:");
}

// The last line of the entry that starts at line i: the first later line holding the closing
// mark. An entry never reaches across a section header, and one that is not closed before it
// stays a line of its own rather than swallow the lines after it.
size_t ClosingLine(const TLines& lines, size_t i, const char* closing) {
  for (size_t j = i + 1; j < lines.size() && !IsSectionHeader(lines[j]); ++j)
    if (Contains(lines[j], closing))
      return j;
  return i;
}

// The last line of a continued entry: every line holding "..." continues on the next one.
size_t ContinuationEnd(const TLines& lines, size_t i) {
  size_t j = i;
  while (j + 1 < lines.size() && Contains(lines[j], "...") && !IsSectionHeader(lines[j + 1]))
    ++j;
  return j;
}

// The line that ends the entry starting at line i.
size_t EntryEnd(const TLines& lines, size_t i, const std::string& first) {
  if (Contains(first, "[") && !Contains(first, "]"))
    return ClosingLine(lines, i, "]");
  if (Contains(first, "{") && !Contains(first, "}"))
    return ClosingLine(lines, i, "}");
  return ContinuationEnd(lines, i);
}

// Only an assignment is spaced out; "<=", "==" and the like stay as typed.
void SpaceOutAssignment(std::string& line) {
  const int q = PosAssignment(line);
  if (q <= 0)
    return;
  const size_t p = static_cast<size_t>(q - 1);
  if (p + 1 < line.size() && line[p + 1] != ' ')
    line.insert(p + 1, 1, ' ');
  if (p > 0 && line[p - 1] != ' ')
    line.insert(p, 1, ' ');
}

// Every entry split at its line breaks (CR LF, LF or CR).
TLines SplitEntries(const TLines& entries) {
  TLines lines;
  for (const std::string& entry : entries) {
    size_t start = 0;
    while (true) {
      const size_t end = entry.find_first_of("\r\n", start);
      if (end == std::string::npos) {
        lines.push_back(entry.substr(start));
        break;
      }
      lines.push_back(entry.substr(start, end - start));
      start = end + (entry.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
  }
  return lines;
}

std::string Terminated(const std::string& s) {
  return s.ends_with(';') ? s : s + ";";
}

const std::vector<TTovalComponent*>& Comps(TTovalModel& model, TComptype kind) {
  return model.CompsOfType(kind);
}

// Lines that each define a name (or none), to be written so that each comes after the ones it
// reads. What cannot be ordered is named in Problems.
struct TOrderedLines {
  TLines Lines;
  std::vector<TDefinition> Definitions;

  void Add(std::string line, std::string name, std::string_view expression) {
    Lines.push_back(std::move(line));
    Definitions.push_back({std::move(name), NamesRead(expression)});
  }

  void AppendTo(TLines& out, const char* what, std::string& problems) const {
    const TDefinitionOrder order = OrderDefinitions(Definitions);
    for (size_t i : order.Order)
      out.push_back(Lines[i]);
    if (order.Cycle.empty())
      return;
    std::string names;
    for (const std::string& name : order.Cycle)
      names += (names.empty() ? "" : ", ") + name;
    problems += std::string(problems.empty() ? "" : "\n") + "The " + what + " " + names +
                " depend on each other in a cycle: none of them can be computed first";
  }
};

// The model equations, as in the model file's first section. A permanent variable gives the
// others the value of the step before, so its equation reads the auxiliaries and flows of this
// step but nothing waits for it.
TLines ModelEquations(TModelDocument& doc, std::string& problems) {
  TTovalModel& model = doc.Model();
  TLines strings;
  for (const std::string& line : doc.ModelDescription)
    if (!line.empty())
      strings.push_back("%" + line);
  if (!doc.ModelDescription.empty())
    strings.emplace_back("%");
  for (const TTovalComponent* c : Comps(model, ctModelEquations))
    if (!c->Expression().empty())
      strings.push_back(c->ExpressionFmt());
  strings = SplitEntries(strings);

  for (const TTovalComponent* c : Comps(model, ctExternvar)) {
    const auto* e = static_cast<const TExternvar*>(c);
    const std::string prefix = "defextern " + c->Symbol() + " ";
    const std::string line = prefix + c->StatementFmt() + " " + e->OutsideOption() + ";";
    auto it = std::find_if(strings.begin(), strings.end(),
                           [&](const std::string& s) { return s.starts_with(prefix); });
    if (it != strings.end())
      *it = line;
    else
      strings.push_back(line);
  }
  for (const TTovalComponent* c : Comps(model, ctPermanentVar)) {
    if (c->Expression().empty())
      continue;
    if (!c->Expression2().empty())
      strings.push_back("defpermanent " + c->Symbol() + " " + c->Expression2() + ";");
    else
      strings.push_back("defpermanent " + c->Symbol() + ";");
  }
  TOrderedLines definitions;
  for (const TTovalComponent* c : Comps(model, ctPermanentVar))
    if (!c->Expression().empty())
      definitions.Add(c->Symbol() + " = " + c->StatementFmt() + ";", "", c->Expression());
  for (const TTovalComponent* c : Comps(model, ctUserFunction))
    if (!c->Expression().empty())
      definitions.Add(c->ExpressionFmt(), "", "");
  for (const TTovalComponent* c : Comps(model, ctAuxilvar))
    if (!c->Expression().empty())
      definitions.Add(c->Symbol() + " = " + c->StatementFmt() + ";", c->Symbol(), c->Expression());
  for (TComptype kind : {ctFlow, ctTrain}) {
    const std::vector<TTovalComponent*> flows = Comps(model, kind);
    for (const TTovalComponent* c : flows)
      if (c->fromtoStatevar() || FeedsAnything(*c))
        definitions.Add(Terminated(c->Symbol() + " = " + c->StatementFmt()), c->Symbol(),
                        c->Expression());
  }
  definitions.AppendTo(strings, "auxiliary variables and flows", problems);
  const std::vector<TTovalComponent*> statevars = Comps(model, ctStatevar);
  for (const TTovalComponent* c : statevars) {
    const std::string equation = static_cast<const TStatevar*>(c)->EquationText(false);
    if (!equation.empty())
      strings.push_back(Terminated(equation));
  }
  return SplitEntries(strings);
}

// The value lines of the components, ascending by symbol as inserting them at the top in
// descending order leaves them, except that a value comes after the values it is made of: the
// command lines run in their order.
void AppendValueLines(TLines& lines, std::vector<TTovalComponent*> comps, int width,
                      const char* what, std::string& problems) {
  std::stable_sort(comps.begin(), comps.end(), SymbolDescending);
  std::reverse(comps.begin(), comps.end());
  TOrderedLines values;
  for (const TTovalComponent* c : comps)
    if (std::string line =
            ValueLine(c->Symbol(), c->StatementFmt(), c->Description(), width, c->TheUnit());
        !line.empty())
      values.Add(std::move(line), c->Symbol(), c->Expression());
  values.AppendTo(lines, what, problems);
}

// What is left of the command lines once the value sections are gone belongs to the user: all of
// it goes under the commands header, where the next compilation leaves it alone. The header keeps
// its spelling; without one, one is added.
void PutCommandsHeaderFirst(TLines& userLines) {
  const auto header = std::find_if(userLines.begin(), userLines.end(), [](const std::string& s) {
    return IsHeader(s, CommandsHeader);
  });
  if (header == userLines.end())
    userLines.insert(userLines.begin(), std::string(CommandsHeader));
  else
    std::rotate(userLines.begin(), header, header + 1);
}

// The command lines with the value sections generated afresh.
TLines CommandSection(TModelDocument& doc, std::string& problems) {
  TTovalModel& model = doc.Model();
  TLines strings = GetMemoStrings(doc.CommandLines);
  const std::vector<TTovalComponent*> statevars = Comps(model, ctStatevar);
  const std::vector<TTovalComponent*> parameters = Comps(model, ctParameter);
  if (RemoveSection(strings, "%%Parameters:")) {
    RemoveSection(strings, "%%Initial values:");
  } else {
    for (const auto* list : {&statevars, &parameters})
      for (const TTovalComponent* c : *list)
        if (const int i = IndexOfpar(c->Symbol(), strings); i >= 0)
          strings.erase(strings.begin() + i);
  }

  int width = 0;
  for (const TTovalComponent* c : parameters)
    width = std::max(width, static_cast<int>(c->Symbol().size()));
  // Built in one piece and put before the rest: inserting line by line at the top is quadratic.
  TLines head{"%%Parameters:"};
  AppendValueLines(head, parameters, width, "parameters", problems);
  head.insert(head.end(), {"", "%%Initial values:"});
  AppendValueLines(head, statevars, width, "initial values of", problems);
  head.emplace_back("");
  PutCommandsHeaderFirst(strings);
  strings.insert(strings.begin(), std::make_move_iterator(head.begin()),
                 std::make_move_iterator(head.end()));
  return SplitEntries(strings);
}

void ReplaceOrAppend(TLines& lines, const std::string& command, const std::string& line) {
  if (const int i = IndexOfpar(command, lines); i >= 0)
    lines[static_cast<size_t>(i)] = line;
  else
    lines.push_back(line);
}

void UpdateDataCommand(TModelDocument& doc) {
  TLines& lines = doc.CommandLines;
  if (!doc.ExternDatafile.empty()) {
    ReplaceOrAppend(lines, "loaddata", "loaddata '" + MarkDataPath(doc.ExternDatafile) + "'");
    return;
  }
  if (doc.HasAnyData()) {
    ReplaceOrAppend(lines, "loaddata", "loaddata -ini");
    return;
  }
  if (const int i = IndexOfpar("loaddata", lines); i >= 0)
    lines.erase(lines.begin() + i);
}

void UpdateParameterGroups(TModelDocument& doc) {
  TLines& lines = doc.CommandLines;
  const std::vector<TTovalComponent*> parameters = Comps(doc.Model(), ctParameter);
  TLines groups;
  for (const TTovalComponent* c : parameters) {
    const bool known = std::any_of(groups.begin(), groups.end(), [&](const std::string& g) {
      return Lower(g) == Lower(c->Text());
    });
    if (!known)
      groups.push_back(c->Text());
  }
  std::stable_sort(groups.begin(), groups.end(),
                   [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
  std::erase_if(lines, [](const std::string& l) { return StartsWithWord("par -group", l); });
  if (groups.size() < 2)
    return;
  for (const std::string& group : groups) {
    std::string line = "par -group '" + MatlabStringText(group) + "'";
    for (const TTovalComponent* c : parameters)
      if (c->Text() == group)
        line += " " + c->Symbol();
    lines.push_back(line);
  }
}

void SaveEditedDataFile(TModelDocument& doc) {
  TTovalModel& model = doc.Model();
  if (!model.DataFileChanged() || doc.ExternDatafile.empty())
    return;
  const std::string name = std::filesystem::path(doc.ExternDatafile).filename().string();
  if (!model.Host().AskYesNo("The external data file (" + name +
                             ") has been edited, do you want to save the changes?"))
    return;
  SaveDatafile(doc.TotalDataGrid, doc.ExternDatafile);
  model.SetDataFileChanged(false);
}

} // namespace

TLines GetMemoStrings(const TLines& MemoLines) {
  TLines strings;
  for (size_t i = 0; i < MemoLines.size(); ++i) {
    std::string line = TrimBlanks(MemoLines[i]);
    const size_t last = EntryEnd(MemoLines, i, line);
    while (i < last)
      line += "\n" + MemoLines[++i];
    SpaceOutAssignment(line);
    strings.push_back(std::move(line));
  }
  return strings;
}

bool RemoveSection(TLines& strings, const std::string& header) {
  auto first = std::find_if(strings.begin(), strings.end(),
                            [&](const std::string& s) { return IsHeader(s, header); });
  if (first == strings.end())
    return false;
  strings.erase(first, std::find_if(first + 1, strings.end(), IsSectionHeader));
  return true;
}

std::string ValueLine(const std::string& symbol, const std::string& value,
                      const std::string& description, int width, const std::string& unit) {
  if (value.empty())
    return "";
  auto padded = [](std::string s, int w) {
    if (static_cast<int>(s.size()) < w)
      s.append(static_cast<size_t>(w) - s.size(), ' ');
    return s;
  };
  std::string line = padded(symbol, width) + " = " + value + (value.ends_with(';') ? "" : ";");
  if (!description.empty() || !unit.empty())
    line = padded(line, width + 16) + " %" + description + "," + unit;
  return line;
}

void InsertValueLine(TLines& strings, const std::string& symbol, const std::string& value,
                     const std::string& description, int width, const std::string& unit) {
  if (std::string line = ValueLine(symbol, value, description, width, unit); !line.empty())
    strings.insert(strings.begin(), std::move(line));
}

bool FeedsAnything(const TTovalComponent& flow) {
  TTovalModel& model = *flow.TheModel();
  const auto& out = model.Connections().Outgoing(model, &flow);
  return std::any_of(out.begin(), out.end(), [](const TTovalComponent* c) {
    if (!c->aTo())
      return false;
    switch (c->aTo()->TheType()) {
    case ctStatevar:
    case ctAuxilvar:
    case ctParameter:
    case ctExternvar:
    case ctFlow:
    case ctPermanentVar:
      return true;
    default:
      return false;
    }
  });
}

std::string CompileModel(TModelDocument& doc) {
  TTovalModel& model = doc.Model();
  SaveEditedDataFile(doc);
  TIndexedWalk walk(model);
  std::string problems;
  doc.ModelLines = ModelEquations(doc, problems);
  doc.CommandLines = CommandSection(doc, problems);
  // The scheme lines: description, matrix switch, time unit, data source, component blocks, data table.
  doc.SchemeLines = SchemeSectionLines(doc);
  UpdateDataCommand(doc);
  UpdateParameterGroups(doc);
  return problems;
}

int ExtractParameters(TModelDocument& doc, TTovalComponent& comp) {
  assert(comp.TheModel() == &doc.Model() && "the component belongs to the document's model");
  return comp.ExtractParameters();
}
