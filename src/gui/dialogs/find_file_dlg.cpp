/*
 * Lets the user pick a model file through a folder list and a file list filtered by a mask. The
 * right-hand page either shows an editable preview of the chosen file or a search through
 * subfolders. OpenFolder sets FFolder, refills the folder list and then the file list. Choosing a
 * file in the file list or the found list first goes through LeavePreview, which offers to save
 * edits to curdir/curfile. LoadPreview then reads the whole text into FPreviewLines, and
 * ShowPreview splits it into the two memos. FUpdating is raised while code refills or selects list
 * entries, so that the selection handlers do not take those changes as the user's choice. Ask and
 * ShowError are replaceable callbacks through which every question and error passes.
 */
#include "gui/dialogs/find_file_dlg.h"

#include "editor/model_exchange.h"
#include "editor/model_preview.h"
#include "editor/model_search.h"
#include "modelfile/text_file.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStorageInfo>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <utility>

namespace fs = std::filesystem;

namespace {

// The QString reaches std::filesystem as the UTF-8 bytes that toStdString produces.
fs::path ToPath(const QString& path) {
  return fs::path(path.toStdString());
}

// QDir::filePath joins folder and name with a separator and does not check that the file exists;
// an absolute name comes back unchanged.
QString FilePath(const QString& folder, const QString& name) {
  return QDir(folder).filePath(name);
}

// Splits the memo's current text into lines for BuildModelPreviewLines, so that the saved text
// matches what the user sees.
std::vector<std::string> MemoLines(const QPlainTextEdit* memo) {
  // The raw text keeps non-breaking blanks that toPlainText would turn into blanks.
  QString text = memo->document()->toRawText();
  // Raw text separates blocks with U+2029 and soft breaks with U+2028; both become '\n', so the
  // text reaching SplitTextLines has plain newlines only, e.g. "a<U+2029>b" becomes "a\nb".
  text.replace(QChar::ParagraphSeparator, '\n').replace(QChar::LineSeparator, '\n');
  return SplitTextLines(text.toStdString());
}

// Rejoins lines with '\n' and no trailing newline: {"a", "b"} gives "a\nb", {"a", ""} gives "a\n",
// and an empty vector gives empty text.
QString MemoText(const std::vector<std::string>& lines) {
  QStringList text;
  for (const std::string& line : lines)
    text << QString::fromStdString(line);
  return text.join('\n');
}

// Return and Enter run an action of the control instead of closing the dialog.
class TReturnKeyFilter : public QObject {
public:
  // The filter is parented to the watched control, so Qt deletes it together with that control.
  TReturnKeyFilter(QObject* parent, std::function<void()> action)
      : QObject(parent), FAction(std::move(action)) {}

protected:
  // Only a key press of Return or Enter is consumed; every other event goes on to the base filter
  // unchanged.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress)
      return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
      return QObject::eventFilter(watched, event);
    FAction();
    // Returning true keeps the key from the control and from the dialog, so the dialog's default
    // button is not pressed as well.
    return true;
  }

private:
  std::function<void()> FAction;
};

// The action runs on every Return or Enter the control receives, and the filter lives as long as
// the control.
void OnReturn(QWidget* control, std::function<void()> action) {
  control->installEventFilter(new TReturnKeyFilter(control, std::move(action)));
}

