// The main window as the scheme model's host: the in-place editors, the status bar, the tools
// the model enables, questions and text measurement.
#include "gui/main_form.h"

#include "gui/dialogs/select_dlg.h"
#include "gui/dialogs/symbol_error_dlg.h"
#include "gui/memo_longstrings.h"
#include "gui/paint_box.h"
#include "picture/qpainter_canvas.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"

#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollArea>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

QLineEdit* TMainForm::InlineEdit(TInlineEditor editor) const {
  return editor == ieSymbol ? SymbolEdit : TextEdit;
}

std::string TMainForm::EditorText(TInlineEditor editor) const {
  if (editor == ieExpression)
    return ExpressLongEdit->Text().toStdString();
  return InlineEdit(editor)->text().toStdString();
}

void TMainForm::SetEditorText(TInlineEditor editor, const std::string& text) {
  if (editor == ieExpression) {
    ExpressLongEdit->SetText(QString::fromStdString(text));
    return;
  }
  InlineEdit(editor)->setText(QString::fromStdString(text));
}

bool TMainForm::EditorVisible(TInlineEditor editor) const {
  if (editor == ieExpression)
    return !ExpressEdit->isHidden();
  return !InlineEdit(editor)->isHidden();
}

void TMainForm::ShowEditor(TInlineEditor editor, bool visible) {
  if (editor == ieExpression) {
    ExpressEdit->setVisible(visible);
    return;
  }
  QLineEdit* e = InlineEdit(editor);
  e->setVisible(visible);
  if (visible) {
    e->raise();
    e->selectAll();
  }
}

void TMainForm::PlaceEditor(TInlineEditor editor, int left, int top) {
  if (editor == ieExpression)
    return;
  InlineEdit(editor)->move(left, top);
}

void TMainForm::SizeEditor(TInlineEditor editor, int width, int height) {
  QWidget* e = editor == ieExpression ? static_cast<QWidget*>(ExpressEdit) : InlineEdit(editor);
  e->resize(width < 0 ? e->width() : width, height < 0 ? e->height() : height);
}

void TMainForm::SetEditorFontSize(TInlineEditor editor, int size) {
  if (editor == ieExpression)
    return;
  QLineEdit* e = InlineEdit(editor);
  QFont f = e->font();
  f.setPixelSize(FontPixelHeight(size));
  e->setFont(f);
}

void TMainForm::SetEditorColor(TInlineEditor editor, TColor background) {
  QWidget* e = editor == ieExpression ? static_cast<QWidget*>(ExpressEdit) : InlineEdit(editor);
  QPalette p = e->palette();
  p.setColor(QPalette::Base, ToQColor(background));
  e->setPalette(p);
}

void TMainForm::FocusEditor(TInlineEditor editor) {
  QWidget* e = editor == ieExpression ? static_cast<QWidget*>(ExpressEdit) : InlineEdit(editor);
  e->setFocus();
}

std::string TMainForm::StatusText() const {
  return StatusPanel->text().toStdString();
}

void TMainForm::SetStatusText(const std::string& text) {
  StatusPanel->setText(QString::fromStdString(text));
  // A "Connect to" question needs the whole width, which the expression otherwise takes.
  StatusPanel->adjustSize();
  StatusPanel->resize(std::max(72, StatusPanel->width()), 25);
}

void TMainForm::EnableFlowTools(bool flowEnabled, bool trainEnabled) {
  FlowBtn->setEnabled(flowEnabled);
  Continuousflow1->setEnabled(flowEnabled);
  Trainbtn->setEnabled(trainEnabled);
  DiscreteFlow1->setEnabled(trainEnabled);
}

bool TMainForm::ConnectorToolDown() const {
  return ConnectorBtn->isChecked();
}

void TMainForm::SetHideParametersCaption(const std::string& caption) {
  FHideParametersCaption = QString::fromStdString(caption);
}

bool TMainForm::AskYesNo(const std::string& question) {
  return QMessageBox::question(this, "Confirm", QString::fromStdString(question),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::string TMainForm::VetSymbol(const std::string& symbol, TTovalComponent* comp) {
  return FSymbolErrorDlg ? FSymbolErrorDlg->Run(symbol, comp) : symbol;
}

void TMainForm::ComponentsRemoved() {
  if (FSelectDlg)
    FSelectDlg->CleanUp();
}

int TMainForm::TextWidth(const std::string& text) const {
  return QFontMetrics(ThePaintBox->font()).horizontalAdvance(QString::fromStdString(text));
}

int TMainForm::TextHeight(const std::string&) const {
  return QFontMetrics(ThePaintBox->font()).height();
}

// Escape puts back what the component holds, so that no later change of selection stores the
// text that was given up.
void TMainForm::InlineEditCancel(TInlineEditor editor) {
  QLineEdit* e = InlineEdit(editor);
  if (const TTovalComponent* s = TovalModel().Selected())
    e->setText(QString::fromStdString(editor == ieSymbol ? s->Symbol() : s->Text()));
  e->hide();
  ScrollBox1->setFocus();
  UpdatePaintBox(false);
}

// Enter in an in-place editor stores its text at once and hands the keys back to the surface.
void TMainForm::InlineEditDone(TInlineEditor editor) {
  TTovalComponent* s = TovalModel().Selected();
  QLineEdit* e = InlineEdit(editor);
  if (s) {
    if (editor == ieSymbol)
      s->SetSymbol(e->text().toStdString());
    else
      s->SetText(e->text().toStdString());
  }
  e->hide();
  ScrollBox1->setFocus();
  UpdatePaintBox(false);
}

void TMainForm::UpdatePaintBox(bool Direct) {
  // Every change of the scheme comes through here: the area may have to grow, and the title may
  // have to mark unsaved changes. Both wait for the event loop, so that reading a scheme of many
  // components measures it once, not once per component.
  if (FDocument && !FFitPending) {
    FFitPending = true;
    QTimer::singleShot(0, this, [this] {
      FFitPending = false;
      if (FDocument)
        FitSurface();
    });
  }
  if (FTitleTimer && !FTitleTimer->isActive())
    FTitleTimer->start();
  if (Direct)
    ThePaintBox->repaint();
  else
    ThePaintBox->update();
}
