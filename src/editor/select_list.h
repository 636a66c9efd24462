#pragma once
// What the component search lists, and re-typing a list of components.
#include "scheme/components/comptypes.h"

#include <string>
#include <vector>

class TTovalComponent;
class TTovalModel;

// One line per component: kind, symbol and what tells it apart (description, ends or expression).
std::string SelectEntryText(const TTovalComponent& comp);

// Changes each component of list in order into newType. Turning a flow into a discrete flow or
// back changes every component of that kind, so that a model never mixes the two.
void ChangeTypes(TTovalModel& model, const std::vector<TTovalComponent*>& list, TComptype newType);
