#include "scheme/equations/extend_scheme.h"
#include "expr/text_trim.h"

#include "expr/matlab_parser.h"
#include "scheme/checks/checks.h"
#include "scheme/components/components.h"
#include "scheme/equations/equations.h"
#include "scheme/model/host.h"
#include "scheme/model/model.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <ranges>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

using TLines = std::vector<std::string>;
// Sorted by character code, without duplicates.
using TNameSet = std::set<std::string>;

// Names are placed in order of character code, each once.
void SortNames(TLines& names) {
  std::ranges::sort(names);
  names.erase(std::unique(names.begin(), names.end()), names.end());
}

bool Contains(const std::string& s, const char* part) {
  return s.find(part) != std::string::npos;
}

// Built anew rather than replaced in place, which would shift the rest of a long block for
// every occurrence.
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  std::string replaced;
  replaced.reserve(s.size());
  size_t start = 0;
  for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, start)) {
    replaced.append(s, start, p - start).append(to);
    start = p + from.size();
  }
  s = std::move(replaced.append(s, start));
}

void RemoveAll(std::string& s, char c) {
  std::erase(s, c);
}

std::string FirstWord(const std::string& s) {
  const std::string t = TrimBlanks(s);
  return t.substr(0, t.find(' '));
}

std::string DropFinalSemicolon(std::string s) {
  if (s.ends_with(';'))
    s.pop_back();
  return s;
}

