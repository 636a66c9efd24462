#pragma once
// The scheme model: owns the components in list order, their styles, the undo ring and the
// parser that the checks use. TTovalModel's members are written by concern:
//   model/model.cpp (lists, creation, order), model_edit.cpp (selection, deleting, changing
//   kinds), model_connect.cpp (joining components), model_symbols.cpp (symbols), undo.cpp
//   geometry/hit_test.cpp, drag.cpp, geometry_connections.cpp;  draw/draw_model.cpp
//   checks/checks_model.cpp (error walk and the connection index)
#include "scheme/components/comptypes.h"
#include "scheme/components/styles.h"
#include "scheme/draw/zoom_canvas.h"
#include "scheme/geometry/points.h"
#include "scheme/model/document_link.h"
#include "scheme/model/undo.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TMATLABParser;
class TNullHost;
class TSchemeHost;
class TTovalComponent;
class TCloudTies;
class TConnectionIndex;
class THitIndex;
struct TEditedTexts;
struct TTovalError;

class TTovalModel {
public:
  // Without a host the model answers to a TNullHost of its own.
  explicit TTovalModel(TSchemeHost* host = nullptr);
  ~TTovalModel();
  TTovalModel(const TTovalModel&) = delete;
  TTovalModel& operator=(const TTovalModel&) = delete;

  TSchemeHost& Host() const { return *FHost; }
  // What the model asks of the document that holds it; without one, a TNoDocument answers.
  TDocumentLink& DocumentLink() const { return *FDocumentLink; }
  void SetDocumentLink(TDocumentLink* link);

  void Clear();
  TMATLABParser& ClearParser();
  TMATLABParser& Parser() const { return *FParser; }

  // Components in list order.
  int Count() const { return static_cast<int>(FComponents.size()); }
  TTovalComponent* Components(int index) const { return FComponents[index].get(); }
  const std::vector<std::unique_ptr<TTovalComponent>>& ComponentList() const { return FComponents; }

  int NextID() const;
  TTovalComponent* AddComponent(int SX, int SY, TComptype aType);
  // At a scheme position and not recorded for undo: the caller records it once it is wired, so
  // that undoing and redoing restore its connections too.
  TTovalComponent* AddAt(int aX, int aY, TComptype aType);
  int IndexOf(const std::string& ASymbol) const;
  TTovalComponent* FindComponent(const std::string& ASymbol) const;
  TTovalComponent* FindComponentByID(int AID) const;
  bool IsUnique(const std::string& ASymbol, const TTovalComponent* AComp) const;
  // A word the expression parser knows as a function or constant.
  bool IsFunctionName(const std::string& name) const;
  // The prefix numbered from 01 until unique.
  std::string UniqueSymbol(const std::string& prefix) const;
  // The same, also passing over the names alsoTaken refuses; the search starts at the number from
  // and leaves it at the number taken, so that a series of names is found in one pass.
  std::string UniqueSymbol(const std::string& prefix, int& from,
                           const std::function<bool(const std::string&)>& alsoTaken) const;

  // Both refill and return the one shared scratch list.
  const std::vector<TTovalComponent*>& CompsOfType(TComptype aType);
  const std::vector<TTovalComponent*>& Connectors(const TTovalComponent* AComp, TConnectKind kind);

  bool CanConnect(const TTovalComponent* Connector, const TTovalComponent* Comp, bool aFrom) const;
  void Connect(TTovalComponent* Connector, TTovalComponent* Comp, bool aFrom);

  // One undo step of its own, or part of the step in scope.
  void DeleteComp(TTovalComponent* AComp);
  void DeleteSelection();
  // Components with no ends that nothing attaches to, in list order.
  std::vector<TTovalComponent*> IsolatedComponents() const;
  // Deletes them from the last to the first, sparing those the caller wants to keep.
  void DeleteIsolatedComponents(const std::function<bool(const TTovalComponent&)>& keep = {});
  TTovalComponent* ReplaceComp(TTovalComponent* AComp, TComptype aType);
  TTovalComponent* ChangeType(TTovalComponent* Comp, TComptype newtype);

  void ExchangeComps(TTovalComponent* Comp1, TTovalComponent* Comp2);
  void ReorderComponents();
  void RenameSymbol(const std::string& oldSymbol, const std::string& newSymbol);
  std::string removet(const std::string& eq, bool doadd) const;

  TTovalComponent* Selected() const;
  // Leaving a selected component first has the host hand in what was typed for it.
  void SetSelected(TTovalComponent* Value);
  // What the user typed for comp in the window, stored as the component's own.
  void CommitEdits(TTovalComponent& comp, const TEditedTexts& texts);
  const std::vector<TTovalComponent*>& SelectList() const { return FSelectList; }
  // Records the selection for undo as one step, or as part of the step in scope.
  void MultiSelect(const std::vector<TTovalComponent*>& AList);
  bool IsSelected(const TTovalComponent* AComp) const;

