/*
 * Declares the scheme's components: a base class and one subclass per kind. The base class holds
 * the position, the optional start and end links, the symbol, the expression texts, the label
 * areas and a pointer to a style. Each subclass constructor sets the kind, the style and the
 * starting texts. Subclasses override hints, undo records, copying, selection and connection
 * reversal. The model owns the components and, as a friend, sets each one's list index and undo
 * key. The style pointer targets either a slot of the model's style table or, for equation blocks
 * and free text, the component's own FModStyle.
 */
#pragma once
// The components of a scheme, one class per kind. Behaviour is split by concern over
// components.cpp (construction, setters, copying), component_hints.cpp, connect_point.cpp and
// undo.cpp.
#include "scheme/comptypes.h"
#include "scheme/points.h"
#include "scheme/styles.h"

#include <cstddef>
#include <cstdint>
#include <string>

class TTovalModel;
class TZoomCanvas;
struct TUndoRec;

// Copying is deleted, so a component is never duplicated by value. Assign copies one component's
// state into another of possibly different kind.
class TTovalComponent {
public:
  TTovalComponent(TTovalModel* Owner, int aX, int aY);
  virtual ~TTovalComponent() = default;
  TTovalComponent(const TTovalComponent&) = delete;
  TTovalComponent& operator=(const TTovalComponent&) = delete;

  TComptype TheType() const { return FTheType; }
  TTovalModel* TheModel() const { return FTheModel; }
  int ID() const { return FID; }
  void SetID(int Value) { FID = Value; }

  // For connecting kinds, X/Y is the end and FromX/FromY the start: TConnector's constructor
  // places the end one style width and height past the start, and ReverseConnection swaps the two
  // points together with From and To.
  int X() const { return FX; }
  int Y() const { return FY; }
  int FromX() const { return FFromX; }
  int FromY() const { return FFromY; }
  // These setters only store the value; nothing else is updated.
  void SetX(int Value) { FX = Value; }
  void SetY(int Value) { FY = Value; }
  void SetFromX(int Value) { FFromX = Value; }
  void SetFromY(int Value) { FFromY = Value; }
  // Non-owning pointers to the components at the start and the end; Assign clears both for kinds
  // that are not connecting ones.
  TTovalComponent* From() const { return FFrom; }
  TTovalComponent* aTo() const { return FTo; }
  void SetFrom(TTovalComponent* Value) { FFrom = Value; }
  void SetaTo(TTovalComponent* Value) { FTo = Value; }

  const std::string& Symbol() const { return FSymbol; }
  void SetSymbol(const std::string& Value);
  const std::string& Expression() const { return FExpression; }
  virtual void SetExpression(const std::string& Value);
  const std::string& Expression2() const { return FExpression2; }
  void SetExpression2(const std::string& Value) { FExpression2 = Value; }
  const std::string& Text() const { return FText; }
  virtual void SetText(const std::string& Value);
  const std::string& Description() const { return FDescription; }
  void SetDescription(const std::string& Value) { FDescription = Value; }
  const std::string& TheUnit() const { return FUnit; }
  void SetTheUnit(const std::string& Value) { FUnit = Value; }
  const std::string& SyntaxError() const { return FSyntaxError; }
  void SetSyntaxError(const std::string& Value) { FSyntaxError = Value; }

  TDragKind DragKind() const { return FDragKind; }
  void SetDragKind(TDragKind Value) { FDragKind = Value; }
  TPoint DragPoint() const { return FDragPoint; }
  void SetDragPoint(TPoint Value) { FDragPoint = Value; }
  TRect SymbolRect() const { return FSymbolRect; }
  void SetSymbolRect(TRect Value) { FSymbolRect = Value; }
  TRect TextRect() const { return FTextRect; }
  void SetTextRect(TRect Value) { FTextRect = Value; }

