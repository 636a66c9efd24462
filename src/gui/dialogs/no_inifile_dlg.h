#pragma once
// "No file name entered": asks for the model file's name when the model is handed over without
// one. The "..." button opens the model dialog's save box.
#include <QDialog>
#include <QString>
#include <functional>

class QLineEdit;
class QPushButton;

class TNoInifileDialog : public QDialog {
  Q_OBJECT
public:
  // chooseName gets the typed text and returns the chosen name, empty when cancelled.
  TNoInifileDialog(QWidget* parent, std::function<QString(const QString&)> chooseName);

  // Shows the prompt modally, starting with name; on OK name gets the typed text.
  bool Execute(QString& name);

  QLineEdit* InifileEdit;
  QPushButton* DotButton;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

private:
  void DotButtonClick();

  std::function<QString(const QString&)> FChooseName;
};
