// The "Parameters/initial values" and "All Equations" pages: tables of the model's components,
// edited cell by cell, copied, pasted and reordered.
#include "gui/dialogs/component_dlg.h"

#include "gui/dialogs/comp_frame.h"
#include "gui/dialogs/component_dlg_grid.h"
#include "gui/editor_context.h"
#include "gui/memo_longstrings.h"
#include "modelfile/grid_text.h"
#include "modelfile/text_file.h"
#include "editor/component_edit.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// Columns of the two tables.
enum TParamColumn { pcSymbol, pcText, pcDescription, pcValue, pcUnit };
// The values are column indexes in the header order set in SetupGrids; e.g. ecUnit is column 2 of
// the equation table.
enum TEqsColumn { ecEquation, ecText, ecUnit };

// The hourglass while a table goes to or comes from the clipboard.
class TWaitCursor {
public:
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  // The cursor is restored when the object leaves scope, early returns included; copying is
  // deleted so the cursor is restored exactly once.
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

} // namespace

QWidget* TComponentDlg::CreateGridPage(TComponentGrid*& grid, const char* gridName,
                                       const char* editName, const char* unitName) {
  auto* page = new QWidget;
  // grid is an out parameter; the page owns the grid through Qt parenting.
  grid = new TComponentGrid(gridName, editName, unitName, page);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(grid);
  return page;
}

void TComponentDlg::SetupGrids() {
  ParamGrid->Cells().SetHeader({"Symbol", "Display text", "Description", "Value", "Unit"});
  ParamGrid->SetUnitColumn(pcUnit);
  // Only the first four columns get a width; the unit column stretches as the last section.
  const int paramWidths[] = {80, 130, 170, 190};
  for (int col = 0; col < 4; ++col)
    ParamGrid->horizontalHeader()->resizeSection(col, paramWidths[col]);
  EqsGrid->Cells().SetHeader({"Equation", "Display text", "Unit"});
  // The equation column is shown but never edited in this table.
  EqsGrid->SetReadOnlyColumn(ecEquation);
  EqsGrid->SetUnitColumn(ecUnit);
  EqsGrid->horizontalHeader()->resizeSection(ecEquation, 420);
  EqsGrid->horizontalHeader()->resizeSection(ecText, 150);

  for (TComponentGrid* grid : {ParamGrid, EqsGrid}) {
    // Both grids share the same handlers; the captured grid tells WriteCell and GridUnitClick
    // which table they serve.
    grid->OnCommit = [this, grid](int row, int col, const std::string& text) {
      WriteCell(grid, row, col, text);
    };
    grid->OnUnitClick = [this, grid] { GridUnitClick(grid); };
    // Filters on the grid and on its edit let the dialog see key presses on either one.
    grid->installEventFilter(this);
    grid->Edit()->installEventFilter(this);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& at) {
      // The menu's enabled state is refreshed before every showing.
      UpdateGridMenu();
      GridMenu->exec(grid->mapToGlobal(at));
    });
  }
}

void TComponentDlg::CreateGridMenu() {
  GridMenu = new QMenu(this);
  GridMenu->setObjectName("GridMenu");
  CopyItem = GridMenu->addAction("Copy", this, &TComponentDlg::CopyClick);
  PasteItem = GridMenu->addAction("Paste", this, &TComponentDlg::PasteClick);
  ClearItem = GridMenu->addAction("Clear cells", this, &TComponentDlg::ClearCellsClick);
  SelectAllItem = GridMenu->addAction("Select All", this, &TComponentDlg::SelectAllClick);
  GridMenu->addSeparator();
  MoveUpItem = GridMenu->addAction("Move Up", this, [this] { MoveRowClick(-1); });
  MoveUpItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
  MoveDownItem = GridMenu->addAction("Move Down", this, [this] { MoveRowClick(1); });
  MoveDownItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
  GridMenu->addSeparator();
  // Rows and columns are inserted and deleted on the data page only.
  InsertMenu = GridMenu->addMenu("Insert after");
  InsertMenu->addAction("Row...");
  InsertMenu->addAction("Column...");
  DeleteMenu = GridMenu->addMenu("Delete");
  DeleteMenu->addAction("Row");
  DeleteMenu->addAction("Column");
  for (QAction* item : {CopyItem, PasteItem, ClearItem, SelectAllItem, MoveUpItem, MoveDownItem})
    item->setObjectName(item->text().remove(' ') + "Item");
  for (QAction* item : {MoveUpItem, MoveDownItem}) {
    // Added to both grids with this context, Ctrl+Up and Ctrl+Down work only while focus is in a
    // grid or its edit.
    item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    ParamGrid->addAction(item);
    EqsGrid->addAction(item);
  }
  UpdateGridMenu();
}

