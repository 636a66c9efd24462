/*
 * A table model keeps rows of text cells, each row paired with a component pointer, and a
 * QTableView subclass shows it and edits only the current cell, through a line edit laid over that
 * cell, with a tool button beside it in the unit column. SetRows replaces every row at once,
 * SetCell changes one cell and SwapCells exchanges two rows of text; each emits the model signal
 * the view needs in order to repaint. The view commits the edit through OnCommit before the
 * current cell changes, hides the edit while more than one cell is selected, and places it again
 * after scrolling or layout changes. While the edit is hidden its row and column stay -1, and
 * PlaceEdit relies on that.
 */
#include "gui/dialogs/component_dlg_grid.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>
#include <algorithm>

namespace {

// Cell returns this by reference for any position outside the stored text, so callers never
// receive a reference to a temporary.
const std::string NoText;

} // namespace

void TComponentGridModel::SetHeader(const QStringList& header) {
  beginResetModel();
  FHeader = header;
  endResetModel();
}

void TComponentGridModel::SetRows(std::vector<TTovalComponent*> comps,
                                  std::vector<std::vector<std::string>> cells) {
  beginResetModel();
  FComps = std::move(comps);
  FCells = std::move(cells);
  // One vector of strings per component, padded or cut, so the row count comes from FComps alone;
  // a row with fewer strings than columns reads its missing cells as empty.
  FCells.resize(FComps.size());
  endResetModel();
}

int TComponentGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FComps.size());
}

int TComponentGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FHeader.size());
}

QVariant TComponentGridModel::data(const QModelIndex& index, int role) const {
  // Display and edit roles both give the cell text; every other role gives an empty QVariant.
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
    return {};
  return QString::fromStdString(Cell(index.row(), index.column()));
}

QVariant TComponentGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Only horizontal sections have text; the vertical header is hidden by the view.
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section >= FHeader.size())
    return {};
  return FHeader[section];
}

const std::string& TComponentGridModel::Cell(int row, int col) const {
  if (row < 0 || col < 0 || static_cast<size_t>(row) >= FCells.size())
    return NoText;
  const std::vector<std::string>& cells = FCells[static_cast<size_t>(row)];
  return static_cast<size_t>(col) < cells.size() ? cells[static_cast<size_t>(col)] : NoText;
}

void TComponentGridModel::SetCell(int row, int col, std::string text) {
  // Writes outside the header's columns or the component rows are ignored; a short row grows just
  // far enough, e.g. col 3 on a row of two strings resizes it to four.
  if (row < 0 || col < 0 || row >= rowCount() || col >= columnCount())
    return;
  std::vector<std::string>& cells = FCells[static_cast<size_t>(row)];
  if (cells.size() <= static_cast<size_t>(col))
    cells.resize(static_cast<size_t>(col) + 1);
  cells[static_cast<size_t>(col)] = std::move(text);
  const QModelIndex at = index(row, col);
  emit dataChanged(at, at);
}

int TComponentGridModel::RowOf(const TTovalComponent* comp) const {
  auto it = std::find(FComps.begin(), FComps.end(), comp);
  // A linear search; if a component appears twice, the first row is returned.
  return it == FComps.end() ? -1 : static_cast<int>(it - FComps.begin());
}

void TComponentGridModel::SwapCells(int a, int b) {
  // Only the text moves; callers reorder the components through Comps() for the same pair of rows
  // so that each row still matches its component.
  std::swap(FCells[static_cast<size_t>(a)], FCells[static_cast<size_t>(b)]);
  const int top = std::min(a, b), bottom = std::max(a, b);
  // Repaints every row from the upper to the lower one across all columns; with no columns the
  // right edge clamps to column 0.
  emit dataChanged(index(top, 0), index(bottom, std::max(0, columnCount() - 1)));
}

TComponentGrid::TComponentGrid(const char* name, const char* editName, const char* unitButtonName,
                               QWidget* parent)
    : QTableView(parent) {
  setObjectName(name);
  // The edit laid over the current cell does the editing; the view only shows and selects.
  setEditTriggers(NoEditTriggers);
  // A contiguous selection is one rectangle, which SelectedCells reports.
  setSelectionMode(ContiguousSelection);
  setWordWrap(false);
  setMouseTracking(true);
  verticalHeader()->hide();
  // Every row is one line high: no measuring of ten thousand rows.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // The row height is the font height plus six pixels, the same for every row.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setStretchLastSection(true);
  horizontalHeader()->setHighlightSections(false);

  // Both overlays are children of the viewport, so their geometry uses viewport coordinates, the
  // same as visualRect.
  FEdit = new QLineEdit(viewport());
  FEdit->setObjectName(editName);
  FEdit->setAccessibleName("Cell");
  FEdit->setFrame(false);
  FEdit->hide();
  FUnitButton = new QToolButton(viewport());
  FUnitButton->setObjectName(unitButtonName);
  FUnitButton->setText("...");
  FUnitButton->setToolTip("Edit the unit");
  FUnitButton->hide();
  // The model is parented to the view and lives as long as the grid.
  FModel = new TComponentGridModel(this);
  setModel(FModel);
  connect(FUnitButton, &QToolButton::clicked, this, [this] {
    // With no handler set, a click on the button does nothing.
    if (OnUnitClick)
      OnUnitClick();
  });
}

bool TComponentGrid::EditVisible() const {
  return !FEdit->isHidden();
}