// The text split at a separator, every piece kept.
TLines SplitAt(const std::string& text, const std::string& separator) {
  TLines pieces;
  size_t start = 0;
  for (size_t end = text.find(separator); end != std::string::npos;
       end = text.find(separator, start)) {
    pieces.push_back(text.substr(start, end - start));
    start = end + separator.size();
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

// The expression as the user wrote it, one line per encoded line break.
TLines WrittenLines(const std::string& e) {
  return SplitAt(e, "\\n");
}

// The expression to find names in, one line per line feed: line breaks decoded, continuations
// joined, time arguments dropped.
std::string NameText(std::string e) {
  ReplaceAll(e, "\\n", "\n");
  ReplaceAll(e, "...\n", "");
  if (Contains(e, "(t+1)"))
    ReplaceAll(e, "(t)", "");
  else if (Contains(e, "(t)"))
    ReplaceAll(e, "(t-1)", "");
  return e;
}

// The digits at the start of the text, or -1.
int LeadingNumber(const std::string& s) {
  int n = -1;
  for (char c : s) {
    if (c < '0' || c > '9')
      break;
    n = (n < 0 ? 0 : n * 10) + (c - '0');
    if (n > 1'000'000)
      return -1;
  }
  return n;
}

// The name of the user function the line defines (between "=" and "("), or "".
std::string DefinedFunction(const std::string& line) {
  if (line.starts_with("%") || !Contains(line, "function "))
    return "";
  const size_t eq = line.find('=');
  const size_t paren = eq == std::string::npos ? eq : line.find('(', eq);
  if (paren == std::string::npos)
    return "";
  return TrimBlanks(line.substr(eq + 1, paren - eq - 1));
}

// The definition from its first line up to the line with "return".
std::string DefinitionFrom(const TLines& lines, size_t first) {
  std::string text = lines[first];
  for (size_t j = first; j < lines.size() && !Contains(lines[j], "return");) {
    ++j;
    if (j < lines.size())
      text += "\\n" + lines[j];
  }
  return text;
}

// The block without its function definitions, which the user functions now hold.
std::string WithoutFunctions(const TLines& lines) {
  std::string text;
  bool first = true;
  bool inFunction = false;
  for (const std::string& line : lines) {
    if (line.starts_with("function "))
      inFunction = true;
    if (!inFunction) {
      text += (first ? "" : "\\n") + line;
      first = false;
    }
    if (inFunction && line.starts_with("return"))
      inFunction = false;
  }
  return text;
}

TOutsideRange OutsideRangeOf(const std::string& entry) {
  if (Contains(entry, "-f") && Contains(entry, "-c"))
    return tsCycleFloor;
  const size_t dash = entry.find('-');
  const char letter = dash + 1 < entry.size() ? entry[dash + 1] : '\0';
  if (letter == 'f')
    return tsFloor;
  if (letter == 'c')
    return tsCycle;
  return tsNoCycle;
}

// The word after the name: up to the next blank or ";".
std::string DefaultValue(const std::string& entry, const std::string& name) {
  size_t p = entry.find(name);
  p = p == std::string::npos ? entry.size() : p + name.size();
  while (p < entry.size() && entry[p] == ' ')
    ++p;
  const size_t end = entry.find_first_of(" ;", p);
  return entry.substr(p, end == std::string::npos ? std::string::npos : end - p);
}

// The parser reads the text alone, so that each text costs the same however many came before.
void ParseAlone(TMATLABParser& parser, const std::string& text) {
  parser.ClearExpressions();
  try {
    parser.AddExpressionNoCheck(text);
  } catch (const std::exception&) {
    // Names before the error are known; the rest of the text adds nothing.
  }
}

// The names of the parsed text that the parser did not know, of the kind asked for.
TLines UnknownNames(const TMATLABParser& parser, TGenaratedVarType kind) {
  TLines names;
  parser.GetGeneratedVars(names, kind);
  return names;
}

bool ConnectorMayStartAt(TComptype t) {
  return t != ctConnector && t != ctCloud && t != ctModelEquations;
}

bool ConnectorMayEndAt(TComptype t) {
  return t == ctAuxilvar || t == ctFlow || t == ctTrain || t == ctPermanentVar ||
         t == ctModelEquations || t == ctTextOnly;
}

// The boxes of a scheme (connecting lines left out) on a grid of buckets, so that probing a
// place for a new component looks at the few boxes near it instead of at every component. Boxes
// do not move while the scheme is extended; a bucket keeps copies of them to look at.
class TBoxGrid {
public:
  explicit TBoxGrid(const TTovalModel& model) {
    for (const auto& c : model.ComponentList())
      Add(c.get());
  }

  void Add(const TTovalComponent* c) {
    ForBuckets(c, [c](TBucket& bucket) { bucket.push_back({c, c->Rect()}); });
  }

  // Before the component goes or changes its size.
  void Remove(const TTovalComponent* c) {
    ForBuckets(c, [c](TBucket& bucket) {
      std::erase_if(bucket, [c](const TBox& box) { return box.Comp == c; });
    });
  }

  // A box covers the scheme point.
  bool Taken(int x, int y) const {
    const auto covers = [x, y](const TBox& box) {
      const TRect& r = box.Rect;
      return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
    };
    if (std::ranges::any_of(FBig, covers))
      return true;
    const auto bucket = FBuckets.find(Key(Cell(x), Cell(y)));
    return bucket != FBuckets.end() && std::ranges::any_of(bucket->second, covers);
  }

private:
  struct TBox {
    const TTovalComponent* Comp;
    TRect Rect;
  };
  using TBucket = std::vector<TBox>;

  static constexpr int CellSize = 128;
  // A box over more buckets than this is checked at every probe instead.
  static constexpr int64_t MaxBuckets = 64;

  static int64_t Cell(int64_t v) { return (v >= 0 ? v : v - (CellSize - 1)) / CellSize; }
  static uint64_t Key(int64_t cx, int64_t cy) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cy);
  }

  template <class Visit> void ForBuckets(const TTovalComponent* c, Visit visit) {
    if (c->IsConnector())
      return;
    const TRect r = c->Rect();
    if (r.Right <= r.Left || r.Bottom <= r.Top)
      return;
    const int64_t left = Cell(r.Left), right = Cell(int64_t{r.Right} - 1);
    const int64_t top = Cell(r.Top), bottom = Cell(int64_t{r.Bottom} - 1);
    if ((right - left + 1) * (bottom - top + 1) > MaxBuckets) {
      visit(FBig);
      return;
    }
    for (int64_t cx = left; cx <= right; ++cx)
      for (int64_t cy = top; cy <= bottom; ++cy)
        visit(FBuckets[Key(cx, cy)]);
  }

  std::unordered_map<uint64_t, TBucket> FBuckets;
  TBucket FBig;
};

