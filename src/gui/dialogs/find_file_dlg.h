#pragma once
// "Load model": choosing a model file by folder and name, with a preview of its model equations
// and command lines that can be edited and saved back, and a search by name through subfolders.
#include <QDialog>
#include <QMessageBox>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

class TFindFileDialog : public QDialog {
  Q_OBJECT
public:
  explicit TFindFileDialog(QWidget* parent = nullptr);
  ~TFindFileDialog() override;

  // Shows the dialog modally; true when it was closed with OK.
  bool Execute();
  // The folder list's folder.
  QString InitialDir() const;
  void SetInitialDir(const QString& folder);
  // The chosen file's name, without folder. Setting it selects the file and previews it.
  QString Filename() const;
  void SetFilename(const QString& name);

  // Yes/No questions and file errors go through these, so that tests can answer them.
  std::function<QMessageBox::StandardButton(const QString& question)> Ask;
  std::function<void(const QString& message)> ShowError;

public slots:
  void accept() override;
  void reject() override;

private:
  void BuildControls();
  void ConnectControls();
  void OpenFolder(const QString& folder);
  void FillFileList();
  void FillPlaces();
  void SetSearchMode(bool search);
  void RunSearch();
  void FileChosen();
  void FoundChosen();
  void SchemeCheckClicked(bool checked);
  // Previews the file, after the edits of the one shown were saved or given up; false when
  // saving them failed and the preview stays.
  bool PreviewFile(const QString& folder, const QString& name);
  // Offers to save the preview's edits; false when saving failed.
  bool LeavePreview();
  void LoadPreview(const QString& folder, const QString& name);
  void ShowPreview();
  void ShowXmilePreview();
  bool IsPreviewed(const QString& folder, const QString& name) const;
  // Selects the entry of that name without previewing it; false when there is none.
  bool SelectInFileList(const QString& name);

  QComboBox* DriveComboBox1 = nullptr;
  QListWidget* DirectoryListBox = nullptr;
  QListWidget* FileListBox = nullptr;
  QLineEdit* FileEdit = nullptr;
  QComboBox* FilterComboBox = nullptr;
  QStackedWidget* ModePages = nullptr;
  QPlainTextEdit* ModelMemo = nullptr;
  QPlainTextEdit* ParMemo = nullptr;
  QCheckBox* SchemeCheck = nullptr;
  QPushButton* SearchButton = nullptr;
  QLineEdit* SearchEdit = nullptr;
  QPushButton* Button1 = nullptr;
  QListWidget* FoundList = nullptr;

  QString FFolder;                        // the folder list's folder
  QString FMask = "*.ini";                // the file list's mask
  std::vector<QString> DirsList;          // the folder of each found file
  QString curfile;                        // the previewed file, without folder
  QString curdir;                         // its folder
  std::vector<std::string> FPreviewLines; // the previewed file's whole text
  bool FPreviewHadScheme = false;
  bool FUpdating = false; // lists being filled, not chosen by the user
};
