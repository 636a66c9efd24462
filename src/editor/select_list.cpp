#include "editor/select_list.h"

#include "scheme/components/components.h"
#include "scheme/model/model.h"

#include <cstdint>

std::string SelectEntryText(const TTovalComponent& comp) {
  std::string s = comp.TypeStr() + ": " + comp.Symbol();
  if (!comp.Description().empty())
    return s + " = " + comp.Description();
  if (comp.From() && comp.aTo())
    return s + " connects " + comp.From()->Symbol() + " with " + comp.aTo()->Symbol();
  if (!comp.Expression().empty())
    return s + " = " + comp.Expression();
  return s;
}

namespace {

bool SwitchesFlowKind(TComptype from, TComptype to) {
  return (from == ctFlow && to == ctTrain) || (from == ctTrain && to == ctFlow);
}

} // namespace

void ChangeTypes(TTovalModel& model, const std::vector<TTovalComponent*>& list, TComptype newType) {
  // Changing a type replaces the component, so later entries are found again by their keys.
  std::vector<uint64_t> keys;
  keys.reserve(list.size());
  for (const TTovalComponent* c : list)
    keys.push_back(model.UndoKey(c));
  for (uint64_t key : keys) {
    TTovalComponent* comp = key ? model.FindByUndoKey(key) : nullptr;
    if (!comp)
      continue;
    model.SetSelected(comp);
    if (!SwitchesFlowKind(comp->TheType(), newType)) {
      model.ChangeType(comp, newType);
      continue;
    }
    // A copy: the model's list of a kind is refilled while components are replaced.
    const std::vector<TTovalComponent*> sameKind = model.CompsOfType(comp->TheType());
    for (TTovalComponent* c : sameKind)
      model.ChangeType(c, newType);
  }
}
