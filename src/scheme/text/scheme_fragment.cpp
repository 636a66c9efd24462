#include "scheme/text/scheme_fragment.h"

#include "expr/text_trim.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"
#include "scheme/text/scheme_text.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

constexpr std::string_view MarkLine = "%cpy=skizza components";
constexpr std::string_view CountKey = "%end=";
constexpr std::string_view SymbolKey = "%sym=";
constexpr std::string_view MatrixLine = "%vec=1";

// Copies that would lie on components move right and down by this step until none does; a scheme
// crowded beyond the last step takes the copies there.
constexpr int PasteStep = 20;
constexpr int MaxPasteSteps = 1000;

using TComponentSet = std::unordered_set<const TTovalComponent*>;

bool IsHeader(std::string_view line) {
  return line.starts_with("%[");
}

// The names an expression uses, and anything else spelt like one.
std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> words;
  for (size_t i = 0; i < s.size();) {
    if (!IsWordChar(s[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < s.size() && IsWordChar(s[end]))
      ++end;
    words.push_back(s.substr(i, end - i));
    i = end;
  }
  return words;
}

// A numbered symbol gets the next free number; another one starts numbering.
std::string NumberingBase(const std::string& symbol) {
  const size_t end = symbol.find_last_not_of("0123456789");
  return end == std::string::npos ? std::string("X") : symbol.substr(0, end + 1);
}

// The components of scheme lines in a model of their own, sized as the lines say.
void ReadFragment(TTovalModel& fragment, const std::vector<std::string>& lines) {
  fragment.SetIsMatrix(std::find(lines.begin(), lines.end(), MatrixLine) != lines.end());
  AddSchemeComponents(fragment, lines);
}

// ---- Copying

// The chosen components, the clouds of their flows and trains, and whatever connects two of them.
TComponentSet CopiedSet(const TTovalModel& model, const std::vector<TTovalComponent*>& chosen) {
  TComponentSet set;
  for (const TTovalComponent* c : chosen) {
    if (!c)
      continue;
    set.insert(c);
    if (!IsFlowKind(c->TheType()))
      continue;
    for (const TTovalComponent* end : {c->From(), c->aTo()})
      if (end && end->TheType() == ctCloud)
        set.insert(end);
  }
  // A connector may end on a flow that joins the copy only in this walk.
  for (bool grown = true; grown;) {
    grown = false;
    for (const auto& c : model.ComponentList()) {
      if (!c->IsConnector() || set.contains(c.get()) || !set.contains(c->From()) ||
          !set.contains(c->aTo()))
        continue;
      set.insert(c.get());
      grown = true;
    }
  }
  return set;
}

// A connector means nothing with an end outside the copy.
bool StaysBehind(const TTovalComponent& c, const TComponentSet& set) {
  return c.TheType() == ctConnector && !(set.contains(c.From()) && set.contains(c.aTo()));
}

// The blocks of the components. A symbol that the blocks would hold twice, or not at all, is
// numbered afresh: reading shares one block among the components of a symbol.
std::vector<std::string> CopiedBlocks(const TTovalModel& model,
                                      const std::vector<const TTovalComponent*>& comps) {
  std::vector<std::string> lines;
  if (model.IsMatrix())
    lines.emplace_back(MatrixLine);
  std::unordered_set<std::string> written;
  const auto isWritten = [&written](const std::string& s) { return written.contains(s); };
  std::unordered_map<std::string, int> numbers;
  for (const TTovalComponent* c : comps) {
    std::vector<std::string> block;
    SaveToString(*c, block);
    if (c->Symbol().empty() || !written.insert(c->Symbol()).second) {
      const std::string base = NumberingBase(c->Symbol());
      const std::string fresh = model.UniqueSymbol(base, numbers[base], isWritten);
      written.insert(fresh);
      block[1] = std::string(SymbolKey) + fresh;
    }
    lines.insert(lines.end(), block.begin(), block.end());
  }
  return lines;
}

// A cloud centred on the end point takes the place of what the flow's end was attached to.
void EndOnCloud(TTovalModel& fragment, TTovalComponent& flow, bool atStart) {
  const int x = atStart ? flow.FromX() : flow.X();
  const int y = atStart ? flow.FromY() : flow.Y();
  TTovalComponent* cloud = fragment.AddAt(x, y, ctCloud);
  cloud->SetX(x - cloud->width() / 2);
  cloud->SetY(y - cloud->height() / 2);
  fragment.Connect(&flow, cloud, atStart);
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += line + "\r\n";
  return text;
}

// ---- Pasting

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    if (end > start)
      lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

bool HasControlCharacter(std::string_view line) {
  return std::any_of(line.begin(), line.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && c != '\t') || u == 0x7F;
  });
}

