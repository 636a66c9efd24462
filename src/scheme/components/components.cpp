/*
 * Builds each component kind: the constructor gives it its kind, a style, a unique symbol with the
 * kind's letter as prefix, and the kind's starting text. The setters keep several things in step
 * with a symbol or expression change: the model's symbol look-up, the check results of linked
 * components and the selected component's editors. Assign copies state between components and
 * adjusts it to the target's kind. ReverseConnection swaps a link's ends. CreationTexts gives the
 * starting texts of each kind.
 */
#include "scheme/components/components.h"
#include "scheme/equations/statement_text.h"

#include "expr/text_trim.h"
#include "scheme/model/host.h"
#include "scheme/model/model.h"

#include <algorithm>
#include <array>

namespace {

const std::string& DefaultText(TComptype kind) {
  return DefaultCompData()[kind].DefaultText;
}

// The unsigned cast keeps bytes above 127 from reading as negative, so they count as non-blank;
// space, tab, CR and LF count as blank.
bool IsBlankOrControl(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

// Joins lines split with "..." and CR LF: "a+...\r\nb" becomes "a+b". The search resumes at the
// erase point, so adjacent continuations are all removed.
std::string RemoveContinuations(std::string s) {
  static const std::string continuation = "...\r\n";
  for (size_t p = s.find(continuation); p != std::string::npos; p = s.find(continuation, p))
    s.erase(p, continuation.size());
  return s;
}

// Strips blanks and control characters from both ends; an all-blank string gives an empty one.
std::string Trimmed(const std::string& s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && IsBlankOrControl(s[b]))
    ++b;
  while (e > b && IsBlankOrControl(s[e - 1]))
    --e;
  return s.substr(b, e - b);
}

} // namespace

// The table is built once, on the first call. Every kind gets its default text; only the state
// variable's expression and the permanent variable's Expression2 are non-empty.
const TCreationTexts& CreationTexts(TComptype kind) {
  static const auto table = [] {
    std::array<TCreationTexts, CompTypeCount> texts;
    for (int k = 0; k < CompTypeCount; ++k)
      texts[k].Text = DefaultText(static_cast<TComptype>(k));
    texts[ctStatevar].Expression = "0.01";
    texts[ctPermanentVar].Expression2 = "0";
    // A permanent variable is built as an auxiliary one and keeps that text.
    texts[ctPermanentVar].Text = DefaultText(ctAuxilvar);
    return texts;
  }();
  return table[kind];
}

// The ID comes from the model at construction; the kind, style and symbol are set by the subclass
// constructor.
TTovalComponent::TTovalComponent(TTovalModel* Owner, int aX, int aY)
    : FID(Owner->NextID()), FX(aX), FY(aY), FTheModel(Owner) {}

void TTovalComponent::UseStyleSlot(int slot) {
  FStyle = &FTheModel->Styles()[slot];
}

std::string TTovalComponent::TypeStr() const {
  return FTheModel->CompData(FTheType).TypeStr;
}

std::string TTovalComponent::ExpressionFmt() const {
  return DecodedLineBreaks(FExpression);
}

// The expression reduced to one statement by OneStatement, then with its line breaks decoded.
std::string TTovalComponent::StatementFmt() const {
  return DecodedLineBreaks(OneStatement(FExpression));
}

bool TTovalComponent::fromtoStatevar() const {
  return FFrom && FTo && FFrom->TheType() == ctStatevar && FTo->TheType() == ctStatevar;
}

// The old name is handed to the model so its look-up can move from the old symbol to the new one.
// A component not yet in the model only stores the value.
void TTovalComponent::StoreSymbol(const std::string& Value) {
  if (Value == FSymbol)
    return;
  std::string old = std::move(FSymbol);
  FSymbol = Value;
  if (InModel())
    FTheModel->SymbolStored(this, old);
}

