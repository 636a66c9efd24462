#pragma once
// "Select": lists every component to select, edit or delete them; shown without blocking the
// main window.
#include <QDialog>
#include <vector>

class QListWidget;
class QPushButton;
struct TEditorContext;
class TTovalComponent;

class TSelectDialog : public QDialog {
  Q_OBJECT
public:
  explicit TSelectDialog(TEditorContext& context);

  // One entry per component in model order.
  void Refill();
  // Entries whose component left the model keep their text but lose the component.
  void CleanUp();
  // An entry's component, none when it has left the model.
  TTovalComponent* ItemComponent(int row) const;
  // The components of the selected entries become the model's selection.
  void ApplySelection();
  void EditClick();
  void DeleteClick();

  QListWidget* ListBox1;
  QPushButton* OKBtn;
  QPushButton* EditBtn;
  QPushButton* DeleteBtn;
  QPushButton* HelpBtn;

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  std::vector<TTovalComponent*> SelectedComponents() const;
  void UpdateButtons();

  TEditorContext& FContext;
};