// The cells of one placing grid known to be taken: each jumps to the next cell worth probing, so
// that many components placed from the same index probe every taken cell only once. Boxes only
// come during a run, so a cell once taken stays taken.
class TTakenCells {
public:
  // The first cell from cell on that is not known to be taken.
  int Next(int cell) {
    int free = cell;
    while (Jump(free) != 0)
      free = Jump(free);
    // Later look-ups from the cells passed jump straight there.
    while (cell != free)
      cell = std::exchange(FJumps[static_cast<size_t>(cell)], free);
    return free;
  }
  void MarkTaken(int cell) {
    const auto i = static_cast<size_t>(cell);
    if (i >= FJumps.size())
      FJumps.resize(std::max(i + 1, 2 * FJumps.size()));
    FJumps[i] = cell + 1;
  }

private:
  // Where to look on from the cell; 0 where it is not known to be taken.
  int Jump(int cell) const {
    const auto i = static_cast<size_t>(cell);
    return i < FJumps.size() ? FJumps[i] : 0;
  }

  std::vector<int> FJumps;
};

// What the runs of ExtractParameters for one "Extend scheme" share. Each part is built when first
// needed and kept up to date by the runs, so that extending from many components costs about as
// much per component as extending from one.
class TExtendLookups {
public:
  explicit TExtendLookups(TTovalModel& model) : FModel(model) { FParser.SetOptimize(false); }

  // A parser of its own: creating components may not disturb the one the checks use.
  TMATLABParser& Parser() { return FParser; }
  // The command lines, where values are looked up.
  const TLines& ParameterLines();
  // The line among the command lines that IndexOfpar finds for the name, or -1.
  int ValueLine(const std::string& name);
  // The external data file that the "loaddata" command names, or "".
  const std::string& DataFile();

  TBoxGrid& Boxes();
  // The connectors that end at the component.
  const std::vector<TTovalComponent*>& ConnectorsInto(const TTovalComponent* comp);
  void Created(TTovalComponent* comp);
  // The component in its new kind, taking over its connections.
  TTovalComponent* ChangeType(TTovalComponent* comp, TComptype kind);
  void DeleteConnector(TTovalComponent* connector);
  // Connections are placed anew only after the scheme changed.
  void UpdateConnections();

private:
  TTovalModel& FModel;
  TMATLABParser FParser;
  std::optional<TLines> FParameterLines;
  std::optional<std::unordered_map<std::string, size_t>> FValueLines;
  std::optional<std::string> FDataFile;
  std::optional<TBoxGrid> FBoxes;
  std::optional<std::unordered_map<const TTovalComponent*, std::vector<TTovalComponent*>>> FInto;
  bool FSettled = false;
};

const TLines& TExtendLookups::ParameterLines() {
  if (!FParameterLines)
    FParameterLines = FModel.DocumentLink().ParameterLines();
  return *FParameterLines;
}

int TExtendLookups::ValueLine(const std::string& name) {
  if (name.empty() || !std::ranges::all_of(name, IsWordChar))
    return IndexOfpar(name, ParameterLines());
  if (!FValueLines) {
    FValueLines.emplace();
    for (size_t i = 0; i < ParameterLines().size(); ++i) {
      const std::string& line = ParameterLines()[i];
      const auto end = std::ranges::find_if_not(line, IsWordChar);
      FValueLines->try_emplace(std::string(line.begin(), end), i);
    }
  }
  const auto it = FValueLines->find(name);
  return it == FValueLines->end() ? -1 : static_cast<int>(it->second);
}

