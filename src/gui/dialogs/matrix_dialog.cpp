/*
 * Edits a text that holds a MATLAB-style matrix command, either as a table of cells or as the
 * command itself. SetExpressionLongMemo binds the text to edit, and it must be set before each
 * showing because hiding unbinds it. FormShow copies the text into FCommand. TabSheet1Show parses
 * the command with FMatrix into the table model, and cell edits or size changes rebuild the
 * command through ChangeCommand. Each change of the command text is recorded in FHistory, the
 * dialog's own undo and redo history. accept writes FCommand back to the bound text, while Cancel
 * leaves it untouched.
 */
#include "gui/dialogs/matrix_dialog.h"

#include "editor/matrix_clipboard.h"
#include "expr/matlab_parser.h"
#include "gui/editor_context.h"
#include "gui/memo_longstrings.h"
#include "scheme/model/model.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

// The table's cell texts; the view asks only for the cells it paints, so a table of a million
// cells costs no widget per cell.
class TMatrixTableModel : public QAbstractTableModel {
public:
  using QAbstractTableModel::QAbstractTableModel;

  // Rows are vectors of cell texts; columnCount assumes every row is as long as the first.
  const TMatrixCells& Cells() const { return FCells; }
  // A reset makes the view reread all counts and cells, since the size may change.
  void SetCells(TMatrixCells cells) {
    beginResetModel();
    FCells = std::move(cells);
    endResetModel();
  }

  // A flat table: a valid parent has no children.
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(FCells.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    if (parent.isValid())
      return 0;
    // With no rows there is still one column, so an empty table is 0 by 1.
    return FCells.empty() ? 1 : static_cast<int>(FCells[0].size());
  }
  // Display and edit roles give the same text, so the editor opens on the cell's text.
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
      return {};
    return QString::fromStdString(Cell(index));
  }
  // Only a real change reaches the command: retyping what the cell holds changes nothing.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (!index.isValid() || role != Qt::EditRole)
      return false;
    std::string text = value.toString().toStdString();
    std::string& cell = Cell(index);
    // An equal text returns false without dataChanged, so TableToCommand does not run and the
    // history gets no entry.
    if (cell == text)
      return false;
    cell = std::move(text);
    // dataChanged is connected to TableToCommand, which rebuilds the whole command.
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable
                           : Qt::NoItemFlags;
  }

private:
  // The index must lie inside FCells; Qt's valid indexes ensure this as long as every row is as
  // long as the first.
  const std::string& Cell(const QModelIndex& index) const {
    return FCells[static_cast<size_t>(index.row())][static_cast<size_t>(index.column())];
  }
  std::string& Cell(const QModelIndex& index) {
    return FCells[static_cast<size_t>(index.row())][static_cast<size_t>(index.column())];
  }

  // A new model is a 1 by 1 table with one empty cell.
  TMatrixCells FCells{{""}};
};

namespace {

// Error2Label is reset to this text each time the table page is entered.
const QString CannotUpdateTable =
    "Cannot update table due to a syntax error or unsupported function in MATLAB command";

// Every keystroke in a cell reaches the model, so the command follows the cell as it is typed.
class TLiveEditDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // textEdited comes only from typing, not from setText, and commitData makes setData run on each
  // keystroke, e.g. typing "12" commits "1" and then "12". The const_cast is needed because
  // createEditor is const, while connect and emit need a non-const delegate.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      auto* self = const_cast<TLiveEditDelegate*>(this);
      connect(line, &QLineEdit::textEdited, self, [self, line] { emit self->commitData(line); });
    }
    return editor;
  }
};

class TWaitCursor {
public:
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// The colour is set through WindowText, which is the role a QLabel's text is painted with.
void MakeMaroon(QLabel* label) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
  label->setPalette(palette);
  label->setWordWrap(true);
}