  bool Dragging() const { return FDragging; }
  void SetDragging(bool Value) { FDragging = Value; }
  TModelKind ModelKind() const { return FModelKind; }
  void UpdateModelKind();
  void UpdateModelKindAfterAppend(const TTovalComponent* c);
  bool ParsVisible() const { return FParsVisible; }
  void SetParsVisible(bool Value);
  bool IsMatrix() const { return FIsMatrix; }
  void SetIsMatrix(bool Value);
  bool IsStochastic() const { return FIsStochastic; }
  void SetIsStochastic(bool Value) { FIsStochastic = Value; }
  // The unit of the model's time as a unit text ("d", "year"); blank: not set.
  const std::string& TimeUnit() const { return FTimeUnit; }
  void SetTimeUnit(const std::string& Value) { FTimeUnit = Value; }
  bool DataFileChanged() const { return FDataFileChanged; }
  void SetDataFileChanged(bool Value) { FDataFileChanged = Value; }
  TRect SelectBox() const { return FSelectBox; }
  void SetSelectBox(TRect Value) { FSelectBox = Value; }

  // Drawing (draw_model.cpp), hit testing, connection geometry and dragging (hit_test.cpp,
  // geometry_connections.cpp, drag.cpp).
  TZoomCanvas& ZoomCanvas() { return FZoomCanvas; }
  const TZoomCanvas& ZoomCanvas() const { return FZoomCanvas; }
  void Draw(TCanvas& Canvas);
  // Draws only the components that may show inside Visible, a rectangle in canvas pixels.
  void Draw(TCanvas& Canvas, const TRect& Visible);
  TRect GetCanvasRect() const;
  // Pictures leave the selection out without changing it.
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value) { FHideSelection = Value; }
  TTovalComponent* GetXY(int SX, int SY, const TTovalComponent* neglectcomp);
  TTovalComponent* GetatRect(int SLeft, int STop, int SRight, int SBottom,
                             const TTovalComponent* neglectcomp);
  void UpdateConnections();
  void DragSelectBox(int SX, int SY);
  bool DraggingSelectBox() const { return FDraggingSelectbox; }
  void SetDraggingSelectBox(bool Value);
  // A component's position, label area or ends changed; nullptr: anything may have changed.
  void GeometryChanged(const TTovalComponent* comp = nullptr);

  // Styles.
  const TComponentStyles& Styles() const { return FStyles; }
  void SetStyles(const TComponentStyles& Value);
  TComponentStyles StyleSchemes(int Items) const;
  void SetStyleSchemes(int Items, const TComponentStyles& Value);
  void SetDefaultStyles(TComponentStyles& aStyles, int No) const;
  TCompData CompData(TComptype Item) const { return FCompData[Item]; }

  // Undo.
  bool ActiveUndo() const { return FActiveUndo; }
  void SetActiveUndo(bool Value);
  // Joins the TUndoStep in scope; outside one the record is a step of its own.
  void SaveUndo(TTovalComponent* Comp, TUndoAction Action);
  // Takes back the step just recorded for Comp before an edit when the edit left Comp as it was
  // (a rename given up, say), so that no undo step does nothing.
  void ForgetUnchangedStep(TTovalComponent* Comp);
  bool CanUndo() const { return FCurrUndo != FFirstUndo; }
  bool CanRedo() const { return FCurrUndo != FLastUndo; }
  void Undo(bool Redo);
  // The names of the steps Undo and Undo(true) would take back or bring back, or "".
  std::string UndoName() const;
  std::string RedoName() const;

  TTovalComponent* FindByUndoKey(uint64_t key) const;

  // Checking (checks_model.cpp): the walk over the components' findings.
  TTovalError FirstError();
  TTovalError NextError(int shift);
  int CurrErr() const { return FCurrErr; }
  // Who is attached to whom; rebuilt when stale, trusted inside a TIndexedWalk.
  const TConnectionIndex& Connections();
  void InvalidateConnections() { FConnectionsStale = true; }
  void BeginIndexedWalk() { ++FIndexedWalks; }
  void EndIndexedWalk() { --FIndexedWalks; }
  // The component's place in the list, or -1 when it is not in the model.
  int ListIndex(const TTovalComponent* comp) const;
  uint64_t UndoKey(const TTovalComponent* comp) const;

