/*
 * Imports observation data from delimited text, read from a file or the clipboard. The text is put
 * into PreviewMemo, and each change to it triggers PreviewMemoChange. That handler analyses the
 * first line, then resets the delimiter, the header tick, the column list and the column-to-symbol
 * mappings from the result. Select and Deselect edit FMappings, asking TSymbolDialog which symbol
 * a column feeds. On OK, accept checks the mappings, runs the BeforeImport and AfterImport hooks
 * around ImportData on Table(), closes the dialog and reports the row count. Message boxes and the
 * open box are reached only through replaceable std::function members.
 */
#include "gui/dialogs/data_file_dlg.h"

#include "gui/dialogs/symbol_dlg.h"
#include "gui/editor_context.h"
#include "modelfile/document.h"
#include "modelfile/text_file.h"
#include "scheme/model/model.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

// Buttons are not auto-default, so Enter does not press whichever button has focus; only OK is
// made the default.
QPushButton* MakeButton(const QString& caption, const char* name, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
}

QListWidget* MakeList(const char* name, QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setObjectName(name);
  list->setMinimumSize(180, 130);
  return list;
}

// Stacks a caption above the control, with the control taking the stretch. The label is parented
// to the control's parent widget, so the control must already have a parent.
QVBoxLayout* Labelled(const QString& caption, QWidget* control) {
  auto* label = new QLabel(caption, control->parentWidget());
  label->setBuddy(control);
  auto* column = new QVBoxLayout;
  column->setSpacing(2);
  column->addWidget(label);
  column->addWidget(control, 1);
  return column;
}

} // namespace

// The three hooks get their message-box and open-box defaults before BuildControls runs; a caller
// may replace them afterwards.
TDataFileDialog::TDataFileDialog(TEditorContext& context, TSymbolDialog& symbolDialog)
    : QDialog(&context.Window), FContext(context), FSymbolDialog(symbolDialog) {
  setObjectName("DataFileDialog");
  setWindowTitle("Import data");
  ShowMessage = [this](const QString& message) {
    QMessageBox::warning(this, windowTitle(), message);
  };
  Inform = [this](const QString& message) {
    QMessageBox::information(this, windowTitle(), message);
  };
  ChooseFile = [this](const QString& folder) {
    return QFileDialog::getOpenFileName(this, "Open data file", folder,
                                        "Text files (*.txt *.dat *.csv);;All files (*.*)");
  };
  BuildControls();
}

TDataFileDialog::~TDataFileDialog() = default;