// Each counter runs from 1 to 1,000,000 and starts at 1.
QSpinBox* SizeCounter(QWidget* parent, const char* name) {
  auto* counter = new QSpinBox(parent);
  counter->setObjectName(name);
  counter->setRange(1, 1000000);
  // With keyboard tracking off, valueChanged comes when Return is pressed or the focus leaves, not
  // on every digit.
  counter->setValue(1);
  // Typing 12 over 15 would otherwise pass through 1 and cut a literal to its first row.
  counter->setKeyboardTracking(false);
  return counter;
}

// The action is added to the owner as well, so its shortcut works without the menu open;
// WidgetWithChildrenShortcut limits it to the dialog and its children.
QAction* MenuItem(QWidget* owner, QMenu* menu, const char* name, const QString& caption,
                  const QKeySequence& shortcut = {}) {
  auto* action = new QAction(caption, owner);
  action->setObjectName(name);
  action->setShortcut(shortcut);
  action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  owner->addAction(action);
  menu->addAction(action);
  return action;
}

QString ToQ(const std::string& s) {
  return QString::fromStdString(s);
}

} // namespace

TMatrixDialog::TMatrixDialog(TEditorContext& context)
    : QDialog(&context.Window), FContext(context) {
  setObjectName("MatrixDialog");
  setWindowTitle("Edit a vector or matrix");
  setModal(true);
  BuildControls();
  BuildMenu();
  resize(680, 535);

  // The function list comes from the model's parser.
  for (const std::string& name : MatrixFunctionTemplates(FContext.Model().Parser()))
    FunctionsCombo->addItem(ToQ(name));
  // No entry is current, so even the first pick is a choice the user makes; activated also fires
  // when an entry is chosen again.
  FunctionsCombo->setCurrentIndex(-1);

  // Both counters go to RowEditChange, which reads both values.
  connect(RowUpDown, &QSpinBox::valueChanged, this, &TMatrixDialog::RowEditChange);
  connect(ColUpDown, &QSpinBox::valueChanged, this, &TMatrixDialog::RowEditChange);
  // Each switch binds or unbinds the memo, and entering the table page parses the command again.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
    BindCommandMemo();
    if (PageControl1->currentWidget() == TabSheet1)
      TabSheet1Show();
  });
  connect(FTable, &QAbstractItemModel::dataChanged, this, &TMatrixDialog::TableToCommand);
  // Reported before the list takes the typed text, so the list still holds the text before it.
  connect(FCommand, &TMemoLongstrings::MemoChanged, this, [this] {
    // The text recorded is the one before the keystroke.
    FHistory.AddUndo(CommandText());
    UpdateUndoItems();
  });
  connect(FunctionsCombo, &QComboBox::activated, this, &TMatrixDialog::FunctionsComboSelect);
  connect(BitBtn1, &QPushButton::clicked, this, &TMatrixDialog::accept);
  connect(BitBtn2, &QPushButton::clicked, this, &TMatrixDialog::reject);
}

TMatrixDialog::~TMatrixDialog() = default;

