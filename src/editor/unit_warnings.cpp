// The unit check's findings as the check dialog walks them.
#include "editor/unit_warnings.h"

#include "scheme/model/model.h"
#include "units/unit_check.h"

// A finding that names a symbol is looked up only by that symbol, even if it also carries an ID. A
// negative ID gives null without any lookup.
TTovalComponent* FindingComponent(const TTovalModel& model, const TUnitFinding& finding) {
  if (!finding.Symbol.empty())
    return model.FindComponent(finding.Symbol);
  return finding.ComponentId >= 0 ? model.FindComponentByID(finding.ComponentId) : nullptr;
}

// An empty symbol marks a finding about the whole model.
std::string UnitWarningText(const TUnitFinding& finding) {
  if (finding.Symbol.empty())
    return "Warning: " + finding.Message;
  return "Warning in " + finding.Symbol + ": " + finding.Message;
}