void TDataFileDialog::BuildControls() {
  FilenameEdit = new QLineEdit(this);
  FilenameEdit->setObjectName("FilenameEdit");
  FilenameEdit->setReadOnly(true);
  Button1 = MakeButton("...", "Button1", this);
  // Fixed to the width of "..." plus 24 pixels of padding.
  Button1->setFixedWidth(Button1->fontMetrics().horizontalAdvance("...") + 24);
  auto* fileLabel = new QLabel("File name: ", this);
  fileLabel->setBuddy(FilenameEdit);

  DelimGroup = new QGroupBox("Column delimiter", this);
  DelimGroup->setObjectName("DelimGroup");
  TabRadio = new QRadioButton("TAB", DelimGroup);
  TabRadio->setObjectName("TabRadio");
  CommaRadio = new QRadioButton("Comma", DelimGroup);
  CommaRadio->setObjectName("CommaRadio");
  SemicolonRadio = new QRadioButton("Semicolon", DelimGroup);
  SemicolonRadio->setObjectName("SemicolonRadio");
  SpaceRadio = new QRadioButton("Space", DelimGroup);
  SpaceRadio->setObjectName("SpaceRadio");
  // Each radio's id is the character code of its delimiter (comma is 44). The idClicked id
  // therefore casts straight back to FDelimiter, and ShowDelimiter can find the radio from the
  // char.
  FDelimButtons = new QButtonGroup(this);
  FDelimButtons->addButton(TabRadio, '\t');
  FDelimButtons->addButton(CommaRadio, ',');
  FDelimButtons->addButton(SemicolonRadio, ';');
  FDelimButtons->addButton(SpaceRadio, ' ');
  auto* delimLayout = new QVBoxLayout(DelimGroup);
  for (QAbstractButton* radio : FDelimButtons->buttons())
    delimLayout->addWidget(radio);
  // Ticks the radio for the initial FDelimiter, ','.
  ShowDelimiter();

  HeaderCheck = new QCheckBox("Header included", this);
  HeaderCheck->setObjectName("HeaderCheck");

  ColumnsList = MakeList("ColumnsList", this);
  SelectedList = MakeList("SelectedList", this);
  SelectedList->setMinimumWidth(220);
  ColumnsList->setAccessibleName("Columns in the file");
  SelectedList->setAccessibleName("Columns to import");
  SelectButton = MakeButton("------>", "SelectButton", this);
  // Select and Deselect start disabled and are enabled by a click on an item of their list.
  SelectButton->setEnabled(false);
  DeselectButton = MakeButton("<-----", "DeselectButton", this);
  DeselectButton->setEnabled(false);

  PreviewMemo = new QPlainTextEdit(this);
  PreviewMemo->setObjectName("PreviewMemo");
  PreviewMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  PreviewMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  PreviewMemo->setTabChangesFocus(false);
  // Tab stops eight spaces wide, so tab-separated columns line up in the fixed font.
  PreviewMemo->setTabStopDistance(8 * PreviewMemo->fontMetrics().horizontalAdvance(' '));
  PreviewMemo->setMinimumHeight(180);

  OKBtn = MakeButton("OK", "OKBtn", this);
  OKBtn->setDefault(true);
  CancelBtn = MakeButton("Cancel", "CancelBtn", this);
  HelpBtn = MakeButton("Help", "HelpBtn", this);

  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(fileLabel);
  fileRow->addWidget(FilenameEdit, 1);
  fileRow->addWidget(Button1);

  auto* options = new QVBoxLayout;
  options->addWidget(DelimGroup);
  options->addWidget(HeaderCheck);
  options->addStretch(1);

  auto* arrows = new QVBoxLayout;
  arrows->addStretch(1);
  arrows->addWidget(SelectButton);
  arrows->addWidget(DeselectButton);
  arrows->addStretch(1);

  auto* columns = new QHBoxLayout;
  columns->addLayout(options);
  columns->addLayout(Labelled("Select column to import:", ColumnsList), 1);
  columns->addLayout(arrows);
  columns->addLayout(Labelled("Selected column --> symbol", SelectedList), 1);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(HelpBtn);
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fileRow);
  layout->addLayout(columns);
  layout->addLayout(Labelled("Raw data:", PreviewMemo), 1);
  layout->addLayout(buttons);
  resize(640, 520);

  connect(Button1, &QPushButton::clicked, this, &TDataFileDialog::Button1Click);
  // A radio the user picks sets FDelimiter for the import, but the next preview change overwrites
  // it with the analysed delimiter.
  connect(FDelimButtons, &QButtonGroup::idClicked, this,
          [this](int id) { FDelimiter = static_cast<char>(id); });
  connect(ColumnsList, &QListWidget::itemClicked, this, [this] { SelectButton->setEnabled(true); });
  connect(SelectedList, &QListWidget::itemClicked, this,
          [this] { DeselectButton->setEnabled(true); });
  connect(SelectButton, &QPushButton::clicked, this, &TDataFileDialog::SelectButtonClick);
  connect(DeselectButton, &QPushButton::clicked, this, &TDataFileDialog::DeselectButtonClick);
  connect(PreviewMemo, &QPlainTextEdit::textChanged, this, &TDataFileDialog::PreviewMemoChange);
  connect(OKBtn, &QPushButton::clicked, this, &TDataFileDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(HelpBtn, &QPushButton::clicked, this, [this] { FContext.HelpTopic("componentdlg"); });
}

// With no table set, the import goes to the document's TotalDataGrid.
TTextGrid& TDataFileDialog::Table() const {
  return FTable ? *FTable : FContext.Document.TotalDataGrid;
}

// FFolder is set before the open box so it starts there. A null ChooseFile behaves like a
// cancelled box and returns false.
bool TDataFileDialog::Execute(const QString& folder) {
  FFolder = folder;
  const QString fileName = ChooseFile ? ChooseFile(FFolder) : QString();
  // Cancelling the open box means no import; an old preview is not offered instead.
  if (fileName.isEmpty())
    return false;
  LoadFile(fileName);
  return exec() == QDialog::Accepted;
}

// The wait cursor covers setPlainText, because that synchronously runs PreviewMemoChange and its
// analysis.
bool TDataFileDialog::Paste() {
  FilenameEdit->setText("[Clipboard]");
  QApplication::setOverrideCursor(Qt::WaitCursor);
  SetPreviewText(QApplication::clipboard()->text());
  QApplication::restoreOverrideCursor();
  return exec() == QDialog::Accepted;
}

// FFolder was last set by LoadFile, so the box reopens in the previous file's folder.
void TDataFileDialog::Button1Click() {
  const QString fileName = ChooseFile ? ChooseFile(FFolder) : QString();
  if (!fileName.isEmpty())
    LoadFile(fileName);
}

// The name is shown and FFolder updated even when the file is missing. A missing file returns
// false with no message. The override cursor is restored on both the success path and the error
// path, because override cursors stack.
bool TDataFileDialog::LoadFile(const QString& fileName) {
  FilenameEdit->setText(fileName);
  const QFileInfo info(fileName);
  FFolder = info.absolutePath();
  if (!info.exists())
    return false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    const std::string text = ReadImportFile(fileName.toStdString());
    SetPreviewText(QString::fromStdString(text));
    QApplication::restoreOverrideCursor();
    return true;
  } catch (const ETextFileError& error) {
    QApplication::restoreOverrideCursor();
    if (ShowMessage)
      ShowMessage(QString::fromStdString(error.what()));
    return false;
  }
}

