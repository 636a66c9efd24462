// The "Data" page: the observation data of one component, or of the whole model, as an editable
// table and as a chart, merged back into the model's table when the page is left.
#include "gui/dialogs/component_dlg.h"

#include "gui/chart_panel.h"
#include "gui/dialogs/data_file_dlg.h"
#include "gui/dialogs/symbol_dlg.h"
#include "gui/editor_context.h"
#include "editor/data_import.h"
#include "modelfile/document.h"
#include "modelfile/model_settings.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

namespace {

// First item of the data file combo; while it is chosen or shown, GetExternDatafile returns an
// empty path.
const char* const AttachText = "Attach to inifile (recommended)";
// Placeholder text of item 1 while no separate file is set; GetExternDatafile never takes it as a
// file name.
const char* const EnterNameText = "[enter file name]";

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// The folder and the file name of a path; either separator, as stored paths may use "\".
std::string FolderPart(const std::string& path) {
  // For example, "/data.txt" gives "/", "C:\m\d.txt" gives "C:\m", and "d.txt" gives an empty
  // string.
  const size_t at = path.find_last_of("/\\");
  if (at == std::string::npos)
    return {};
  // A file in the root folder keeps its separator as the folder.
  return path.substr(0, at == 0 ? 1 : at);
}

// The text after the last separator of either kind, or the whole path when there is none, so
// "a/b\c.txt" gives "c.txt".
std::string NamePart(const std::string& path) {
  const size_t at = path.find_last_of("/\\");
  return at == std::string::npos ? path : path.substr(at + 1);
}

// The cells of a TTextGrid as a table model; row 0 holds the headers and is shown as a fixed row.
class TDataGridModel : public QAbstractTableModel {
public:
  // The model keeps a reference to the grid and never owns it, so the grid must outlive the model;
  // cells are read as Cell(column, row), column first.
  TDataGridModel(TTextGrid& grid, QObject* parent) : QAbstractTableModel(parent), FGrid(grid) {}

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : FGrid.RowCount();
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : FGrid.ColCount();
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid())
      return {};
    // Display and edit roles both give the raw cell text; there is no setData, so edits reach the
    // grid only through TDataGrid's overlaid edit and its OnCommit.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
      return Q(FGrid.Cell(index.column(), index.row()));
    // The header row is painted in the button colour so it stands apart from the data rows.
    if (role == Qt::BackgroundRole && index.row() == 0)
      return QApplication::palette().button();
    return {};
  }
  // An empty reset pair: called after the grid was changed in place, such as rows or columns
  // inserted or deleted or the view refilled, so that views read the counts and cells again.
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  // Repaints one cell after DataCellCommit stored its text.
  void CellChanged(int row, int col) {
    const QModelIndex at = index(row, col);
    emit dataChanged(at, at);
  }

private:
  TTextGrid& FGrid;
};

} // namespace

// The view of the data page: one cell at a time is edited in an edit laid over it.
class TDataGrid : public QTableView {
public:
  TDataGrid(TTextGrid& grid, QWidget* parent) : QTableView(parent) {
    setObjectName("DataGrid");
    // No built-in editors: a cell is edited only through FEdit, which ShowEdit lays over the
    // current cell.
    setEditTriggers(NoEditTriggers);
    setSelectionMode(ContiguousSelection);
    setWordWrap(false);
    // Row 0 holds the headers and is part of the table: no header bars of the view's own.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // One line per row without measuring: a table may hold a hundred thousand rows.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row is the font height plus 6 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setDefaultSectionSize(110);
    // A child of the viewport, so the viewport coordinates from visualRect place it exactly over
    // its cell.
    FEdit = new QLineEdit(viewport());
    setAccessibleName("Observed data");
    FEdit->setObjectName("DataEdit");
    FEdit->setAccessibleName("Data cell");
    FEdit->setFrame(false);
    FEdit->hide();
    // Key presses for the edit reach eventFilter first, where Enter, the arrows, Ctrl+V and Ctrl+A
    // are handled.
    FEdit->installEventFilter(this);
    FModel = new TDataGridModel(grid, this);
    setModel(FModel);
    // The menu comes through customContextMenuRequested, which ConnectDataPage connects to
    // ShowDataGridMenu.
    setContextMenuPolicy(Qt::CustomContextMenu);
  }

  TDataGridModel& Cells() { return *FModel; }
  QLineEdit* Edit() const { return FEdit; }
  bool EditVisible() const { return !FEdit->isHidden(); }

