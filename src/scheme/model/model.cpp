/*
 * The model's core: building it with a fallback host and document, emptying it, creating
 * components by kind and appending them, list queries, the model kind, visibility and matrix
 * settings, style schemes, reordering, and case-insensitive orderings. Append is the one entry for
 * new components; it sets the list index and undo key, registers the key, and updates the hit
 * geometry and symbol index in that order. Queries that return a list refill the shared FTempList.
 * Moves of components in the list end with a full GeometryChanged, because hit testing and cloud
 * holders look components up by list position.
 */
#include "scheme/model/model.h"

#include "expr/matlab_parser.h"
#include "scheme/components/components.h"
#include "scheme/model/document_link.h"
#include "scheme/model/null_host.h"

#include <algorithm>
#include <cctype>

namespace {

// Shared by every model that has no document link. Its methods change nothing, so sharing it
// between models carries no state from one to another.
TNoDocument NoDocument;

} // namespace

// Each style scheme slot is filled with its defaults before the current styles are copied from
// scheme 0.
TTovalModel::TTovalModel(TSchemeHost* host)
    : FHost(host), FDocumentLink(&NoDocument), FUndoList(UndoRingSize),
      FCompData(DefaultCompData()) {
  // FOwnHost owns the fallback host and FHost points into it, so the fallback lives exactly as
  // long as the model.
  if (!FHost) {
    FOwnHost = std::make_unique<TNullHost>();
    FHost = FOwnHost.get();
  }
  ClearParser();
  for (int No = 0; No < StyleSchemeCount; ++No) {
    SetDefaultStyles(FStyles, No);
    SetStyleSchemes(No, FStyles);
  }
  FStyles = StyleSchemes(0);
}

// Components may refer to each other; clear their links before any of them goes.
void TTovalModel::SetDocumentLink(TDocumentLink* link) {
  // A null link falls back to NoDocument, so DocumentLink() always has an object to return.
  FDocumentLink = link ? link : &NoDocument;
}

TTovalModel::~TTovalModel() {
  // Each component's From and aTo are cleared before the vector destroys the components.
  for (auto& c : FComponents) {
    c->SetFrom(nullptr);
    c->SetaTo(nullptr);
  }
}

TMATLABParser& TTovalModel::ClearParser() {
  // Resetting the unique_ptr destroys the previous parser, so references taken from an earlier
  // Parser() call no longer refer to a live object.
  FParser = std::make_unique<TMATLABParser>();
  FParser->SetOptimize(false);
  return *FParser;
}

void TTovalModel::Clear() {
  FModelKind = mkUnknown;
  // Undo is switched off while the scheme is emptied and back on at the end. Setting all three
  // ring indices to 0 makes both CanUndo and CanRedo false.
  SetActiveUndo(false);
  FCurrUndo = FFirstUndo = FLastUndo = 0;
  // This runs while the components still exist, so each one is reset to 1 by 1 before the list is
  // cleared.
  SetIsMatrix(false);
  FTimeUnit.clear();
  FHost->SetHideParametersCaption("Hide parameters");
  FDocumentLink->ClearModelTexts();
  FDocumentLink->ClearDescription();
  FDocumentLink->ClearDatafile();
  SetSelected(nullptr);
  FSelectList.clear();
  FTempList.clear();
  for (auto& c : FComponents) {
    c->SetFrom(nullptr);
    c->SetaTo(nullptr);
  }
  FComponents.clear();
  FSymbolIndex.clear();
  FByKey.clear();
  FUniqueFloor.clear();
  FDataFileChanged = false;
  FZoomCanvas.SetZoomfactor(1);
  // Called with no component, so the hit geometry counts as fully changed. With the list empty,
  // UpdateModelKind sets mkUnknown and enables both tool sets.
  GeometryChanged();
  UpdateModelKind();
  SetActiveUndo(true);
  ClearParser();
}

// Returns the last component's ID plus one, or 0 for an empty list. This is the largest ID only
// when IDs rise in list order, which is how ReorderComponents leaves them.
int TTovalModel::NextID() const {
  if (FComponents.empty())
    return 0;
  return FComponents.back()->ID() + 1;
}

