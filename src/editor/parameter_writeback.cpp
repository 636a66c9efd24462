// Writing tried-out parameter values back into the scheme and the model file's texts.
#include "editor/parameter_writeback.h"

#include "modelfile/compile.h"
#include "modelfile/document.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"

#include <exception>

// Parameters are found by name. A component that has the name but is not a parameter is reported
// as missing too. A value equal to the present expression is skipped and leaves no undo entry, so
// writing the same values again changes nothing.
std::vector<std::string> WriteParameterValues(TTovalModel& model,
                                              const std::vector<TParameterValue>& values) {
  std::vector<std::string> missing;
  TUndoStep step(model, "Set parameters");
  for (const TParameterValue& v : values) {
    TTovalComponent* comp = model.FindComponent(v.Name);
    if (!comp || comp->TheType() != ctParameter) {
      missing.push_back(v.Name);
      continue;
    }
    if (comp->Expression() == v.Value)
      continue;
    // The undo entry is saved before the expression changes, so that undoing brings back the old
    // expression.
    model.SaveUndo(comp, uaChanged);
    comp->SetExpression(v.Value);
  }
  return missing;
}

// The scheme keeps the written values even when compiling fails. Missing and CompileError are
// filled independently, and a compile error comes back as text instead of an exception.
TParameterWriteBack WriteBackParameters(TModelDocument& doc,
                                        const std::vector<TParameterValue>& values) {
  TParameterWriteBack result;
  result.Missing = WriteParameterValues(doc.Model(), values);
  try {
    CompileModel(doc);
  } catch (const std::exception& e) {
    result.CompileError = e.what();
  }
  return result;
}
