/*
 * Offers the component kinds as a list whose row index is the kind value; SetTheType selects a row
 * and GetTheType reads it back.
 */
#include "gui/dialogs/type_dlg.h"

#include "gui/dialogs/ok_cancel_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

TChangeTypeDlg::TChangeTypeDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("ChangeTypeDlg");
  setWindowTitle("Change Type");

  auto* label = new QLabel("Change type of component to: ", this);
  TypesList = new QListWidget(this);
  TypesList->setObjectName("TypesList");
  TypesList->setAccessibleName("Types");
  // In TComptype order, so that an item's index is its kind.
  TypesList->addItems({"State variable", "Auxiliary variable", "Parameter", "External variable",
                       "Connector", "Flow", "Train", "Cloud", "Permanent variable",
                       "User-defined function", "Model equations"});
  // Row 0 is preselected, so GetTheType has a kind even if SetTheType is never called.
  TypesList->setCurrentRow(0);
  label->setBuddy(TypesList);

  QHBoxLayout* buttons = OkCancelRow(this, OKBtn, CancelBtn);
  OKBtn->setDefault(true);
  // A double-click accepts, with the clicked row already current.
  connect(TypesList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(TypesList);
  layout->addLayout(buttons);
  resize(260, 300);
}

void TChangeTypeDlg::SetTheType(TComptype Value) {
  // Kinds past the end of the list leave the previous row selected.
  if (static_cast<int>(Value) < TypesList->count())
    TypesList->setCurrentRow(static_cast<int>(Value));
}

TComptype TChangeTypeDlg::GetTheType() const {
  // With no current row, -1 becomes 0, the first kind.
  return static_cast<TComptype>(std::max(0, TypesList->currentRow()));
}
