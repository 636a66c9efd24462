/*
 * Shows one component's expression in a fixed-font, unwrapped memo, one stored line per memo line,
 * and hands the edited text back. SetExpression splits the stored text with ExpressionLines, and
 * Expression joins the memo's lines again. The TCompFrame keypad writes into the memo.
 */
#include "gui/dialogs/multiline_dlg.h"

#include "editor/component_edit.h"
#include "gui/dialogs/comp_frame.h"
#include "gui/dialogs/ok_cancel_row.h"
#include "gui/editor_context.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

TMultilineDialog::TMultilineDialog(TEditorContext& context) : QDialog(&context.Window) {
  setObjectName("MultilineDialog");
  setWindowTitle("Edit multi-line expression");

  ExpressionMemo = new QPlainTextEdit(this);
  ExpressionMemo->setObjectName("ExpressionMemo");
  ExpressionMemo->setAccessibleName("Expression");
  ExpressionMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  ExpressionMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  ExpressionMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  ExpressionMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  ExpressionMemo->setMinimumSize(560, 260);

  Btns = new TCompFrame(context, this);
  Btns->SetCurrentEdit(ExpressionMemo);

  QHBoxLayout* buttons = OkCancelRow(this, OKBtn, CancelBtn);
  // Neither button becomes default, so Enter in the dialog is not taken as OK.
  OKBtn->setAutoDefault(false);
  CancelBtn->setAutoDefault(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ExpressionMemo, 1);
  layout->addWidget(Btns);
  layout->addLayout(buttons);
}

TMultilineDialog::~TMultilineDialog() = default;

void TMultilineDialog::SetExpression(const std::string& expression) {
  QStringList lines;
  for (const std::string& line : ExpressionLines(expression))
    lines << QString::fromStdString(line);
  ExpressionMemo->setPlainText(lines.join('\n'));
  // The memo opens at its first line.
  ExpressionMemo->moveCursor(QTextCursor::Start);
}

std::string TMultilineDialog::Expression() const {
  std::string text;
  // split keeps empty pieces, so an empty memo gives "\r\n", and the lines "a" and "b" give
  // "a\r\nb\r\n".
  for (const QString& line : ExpressionMemo->toPlainText().split('\n'))
    text += line.toStdString() + "\r\n";
  return text;
}