void TComponentDlg::UpdateGridMenu() {
  // Every item is enabled only while a grid is current; Insert and Delete stay disabled on these
  // pages.
  const bool grid = FCurrentGrid != nullptr;
  for (QAction* item : {CopyItem, PasteItem, ClearItem, SelectAllItem, MoveUpItem, MoveDownItem})
    item->setEnabled(grid);
  InsertMenu->setEnabled(false);
  DeleteMenu->setEnabled(false);
}

void TComponentDlg::FillParamGrid() {
  std::vector<TTovalComponent*> rows = ParameterRows(Model());
  std::vector<std::vector<std::string>> cells;
  cells.reserve(rows.size());
  for (const TTovalComponent* comp : rows)
    cells.push_back(ParameterRowCells(*comp));
  // HideEdit does not commit, so text typed but not committed is dropped when the rows are
  // rebuilt.
  ParamGrid->HideEdit();
  ParamGrid->Cells().SetRows(std::move(rows), std::move(cells));
  SelectCompRow(ParamGrid, pcSymbol);
}

void TComponentDlg::FillEqsGrid() {
  std::vector<TTovalComponent*> rows = EquationRows(Model());
  std::vector<std::vector<std::string>> cells;
  cells.reserve(rows.size());
  for (const TTovalComponent* comp : rows)
    cells.push_back(EquationRowCells(*comp));
  EqsGrid->HideEdit();
  EqsGrid->Cells().SetRows(std::move(rows), std::move(cells));
  SelectCompRow(EqsGrid, ecEquation);
}

void TComponentDlg::SelectCompRow(TComponentGrid* grid, int col) {
  // With no component, or one not listed in this table, the current cell is left alone.
  const int row = FTheComp ? grid->Cells().RowOf(FTheComp) : -1;
  if (row < 0)
    return;
  grid->MoveCurrent(row, col);
  grid->scrollTo(grid->Cells().index(row, col));
}

// A cell left modified: the component is selected in the scheme and takes the value; what goes
// through the main window's editors is stored at once as well, so that refreshing those editors
// from the selection cannot lose it.
void TComponentDlg::WriteCell(TComponentGrid* grid, int row, int col, const std::string& text) {
  TTovalComponent* comp = grid->Cells().RowComp(row);
  // The component is selected in the scheme before it changes.
  Model().SetSelected(comp);
  const bool params = grid == ParamGrid;
  if (params && col == pcSymbol) {
    comp->SetSymbol(text);
    FContext.SetEditorText(ieSymbol, comp->Symbol());
  } else if ((params && col == pcText) || (!params && col == ecText)) {
    comp->SetText(text);
    FContext.SetEditorText(ieText, comp->Text());
  } else if (params && col == pcDescription) {
    comp->SetDescription(text);
  } else if (params && col == pcValue) {
    comp->SetExpression(text);
    FContext.SetEditorText(ieExpression, comp->Expression());
  } else if ((params && col == pcUnit) || (!params && col == ecUnit)) {
    comp->SetTheUnit(text);
  } else {
    // Any other column, such as the equation column of the equation table, writes nothing and
    // leaves the cell as it was.
    return;
  }
  if (comp == FTheComp)
    ShowInExpressionPage(comp);
  // The cell is filled again from the component, so it holds what the component kept; CommitEdit
  // compares against this.
  const std::vector<std::string> cells =
      params ? ParameterRowCells(*comp) : EquationRowCells(*comp);
  grid->Cells().SetCell(row, col, cells[static_cast<size_t>(col)]);
  FContext.Repaint();
}

