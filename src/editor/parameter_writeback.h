#pragma once
// Values tried out in a run (the results window's sliders) written back into the model's
// parameters as one undo step.
#include <string>
#include <vector>

class TModelDocument;
class TTovalModel;

struct TParameterValue {
  std::string Name;
  std::string Value;
};

// Writes each value into the parameter of its name as the undo step "Set parameters". Returns the
// names the model has no parameter of; nothing is written for them.
std::vector<std::string> WriteParameterValues(TTovalModel& model,
                                              const std::vector<TParameterValue>& values);

struct TParameterWriteBack {
  // The names that are no parameter of the model.
  std::vector<std::string> Missing;
  // Why the document's texts could not be rewritten, or empty.
  std::string CompileError;
};

// Writes the values into the document's scheme and rewrites its texts from it, so that the next
// run and a save see them.
TParameterWriteBack WriteBackParameters(TModelDocument& doc,
                                        const std::vector<TParameterValue>& values);
