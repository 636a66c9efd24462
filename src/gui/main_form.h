#pragma once
// The editor's main window: the toolbar with the tool modes, the status bar that doubles as the
// expression editor, and the drawing surface in its scroll box. It owns the document with the
// one scheme model and is the model's host.
#include "editor/model_exchange.h"
#include "scheme/components/comptypes.h"
#include "scheme/geometry/align.h"
#include "scheme/geometry/label_place.h"
#include "scheme/model/host.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <vector>

class TSimModel;
class QAction;
class QActionGroup;
class QButtonGroup;
class QComboBox;
class QFont;
class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QPainter;
class QScrollArea;
class QTextEdit;
class QTimer;
class QToolBar;
class QToolButton;
class TAboutBox;
class TChangeTypeDlg;
class TReorderDialog;
class TSelectDialog;
class TStylesDialog;
class TComponentDlg;
class TErrorDlg;
class TFileList;
class TImportReportDlg;
class THelpWindow;
class TMatrixDialog;
class TModelDlg;
class TSymbolErrorDlg;
enum class TOKaction;
class TMemoLongstrings;
struct TModelFileHooks;
class TModelDocument;
struct TEditorContext;
class TInplaceEditorWidgets;
class TPaintBox;
class TResultsWindow;
class TFitWindow;
struct TParameterValue;
class TTovalComponent;
class TTovalModel;
class TZoomCanvas;

class TMainForm : public QMainWindow, public TSchemeHost {
  Q_OBJECT
public:
  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  TModelDocument& Document() const { return *FDocument; }
  // What the dialogs may use of this window; they are created with it.
  TEditorContext& EditorContext() const { return *FContext; }
  TTovalModel& TovalModel() const;
  TZoomCanvas& ZoomCanvas() const;

  // Direct repaints at once; otherwise the surface is repainted when the event loop is idle.
  void UpdatePaintBox(bool Direct);
  // An empty topic opens the start page of the help.
  void HelpTopic(const QString& atopic);
  // Recomputes the title from the model file's name, with "*" after it while there are unsaved
  // changes.
  void FormShow();
  THelpWindow* HelpWindow() const;
  // "Extend scheme": adds what the expressions mention and tells the user what changed.
  void ExtendScheme1Click();
  QString HelpFolder() const { return helpfilename; }
  // Closes without asking to save, as the hand-over to the toolbox does.
  void CloseWithoutQuestion();
  // Writes the model file; a model without a name asks for one. False when nothing was saved.
  bool SaveModel();
  // The save question before the model is closed or replaced, asked while there are unsaved
  // changes: false when the user keeps the model (Cancel, or a save that failed or was given up).
  bool ConfirmDiscard();
  // Replaces the model by the file's, after the save question; false when the user kept the
  // model. Open, the recent files and the model dialog's "Load model" all come here.
  bool OpenModel(const std::string& fileName);
  // Ends the run as the hand-over to the toolbox does: the windows go without the save question
  // and the hand-back file is written (ProgramEnded reaches whoever runs the event loop).
  void EndProgram();
  // What loading and saving a model file need of this window: messages, a name to save under,
  // and the recent-files list.
  TModelFileHooks FileHooks();

  // The menu commands.
  void New1Click();
  void Open1Click();
  void Save1Click();
  // "Save": writes to the model's own file, or asks for a name as "Save as" does.
  void SaveFile1Click();
  void Exportscheme1Click();
  // "Export model...": the model as an XMILE file, chosen in a save box.
  void Exportmodel1Click();
  // Writes the model as XMILE to the file; false, after a message, when nothing was written.
  bool ExportModel(const QString& fileName);
  // How XMILE models are read and written; tests put fakes here.
  TXmileReader ImportXmileModel = ImportXmileFile;
  std::function<TXmileExport(const TModelDocument&)> ExportXmileModel = ExportXmile;
  // The report of the last import or export that left something out; null before the first.
  TImportReportDlg* ImportReportDlg() const { return FImportReportDlg; }
  // Writes the scheme picture; the filter chosen decides the format where the name does not.
  void ExportScheme(const QString& fileName, int filterIndex);
  void Copyasmetafile1Click();
  // "&Paste": the components that "&Copy scheme" put on the clipboard, added as one undo step.
  void Paste1Click();
  void RunCheck(TOKaction OKAction);
  void UndoClick(bool Redo);
  void DeleteClick();
  void HideClick(bool Visible);
  void AlignClick(TAlignKind kind);
  void Reverse1Click();
  void Inserttext1Click();
  void SelectionHelpClick();
  void Hideparameters1Click();
  void Resetdefaults1Click();
  void About1Click();
  // Empties the model and what the model file held, for a new one.
  void ClearModel();
  // Loads a model file named by the recent-files list.
  void FileListClick(const std::string& FileName, int FileType);
  // Reads (load) or writes the configuration file; a missing file is written with the defaults.
  void ConfigFile(bool load);
  QString ConfigFileName() const { return FConfigFileName; }
  void SetConfigFileName(const QString& name) { FConfigFileName = name; }