void TComponentDlg::ShowInExpressionPage(TTovalComponent* comp) {
  SymbolEdit->setText(Q(comp->Symbol()));
  DescriptionEdit->setText(Q(comp->Description()));
  UnitEdit->setText(Q(comp->TheUnit()));
  // If the equation text already matches, nothing below runs and the if-then-else check box keeps
  // its state.
  if (EquationLongEdit->Text() == Q(comp->ExpressionFmt()))
    return;
  const bool conditional = IfThenElseCheck->isChecked();
  // The check box is cleared without signals before the text is set, then checked again if it was
  // checked or if it is shown and the new text is an iif expression.
  SetIfThenElseSilently(false);
  EquationLongEdit->SetText(Q(comp->ExpressionFmt()));
  if (conditional ||
      (!IfThenElseCheck->isHidden() && IsIifExpression(EquationLongEdit->Text().toStdString())))
    IfThenElseCheck->setChecked(true);
  UpdateExpressionVisibility();
}

void TComponentDlg::GridUnitClick(TComponentGrid* grid) {
  QLineEdit* edit = grid->Edit();
  QString unit = edit->text();
  if (!AskUnit(unit))
    return;
  edit->setText(unit);
  // setText clears QLineEdit's modified flag, so it is set again, or CommitEdit would write
  // nothing.
  edit->setModified(true);
  grid->CommitEdit();
}

TComponentGrid* TComponentDlg::GridOf(QObject* watched) const {
  for (TComponentGrid* grid : {ParamGrid, EqsGrid}) {
    // Either the grid or its edit maps to the grid; any other object gives null.
    if (watched == grid || watched == grid->Edit())
      return grid;
  }
  return nullptr;
}

bool TComponentDlg::GridKey(TComponentGrid* grid, QObject* watched, QKeyEvent* key) {
  // The keypad modifier is dropped so that keypad keys count as plain keys.
  const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
  if (mods == Qt::ControlModifier) {
    switch (key->key()) {
    case Qt::Key_A:
      SelectAllClick();
      return true;
    case Qt::Key_C:
      CopyClick();
      return true;
    case Qt::Key_V:
      PasteClick();
      return true;
    default:
      return false;
    }
  }
  // Past Ctrl+A, C and V, keys are handled only in the edit and only without modifiers.
  if (watched != grid->Edit() || mods != Qt::NoModifier)
    return false;
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
    // Enter commits and leaves the edit shown over the same cell.
    grid->CommitEdit();
    return true;
  }
  return EditArrowKey(grid, key);
}

// With the edit shown an arrow key commits it first; left and right move to the next cell only
// where the caret cannot move further in the text.
bool TComponentDlg::EditArrowKey(TComponentGrid* grid, QKeyEvent* key) {
  const int k = key->key();
  if (k != Qt::Key_Up && k != Qt::Key_Down && k != Qt::Key_Left && k != Qt::Key_Right)
    return false;
  QLineEdit* edit = grid->Edit();
  const QModelIndex current = grid->currentIndex();
  // This is read before the commit, which may replace the text and select all of it.
  const bool allSelected = edit->hasSelectedText() && edit->selectedText() == edit->text();
  grid->CommitEdit();
  if (!current.isValid())
    return false;
  const int row = current.row(), col = current.column();
  if (k == Qt::Key_Up || k == Qt::Key_Down) {
    // Up and Down are always consumed, even at the first or last row, where MoveCurrent does
    // nothing.
    grid->MoveCurrent(row + (k == Qt::Key_Up ? -1 : 1), col);
    return true;
  }
  const bool left = k == Qt::Key_Left;
  const bool atEdge =
      left ? edit->cursorPosition() == 0 && !edit->hasSelectedText()
           : edit->cursorPosition() == edit->text().size() && !edit->hasSelectedText();
  // Left and Right go back to the edit to move the caret; e.g. in "abc" with the caret at 1, Left
  // moves the caret, while at 0 it moves to the cell on the left.
  if (grid->EditVisible() && !allSelected && !atEdge)
    return false;
  grid->MoveCurrent(row, col + (left ? -1 : 1));
  return true;
}

