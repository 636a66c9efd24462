/*
 * Builds a unit string one factor at a time. The line edit holds the whole unit, and the factor
 * under its caret is split into prefix, basic or derived unit and power, each shown as a selection
 * in its own list. Picking in a list recomposes that factor and writes it back between the text
 * before and after it, which the hidden Prev and Next labels hold. Signal blockers stop the two
 * directions, text to lists and lists to text, from setting each other off. AskUnit shows the
 * dialog through a pointer the caller keeps, and returns the text only when OK was pressed.
 */
#include "gui/dialogs/unit_dialog.h"

#include "gui/editor_context.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace {

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

std::string S(const QString& s) {
  return s.toStdString();
}

// The core counts bytes of UTF-8, the line edit characters.
size_t ByteOffset(const QString& text, int position) {
  // Example: for "µm" with the caret after "µ", left(1) is one character but two bytes of UTF-8,
  // so the core gets offset 2.
  return static_cast<size_t>(text.left(position).toUtf8().size());
}

QListWidget* List(QWidget* parent, const char* name, int width) {
  auto* list = new QListWidget(parent);
  list->setObjectName(name);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setFixedWidth(width);
  return list;
}

QLabel* Caption(QWidget* parent, const QString& text, QWidget* buddy) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(buddy);
  return label;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  // Only OK is the default button; with auto-default off, Enter does not press whichever other
  // button last had the focus.
  button->setAutoDefault(false);
  return button;
}

QString SelectedText(const QListWidget* list) {
  const QList<QListWidgetItem*> selected = list->selectedItems();
  return selected.isEmpty() ? QString() : selected.first()->text();
}

// Selects the entry equal to the text when trimmed; none when there is none.
void SelectEntry(QListWidget* list, const std::string& text) {
  // Blocked so that selecting here does not fire itemSelectionChanged and recompose the text that
  // is being read.
  const QSignalBlocker quiet(list);
  const std::string wanted = TrimUnit(text);
  list->clearSelection();
  // Cleared first, so a factor part with no matching entry leaves the list with no selection
  // instead of the old one.
  list->setCurrentRow(-1);
  for (int row = 0; row < list->count(); ++row) {
    if (TrimUnit(S(list->item(row)->text())) != wanted)
      continue;
    list->setCurrentRow(row);
    list->scrollToItem(list->item(row));
    return;
  }
}

void FillList(QListWidget* list, const std::vector<TUnitListEntry>& entries) {
  for (const TUnitListEntry& entry : entries) {
    auto* item = new QListWidgetItem(Q(entry.Text), list);
    item->setToolTip(Q(entry.Hint));
  }
}

} // namespace

TUnitDialog::TUnitDialog(TEditorContext& context) : QDialog(&context.Window), FContext(context) {
  setObjectName("UnitDialog");
  setWindowTitle("Unit Dialog");
  // Widgets exist before the layout places them. Signals are connected last, so filling the lists
  // and combos does not call the handlers.
  CreateLists();
  CreateLayout();
  ConnectControls();
  resize(438, 382);
}

TUnitDialog::~TUnitDialog() = default;

void TUnitDialog::CreateLists() {
  StyleCombo = new QComboBox(this);
  StyleCombo->setObjectName("StyleCombo");
  for (const std::string& name : UnitStyleNames())
    StyleCombo->addItem(Q(name));

  PrefixList = List(this, "PrefixList", 56);
  FillList(PrefixList, UnitPrefixes());
  BasicList = List(this, "BasicList", 64);
  FillList(BasicList, BasicUnits());
  BasicList->setToolTip("Basic units");
  PowerList = List(this, "PowerList", 56);
  for (const std::string& power : ::UpdatePowerList(usScientific))
    PowerList->addItem(Q(power));
  PowerList->setToolTip("The power of the unit (m3 is cubic meter)");
  UsedList = List(this, "UsedList", 150);
  UsedList->setMinimumWidth(110);
  PrefixList->setAccessibleName("Prefix");
  BasicList->setAccessibleName("Basic units");
  PowerList->setAccessibleName("Power");
  UsedList->setAccessibleName("Units used in the model");
  // The fixed width of 150 is loosened to 110 and up, so the used list takes the stretch of its
  // grid column.
  UsedList->setMaximumWidth(QWIDGETSIZE_MAX);
  UsedList->setToolTip("Select here the units that are used already");

  UnitCombo = new QComboBox(this);
  UnitCombo->setObjectName("UnitCombo");
  UnitCombo->setEditable(true);
  UnitCombo->setInsertPolicy(QComboBox::NoInsert);
  for (const std::string& unit : DerivedUnits())
    UnitCombo->addItem(Q(unit));
  UnitCombo->setCurrentIndex(-1);

  UnitEdit = new QLineEdit(this);
  UnitEdit->setObjectName("UnitEdit");
  // Mouse releases on the edit reach eventFilter, which reselects the lists for the factor just
  // clicked.
  UnitEdit->installEventFilter(this);
  WarningLabel = new QLabel(this);
  WarningLabel->setObjectName("WarningLabel");
  WarningLabel->setStyleSheet("color: #b00000;");
  // Room for the warning from the start, so that the window does not jump when it shows.
  WarningLabel->setMinimumHeight(WarningLabel->fontMetrics().height());
  PrevLabel = new QLabel(this);
  PrevLabel->setObjectName("PrevLabel");
  // The labels stay hidden; they only store the text before and after the current factor for
  // ComposeFactor.
  PrevLabel->hide();
  NextLabel = new QLabel(this);
  NextLabel->setObjectName("NextLabel");
  NextLabel->hide();

  UnitButton = Button(this, "UnitButton", "Add");
  OKButton = Button(this, "OKButton", "OK");
  OKButton->setDefault(true);
  Button1 = Button(this, "Button1", "Cancel");
  Button7 = Button(this, "Button7", "Help");
}