  TModelDlg& ModelDlg() const { return *FModelDlg; }
  TErrorDlg& ErrorDlg() const { return *FErrorDlg; }
  TSymbolErrorDlg& SymbolErrorDlg() const { return *FSymbolErrorDlg; }
  TFileList& FileList() const { return *FFileList; }
  TMatrixDialog& MatrixDialog() const { return *FMatrixDialog; }
  TComponentDlg& ComponentDlg() const { return *FComponentDlg; }
  // "&Parameters/initial values": the model-wide tables of the component dialog.
  void Parameternames1Click();
  void Searchcomponent1Click();
  void Reorderstatevariables1Click();
  void Changetype1Click();
  // "C&ustomize style": the styles dialog, on the page of the selected component's kind.
  void Styleofcomponents1Click();
  TStylesDialog& StylesDialog() const { return *FStylesDlg; }
  TSelectDialog& SelectDialog() const { return *FSelectDlg; }
  // "&Simulate": checks the scheme as "&Check model" does, compiles it and runs it in the
  // results window.
  void Simulate1Click();
  // Null until the first run.
  TResultsWindow* ResultsWindow() const { return FResultsWindow; }
  // "Write to model": the sliders' values become the parameters' expressions, undoable as one.
  void WriteParametersToModel();
  // The values written into the parameters as one undo step; problems shown over `over`.
  void WriteValuesToModel(const std::vector<TParameterValue>& values, QWidget* over);
  // The Run menu's analyses of the compiled model: fitting to the observed data, and runs over
  // parameter ranges (sweep, sensitivity, Monte Carlo ensemble).
  void FitToData1Click();
  TFitWindow* FitWindow() const { return FFitWindow; }
  void Sweep1Click();
  void Sensitivity1Click();
  void Ensemble1Click();
  // Compiles the drawn scheme into the document's texts and builds the model; null, after saying
  // why, when it cannot run.
  std::unique_ptr<TSimModel> PrepareRun();
  // The error dialog's "..": its component's value in the matrix dialog, back into its memo.
  void ErrorMatrixClick();

  // The tool modes: the button that is down, and putting one down as a click on it does.
  QToolButton* DownTool() const;
  void ToolButtonClick(QToolButton* button);
  void SelectAll();
  // Re-zooms to the zoom box's text; false when the text is no zoom.
  bool ZoomComboChange();
  // One step of the zoom ladder in or out, keeping the model point under the view's position
  // (in viewport pixels) where it is.
  void ZoomStepAt(bool in, QPoint viewportPos);
  void ZoomStepClick(bool in);
  void StylesComboChange();

