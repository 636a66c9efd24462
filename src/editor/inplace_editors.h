#pragma once
// The main window's three in-place editors: what they show, where and when, as the selection
// and the drag change. The window draws them with widgets through TInlineEditorView; the
// scheme model only reports, and learns what was typed when the selection leaves a component.
#include "scheme/components/styles.h"
#include "scheme/geometry/label_place.h"

#include <array>
#include <optional>
#include <string>

class TTovalComponent;

// The editors themselves. The expression editor is the small edit for showing and hiding and
// the long edit for its text.
class TInlineEditorView {
public:
  virtual ~TInlineEditorView() = default;
  virtual std::string EditorText(TInlineEditor editor) const = 0;
  virtual void SetEditorText(TInlineEditor editor, const std::string& text) = 0;
  virtual bool EditorVisible(TInlineEditor editor) const = 0;
  virtual void ShowEditor(TInlineEditor editor, bool visible) = 0;
  // Screen position, and size where a width or height below 0 keeps the present one.
  virtual void PlaceEditor(TInlineEditor editor, int left, int top) = 0;
  virtual void SizeEditor(TInlineEditor editor, int width, int height) = 0;
  virtual void SetEditorFontSize(TInlineEditor editor, int size) = 0;
  virtual void SetEditorColor(TInlineEditor editor, TColor background) = 0;
  virtual void FocusEditor(TInlineEditor editor) = 0;
};

// Editors kept in memory, for a window without widgets.
class TRecordedEditors : public TInlineEditorView {
public:
  struct TEditorState {
    std::string Text;
    bool Visible = false;
    int Left = 0, Top = 0, Width = 0, Height = 0;
    int FontSize = 0;
    TColor Color = clWhite;
  };
  std::array<TEditorState, 3> Editors;
  TInlineEditor Focused = ieText;

  std::string EditorText(TInlineEditor editor) const override { return Editors[editor].Text; }
  void SetEditorText(TInlineEditor editor, const std::string& text) override {
    Editors[editor].Text = text;
  }
  bool EditorVisible(TInlineEditor editor) const override { return Editors[editor].Visible; }
  void ShowEditor(TInlineEditor editor, bool visible) override {
    Editors[editor].Visible = visible;
  }
  void PlaceEditor(TInlineEditor editor, int left, int top) override;
  void SizeEditor(TInlineEditor editor, int width, int height) override;
  void SetEditorFontSize(TInlineEditor editor, int size) override {
    Editors[editor].FontSize = size;
  }
  void SetEditorColor(TInlineEditor editor, TColor background) override {
    Editors[editor].Color = background;
  }
  void FocusEditor(TInlineEditor editor) override { Focused = editor; }
};

// Reacts to what the model reports (the host passes it on) and to clicks on labels.
class TInplaceEditors {
public:
  explicit TInplaceEditors(TInlineEditorView& view) : FView(view) {}

  // Hands what the editors hold in to the component the selection leaves.
  void SelectionLeaving(TTovalComponent& comp);
  // The editors take the component's texts; the expression editor shows for the kinds that
  // have an expression, and a cloud has nothing to edit.
  void ComponentSelected(const TTovalComponent& comp);
  void SelectionCleared();
  void SelectedRestored(const TTovalComponent& comp);
  void SelectedRenamed(const TTovalComponent& comp);
  // The "Connect to" question takes the expression editor's place while it is asked.
  void ConnectOffered(const TTovalComponent& dragged, bool offered);

  // A click at the scheme point on comp: opens the editor over the label there, which takes
  // over what the other label's open editor holds. Returns the label, or nothing off them.
  std::optional<TInlineEditor> OpenLabelAt(TTovalComponent& comp, int x, int y);
  // A click that opened no label closes both label editors without storing them.
  void CloseLabels();

private:
  // Opens label's editor over it; the other label's editor, when open, is stored and closed.
  void OpenLabel(TTovalComponent& comp, TInlineEditor label);

  TInlineEditorView& FView;
};
