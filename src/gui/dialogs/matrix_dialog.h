#pragma once
// "Edit a vector or matrix": edits a vector or matrix value as a MATLAB command or as a table of
// numbers, keeps both in step and reports the size back in its counters.
#include "editor/matrix_editing.h"

#include <QDialog>
#include <QPointer>
#include <string>

class QAbstractItemModel;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QTextEdit;
struct TEditorContext;
class TMatrixTableModel;
class TMemoLongstrings;

class TMatrixDialog : public QDialog {
  Q_OBJECT
public:
  explicit TMatrixDialog(TEditorContext& context);
  ~TMatrixDialog() override;

  // Binds the caller's text to edit; unbound again when the dialog hides. Showing the dialog
  // without one is refused: it does not show and ends rejected.
  void SetExpressionLongMemo(TMemoLongstrings* memo);
  TMemoLongstrings* ExpressionLongMemo() const;
  // The message of the last failed parse; empty after a success.
  const std::string& LastError() const { return FMatrix.LastError(); }

  // The command being edited; the caller's text receives it on OK.
  std::string CommandText() const;

  // Shows the matrix in the table and sets the counters to its size.
  void FillTable(const TDynArray& matrix);
  // Rewrites the command from the table's cell texts.
  void TableToCommand();
  // Parses the command into the table, as entering the table page does.
  void TabSheet1Show();
  // The counters changed: adapts the command to the new size.
  void RowEditChange();
  void FunctionsComboSelect();
  void Undo1Click();
  void Redo1Click();
  void Copy1Click();
  void Paste1Click();
  void SelectAll1Click();

  int exec() override;
  void setVisible(bool visible) override;
  void accept() override;

  // The caller names the component here and sets the size before exec(); after OK the size is
  // read back from the two counters.
  QLabel* ComponentLabel;
  QSpinBox* RowUpDown;
  QSpinBox* ColUpDown;
  QTabWidget* PageControl1;
  QWidget* TabSheet1;
  QWidget* TabSheet2;
  QTableView* TableGrid;
  QLabel* Error2Label;
  QLabel* ErrorLabel;
  QTextEdit* ExpressionMemo1;
  QComboBox* FunctionsCombo;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;
  QMenu* PopupMenu1;
  QAction* Undo1;
  QAction* Redo1;
  QAction* Copy1;
  QAction* Paste1;
  QAction* SelectAll1;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildControls();
  void BuildMenu();
  void FormShow();
  bool CommandPageShown() const;
  // Replaces the command as a change the user can undo.
  void ChangeCommand(const std::string& text);
  // Shows a text taken from the undo history.
  void ShowCommand(const std::string& text);
  void BindCommandMemo();
  void ShowTableError(const QString& message);
  void SetCounters(int rows, int cols);
  void UpdateUndoItems();

  TEditorContext& FContext;
  QPointer<TMemoLongstrings> FExpressionLongMemo;
  TMemoLongstrings* FCommand;
  TMatrixTableModel* FTable;
  TMatrixCommand FMatrix;
  TCommandHistory FHistory;
};