  // Does nothing unless the edit is shown and its text was changed; the modified flag is cleared
  // and FCommitting set before OnCommit runs, so a nested call made while OnCommit runs, for
  // example from a dialog it opens, returns at once. Afterwards the edit shows the stored cell
  // text, which DataCellCommit may have corrected.
  void CommitEdit() {
    if (!EditVisible() || !FEdit->isModified() || FCommitting)
      return;
    FEdit->setModified(false);
    FCommitting = true;
    if (OnCommit)
      OnCommit(FEditRow, FEditCol, FEdit->text().toStdString());
    FCommitting = false;
    if (EditVisible())
      FEdit->setText(FModel->data(FModel->index(FEditRow, FEditCol), Qt::DisplayRole).toString());
  }
  // The row and column go back to -1 so PlaceEdit stops moving the edit; focus returns to the
  // table only if the edit had it, so hiding never takes focus from another widget.
  void HideEdit() {
    const bool hadFocus = FEdit->hasFocus();
    FEdit->hide();
    FEditRow = FEditCol = -1;
    if (hadFocus)
      setFocus();
  }
  // Lays the edit over the current cell with all its text selected; row 0 gets the button colour
  // like the model's header row, other rows white. Focus is taken only while the grid is visible.
  void ShowEdit() {
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
      HideEdit();
      return;
    }
    FEditRow = current.row();
    FEditCol = current.column();
    QPalette colours = FEdit->palette();
    colours.setBrush(QPalette::Base, FEditRow == 0 ? palette().button() : QBrush(Qt::white));
    FEdit->setPalette(colours);
    FEdit->setText(FModel->data(current, Qt::DisplayRole).toString());
    FEdit->setModified(false);
    FEdit->selectAll();
    PlaceEdit();
    FEdit->show();
    if (isVisible())
      FEdit->setFocus();
  }
  // A cell outside the table is ignored, so Up on row 0 asks for row -1 and nothing happens.
  void MoveCurrent(int row, int col) {
    if (row < 0 || row >= FModel->rowCount() || col < 0 || col >= FModel->columnCount())
      return;
    setCurrentIndex(FModel->index(row, col));
    scrollTo(currentIndex());
  }
  // True for several ranges or one range of more than one cell; a 2 by 1 range gives 2 * 1 = 2.
  bool RangeSelected() const {
    const QItemSelection ranges = selectionModel()->selection();
    return ranges.size() > 1 ||
           (!ranges.isEmpty() && ranges.first().width() * ranges.first().height() > 1);
  }

  // A modified cell is left: row, column and the typed text.
  std::function<void(int row, int col, std::string text)> OnCommit;
  std::function<void()> OnPaste;

protected:
  // The commit comes before the base call, while FEditRow and FEditCol still name the old cell, so
  // typed text lands where it was typed; the edit then follows the new cell unless a range is
  // selected.
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
    CommitEdit();
    QTableView::currentChanged(current, previous);
    if (RangeSelected())
      HideEdit();
    else
      ShowEdit();
  }
  // When the selection grows into a range while editing, the text is committed and the edit hidden
  // so the range shows.
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override {
    QTableView::selectionChanged(selected, deselected);
    if (EditVisible() && RangeSelected()) {
      CommitEdit();
      HideEdit();
    }
  }
  // Keeps the edit over its cell while the table scrolls.
  void scrollContentsBy(int dx, int dy) override {
    QTableView::scrollContentsBy(dx, dy);
    PlaceEdit();
  }
  // Keeps the edit over its cell when column widths or the layout change.
  void updateGeometries() override {
    QTableView::updateGeometries();
    PlaceEdit();
  }
  // Returning true swallows the key, so the edit never sees a key that EditKey handled.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == FEdit && event->type() == QEvent::KeyPress &&
        EditKey(static_cast<QKeyEvent*>(event)))
      return true;
    return QTableView::eventFilter(watched, event);
  }
  // Ctrl+V and Ctrl+A also work while the edit is hidden, for example with a range selected.
  void keyPressEvent(QKeyEvent* key) override {
    if (ControlKey(key))
      return;
    QTableView::keyPressEvent(key);
  }