std::unique_ptr<TTovalComponent> TTovalModel::CreateComponent(TComptype aType, int aX, int aY) {
  switch (aType) {
  case ctStatevar:
    return std::make_unique<TStatevar>(this, aX, aY);
  case ctAuxilvar:
    return std::make_unique<TAuxvar>(this, aX, aY);
  case ctParameter:
    return std::make_unique<TParameter>(this, aX, aY);
  case ctExternvar:
    return std::make_unique<TExternvar>(this, aX, aY);
  case ctConnector:
    return std::make_unique<TConnector>(this, aX, aY);
  case ctFlow:
    return std::make_unique<TFlow>(this, aX, aY);
  case ctTrain:
    return std::make_unique<TTrain>(this, aX, aY);
  case ctCloud:
    return std::make_unique<TCloud>(this, aX, aY);
  case ctPermanentVar:
    return std::make_unique<TPermanentvar>(this, aX, aY);
  case ctUserFunction:
    return std::make_unique<TUserFunction>(this, aX, aY);
  case ctModelEquations:
    return std::make_unique<TModelEquations>(this, aX, aY);
  case ctTextOnly:
    return std::make_unique<TTextOnly>(this, aX, aY);
  }
  // A type that no case matches still yields a component, a TTextOnly.
  return std::make_unique<TTextOnly>(this, aX, aY);
}

TTovalComponent* TTovalModel::Append(std::unique_ptr<TTovalComponent> comp) {
  TTovalComponent* c = comp.get();
  // The index is taken before push_back, so it equals the component's place in the list. FLastKey
  // is not reset by Clear, so undo keys keep rising across clears.
  c->FListIndex = FComponents.size();
  c->FUndoKey = ++FLastKey;
  FByKey[c->FUndoKey] = c;
  FComponents.push_back(std::move(comp));
  GeometryChanged(c);
  IndexSymbol(c);
  return c;
}

int TTovalModel::SchemeX(int SX) const {
  return FZoomCanvas.Scrn2X(SX);
}
int TTovalModel::SchemeY(int SY) const {
  return FZoomCanvas.Scrn2Y(SY);
}

TTovalComponent* TTovalModel::AddAt(int aX, int aY, TComptype aType) {
  TTovalComponent* c = Append(CreateComponent(aType, aX, aY));
  UpdateModelKindAfterAppend(c);
  FHost->UpdatePaintBox();
  return c;
}

TTovalComponent* TTovalModel::AddComponent(int SX, int SY, TComptype aType) {
  // Screen coordinates go through the zoom canvas to become scheme coordinates. The creation is
  // recorded as a uaCreated step named "Add"; AddAt records nothing.
  TTovalComponent* c = Append(CreateComponent(aType, SchemeX(SX), SchemeY(SY)));
  TUndoStep step(*this, "Add");
  SaveUndo(c, uaCreated);
  UpdateModelKindAfterAppend(c);
  FHost->UpdatePaintBox();
  return c;
}

// Restores FListIndex for every component from index onward after the list has shifted.
void TTovalModel::RenumberFrom(size_t index) {
  for (size_t i = index; i < FComponents.size(); ++i)
    FComponents[i]->FListIndex = i;
}

TTovalComponent* TTovalModel::FindByUndoKey(uint64_t key) const {
  auto it = FByKey.find(key);
  return it == FByKey.end() ? nullptr : it->second;
}

TTovalComponent* TTovalModel::FindComponentByID(int AID) const {
  for (const auto& c : FComponents)
    if (c->ID() == AID)
      return c.get();
  return nullptr;
}

const std::vector<TTovalComponent*>& TTovalModel::CompsOfType(TComptype aType) {
  FTempList.clear();
  for (const auto& c : FComponents)
    if (c->TheType() == aType)
      FTempList.push_back(c.get());
  return FTempList;
}

// With cFrom only connectors starting at AComp are listed, and with cTo only those ending there.
// Any other kind lists both, From matches first, so a connector with both ends at AComp appears
// twice.
const std::vector<TTovalComponent*>& TTovalModel::Connectors(const TTovalComponent* AComp,
                                                             TConnectKind kind) {
  FTempList.clear();
  if (kind != cTo)
    for (const auto& c : FComponents)
      if (c->From() == AComp)
        FTempList.push_back(c.get());
  if (kind != cFrom)
    for (const auto& c : FComponents)
      if (c->aTo() == AComp)
        FTempList.push_back(c.get());
  return FTempList;
}

// The kind follows the first flow or train in list order, so a component appended at the end
// can only decide it while it is still unknown; this keeps reading a large scheme linear.
void TTovalModel::UpdateModelKindAfterAppend(const TTovalComponent* c) {
  if (FModelKind == mkUnknown && (c->TheType() == ctFlow || c->TheType() == ctTrain))
    UpdateModelKind();
}

