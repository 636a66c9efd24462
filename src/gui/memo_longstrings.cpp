#include "gui/memo_longstrings.h"

#include <QFontDatabase>

#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextEdit>

QStringList SplitLines(const QString& text) {
  QString s = text;
  s.replace("\r\n", "\n");
  s.replace('\r', '\n');
  if (s.isEmpty())
    return {};
  if (s.endsWith('\n'))
    s.chop(1);
  return s.split('\n');
}

TMemoLongstrings::TMemoLongstrings(QTextEdit* aMemo, QObject* parent) : QObject(parent) {
  SetMemo(aMemo);
}

void TMemoLongstrings::SetMemo(QTextEdit* aMemo) {
  if (FMemo)
    disconnect(FMemo, nullptr, this, nullptr);
  FMemo = aMemo;
  if (!FMemo)
    return;
  FMemo->setAcceptRichText(false);
  // The edit wraps at a fixed column so that no piece of a long line is longer than that; a
  // column is a character only in a fixed-pitch font.
  FMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  FMemo->setLineWrapMode(QTextEdit::FixedColumnWidth);
  FMemo->setLineWrapColumnOrWidth(FMaxLineLength);
  FMemo->setWordWrapMode(QTextOption::WrapAnywhere);
  connect(FMemo, &QTextEdit::textChanged, this, &TMemoLongstrings::MemoEdited);
  connect(FMemo, &QObject::destroyed, this, [this] { FMemo = nullptr; });
  UpdateMemo();
}

void TMemoLongstrings::SetStrings(int index, const QString& line) {
  FLines[index] = line;
  Changed();
}

void TMemoLongstrings::Add(const QString& line) {
  FLines.append(line);
  Changed();
}

void TMemoLongstrings::Insert(int index, const QString& line) {
  FLines.insert(index, line);
  Changed();
}

void TMemoLongstrings::Delete(int index) {
  FLines.removeAt(index);
  Changed();
}

void TMemoLongstrings::Clear() {
  FLines.clear();
  Changed();
}

void TMemoLongstrings::SetLines(const QStringList& lines) {
  FLines = lines;
  Changed();
}

QString TMemoLongstrings::Text() const {
  return FLines.join("\r\n");
}

void TMemoLongstrings::SetText(const QString& text) {
  SetLines(SplitLines(text));
}

void TMemoLongstrings::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0)
    UpdateMemo();
}

void TMemoLongstrings::Changed() {
  if (FUpdateCount == 0)
    UpdateMemo();
}

void TMemoLongstrings::UpdateMemo() {
  if (!FMemo)
    return;
  const QString display = FLines.join('\n');
  QSignalBlocker quiet(FMemo);
  if (FMemo->toPlainText() != display)
    FMemo->setPlainText(display);
}

void TMemoLongstrings::MemoEdited() {
  emit MemoChanged();
  if (!FMemo)
    return;
  QTextCursor cursor = FMemo->textCursor();
  const int caret = cursor.position();
  const int firstVisible = FMemo->verticalScrollBar()->value();
  // Every line end of the edit is a real one; a trailing one is a new, still empty line.
  const QString typed = FMemo->toPlainText();
  FLines = typed.isEmpty() ? QStringList() : typed.split('\n');
  // The edit already shows the list, so rendering only has to restore where the user was.
  const QString display = FLines.join('\n');
  if (FMemo->toPlainText() == display)
    return;
  UpdateMemo();
  cursor = FMemo->textCursor();
  cursor.setPosition(std::min(caret, static_cast<int>(display.size())));
  FMemo->setTextCursor(cursor);
  FMemo->verticalScrollBar()->setValue(firstVisible);
  FMemo->ensureCursorVisible();
}