void TMatrixDialog::BuildControls() {
  ComponentLabel = new QLabel("Component name:", this);
  ComponentLabel->setObjectName("ComponentLabel");
  RowUpDown = SizeCounter(this, "RowUpDown");
  ColUpDown = SizeCounter(this, "ColUpDown");
  auto* rowLabel = new QLabel("Number of rows", this);
  rowLabel->setBuddy(RowUpDown);
  auto* colLabel = new QLabel("Number of cols", this);
  colLabel->setBuddy(ColUpDown);
  auto* top = new QHBoxLayout;
  top->addWidget(ComponentLabel, 1);
  top->addWidget(rowLabel);
  top->addWidget(RowUpDown);
  top->addSpacing(16);
  top->addWidget(colLabel);
  top->addWidget(ColUpDown);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  TabSheet1 = new QWidget;
  TabSheet1->setObjectName("TabSheet1");
  TabSheet2 = new QWidget;
  TabSheet2->setObjectName("TabSheet2");
  PageControl1->addTab(TabSheet1, "Values in Table");
  PageControl1->addTab(TabSheet2, "MATLAB command");

  // The model is parented to the dialog and dies with it.
  FTable = new TMatrixTableModel(this);
  TableGrid = new QTableView(TabSheet1);
  TableGrid->setObjectName("TableGrid");
  TableGrid->setAccessibleName("Matrix");
  TableGrid->setModel(FTable);
  TableGrid->setItemDelegate(new TLiveEditDelegate(TableGrid));
  TableGrid->horizontalHeader()->hide();
  TableGrid->verticalHeader()->hide();
  TableGrid->horizontalHeader()->setDefaultSectionSize(80);
  // Row height follows the font, with 8 pixels to spare.
  TableGrid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
  // Contiguous selection keeps the selection to one range, which is all Copy1Click reads.
  TableGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
  // AnyKeyPressed lets typing over a cell start editing it.
  TableGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
  Error2Label = new QLabel(CannotUpdateTable, TabSheet1);
  Error2Label->setObjectName("Error2Label");
  MakeMaroon(Error2Label);
  // Shown only when a parse or paste fails.
  Error2Label->hide();
  auto* tablePage = new QVBoxLayout(TabSheet1);
  tablePage->addWidget(TableGrid, 1);
  tablePage->addWidget(Error2Label);

  ErrorLabel = new QLabel(TabSheet2);
  ErrorLabel->setObjectName("ErrorLabel");
  MakeMaroon(ErrorLabel);
  // The message can be selected and copied with the mouse.
  ErrorLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  ExpressionMemo1 = new QTextEdit(TabSheet2);
  ExpressionMemo1->setObjectName("ExpressionMemo1");
  ExpressionMemo1->setAccessibleName("Expression");
  ExpressionMemo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  ExpressionMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The dialog keeps its own history of the command; the memo's would run beside it.
  ExpressionMemo1->setUndoRedoEnabled(false);
  // See eventFilter: the filter lets the menu's shortcuts reach their actions.
  ExpressionMemo1->installEventFilter(this);
  // FCommand holds the command text whether or not the memo is bound.
  FCommand = new TMemoLongstrings(ExpressionMemo1, this);
  auto* functionsLabel = new QLabel("Supported functions for updating Values in Table:", TabSheet2);
  FunctionsCombo = new QComboBox(TabSheet2);
  FunctionsCombo->setObjectName("FunctionsCombo");
  FunctionsCombo->setMinimumWidth(160);
  FunctionsCombo->setMaxVisibleItems(20);
  functionsLabel->setBuddy(FunctionsCombo);
  auto* functions = new QHBoxLayout;
  functions->addWidget(functionsLabel);
  functions->addWidget(FunctionsCombo);
  functions->addStretch(1);
  auto* commandPage = new QVBoxLayout(TabSheet2);
  commandPage->addWidget(ErrorLabel);
  commandPage->addWidget(ExpressionMemo1, 1);
  commandPage->addLayout(functions);

  BitBtn1 = new QPushButton("OK", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setDefault(true);
  BitBtn2 = new QPushButton("Cancel", this);
  BitBtn2->setObjectName("BitBtn2");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(PageControl1, 1);
  layout->addLayout(buttons);
}

void TMatrixDialog::BuildMenu() {
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  // Redo has no shortcut, and eventFilter leaves it out for that reason.
  Undo1 = MenuItem(this, PopupMenu1, "Undo1", "&Undo", QKeySequence("Ctrl+Z"));
  Redo1 = MenuItem(this, PopupMenu1, "Redo1", "&Redo");
  PopupMenu1->addSeparator();
  Copy1 = MenuItem(this, PopupMenu1, "Copy1", "&Copy", QKeySequence("Ctrl+C"));
  Paste1 = MenuItem(this, PopupMenu1, "Paste1", "&Paste", QKeySequence("Ctrl+V"));
  SelectAll1 = MenuItem(this, PopupMenu1, "SelectAll1", "Select &All", QKeySequence("Ctrl+A"));
  connect(Undo1, &QAction::triggered, this, &TMatrixDialog::Undo1Click);
  connect(Redo1, &QAction::triggered, this, &TMatrixDialog::Redo1Click);
  connect(Copy1, &QAction::triggered, this, &TMatrixDialog::Copy1Click);
  connect(Paste1, &QAction::triggered, this, &TMatrixDialog::Paste1Click);
  connect(SelectAll1, &QAction::triggered, this, &TMatrixDialog::SelectAll1Click);

  // All three widgets share one popup.
  for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(ExpressionMemo1),
                     static_cast<QWidget*>(TableGrid)}) {
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    // The table reports the position in its viewport's coordinates, so it is mapped to the screen
    // from there.
    QWidget* origin = w == TableGrid ? TableGrid->viewport() : w;
    connect(w, &QWidget::customContextMenuRequested, this,
            [this, origin](const QPoint& pos) { PopupMenu1->popup(origin->mapToGlobal(pos)); });
  }
  // Undo and Redo start disabled while the history is empty.
  UpdateUndoItems();
}

