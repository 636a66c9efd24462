// The main window as the scheme model's host: the reports that reach the in-place editors, the
// status bar, the tools the model enables, questions and text measurement.
#include "gui/main_form.h"

#include "gui/dialogs/select_dlg.h"
#include "gui/dialogs/symbol_error_dlg.h"
#include "gui/inplace_editors.h"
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

// The model's reports on the selection reach the in-place editors; there are none while the
// window is being built.
void TMainForm::SelectionLeaving(TTovalComponent& comp) {
  if (FInplaceEditors)
    FInplaceEditors->Controller().SelectionLeaving(comp);
}

void TMainForm::ComponentSelected(const TTovalComponent& comp) {
  if (FInplaceEditors)
    FInplaceEditors->Controller().ComponentSelected(comp);
}

void TMainForm::SelectionCleared() {
  if (FInplaceEditors)
    FInplaceEditors->Controller().SelectionCleared();
}

void TMainForm::SelectedRestored(const TTovalComponent& comp) {
  if (FInplaceEditors)
    FInplaceEditors->Controller().SelectedRestored(comp);
}

void TMainForm::SelectedRenamed(const TTovalComponent& comp) {
  if (FInplaceEditors)
    FInplaceEditors->Controller().SelectedRenamed(comp);
}

void TMainForm::ConnectOffered(const TTovalComponent& dragged, bool offered) {
  if (FInplaceEditors)
    FInplaceEditors->Controller().ConnectOffered(dragged, offered);
}

void TMainForm::SetEditorText(TInlineEditor editor, const std::string& text) {
  FInplaceEditors->SetEditorText(editor, text);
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
  QLineEdit* e = FInplaceEditors->LabelEdit(editor);
  if (const TTovalComponent* s = TovalModel().Selected())
    e->setText(QString::fromStdString(editor == ieSymbol ? s->Symbol() : s->Text()));
  e->hide();
  ScrollBox1->setFocus();
  UpdatePaintBox(false);
}

// Enter in an in-place editor stores its text at once and hands the keys back to the surface.
void TMainForm::InlineEditDone(TInlineEditor editor) {
  TTovalComponent* s = TovalModel().Selected();
  QLineEdit* e = FInplaceEditors->LabelEdit(editor);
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