// The host first vets the name and may return a different one; a result equal to the current
// symbol ends the change. RenameSymbol runs while FSymbol still holds the old name, then
// StoreSymbol updates the look-up.
void TTovalComponent::SetSymbol(const std::string& Value) {
  if (Value == FSymbol)
    return;
  std::string newSymbol = FTheModel->Host().VetSymbol(Value, this);
  if (newSymbol == FSymbol)
    return;
  // Copied here because StoreSymbol moves the old symbol out of FSymbol.
  const std::string oldSymbol = FSymbol;
  FTheModel->RenameSymbol(FSymbol, newSymbol);
  StoreSymbol(newSymbol);
  // Only the selected component's rename reaches the window: its symbol editor belongs to the
  // selected one.
  if (FTheModel->Selected() == this) {
    TSchemeHost& host = FTheModel->Host();
    host.SelectedRenamed(*this);
    // The expression line is labelled with the symbol it defines.
    const std::string label = host.StatusText();
    // Example: renaming V1 to Speed turns a status label "V1 = " into "Speed = "; any other label
    // stays.
    if (TrimBlanksView(label) == oldSymbol + " =")
      host.SetStatusText(FSymbol + " = ");
  }
  ClearDependentErrors();
}

// Clears the error of each component starting at this one, and of that component's end, since
// their checks depend on this component.
void TTovalComponent::ClearDependentErrors() {
  // Nothing can be attached to a component that is not in the model yet.
  if (!InModel())
    return;
  for (const auto& p : FTheModel->ComponentList()) {
    if (p->From() != this)
      continue;
    p->SetSyntaxError("");
    if (p->aTo())
      p->aTo()->SetSyntaxError("");
  }
}

// The unchanged test compares the raw value. Continuations are removed before trimming: "
// a+...\r\nb \r\n" is stored as "a+b".
void TTovalComponent::SetExpression(const std::string& Value) {
  if (Value == FExpression)
    return;
  FExpression = Trimmed(RemoveContinuations(Value));
  FSyntaxError.clear();
  ClearDependentErrors();
}

void TTovalComponent::SetText(const std::string& Value) {
  FText = Value;
}

// Copies the source's ID and model too. The text is copied only when it differs from the source
// kind's default, so the target keeps its own default otherwise. The virtual SetText lets free
// text resize. StoreSymbol keeps the model's look-up in step.
void TTovalComponent::Assign(const TTovalComponent& source) {
  FID = source.FID;
  FX = source.FX;
  FY = source.FY;
  FFromX = source.FFromX;
  FFromY = source.FFromY;
  FFrom = source.FFrom;
  FTo = source.FTo;
  FTheModel = source.FTheModel;
  if (source.FText != DefaultText(source.FTheType))
    SetText(source.FText);
  FExpression = source.FExpression;
  FExpression2 = source.FExpression2;
  FDescription = source.FDescription;
  StoreSymbol(source.FSymbol);
  FUnit = source.FUnit;
  FSyntaxError = source.FSyntaxError;
  FDragKind = source.FDragKind;
  FDragPoint = source.FDragPoint;
  FSymbolRect = source.FSymbolRect;
  FTextRect = source.FTextRect;
  FVisible = source.FVisible;
  FHasData = source.FHasData;
  FNCols = source.FNCols;
  FNRows = source.FNRows;
  // FTheType is the target's own kind, which Assign does not copy, so only state and external
  // variables keep HasData.
  if (FTheType != ctStatevar && FTheType != ctExternvar)
    FHasData = false;
  if (!IsConnector()) {
    // Only the connecting kinds are attached to anything.
    FFrom = nullptr;
    FTo = nullptr;
  } else if (FFromX == NoCoord) {
    FFromX = FX;
    FFromY = FY;
  }
  GeometryChanged();
}

// Example: start (10,10) and end (50,30) become start (50,30) and end (10,10), with From and To
// swapped to match.
void TTovalComponent::ReverseConnection() {
  std::swap(FX, FFromX);
  std::swap(FY, FFromY);
  std::swap(FFrom, FTo);
  GeometryChanged();
}

// Resets the drag state and reports the selection to the host. Connectors, clouds and free text
// get no "symbol =" label.
void TTovalComponent::Select(TZoomCanvas*) {
  FDragKind = dUnknown;
  FDragPoint = {0, 0};
  TSchemeHost& host = FTheModel->Host();
  host.ComponentSelected(*this);
  if (FTheType == ctConnector || FTheType == ctCloud || FTheType == ctTextOnly)
    return;
  host.SetStatusText(FSymbol + " = ");
}

