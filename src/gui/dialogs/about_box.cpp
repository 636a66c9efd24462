/*
 * Builds a fixed-size about dialog of four centred labels, the last carrying the SKIZZA_VERSION
 * build value, above one centred OK button that accepts the dialog.
 */
#include "gui/dialogs/about_box.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName("AboutBox");
  setWindowTitle("About skizza");
  auto* layout = new QVBoxLayout(this);
  auto* name = new QLabel("<h2>skizza</h2>", this);
  name->setObjectName("ProductName");
  auto* visual = new QLabel("Visual Toval", this);
  visual->setObjectName("ProductTitle");
  auto* part = new QLabel("Part of MATLAB TOVAL", this);
  part->setObjectName("Comments");
  // SKIZZA_VERSION must be defined at build time; it is inserted with QString::arg.
  auto* version = new QLabel(QString("Version: %1").arg(SKIZZA_VERSION), this);
  version->setObjectName("Version");
  // Each label has an object name so that it can be found by name.
  for (QLabel* l : {name, visual, part, version}) {
    l->setAlignment(Qt::AlignCenter);
    layout->addWidget(l);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("OKButton");
  buttons->setCenterButtons(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  layout->setContentsMargins(32, 20, 32, 16);
  layout->setSpacing(8);
  setMinimumWidth(280);
  // SetFixedSize sizes the dialog to its layout, so it cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}
