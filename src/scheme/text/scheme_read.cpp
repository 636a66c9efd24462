#include "scheme/text/scheme_text.h"

#include "expr/text_trim.h"
#include "expr/utf8_text.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>

namespace {

using TLines = std::span<const std::string>;

constexpr std::string_view SymbolKey = "%sym=";
constexpr std::string_view DataMarker = "%[data]";

// Coordinates and sizes beyond these cannot come from a drawing; taking them would only let the
// geometry overflow.
constexpr int CoordLimit = 1000000;
constexpr int SizeLimit = 10000;

// The key is the line's characters 2 to 4, whatever its marker character.
std::string_view Key(std::string_view line) {
  return line.size() < 2 ? std::string_view() : line.substr(1, 3);
}

// The value starts at character 6.
std::string_view Value(std::string_view line) {
  if (line.size() < 5)
    return {};
  // Where a character of several bytes stands in place of the "=", its remaining bytes do not
  // belong to the value: a value starting inside a character would make the saved file invalid
  // UTF-8, and all of it would then read as Windows-1252.
  std::string_view value = line.substr(5);
  while (!value.empty() && IsUtf8Continuation(value.front()))
    value.remove_prefix(1);
  return value;
}

bool IsHeader(std::string_view line) {
  return line.starts_with("%[");
}

// A whole decimal number within the limit, else 0.
int ReadInt(std::string_view text, int limit = CoordLimit) {
  text = TrimBlanksView(text);
  if (text.starts_with('+'))
    text.remove_prefix(1);
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty())
    return 0;
  return value < -limit || value > limit ? 0 : value;
}

// Matrix sizes below 1 mean nothing; such a size counts as 1.
int ReadSize(std::string_view text) {
  const int n = ReadInt(text, SizeLimit);
  return n < 1 ? 1 : n;
}

// The kinds by the names their headers carry; an empty name is a parameter.
std::optional<TComptype> KindOf(const TTovalModel& model, std::string_view name) {
  if (name.empty())
    return ctParameter;
  if (name == "Function")
    return ctAuxilvar;
  for (int k = 0; k < CompTypeCount; ++k) {
    const auto kind = static_cast<TComptype>(k);
    if (model.CompData(kind).TypeStr == name)
      return kind;
  }
  return std::nullopt;
}

struct THeader {
  std::string_view TypeName;
  int X = 0;
  int Y = 0;
};

// "%[" type ";" X ";" Y "]"; missing pieces read as empty.
THeader ParseHeader(std::string_view line) {
  std::string_view body = line.substr(2);
  const size_t close = body.find(']');
  if (close != std::string_view::npos)
    body = body.substr(0, close);
  THeader h;
  const size_t first = body.find(';');
  h.TypeName = body.substr(0, first);
  if (first == std::string_view::npos)
    return h;
  std::string_view rest = body.substr(first + 1);
  const size_t second = rest.find(';');
  h.X = ReadInt(rest.substr(0, second));
  if (second != std::string_view::npos)
    h.Y = ReadInt(rest.substr(second + 1));
  return h;
}

// Reads the blocks of one list. Looking a block up by symbol goes through an index of the first
// "%sym=" line of each symbol, built once, so that a large scheme reads in linear time.
class TSchemeReader {
public:
  explicit TSchemeReader(TLines lines) : FLines(lines) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].starts_with(SymbolKey))
        FFirstSymbolLine.try_emplace(std::string_view(lines[i]).substr(SymbolKey.size()), i);
  }

  void ReadList(TTovalComponent& c) const {
    const auto found = FFirstSymbolLine.find(c.Symbol());
    if (found == FFirstSymbolLine.end())
      return;
    ForEachLine(found->second, [&](std::string_view line) { ReadCommon(c, line); });
    if (auto* connector = dynamic_cast<TConnector*>(&c))
      ForEachLine(found->second, [&](std::string_view line) { ReadConnector(*connector, line); });
    if (auto* flow = dynamic_cast<TFlow*>(&c))
      ForEachLine(found->second, [&](std::string_view line) { ReadFlow(*flow, line); });
    if (auto* externvar = dynamic_cast<TExternvar*>(&c))
      ForEachLine(found->second, [&](std::string_view line) { ReadExternvar(*externvar, line); });
  }