const std::string& TExtendLookups::DataFile() {
  if (FDataFile)
    return *FDataFile;
  FDataFile.emplace();
  const int l = IndexOfpar("loaddata", ParameterLines());
  if (l < 0)
    return *FDataFile;
  std::string file = TrimBlanks(ParameterLines()[static_cast<size_t>(l)].substr(8));
  RemoveAll(file, '\'');
  if (file.ends_with(';'))
    file.pop_back();
  if (!file.starts_with("-"))
    FDataFile = file;
  return *FDataFile;
}

TBoxGrid& TExtendLookups::Boxes() {
  if (!FBoxes)
    FBoxes.emplace(FModel);
  return *FBoxes;
}

const std::vector<TTovalComponent*>& TExtendLookups::ConnectorsInto(const TTovalComponent* comp) {
  if (!FInto) {
    FInto.emplace();
    for (const auto& p : FModel.ComponentList())
      if (p->TheType() == ctConnector && p->aTo())
        (*FInto)[p->aTo()].push_back(p.get());
  }
  return (*FInto)[comp];
}

void TExtendLookups::Created(TTovalComponent* comp) {
  FSettled = false;
  if (FBoxes)
    FBoxes->Add(comp);
  if (FInto && comp->TheType() == ctConnector && comp->aTo())
    (*FInto)[comp->aTo()].push_back(comp);
}

TTovalComponent* TExtendLookups::ChangeType(TTovalComponent* comp, TComptype kind) {
  FSettled = false;
  if (FBoxes)
    FBoxes->Remove(comp);
  auto into = FInto ? FInto->extract(comp) : decltype(FInto)::value_type::node_type();
  comp = FModel.ChangeType(comp, kind);
  if (FBoxes)
    FBoxes->Add(comp);
  if (into) {
    into.key() = comp;
    FInto->insert(std::move(into));
  }
  return comp;
}

void TExtendLookups::DeleteConnector(TTovalComponent* connector) {
  FSettled = false;
  if (FInto)
    std::erase((*FInto)[connector->aTo()], connector);
  FModel.DeleteComp(connector);
}

void TExtendLookups::UpdateConnections() {
  if (FSettled)
    return;
  FModel.UpdateConnections();
  FSettled = true;
  // Placing connections may attach an open end.
  FInto.reset();
}

// One run of ExtractParameters for the component C. What it looks up is indexed when first
// needed, so that a block of many lines costs about as much per line as a block of one.
class TExtension {
public:
  TExtension(TTovalComponent& C, TExtendLookups& lookups)
      : C(C), FModel(*C.TheModel()), FLookups(lookups) {}

  int Run();

private:
  // Makes sure a component of that name exists and a connector runs from it to C, placing a
  // new one on a grid beside C from cell index on. Returns the component.
  TTovalComponent* Ensure(int index, int offset, TComptype kind, const std::string& name);
  TTovalComponent* Create(int x, int y, TComptype kind);
  TTovalComponent* ChangeType(TTovalComponent* comp, TComptype kind);
  TPoint FreePlace(int index, int offset, TComptype kind);
  bool AddConnector(TTovalComponent* comp);
  bool ConnectedToC(const TTovalComponent* comp);
  void TakeValueLine(TTovalComponent* comp, const std::string& name);

  // Each name takes the kind (variable or function) of its first use in the block; the
  // functions a line brings are placed after it, at their places among all functions so far.
  void NoteLine(const std::string& line);
  void EnsureFunction(const std::string& name);
  std::string Definition(const std::string& symbol);
  const TLines& Written();
  bool IsVariable(const std::string& name) const;
  bool MayNeedParameter(const std::string& name) const;
  // The names that may need a parameter and are not defined by the block, sorted.
  TLines Undefined() const;

  void ReadLines();
  void ReadLine(std::string& L, bool& inFunction);
  // Each of the comma-separated names of the entry.
  void AddDefined(const std::string& entry);
  void AddDefinepars(const std::string& rest);

  void AddStatevar(int index, const std::string& entry);
  void AddExternvar(int index, const std::string& entry);
  void AddComponents();
  void TakeDataFile();
  void DeleteUnusedConnectors();