// Pushes the wait cursor on construction and pops it on destruction, so an early return or an
// exception still restores the cursor; copying is deleted so that each push is popped exactly
// once.
class TWaitCursor {
public:
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// The folder itself when it exists, otherwise the nearest folder above it.
QString ExistingFolder(const QString& folder) {
  // An empty folder means the process's current folder; a relative one is resolved against it, and
  // cleanPath folds ".." and doubled separators.
  QDir dir(QDir::cleanPath(
      QFileInfo(folder.isEmpty() ? QDir::currentPath() : folder).absoluteFilePath()));
  // Climbs one level at a time and stops at the root even if the root is missing, e.g.
  // "/home/u/gone/deeper" becomes "/home/u/gone" and then "/home/u" when that folder exists.
  while (!dir.exists() && !dir.isRoot())
    dir.setPath(QDir::cleanPath(dir.filePath("..")));
  return dir.absolutePath();
}

// No wrapping and a fixed-width font keep the columns of the model text aligned; Tab moves the
// focus instead of inserting a tab, so the memos take part in the dialog's tab order.
QPlainTextEdit* PreviewMemo(const char* name) {
  auto* memo = new QPlainTextEdit;
  memo->setObjectName(name);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  memo->setTabChangesFocus(true);
  return memo;
}

QLabel* Caption(const QString& text, QWidget* buddy) {
  auto* label = new QLabel(text);
  label->setBuddy(buddy);
  return label;
}

} // namespace

// Ask and ShowError are set before anything that might call them. The controls are built before
// they are connected. FillPlaces runs before OpenFolder, which then writes the start folder into
// the combo's edit text. With curfile still empty, ShowPreview leaves both memos empty and
// read-only.
TFindFileDialog::TFindFileDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("FindFileDlg");
  setWindowTitle("Load model");
  Ask = [this](const QString& question) {
    return QMessageBox::question(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No);
  };
  ShowError = [this](const QString& message) {
    QMessageBox::critical(this, windowTitle(), message);
  };
  BuildControls();
  ConnectControls();
  FillPlaces();
  OpenFolder(QDir::currentPath());
  ShowPreview();
  SetSearchMode(false);
  resize(940, 540);
}

TFindFileDialog::~TFindFileDialog() = default;

