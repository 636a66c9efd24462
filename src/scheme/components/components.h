#pragma once
// The components of a scheme, one class per kind. TTovalComponent's members are written by
// concern, each in the room of src/scheme that holds the concern:
//   components/components.cpp     construction, setters, copying, symbols and texts
//   components/component_hints.cpp  hints;  components/connect_point.cpp  where links attach
//   geometry/hit_test.cpp, drag.cpp, geometry_curve.cpp, geometry_connections.cpp, align.cpp
//   draw/draw_shapes.cpp          drawing;  checks/checks.cpp, checks_model.cpp  checks
//   equations/extend_scheme.cpp   parameters of an expression;  model/undo.cpp  undo records
#include "scheme/components/comptypes.h"
#include "scheme/components/styles.h"
#include "scheme/geometry/label_place.h"
#include "scheme/geometry/points.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

class TTovalModel;
class TZoomCanvas;
struct TUndoRec;
struct TTovalError;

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

  int X() const { return FX; }
  int Y() const { return FY; }
  int FromX() const { return FFromX; }
  int FromY() const { return FFromY; }
  void SetX(int Value) { SetCoord(FX, Value); }
  void SetY(int Value) { SetCoord(FY, Value); }
  void SetFromX(int Value) { SetCoord(FFromX, Value); }
  void SetFromY(int Value) { SetCoord(FFromY, Value); }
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
  // Reading a scheme stores without the setters' upkeep: nothing is checked or drawn yet, and
  // the upkeep would walk the whole scheme for every component read.
  void ReadSymbol(const std::string& Value) { StoreSymbol(Value); }
  void ReadExpression(std::string Value) {
    FExpression = std::move(Value);
    FSyntaxError.clear();
  }

  TDragKind DragKind() const { return FDragKind; }
  void SetDragKind(TDragKind Value) { FDragKind = Value; }
  TPoint DragPoint() const { return FDragPoint; }
  void SetDragPoint(TPoint Value) { FDragPoint = Value; }
  TRect SymbolRect() const { return FSymbolRect; }
  void SetSymbolRect(TRect Value) { SetArea(FSymbolRect, Value); }
  TRect TextRect() const { return FTextRect; }
  void SetTextRect(TRect Value) { SetArea(FTextRect, Value); }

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
  TRect Rect() const { return {FX, FY, FX + width(), FY + height()}; }
  bool IsConnector() const { return IsConnectingKind(FTheType); }
  std::string TypeStr() const;
  // The expression with its encoded line breaks decoded.
  std::string ExpressionFmt() const;
  // The expression as the one statement the model file writes for it.
  std::string StatementFmt() const;
  std::string DisplExpression() const;
  virtual std::string ExpressionType() const { return "Expression"; }

  virtual bool IsVerticalValve() const { return false; }
  virtual bool FlowsRight() const { return false; }
  virtual bool FlowsDown() const { return false; }

  virtual void SaveToUndo(TUndoRec& rec) const;
  virtual void RestoreFromUndo(const TUndoRec& rec);
  virtual void Assign(const TTovalComponent& source);
  virtual void ReverseConnection();
  virtual std::string HintText();
  // The component's check (checks.cpp): fills aError and tells whether there is a finding.
  virtual bool HasError(TTovalError& aError);
  // Extends the scheme from the expression (extend_scheme.cpp); returns the number of components
  // added, a connector counting as one.
  int ExtractParameters();
  // Joins the selection: reported to the host, which loads the window's editors; the canvas may
  // be null.
  virtual void Select(TZoomCanvas* Canvas);

  // Both ends are attached to state variables.
  bool fromtoStatevar() const;
  // Where the line from fromP towards the centre meets the outline.
  TPoint ConnectPoint(TPoint fromP) const;

  // Drawing (draw_*.cpp), hit testing and dragging (hit_test.cpp, drag.cpp).
  virtual void Draw(TZoomCanvas& Canvas);
  // Is the scheme point on the component?
  virtual bool HasPoint(int aX, int aY) const;
  // One mouse-move step of a drag, in screen coordinates.
  virtual void DragComponent(int SX, int SY);
  // Attaches open ends to components near them and refreshes the attached ends.
  void CheckConnect();
  // The symbol or text label under the scheme point, and where an editor over a label goes.
  std::optional<TInlineEditor> TextAt(int aX, int aY) const;
  bool OnLabel(TInlineEditor label, int aX, int aY) const;
  TLabelPlace LabelPlace(TInlineEditor label) const;