std::string Refusal(const std::string& why) {
  return "Cannot paste: " + why;
}

// Why the lines are no whole copy of components; empty when they are one.
std::string FragmentError(const std::vector<std::string>& lines) {
  if (lines.empty() || lines.front() != MarkLine)
    return Refusal("the clipboard holds no copied components.");
  if (!lines.back().starts_with(CountKey))
    return Refusal("the copied components are incomplete, their last line is missing.");
  const std::string_view count = std::string_view(lines.back()).substr(CountKey.size());
  size_t announced = 0;
  const auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), announced);
  if (ec != std::errc() || end != count.data() + count.size())
    return Refusal("the number of copied components is unreadable.");
  size_t found = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (HasControlCharacter(lines[i]))
      return Refusal("line " + std::to_string(i + 1) + " of the copy holds a control character.");
    if (!IsHeader(lines[i]))
      continue;
    ++found;
    if (i + 1 == lines.size() || !lines[i + 1].starts_with(SymbolKey))
      return Refusal("the copied component in line " + std::to_string(i + 1) + " has no symbol.");
  }
  if (found != announced)
    return Refusal("the copied components are incomplete: " + std::to_string(announced) +
                   " announced, " + std::to_string(found) + " found.");
  if (found == 0)
    return Refusal("the copy holds no components.");
  return {};
}

// What the copy's blocks became: a block of a kind unknown here is lost, and a symbol held twice
// would have the two components share one block.
std::string ReadingError(const TTovalModel& fragment, const std::vector<std::string>& lines) {
  if (static_cast<size_t>(fragment.Count()) !=
      static_cast<size_t>(std::count_if(lines.begin(), lines.end(), IsHeader)))
    return Refusal("a copied component is of a kind this program does not know.");
  std::unordered_set<std::string_view> symbols;
  for (const auto& c : fragment.ComponentList()) {
    if (c->Symbol().empty())
      return Refusal("a copied " + c->TypeStr() + " has no symbol.");
    if (!symbols.insert(c->Symbol()).second)
      return Refusal("the symbol \"" + c->Symbol() + "\" is copied twice.");
  }
  return {};
}

// A model holds continuous or discrete flows, never both.
std::string FlowKindError(const TTovalModel& fragment, const TTovalModel& model) {
  bool flows = false, trains = false;
  for (const auto& c : fragment.ComponentList()) {
    flows = flows || c->TheType() == ctFlow;
    trains = trains || c->TheType() == ctTrain;
  }
  if (flows && trains)
    return Refusal("the copy holds both continuous and discrete flows.");
  if (trains && model.ModelKind() == mkFlow)
    return Refusal("the copy holds discrete flows, and this model continuous ones.");
  if (flows && model.ModelKind() == mkTrain)
    return Refusal("the copy holds continuous flows, and this model discrete ones.");
  return {};
}

// Each copied symbol that the model holds already is numbered afresh, avoiding every name the
// copy uses, so that no copied expression comes to mean another component; the copied
// expressions follow.
void RenameClashes(TTovalModel& fragment, const TTovalModel& model) {
  std::unordered_set<std::string> used;
  for (const auto& c : fragment.ComponentList()) {
    used.insert(c->Symbol());
    for (const std::string* text : {&c->Expression(), &c->Expression2()})
      for (std::string& w : Words(*text))
        used.insert(std::move(w));
  }
  const auto isUsed = [&used](const std::string& s) { return used.contains(s); };
  std::unordered_map<std::string, std::string> fresh;
  std::unordered_map<std::string, int> numbers;
  for (const auto& c : fragment.ComponentList()) {
    if (model.IsUnique(c->Symbol(), nullptr))
      continue;
    const std::string base = NumberingBase(c->Symbol());
    std::string name = model.UniqueSymbol(base, numbers[base], isUsed);
    used.insert(name);
    fresh[c->Symbol()] = name;
    c->ReadSymbol(name);
  }
  if (fresh.empty())
    return;
  // No fresh name occurs in the copy, so renaming one after the other is renaming all at once.
  const auto renamed = [&fresh](std::string s) {
    for (const std::string& w : Words(s))
      if (auto it = fresh.find(w); it != fresh.end())
        s = RenameWord(std::move(s), w, it->second);
    return s;
  };
  for (const auto& c : fragment.ComponentList()) {
    c->ReadExpression(renamed(c->Expression()));
    c->SetExpression2(renamed(c->Expression2()));
  }
}