TStatevar::TStatevar(TTovalModel* Owner, int aX, int aY) : TTovalComponent(Owner, aX, aY) {
  FTheType = ctStatevar;
  UseStyleSlot(0);
  FSymbol = Owner->UniqueSymbol("X");
  // Goes through SetExpression, so the text is trimmed. The component is not in the model yet, so
  // the error clearing returns at once.
  SetExpression(CreationTexts(ctStatevar).Expression);
  FText = DefaultText(ctStatevar);
}

TAuxvar::TAuxvar(TTovalModel* Owner, int aX, int aY) : TTovalComponent(Owner, aX, aY) {
  FTheType = ctAuxilvar;
  UseStyleSlot(1);
  FSymbol = Owner->UniqueSymbol("V");
  FText = DefaultText(ctAuxilvar);
}

// TAuxvar's constructor runs first. Its kind, style slot and symbol are replaced here, and its
// auxiliary default text stays, as CreationTexts records.
TPermanentvar::TPermanentvar(TTovalModel* Owner, int aX, int aY) : TAuxvar(Owner, aX, aY) {
  FTheType = ctPermanentVar;
  UseStyleSlot(8);
  FSymbol = Owner->UniqueSymbol("M");
  FExpression2 = CreationTexts(ctPermanentVar).Expression2;
}

TParameter::TParameter(TTovalModel* Owner, int aX, int aY) : TTovalComponent(Owner, aX, aY) {
  FTheType = ctParameter;
  UseStyleSlot(2);
  FSymbol = Owner->UniqueSymbol("P");
  FText = DefaultText(ctParameter);
}

TExternvar::TExternvar(TTovalModel* Owner, int aX, int aY) : TTovalComponent(Owner, aX, aY) {
  FTheType = ctExternvar;
  UseStyleSlot(3);
  FSymbol = Owner->UniqueSymbol("E");
  FText = DefaultText(ctExternvar);
  FHasData = true;
}

std::string TExternvar::OutsideOption() const {
  switch (FOutsideRange) {
  case tsCycle:
    return "-c";
  case tsFloor:
    return "-f";
  case tsCycleFloor:
    return "-c -f";
  case tsNoCycle:
    break;
  }
  return "-n";
}

// The range is copied only from another external variable; HasData ends true whatever the source
// held.
void TExternvar::Assign(const TTovalComponent& source) {
  TTovalComponent::Assign(source);
  if (auto* e = dynamic_cast<const TExternvar*>(&source))
    FOutsideRange = e->FOutsideRange;
  FHasData = true;
}

TUserFunction::TUserFunction(TTovalModel* Owner, int aX, int aY) : TTovalComponent(Owner, aX, aY) {
  FTheType = ctUserFunction;
  UseStyleSlot(9);
  FSymbol = Owner->UniqueSymbol("U");
  FText = DefaultText(ctUserFunction);
}

// A new flow starts with its start and end at the same point.
TFlow::TFlow(TTovalModel* Owner, int aX, int aY) : TTovalComponent(Owner, aX, aY) {
  FTheType = ctFlow;
  UseStyleSlot(5);
  FSymbol = Owner->UniqueSymbol("F");
  FFromX = FX;
  FFromY = FY;
  FText = DefaultText(ctFlow);
}

// Valve offsets and orientation are copied only when the source is a flow.
void TFlow::Assign(const TTovalComponent& source) {
  TTovalComponent::Assign(source);
  auto* f = dynamic_cast<const TFlow*>(&source);
  if (!f)
    return;
  FValveXOff = f->FValveXOff;
  FValveYOff = f->FValveYOff;
  FVertValve = f->FVertValve;
}

// TFlow's constructor ran first; the kind, style slot, symbol and text are replaced.
TTrain::TTrain(TTovalModel* Owner, int aX, int aY) : TFlow(Owner, aX, aY) {
  FTheType = ctTrain;
  UseStyleSlot(6);
  FSymbol = Owner->UniqueSymbol("T");
  FText = DefaultText(ctTrain);
}