protected:
  // The base hint, without the check.
  std::string BaseHintText() const;
  // Appends the result of the component's check and colours the hint.
  void AppendCheck(std::string& hint);
  // Clears the check results that depend on this component's symbol or expression.
  void ClearDependentErrors();
  // Stores a symbol without renaming, keeping the model's look-up up to date.
  void StoreSymbol(const std::string& Value);
  void UseStyleSlot(int slot);
  void UseOwnStyle(TCompStyle& own) { FStyle = &own; }
  bool InModel() const { return FListIndex != NotListed; }
  // Keeps the model's hit index current after a change of position or label area.
  void GeometryChanged();
  void SetCoord(int32_t& field, int32_t Value) {
    if (field == Value)
      return;
    field = Value;
    GeometryChanged();
  }
  void SetArea(TRect& field, TRect Value) {
    if (field == Value)
      return;
    field = Value;
    GeometryChanged();
  }
  // The outline over the box reduced by H at the bottom, at offset (dx, dy).
  void DrawShape(TZoomCanvas& Canvas, int dx, int dy, int H);
  void DrawSelection(TZoomCanvas& Canvas);
  // The component is drawn as selected (pictures leave the selection out).
  bool DrawnSelected() const;

  TComptype FTheType = ctStatevar;
  int32_t FID = 0;
  int32_t FX = 0;
  int32_t FY = 0;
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
  std::string FSyntaxError;
  TDragKind FDragKind = dUnknown;
  TPoint FDragPoint;
  TRect FSymbolRect = NoRect;
  TRect FTextRect = NoRect;
  const TCompStyle* FStyle = nullptr;
  bool FVisible = true;
  bool FHasData = false;
  int32_t FNCols = 1;
  int32_t FNRows = 1;
  std::string FText;

private:
  friend class TTovalModel;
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
  bool HasError(TTovalError& aError) override;
  // The balance of the flows that touch it, or empty (equations.cpp).
  std::string EquationText(bool flowsymbols) const;
  void DragComponent(int SX, int SY) override;
};

class TAuxvar : public TTovalComponent {
public:
  TAuxvar(TTovalModel* Owner, int aX, int aY);
  std::string HintText() override;
  bool HasError(TTovalError& aError) override;
};

class TPermanentvar : public TAuxvar {
public:
  TPermanentvar(TTovalModel* Owner, int aX, int aY);
};

class TParameter : public TTovalComponent {
public:
  TParameter(TTovalModel* Owner, int aX, int aY);
  std::string ExpressionType() const override { return "Value"; }
  bool HasError(TTovalError& aError) override;
};

class TExternvar : public TTovalComponent {
public:
  TExternvar(TTovalModel* Owner, int aX, int aY);
  std::string ExpressionType() const override { return "Default value"; }
  void SaveToUndo(TUndoRec& rec) const override;
  void RestoreFromUndo(const TUndoRec& rec) override;
  void Assign(const TTovalComponent& source) override;
  std::string HintText() override;
  bool HasError(TTovalError& aError) override;

  TOutsideRange OutsideRange() const { return FOutsideRange; }
  void SetOutsideRange(TOutsideRange Value) { FOutsideRange = Value; }
  std::string OutsideOption() const;

protected:
  TOutsideRange FOutsideRange = tsNoCycle;
};

class TUserFunction : public TTovalComponent {
public:
  TUserFunction(TTovalModel* Owner, int aX, int aY);
  std::string ExpressionType() const override { return "Define MATLAB function"; }
  std::string HintText() override;
  bool HasError(TTovalError& aError) override;
};

class TFlow : public TTovalComponent {
public:
  TFlow(TTovalModel* Owner, int aX, int aY);
  bool IsVerticalValve() const override;
  bool FlowsRight() const override { return !IsVerticalValve() && FFromX < FX; }
  bool FlowsDown() const override { return IsVerticalValve() && FFromY < FY; }
  void Assign(const TTovalComponent& source) override;
  std::string HintText() override;
  bool HasError(TTovalError& aError) override;