// Example: with the list ordered [auxiliary, train, flow], the first match is the train. The
// result is mkTrain, with flow tools off and train tools on.
void TTovalModel::UpdateModelKind() {
  FHost->EnableFlowTools(true, true);
  FModelKind = mkUnknown;
  auto first = std::find_if(FComponents.begin(), FComponents.end(), [](const auto& c) {
    return c->TheType() == ctFlow || c->TheType() == ctTrain;
  });
  if (first == FComponents.end())
    return;
  if ((*first)->TheType() == ctFlow) {
    FModelKind = mkFlow;
    FHost->EnableFlowTools(true, false);
    return;
  }
  FModelKind = mkTrain;
  FHost->EnableFlowTools(false, true);
}

// The setting applies to parameters and to components whose From is a parameter.
void TTovalModel::SetParsVisible(bool Value) {
  FParsVisible = Value;
  for (const auto& c : FComponents) {
    bool isPar = c->TheType() == ctParameter;
    bool fromPar = c->From() && c->From()->TheType() == ctParameter;
    if (isPar || fromPar)
      c->SetVisible(Value);
  }
}

// Turning matrix mode on keeps the current sizes. Turning it off resets every component to 1 by 1.
void TTovalModel::SetIsMatrix(bool Value) {
  FIsMatrix = Value;
  if (Value)
    return;
  for (const auto& c : FComponents) {
    c->SetNCols(1);
    c->SetNRows(1);
  }
}

void TTovalModel::SetStyles(const TComponentStyles& Value) {
  FStyles = Value;
  // Shape sizes move the connection points.
  UpdateConnections();
  FHost->UpdatePaintBox();
}

// Scheme Items occupies StyleSlotCount slots starting at Items * StyleSlotCount. For example,
// scheme 2 starts at slot 2 * StyleSlotCount.
TComponentStyles TTovalModel::StyleSchemes(int Items) const {
  TComponentStyles s;
  std::copy_n(FStyleSchemes.begin() + Items * StyleSlotCount, StyleSlotCount, s.begin());
  return s;
}

void TTovalModel::SetStyleSchemes(int Items, const TComponentStyles& Value) {
  std::copy(Value.begin(), Value.end(), FStyleSchemes.begin() + Items * StyleSlotCount);
}

// The qualified call reaches the free function; unqualified, the name would find this member.
void TTovalModel::SetDefaultStyles(TComponentStyles& aStyles, int No) const {
  ::SetDefaultStyles(aStyles, No);
}

void TTovalModel::ExchangeComps(TTovalComponent* Comp1, TTovalComponent* Comp2) {
  if (!Comp1 || !Comp2 || Comp1 == Comp2)
    return;
  // Both IDs and places are swapped. Example: Comp1 has ID 3 at index 3 and Comp2 has ID 7 at
  // index 7; afterwards Comp1 has ID 7 at index 7.
  int id = Comp1->ID();
  Comp1->SetID(Comp2->ID());
  Comp2->SetID(id);
  size_t i1 = Comp1->FListIndex;
  size_t i2 = Comp2->FListIndex;
  std::swap(FComponents[i1], FComponents[i2]);
  Comp1->FListIndex = i2;
  Comp2->FListIndex = i1;
  // Hit testing and the holders of clouds know components by their place in the list.
  GeometryChanged();
}

void TTovalModel::ReorderComponents() {
  // stable_sort keeps list order among equal IDs. IDs are then renumbered to match the list
  // indices, so IDs 5, 2, 9 become 1, 0, 2 respectively.
  std::stable_sort(FComponents.begin(), FComponents.end(),
                   [](const auto& a, const auto& b) { return a->ID() < b->ID(); });
  for (size_t i = 0; i < FComponents.size(); ++i) {
    FComponents[i]->SetID(static_cast<int>(i));
    FComponents[i]->FListIndex = i;
  }
  GeometryChanged();
}

namespace {

int CompareNoCase(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Characters are cast to unsigned char before tolower, because passing a negative char value
    // to tolower is undefined. When one string is a prefix of the other, the shorter comes first:
    // "ab" sorts before "AbC".
    int ca = std::tolower(static_cast<unsigned char>(a[i]));
    int cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb)
      return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size())
    return 0;
  return a.size() < b.size() ? -1 : 1;
}

} // namespace

bool SymbolAscending(const TTovalComponent* a, const TTovalComponent* b) {
  return CompareNoCase(a->Symbol(), b->Symbol()) < 0;
}

// This ordering mirrors SymbolAscending. Symbols that differ only in case are ordered neither way.
bool SymbolDescending(const TTovalComponent* a, const TTovalComponent* b) {
  return CompareNoCase(a->Symbol(), b->Symbol()) > 0;
}

bool IDAscending(const TTovalComponent* a, const TTovalComponent* b) {
  return a->ID() < b->ID();
}