private:
  friend class TTovalComponent;
  friend class TUndoStep;

  std::unique_ptr<TTovalComponent> CreateComponent(TComptype aType, int aX, int aY);
  TTovalComponent* Append(std::unique_ptr<TTovalComponent> comp);
  // Steps of DeleteComp after the undo record.
  void RemoveComp(TTovalComponent* AComp);
  void RenumberFrom(size_t index);
  void SelectionEmptied();
  // Undo changed C: the window shows its texts again when it is the selected one.
  void ShowRestored(TTovalComponent* C);
  int SchemeX(int SX) const;
  int SchemeY(int SY) const;

  // What holds each cloud, created on first use; NoteEnds follows a component whose ends may
  // have changed, nullptr meaning any.
  TCloudTies& CloudTies() const;
  void NoteEnds(const TTovalComponent* comp);

  // Symbol look-up, kept by the Symbol setter, adding and deleting.
  void IndexSymbol(TTovalComponent* comp);
  void UnindexSymbol(TTovalComponent* comp, const std::string& symbol);
  void LowerUniqueFloor(const std::string& symbol);
  void SymbolStored(TTovalComponent* comp, const std::string& oldSymbol);
  // The prefix with the first number from n on that gives a free name; n becomes that number.
  std::string FirstFreeSymbol(const std::string& prefix, int& n,
                              const std::function<bool(const std::string&)>& alsoTaken) const;

  // Undo ring.
  int NextSlot(int slot) const { return (slot + 1) % UndoRingSize; }
  int PrevSlot(int slot) const { return (slot + UndoRingSize - 1) % UndoRingSize; }
  void FillRecord(TUndoRec& rec, TTovalComponent* Comp);
  std::vector<TUndoLink> AttachedLinks(const TTovalComponent* Comp) const;
  void UndoOne(TUndoRec& rec, bool Redo);
  TTovalComponent* Recreate(TUndoRec& rec);
  void Forget(TUndoRec& rec, TTovalComponent* C);

  TSchemeHost* FHost = nullptr;
  std::unique_ptr<TNullHost> FOwnHost;
  TDocumentLink* FDocumentLink;

  std::vector<std::unique_ptr<TTovalComponent>> FComponents;
  std::vector<TTovalComponent*> FTempList;
  std::vector<TTovalComponent*> FSelectList;
  bool FDragging = false;
  TModelKind FModelKind = mkUnknown;
  TRect FSelectBox;
  bool FActiveUndo = true;
  TStyleSchemes FStyleSchemes{};
  TComponentStyles FStyles{};
  std::vector<TUndoRec> FUndoList;
  int FCurrUndo = 0;
  int FFirstUndo = 0;
  int FLastUndo = 0;
  int FUndoNr = 0;
  bool FUndoing = false;
  // The TUndoStep in scope: how deeply nested, its name, and whether its first record still has
  // to take a new number.
  int FStepDepth = 0;
  std::string FStepName;
  bool FStepUnnumbered = false;
  bool FParsVisible = true;
  bool FDataFileChanged = false;
  bool FIsMatrix = false;
  std::unique_ptr<TMATLABParser> FParser;
  bool FIsStochastic = false;
  std::string FTimeUnit;
  TComponentDataArray FCompData;

  std::unordered_map<std::string, std::vector<TTovalComponent*>> FSymbolIndex;
  std::unordered_map<uint64_t, TTovalComponent*> FByKey;
  uint64_t FLastKey = 0;
  mutable std::unordered_set<std::string> FFunctionNames;
  mutable bool FFunctionNamesRead = false;
  // Per prefix of UniqueSymbol: every lower number is known to be taken.
  mutable std::unordered_map<std::string, int> FUniqueFloor;

  // Checking.
  int FCurrErr = 0;
  std::shared_ptr<TConnectionIndex> FConnections;
  bool FConnectionsStale = true;
  int FIndexedWalks = 0;

  // Connecting.
  mutable std::shared_ptr<TCloudTies> FCloudTies;

  // Drawing and hit testing.
  TZoomCanvas FZoomCanvas;
  bool FDraggingSelectbox = false;
  bool FHideSelection = false;
  std::shared_ptr<THitIndex> FHitIndex;
};

// Orderings for sorting lists of components: by symbol ignoring case, and by ID.
bool SymbolAscending(const TTovalComponent* a, const TTovalComponent* b);
bool SymbolDescending(const TTovalComponent* a, const TTovalComponent* b);
bool IDAscending(const TTovalComponent* a, const TTovalComponent* b);

// 1-based position of sub in s at or after from as a whole word, or 0.
int PosWord(const std::string& sub, const std::string& s, int from);
// s with every whole-word oldWord replaced by newWord.
std::string RenameWord(std::string s, const std::string& oldWord, const std::string& newWord);
