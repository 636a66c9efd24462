#pragma once
// The keypad of the component dialog and the multi-line prompt: operator buttons, the parser's
// functions and the information that reaches the component, inserted into the current edit.
#include <QPointer>
#include <QWidget>

class QGridLayout;
class QListWidget;
class QListWidgetItem;
class QToolButton;
struct TEditorContext;
class TTovalComponent;

class TCompFrame : public QWidget {
  Q_OBJECT
public:
  TCompFrame(TEditorContext& context, QWidget* parent);
  ~TCompFrame() override;
  // Fills "Available information"; a connector or cloud disables the whole keypad.
  void SetComponent(TTovalComponent* comp);
  // A QLineEdit, QTextEdit or QPlainTextEdit; insertions go there from now on.
  void SetCurrentEdit(QWidget* edit);
  QWidget* CurrentEdit() const;
  // Inserts as a button or a double click on a list does, wrapping a selection in a call.
  void InsertText(const QString& text);
  // The "vect" button, shown in matrix models only.
  void SetVectorizeVisible(bool visible);

private:
  void AddKeys(QGridLayout* keys);
  void FillFunctions();
  void ItemDoubleClicked(QListWidgetItem* item);
  void VectorizeClick();
  void UpdateVectorizeButton();

  QListWidget* FunctionList;
  QListWidget* InfoList;
  QToolButton* VectBtn;
  TEditorContext& FContext;
  QPointer<QWidget> FCurrentEdit;
  bool FVectorizeWanted = false;
};
