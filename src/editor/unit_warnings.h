#pragma once
// The unit check's findings as the check dialog walks them: warnings, each about a component.
#include <string>

class TTovalComponent;
class TTovalModel;
struct TUnitFinding;

// The component a finding is about, found by its symbol (or by its ID when the finding names
// none); null for the model as a whole or a component no longer in the model.
TTovalComponent* FindingComponent(const TTovalModel& model, const TUnitFinding& finding);

// The line the check dialog shows: "Warning in N: ..." or, for the whole model, "Warning: ...".
std::string UnitWarningText(const TUnitFinding& finding);