  TTovalComponent& C;
  TTovalModel& FModel;
  TExtendLookups& FLookups;
  int FAdded = 0;
  // C's expression as lines, split when a function definition is looked for.
  std::optional<TLines> FWritten;
  // What the block says of a name it mentions.
  struct TNameUse {
    // A left-hand side or an external variable.
    bool Defined = false;
    // First used as a variable.
    bool Variable = false;
    // A function, a state variable or named by definepars.
    bool Named = false;
  };
  std::unordered_map<std::string, TNameUse> FNames;
  // The left-hand sides of state variables and the external variable declarations, sorted once
  // they are complete; the functions, sorted by name as they come.
  TLines FS, FX;
  TNameSet FFunctions;

  // Per grid (offset and spacing): the cells found taken so far.
  std::map<std::pair<int, int>, TTakenCells> FTaken;
  std::optional<std::unordered_map<std::string, size_t>> FDefinitions;
  // The starts of the connectors into C.
  std::optional<std::unordered_set<const TTovalComponent*>> FIntoC;
};

TTovalComponent* TExtension::Create(int x, int y, TComptype kind) {
  TTovalComponent* c = FModel.AddAt(x, y, kind);
  TUndoStep step(FModel, "Extend");
  FModel.SaveUndo(c, uaCreated);
  return c;
}

bool TExtension::ConnectedToC(const TTovalComponent* comp) {
  if (!FIntoC) {
    FIntoC.emplace();
    for (const TTovalComponent* p : FLookups.ConnectorsInto(&C))
      FIntoC->insert(p->From());
  }
  return FIntoC->contains(comp);
}

// A connector from comp into C; none where the connection rules forbid one, since a connector
// with an open end would only be reported and deleted later.
bool TExtension::AddConnector(TTovalComponent* comp) {
  if (!ConnectorMayStartAt(comp->TheType()) || !ConnectorMayEndAt(C.TheType()))
    return false;
  TTovalComponent* connector = Create(comp->X(), comp->Y(), ctConnector);
  FModel.Connect(connector, comp, true);
  FModel.Connect(connector, &C, false);
  FLookups.Created(connector);
  if (FIntoC)
    FIntoC->insert(comp);
  return true;
}

TTovalComponent* TExtension::ChangeType(TTovalComponent* comp, TComptype kind) {
  const bool connected = ConnectedToC(comp);
  FIntoC->erase(comp);
  comp = FLookups.ChangeType(comp, kind);
  // The new kind's box may be smaller than the old one's.
  FTaken.clear();
  if (connected)
    FIntoC->insert(comp);
  return comp;
}

// The first cell from index on, in rows of 18 beside C's left edge, that no box covers.
TPoint TExtension::FreePlace(int index, int offset, TComptype kind) {
  const TBoxGrid& boxes = FLookups.Boxes();
  const int slot = StyleSlot(kind);
  const int spacing = (slot >= 0 ? FModel.Styles()[slot].width : 150) + 10;
  const int left = C.FromX() != NoCoord ? std::min(C.FromX(), C.X()) : C.X();
  const int top = C.Y() + offset;
  TTakenCells& taken = FTaken[{offset, spacing}];
  for (int cell = taken.Next(std::max(index, 0));; cell = taken.Next(cell)) {
    const int x = left + (cell % 18) * spacing;
    const int y = top + (cell / 18) * 50;
    if (!boxes.Taken(x, y))
      return {x, y};
    taken.MarkTaken(cell);
  }
}

