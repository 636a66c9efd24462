#pragma once
// "About": the program's name and the version it was built as.
#include <QDialog>

class TAboutBox : public QDialog {
  Q_OBJECT
public:
  explicit TAboutBox(QWidget* parent = nullptr);
};