  // The drawing surface's events, in its pixels.
  void ThePaintBoxPaint(QPainter& painter, const QRect& exposed);
  void ThePaintBoxMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int SX, int SY);
  void ThePaintBoxMouseMove(Qt::KeyboardModifiers shift, int SX, int SY, const QPoint& global);
  void ThePaintBoxMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int SX, int SY);
  void ThePaintBoxDblClick();
  // Opens the selected component for editing.
  void EditSelected();
  // The surface's hint as plain text; shown coloured at the pointer.
  QString SurfaceHint() const { return FHint; }
  TColor SurfaceHintColor() const { return FHintColor; }
  void ShowSurfaceHint(const QPoint& global);
  // Fills an in-place editor, as dialogs do after they changed the selected component.
  void SetEditorText(TInlineEditor editor, const std::string& text);

  // TSchemeHost.
  void UpdatePaintBox() override { UpdatePaintBox(false); }
  void SelectionLeaving(TTovalComponent& comp) override;
  void ComponentSelected(const TTovalComponent& comp) override;
  void SelectionCleared() override;
  void SelectedRestored(const TTovalComponent& comp) override;
  void SelectedRenamed(const TTovalComponent& comp) override;
  void ConnectOffered(const TTovalComponent& dragged, bool offered) override;
  std::string StatusText() const override;
  void SetStatusText(const std::string& text) override;
  void EnableFlowTools(bool flowEnabled, bool trainEnabled) override;
  bool ConnectorToolDown() const override;
  void SetHideParametersCaption(const std::string& caption) override;
  void SetHintColor(TColor color) override { FHintColor = color; }
  bool AskYesNo(const std::string& question) override;
  std::string VetSymbol(const std::string& symbol, TTovalComponent* comp) override;
  void ComponentsRemoved() override;
  int TextWidth(const std::string& text) const override;
  int TextHeight(const std::string& text) const override;

  // Controls, named as other windows address them.
  QToolBar* ToolBar1;
  QToolButton* StatevarBtn;
  QToolButton* AuxvarBtn;
  QToolButton* ParBtn;
  QToolButton* ExternvarBtn;
  QToolButton* FunctionBtn;
  QToolButton* FlowBtn;
  QToolButton* Trainbtn;
  QToolButton* ConnectorBtn;
  QToolButton* ModelEquationsButton;
  QToolButton* TextonlyButton;
  QToolButton* SelectBtn;
  QToolButton* GhostBtn;
  QToolButton* RunBtn;
  QToolButton* SimulateBtn;
  QComboBox* StylesCombo;
  QComboBox* ZoomCombo;
  QWidget* StatusBar1;
  QLabel* StatusPanel;
  QTextEdit* ExpressEdit;
  QScrollArea* ScrollBox1;
  TPaintBox* ThePaintBox;
  QLineEdit* SymbolEdit;
  QLineEdit* TextEdit;
  TMemoLongstrings* ExpressLongEdit;

  QMenu* File1;
  QAction* New1;
  QAction* Open1;
  QAction* Save1;
  QAction* SaveFile1;
  QAction* Exportscheme1;
  QAction* Exportmodel1;
  QAction* Copyasmetafile1;
  QAction* Cancel1;
  QAction* ToMATLAB1;
  QMenu* Edit1;
  QAction* Redo1;
  QAction* Undo1;
  QAction* Paste1;
  QAction* Searchcomponent1;
  QAction* Reorderstatevariables1;
  QAction* Selectall1;
  QMenu* Currentcomponent1;
  QAction* Edit2;
  QAction* Delete2;
  QAction* Hide2;
  QAction* Unhide2;
  QAction* Checkequation1;
  QAction* Help2;
  QMenu* Allign1;
  QAction* Parameternames1;
  QMenu* View1;
  QAction* Hideparameters1;
  QAction* Styleofcomponents1;
  QAction* Resetdefaults1;
  QAction* ZoomIn1;
  QAction* ZoomOut1;
  QMenu* Run1;
  QAction* Compile1;
  QAction* CheckUnits1;
  QAction* Compileandrun1;
  QAction* Simulate1;
  QAction* FitToData1;
  QAction* Sweep1;
  QAction* Sensitivity1;
  QAction* Ensemble1;
  QMenu* Help1;
  QAction* SkizzaHelp1;
  QAction* TOVALHelp1;
  QAction* About1;
  QMenu* PopupMenu1;
  QAction* Edit3;
  QAction* Delete1;
  QAction* Hide1;
  QAction* Unhide1;
  QAction* Customizestyle1;
  QAction* Changetype1;
  QAction* Reverse1;
  QAction* ExtendScheme1;
  QAction* Inserttext1;
  QAction* Help3;
  QMenu* Component1;
  QAction* Statevariable1;
  QAction* Auxiliaryvariable1;
  QAction* Parameter1;
  QAction* Externalvariable1;
  QAction* Addfunction1;
  QAction* Continuousflow1;
  QAction* DiscreteFlow1;
  QAction* Connector1;
  QAction* ModelEquationsItem;
  QAction* Select1;