// Value, description and unit of a new component from its line among the command lines.
void TExtension::TakeValueLine(TTovalComponent* comp, const std::string& name) {
  const int i = FLookups.ValueLine(name);
  if (i < 0)
    return;
  const std::string& line = FLookups.ParameterLines()[static_cast<size_t>(i)];
  const int q = PosAssignment(line);
  if (q <= 0)
    return;
  std::string value = line.substr(static_cast<size_t>(q));
  const size_t percent = value.find('%');
  std::string comment;
  if (percent != std::string::npos) {
    comment = TrimBlanks(value.substr(percent + 1));
    value.resize(percent);
  }
  // Nothing is attached to the new component yet whose findings its value could change.
  comp->ReadExpression(TrimBlanks(DropFinalSemicolon(TrimBlanks(value))));
  // The comment is "description,unit"; without a comma it is all description.
  if (comment.empty())
    return;
  const size_t comma = comment.rfind(',');
  comp->SetDescription(comment.substr(0, comma));
  if (comma != std::string::npos)
    comp->SetTheUnit(comment.substr(comma + 1));
}

TTovalComponent* TExtension::Ensure(int index, int offset, TComptype kind,
                                    const std::string& name) {
  TTovalComponent* comp = FModel.FindComponent(name);
  const bool variable = kind == ctStatevar || kind == ctAuxilvar || kind == ctPermanentVar;
  // C itself stays what it is, or the run would go on extending a deleted component.
  if (comp && comp != &C && comp->TheType() == ctUserFunction && variable)
    comp = ChangeType(comp, kind);
  if (comp) {
    if (comp != &C && !ConnectedToC(comp) && AddConnector(comp))
      FAdded += 1;
    return comp;
  }

  const TPoint place = FreePlace(index, offset, kind);
  comp = Create(place.x, place.y, kind);
  // The automatic symbol was never the user's: no expression refers to it.
  comp->ReadSymbol(FModel.Host().VetSymbol(name, comp));
  FLookups.Created(comp);
  TakeValueLine(comp, name);
  FAdded += AddConnector(comp) ? 2 : 1;
  return comp;
}

// The definition of the user function among the lines, up to its "return", or "".
std::string TExtension::Definition(const std::string& symbol) {
  if (!FDefinitions) {
    FDefinitions.emplace();
    for (size_t i = 0; i < Written().size(); ++i)
      if (const std::string name = DefinedFunction(Written()[i]); !name.empty())
        FDefinitions->try_emplace(name, i);
  }
  const auto it = FDefinitions->find(symbol);
  return it == FDefinitions->end() ? "" : DefinitionFrom(Written(), it->second);
}

const TLines& TExtension::Written() {
  if (!FWritten)
    FWritten = WrittenLines(C.Expression());
  return *FWritten;
}

bool TExtension::IsVariable(const std::string& name) const {
  const auto it = FNames.find(name);
  return it != FNames.end() && it->second.Variable;
}

bool TExtension::MayNeedParameter(const std::string& name) const {
  const auto it = FNames.find(name);
  return it != FNames.end() && (it->second.Variable || it->second.Named);
}

TLines TExtension::Undefined() const {
  TLines names;
  for (const auto& [name, use] : FNames)
    if ((use.Variable || use.Named) && !use.Defined)
      names.push_back(name);
  std::ranges::sort(names);
  return names;
}

void TExtension::EnsureFunction(const std::string& name) {
  const auto index = std::distance(FFunctions.begin(), FFunctions.find(name));
  FNames[name].Named = true;
  TTovalComponent* f = Ensure(static_cast<int>(index), 100, ctUserFunction, name);
  if (const std::string definition = Definition(f->Symbol()); !definition.empty())
    f->SetExpression(definition);
}

void TExtension::NoteLine(const std::string& line) {
  TMATLABParser& parser = FLookups.Parser();
  ParseAlone(parser, line);
  for (const std::string& name : UnknownNames(parser, gVariable))
    if (!FFunctions.contains(name))
      FNames[name].Variable = true;
  TLines brought;
  for (const std::string& name : UnknownNames(parser, gFunction))
    if (!IsVariable(name) && FFunctions.insert(name).second)
      brought.push_back(name);
  // Functions met before are in place already.
  for (const std::string& name : brought)
    EnsureFunction(name);
}