// The memo would take the menu's shortcuts for its own copy, paste and select all.
bool TMatrixDialog::eventFilter(QObject* watched, QEvent* event) {
  // Only shortcut overrides aimed at the memo are filtered.
  if (watched != ExpressionMemo1 || event->type() != QEvent::ShortcutOverride)
    return QDialog::eventFilter(watched, event);
  const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
  // Swallowing the override leaves the key to the shortcut system, so the dialog's action runs
  // instead of the memo's own handling.
  for (const QAction* item : {Undo1, Copy1, Paste1, SelectAll1})
    if (pressed == item->shortcut())
      return true;
  return QDialog::eventFilter(watched, event);
}

TMemoLongstrings* TMatrixDialog::ExpressionLongMemo() const {
  return FExpressionLongMemo;
}

void TMatrixDialog::SetExpressionLongMemo(TMemoLongstrings* memo) {
  FExpressionLongMemo = memo;
}

std::string TMatrixDialog::CommandText() const {
  return FCommand->Text().toStdString();
}

int TMatrixDialog::exec() {
  // Without a bound text the dialog returns Rejected at once and is never shown.
  if (!FExpressionLongMemo) {
    done(Rejected);
    return Rejected;
  }
  return QDialog::exec();
}

void TMatrixDialog::setVisible(bool visible) {
  if (visible && !isVisible()) {
    // There is nothing to edit without a bound text.
    if (!FExpressionLongMemo) {
      done(Rejected);
      return;
    }
    // The widgets are filled before the base class shows the dialog.
    FormShow();
  }
  QDialog::setVisible(visible);
  // Unbinding on hide means each showing needs a fresh SetExpressionLongMemo.
  if (!visible)
    FExpressionLongMemo = nullptr;
}

void TMatrixDialog::accept() {
  // Only OK writes back; Cancel leaves the bound text as it was.
  if (FExpressionLongMemo)
    FExpressionLongMemo->SetText(FCommand->Text());
  QDialog::accept();
}

void TMatrixDialog::FormShow() {
  // The memo is unbound before the text is set, so a long command is not laid out on a page that
  // may stay hidden.
  FCommand->SetMemo(nullptr);
  FCommand->SetText(FExpressionLongMemo->Text());
  // The history starts with this showing, so Undo cannot go back past the opening text.
  FHistory.Clear();
  ErrorLabel->clear();
  Error2Label->hide();
  TabSheet1Show();
  // LastError is the result of the parse that TabSheet1Show just ran.
  const bool failed = !FMatrix.LastError().empty();
  if (failed)
    FTable->SetCells({{"NaN"}});
  // Entering the table page would parse the command a second time.
  const QSignalBlocker quiet(PageControl1);
  // After a failure the command page opens, where ErrorLabel shows the message.
  PageControl1->setCurrentWidget(failed ? TabSheet2 : TabSheet1);
  // The page signal was blocked, so the memo is bound here instead.
  BindCommandMemo();
  UpdateUndoItems();
}