// How many steps the copies move so that none lies where a component of the model lies.
int PasteSteps(const TTovalModel& fragment, const TTovalModel& model) {
  std::set<std::pair<int, int>> occupied;
  for (const auto& c : model.ComponentList())
    occupied.insert({c->X(), c->Y()});
  int n = 0;
  for (; n < MaxPasteSteps; ++n) {
    const int d = n * PasteStep;
    const bool lies = std::any_of(fragment.ComponentList().begin(), fragment.ComponentList().end(),
                                  [&](const auto& c) {
                                    return occupied.contains({c->X() + d, c->Y() + d});
                                  });
    if (!lies)
      break;
  }
  return n;
}

void Move(TTovalModel& fragment, int d) {
  for (const auto& c : fragment.ComponentList()) {
    c->SetX(c->X() + d);
    c->SetY(c->Y() + d);
    if (c->FromX() != NoCoord)
      c->SetFromX(c->FromX() + d);
    if (c->FromY() != NoCoord)
      c->SetFromY(c->FromY() + d);
  }
}

} // namespace

std::string CopySchemeFragment(const TTovalModel& model,
                               const std::vector<TTovalComponent*>& components) {
  const TComponentSet set = CopiedSet(model, components);
  std::vector<const TTovalComponent*> comps;
  for (const auto& c : model.ComponentList())
    if (set.contains(c.get()) && !StaysBehind(*c, set))
      comps.push_back(c.get());
  if (comps.empty())
    return {};
  TTovalModel fragment;
  ReadFragment(fragment, CopiedBlocks(model, comps));
  // Every block was written here, so the two lists match one to one.
  for (size_t i = 0; i < comps.size() && i < static_cast<size_t>(fragment.Count()); ++i) {
    const TTovalComponent& c = *comps[i];
    TTovalComponent& copy = *fragment.Components(static_cast<int>(i));
    if (!IsFlowKind(c.TheType()))
      continue;
    if (c.From() && !set.contains(c.From()))
      EndOnCloud(fragment, copy, true);
    if (c.aTo() && !set.contains(c.aTo()))
      EndOnCloud(fragment, copy, false);
  }
  std::vector<std::string> lines{std::string(MarkLine)};
  if (fragment.IsMatrix())
    lines.emplace_back(MatrixLine);
  SaveComponentsToString(fragment, lines);
  lines.push_back(std::string(CountKey) + std::to_string(fragment.Count()));
  return JoinLines(lines);
}

TPasteResult PasteSchemeFragment(TTovalModel& model, std::string_view text) {
  TPasteResult result;
  const std::vector<std::string> lines = SplitLines(text);
  result.Error = FragmentError(lines);
  if (!result.Error.empty())
    return result;
  TTovalModel fragment;
  ReadFragment(fragment, lines);
  result.Error = ReadingError(fragment, lines);
  if (result.Error.empty())
    result.Error = FlowKindError(fragment, model);
  if (!result.Error.empty())
    return result;

  // Whatever the editors hold belongs to the selected component and may rename it.
  model.SetSelected(nullptr);
  RenameClashes(fragment, model);
  Move(fragment, PasteSteps(fragment, model) * PasteStep);
  std::vector<std::string> placed;
  SaveComponentsToString(fragment, placed);
  result.Pasted = AddSchemeComponents(model, placed);
  model.UpdateConnections();
  TUndoStep step(model, "Paste");
  for (TTovalComponent* pasted : result.Pasted)
    model.SaveUndo(pasted, uaCreated);
  model.MultiSelect(result.Pasted);
  return result;
}
