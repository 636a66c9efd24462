#pragma once
// "Import data": columns of a delimited text file, or of the clipboard, mapped to "t" and to
// symbols and read into the observation data table.
#include "editor/data_import.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
struct TEditorContext;
class TSymbolDialog;
class TTextGrid;

class TDataFileDialog : public QDialog {
  Q_OBJECT
public:
  TDataFileDialog(TEditorContext& context, TSymbolDialog& symbolDialog);
  ~TDataFileDialog() override;

  // Asks for a file, starting in the folder, and shows the dialog on it; true when data were
  // imported. Nothing is shown when no file is chosen.
  bool Execute(const QString& folder);
  // Shows the dialog on the clipboard's text; true when data were imported.
  bool Paste();

  // The table OK imports into; none means the document's observation table.
  void SetTable(TTextGrid* table) { FTable = table; }
  TTextGrid& Table() const;
  // The text lines the last import took values from.
  int RowsRead() const { return FRowsRead; }

  // Reads the file into the preview, as choosing it in the open box does; false when it could
  // not be read (the error is shown).
  bool LoadFile(const QString& fileName);
  void SetPreviewText(const QString& text);

  const std::string& FirstLine() const { return FAnalysis.FirstLine; }
  char delimiter() const { return FDelimiter; }
  // The mappings as SelectedList shows them, the time mapping first.
  const std::vector<TColumnMapping>& Mappings() const { return FMappings; }

  // Refusals and read errors; a message box unless replaced.
  std::function<void(const QString& message)> ShowMessage;
  // The outcome of an import; a message box unless replaced.
  std::function<void(const QString& message)> Inform;
  // The open box: a file name, or empty when none was chosen.
  std::function<QString(const QString& folder)> ChooseFile;
  // Around the import, so that the data page can switch to the whole table and refresh after.
  std::function<void()> BeforeImport;
  std::function<void()> AfterImport;

  QLineEdit* FilenameEdit;
  QPushButton* Button1;
  QGroupBox* DelimGroup;
  QRadioButton* TabRadio;
  QRadioButton* CommaRadio;
  QRadioButton* SemicolonRadio;
  QRadioButton* SpaceRadio;
  QCheckBox* HeaderCheck;
  QListWidget* ColumnsList;
  QPushButton* SelectButton;
  QPushButton* DeselectButton;
  QListWidget* SelectedList;
  QPlainTextEdit* PreviewMemo;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  QPushButton* HelpBtn;

public slots:
  void accept() override;

private:
  void BuildControls();
  void Button1Click();
  void PreviewMemoChange();
  void SelectButtonClick();
  void DeselectButtonClick();
  void ShowDelimiter();
  void FillSelectedList();
  // The outcome of an import in words.
  static QString ImportReport(int rows);

  TEditorContext& FContext;
  TSymbolDialog& FSymbolDialog;
  TTextGrid* FTable = nullptr;
  QButtonGroup* FDelimButtons = nullptr;
  QString FFolder;
  TPreviewAnalysis FAnalysis;
  char FDelimiter = ',';
  std::vector<TColumnMapping> FMappings;
  int FRowsRead = 0;
};
