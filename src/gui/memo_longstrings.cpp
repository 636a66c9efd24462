/*
 * Keeps a list of whole lines in step with a plain-text edit, which shows each line longer than
 * FMaxLineLength cut into pieces joined by soft breaks (U+2028). List changes go through Changed,
 * which renders at once unless a BeginUpdate bracket is open; in that case EndUpdate renders when
 * the last bracket closes. Typing arrives in MemoEdited, which drops the soft breaks to rebuild
 * the list and, if the wrapping no longer matches, renders again and puts the caret and scroll
 * position back. Rendering blocks the edit's signals, so the list's own writes never come back as
 * typed edits.
 */
#include "gui/memo_longstrings.h"

#include <QFontDatabase>

#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QTextEdit>

// CR LF is replaced before lone CR, so a CR LF pair gives one line end rather than two. Example:
// "a\r\nb\r" becomes "a\nb\n", loses its last '\n' and splits into ["a", "b"]; an empty text gives
// no lines rather than one empty line.
QStringList SplitLines(const QString& text) {
  QString s = text;
  s.replace("\r\n", "\n");
  s.replace('\r', '\n');
  if (s.isEmpty())
    return {};
  // Only one final line end is dropped: "a\n\n" gives ["a", ""].
  if (s.endsWith('\n'))
    s.chop(1);
  return s.split('\n');
}

TMemoLongstrings::TMemoLongstrings(QTextEdit* aMemo, QObject* parent) : QObject(parent) {
  SetMemo(aMemo);
}

void TMemoLongstrings::SetMemo(QTextEdit* aMemo) {
  // The previous edit's textChanged and destroyed connections go, so it no longer rewrites this
  // list or clears FMemo.
  if (FMemo)
    disconnect(FMemo, nullptr, this, nullptr);
  FMemo = aMemo;
  if (!FMemo)
    return;
  FMemo->setAcceptRichText(false);
  // Only the soft breaks wrap, so every shown piece is a whole piece.
  FMemo->setLineWrapMode(QTextEdit::NoWrap);
  connect(FMemo, &QTextEdit::textChanged, this, &TMemoLongstrings::MemoEdited);
  // Once the edit is gone FMemo is null, and UpdateMemo and MemoEdited return early.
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

namespace {
const QChar SoftBreak = QChar::LineSeparator;
} // namespace

QString TMemoLongstrings::MemoText() const {
  // toRawText keeps soft breaks as U+2028 and blocks as U+2029, whereas toPlainText would turn
  // both into '\n' and soft breaks could no longer be told from real line ends.
  QString raw = FMemo->document()->toRawText();
  raw.replace(QChar::ParagraphSeparator, '\n');
  return raw;
}

// Example with FMaxLineLength 500: a 1200-character line becomes 500 characters, a soft break, 500
// more, a soft break and the last 200. An empty line adds nothing between its '\n's, and an empty
// list gives an empty text.
QString TMemoLongstrings::DisplayText() const {
  QString display;
  for (int i = 0; i < FLines.size(); ++i) {
    if (i > 0)
      display += '\n';
    const QString& line = FLines[i];
    for (int at = 0; at < line.size(); at += FMaxLineLength) {
      if (at > 0)
        display += SoftBreak;
      display += line.mid(at, FMaxLineLength);
    }
  }
  return display;
}

void TMemoLongstrings::UpdateMemo() {
  if (!FMemo)
    return;
  const QString display = DisplayText();
  // Blocking the edit's signals keeps setPlainText from reaching MemoEdited; the comparison leaves
  // an edit that already matches alone, caret and scroll included.
  QSignalBlocker quiet(FMemo);
  if (MemoText() != display)
    FMemo->setPlainText(display);
}

void TMemoLongstrings::MemoEdited() {
  // Emitted for every typed change, before the early returns below.
  emit MemoChanged();
  if (!FMemo)
    return;
  QString typed = MemoText();
  // The caret and the first visible line are remembered in characters of the list.
  const int caret = FMemo->textCursor().position();
  // Example: a caret at 503 with one soft break before it stands at 502 in the list.
  const int caretInList = caret - static_cast<int>(typed.left(caret).count(SoftBreak));
  const int firstVisible = FMemo->verticalScrollBar()->value();
  typed.remove(SoftBreak);
  // A trailing line end is a new line the user is about to fill.
  FLines = typed.isEmpty() ? QStringList() : typed.split('\n');
  const QString display = DisplayText();
  if (MemoText() == display)
    return;
  UpdateMemo();
  int position = 0;
  // Counts only real characters of the new display, so the caret lands after caretInList of them.
  // Example: caretInList 500 with lines wrapped at 500 stops at 500, before the soft break.
  for (int seen = 0; position < display.size() && seen < caretInList; ++position)
    if (display[position] != SoftBreak)
      ++seen;
  QTextCursor cursor = FMemo->textCursor();
  cursor.setPosition(position);
  FMemo->setTextCursor(cursor);
  // setPlainText moves the view; the old first visible line comes back, and ensureCursorVisible
  // scrolls only if the caret now lies outside it.
  FMemo->verticalScrollBar()->setValue(firstVisible);
  FMemo->ensureCursorVisible();
}