void TComponentDlg::CopyClick() {
  if (!FCurrentGrid)
    return;
  FCurrentGrid->CommitEdit();
  const QRect cells = FCurrentGrid->SelectedCells();
  if (cells.isEmpty())
    return;
  TWaitCursor wait;
  // TTextGrid takes columns before rows, and SetCell takes the column first.
  TTextGrid grid(cells.width(), cells.height());
  for (int r = 0; r < cells.height(); ++r) {
    for (int c = 0; c < cells.width(); ++c)
      grid.SetCell(c, r, FCurrentGrid->Cells().Cell(cells.top() + r, cells.left() + c));
  }
  QGuiApplication::clipboard()->setText(Q(GridToText(grid, WholeGrid(grid), '\t')));
}

void TComponentDlg::PasteClick() {
  if (!FCurrentGrid)
    return;
  TComponentGrid* target = FCurrentGrid;
  // While editing in the parameter table, the paste goes into the edit's text only; the equation
  // table always pastes as a grid.
  if (target == ParamGrid && target->EditVisible()) {
    target->Edit()->paste();
    return;
  }
  const bool editing = target->EditVisible();
  target->CommitEdit();
  target->HideEdit();
  TWaitCursor wait;
  TTextGrid pasted;
  try {
    // A clipboard text that cannot be read as a grid shows a warning and changes no cell.
    TextToGrid(QGuiApplication::clipboard()->text().toStdString(), pasted, '\t', 0, 0);
  } catch (const ETextFileError& error) {
    QMessageBox::warning(this, "Paste", QString::fromStdString(error.what()));
    return;
  }
  const QModelIndex current = target->currentIndex();
  // The block is anchored at the current cell, or at the top left when there is none.
  const int top = current.isValid() ? current.row() : 0;
  const int left = current.isValid() ? current.column() : 0;
  // Only existing rows: every row is a component.
  for (int r = 0; r < pasted.RowCount() && top + r < target->Cells().rowCount(); ++r) {
    for (int c = 0; c < pasted.ColCount() && left + c < target->Cells().columnCount(); ++c) {
      const std::string& text = pasted.Cell(c, r);
      // Equation cells are skipped, and WriteCell would ignore them anyway.
      if (target == EqsGrid && left + c == ecEquation)
        continue;
      // Only cells whose text differs are written, so unchanged cells do not select and update
      // their component.
      if (text != target->Cells().Cell(top + r, left + c))
        WriteCell(target, top + r, left + c, text);
    }
  }
  if (editing)
    target->ShowEdit();
}

void TComponentDlg::ClearCellsClick() {
  if (!FCurrentGrid)
    return;
  TComponentGrid* grid = FCurrentGrid;
  grid->CommitEdit();
  grid->HideEdit();
  // A single cell is never cleared here, only a range.
  if (!grid->RangeSelected())
    return;
  const QRect cells = grid->SelectedCells();
  // A symbol cannot be empty and an equation is not edited here: those cells stay.
  const int keep = grid == ParamGrid ? int(pcSymbol) : int(ecEquation);
  for (int r = cells.top(); r <= cells.bottom(); ++r) {
    for (int c = cells.left(); c <= cells.right(); ++c) {
      if (c != keep && !grid->Cells().Cell(r, c).empty())
        WriteCell(grid, r, c, "");
    }
  }
}

void TComponentDlg::SelectAllClick() {
  if (!FCurrentGrid)
    return;
  FCurrentGrid->CommitEdit();
  // The edit is hidden first, since selecting every cell makes a range.
  FCurrentGrid->HideEdit();
  FCurrentGrid->selectAll();
}

void TComponentDlg::MoveRowClick(int d) {
  if (!FCurrentGrid)
    return;
  TComponentGrid* grid = FCurrentGrid;
  grid->CommitEdit();
  const QModelIndex current = grid->currentIndex();
  if (!current.isValid())
    return;
  const int row = current.row();
  // MoveRow reorders the components in the model and in the grid's vector; if it returns false, no
  // cell changes.
  if (!MoveRow(Model(), grid->Cells().Comps(), row, d))
    return;
  // The text follows its components, and the current cell moves with the row.
  grid->Cells().SwapCells(row, row + d);
  grid->MoveCurrent(row + d, current.column());
}
