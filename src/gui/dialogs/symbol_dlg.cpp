/*
 * Builds a list of symbols for one imported data column. SetColumn asks the import code for the
 * choices still open and for its guess for the column header, and the caller then reads back the
 * chosen text and component. Each item keeps its component pointer as item data, which
 * ItemComponent casts back.
 */
#include "gui/dialogs/symbol_dlg.h"

#include "editor/data_import.h"
#include "gui/dialogs/ok_cancel_row.h"
#include "gui/editor_context.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TSymbolDialog::TSymbolDialog(TEditorContext& context)
    : QDialog(&context.Window), FContext(context) {
  setObjectName("SymbolDialog");
  setWindowTitle("Symbol?");

  auto* label = new QLabel("What is in this column?", this);
  SymbolCombo = new QComboBox(this);
  SymbolCombo->setObjectName("SymbolCombo");
  SymbolCombo->setEditable(false);
  SymbolCombo->setMinimumWidth(200);
  SymbolCombo->setMaxVisibleItems(20);
  SymbolCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  label->setBuddy(SymbolCombo);

  QHBoxLayout* buttons = OkCancelRow(this, OKBtn, CancelBtn);
  OKBtn->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(SymbolCombo);
  layout->addSpacing(8);
  layout->addLayout(buttons);
  // Grows with long symbols instead of cutting them off.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

TSymbolDialog::~TSymbolDialog() = default;

void TSymbolDialog::SetColumn(const QString& s, const QStringList& notList) {
  std::vector<std::string> mapped;
  mapped.reserve(notList.size());
  for (const QString& entry : notList)
    mapped.push_back(entry.toStdString());
  // The mappings are passed as std::string so the import code picks the choices. Clearing first
  // drops the items of the previous column when the dialog is reused.
  const std::vector<TSymbolChoice> choices = SymbolChoices(FContext.Model(), mapped);
  SymbolCombo->clear();
  for (const TSymbolChoice& choice : choices)
    SymbolCombo->addItem(QString::fromStdString(choice.Symbol),
                         QVariant::fromValue<void*>(choice.Component));
  // If the guess is -1, nothing is chosen, so ChosenComponent gives none and ChosenSymbol an empty
  // string.
  SymbolCombo->setCurrentIndex(GuessSymbol(choices, s.toStdString()));
}

int TSymbolDialog::SymbolID(const QString& s) const {
  return SymbolCombo->findText(s, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

QString TSymbolDialog::ChosenSymbol() const {
  return SymbolCombo->currentText();
}

TTovalComponent* TSymbolDialog::ChosenComponent() const {
  return ItemComponent(SymbolCombo->currentIndex());
}

TTovalComponent* TSymbolDialog::ItemComponent(int index) const {
  // Rows out of range, including the -1 of an empty or unchosen list, give none instead of reading
  // item data.
  if (index < 0 || index >= SymbolCombo->count())
    return nullptr;
  return static_cast<TTovalComponent*>(SymbolCombo->itemData(index).value<void*>());
}