  int ValveX() const { return FX + FValveXOff; }
  int ValveY() const { return FY + FValveYOff; }
  void SetValveX(int Value) { SetCoord(FValveXOff, Value - FX); }
  void SetValveY(int Value) { SetCoord(FValveYOff, Value - FY); }
  bool VertValve() const { return FVertValve; }
  void SetVertValve(bool Value) { FVertValve = Value; }
  double ValveRelXpos() const { return FValveRelXpos; }
  double ValveRelYpos() const { return FValveRelYpos; }
  void SetValveRelXpos(double Value) { FValveRelXpos = Value; }
  void SetValveRelYpos(double Value) { FValveRelYpos = Value; }

  void Draw(TZoomCanvas& Canvas) override;
  bool HasPoint(int aX, int aY) const override;
  // The valve (a locomotive for trains) at P, upright when Vertical.
  virtual void DrawValve(TZoomCanvas& Canvas, TPoint P, bool Vertical);

protected:
  int32_t FValveYOff = 0;
  int32_t FValveXOff = 0;
  bool FVertValve = false;
  double FValveRelXpos = 0.5;
  double FValveRelYpos = 0.5;
};

class TTrain : public TFlow {
public:
  TTrain(TTovalModel* Owner, int aX, int aY);
  void DrawValve(TZoomCanvas& Canvas, TPoint P, bool Vertical) override;
};

class TConnector : public TTovalComponent {
public:
  TConnector(TTovalModel* Owner, int aX, int aY);
  void SaveToUndo(TUndoRec& rec) const override;
  void RestoreFromUndo(const TUndoRec& rec) override;
  void Assign(const TTovalComponent& source) override;
  void ReverseConnection() override;
  std::string HintText() override;
  bool HasError(TTovalError& aError) override;
  void Select(TZoomCanvas* Canvas) override;

  // Curve help points as offsets from the start (FromHelp) and the end (Help); NoCoord
  // means the default curve.
  int FromHelpXOff() const { return FFromHelpXOff; }
  int FromHelpYOff() const { return FFromHelpYOff; }
  int HelpXOff() const { return FHelpXOff; }
  int HelpYOff() const { return FHelpYOff; }
  void SetHelpOffsets(int fromHelpXOff, int fromHelpYOff, int helpXOff, int helpYOff);

  // The help points in scheme coordinates; writing NoCoord restores the default of that offset.
  int FromHelpX() const;
  int FromHelpY() const;
  int HelpX() const;
  int HelpY() const;
  void SetFromHelpX(int Value);
  void SetFromHelpY(int Value);
  void SetHelpX(int Value);
  void SetHelpY(int Value);
  bool DefaultCurve() const { return FFromHelpXOff == NoCoord && FHelpXOff == NoCoord; }
  // Only true does something: it resets all four offsets.
  void SetDefaultCurve(bool Value);

  void Draw(TZoomCanvas& Canvas) override;
  bool HasPoint(int aX, int aY) const override;
  void DragComponent(int SX, int SY) override;

protected:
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
  void DragComponent(int SX, int SY) override;
};

class TModelEquations : public TTovalComponent {
public:
  TModelEquations(TTovalModel* Owner, int aX, int aY);
  std::string ExpressionType() const override { return "Whole model equations"; }
  std::string HintText() override;
  bool HasError(TTovalError& aError) override;
  // A change of size made here reaches hit testing with the next UpdateConnections.
  TCompStyle& ModStyle() { return FModStyle; }

protected:
  TCompStyle FModStyle;
};

class TTextOnly : public TTovalComponent {
public:
  TTextOnly(TTovalModel* Owner, int aX, int aY);
  void SetText(const std::string& Value) override;
  std::string HintText() override;
  bool HasError(TTovalError& aError) override;
  // A change of size made here reaches hit testing with the next UpdateConnections.
  TCompStyle& ModStyle() { return FModStyle; }

protected:
  TCompStyle FModStyle;
};

// The texts a new component of the kind starts with. The scheme text leaves out only what a new
// component would hold anyway.
struct TCreationTexts {
  std::string Expression;
  std::string Expression2;
  std::string Text;
};
const TCreationTexts& CreationTexts(TComptype kind);

// Hint text cleaned of comment lines and of a closing line break and semicolon.
std::string CleanHintText(const std::string& text);