// The style is set first because the end is placed one style width and height past the start:
// aX=100 with width 40 puts X at 140.
TConnector::TConnector(TTovalModel* Owner, int aX, int aY) : TTovalComponent(Owner, aX, aY) {
  FTheType = ctConnector;
  UseStyleSlot(4);
  FSymbol = Owner->UniqueSymbol("C");
  FFromX = FX;
  FFromY = FY;
  FX = FFromX + width();
  FY = FFromY + height();
}

void TConnector::SetHelpOffsets(int fromHelpXOff, int fromHelpYOff, int helpXOff, int helpYOff) {
  FFromHelpXOff = fromHelpXOff;
  FFromHelpYOff = fromHelpYOff;
  FHelpXOff = helpXOff;
  FHelpYOff = helpYOff;
  GeometryChanged();
}

void TConnector::Assign(const TTovalComponent& source) {
  TTovalComponent::Assign(source);
  auto* c = dynamic_cast<const TConnector*>(&source);
  if (!c)
    return;
  SetHelpOffsets(c->FFromHelpXOff, c->FFromHelpYOff, c->FHelpXOff, c->FHelpYOff);
}

// The help offsets are measured from the start and the end, which have just swapped, so the curve
// goes back to the default.
void TConnector::ReverseConnection() {
  TTovalComponent::ReverseConnection();
  SetHelpOffsets(NoCoord, NoCoord, NoCoord, NoCoord);
}

// A connector has no expression line, so the status label is emptied after the base selection.
void TConnector::Select(TZoomCanvas* Canvas) {
  TTovalComponent::Select(Canvas);
  FTheModel->Host().SetStatusText("");
}

TCloud::TCloud(TTovalModel* Owner, int aX, int aY) : TTovalComponent(Owner, aX, aY) {
  FTheType = ctCloud;
  UseStyleSlot(7);
  FSymbol = Owner->UniqueSymbol("W");
}

void TCloud::Select(TZoomCanvas* Canvas) {
  TTovalComponent::Select(Canvas);
  FTheModel->Host().SetStatusText("");
}

// Equation blocks and free text keep a style of their own, built on the first slot's.
static TCompStyle FreeBlockStyle(const TCompStyle& base, int height, TShapeKind shape, bool swap) {
  TCompStyle style = base;
  style.width = 150;
  style.height = height;
  style.pencolor = clGreen;
  style.penwidth = 3;
  style.penstyle = psSolid;
  style.brushcolor = clWhite;
  style.brushstyle = bsSolid;
  style.Shape = shape;
  style.ShowSymbol = false;
  style.ShowText = true;
  style.SwapTextSymbol = swap;
  return style;
}

TModelEquations::TModelEquations(TTovalModel* Owner, int aX, int aY)
    : TTovalComponent(Owner, aX, aY) {
  FTheType = ctModelEquations;
  // Built on style slot 0 with height 50, a rectangle and swapped text and symbol.
  FModStyle = FreeBlockStyle(Owner->Styles()[0], 50, skRectangle, true);
  UseOwnStyle(FModStyle);
  FSymbol = Owner->UniqueSymbol("M");
  FText = DefaultText(ctModelEquations);
}

TTextOnly::TTextOnly(TTovalModel* Owner, int aX, int aY) : TTovalComponent(Owner, aX, aY) {
  FTheType = ctTextOnly;
  // Built on style slot 0 with height 17, no shape, and text and symbol not swapped.
  FModStyle = FreeBlockStyle(Owner->Styles()[0], 17, skNone, false);
  UseOwnStyle(FModStyle);
  FSymbol = Owner->UniqueSymbol("Q");
  FText = DefaultText(ctTextOnly);
}

void TTextOnly::SetText(const std::string& Value) {
  FText = Value;
  // The width follows the host's measure of the text, never below 70.
  FModStyle.width = std::max(70, FTheModel->Host().TextWidth(Value));
  GeometryChanged();
}