private:
  // Only while the edit belongs to a cell; with -1 it stays where it was.
  void PlaceEdit() {
    if (FEditRow >= 0)
      FEdit->setGeometry(visualRect(FModel->index(FEditRow, FEditCol)));
  }
  // Matches only Ctrl alone, ignoring the keypad flag, so Ctrl+Shift+V is not taken; Ctrl+V needs
  // OnPaste to be set.
  bool ControlKey(QKeyEvent* key) {
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier)
      return false;
    if (key->key() == Qt::Key_V && OnPaste) {
      OnPaste();
      return true;
    }
    if (key->key() == Qt::Key_A) {
      CommitEdit();
      HideEdit();
      selectAll();
      return true;
    }
    return false;
  }
  // Enter commits; an arrow commits and moves on where the caret cannot move within the text.
  bool EditKey(QKeyEvent* key) {
    if (ControlKey(key))
      return true;
    // Any other modifier leaves the key to the edit, so Shift+Left still extends the text
    // selection.
    if (key->modifiers() & ~Qt::KeypadModifier)
      return false;
    const int k = key->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
      CommitEdit();
      return true;
    }
    if (k != Qt::Key_Up && k != Qt::Key_Down && k != Qt::Key_Left && k != Qt::Key_Right)
      return false;
    // Recorded before CommitEdit, which may replace the edit's text and so its selection.
    const bool allSelected = FEdit->hasSelectedText() && FEdit->selectedText() == FEdit->text();
    const int row = FEditRow, col = FEditCol;
    CommitEdit();
    // Up and Down always move, as a one-line edit has no lines to move between.
    if (k == Qt::Key_Up || k == Qt::Key_Down) {
      MoveCurrent(row + (k == Qt::Key_Up ? -1 : 1), col);
      return true;
    }
    const bool left = k == Qt::Key_Left;
    // For unchanged text "12.5" with the caret at 4, Right moves to the next column; with the
    // caret at 2 it only moves the caret.
    const bool atEdge = !FEdit->hasSelectedText() &&
                        FEdit->cursorPosition() == (left ? 0 : int(FEdit->text().size()));
    // Returning false lets the edit move the caret within the text.
    if (!allSelected && !atEdge)
      return false;
    MoveCurrent(row, col + (left ? -1 : 1));
    return true;
  }

  TDataGridModel* FModel = nullptr;
  QLineEdit* FEdit = nullptr;
  // FEditRow and FEditCol are -1 while the edit belongs to no cell.
  int FEditRow = -1;
  int FEditCol = -1;
  // True only while OnCommit runs; see CommitEdit.
  bool FCommitting = false;
};

QWidget* TComponentDlg::CreateDataPage() {
  // The view grid starts empty; DataGrid's model keeps a reference to FDataView, so this member
  // must outlive the grid.
  FDataView.Clear(2, 100);
  auto* page = new QWidget;
  page->setObjectName("DataTab");

  DataFilterCombo = new QComboBox(page);
  DataFilterCombo->setObjectName("DataFilterCombo");
  DataFilterCombo->setAccessibleName("Data filter");
  DataFilterCombo->setMinimumWidth(180);
  PasteDataButton = new QPushButton("Paste data", page);
  PasteDataButton->setObjectName("PasteDataButton");
  PasteDataButton->setAutoDefault(false);
  LoadFileButton = new QPushButton("Load from file", page);
  LoadFileButton->setObjectName("LoadFileButton");
  LoadFileButton->setAutoDefault(false);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel("Show:", page));
  top->addWidget(DataFilterCombo);
  top->addStretch(1);
  top->addWidget(PasteDataButton);
  top->addWidget(LoadFileButton);

  DataPageControl = new QTabWidget(page);
  DataPageControl->setObjectName("DataPageControl");
  DataPageControl->setTabPosition(QTabWidget::South);
  TableSheet = new QWidget;
  TableSheet->setObjectName("TableSheet");
  DataGrid = new TDataGrid(FDataView, TableSheet);
  // DataEdit is the grid's own overlaid edit, not a separate widget.
  DataEdit = DataGrid->Edit();
  auto* tableLayout = new QVBoxLayout(TableSheet);
  tableLayout->setContentsMargins(0, 0, 0, 0);
  tableLayout->addWidget(DataGrid);
  PreviewSheet = new QWidget;
  PreviewSheet->setObjectName("PreviewSheet");
  DataChart = new TChartPanel(PreviewSheet);
  DataChart->setObjectName("DataChart");
  // The chart's horizontal axis is titled "t"; the vertical one has no title.
  DataChart->SetAxisTitles("t", "");
  auto* previewLayout = new QVBoxLayout(PreviewSheet);
  previewLayout->setContentsMargins(0, 0, 0, 0);
  previewLayout->addWidget(DataChart);
  // The table sheet comes first; PrepareDataState returns to it each time the dialog is prepared.
  DataPageControl->addTab(TableSheet, "Tabel");
  DataPageControl->addTab(PreviewSheet, "Preview");

  auto* layout = new QVBoxLayout(page);
  layout->addLayout(top);
  layout->addWidget(DataPageControl, 1);
  // The data file row sits under the table and chart.
  layout->addWidget(CreateDataFileRow(page));
  return page;
}

