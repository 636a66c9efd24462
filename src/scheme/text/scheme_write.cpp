#include "scheme/text/scheme_text.h"

#include "scheme/components/components.h"
#include "scheme/model/model.h"

namespace {

// A value must stay on its line: a raw line break would end it and turn the rest into lines of
// their own, so breaks take the encoded form expressions use anyway.
std::string OneLine(const std::string& value) {
  if (value.find_first_of("\r\n") == std::string::npos)
    return value;
  std::string s;
  s.reserve(value.size() + 2);
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c != '\r' && c != '\n') {
      s += c;
      continue;
    }
    if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n')
      ++i;
    s += "\\n";
  }
  return s;
}

void AddText(std::vector<std::string>& AList, const char* key, const std::string& value) {
  if (!value.empty())
    AList.push_back(key + OneLine(value));
}

// An empty text is written too when reading would otherwise give the kind's start value.
void AddText(std::vector<std::string>& AList, const char* key, const std::string& value,
             const std::string& creationValue) {
  if (value.empty() && !creationValue.empty())
    AList.emplace_back(key);
  AddText(AList, key, value);
}

void AddInt(std::vector<std::string>& AList, const char* key, int value) {
  AList.push_back(key + std::to_string(value));
}

void SaveCommon(const TTovalComponent& c, std::vector<std::string>& AList) {
  AList.push_back("%[" + c.TypeStr() + ";" + std::to_string(c.X()) + ";" + std::to_string(c.Y()) +
                  "]");
  AList.push_back("%sym=" + OneLine(c.Symbol()));
  const TCreationTexts& creation = CreationTexts(c.TheType());
  AddText(AList, "%exp=", c.Expression(), creation.Expression);
  AddText(AList, "%ex2=", c.Expression2(), creation.Expression2);
  AddText(AList, "%tex=", c.Text(), creation.Text);
  if (!c.Visible())
    AList.emplace_back("%hid=t");
  if (c.HasData() && c.TheType() != ctExternvar)
    AList.emplace_back("%hdt=t");
  AddText(AList, "%uni=", c.TheUnit());
  AddText(AList, "%des=", c.Description());
  if (c.From())
    AList.push_back("%fro=" + OneLine(c.From()->Symbol()));
  if (c.aTo())
    AList.push_back("%to =" + OneLine(c.aTo()->Symbol()));
  if (c.NCols() != 1)
    AddInt(AList, "%col=", c.NCols());
  if (c.NRows() != 1)
    AddInt(AList, "%row=", c.NRows());
  if (c.FromX() != NoCoord)
    AddInt(AList, "%frx=", c.FromX());
  if (c.FromY() != NoCoord)
    AddInt(AList, "%fry=", c.FromY());
}

void SaveConnectorPart(const TConnector& c, std::vector<std::string>& AList) {
  if (c.FromHelpXOff() != NoCoord) {
    AddInt(AList, "%FHX=", c.FromHelpXOff());
    AddInt(AList, "%FHY=", c.FromHelpYOff());
  }
  if (c.HelpXOff() != NoCoord) {
    AddInt(AList, "%THX=", c.HelpXOff());
    AddInt(AList, "%THY=", c.HelpYOff());
  }
}

void SaveFlowPart(const TFlow& f, std::vector<std::string>& AList) {
  AddInt(AList, "%Vax=", f.ValveX());
  AddInt(AList, "%Vay=", f.ValveY());
  AList.emplace_back(f.VertValve() ? "$VeV=True" : "$VeV=False");
}

// The option for times outside the data travels with the component, so that compiling does not
// fall back to the default and overwrite the user's "defextern" option.
void SaveExternvarPart(const TExternvar& e, std::vector<std::string>& AList) {
  if (e.OutsideRange() != tsNoCycle)
    AddInt(AList, "%oor=", e.OutsideRange());
}

} // namespace

std::string TimeUnitLine(const TTovalModel& model) {
  const std::string& unit = model.TimeUnit();
  return unit.empty() ? std::string() : std::string(TimeUnitKey) + OneLine(unit);
}

void SaveToString(const TTovalComponent& comp, std::vector<std::string>& AList) {
  SaveCommon(comp, AList);
  if (auto* connector = dynamic_cast<const TConnector*>(&comp))
    SaveConnectorPart(*connector, AList);
  if (auto* flow = dynamic_cast<const TFlow*>(&comp))
    SaveFlowPart(*flow, AList);
  if (auto* externvar = dynamic_cast<const TExternvar*>(&comp))
    SaveExternvarPart(*externvar, AList);
}

void SaveComponentsToString(const TTovalModel& model, std::vector<std::string>& AList) {
  for (const auto& c : model.ComponentList())
    if (!c->IsConnector())
      SaveToString(*c, AList);
  for (const auto& c : model.ComponentList())
    if (c->IsConnector())
      SaveToString(*c, AList);
}
