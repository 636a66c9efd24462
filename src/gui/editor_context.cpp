// The editor context's one derived accessor.
#include "gui/editor_context.h"

#include "modelfile/document.h"

TTovalModel& TEditorContext::Model() const {
  return Document.Model();
}
