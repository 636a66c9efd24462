#pragma once
// What a dialog may use of the editor window: the document, help, and the few reactions of the
// window a dialog triggers. Dialogs hold this instead of the window, so they cannot reach its
// controls.
#include "modelfile/model_file.h"
#include "scheme/geometry/label_place.h"
#include "scheme/model/host.h"

#include <QString>
#include <functional>
#include <string>

class QFont;
class QWidget;
class TComponentDlg;
class TModelDlg;
class TModelDocument;
class TTovalModel;

struct TEditorContext {
  TEditorContext(TModelDocument& document, QWidget& window) : Document(document), Window(window) {}

  TModelDocument& Document;
  // The window the dialogs belong to: their parent, and what they centre on and close.
  QWidget& Window;

  TTovalModel& Model() const;

  // An empty topic opens the start page of the help.
  std::function<void(const QString& topic)> HelpTopic;
  // Asks for a repaint of the drawing surface when the event loop is idle.
  std::function<void()> Repaint;
  // The title follows the model file's name and the unsaved mark.
  std::function<void()> RefreshTitle;
  // The in-place editors show the selected component's texts.
  std::function<void(TInlineEditor editor, const std::string& text)> SetEditorText;

  // The one component dialog, which the search list opens as the surface does.
  std::function<TComponentDlg&()> ComponentDialog;

  // Replaces the model by the file's after the save question; false when the user kept the
  // model. The window then refreshes WindowModelDialog itself.
  std::function<bool(const std::string& fileName)> OpenModel;
  const TModelDlg* WindowModelDialog = nullptr;
  // Messages, a name to save under and the recent-files list, for writing the model file.
  std::function<TModelFileHooks()> FileHooks;
  // The hand-over to the toolbox: the windows close without the save question.
  std::function<void()> EndProgram;

  // The style scheme chosen in the window's list, and choosing one there.
  std::function<int()> StyleScheme;
  std::function<void(int scheme)> SetStyleScheme;
  // The drawing's font; setting it keeps each surface's size, which the zoom decides.
  std::function<QFont()> SurfaceFont;
  std::function<void(const QFont& face)> SetSurfaceFontFace;
};