void TComponentGrid::CommitEdit() {
  if (!EditVisible() || !FEdit->isModified())
    return;
  // The flag is cleared before OnCommit runs, so a commit reached again from inside OnCommit
  // returns at once.
  FEdit->setModified(false);
  // Copies are taken because OnCommit may move or hide the edit and so change FEditRow and
  // FEditCol.
  const int row = FEditRow, col = FEditCol;
  const std::string text = FEdit->text().toStdString();
  if (text != FModel->Cell(row, col) && OnCommit)
    OnCommit(row, col, text);
  // What the component kept, which may differ from what was typed.
  const QString kept = QString::fromStdString(FModel->Cell(row, col));
  // The edit shows the stored text only if it still belongs to the same cell; e.g. if it held "x1"
  // and the cell now stores "x", it shows "x" with all of it selected.
  if (FEditRow == row && FEditCol == col && EditVisible() && FEdit->text() != kept) {
    FEdit->setText(kept);
    FEdit->selectAll();
  }
}

void TComponentGrid::HideEdit() {
  // Focus goes back to the table only if the edit had it, so hiding the edit from elsewhere does
  // not take focus.
  const bool hadFocus = FEdit->hasFocus();
  FEdit->hide();
  FUnitButton->hide();
  FEditRow = FEditCol = -1;
  if (hadFocus)
    setFocus();
}

void TComponentGrid::ShowEdit() {
  const QModelIndex current = currentIndex();
  // When there is no current cell or the column is read-only, the edit is hidden instead.
  if (!current.isValid() || !Editable(current.column())) {
    HideEdit();
    return;
  }
  FEditRow = current.row();
  FEditCol = current.column();
  FEdit->setText(QString::fromStdString(FModel->Cell(FEditRow, FEditCol)));
  // The flag is cleared so that just opening the edit never leads to a commit.
  FEdit->setModified(false);
  FEdit->selectAll();
  PlaceEdit();
  FEdit->show();
  // The edit takes focus only while the grid is on screen.
  if (isVisible())
    FEdit->setFocus();
}

void TComponentGrid::PlaceEdit() {
  if (FEditRow < 0)
    return;
  QRect cell = visualRect(FModel->index(FEditRow, FEditCol));
  const bool unit = FEditCol == FUnitColumn;
  // The button shows only in the unit column and only while the cell has a visible rectangle.
  FUnitButton->setVisible(unit && cell.isValid());
  if (unit) {
    // The button is the cell height plus four pixels wide, but no more than half the cell; e.g. a
    // cell 20 high and 100 wide gets a 24 pixel button and a 76 pixel edit.
    const int w = std::min(cell.height() + 4, cell.width() / 2);
    FUnitButton->setGeometry(cell.right() - w + 1, cell.top(), w, cell.height());
    cell.setRight(cell.right() - w);
  }
  FEdit->setGeometry(cell);
}

bool TComponentGrid::RangeSelected() const {
  const QItemSelection ranges = selectionModel()->selection();
  // Several ranges always count, even if each holds one cell; a single range counts only from two
  // cells up, e.g. 1×2.
  if (ranges.size() > 1)
    return true;
  return !ranges.isEmpty() && ranges.first().width() * ranges.first().height() > 1;
}

QRect TComponentGrid::SelectedCells() const {
  const QItemSelection ranges = selectionModel()->selection();
  if (ranges.isEmpty()) {
    const QModelIndex c = currentIndex();
    // With nothing selected, the current cell is returned as a 1×1 rectangle (x is the column, y
    // the row), or an empty rectangle if there is none.
    return c.isValid() ? QRect(c.column(), c.row(), 1, 1) : QRect();
  }
  QRect all;
  for (const QItemSelectionRange& r : ranges)
    all |= QRect(QPoint(r.left(), r.top()), QPoint(r.right(), r.bottom()));
  return all;
}

void TComponentGrid::MoveCurrent(int row, int col) {
  // Targets outside the table are ignored, so arrow moves past an edge do nothing.
  if (row < 0 || row >= FModel->rowCount() || col < 0 || col >= FModel->columnCount())
    return;
  setCurrentIndex(FModel->index(row, col));
}

void TComponentGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  // This commits before the base class moves the current cell, while FEditRow and FEditCol still
  // name the cell the text was typed into.
  CommitEdit();
  QTableView::currentChanged(current, previous);
  if (RangeSelected())
    HideEdit();
  else
    ShowEdit();
}

void TComponentGrid::selectionChanged(const QItemSelection& selected,
                                      const QItemSelection& deselected) {
  // Selecting several cells by dragging or with Shift commits the edit and takes it away.
  QTableView::selectionChanged(selected, deselected);
  if (EditVisible() && RangeSelected()) {
    CommitEdit();
    HideEdit();
  }
}

void TComponentGrid::scrollContentsBy(int dx, int dy) {
  QTableView::scrollContentsBy(dx, dy);
  // Keeps the edit over its cell while scrolling.
  PlaceEdit();
}

void TComponentGrid::updateGeometries() {
  QTableView::updateGeometries();
  // Follows column resizing and other layout changes.
  PlaceEdit();
}

void TComponentGrid::mouseMoveEvent(QMouseEvent* event) {
  // While a range is being dragged out, the edit is committed and hidden before the view handles
  // the move.
  if (EditVisible() && RangeSelected()) {
    CommitEdit();
    HideEdit();
  }
  QTableView::mouseMoveEvent(event);
}
