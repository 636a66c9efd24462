// What the in-place editors show as the selection changes, and opening one over a label.
#include "editor/inplace_editors.h"

#include "scheme/components/components.h"
#include "scheme/model/host.h"
#include "scheme/model/model.h"

#include <algorithm>

namespace {

// Connectors, clouds and text-only components have no expression line; every other kind gets the
// expression editor.
bool HasExpressionLine(TComptype kind) {
  return kind != ctConnector && kind != ctCloud && kind != ctTextOnly;
}

} // namespace

void TRecordedEditors::PlaceEditor(TInlineEditor editor, int left, int top) {
  Editors[editor].Left = left;
  Editors[editor].Top = top;
}

// Each dimension is checked on its own, so SizeEditor(e, 120, -1) sets the width to 120 and leaves
// the recorded height.
void TRecordedEditors::SizeEditor(TInlineEditor editor, int width, int height) {
  auto& e = Editors[editor];
  if (width >= 0)
    e.Width = width;
  if (height >= 0)
    e.Height = height;
}

// The three editor texts go to the model in the order text, symbol, expression.
void TInplaceEditors::SelectionLeaving(TTovalComponent& comp) {
  comp.TheModel()->CommitEdits(
      comp, {FView.EditorText(ieText), FView.EditorText(ieSymbol), FView.EditorText(ieExpression)});
}

// Texts and the symbol editor's brush colour are set before the cloud check, so a cloud's hidden
// editors still hold its texts. The text and symbol editors are not shown here; OpenLabelAt shows
// them over a clicked label.
void TInplaceEditors::ComponentSelected(const TTovalComponent& comp) {
  FView.SetEditorText(ieText, comp.Text());
  FView.SetEditorText(ieSymbol, comp.Symbol());
  FView.SetEditorColor(ieSymbol, comp.Style().brushcolor);
  FView.SetEditorText(ieExpression, comp.Expression());
  if (comp.TheType() == ctCloud) {
    FView.ShowEditor(ieText, false);
    FView.ShowEditor(ieSymbol, false);
    FView.ShowEditor(ieExpression, false);
    return;
  }
  if (HasExpressionLine(comp.TheType()))
    FView.ShowEditor(ieExpression, true);
}

void TInplaceEditors::SelectionCleared() {
  FView.ShowEditor(ieText, false);
  FView.ShowEditor(ieSymbol, false);
  FView.ShowEditor(ieExpression, false);
}

// The text editor becomes at least 70 wide, or wider when the host measures the text wider; its
// height and visibility stay as they are.
void TInplaceEditors::SelectedRestored(const TTovalComponent& comp) {
  FView.SetEditorText(ieText, comp.Text());
  FView.SizeEditor(ieText, std::max(70, comp.TheModel()->Host().TextWidth(comp.Text())), -1);
  FView.SetEditorText(ieSymbol, comp.Symbol());
  FView.SetEditorText(ieExpression, comp.Expression());
}

void TInplaceEditors::SelectedRenamed(const TTovalComponent& comp) {
  FView.SetEditorText(ieSymbol, comp.Symbol());
}

// When the question is withdrawn, the expression editor returns only for kinds that have an
// expression line.
void TInplaceEditors::ConnectOffered(const TTovalComponent& dragged, bool offered) {
  if (offered)
    FView.ShowEditor(ieExpression, false);
  else if (HasExpressionLine(dragged.TheType()))
    FView.ShowEditor(ieExpression, true);
}

// Opening the text label after the symbol one stores the symbol editor's text into the component
// and hides that editor, so the text editor is the one left open.
std::optional<TInlineEditor> TInplaceEditors::OpenLabelAt(TTovalComponent& comp, int x, int y) {
  std::optional<TInlineEditor> hit = comp.TextAt(x, y);
  if (!hit)
    return hit;
  // Where the two labels touch, both open in turn and the text editor stays.
  if (comp.OnLabel(ieSymbol, x, y))
    OpenLabel(comp, ieSymbol);
  if (*hit == ieText)
    OpenLabel(comp, ieText);
  return hit;
}

void TInplaceEditors::CloseLabels() {
  FView.ShowEditor(ieSymbol, false);
  FView.ShowEditor(ieText, false);
}

// The other editor's text is stored before it is hidden, so what was typed is kept. With the
// symbol editor open on "k2", opening the text label calls SetSymbol("k2") and then hides the
// symbol editor.
void TInplaceEditors::OpenLabel(TTovalComponent& comp, TInlineEditor label) {
  const TLabelPlace place = comp.LabelPlace(label);
  FView.SetEditorText(label, label == ieSymbol ? comp.Symbol() : comp.Text());
  FView.SizeEditor(label, place.Width, place.Height);
  FView.PlaceEditor(label, place.Left, place.Top);
  FView.ShowEditor(label, true);
  FView.FocusEditor(label);
  FView.SetEditorFontSize(label, place.FontSize);
  const TInlineEditor other = label == ieSymbol ? ieText : ieSymbol;
  if (!FView.EditorVisible(other))
    return;
  if (other == ieSymbol)
    comp.SetSymbol(FView.EditorText(ieSymbol));
  else
    comp.SetText(FView.EditorText(ieText));
  FView.ShowEditor(other, false);
}
