#pragma once
// "Reorder state variables": moves state variables up and down the model's list at once.
#include <QDialog>

class QListWidget;
class QPushButton;
struct TEditorContext;
class TTovalComponent;

class TReorderDialog : public QDialog {
  Q_OBJECT
public:
  explicit TReorderDialog(TEditorContext& context);

  // The state variables in model order; none chosen.
  void Refill();
  TTovalComponent* ItemComponent(int row) const;

  QListWidget* VarsList;
  QPushButton* UpBtn;
  QPushButton* DownBtn;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void UpdateButtons();
  void Move(int d);

  TEditorContext& FContext;
};