// A command of a million cells takes long to lay out in the memo, so the memo shows the command
// only while its page is up.
void TMatrixDialog::BindCommandMemo() {
  FCommand->SetMemo(CommandPageShown() ? ExpressionMemo1 : nullptr);
}

bool TMatrixDialog::CommandPageShown() const {
  return PageControl1->currentWidget() == TabSheet2;
}

void TMatrixDialog::TabSheet1Show() {
  Error2Label->setText(CannotUpdateTable);
  Error2Label->hide();
  const TWaitCursor wait;
  const TDynArray matrix = FMatrix.ParseMATLAB(CommandText(), false);
  // ErrorLabel is cleared on success, since LastError is then empty.
  ErrorLabel->setText(ToQ(FMatrix.LastError()));
  // A matrix whose first cell is missing (nan(2), [NaN 1]) is shown; only a failed parse keeps
  // the table as it was.
  if (!FMatrix.LastError().empty()) {
    Error2Label->show();
    return;
  }
  FillTable(matrix);
}

void TMatrixDialog::FillTable(const TDynArray& matrix) {
  // The counters follow the table's new size without triggering RowEditChange, because SetCounters
  // blocks their signals.
  FTable->SetCells(MatrixCellTexts(matrix));
  SetCounters(FTable->rowCount(), FTable->columnCount());
}

void TMatrixDialog::SetCounters(int rows, int cols) {
  // Blocking keeps setValue from running RowEditChange, which would resize the command again.
  const QSignalBlocker quietRows(RowUpDown);
  const QSignalBlocker quietCols(ColUpDown);
  RowUpDown->setValue(rows);
  ColUpDown->setValue(cols);
}

void TMatrixDialog::TableToCommand() {
  // The whole command is rebuilt from every cell on each change.
  ChangeCommand(::TableToCommand(FTable->Cells()));
}

void TMatrixDialog::ChangeCommand(const std::string& text) {
  // The text before the change is recorded, so Undo returns to it.
  FHistory.AddUndo(CommandText());
  ShowCommand(text);
}

// Does not record history; Undo and Redo call it directly.
void TMatrixDialog::ShowCommand(const std::string& text) {
  FCommand->SetText(ToQ(text));
  UpdateUndoItems();
}

void TMatrixDialog::UpdateUndoItems() {
  Undo1->setEnabled(FHistory.CanUndo());
  Redo1->setEnabled(FHistory.CanRedo());
}

// The message goes to both pages' labels, so it is visible on either one.
void TMatrixDialog::ShowTableError(const QString& message) {
  ErrorLabel->setText(message);
  Error2Label->setText(message);
  Error2Label->show();
}

void TMatrixDialog::RowEditChange() {
  // Counter changes before the dialog has a bound text are ignored.
  if (!FExpressionLongMemo)
    return;
  const int rows = RowUpDown->value();
  const int cols = ColUpDown->value();
  // The counters reach a million each way; such a table would exhaust memory long before.
  if (static_cast<long long>(rows) * cols > MaxMatrixCells) {
    ShowTableError(QString("Matrix of %1 x %2 cells is too large (at most %3 cells)")
                       .arg(rows)
                       .arg(cols)
                       .arg(MaxMatrixCells));
    // The counters snap back to the table's size.
    SetCounters(FTable->rowCount(), FTable->columnCount());
    return;
  }
  const TWaitCursor wait;
  TDynArray table;
  const std::string command = FMatrix.SetColRow(CommandText(), rows, cols, table);
  // A non-empty result is a new command, which is then parsed into the table; an empty one means
  // SetColRow filled table, and the command is rebuilt from the cells.
  if (!command.empty()) {
    ChangeCommand(command);
    TabSheet1Show();
    return;
  }
  FillTable(table);
  TableToCommand();
}

