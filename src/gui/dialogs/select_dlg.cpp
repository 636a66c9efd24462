/*
 * Keeps a modeless list of the model's components, lets the user pick several, and pushes that
 * pick into the model. ApplySelection hands the chosen components to MultiSelect whenever the
 * dialog is hidden, and also before Edit and before Delete. Edit opens the shared component dialog
 * for one chosen entry, and Delete removes all chosen ones under a single undo step. The list is
 * rebuilt on each show and after a delete.
 */
#include "gui/dialogs/select_dlg.h"

#include "editor/select_list.h"
#include "gui/dialogs/component_dlg.h"
#include "gui/editor_context.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Entries know their component by its undo key, which stays valid once the component is gone.
constexpr int KeyRole = Qt::UserRole;

} // namespace

TSelectDialog::TSelectDialog(TEditorContext& context)
    : QDialog(&context.Window), FContext(context) {
  setObjectName("SelectDialog");
  setWindowTitle("Select");
  setModal(false);

  auto* label = new QLabel("Select component(s)", this);
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName("ListBox1");
  ListBox1->setAccessibleName("Components");
  ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  label->setBuddy(ListBox1);

  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  EditBtn = new QPushButton("Edit", this);
  EditBtn->setObjectName("EditBtn");
  DeleteBtn = new QPushButton("Delete", this);
  DeleteBtn->setObjectName("DeleteBtn");
  HelpBtn = new QPushButton("Help", this);
  HelpBtn->setObjectName("HelpBtn");

  // Hiding applies the selection.
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(EditBtn, &QPushButton::clicked, this, [this] { EditClick(); });
  connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteClick(); });
  connect(HelpBtn, &QPushButton::clicked, this, [this] { FContext.HelpTopic("selectdlg"); });
  connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { EditClick(); });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(OKBtn);
  buttons->addWidget(EditBtn);
  buttons->addWidget(DeleteBtn);
  buttons->addStretch(1);
  buttons->addWidget(HelpBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(ListBox1, 1);
  layout->addLayout(buttons);
  resize(420, 360);
  // Edit starts disabled while the list is still empty.
  UpdateButtons();
}

void TSelectDialog::showEvent(QShowEvent* event) {
  Refill();
  QDialog::showEvent(event);
}

void TSelectDialog::hideEvent(QHideEvent* event) {
  // OK, Escape and closing all hide the dialog, so each of them applies the selection.
  ApplySelection();
  QDialog::hideEvent(event);
}

void TSelectDialog::Refill() {
  ListBox1->clear();
  TTovalModel& model = FContext.Model();
  // The hint checks its component, and a connector's check removes its duplicates wherever
  // they are in the list, so the walk goes on after the component just listed.
  for (int index = 0; index < model.Count();) {
    TTovalComponent* c = model.Components(index);
    auto* item = new QListWidgetItem(QString::fromStdString(SelectEntryText(*c)), ListBox1);
    item->setData(KeyRole, QVariant::fromValue<qulonglong>(model.UndoKey(c)));
    item->setToolTip(QString::fromStdString(c->HintText()));
    // Example: the hint removes an earlier duplicate and moves c from index 4 to 3. The walk then
    // goes on at index 4 and skips nothing.
    index = model.ListIndex(c) + 1;
  }
  UpdateButtons();
}

void TSelectDialog::CleanUp() {
  // Entries whose component is no longer found keep their text but get key 0 and no tooltip.
  // ItemComponent returns null for key 0 without asking the model.
  for (int row = 0; row < ListBox1->count(); ++row) {
    QListWidgetItem* item = ListBox1->item(row);
    if (ItemComponent(row))
      continue;
    item->setData(KeyRole, QVariant::fromValue<qulonglong>(0));
    item->setToolTip(QString());
  }
}

TTovalComponent* TSelectDialog::ItemComponent(int row) const {
  QListWidgetItem* item = ListBox1->item(row);
  if (!item)
    return nullptr;
  const qulonglong key = item->data(KeyRole).toULongLong();
  return key ? FContext.Model().FindByUndoKey(key) : nullptr;
}

std::vector<TTovalComponent*> TSelectDialog::SelectedComponents() const {
  std::vector<TTovalComponent*> list;
  // Chosen entries are collected in list order, and dead entries are dropped.
  for (int row = 0; row < ListBox1->count(); ++row)
    if (ListBox1->item(row)->isSelected())
      if (TTovalComponent* c = ItemComponent(row))
        list.push_back(c);
  return list;
}

void TSelectDialog::ApplySelection() {
  FContext.Model().MultiSelect(SelectedComponents());
}

void TSelectDialog::UpdateButtons() {
  // Only Edit depends on the selection, and only a single chosen entry enables it. Delete stays
  // enabled.
  EditBtn->setEnabled(ListBox1->selectedItems().size() == 1);
}

void TSelectDialog::EditClick() {
  if (ListBox1->selectedItems().size() != 1)
    return;
  // The pick goes into the model first, and the component to edit is read back from the model's
  // selection.
  ApplySelection();
  TTovalModel& model = FContext.Model();
  TTovalComponent* comp = model.Selected();
  if (!comp)
    return;
  TComponentDlg& dlg = FContext.ComponentDialog();
  dlg.SetComponent(comp);
  if (dlg.exec() != QDialog::Accepted)
    return;
  // The selection is read again after the modal dialog. If none is left, no update happens.
  TTovalComponent* s = model.Selected();
  if (!s)
    return;
  dlg.UpdateComponent();
  // The main editor's expression, symbol and text fields are updated to match the edited
  // component.
  FContext.SetEditorText(ieExpression, s->Expression());
  FContext.SetEditorText(ieSymbol, s->Symbol());
  FContext.SetEditorText(ieText, s->Text());
  FContext.RefreshTitle();
  FContext.Repaint();
}

void TSelectDialog::DeleteClick() {
  ApplySelection();
  TTovalModel& model = FContext.Model();
  const std::vector<TTovalComponent*> list = SelectedComponents();
  // The step object lives across all the deletes, which run from the last chosen entry to the
  // first.
  TUndoStep step(model, "Delete");
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    model.DeleteComp(*it);
  // The rebuilt list no longer holds the deleted entries.
  Refill();
  FContext.Repaint();
}