void TFindFileDialog::BuildControls() {
  // The start text matches FMask and the first filter entry; pressing OK while it is shown refills
  // the list instead of closing the dialog (see accept's wildcard branch).
  FileEdit = new QLineEdit("*.ini");
  FileEdit->setObjectName("FileEdit");
  FileListBox = new QListWidget;
  FileListBox->setObjectName("FileListBox");
  FileListBox->setAccessibleName("Model files");
  FilterComboBox = new QComboBox;
  FilterComboBox->setObjectName("FilterComboBox");
  // The item data, not the caption, becomes FMask; the second entry holds three patterns joined by
  // ';'.
  FilterComboBox->addItem("Toval files (*.ini)", "*.ini");
  FilterComboBox->addItem("XMILE models (*.xmile *.xml *.stmx)", "*.xmile;*.xml;*.stmx");
  FilterComboBox->addItem("All files (*.*)", "*.*");

  DriveComboBox1 = new QComboBox;
  DriveComboBox1->setObjectName("DriveComboBox1");
  DriveComboBox1->setAccessibleName("Drive");
  // The combo is editable so that a path can be typed, and NoInsert keeps typed paths out of the
  // list of places; Return in its line edit is handled by the OnReturn hook in ConnectControls.
  DriveComboBox1->setEditable(true);
  DriveComboBox1->setInsertPolicy(QComboBox::NoInsert);
  // A long path must not widen the dialog.
  DriveComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  DriveComboBox1->setMinimumContentsLength(12);
  DriveComboBox1->setToolTip("Folder: type a path or choose a place");
  DirectoryListBox = new QListWidget;
  DirectoryListBox->setObjectName("DirectoryListBox");
  DirectoryListBox->setAccessibleName("Folders");
  const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize);
  DirectoryListBox->setIconSize(QSize(iconSize, iconSize));

  auto* files = new QVBoxLayout;
  files->addWidget(Caption("File name:", FileEdit));
  files->addWidget(FileEdit);
  files->addWidget(FileListBox, 1);
  files->addWidget(Caption("Files of type:", FilterComboBox));
  files->addWidget(FilterComboBox);

  auto* folders = new QVBoxLayout;
  folders->addWidget(Caption("Search in:", DirectoryListBox));
  folders->addWidget(DriveComboBox1);
  folders->addWidget(DirectoryListBox, 1);

  ModelMemo = PreviewMemo("ModelMemo");
  ParMemo = PreviewMemo("ParMemo");
  ModelMemo->setAccessibleName("Model preview");
  ParMemo->setAccessibleName("Parameters preview");
  SchemeCheck = new QCheckBox("Has scheme definition");
  SchemeCheck->setObjectName("SchemeCheck");
  auto* previewPage = new QWidget;
  auto* preview = new QVBoxLayout(previewPage);
  preview->setContentsMargins(0, 0, 0, 0);
  preview->addWidget(new QLabel("Preview"));
  preview->addWidget(ModelMemo, 1);
  preview->addSpacing(4);
  preview->addWidget(ParMemo, 1);
  preview->addWidget(SchemeCheck);

  SearchEdit = new QLineEdit;
  SearchEdit->setObjectName("SearchEdit");
  // Auto-default is off so that focusing this button does not make it the target of Return; OK
  // stays the default button.
  Button1 = new QPushButton("Search");
  Button1->setObjectName("Button1");
  Button1->setToolTip("Search in sub-directories");
  Button1->setAutoDefault(false);
  FoundList = new QListWidget;
  FoundList->setObjectName("FoundList");
  FoundList->setAccessibleName("Files found");
  auto* searchPage = new QWidget;
  auto* search = new QVBoxLayout(searchPage);
  search->setContentsMargins(0, 0, 0, 0);
  search->addWidget(Caption("File name mask (or part of name)", SearchEdit));
  auto* searchRow = new QHBoxLayout;
  searchRow->addWidget(SearchEdit, 1);
  searchRow->addWidget(Button1);
  search->addLayout(searchRow);
  search->addWidget(FoundList, 1);

  // Page 0 is the preview and page 1 the search; SetSearchMode and the SearchButton handler depend
  // on these indexes.
  ModePages = new QStackedWidget;
  ModePages->addWidget(previewPage);
  ModePages->addWidget(searchPage);

  SearchButton = new QPushButton("Search");
  SearchButton->setObjectName("SearchButton");
  SearchButton->setAutoDefault(false);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ok->setObjectName("OKBtn");
  ok->setDefault(true);
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("CancelBtn");
  buttons->button(QDialogButtonBox::Cancel)->setAutoDefault(false);
  // Both signals reach the overridden accept and reject, which can refuse to close while unsaved
  // edits cannot be saved.
  connect(buttons, &QDialogButtonBox::accepted, this, &TFindFileDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TFindFileDialog::reject);

  auto* grid = new QGridLayout(this);
  grid->addLayout(files, 0, 0);
  grid->addLayout(folders, 0, 1);
  grid->addWidget(ModePages, 0, 2);
  grid->setColumnStretch(0, 3);
  grid->setColumnStretch(1, 3);
  grid->setColumnStretch(2, 7);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(SearchButton);
  bottom->addStretch(1);
  bottom->addWidget(buttons);
  grid->addLayout(bottom, 1, 0, 1, 3);

  // Follows the visual order: file column, folder column, right-hand pages, then the bottom row.
  const QList<QWidget*> tabOrder{FileEdit,
                                 FileListBox,
                                 FilterComboBox,
                                 DriveComboBox1,
                                 DirectoryListBox,
                                 ModelMemo,
                                 ParMemo,
                                 SchemeCheck,
                                 SearchEdit,
                                 Button1,
                                 FoundList,
                                 SearchButton,
                                 ok,
                                 buttons->button(QDialogButtonBox::Cancel)};
  // Each call links one control to the next, so the chain runs from FileEdit to Cancel.
  for (qsizetype i = 1; i < tabOrder.size(); ++i)
    setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void TFindFileDialog::ConnectControls() {
  // currentRowChanged covers keyboard moves; itemClicked also fires for a row that is already
  // current, where no change signal comes, so a click there sets the file name edit again.
  connect(FileListBox, &QListWidget::currentRowChanged, this, [this] { FileChosen(); });
  connect(FileListBox, &QListWidget::itemClicked, this, [this] { FileChosen(); });
  // A double click goes through accept, which still checks the name and the unsaved edits.
  connect(FileListBox, &QListWidget::itemDoubleClicked, this, &TFindFileDialog::accept);
  connect(FoundList, &QListWidget::currentRowChanged, this, [this] { FoundChosen(); });
  connect(FoundList, &QListWidget::itemClicked, this, [this] { FoundChosen(); });
  connect(FoundList, &QListWidget::itemDoubleClicked, this, &TFindFileDialog::accept);
  // The connection is made after the filter items were added, so filling the combo at start does
  // not trigger it.
  connect(FilterComboBox, &QComboBox::currentIndexChanged, this, [this] {
    FMask = FilterComboBox->currentData().toString();
    FillFileList();
  });

  // Entries are names relative to FFolder, including "..", which ExistingFolder's cleanPath folds
  // into the parent.
  const auto openChosenFolder = [this] {
    if (QListWidgetItem* item = DirectoryListBox->currentItem())
      OpenFolder(QDir(FFolder).filePath(item->text()));
  };
  connect(DirectoryListBox, &QListWidget::itemDoubleClicked, this, openChosenFolder);
  OnReturn(DirectoryListBox, openChosenFolder);
  // activated fires only when the user picks a place from the list; a typed path is opened through
  // the Return hook on the line edit.
  connect(DriveComboBox1, &QComboBox::activated, this,
          [this](int index) { OpenFolder(DriveComboBox1->itemText(index)); });
  OnReturn(DriveComboBox1->lineEdit(), [this] { OpenFolder(DriveComboBox1->currentText()); });

  // Index 0 means the preview is up, so a click switches to search, and the other way round.
  connect(SearchButton, &QPushButton::clicked, this,
          [this] { SetSearchMode(ModePages->currentIndex() == 0); });
  connect(Button1, &QPushButton::clicked, this, &TFindFileDialog::RunSearch);
  OnReturn(SearchEdit, [this] { RunSearch(); });
  connect(SchemeCheck, &QCheckBox::clicked, this, &TFindFileDialog::SchemeCheckClicked);
}

