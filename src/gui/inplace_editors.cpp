// The in-place editors on the main window's widgets.
#include "gui/inplace_editors.h"

#include "gui/memo_longstrings.h"
#include "picture/qpainter_canvas.h"

#include <QLineEdit>
#include <QTextEdit>

// Every method below dereferences these four pointers, so each widget must stay alive for as long
// as this object is used.
TInplaceEditorWidgets::TInplaceEditorWidgets(QLineEdit* symbolEdit, QLineEdit* textEdit,
                                             QTextEdit* expressEdit,
                                             TMemoLongstrings* expressLongEdit)
    : FSymbolEdit(symbolEdit), FTextEdit(textEdit), FExpressEdit(expressEdit),
      FExpressLongEdit(expressLongEdit) {}

QLineEdit* TInplaceEditorWidgets::LabelEdit(TInlineEditor editor) const {
  // Any editor other than ieSymbol gets the text edit, ieExpression included, so each caller
  // handles ieExpression before it comes here.
  return editor == ieSymbol ? FSymbolEdit : FTextEdit;
}

QWidget* TInplaceEditorWidgets::Widget(TInlineEditor editor) const {
  // The cast gives both arms of the conditional one pointer type, since QTextEdit* and QLineEdit*
  // do not convert to each other.
  return editor == ieExpression ? static_cast<QWidget*>(FExpressEdit) : LabelEdit(editor);
}

std::string TInplaceEditorWidgets::EditorText(TInlineEditor editor) const {
  // The expression's text goes through the long-string memo that wraps ExpressEdit, not through
  // the QTextEdit itself.
  if (editor == ieExpression)
    return FExpressLongEdit->Text().toStdString();
  return LabelEdit(editor)->text().toStdString();
}

void TInplaceEditorWidgets::SetEditorText(TInlineEditor editor, const std::string& text) {
  if (editor == ieExpression) {
    FExpressLongEdit->SetText(QString::fromStdString(text));
    return;
  }
  LabelEdit(editor)->setText(QString::fromStdString(text));
}

bool TInplaceEditorWidgets::EditorVisible(TInlineEditor editor) const {
  // isHidden reads the widget's own flag, so an editor that was shown counts as visible even while
  // its window is not yet on screen.
  return !Widget(editor)->isHidden();
}

void TInplaceEditorWidgets::ShowEditor(TInlineEditor editor, bool visible) {
  if (editor == ieExpression) {
    FExpressEdit->setVisible(visible);
    return;
  }
  QLineEdit* e = LabelEdit(editor);
  e->setVisible(visible);
  if (visible) {
    e->raise();
    // Raised above the surface's other children, with its text selected so that typing replaces
    // the label.
    e->selectAll();
  }
}

void TInplaceEditorWidgets::PlaceEditor(TInlineEditor editor, int left, int top) {
  // The expression edit stays where the status bar puts it.
  if (editor == ieExpression)
    return;
  LabelEdit(editor)->move(left, top);
}

void TInplaceEditorWidgets::SizeEditor(TInlineEditor editor, int width, int height) {
  QWidget* e = Widget(editor);
  // A negative size keeps that side: SizeEditor(ieSymbol, 120, -1) makes the edit 120 pixels wide
  // and leaves its height as it was.
  e->resize(width < 0 ? e->width() : width, height < 0 ? e->height() : height);
}

void TInplaceEditorWidgets::SetEditorFontSize(TInlineEditor editor, int size) {
  // The expression edit keeps its own fixed monospaced font.
  if (editor == ieExpression)
    return;
  QLineEdit* e = LabelEdit(editor);
  QFont f = e->font();
  f.setPixelSize(FontPixelHeight(size));
  e->setFont(f);
}

void TInplaceEditorWidgets::SetEditorColor(TInlineEditor editor, TColor background) {
  QWidget* e = Widget(editor);
  QPalette p = e->palette();
  // Only the Base role changes, which is the background behind the typed text.
  p.setColor(QPalette::Base, ToQColor(background));
  e->setPalette(p);
}

void TInplaceEditorWidgets::FocusEditor(TInlineEditor editor) {
  Widget(editor)->setFocus();
}