void TExtension::AddStatevar(int index, const std::string& entry) {
  const std::string name = TrimBlanks(entry.substr(0, entry.find_first_of("'(=")));
  TTovalComponent* s = Ensure(index, -80, ctStatevar, name);
  FNames[name].Named = true;
  // Only a vector or matrix left-hand side such as x(1:3)' or x(1:3,1:2)' says something about
  // the dimensions; a plain one leaves the model's as they are.
  const size_t colon = entry.find(':');
  if (colon == std::string::npos)
    return;
  FModel.SetIsMatrix(true);
  if (const int rows = LeadingNumber(entry.substr(colon + 1)); rows > 0)
    s->SetNRows(rows);
  const size_t colon2 = entry.find(':', colon + 1);
  if (colon2 == std::string::npos)
    return;
  if (const int cols = LeadingNumber(entry.substr(colon2 + 1)); cols > 0)
    s->SetNCols(cols);
}

void TExtension::AddExternvar(int index, const std::string& entry) {
  const std::string name = FirstWord(entry);
  auto* externvar = dynamic_cast<TExternvar*>(Ensure(index, 100, ctExternvar, name));
  if (!externvar)
    return;
  if (Contains(entry, "-"))
    externvar->SetOutsideRange(OutsideRangeOf(entry));
  if (const std::string value = DefaultValue(entry, name); !value.empty())
    externvar->SetExpression(value);
}

void TExtension::TakeDataFile() {
  FModel.DocumentLink().SetExternDatafile(FLookups.DataFile());
}

// From the last to the first in list order.
void TExtension::DeleteUnusedConnectors() {
  if (C.TheType() == ctStatevar)
    return;
  std::vector<TTovalComponent*> unused;
  for (TTovalComponent* p : FLookups.ConnectorsInto(&C)) {
    const TTovalComponent* from = p->From();
    if (from && (!IsVarLike(from->TheType()) || !MayNeedParameter(from->Symbol())))
      unused.push_back(p);
  }
  std::ranges::sort(unused, std::greater<>(),
                    [this](const TTovalComponent* p) { return FModel.ListIndex(p); });
  for (TTovalComponent* p : unused)
    FLookups.DeleteConnector(p);
}

void TExtension::AddDefined(const std::string& entry) {
  for (const std::string& name : SplitAt(entry, ","))
    FNames[name].Defined = true;
}

void TExtension::AddDefinepars(const std::string& rest) {
  const std::string list = DropFinalSemicolon(rest);
  const bool commas = list.find(',') != std::string::npos;
  for (const std::string& piece : SplitAt(list, commas ? "," : " "))
    if (const std::string name = TrimBlanks(piece); !name.empty())
      FNames[name].Named = true;
}

// A line takes its left-hand side apart, then declares, defines or uses names.
void TExtension::ReadLine(std::string& L, bool& inFunction) {
  if (!Contains(L, "function ") && PosAssignment(L) > 0) {
    const size_t eq = L.find('=');
    const size_t stop = L.find_first_of("'(=");
    if (L[stop] != '=')
      FS.push_back(TrimBlanks(L.substr(0, eq + 1)));
    AddDefined(TrimBlanks(L.substr(0, stop)));
    L.erase(0, eq + 1);
  }
  if (Contains(L, "function "))
    inFunction = true;
  if (const size_t p = L.find("defextern "); p != std::string::npos) {
    std::string rest = TrimBlanks(L.substr(p + 10));
    RemoveAll(rest, '\'');
    FX.push_back(rest);
    AddDefined(FirstWord(rest));
  } else if (const size_t d = L.find("definepars "); d != std::string::npos) {
    AddDefinepars(TrimBlanks(L.substr(d + 11)));
  } else if (Contains(L, "return")) {
    inFunction = false;
  } else if (!inFunction) {
    NoteLine(L);
  }
}

// Comment lines are skipped; one buffer serves every line of a long block.
void TExtension::ReadLines() {
  const std::string text = NameText(C.Expression());
  bool inFunction = false;
  std::string line;
  for (size_t start = 0; start <= text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    line.assign(text, start, end - start);
    start = end + 1;
    if (line.ends_with('\r'))
      line.pop_back();
    if (!line.starts_with("%"))
      ReadLine(line, inFunction);
  }
}