// PreviewMemo's textChanged connection makes this rerun the analysis.
void TDataFileDialog::SetPreviewText(const QString& text) {
  PreviewMemo->setPlainText(text);
}

// Only the first line decides the columns, so a long preview is not copied on every change.
void TDataFileDialog::PreviewMemoChange() {
  // The column choices come from SymbolChoices on the current model, with an empty list as its
  // second argument.
  const std::string firstLine = PreviewMemo->document()->firstBlock().text().toStdString();
  const std::vector<TSymbolChoice> choices =
      SymbolChoices(FContext.Model(), std::vector<std::string>{});
  FAnalysis = AnalysePreview(firstLine, choices);
  FDelimiter = FAnalysis.Delimiter;
  ShowDelimiter();
  HeaderCheck->setChecked(FAnalysis.HeaderIncluded);

  ColumnsList->clear();
  for (const std::string& column : FAnalysis.Columns)
    ColumnsList->addItem(QString::fromStdString(column));
  // The mappings are replaced by the analysis's own, so selections made by hand before this edit
  // are dropped.
  FMappings = FAnalysis.Mappings;
  FillSelectedList();
  SelectButton->setEnabled(false);
}

// QButtonGroup::button returns null for an id with no radio; a delimiter outside the four leaves
// the radios as they are.
void TDataFileDialog::ShowDelimiter() {
  if (QAbstractButton* radio = FDelimButtons->button(FDelimiter))
    radio->setChecked(true);
}

// Rows are built in FMappings order, so a SelectedList row index is also an FMappings index, which
// DeselectButtonClick relies on. Each item carries its component pointer under Qt::UserRole.
void TDataFileDialog::FillSelectedList() {
  SelectedList->clear();
  for (const TColumnMapping& mapping : FMappings) {
    auto* item = new QListWidgetItem(QString::fromStdString(mapping.Text), SelectedList);
    item->setData(Qt::UserRole, QVariant::fromValue<void*>(mapping.Component));
  }
  DeselectButton->setEnabled(false);
}

void TDataFileDialog::SelectButtonClick() {
  const QListWidgetItem* column = ColumnsList->currentItem();
  if (!column)
    return;
  // The texts of the existing mappings go to the symbol dialog with the column name.
  QStringList notList;
  for (const TColumnMapping& mapping : FMappings)
    notList << QString::fromStdString(mapping.Text);
  FSymbolDialog.SetColumn(column->text(), notList);
  if (FSymbolDialog.exec() != QDialog::Accepted)
    return;
  const QString symbol = FSymbolDialog.ChosenSymbol();
  // A cancelled dialog or an empty symbol leaves the mappings unchanged.
  if (symbol.isEmpty())
    return;
  const TSymbolChoice choice{symbol.toStdString(), FSymbolDialog.ChosenComponent()};
  AddMapping(FMappings, MakeMapping(column->text().toStdString(), choice));
  FillSelectedList();
}

void TDataFileDialog::DeselectButtonClick() {
  // currentRow is -1 when nothing is current; the bounds check also covers a list out of step with
  // FMappings.
  const int row = SelectedList->currentRow();
  if (row < 0 || row >= static_cast<int>(FMappings.size()))
    return;
  FMappings.erase(FMappings.begin() + row);
  FillSelectedList();
}

void TDataFileDialog::accept() {
  // A non-empty refusal keeps the dialog open, with nothing imported and no hook called.
  const std::string refusal = CheckMappings(FMappings);
  if (!refusal.empty()) {
    if (ShowMessage)
      ShowMessage(QString::fromStdString(refusal));
    return;
  }
  // Order: BeforeImport, import, AfterImport, close, then the report, so the report appears after
  // the dialog has closed. FRowsRead keeps the count for RowsRead().
  if (BeforeImport)
    BeforeImport();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const std::string text = PreviewMemo->toPlainText().toStdString();
  FRowsRead = ImportData(Table(), text, FDelimiter, FMappings);
  QApplication::restoreOverrideCursor();
  if (AfterImport)
    AfterImport();
  QDialog::accept();
  if (Inform)
    Inform(ImportReport(FRowsRead));
}

// 0 gives the "no rows" explanation, 1 gives "1 row of data imported.", and 5 gives "5 rows of
// data imported."
QString TDataFileDialog::ImportReport(int rows) {
  if (rows == 0)
    return "No rows imported: no line holds a number for time and for a selected column.";
  if (rows == 1)
    return "1 row of data imported.";
  return QString("%1 rows of data imported.").arg(rows);
}