void TUnitDialog::CreateLayout() {
  UsedLabel = Caption(this, "Used in the model:", UsedList);
  UsedLabel->setObjectName("UsedLabel");

  auto* styleRow = new QHBoxLayout;
  styleRow->addWidget(Caption(this, "Style of unit:", StyleCombo));
  styleRow->addWidget(StyleCombo);
  styleRow->addStretch(1);

  auto* lists = new QGridLayout;
  lists->addWidget(Caption(this, "Prefix", PrefixList), 0, 0);
  lists->addWidget(Caption(this, "Basic unit", BasicList), 0, 1);
  lists->addWidget(Caption(this, "Power", PowerList), 0, 2);
  lists->addWidget(UsedLabel, 0, 3);
  lists->addWidget(PrefixList, 1, 0);
  lists->addWidget(BasicList, 1, 1);
  lists->addWidget(PowerList, 1, 2);
  lists->addWidget(UsedList, 1, 3);
  lists->setColumnStretch(3, 1);

  auto* unitRows = new QGridLayout;
  unitRows->addWidget(Caption(this, "Derived units", UnitCombo), 0, 0);
  unitRows->addWidget(UnitCombo, 0, 1);
  unitRows->addWidget(Caption(this, "Unit", UnitEdit), 1, 0);
  unitRows->addWidget(UnitEdit, 1, 1);
  unitRows->addWidget(UnitButton, 1, 2);
  unitRows->addWidget(WarningLabel, 2, 1, 1, 2);
  unitRows->setColumnStretch(1, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* button : {OKButton, Button1, Button7})
    buttons->addWidget(button);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(styleRow);
  layout->addLayout(lists, 1);
  layout->addLayout(unitRows);
  layout->addLayout(buttons);

  QWidget* order[] = {StyleCombo, PrefixList, BasicList, PowerList, UsedList, UnitCombo,
                      UnitEdit,   UnitButton, OKButton,  Button1,   Button7};
  for (size_t i = 1; i < std::size(order); ++i)
    setTabOrder(order[i - 1], order[i]);
}

void TUnitDialog::ConnectControls() {
  connect(StyleCombo, &QComboBox::currentIndexChanged, this, [this] { StyleComboChange(); });
  // Selections, not current rows: a list that only gets the focus must not change the text.
  connect(PrefixList, &QListWidget::itemSelectionChanged, this, [this] { ComposeFactor(); });
  connect(PowerList, &QListWidget::itemSelectionChanged, this, [this] { ComposeFactor(); });
  // The basic list goes through BasicListClick, which first drops any derived unit and warning.
  connect(BasicList, &QListWidget::itemSelectionChanged, this, [this] { BasicListClick(); });
  // itemClicked rather than a selection change, so clicking the entry that is already selected
  // applies it again.
  connect(UsedList, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { UsedListClick(item->text()); });
  connect(UnitCombo, &QComboBox::editTextChanged, this, [this] { UnitComboChange(); });
  // Typing and moving the caret keep the lists showing the factor under it.
  connect(UnitEdit, &QLineEdit::cursorPositionChanged, this, [this] { SelectAtCaret(); });
  connect(UnitEdit, &QLineEdit::textEdited, this, [this] { SelectAtCaret(); });
  connect(UnitButton, &QPushButton::clicked, this, [this] { UnitButtonClick(); });
  connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
  connect(Button1, &QPushButton::clicked, this, [this] { reject(); });
  connect(Button7, &QPushButton::clicked, this, [this] { FContext.HelpTopic("edit_units"); });
}

