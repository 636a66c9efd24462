#pragma once
// "Edit a component": edits one component of the scheme on the "Expression" page, and the
// model-wide tables of parameters, initial values and equations on the grid pages.
#include "editor/data_view.h"
#include "modelfile/text_grid.h"

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTextEdit;
class QToolButton;
class QWidget;
class TChartPanel;
class TCompFrame;
class TComponentGrid;
struct TComponentValues;
class TDataFileDialog;
class TDataGrid;
struct TEditorContext;
class TMatrixDialog;
class TMemoLongstrings;
class TMultilineDialog;
class TSymbolDialog;
class TTovalComponent;
class TTovalModel;
class TUnitDialog;

class TComponentDlg : public QDialog {
  Q_OBJECT
public:
  explicit TComponentDlg(TEditorContext& context);
  ~TComponentDlg() override;

  // Loads the dialog from the component; none leaves only the model-wide pages.
  void SetComponent(TTovalComponent* Comp);
  // Writes the dialog back into the component; without one only the model-wide setting.
  void UpdateComponent();
  TTovalComponent* TheComp() const { return FTheComp; }

  // The grid page showing, with its in-place edit; none on the other pages.
  TComponentGrid* CurrentGrid() const { return FCurrentGrid; }
  QLineEdit* CurrentEdit() const;

  QTabWidget* PageControl;
  QWidget* CompTab;
  QWidget* DataTab;
  QWidget* TabSheet4;
  QWidget* EquationsTab;
  QWidget* TabSheet3;

  // "Expression".
  QLabel* TypeLabel;
  QCheckBox* PermanentCheck;
  QLabel* SymbolLabel;
  QLineEdit* SymbolEdit;
  QLabel* EqualLabel;
  QLabel* ExpressionLabel;
  QTextEdit* EquationEdit;
  TMemoLongstrings* EquationLongEdit;
  QToolButton* ExpandButton;
  QLabel* DescriptionLabel;
  QLineEdit* DescriptionEdit;
  QLabel* UnitLabel;
  QLineEdit* UnitEdit;
  QToolButton* UnitButton;
  QLabel* InitialLabel;
  QLineEdit* InitialEdit;
  QCheckBox* IfThenElseCheck;
  QLabel* IfLabel;
  QLineEdit* IfEdit;
  QLabel* ThenLabel;
  QLineEdit* ThenEdit;
  QLabel* ElseLabel;
  QLineEdit* ElseEdit;
  QLabel* FromLabel;
  QComboBox* FromCombo;
  QLabel* ToLabel;
  QComboBox* ToCombo;
  QLabel* OutsideLabel;
  QComboBox* OutsideCombo;
  QCheckBox* VectorCheck;
  QLabel* SizeLabel;
  QSpinBox* RowsEdit;
  QSpinBox* ColsEdit;
  QCheckBox* ResetCurveCheck;
  QCheckBox* DataCheck;
  QCheckBox* ExternalCheck;
  TCompFrame* Btns;

  // The grid pages.
  TComponentGrid* ParamGrid;
  TComponentGrid* EqsGrid;
  QMenu* GridMenu;
  QAction* CopyItem;
  QAction* PasteItem;
  QAction* ClearItem;
  QAction* SelectAllItem;
  QAction* MoveUpItem;
  QAction* MoveDownItem;
  QMenu* InsertMenu;
  QMenu* DeleteMenu;

  // "Data": the observation data of one symbol, or of all, as a table and as a chart.
  QComboBox* DataFilterCombo;
  QTabWidget* DataPageControl;
  QWidget* TableSheet;
  QWidget* PreviewSheet;
  TDataGrid* DataGrid;
  QLineEdit* DataEdit;
  TChartPanel* DataChart;
  QPushButton* PasteDataButton;
  QPushButton* LoadFileButton;
  QComboBox* DataFileCombo;
  QToolButton* DataFileButton;
  QAction* InsertRowItem;
  QAction* InsertColumnItem;
  QAction* DeleteRowItem;
  QAction* DeleteColumnItem;

  // The separate data file: empty when the data are kept in the model file.
  std::string GetExternDatafile() const;
  void SetExternDatafile(const std::string& Value);
  void SetDataFilePath(const std::string& Value);
  const std::string& DataFilePath() const { return FDataFilePath; }
  // The symbol whose column the view shows; empty for "[No filter]", "-1" for nothing to merge.
  const std::string& CurrentSymbol() const { return FCurrentSymbol; }
  const TTextGrid& DataView() const { return FDataView; }
  // Rebuilds the filter list and shows the edited component's data.
  void DataTabShow();
  // The view written back into the model's table.
  void MergeDataBack();
  void DataPasteClick();
  void LoadFromFileClick();
  void DataFileButtonClick();
  void InsertRowsClick();
  void InsertColumnsClick();
  void DeleteRowClick();
  void DeleteColumnClick();
  // The open box of "...": a file name, or empty when none was chosen.
  std::function<QString(const QString& folder, const QString& name)> ChooseDataFile;
  // The import dialog, made on first use.
  TDataFileDialog& DataFileDialog();

