/*
 * Lists the model's state variables and swaps them in the model as soon as Up or Down is pressed.
 * Each entry stores its component's undo key, and ItemComponent finds the component from that key.
 * After each swap the list is rebuilt from the model and the moved variable is chosen again, so
 * the list follows model order.
 */
#include "gui/dialogs/reorder_dlg.h"

#include "gui/editor_context.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TReorderDialog::TReorderDialog(TEditorContext& context)
    : QDialog(&context.Window), FContext(context) {
  setObjectName("ReorderDialog");
  setWindowTitle("Reorder state variables");

  auto* label = new QLabel("Select state variables and move:", this);
  VarsList = new QListWidget(this);
  VarsList->setObjectName("VarsList");
  VarsList->setAccessibleName("State variables");
  label->setBuddy(VarsList);
  UpBtn = new QPushButton("Up", this);
  UpBtn->setObjectName("UpBtn");
  DownBtn = new QPushButton("Down", this);
  DownBtn->setObjectName("DownBtn");
  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setObjectName("CancelBtn");

  connect(VarsList, &QListWidget::itemClicked, this, [this] { UpdateButtons(); });
  connect(VarsList, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
  connect(UpBtn, &QPushButton::clicked, this, [this] { Move(-1); });
  connect(DownBtn, &QPushButton::clicked, this, [this] { Move(+1); });
  // The moves took effect already; both only close.
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  auto* moves = new QVBoxLayout;
  moves->addWidget(UpBtn);
  moves->addWidget(DownBtn);
  moves->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QGridLayout(this);
  layout->addWidget(label, 0, 0, 1, 2);
  layout->addWidget(VarsList, 1, 0);
  layout->addLayout(moves, 1, 1);
  layout->addLayout(buttons, 2, 0, 1, 2);
  resize(300, 320);
  Refill();
}

void TReorderDialog::showEvent(QShowEvent* event) {
  // Refilled on every show, so changes made to the model while the dialog was hidden appear.
  Refill();
  QDialog::showEvent(event);
}

void TReorderDialog::Refill() {
  // Signals are blocked so that clearing and unselecting do not call UpdateButtons. The buttons
  // are switched off directly instead.
  VarsList->blockSignals(true);
  VarsList->clear();
  TTovalModel& model = FContext.Model();
  for (TTovalComponent* c : model.CompsOfType(ctStatevar)) {
    auto* item = new QListWidgetItem(QString::fromStdString(c->Symbol()), VarsList);
    item->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(model.UndoKey(c)));
  }
  VarsList->setCurrentRow(-1);
  VarsList->blockSignals(false);
  UpBtn->setEnabled(false);
  DownBtn->setEnabled(false);
}

TTovalComponent* TReorderDialog::ItemComponent(int row) const {
  // A row outside the list has no item and gives null.
  QListWidgetItem* item = VarsList->item(row);
  if (!item)
    return nullptr;
  return FContext.Model().FindByUndoKey(item->data(Qt::UserRole).toULongLong());
}

void TReorderDialog::UpdateButtons() {
  const int row = VarsList->currentRow();
  // With four variables, row 0 enables only Down and row 3 only Up. A single variable enables
  // neither.
  const bool chosen = row >= 0;
  UpBtn->setEnabled(chosen && row > 0);
  DownBtn->setEnabled(chosen && row < VarsList->count() - 1);
}

void TReorderDialog::Move(int d) {
  const int row = VarsList->currentRow();
  TTovalComponent* moved = ItemComponent(row);
  TTovalComponent* other = ItemComponent(row + d);
  // With no current row, or a move past either end, there is no partner and nothing changes. For
  // example, Up on row 0 asks for row -1.
  if (!moved || !other)
    return;
  FContext.Model().ExchangeComps(moved, other);
  Refill();
  // Refill rebuilt the items, so the moved component is found again by pointer. After swapping
  // rows 2 and 1 it is at row 1.
  for (int i = 0; i < VarsList->count(); ++i)
    if (ItemComponent(i) == moved)
      VarsList->setCurrentRow(i);
  UpdateButtons();
  FContext.Repaint();
}
