#pragma once
// The dimensional check of a model: the unit of every equation's right-hand side inferred from the
// unit texts of the components it uses, compared with what the drawing says it must be.
#include <string>
#include <string_view>
#include <vector>

class TTovalModel;

// One finding, always a warning: it never blocks saving or handing the model back.
struct TUnitFinding {
  int ComponentId = -1; // -1, with a blank symbol: the model as a whole
  std::string Symbol;
  std::string Message; // a whole sentence naming the expected and the found unit
};

// The unit skizza inferred for a component, in the model's unit style.
struct TInferredUnit {
  int ComponentId = 0;
  std::string Symbol;
  std::string Unit; // "?" when nothing tells it
  // "unit inferred" for a parameter without a unit whose uses told it: information, no finding.
  std::string Note;
};

struct TUnitCheck {
  std::vector<TUnitFinding> Findings;
  std::vector<TInferredUnit> Inferred;
};

// Checks every component of the model. timeUnit is a unit text; a blank one turns the
// flow-per-time rule off (a finding says so).
TUnitCheck CheckUnits(const TTovalModel& model, std::string_view timeUnit);