QWidget* TComponentDlg::CreateDataFileRow(QWidget* page) {
  auto* row = new QWidget(page);
  // Two fixed items: 0 keeps the data in the model's file, 1 holds the chosen file name or the
  // placeholder; NoInsert keeps typed text from adding items, and DataFileComboChanged writes
  // typed names into item 1.
  DataFileCombo = new QComboBox(row);
  DataFileCombo->setObjectName("DataFileCombo");
  DataFileCombo->setAccessibleName("Data file");
  DataFileCombo->setEditable(true);
  DataFileCombo->setInsertPolicy(QComboBox::NoInsert);
  DataFileCombo->addItems({AttachText, EnterNameText});
  DataFileCombo->setMinimumWidth(300);
  DataFileButton = new QToolButton(row);
  DataFileButton->setObjectName("DataFileButton");
  DataFileButton->setText("...");
  DataFileButton->setToolTip("Choose a separate data file");
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel("Data file:", row));
  layout->addWidget(DataFileCombo, 1);
  layout->addWidget(DataFileButton);
  return row;
}

// Expects InsertMenu and DeleteMenu to hold their row entry first and their column entry second.
void TComponentDlg::ConnectDataPage() {
  // Returns the chosen path, or an empty string when the box is cancelled or nothing is chosen;
  // DataFileButtonClick calls it only when it is set.
  ChooseDataFile = [this](const QString& folder, const QString& name) {
    QFileDialog box(this, "Open tab delimited text file", folder,
                    "Tab delimited text file (*.txt *.dat);;All files (*.*)");
    // A new file may be named here: it is written when the model is saved.
    box.setFileMode(QFileDialog::AnyFile);
    box.setAcceptMode(QFileDialog::AcceptOpen);
    if (!name.isEmpty())
      box.selectFile(name);
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
      return QString();
    return box.selectedFiles().first();
  };
  // Ticking DataCheck shows the data tab and unticking hides it; ShowDataTab also needs a
  // component.
  connect(DataCheck, &QCheckBox::toggled, this, [this](bool ticked) { ShowDataTab(ticked); });
  connect(DataFilterCombo, &QComboBox::currentIndexChanged, this, &TComponentDlg::DataFilterChange);
  connect(DataPageControl, &QTabWidget::currentChanged, this, &TComponentDlg::DataViewPageChanged);
  // The clicked point's cell is remembered; DataViewPageChanged makes it current when the table
  // sheet shows again.
  connect(DataChart, &TChartPanel::PointClicked, this, [this](int row, int col) {
    minRow = row;
    minCol = col;
  });
  connect(PasteDataButton, &QPushButton::clicked, this, &TComponentDlg::DataPasteClick);
  connect(LoadFileButton, &QPushButton::clicked, this, &TComponentDlg::LoadFromFileClick);
  connect(DataFileButton, &QToolButton::clicked, this, &TComponentDlg::DataFileButtonClick);
  // Picking an item and finishing typing both reach DataFileComboChanged, which leaves the
  // document alone when the chosen file did not change.
  connect(DataFileCombo, &QComboBox::activated, this, &TComponentDlg::DataFileComboChanged);
  connect(DataFileCombo->lineEdit(), &QLineEdit::editingFinished, this,
          &TComponentDlg::DataFileComboChanged);
  // Each commit from the grid goes to DataCellCommit, which checks the text and stores it in
  // FDataView.
  DataGrid->OnCommit = [this](int row, int col, std::string text) {
    DataCellCommit(row, col, std::move(text));
  };
  DataGrid->OnPaste = [this] { DataPasteClick(); };
  connect(DataGrid, &QWidget::customContextMenuRequested, this, &TComponentDlg::ShowDataGridMenu);

  // The grid menu's row and column entries serve this page only.
  InsertRowItem = InsertMenu->actions().at(0);
  InsertColumnItem = InsertMenu->actions().at(1);
  DeleteRowItem = DeleteMenu->actions().at(0);
  DeleteColumnItem = DeleteMenu->actions().at(1);
  InsertRowItem->setObjectName("InsertRowItem");
  InsertColumnItem->setObjectName("InsertColumnItem");
  DeleteRowItem->setObjectName("DeleteRowItem");
  DeleteColumnItem->setObjectName("DeleteColumnItem");
  connect(InsertRowItem, &QAction::triggered, this, &TComponentDlg::InsertRowsClick);
  connect(InsertColumnItem, &QAction::triggered, this, &TComponentDlg::InsertColumnsClick);
  connect(DeleteRowItem, &QAction::triggered, this, &TComponentDlg::DeleteRowClick);
  connect(DeleteColumnItem, &QAction::triggered, this, &TComponentDlg::DeleteColumnClick);
  // The shared entries do nothing without a component grid; here they act on the data grid.
  connect(PasteItem, &QAction::triggered, this, [this] {
    if (DataPageCurrent())
      DataPasteClick();
  });
  connect(SelectAllItem, &QAction::triggered, this, [this] {
    if (!DataPageCurrent())
      return;
    DataGrid->CommitEdit();
    DataGrid->HideEdit();
    DataGrid->selectAll();
  });
}