  // Dereferences FStyle, which is null until a constructor calls UseStyleSlot or UseOwnStyle.
  const TCompStyle& Style() const { return *FStyle; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  bool HasData() const { return FHasData; }
  void SetHasData(bool Value) { FHasData = Value; }
  int NCols() const { return FNCols; }
  int NRows() const { return FNRows; }
  void SetNCols(int Value) { FNCols = Value; }
  void SetNRows(int Value) { FNRows = Value; }

  int width() const { return FStyle->width; }
  int height() const { return FStyle->height; }
  // Left, top, right, bottom from the style's size: X=10, Y=20 with a 60 by 40 style gives {10,
  // 20, 70, 60}.
  TRect Rect() const { return {FX, FY, FX + width(), FY + height()}; }
  bool IsConnector() const { return IsConnectingKind(FTheType); }
  std::string TypeStr() const;
  // The expression with its encoded line breaks decoded.
  std::string ExpressionFmt() const;
  std::string DisplExpression() const;
  virtual std::string ExpressionType() const { return "Expression"; }

  // False for every kind except TFlow and TTrain, which answer from the valve orientation and the
  // relative position of the start and end.
  virtual bool IsVerticalValve() const { return false; }
  virtual bool FlowsRight() const { return false; }
  virtual bool FlowsDown() const { return false; }

  virtual void SaveToUndo(TUndoRec& rec) const;
  virtual void RestoreFromUndo(const TUndoRec& rec);
  virtual void Assign(const TTovalComponent& source);
  virtual void ReverseConnection();
  // Not const: besides building the text, it sets the host's hint colour.
  virtual std::string HintText();
  // Loads the main window's in-place editors; the canvas may be null.
  virtual void Select(TZoomCanvas* Canvas);

  // Both ends are attached to state variables.
  bool fromtoStatevar() const;
  // Where the line from fromP towards the centre meets the outline.
  TPoint ConnectPoint(TPoint fromP) const;

protected:
  // The base hint, without the check.
  std::string BaseHintText() const;
  // Appends the result of the component's check and colours the hint.
  void AppendCheck(std::string& hint);
  // Clears the check results that depend on this component's symbol or expression.
  void ClearDependentErrors();
  // Stores a symbol without renaming, keeping the model's look-up up to date.
  void StoreSymbol(const std::string& Value);
  // Points FStyle at an entry of the model's style table. A constructor must call it before
  // width() or height() is used, as TConnector's constructor does.
  void UseStyleSlot(int slot);
  void UseOwnStyle(TCompStyle& own) { FStyle = &own; }
  bool InModel() const { return FListIndex != NotListed; }

  // Each constructor overwrites this default with its own kind.
  TComptype FTheType = ctStatevar;
  int32_t FID = 0;
  int32_t FX = 0;
  int32_t FY = 0;
  // NoCoord marks an unset start; Assign fills it from X/Y for connecting kinds.
  int32_t FFromX = NoCoord;
  int32_t FFromY = NoCoord;
  TTovalComponent* FFrom = nullptr;
  TTovalComponent* FTo = nullptr;
  TTovalModel* FTheModel = nullptr;
  std::string FExpression;
  std::string FExpression2;
  std::string FDescription;
  std::string FSymbol;
  std::string FUnit;
  // Cleared by SetExpression, and by ClearDependentErrors on the components linked from a changed
  // one.
  std::string FSyntaxError;
  TDragKind FDragKind = dUnknown;
  TPoint FDragPoint;
  // NoRect until a label area is stored.
  TRect FSymbolRect = NoRect;
  TRect FTextRect = NoRect;
  const TCompStyle* FStyle = nullptr;
  bool FVisible = true;
  bool FHasData = false;
  // 1 by 1 by default; hints show the size only in a matrix model once NCols + NRows exceeds 2.
  int32_t FNCols = 1;
  int32_t FNRows = 1;
  std::string FText;

private:
  friend class TTovalModel;
  // Sentinel index for a component not in the model's list; InModel tests against it.
  static constexpr size_t NotListed = static_cast<size_t>(-1);
  // Kept by the model: the place in its list and an identity that undo records refer to.
  size_t FListIndex = NotListed;
  uint64_t FUndoKey = 0;
};

class TStatevar : public TTovalComponent {
public:
  TStatevar(TTovalModel* Owner, int aX, int aY);
  std::string ExpressionType() const override { return "Initial condition"; }
  std::string HintText() override;
};

class TAuxvar : public TTovalComponent {
public:
  TAuxvar(TTovalModel* Owner, int aX, int aY);
  std::string HintText() override;
};

// Built through TAuxvar's constructor, then given its own kind, style and symbol.
class TPermanentvar : public TAuxvar {
public:
  TPermanentvar(TTovalModel* Owner, int aX, int aY);
};

class TParameter : public TTovalComponent {
public:
  TParameter(TTovalModel* Owner, int aX, int aY);
  std::string ExpressionType() const override { return "Value"; }
};

class TExternvar : public TTovalComponent {
public:
  TExternvar(TTovalModel* Owner, int aX, int aY);
  std::string ExpressionType() const override { return "Default value"; }
  void SaveToUndo(TUndoRec& rec) const override;
  void RestoreFromUndo(const TUndoRec& rec) override;
  void Assign(const TTovalComponent& source) override;
  std::string HintText() override;

