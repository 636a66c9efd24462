#pragma once
// The parameter and equation tables of the component dialog: rows of text cells that keep their
// component, shown by a table view that edits one cell at a time in an edit laid over it.
#include <QAbstractTableModel>
#include <QTableView>
#include <functional>
#include <string>
#include <vector>

class QLineEdit;
class QToolButton;
class TTovalComponent;

class TComponentGridModel : public QAbstractTableModel {
public:
  using QAbstractTableModel::QAbstractTableModel;

  void SetHeader(const QStringList& header);
  // Replaces every row at once; row i keeps comps[i].
  void SetRows(std::vector<TTovalComponent*> comps, std::vector<std::vector<std::string>> cells);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  const std::string& Cell(int row, int col) const;
  void SetCell(int row, int col, std::string text);
  TTovalComponent* RowComp(int row) const { return FComps[static_cast<size_t>(row)]; }
  // The row of the component, or -1.
  int RowOf(const TTovalComponent* comp) const;
  // The components by row, for reordering them in place.
  std::vector<TTovalComponent*>& Comps() { return FComps; }
  // The cells follow when the components of two rows were swapped.
  void SwapCells(int a, int b);

private:
  QStringList FHeader;
  std::vector<TTovalComponent*> FComps;
  std::vector<std::vector<std::string>> FCells;
};

class TComponentGrid : public QTableView {
  Q_OBJECT
public:
  TComponentGrid(const char* name, const char* editName, const char* unitButtonName,
                 QWidget* parent);

  TComponentGridModel& Cells() { return *FModel; }
  const TComponentGridModel& Cells() const { return *FModel; }
  QLineEdit* Edit() const { return FEdit; }
  QToolButton* UnitButton() const { return FUnitButton; }
  // A column shown but never edited here, or -1.
  void SetReadOnlyColumn(int col) { FReadOnlyColumn = col; }
  void SetUnitColumn(int col) { FUnitColumn = col; }

  // The cell that the edit shows, or -1 when it is hidden.
  int EditRow() const { return FEditRow; }
  int EditCol() const { return FEditCol; }
  bool EditVisible() const;
  // Writes a modified edit back through OnCommit and keeps it shown.
  void CommitEdit();
  void HideEdit();
  // Shows the edit over the current cell when that cell may be edited.
  void ShowEdit();
  // More than one cell selected.
  bool RangeSelected() const;
  // The selected cells' bounding rectangle (inclusive), or the current cell.
  QRect SelectedCells() const;
  void MoveCurrent(int row, int col);

  // A modified cell edit is written back: row, column and the edit's text.
  std::function<void(int row, int col, const std::string& text)> OnCommit;
  std::function<void()> OnUnitClick;

protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
  void scrollContentsBy(int dx, int dy) override;
  void updateGeometries() override;
  void mouseMoveEvent(QMouseEvent* event) override;

private:
  bool Editable(int col) const { return col >= 0 && col != FReadOnlyColumn; }
  void PlaceEdit();

  TComponentGridModel* FModel;
  QLineEdit* FEdit = nullptr;
  QToolButton* FUnitButton = nullptr;
  int FReadOnlyColumn = -1;
  int FUnitColumn = -1;
  int FEditRow = -1;
  int FEditCol = -1;
};