// FDataShown is set by DataTabShow and cleared by LeaveDataPage and SettleDataOnHide, so this is
// true only while the data page is both current and filled.
bool TComponentDlg::DataPageCurrent() const {
  return FDataShown && PageControl->currentWidget() == DataTab;
}

void TComponentDlg::ShowDataTab(bool shown) {
  // With no component the tab stays hidden even when the box is ticked.
  PageControl->setTabVisible(PageControl->indexOf(DataTab), shown && FTheComp);
}

// Built on first use together with the symbol dialog it needs; later calls return the same dialog.
TDataFileDialog& TComponentDlg::DataFileDialog() {
  if (FDataFileDialog)
    return *FDataFileDialog;
  FSymbolDialog = new TSymbolDialog(FContext);
  FDataFileDialog = new TDataFileDialog(FContext, *FSymbolDialog);
  // The import writes into the model's table: the view goes back first and holds nothing to
  // merge until it is refilled, so that the stale view cannot overwrite what was imported.
  FDataFileDialog->BeforeImport = [this] {
    DataGrid->CommitEdit();
    MergeDataBack();
    FCurrentSymbol = "-1";
  };
  FDataFileDialog->AfterImport = [this] {
    // DataCheck is ticked only when the component now has data; it is never unticked here.
    if (FTheComp && FTheComp->HasData())
      DataCheck->setChecked(true);
    // Data just imported show as markers in the next run, without retyping the plot list.
    std::vector<std::string> imported;
    for (const TColumnMapping& mapping : FDataFileDialog->Mappings())
      if (mapping.Component)
        imported.push_back(mapping.Component->Symbol());
    AddObservedToPlots(FContext.Document.CommandLines, Model(), imported);
    // The filter that was shown is kept by component across the refill; index 0 or an index
    // outside the list passes null.
    const int index = DataFilterCombo->currentIndex();
    const TTovalComponent* shown = index > 0 && index < int(FDataFilters.size())
                                       ? FDataFilters[size_t(index)].Component
                                       : nullptr;
    FillDataFilterCombo(shown);
    // The view is refilled from the imported table; BeforeImport left nothing in it to merge.
    DataFilterChange();
  };
  return *FDataFileDialog;
}

// Showing the dialog: the table, its file and its flag are kept for Cancel; the view holds
// nothing to merge yet.
void TComponentDlg::PrepareDataState() {
  TModelDocument& doc = FContext.Document;
  // The cell picked on the chart is forgotten.
  minCol = minRow = -1;
  {
    // Blocked so switching to the table sheet does not run DataViewPageChanged.
    const QSignalBlocker blocker(DataPageControl);
    DataPageControl->setCurrentWidget(TableSheet);
  }
  // The data file folder starts as the document's path; SetExternDatafile replaces it with the
  // folder of a stored data file.
  SetDataFilePath(doc.ThePath);
  FUndoExternDatafile = doc.ExternDatafile;
  SetExternDatafile(doc.ExternDatafile);
  // The flag is kept so a cancelled dialog can put it back.
  prevDataFileChanged = Model().DataFileChanged();
  FUndoTotalDataGrid = doc.TotalDataGrid;
  FUndoCommandLines = doc.CommandLines;
  FCurrentSymbol = "-1";
  // Without a component SettleDataOnHide has nothing to settle.
  FDataPrepared = FTheComp != nullptr;
  FDataPageUsed = false;
  FDataShown = false;
}

// Each time the page shows, the data file is marked changed, even if nothing is edited later.
void TComponentDlg::DataTabShow() {
  FDataShown = true;
  FDataPageUsed = true;
  FillDataFilterCombo(FTheComp);
  DataFilterChange();
  Model().SetDataFileChanged(true);
}