  TOutsideRange OutsideRange() const { return FOutsideRange; }
  void SetOutsideRange(TOutsideRange Value) { FOutsideRange = Value; }
  // The command option for the out-of-range mode; tsNoCycle, the default, gives "-n".
  std::string OutsideOption() const;

protected:
  TOutsideRange FOutsideRange = tsNoCycle;
};

class TUserFunction : public TTovalComponent {
public:
  TUserFunction(TTovalModel* Owner, int aX, int aY);
  std::string ExpressionType() const override { return "Define MATLAB function"; }
  std::string HintText() override;
};

// The valve is stored as an offset from X/Y, so it moves with the component. Example: with X=100,
// SetValveX(130) stores 30; after X becomes 200, ValveX() returns 230.
class TFlow : public TTovalComponent {
public:
  TFlow(TTovalModel* Owner, int aX, int aY);
  bool IsVerticalValve() const override { return FVertValve; }
  // Rightward means a horizontal valve whose start lies left of its end; downward means a vertical
  // valve whose start lies above its end.
  bool FlowsRight() const override { return !FVertValve && FFromX < FX; }
  bool FlowsDown() const override { return FVertValve && FFromY < FY; }
  void Assign(const TTovalComponent& source) override;
  std::string HintText() override;

  int ValveX() const { return FX + FValveXOff; }
  int ValveY() const { return FY + FValveYOff; }
  void SetValveX(int Value) { FValveXOff = Value - FX; }
  void SetValveY(int Value) { FValveYOff = Value - FY; }
  bool VertValve() const { return FVertValve; }
  void SetVertValve(bool Value) { FVertValve = Value; }
  double ValveRelXpos() const { return FValveRelXpos; }
  double ValveRelYpos() const { return FValveRelYpos; }
  void SetValveRelXpos(double Value) { FValveRelXpos = Value; }
  void SetValveRelYpos(double Value) { FValveRelYpos = Value; }

protected:
  int32_t FValveYOff = 0;
  int32_t FValveXOff = 0;
  bool FVertValve = false;
  double FValveRelXpos = 0.5;
  double FValveRelYpos = 0.5;
};

// A flow drawn and hinted as a train; only the constructor differs here.
class TTrain : public TFlow {
public:
  TTrain(TTovalModel* Owner, int aX, int aY);
};

class TConnector : public TTovalComponent {
public:
  TConnector(TTovalModel* Owner, int aX, int aY);
  void SaveToUndo(TUndoRec& rec) const override;
  void RestoreFromUndo(const TUndoRec& rec) override;
  void Assign(const TTovalComponent& source) override;
  void ReverseConnection() override;
  std::string HintText() override;
  void Select(TZoomCanvas* Canvas) override;

  // Curve help points as offsets from the start (FromHelp) and the end (Help); NoCoord
  // means the default curve.
  int FromHelpXOff() const { return FFromHelpXOff; }
  int FromHelpYOff() const { return FFromHelpYOff; }
  int HelpXOff() const { return FHelpXOff; }
  int HelpYOff() const { return FHelpYOff; }
  // Also calls GeometryChanged, as it is defined in components.cpp.
  void SetHelpOffsets(int fromHelpXOff, int fromHelpYOff, int helpXOff, int helpYOff);

protected:
  // All NoCoord means the default curve; ReverseConnection sets them back to this.
  int32_t FFromHelpYOff = NoCoord;
  int32_t FFromHelpXOff = NoCoord;
  int32_t FHelpYOff = NoCoord;
  int32_t FHelpXOff = NoCoord;
};

class TCloud : public TTovalComponent {
public:
  TCloud(TTovalModel* Owner, int aX, int aY);
  std::string HintText() override;
  void Select(TZoomCanvas* Canvas) override;
};

class TModelEquations : public TTovalComponent {
public:
  TModelEquations(TTovalModel* Owner, int aX, int aY);
  std::string ExpressionType() const override { return "Whole model equations"; }
  std::string HintText() override;
  // Mutable access to the style that FStyle targets for this kind.
  TCompStyle& ModStyle() { return FModStyle; }

protected:
  // FStyle targets this member. Because copying is deleted, no copy can keep a pointer into
  // another object's style.
  TCompStyle FModStyle;
};

class TTextOnly : public TTovalComponent {
public:
  TTextOnly(TTovalModel* Owner, int aX, int aY);
  // Besides storing the text, it widens the block to the measured text width.
  void SetText(const std::string& Value) override;
  std::string HintText() override;
  TCompStyle& ModStyle() { return FModStyle; }

protected:
  TCompStyle FModStyle;
};

// Hint text cleaned of comment lines and of a closing line break and semicolon.
std::string CleanHintText(const std::string& text);