bool TFindFileDialog::Execute() {
  // Files may have come or gone since the dialog was last shown.
  OpenFolder(FFolder);
  // Only selects the typed name in the refreshed list; the preview is handled just below.
  SelectInFileList(FileEdit->text());
  // A preview older than the file would overwrite the newer text when saved.
  if (!curfile.isEmpty() && QFileInfo::exists(FilePath(curdir, curfile))) {
    // Reloads from disk, which also drops edits that were left unsaved when the dialog was last
    // closed.
    LoadPreview(curdir, curfile);
  } else {
    // The previewed file is gone, so the preview is emptied and its memos become read-only;
    // nothing can be saved to a missing path.
    curfile.clear();
    curdir.clear();
    FPreviewLines.clear();
    ShowPreview();
  }
  return exec() == QDialog::Accepted;
}

QString TFindFileDialog::InitialDir() const {
  return FFolder;
}

// Goes through OpenFolder: a missing folder falls back to its nearest existing parent, and if no
// folder is found FFolder stays as it was.
void TFindFileDialog::SetInitialDir(const QString& folder) {
  OpenFolder(folder);
}

QString TFindFileDialog::Filename() const {
  return FileEdit->text();
}

// The file is previewed only when a list entry of FFolder carries exactly that name; otherwise
// only the edit text changes.
void TFindFileDialog::SetFilename(const QString& name) {
  FileEdit->setText(name);
  if (SelectInFileList(name))
    PreviewFile(FFolder, name);
}