// The signals are blocked while the entries are rebuilt, so clearing and adding items never runs
// DataFilterChange; callers run it themselves afterwards.
void TComponentDlg::FillDataFilterCombo(const TTovalComponent* chosen) {
  FDataFilters = DataFilterEntries(Model(), FTheComp);
  const QSignalBlocker blocker(DataFilterCombo);
  DataFilterCombo->clear();
  for (const TDataFilterEntry& entry : FDataFilters)
    DataFilterCombo->addItem(Q(entry.Text));
  DataFilterCombo->setCurrentIndex(FilterIndexOf(FDataFilters, chosen));
}

void TComponentDlg::DataFilterChange() {
  const int index = DataFilterCombo->currentIndex();
  // An index of -1, as in an empty combo, or one past the list is ignored.
  if (index < 0 || index >= int(FDataFilters.size()))
    return;
  // Typed text goes into the old view before ChangeDataFilter replaces it.
  DataGrid->CommitEdit();
  DataGrid->HideEdit();
  minRow = minCol = -1;
  DataChart->PointLabel()->hide();
  const auto ask = [this](const std::string& question, const std::string& defaultText) {
    return AskDataColumn(question, defaultText);
  };
  // ChangeDataFilter gets the old symbol and returns the one the new view belongs to.
  FCurrentSymbol = ChangeDataFilter(FContext.Document.TotalDataGrid, FDataView, FCurrentSymbol,
                                    FDataFilters[size_t(index)], Model(), ask);
  DataViewReset();
  // The chart is redrawn only while the preview shows; otherwise DataViewPageChanged draws it when
  // the preview is chosen.
  if (DataPageControl->currentWidget() == PreviewSheet)
    DataChart->ShowPreview(ObservedSeries(FDataView));
}

// The typed answer is read as a whole number by ReadWholeNumber.
int TComponentDlg::AskDataColumn(const std::string& question, const std::string& defaultText) {
  bool ok = false;
  const QString reply =
      QInputDialog::getText(this, "Data", Q(question), QLineEdit::Normal, Q(defaultText), &ok);
  // Cancelling takes the default.
  return ReadWholeNumber((ok ? reply : Q(defaultText)).toStdString());
}

void TComponentDlg::MergeDataBack() {
  // The edit's text is committed first, so it reaches FDataView before the view is merged into the
  // document's table.
  DataGrid->CommitEdit();
  const auto ask = [this](const std::string& question, const std::string& defaultText) {
    return AskDataColumn(question, defaultText);
  };
  MergeDataView(FContext.Document.TotalDataGrid, FDataView, FCurrentSymbol, Model(), ask);
}

// Leaving the page merges the view; it then holds nothing to merge until the page shows again.
void TComponentDlg::LeaveDataPage() {
  FDataShown = false;
  DataGrid->CommitEdit();
  DataGrid->HideEdit();
  MergeDataBack();
  FCurrentSymbol = "-1";
}

// On accept the view is merged if the page is still shown. On reject the saved table, data file,
// command lines and flag come back only if the data page was used, and the view is emptied.
// FDataPrepared is cleared first, so a second hide does nothing; a rejected dialog whose data page
// was never opened leaves the document untouched.
void TComponentDlg::SettleDataOnHide() {
  DataGrid->CommitEdit();
  if (!FDataPrepared)
    return;
  FDataPrepared = false;
  if (result() != QDialog::Rejected) {
    if (FDataShown)
      LeaveDataPage();
    return;
  }
  FDataShown = false;
  if (!FDataPageUsed)
    return;
  TModelDocument& doc = FContext.Document;
  Model().SetDataFileChanged(prevDataFileChanged);
  doc.TotalDataGrid = FUndoTotalDataGrid;
  doc.ExternDatafile = FUndoExternDatafile;
  doc.CommandLines = FUndoCommandLines;
  DataGrid->HideEdit();
  FDataView.Clear(2, 100);
  DataViewReset();
  FCurrentSymbol = "-1";
}

void TComponentDlg::DataViewReset() {
  // The edit is hidden first, as its cell may no longer exist after the reset.
  DataGrid->HideEdit();
  DataGrid->Cells().Reset();
}

void TComponentDlg::DataViewPageChanged() {
  // Typed text is committed so the chart shows it.
  if (DataPageControl->currentWidget() == PreviewSheet) {
    DataGrid->CommitEdit();
    DataGrid->HideEdit();
    DataChart->ShowPreview(ObservedSeries(FDataView));
    return;
  }
  // Back on the table, a cell picked on the chart becomes current.
  if (minRow >= 0 && minCol >= 0)
    DataGrid->MoveCurrent(minRow, minCol);
}