private:
  // From the symbol line on, up to and including the next header.
  template <typename F> void ForEachLine(size_t start, F&& f) const {
    for (size_t i = start; i < FLines.size(); ++i) {
      f(std::string_view(FLines[i]));
      if (IsHeader(FLines[i]))
        break;
    }
  }

  static void ConnectTo(TTovalComponent& c, std::string_view symbol, bool aFrom) {
    TTovalModel& model = *c.TheModel();
    if (TTovalComponent* named = model.FindComponent(std::string(symbol)))
      model.Connect(&c, named, aFrom);
  }

  static void ReadCommon(TTovalComponent& c, std::string_view line) {
    const std::string_view key = Key(line);
    const std::string_view value = Value(line);
    const bool matrix = c.TheModel()->IsMatrix();
    if (key == "fro")
      ConnectTo(c, value, true);
    else if (key == "to ")
      ConnectTo(c, value, false);
    else if (key == "exp")
      c.ReadExpression(std::string(TrimBlanksView(value)));
    else if (key == "ex2")
      c.SetExpression2(std::string(value));
    else if (key == "row")
      c.SetNRows(matrix ? ReadSize(value) : 1);
    else if (key == "col")
      c.SetNCols(matrix ? ReadSize(value) : 1);
    else if (key == "tex")
      c.SetText(std::string(value));
    else if (key == "hid")
      c.SetVisible(false);
    else if (key == "hdt")
      c.SetHasData(true);
    else if (key == "uni")
      c.SetTheUnit(std::string(value));
    else if (key == "des")
      c.SetDescription(std::string(value));
    else if (key == "frx")
      c.SetFromX(ReadInt(value));
    else if (key == "fry")
      c.SetFromY(ReadInt(value));
  }

  static void ReadConnector(TConnector& c, std::string_view line) {
    const std::string_view key = Key(line);
    int fromX = c.FromHelpXOff(), fromY = c.FromHelpYOff();
    int toX = c.HelpXOff(), toY = c.HelpYOff();
    if (key == "FHX")
      fromX = ReadInt(Value(line));
    else if (key == "FHY")
      fromY = ReadInt(Value(line));
    else if (key == "THX")
      toX = ReadInt(Value(line));
    else if (key == "THY")
      toY = ReadInt(Value(line));
    else
      return;
    c.SetHelpOffsets(fromX, fromY, toX, toY);
  }

  static void ReadFlow(TFlow& f, std::string_view line) {
    const std::string_view key = Key(line);
    if (key == "Vax")
      f.SetValveX(ReadInt(Value(line)));
    else if (key == "Vay")
      f.SetValveY(ReadInt(Value(line)));
    else if (key == "VeV")
      f.SetVertValve(Value(line) == "True");
  }

  static void ReadExternvar(TExternvar& e, std::string_view line) {
    if (Key(line) != "oor")
      return;
    const int range = ReadInt(Value(line));
    if (range >= tsNoCycle && range <= tsCycleFloor)
      e.SetOutsideRange(static_cast<TOutsideRange>(range));
  }

  TLines FLines;
  std::unordered_map<std::string_view, size_t> FFirstSymbolLine;
};

// First pass: the description, the data source, the matrix switch and the time unit.
TSchemeSettings ReadSettings(TTovalModel& model, TLines AList) {
  TSchemeSettings settings;
  for (const std::string& line : AList) {
    if (line.starts_with("%com=")) {
      settings.Description.push_back(line.substr(5));
    } else if (line.starts_with("%dat=")) {
      settings.DataLine = true;
      settings.DataFile = line.substr(5);
      if (settings.DataFile == "-intern") {
        settings.DataIntern = true;
        settings.DataFile.clear();
      }
    } else if (line.starts_with("%vec=1")) {
      model.SetIsMatrix(true);
    } else if (line.starts_with(TimeUnitKey)) {
      model.SetTimeUnit(line.substr(TimeUnitKey.size()));
    }
  }
  return settings;
}

// Second pass: a component for every known header, named by the "sym" line after it. Loading
// records each creation as the model's AddComponent does; added components are recorded by the
// caller once they are wired.
std::vector<TTovalComponent*> CreateComponents(TTovalModel& model, TLines AList, bool record) {
  std::vector<TTovalComponent*> created;
  TTovalComponent* current = nullptr;
  for (const std::string& line : AList) {
    if (IsHeader(line)) {
      current = nullptr;
      const THeader h = ParseHeader(line);
      const std::optional<TComptype> kind = KindOf(model, h.TypeName);
      if (!kind)
        continue;
      current = record ? model.AddComponent(h.X, h.Y, *kind) : model.AddAt(h.X, h.Y, *kind);
      // A connector takes the point given as its start; the header holds its end.
      current->SetX(h.X);
      current->SetY(h.Y);
      created.push_back(current);
      continue;
    }
    if (current && Key(line) == "sym")
      current->ReadSymbol(std::string(Value(line)));
  }
  return created;
}

// The lines before the data block.
TLines SchemeText(const std::vector<std::string>& AList) {
  return TLines(AList).first(SchemeTextEnd(AList));
}

} // namespace

size_t SchemeTextEnd(const std::vector<std::string>& AList) {
  return static_cast<size_t>(std::find(AList.begin(), AList.end(), DataMarker) - AList.begin());
}

void ReadList(TTovalComponent& comp, const std::vector<std::string>& AList) {
  TSchemeReader(SchemeText(AList)).ReadList(comp);
}

TSchemeSettings ReadScheme(TTovalModel& model, const std::vector<std::string>& AList) {
  model.SetIsMatrix(false);
  model.SetTimeUnit("");
  const TLines text = SchemeText(AList);
  TSchemeSettings settings = ReadSettings(model, text);
  CreateComponents(model, text, true);
  const TSchemeReader reader(text);
  for (int i = 0; i < model.Count(); ++i)
    reader.ReadList(*model.Components(i));
  model.UpdateConnections();
  return settings;
}

std::vector<TTovalComponent*> AddSchemeComponents(TTovalModel& model,
                                                  const std::vector<std::string>& AList) {
  const TLines text = SchemeText(AList);
  const std::vector<TTovalComponent*> added = CreateComponents(model, text, false);
  const TSchemeReader reader(text);
  for (TTovalComponent* c : added)
    reader.ReadList(*c);
  return added;
}
