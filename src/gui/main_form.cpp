#include "gui/main_form.h"

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName("MainForm");
  resize(900, 650);
  UpdateCaption(QString());
}

void TMainForm::UpdateCaption(const QString& modelFileName) {
  setWindowTitle(QString("skizza - %1").arg(modelFileName.isEmpty() ? "[New]" : modelFileName));
}
