/*
 * Prompts for the model's name in a modal dialog. Execute fills the box with the name it is given
 * and runs the dialog. It copies the text back only on OK, and on Cancel returns false with the
 * name untouched. The "..." button hands the typed text to the chooseName callback and takes its
 * answer.
 */
#include "gui/dialogs/no_inifile_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TNoInifileDialog::TNoInifileDialog(QWidget* parent,
                                   std::function<QString(const QString&)> chooseName)
    : QDialog(parent), FChooseName(std::move(chooseName)) {
  setObjectName("NoInifileDialog");
  setWindowTitle("No file name entered");

  auto* label = new QLabel("Name of the model", this);
  InifileEdit = new QLineEdit(this);
  InifileEdit->setObjectName("InifileEdit");
  InifileEdit->setMinimumWidth(320);
  label->setBuddy(InifileEdit);
  DotButton = new QPushButton("...", this);
  DotButton->setObjectName("DotButton");
  DotButton->setAutoDefault(false);
  // Just wide enough for the three dots plus 24 pixels.
  DotButton->setFixedWidth(DotButton->fontMetrics().horizontalAdvance("...") + 24);
  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  // OK is the default button, so Enter accepts. The other two buttons are kept from becoming
  // default.
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setObjectName("CancelBtn");
  CancelBtn->setAutoDefault(false);

  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(InifileEdit, 1);
  nameRow->addWidget(DotButton);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QGridLayout(this);
  layout->addWidget(label, 0, 0);
  layout->addLayout(nameRow, 1, 0);
  layout->addLayout(buttons, 2, 0);

  connect(DotButton, &QPushButton::clicked, this, &TNoInifileDialog::DotButtonClick);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

bool TNoInifileDialog::Execute(QString& name) {
  InifileEdit->setText(name);
  InifileEdit->setFocus();
  if (exec() != QDialog::Accepted)
    return false;
  name = InifileEdit->text();
  return true;
}

void TNoInifileDialog::DotButtonClick() {
  // With no callback the button does nothing, and an empty answer keeps the typed text.
  if (!FChooseName)
    return;
  const QString chosen = FChooseName(InifileEdit->text());
  if (!chosen.isEmpty())
    InifileEdit->setText(chosen);
}