void TComponentDlg::DataCellCommit(int row, int col, std::string text) {
  // Row 0 holds headers and takes any text; other rows must pass IsCellValue, else the user is
  // asked and CorrectedCellValue is applied to the reply, or to the typed text when the question
  // is cancelled.
  if (row > 0 && !IsCellValue(text)) {
    bool ok = false;
    const QString reply = QInputDialog::getText(this, "Data Edit", Q(NotANumberQuestion(text)),
                                                QLineEdit::Normal, Q(text), &ok);
    text = CorrectedCellValue(ok ? reply.toStdString() : text);
  }
  FDataView.SetCell(col, row, std::move(text));
  DataGrid->Cells().CellChanged(row, col);
}

std::string TComponentDlg::GetExternDatafile() const {
  const QString text = DataFileCombo->currentText();
  // Empty for item 0, the attach text, the placeholder or blank text.
  if (DataFileCombo->currentIndex() == 0 || text == AttachText || text == EnterNameText ||
      text.trimmed().isEmpty())
    return {};
  const bool separated =
      !FDataFilePath.empty() && (FDataFilePath.back() == '/' || FDataFilePath.back() == '\\');
  // Only the name part of the typed text is kept and joined to FDataFilePath, with "/" added
  // unless the folder already ends in a separator: folder "/m" and text "sub/d.txt" give
  // "/m/d.txt".
  return FDataFilePath + (separated ? "" : "/") + NamePart(text.trimmed().toStdString());
}

// An empty value selects item 0 and restores the placeholder; otherwise item 1 shows the file name
// and its folder becomes FDataFilePath. Signals are blocked so DataFileComboChanged does not run.
// The document's path is then rebuilt from the combo, so "C:\m\d.txt" is stored as "C:\m/d.txt".
void TComponentDlg::SetExternDatafile(const std::string& Value) {
  {
    const QSignalBlocker blocker(DataFileCombo);
    if (Value.empty()) {
      DataFileCombo->setItemText(1, EnterNameText);
      DataFileCombo->setCurrentIndex(0);
    } else {
      DataFileCombo->setItemText(1, Q(NamePart(Value)));
      if (!FolderPart(Value).empty())
        SetDataFilePath(FolderPart(Value));
      DataFileCombo->setCurrentIndex(1);
    }
    DataFileCombo->setEditText(DataFileCombo->itemText(DataFileCombo->currentIndex()));
  }
  FContext.Document.ExternDatafile = GetExternDatafile();
}

void TComponentDlg::SetDataFilePath(const std::string& Value) {
  FDataFilePath = Value;
  // A trailing separator is dropped unless the path is only that separator, so "/m/" becomes "/m"
  // and "/" stays "/".
  if (FDataFilePath.size() > 1 && (FDataFilePath.back() == '/' || FDataFilePath.back() == '\\'))
    FDataFilePath.pop_back();
}

// A name typed into the combo becomes the chosen data file.
void TComponentDlg::DataFileComboChanged() {
  const QString text = DataFileCombo->currentText().trimmed();
  const bool named = !text.isEmpty() && text != AttachText && text != EnterNameText;
  // Only text that differs from the current item replaces item 1, which is then selected without
  // signals.
  if (named && text != DataFileCombo->itemText(DataFileCombo->currentIndex())) {
    const QSignalBlocker blocker(DataFileCombo);
    DataFileCombo->setItemText(1, text);
    DataFileCombo->setCurrentIndex(1);
  }
  const std::string chosen = GetExternDatafile();
  // An unchanged file leaves the document and its changed flag alone.
  if (chosen == FContext.Document.ExternDatafile)
    return;
  FContext.Document.ExternDatafile = chosen;
  Model().SetDataFileChanged(true);
}

void TComponentDlg::DataFileButtonClick() {
  // The current name is offered only when item 1 is chosen and gives a path.
  const QString current = DataFileCombo->currentIndex() == 1 && GetExternDatafile().size()
                              ? DataFileCombo->itemText(1)
                              : QString();
  const QString chosen = ChooseDataFile ? ChooseDataFile(Q(FDataFilePath), current) : QString();
  if (chosen.isEmpty())
    return;
  const std::string path = chosen.toStdString();
  std::string name = NamePart(path);
  // A name without a dot gets ".txt", so "obs" becomes "obs.txt".
  if (name.find('.') == std::string::npos)
    name += ".txt";
  if (!FolderPart(path).empty())
    SetDataFilePath(FolderPart(path));
  // The joined path is split again by SetExternDatafile, which stores the folder and shows the
  // name.
  SetExternDatafile((std::filesystem::path(FDataFilePath) / name).string());
  Model().SetDataFileChanged(true);
}

void TComponentDlg::DataPasteClick() {
  DataGrid->CommitEdit();
  // The edit is committed first; the dialog's BeforeImport then merges the view back before
  // importing.
  DataFileDialog().Paste();
}