void TFindFileDialog::accept() {
  const QString name = FileEdit->text().trimmed();
  // An empty name keeps the dialog open without a message.
  if (name.isEmpty())
    return;
  // A wildcard name asks for other files, as in any file dialog.
  if (name.contains('*') || name.contains('?')) {
    // The typed pattern replaces FMask but leaves the filter combo as it is, e.g. "m*.ini" lists
    // only the .ini files starting with m.
    FMask = name;
    FillFileList();
    return;
  }
  // The name is not checked against the disk here; only a failed save of preview edits keeps the
  // dialog open.
  if (!LeavePreview())
    return;
  QDialog::accept();
}

// Cancel, Escape and closing the window come here too, so they also offer to save the edits, and a
// failed save keeps the dialog open.
void TFindFileDialog::reject() {
  if (!LeavePreview())
    return;
  QDialog::reject();
}

// The folder is the dialog's own: the process's current folder stays as it is.
void TFindFileDialog::OpenFolder(const QString& folder) {
  const QString existing = ExistingFolder(folder);
  // ExistingFolder can end at a root that is not a folder; then nothing changes.
  if (!QFileInfo(existing).isDir())
    return;
  FFolder = existing;
  // The combo is kept narrow, so its tooltip carries the full path as well.
  DriveComboBox1->setEditText(FFolder);
  DriveComboBox1->setToolTip(FFolder);
  FUpdating = true;
  DirectoryListBox->clear();
  const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
  // ".." comes first in every folder but the root.
  if (!QDir(FFolder).isRoot())
    DirectoryListBox->addItem(new QListWidgetItem(folderIcon, ".."));
  for (const std::string& name : ListSubfolders(ToPath(FFolder)))
    DirectoryListBox->addItem(new QListWidgetItem(folderIcon, QString::fromStdString(name)));
  FUpdating = false;
  // The file list always follows the folder list.
  FillFileList();
}

void TFindFileDialog::FillFileList() {
  // FUpdating stays set while the list is rebuilt, so that any change of the current row it causes
  // is not taken as a choice to preview.
  FUpdating = true;
  FileListBox->clear();
  for (const std::string& name : ListFolderFiles(ToPath(FFolder), FMask.toStdString())) {
    auto* item = new QListWidgetItem(QString::fromStdString(name), FileListBox);
    item->setToolTip(FilePath(FFolder, item->text()));
  }
  FUpdating = false;
}

// Linux has no drives: the places a user starts from are the root, the home folder and the
// mounted media.
void TFindFileDialog::FillPlaces() {
  // Root and home come first; of the mounted volumes, only readable ones under the usual media
  // mount points are added, without duplicates. A volume at "/media/u/stick" is listed, while one
  // at "/boot" is not.
  QStringList places{QDir::rootPath(), QDir::homePath()};
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    const QString root = volume.rootPath();
    const bool media =
        root.startsWith("/media/") || root.startsWith("/mnt/") || root.startsWith("/run/media/");
    if (volume.isValid() && volume.isReady() && media && !places.contains(root))
      places << root;
  }
  DriveComboBox1->addItems(places);
}

void TFindFileDialog::SetSearchMode(bool search) {
  ModePages->setCurrentIndex(search ? 1 : 0);
  // The button is captioned with the page it leads to.
  SearchButton->setText(search ? "Preview" : "Search");
  // The focus is only moved while the dialog is on screen, not during construction.
  if (search && isVisible())
    SearchEdit->setFocus();
}

void TFindFileDialog::RunSearch() {
  const TWaitCursor wait;
  // Uses the filter combo's mask rather than FMask, so a wildcard typed in the file name box does
  // not narrow the search.
  const std::string mask = FilterComboBox->currentData().toString().toStdString();
  // The search is first narrowed by the extension that MaskExtension derives, and erase_if then
  // drops every name the full mask rejects.
  std::vector<TFoundFile> found =
      SearchModelFiles(ToPath(FFolder), SearchEdit->text().toStdString(), MaskExtension(mask));
  std::erase_if(found, [&](const TFoundFile& file) { return !MatchesMask(file.Name, mask); });
  FUpdating = true;
  FoundList->clear();
  // DirsList is rebuilt in step with FoundList: row i's folder is DirsList[i], which FoundChosen
  // relies on.
  DirsList.clear();
  for (const TFoundFile& file : found) {
    const QString folder = QString::fromStdString(file.Folder.string());
    auto* item = new QListWidgetItem(QString::fromStdString(file.Name), FoundList);
    item->setToolTip(FilePath(folder, item->text()));
    DirsList.push_back(folder);
  }
  FUpdating = false;
}