void TMatrixDialog::FunctionsComboSelect() {
  QTextCursor cursor = ExpressionMemo1->textCursor();
  // The insertion depends on whether text is selected: with a selection, the template can wrap it.
  const TTemplateInsertion insertion =
      FunctionTemplateInsertion(FunctionsCombo->currentText().toStdString(), cursor.hasSelection());
  QString inserted = ToQ(insertion.Before);
  if (insertion.WrapsSelection) {
    QString selected = cursor.selectedText();
    // selectedText separates lines with U+2029, which is turned back into '\n' before it is
    // reinserted.
    selected.replace(QChar::ParagraphSeparator, '\n');
    inserted += selected + ToQ(insertion.After);
  }
  // One edit, so that the history records the command once.
  cursor.beginEditBlock();
  cursor.insertText(inserted);
  ExpressionMemo1->setTextCursor(cursor);
  cursor.endEditBlock();
  // The cursor is read again after the edit block; CaretBack then moves the caret left by that
  // many characters, e.g. 1 puts it before the last inserted character.
  cursor = ExpressionMemo1->textCursor();
  cursor.movePosition(QTextCursor::Left, QTextCursor::MoveAnchor, insertion.CaretBack);
  ExpressionMemo1->setTextCursor(cursor);
  ExpressionMemo1->setFocus();
}

void TMatrixDialog::Undo1Click() {
  if (!FHistory.CanUndo())
    return;
  // Undo gets the current text and returns the text to show.
  ShowCommand(FHistory.Undo(CommandText()));
  // On the table page the command is parsed again, so the cells match the restored text.
  if (!CommandPageShown())
    TabSheet1Show();
}

void TMatrixDialog::Redo1Click() {
  if (!FHistory.CanRedo())
    return;
  ShowCommand(FHistory.Redo(CommandText()));
  if (!CommandPageShown())
    TabSheet1Show();
}

void TMatrixDialog::Copy1Click() {
  const TWaitCursor wait;
  // On the command page the whole text is copied, whatever is selected in the memo.
  if (CommandPageShown()) {
    QApplication::clipboard()->setText(FCommand->Text());
    return;
  }
  // The rect is in left, top, right, bottom order and covers the whole table by default, e.g. 3
  // rows by 4 columns give {0, 0, 3, 2}.
  TGridRect rect{0, 0, FTable->columnCount() - 1, FTable->rowCount() - 1};
  const QItemSelection selection = TableGrid->selectionModel()->selection();
  if (!selection.isEmpty()) {
    // Only the first range is read; the contiguous selection mode keeps the selection to one.
    const QItemSelectionRange& range = selection.first();
    rect = {range.left(), range.top(), range.right(), range.bottom()};
  }
  QApplication::clipboard()->setText(ToQ(MatrixCellsText(FTable->Cells(), rect)));
}

void TMatrixDialog::Paste1Click() {
  const std::string text = QApplication::clipboard()->text().toStdString();
  if (text.empty())
    return;
  const TWaitCursor wait;
  // Text that counts as a command replaces the command and is parsed into the table.
  if (IsCommandPaste(text)) {
    ChangeCommand(PastedCommand(text));
    TabSheet1Show();
    return;
  }
  // The paste works on a copy, so an error leaves the table untouched.
  TMatrixCells cells = FTable->Cells();
  const std::string error = PasteIntoCells(cells, text);
  if (!error.empty()) {
    ShowTableError(ToQ(error));
    return;
  }
  FTable->SetCells(std::move(cells));
  // The counters follow, since a paste can grow the table.
  SetCounters(FTable->rowCount(), FTable->columnCount());
  TableToCommand();
}

void TMatrixDialog::SelectAll1Click() {
  // Select All acts on whichever page is shown.
  if (CommandPageShown()) {
    ExpressionMemo1->selectAll();
    return;
  }
  TableGrid->selectAll();
}