void TComponentDlg::LoadFromFileClick() {
  DataGrid->CommitEdit();
  // The file box opens in the data file folder.
  DataFileDialog().Execute(Q(FDataFilePath));
}

void TComponentDlg::UpdateDataMenu() {
  // The Insert and Delete menus are enabled only on the data page; away from it the other entries
  // keep what UpdateGridMenu set.
  const bool data = DataPageCurrent();
  InsertMenu->setEnabled(data);
  DeleteMenu->setEnabled(data);
  if (!data)
    return;
  // "Copy" is not offered here; "Paste" opens the import.
  CopyItem->setEnabled(false);
  PasteItem->setEnabled(true);
  SelectAllItem->setEnabled(true);
  const QModelIndex current = DataGrid->currentIndex();
  const int row = current.isValid() ? current.row() : -1;
  const int col = current.isValid() ? current.column() : -1;
  DeleteRowItem->setEnabled(CanDeleteDataRow(FDataView, row));
  DeleteColumnItem->setEnabled(CanDeleteDataColumn(FDataView, FCurrentSymbol, col));
}

void TComponentDlg::ShowDataGridMenu(const QPoint& at) {
  // UpdateGridMenu runs first, so UpdateDataMenu's settings for the data page win.
  UpdateGridMenu();
  UpdateDataMenu();
  GridMenu->exec(DataGrid->viewport()->mapToGlobal(at));
}

void TComponentDlg::InsertRowsClick() {
  bool ok = false;
  const QString reply =
      QInputDialog::getText(this, "Insert rows", "How many rows?", QLineEdit::Normal, "10", &ok);
  // Cancelling, or a count below 1, inserts nothing.
  const int count = ok ? ReadWholeNumber(reply.toStdString()) : -1;
  if (count < 1)
    return;
  DataGrid->CommitEdit();
  const QModelIndex current = DataGrid->currentIndex();
  // With no current cell the last row is taken, so with 10 rows row is 9 and the current cell
  // moves to row 10, column 0.
  const int row = current.isValid() ? current.row() : FDataView.RowCount() - 1;
  InsertGridRows(FDataView, row, count);
  DataViewReset();
  DataGrid->MoveCurrent(row + 1, current.isValid() ? current.column() : 0);
}

void TComponentDlg::InsertColumnsClick() {
  bool ok = false;
  const QString reply = QInputDialog::getText(this, "Insert columns", "How many columns?",
                                              QLineEdit::Normal, "1", &ok);
  // Cancelling, or a count below 1, inserts nothing.
  const int count = ok ? ReadWholeNumber(reply.toStdString()) : -1;
  if (count < 1)
    return;
  DataGrid->CommitEdit();
  const QModelIndex current = DataGrid->currentIndex();
  // With no current cell the last column is taken and the current cell moves to the column after
  // it, in row 0.
  const int col = current.isValid() ? current.column() : FDataView.ColCount() - 1;
  InsertGridColumns(FDataView, col, count);
  DataViewReset();
  DataGrid->MoveCurrent(current.isValid() ? current.row() : 0, col + 1);
}

void TComponentDlg::DeleteRowClick() {
  DataGrid->CommitEdit();
  const QModelIndex current = DataGrid->currentIndex();
  // CanDeleteDataRow decides which rows may go.
  if (!current.isValid() || !CanDeleteDataRow(FDataView, current.row()))
    return;
  if (QMessageBox::question(this, "Confirm", "Are you sure to delete the current Row?") !=
      QMessageBox::Yes)
    return;
  DeleteGridRow(FDataView, current.row());
  DataViewReset();
  // The current cell stays in the same row, limited to the new last row: deleting row 9 of 10
  // leaves row 8 current.
  DataGrid->MoveCurrent(std::min(current.row(), FDataView.RowCount() - 1), current.column());
}

void TComponentDlg::DeleteColumnClick() {
  DataGrid->CommitEdit();
  const QModelIndex current = DataGrid->currentIndex();
  // CanDeleteDataColumn is also given the shown symbol to decide which columns may go.
  if (!current.isValid() || !CanDeleteDataColumn(FDataView, FCurrentSymbol, current.column()))
    return;
  if (QMessageBox::question(this, "Confirm", "Are you sure to delete the current column?") !=
      QMessageBox::Yes)
    return;
  DeleteGridColumn(FDataView, current.column());
  DataViewReset();
  // The current cell stays in the same column, limited to the new last column.
  DataGrid->MoveCurrent(current.row(), std::min(current.column(), FDataView.ColCount() - 1));
}