void TFindFileDialog::FileChosen() {
  QListWidgetItem* item = FileListBox->currentItem();
  // The item is null when the list has just been cleared.
  if (FUpdating || !item)
    return;
  const QString name = item->text();
  // The name edit follows the selection even when the preview cannot change.
  FileEdit->setText(name);
  // Choosing the file already shown neither reloads it nor asks about its edits.
  if (IsPreviewed(FFolder, name) || PreviewFile(FFolder, name))
    return;
  // Saving the old preview failed: it stays, and so does its entry.
  if (!SelectInFileList(curdir == FFolder ? curfile : QString()))
    FileListBox->setCurrentRow(-1);
}

void TFindFileDialog::FoundChosen() {
  const int row = FoundList->currentRow();
  // The bounds check against DirsList also covers row -1, which comes when the list is cleared.
  if (FUpdating || row < 0 || row >= static_cast<int>(DirsList.size()))
    return;
  const QString folder = DirsList[row];
  const QString name = FoundList->item(row)->text();
  FoundList->setToolTip(FilePath(folder, name));
  // This is computed before OpenFolder, which leaves curdir and curfile unchanged.
  const bool previewed = IsPreviewed(folder, name);
  // Edits are saved or given up before the folder changes, so a failed save leaves the folder, the
  // lists and the preview as they were.
  if (!previewed && !LeavePreview())
    return;
  if (folder != FFolder)
    OpenFolder(folder);
  FileEdit->setText(name);
  // The result is ignored: the found file may be missing from the list when FMask excludes it.
  SelectInFileList(name);
  if (!previewed)
    LoadPreview(folder, name);
}

void TFindFileDialog::SchemeCheckClicked(bool checked) {
  // clicked comes only from the user, never from setChecked. Only unticking a scheme the file had
  // needs confirming; the box is disabled for files without a scheme.
  if (checked || curfile.isEmpty() || !FPreviewHadScheme)
    return;
  const QString question = QString("Are you sure to delete the scheme definition in \"%1\"?");
  if (Ask(question.arg(curfile)) != QMessageBox::Yes) {
    // Answering No restores the tick and leaves the memos' modified flags alone.
    SchemeCheck->setChecked(true);
    return;
  }
  // Marking the memo modified makes LeavePreview offer a save, where the unticked box reaches
  // BuildModelPreviewLines.
  ModelMemo->document()->setModified(true);
}

bool TFindFileDialog::IsPreviewed(const QString& folder, const QString& name) const {
  // An empty curfile matches nothing, so with no file shown every name counts as new.
  return !curfile.isEmpty() && curfile == name && curdir == folder;
}

bool TFindFileDialog::PreviewFile(const QString& folder, const QString& name) {
  if (!LeavePreview())
    return false;
  LoadPreview(folder, name);
  return true;
}