  // "General model settings".
  QPlainTextEdit* ModelMemo;
  QCheckBox* MatrixModelCheck;
  // Blank: the model has no time unit.
  QLineEdit* TimeUnitEdit;
  QToolButton* TimeUnitButton;

  QPushButton* OKButton;
  QPushButton* CancelButton;
  QPushButton* HelpButton;

  // "Permanent variable?": the component becomes a permanent or an auxiliary variable.
  void PermanentCheckClick();
  // "..." beside the expression: the matrix dialog or the multi-line editor.
  void ExpandButtonClick();
  // "..." beside a unit: the unit dialog.
  void UnitButtonClick();
  // The grid commands of the context menu and keys.
  void CopyClick();
  void PasteClick();
  void ClearCellsClick();
  void SelectAllClick();
  void MoveRowClick(int d);

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  TTovalModel& Model() const;
  QWidget* CreateExpressionPage();
  QWidget* CreateExpressionRow(QWidget* page);
  QWidget* CreateChoicesRow(QWidget* page);
  void ConnectExpressionPage();
  QWidget* CreateGridPage(TComponentGrid*& grid, const char* gridName, const char* editName,
                          const char* unitName);
  void SetupGrids();
  void CreateGridMenu();
  QWidget* CreateSettingsPage();

  // Loading and writing back the "Expression" page.
  void LoadConnectionCombos();
  void FillEndCombo(QComboBox* combo, bool aFrom, TTovalComponent* current);
  TTovalComponent* ChosenEnd(const QComboBox* combo, TTovalComponent* current) const;
  TComponentValues WriteBackValues() const;
  std::string EditedExpression() const;
  // The memo's height in lines for the number of lines it holds.
  int MemoLines(int count) const;
  void ApplyMemoHeight(int lines);
  // Which controls the kind and the boxes show.
  void UpdateExpressionVisibility();
  void SetIfThenElseSilently(bool ticked);
  void IfThenElseToggled(bool ticked);
  void SetSizeSilently(int rows, int cols);
  void SizeChanged();
  void ExpandMatrix();
  void ExpandMultiline();
  // The unit dialog on the text; false when cancelled.
  bool AskUnit(QString& unit);
  // The main window's in-place editors show the selected component's values.
  void RefreshMainEditors(TTovalComponent* comp);

  // The grid pages.
  void PageChanged(int index);
  void PageShown(QWidget* page);
  void FillParamGrid();
  void FillEqsGrid();
  void SelectCompRow(TComponentGrid* grid, int col);
  void WriteCell(TComponentGrid* grid, int row, int col, const std::string& text);
  void ShowInExpressionPage(TTovalComponent* comp);
  void GridUnitClick(TComponentGrid* grid);
  TComponentGrid* GridOf(QObject* watched) const;
  bool GridKey(TComponentGrid* grid, QObject* watched, QKeyEvent* key);
  bool EditArrowKey(TComponentGrid* grid, QKeyEvent* key);
  void UpdateGridMenu();

  void LoadModelMemo();
  void ModelMemoChanged();

  // The "Data" page.
  QWidget* CreateDataPage();
  QWidget* CreateDataFileRow(QWidget* page);
  void ConnectDataPage();
  bool DataPageCurrent() const;
  void ShowDataTab(bool shown);
  void PrepareDataState();
  void DataFilterChange();
  void FillDataFilterCombo(const TTovalComponent* chosen);
  void LeaveDataPage();
  void SettleDataOnHide();
  void DataViewPageChanged();
  void DataCellCommit(int row, int col, std::string text);
  void DataFileComboChanged();
  void UpdateDataMenu();
  void ShowDataGridMenu(const QPoint& at);
  void DataViewReset();
  int AskDataColumn(const std::string& question, const std::string& defaultText);

  TEditorContext& FContext;
  TTovalComponent* FTheComp = nullptr;
  TComponentGrid* FCurrentGrid = nullptr;
  QWidget* FIfThenElseRows = nullptr;
  int FMemoLines = 1;
  TMultilineDialog* FMultilineDialog = nullptr;
  TMatrixDialog* FMatrixDialog = nullptr;
  TUnitDialog* FUnitDialog = nullptr;

  // Observation data state.
  TTextGrid FDataView;
  std::vector<TDataFilterEntry> FDataFilters;
  std::string FCurrentSymbol = "-1";
  std::string FDataFilePath;
  // The table, its data file and its flag as they were when the dialog was shown, for Cancel.
  TTextGrid FUndoTotalDataGrid;
  std::string FUndoExternDatafile;
  // An import adds its observed series to the plots; Cancel takes that back too.
  std::vector<std::string> FUndoCommandLines;
  bool prevDataFileChanged = false;
  bool FDataPrepared = false;
  bool FDataPageUsed = false;
  bool FDataShown = false;
  // The cell of the point clicked on the preview, selected on returning to the table.
  int minCol = -1;
  int minRow = -1;
  TSymbolDialog* FSymbolDialog = nullptr;
  TDataFileDialog* FDataFileDialog = nullptr;
};