// State variables above C, then parameters and external variables below it.
void TExtension::AddComponents() {
  SortNames(FS);
  int i = 0;
  for (const std::string& entry : FS)
    AddStatevar(i++, entry);
  SortNames(FX);
  int k = 0;
  for (const std::string& name : Undefined())
    Ensure(k++, 100, ctParameter, name);
  for (const std::string& entry : FX)
    AddExternvar(k++, entry);
}

int TExtension::Run() {
  ReadLines();
  AddComponents();
  TakeDataFile();

  FModel.SetSelected(nullptr);
  FLookups.UpdateConnections();
  DeleteUnusedConnectors();
  // Without a definition the block stays as the user wrote it.
  if (Contains(C.Expression(), "function "))
    C.SetExpression(WithoutFunctions(Written()));
  return FAdded;
}

// The names that the values of the attached state variables need, and in turn the values of
// the parameters they name: the commands' initial-value and parameter lines define them, though
// no connector can show it.
template <class Isolated> TNameSet NamesValuesNeed(const TTovalModel& model, Isolated isolated) {
  TMATLABParser parser;
  parser.SetOptimize(false);
  std::vector<const TTovalComponent*> pending;
  for (const auto& c : model.ComponentList())
    if (c->TheType() == ctStatevar && !isolated(c.get()))
      pending.push_back(c.get());
  TNameSet needed;
  while (!pending.empty()) {
    const TTovalComponent* c = pending.back();
    pending.pop_back();
    ParseAlone(parser, c->Expression());
    for (const std::string& name : UnknownNames(parser, gAll)) {
      if (!needed.insert(name).second)
        continue;
      if (const TTovalComponent* p = model.FindComponent(name); p && p->TheType() == ctParameter)
        pending.push_back(p);
    }
  }
  return needed;
}

// Components nothing is attached to go, from the last to the first, unless a value needs them.
void DeleteIsolatedUnlessNeeded(TTovalModel& model) {
  const std::vector<TTovalComponent*> isolated = model.IsolatedComponents();
  if (isolated.empty())
    return;
  const std::unordered_set<const TTovalComponent*> loose(isolated.begin(), isolated.end());
  const TNameSet needed =
      NamesValuesNeed(model, [&](const TTovalComponent* c) { return loose.contains(c); });
  model.DeleteIsolatedComponents(
      [&](const TTovalComponent& c) { return needed.contains(c.Symbol()); });
}

} // namespace

int TTovalComponent::ExtractParameters() {
  TExtendLookups lookups(*FTheModel);
  return TExtension(*this, lookups).Run();
}

std::string ExtendScheme(TTovalModel& model) {
  const int c0 = model.Count();
  std::vector<TTovalComponent*> open;
  for (const auto& c : model.ComponentList())
    if (c->TheType() == ctConnector && (!c->From() || !c->aTo()))
      open.push_back(c.get());
  for (auto it = open.rbegin(); it != open.rend(); ++it)
    model.DeleteComp(*it);

  int a = 0;
  TTovalComponent* selected = model.Selected();
  if (selected && !selected->Expression().empty()) {
    model.SetSelected(nullptr);
    a = selected->ExtractParameters();
  } else {
    // Extracting adds, deletes and re-types components: they are found again by their keys.
    std::vector<uint64_t> keys;
    for (const auto& c : model.ComponentList())
      if (!c->Expression().empty())
        keys.push_back(model.UndoKey(c.get()));
    TExtendLookups lookups(model);
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
      if (TTovalComponent* c = model.FindByUndoKey(*it))
        a += TExtension(*c, lookups).Run();
    DeleteIsolatedUnlessNeeded(model);
  }

  const int c1 = model.Count();
  if (a == 0 && c0 + a == c1)
    return "No problems found";
  model.Host().UpdatePaintBox();
  return std::to_string(c0 + a - c1) + " component(s) removed; " + std::to_string(a) + " new added";
}