bool TUnitDialog::AskUnit(TUnitDialog*& dialog, TEditorContext& context, QString& unit) {
  // Created on the first call and kept in the caller's pointer, so later calls reuse the same
  // dialog.
  if (!dialog)
    dialog = new TUnitDialog(context);
  dialog->UnitEdit->setText(unit.trimmed());
  // On cancel the caller's unit is left as it was and false is returned.
  if (dialog->exec() != QDialog::Accepted)
    return false;
  unit = dialog->UnitEdit->text();
  return true;
}

void TUnitDialog::EditUnit(TUnitDialog*& dialog, TEditorContext& context, QLineEdit* edit) {
  QString unit = edit->text();
  if (AskUnit(dialog, context, unit))
    edit->setText(unit);
}

TUnitStyle TUnitDialog::Style() const {
  return static_cast<TUnitStyle>(std::max(0, StyleCombo->currentIndex()));
}

void TUnitDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Saved before FormShow, which may normalize the text, so that Cancel restores exactly what was
  // passed in.
  FOriginalText = UnitEdit->text();
  FormShow();
  UnitEdit->setFocus();
}

bool TUnitDialog::eventFilter(QObject* watched, QEvent* event) {
  // Handled on release, when the line edit has already placed the caret; the event is still passed
  // on.
  if (watched == UnitEdit && event->type() == QEvent::MouseButtonRelease)
    UnitEditClick();
  return QDialog::eventFilter(watched, event);
}

void TUnitDialog::reject() {
  // Blocked so that restoring the text does not reselect the lists. Escape ends here too, because
  // QDialog's key handling calls reject.
  const QSignalBlocker quiet(UnitEdit);
  UnitEdit->setText(FOriginalText);
  QDialog::reject();
}

void TUnitDialog::FormShow() {
  PrevLabel->clear();
  NextLabel->clear();
  // Style detection runs first, so the text is normalized and the power list fits its style before
  // any factor is selected.
  DetectStyle();
  if (UnitEdit->text().isEmpty())
    SelectFactor("");
  else
    UnitEditClick();
  // Rebuilt on every show from the model's units; the list and its caption are hidden when the
  // model has none.
  UsedList->clear();
  for (const std::string& unit : UsedUnits(FContext.Model()))
    UsedList->addItem(Q(unit));
  UsedList->setVisible(UsedList->count() > 0);
  UsedLabel->setVisible(UsedList->count() > 0);
}

void TUnitDialog::UnitEditClick() {
  // Empty or blank text becomes a single space with the caret at 0 or 1, and every list loses its
  // selection. Example: empty text with the caret at 0 gives " " with the caret at 0.
  if (TrimUnit(S(UnitEdit->text())).empty()) {
    SetUnitText(" ", std::min(UnitEdit->cursorPosition(), 1));
    PrevLabel->clear();
    NextLabel->clear();
    SelectFactor("");
    return;
  }
  SelectAtCaret();
}

void TUnitDialog::SelectAtCaret() {
  const QString text = UnitEdit->text();
  // The caret becomes a byte offset. Prev and Next keep the text around the factor, so that
  // ComposeFactor can put a new factor between them.
  const TFactorAtCaret at = FactorAtCaret(S(text), ByteOffset(text, UnitEdit->cursorPosition()));
  PrevLabel->setText(Q(at.Prev));
  NextLabel->setText(Q(at.Next));
  SelectFactor(at.Factor);
}

void TUnitDialog::SelectFactor(const std::string& factor) {
  const TUnitFactor parts = SplitFactor(factor);
  WarningLabel->clear();
  FWarningUnit.clear();
  SelectEntry(PrefixList, parts.Prefix);
  SelectEntry(BasicList, parts.Unit);
  SelectEntry(PowerList, parts.Power);
  // Blocked so that setting the combo here does not run UnitComboChange, which would clear the
  // basic list and rewrite the text.
  const QSignalBlocker quiet(UnitCombo);
  UnitCombo->setCurrentIndex(-1);
  UnitCombo->clearEditText();
  // A unit that is derived and not basic is shown in the combo. A unit that is neither is kept in
  // FWarningUnit and named in the warning, so recomposing does not drop it.
  if (IsDerivedUnit(parts.Unit) && !IsBasicUnit(parts.Unit)) {
    UnitCombo->setCurrentIndex(UnitCombo->findText(Q(TrimUnit(parts.Unit))));
  } else if (!IsBasicUnit(parts.Unit)) {
    FWarningUnit = parts.Unit;
    WarningLabel->setText(QString("Unknown unit \"%1\"").arg(Q(parts.Unit)));
  }
  UpdateListHints();
}