bool TFindFileDialog::LeavePreview() {
  // Edits in either memo count.
  const bool modified = ModelMemo->document()->isModified() || ParMemo->document()->isModified();
  // Without a previewed file the memos are read-only and there is nothing to save.
  if (curfile.isEmpty() || !modified)
    return true;
  const QString question = QString("Save changes in preview to \"%1\"?").arg(curfile);
  // Any answer but Yes gives up the edits.
  if (Ask(question) != QMessageBox::Yes) {
    ShowPreview(); // the edits are given up
    return true;
  }
  // The original full text is combined with both memos and the scheme box into the file's new full
  // text.
  const std::vector<std::string> lines = BuildModelPreviewLines(
      FPreviewLines, MemoLines(ModelMemo), MemoLines(ParMemo), SchemeCheck->isChecked());
  try {
    SaveModelPreview(ToPath(FilePath(curdir, curfile)), lines);
  } catch (const ETextFileError& error) {
    ShowError(QString::fromStdString(error.what()));
    return false;
  }
  // The stored text changes only after a successful save, and ShowPreview then clears the modified
  // flags.
  FPreviewLines = lines;
  ShowPreview();
  return true;
}

// Does not ask about edits; callers run LeavePreview first.
void TFindFileDialog::LoadPreview(const QString& folder, const QString& name) {
  const QString path = FilePath(folder, name);
  FileListBox->setToolTip(path);
  try {
    // curdir and curfile change only after the whole file was read.
    FPreviewLines = ReadTextFileLines(ToPath(path));
    curdir = folder;
    curfile = name;
  } catch (const ETextFileError& error) {
    // After a read error no file is previewed, so ShowPreview leaves the memos empty and
    // read-only.
    FPreviewLines.clear();
    curdir.clear();
    curfile.clear();
    ShowError(QString::fromStdString(error.what()));
  }
  ShowPreview();
}

void TFindFileDialog::ShowPreview() {
  // XMILE is recognized by the file name alone.
  if (IsXmileFileName(curfile.toStdString())) {
    ShowXmilePreview();
    return;
  }
  const TModelPreview preview = SplitModelPreview(FPreviewLines);
  // Kept so that SchemeCheckClicked asks only about a scheme the file really had.
  FPreviewHadScheme = preview.HasScheme;
  ModelMemo->setPlainText(MemoText(preview.ModelLines));
  ParMemo->setPlainText(MemoText(preview.CommandLines));
  SchemeCheck->setChecked(preview.HasScheme);
  // Only a scheme the file has can be dropped; ticking the box cannot make one.
  SchemeCheck->setEnabled(preview.HasScheme);
  // The flags are cleared explicitly so that the text just shown counts as unedited.
  ModelMemo->document()->setModified(false);
  ParMemo->document()->setModified(false);
  // Without a file there is nothing the edits could be saved to.
  ModelMemo->setReadOnly(curfile.isEmpty());
  ParMemo->setReadOnly(curfile.isEmpty());
}

// An XMILE file is shown as it is and never written back: it is no model file.
void TFindFileDialog::ShowXmilePreview() {
  // Caps the shown text, e.g. a 2,000-line file shows its first 500 lines.
  constexpr size_t MaxLines = 500;
  const size_t shown = std::min(FPreviewLines.size(), MaxLines);
  QStringList lines;
  for (size_t i = 0; i < shown; ++i)
    lines.append(QString::fromStdString(FPreviewLines[i]));
  FPreviewHadScheme = false;
  ModelMemo->setPlainText(lines.join('\n'));
  ParMemo->clear();
  SchemeCheck->setChecked(false);
  SchemeCheck->setEnabled(false);
  ModelMemo->document()->setModified(false);
  ParMemo->document()->setModified(false);
  // Read-only memos with cleared flags mean LeavePreview never finds anything to save for an XMILE
  // file.
  ModelMemo->setReadOnly(true);
  ParMemo->setReadOnly(true);
}

bool TFindFileDialog::SelectInFileList(const QString& name) {
  // The first exact match is taken; with none, the current item is cleared, e.g. FileChosen passes
  // an empty name to drop the selection.
  const QList<QListWidgetItem*> matches = FileListBox->findItems(name, Qt::MatchExactly);
  // FUpdating keeps this selection from reaching FileChosen and starting a preview.
  FUpdating = true;
  FileListBox->setCurrentItem(matches.isEmpty() ? nullptr : matches.front());
  FUpdating = false;
  return !matches.isEmpty();
}
