#pragma once
// "Model Visual TOVAL": shows the compiled model file's texts, edits the toolbox settings among
// the command lines, and hands the model over to the toolbox. The texts live in the document;
// the settings controls only mirror the command lines.
#include "modelfile/model_settings.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTextEdit;
class QToolButton;
class QWidget;
class TFindFileDialog;
struct TEditorContext;
class TMemoLongstrings;
class TModelDocument;
class TNoInifileDialog;
class TUnitDialog;

class TModelDlg : public QDialog {
  Q_OBJECT
public:
  explicit TModelDlg(TEditorContext& context);
  ~TModelDlg() override;

  // Shows the dialog without blocking the main window, compiled and filled afresh.
  void ShowModel();
  // "To MATLAB TOVAL": saves the model and ends the program.
  void RunBtnClick();
  // "Load model", also the main window's "Open".
  void LoadButtonClick();
  // "...": a chosen name goes to inifileEdit.
  void dotButtonClick();
  // The main window's "Save as": compiles, asks for a name and saves under it. False when
  // nothing was saved.
  bool SaveAsClick();
  // Compiles what is drawn and writes the model file under the name (an empty name asks for
  // one). The model keeps its old name unless the file was written. False when nothing was
  // saved.
  bool SaveModel(const QString& name);
  // Refills the dialog for a model just loaded in place of another.
  void ModelReplaced();
  // Resets the settings controls without touching the command lines.
  void DefaultsBtnClick();
  // The save box "Name for the file" in the model folder; empty when cancelled.
  QString AskFileName(const QString& current);

  const TSolverList& Solvers() const { return FSolvers; }

  QTabWidget* PageControl1;
  QWidget* ModelSheet;
  QWidget* SettingsSheet;

  QLineEdit* inifileEdit;
  QPushButton* dotButton;
  QPushButton* LoadButton;
  QPlainTextEdit* ModelMemo;
  QTextEdit* ParamMemo1;
  QTextEdit* SchemeMemo1;
  TMemoLongstrings* ParamLongMemo;
  TMemoLongstrings* SchemeLongMemo;

  QPushButton* RunBtn;
  QPushButton* BitBtn2;
  QPushButton* BitBtn1;
  QPushButton* BitBtn3;

  QLineEdit* StarttEdit;
  QLineEdit* tstepEdit;
  QLineEdit* nDaysEdit;
  // The model's time unit, kept in the scheme section rather than among the command lines.
  QLineEdit* TimeUnitEdit;
  QToolButton* TimeUnitButton;
  QLineEdit* tEdit;
  QLineEdit* outEdit;
  QSpinBox* PlotNoEdit;
  QComboBox* XaxCombo;
  QComboBox* Yaxcombo;
  QComboBox* ZaxCombo;
  QLineEdit* MinXaxEdit;
  QLineEdit* MinYaxEdit;
  QLineEdit* MinZaxEdit;
  QLineEdit* MaxXaxEdit;
  QLineEdit* MaxYaxEdit;
  QLineEdit* MaxZaxEdit;
  QComboBox* SolverCombo;
  QLabel* RelTolLabel;
  QLineEdit* RelTolEdit;
  QLabel* AbsTolLabel;
  QLineEdit* AbsTolEdit;
  QLineEdit* StepSizeEdit;
  QPushButton* DefaultsBtn;

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  struct TAxis {
    char Name;
    QComboBox* Combo;
    QLineEdit* Min;
    QLineEdit* Max;
  };

  TModelDocument& Document() const;
  QWidget* CreateModelSheet();
  QWidget* CreateSettingsSheet();
  QWidget* CreateSimtimeGroup();
  QWidget* CreatePlotGroup();
  QWidget* CreateAxisGroup();
  QWidget* CreateSolverGroup();
  QPushButton* HelpButton(const QString& topic, QWidget* parent);
  void ConnectSettings();

  // What every showing does, and what "Save as" does without showing.
  void FormShow();
  // False when compiling failed and was reported.
  bool CompileIfDrawn();
  void FillMemos();
  void FillSolverList();
  void ShowFileName();
  void ShowError(const QString& message);

  void inifileEditChange();
  void ParamMemoEdited();
  void ReadBackEditedValues();
  void ToSchemeClick();
  void ExitClick();

  // The settings page mirroring and writing the command lines.
  void PageChange(int index);
  void ReadCommands();
  void WriteCommand(const std::string& key, const std::string& line);
  void WriteSimtime();
  void WriteAxis(const TAxis& axis);
  void WriteSolver();
  void SolverComboChange();
  void UpdateSolverFields();
  void PlotNoChange();
  void outEditChange();
  void tEditChange();
  void SyncParamMemo();
  void ShowTimeUnit();
  void TimeUnitEditChange();
  void TimeUnitButtonClick();
  static void SetEditSilently(QLineEdit* edit, const QString& text);
  // Selects the item regardless of case; an item the list lacks is added so that the line keeps it.
  static void SelectOrAdd(QComboBox* combo, const QString& item);

  TEditorContext& FContext;
  TSolverList FSolvers;
  TAxis FAxes[3];
  TFindFileDialog* FFindFileDialog = nullptr;
  TNoInifileDialog* FNoInifileDialog = nullptr;
  TUnitDialog* FUnitDialog = nullptr;
  bool FParamEdited = false;
};
