#pragma once
// "Reorder state variables": moves state variables up and down the model's list at once.
#include <QDialog>

class QListWidget;
class QPushButton;
class TMainForm;
class TTovalComponent;

class TReorderDialog : public QDialog {
  Q_OBJECT
public:
  explicit TReorderDialog(TMainForm& mainForm);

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

  TMainForm& FMainForm;
};