void TUnitDialog::UpdateListHints() {
  PrefixList->setToolTip(Q(PrefixHint(S(SelectedText(PrefixList)))));
  const std::string basicHint = BasicUnitHint(S(SelectedText(BasicList)));
  BasicList->setToolTip(basicHint.empty() ? "Basic units" : Q(basicHint));
}

void TUnitDialog::ComposeFactor() {
  TUnitFactor factor;
  factor.Prefix = TrimUnit(S(SelectedText(PrefixList)));
  factor.Unit = TrimUnit(S(SelectedText(BasicList)));
  // Without a basic unit, the unknown unit is used while its warning shows; otherwise the derived
  // unit in the combo is used.
  if (factor.Unit.empty())
    factor.Unit =
        WarningLabel->text().isEmpty() ? TrimUnit(S(UnitCombo->currentText())) : FWarningUnit;
  factor.Power = TrimUnit(S(SelectedText(PowerList)));
  UpdateListHints();
  const std::string text =
      ::ComposeFactor(S(PrevLabel->text()), factor, S(NextLabel->text()), Style());
  SetUnitText(Q(text), UnitEdit->cursorPosition());
}

void TUnitDialog::SetUnitText(const QString& text, int caret) {
  // Blocked so that cursorPositionChanged from setting the text does not run SelectAtCaret while
  // the lists are the source of the change.
  const QSignalBlocker quiet(UnitEdit);
  UnitEdit->setText(text);
  UnitEdit->setCursorPosition(std::clamp(caret, 0, static_cast<int>(text.size())));
  UnitEdit->deselect();
}

void TUnitDialog::BasicListClick() {
  WarningLabel->clear();
  FWarningUnit.clear();
  {
    const QSignalBlocker quiet(UnitCombo);
    UnitCombo->setCurrentIndex(-1);
    UnitCombo->clearEditText();
  }
  ComposeFactor();
}

void TUnitDialog::UnitComboChange() {
  {
    // Blocked so that clearing the basic list does not run BasicListClick, which would clear the
    // combo just edited.
    const QSignalBlocker quiet(BasicList);
    BasicList->clearSelection();
    BasicList->setCurrentRow(-1);
  }
  WarningLabel->clear();
  FWarningUnit.clear();
  ComposeFactor();
}

void TUnitDialog::UpdatePowerList() {
  // The current entries and the style are passed to the core's UpdatePowerList, whose result
  // replaces the list.
  std::vector<std::string> current;
  for (int row = 0; row < PowerList->count(); ++row)
    current.push_back(S(PowerList->item(row)->text()));
  const QList<QListWidgetItem*> chosen = PowerList->selectedItems();
  const int selected = chosen.isEmpty() ? -1 : PowerList->row(chosen.first());
  const QSignalBlocker quiet(PowerList);
  PowerList->clear();
  for (const std::string& power : ::UpdatePowerList(Style(), current))
    PowerList->addItem(Q(power));
  if (selected >= 0 && selected < PowerList->count())
    PowerList->setCurrentRow(selected);
}

void TUnitDialog::StyleComboChange() {
  const QString text = Q(::StyleComboChange(S(UnitEdit->text()), Style()));
  SetUnitText(text, static_cast<int>(text.size()));
  UpdatePowerList();
  // The factor around the caret moved with the rewrite.
  UnitEditClick();
}

void TUnitDialog::DetectStyle() {
  const QString normal = Q(NormalizeUnit(S(UnitEdit->text())));
  if (normal != UnitEdit->text())
    SetUnitText(normal, UnitEdit->cursorPosition());
  {
    const QSignalBlocker quiet(StyleCombo);
    // Set quietly, so detection does not run StyleComboChange and rewrite the text the style was
    // detected from.
    StyleCombo->setCurrentIndex(::DetectStyle(S(normal)));
  }
  UpdatePowerList();
}

void TUnitDialog::UnitButtonClick() {
  const QString text = Q(AddFactor(S(UnitEdit->text()), Style()));
  // With the caret at the end, UnitEditClick selects the lists for the last factor of the returned
  // text.
  SetUnitText(text, static_cast<int>(text.size()));
  UnitEditClick();
  UnitEdit->setFocus();
}

void TUnitDialog::UsedListClick(const QString& unit) {
  // The entry replaces the whole text, and its style is detected before the lists follow the
  // factor at the end.
  SetUnitText(unit, static_cast<int>(unit.size()));
  DetectStyle();
  UnitEditClick();
}

void TUnitDialog::OKButtonClick() {
  // Normalized, with the caret at 0, before accepting, so AskUnit reads back the normalized text.
  SetUnitText(Q(NormalizeUnit(S(UnitEdit->text()))), 0);
  accept();
}