signals:
  void ProgramEnded();

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  struct TTool {
    QToolButton* Button;
    QAction* Item; // none for the tools without a menu item
    bool Adds;
    TComptype Kind;
  };

  void CreateToolBar();
  void CreateStatusBar();
  void CreateSurface();
  void CreateMenu();
  void CreateComponentMenu();
  void CreateZoomItems(QMenu* menu);
  void CreatePopupMenu();
  void AttachPopupMenu();
  void CreateEditorContext();
  void CreateDialogs();
  // The drawing's family and style on the surface and its in-place editors, each keeping its size.
  void SetSurfaceFontFace(const QFont& face);
  void CreateFileList();
  // Runs the checked scheme; called when the check that Simulate started found no error.
  void SimulateChecked();
  void UpdateEditMenu();
  // The copy of the selected components, or of all when none is selected, beside the pictures.
  void AddSchemeFragment(QMimeData& data);
  void UpdatePopupMenu();
  static QString AutoCorrectCaption(const TTovalComponent* comp);
  QToolButton* AddTool(const char* name, const QString& hint, QAction* item, bool adds,
                       TComptype kind, bool onToolBar);
  void ComponentItemClick(QAction* item);
  void SyncMenuItems();
  bool ToolAdds(TComptype& kind) const;
  bool AnyDown(std::initializer_list<QToolButton*> buttons) const;
  void InlineEditDone(TInlineEditor editor);
  void InlineEditCancel(TInlineEditor editor);
  void SurfaceKey(QKeyEvent* event, bool& handled);
  bool ApplyZoom(const QString& text);
  void ZoomComboCommit();
  void FitScheme();
  void ZoomTo(double factor, int x, int y);
  // Sizes the drawing surface to the drawing area at the present zoom.
  void FitSurface();
  // The results window belongs to the model it ran; another model closes it.
  void ModelReplaced();
  // The windows follow a model that took the place of another.
  void ShowReplacedModel();
  // Opens an XMILE model as a new, unsaved one; false, after a message, when it could not.
  bool OpenXmile(const std::string& fileName);
  void ShowExchangeNotes(const QString& title, const QString& summary,
                         const std::vector<TXmileNote>& notes);
  void SetSurfaceHint(const QString& hint);
  void PlaceOrSelectAt(int SX, int SY);
  void DragSelection(int SX, int SY);
  void GrabAt(TTovalComponent* Item, int SX, int SY);

  std::unique_ptr<TModelDocument> FDocument;
  std::unique_ptr<TEditorContext> FContext;
  std::unique_ptr<TInplaceEditorWidgets> FInplaceEditors;
  std::unique_ptr<TFileList> FFileList;
  std::unique_ptr<class TFileListMenuAdapter> FFileListMenu;
  TComponentDlg* FComponentDlg = nullptr;
  TSymbolErrorDlg* FSymbolErrorDlg = nullptr;
  TErrorDlg* FErrorDlg = nullptr;
  TModelDlg* FModelDlg = nullptr;
  TAboutBox* FAboutBox = nullptr;
  TMatrixDialog* FMatrixDialog = nullptr;
  TSelectDialog* FSelectDlg = nullptr;
  TChangeTypeDlg* FTypeDlg = nullptr;
  TReorderDialog* FReorderDlg = nullptr;
  TStylesDialog* FStylesDlg = nullptr;
  TImportReportDlg* FImportReportDlg = nullptr;
  // The model file an imported model is offered to be saved as, while it has no file.
  std::string FImportedName;
  QString FConfigFileName;
  std::vector<TTool> FTools;
  QButtonGroup* FToolGroup;
  QActionGroup* FItemGroup;
  QPointer<THelpWindow> FHelpWindow;
  // Coalesces the title updates that follow the model's many repaint requests.
  QTimer* FTitleTimer = nullptr;
  bool FFitPending = false;
  TResultsWindow* FResultsWindow = nullptr;
  TFitWindow* FFitWindow = nullptr;
  // The check under way was started by Simulate, which runs the model instead of showing it.
  bool FSimulateAfterCheck = false;
  QString FHideParametersCaption = "Hide parameters";
  QString FHint;
  // The zoom box's text that is in effect; what is typed there is not until committed.
  QString FZoomText = "100%";
  TColor FHintColor = 0;
  bool FCloseWithoutQuestion = false;
  bool doubleclick = false;
  QString helpfilename;
};
