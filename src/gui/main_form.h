#pragma once
#include <QMainWindow>

// The editor's main window.
class TMainForm : public QMainWindow {
  Q_OBJECT
public:
  explicit TMainForm(QWidget* parent = nullptr);

  // The title shows the model file's name, or "[New]" for a model without a file.
  void UpdateCaption(const QString& modelFileName);
};
