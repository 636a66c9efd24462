/*
 * Tests TMemoLongstrings bound to a QTextEdit. It shows a long stored line in pieces of 500
 * characters split by soft line separators, yet reads the line back whole. It splits text only on
 * real line ends, emits MemoChanged only for edits typed into the edit, holds rendering back
 * between BeginUpdate and EndUpdate, and renders into a newly bound edit. ShownLines measures the
 * laid-out lines and drops each piece's soft break, so its counts are visible characters.
 */
#include "gui/memo_longstrings.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QtTest>

namespace {

// The lengths of the lines the edit shows, paragraph after paragraph.
QList<int> ShownLines(QTextEdit& memo) {
  memo.document()->documentLayout(); // lays the text out
  memo.resize(800, 200);
  QList<int> lengths;
  for (QTextBlock b = memo.document()->begin(); b.isValid(); b = b.next()) {
    // Asking for the block's bounding rect makes the document layout lay this block out, so
    // b.layout() then holds its lines.
    memo.document()->documentLayout()->blockBoundingRect(b);
    QTextLayout* layout = b.layout();
    for (int i = 0; i < layout->lineCount(); ++i) {
      // A soft break ends the line it breaks.
      const QTextLine line = layout->lineAt(i);
      // The line's last character sits at textStart + textLength - 1. A first piece of 500
      // characters plus its separator has textLength 501, so index 500 is tested and found to be
      // the separator, giving 500.
      const bool soft = b.text().mid(line.textStart() + line.textLength() - 1, 1) ==
                        QString(QChar::LineSeparator);
      lengths << line.textLength() - (soft ? 1 : 0);
    }
  }
  return lengths;
}

} // namespace

class TestMemoLongstrings : public QObject {
  Q_OBJECT
private slots:
  void longLineShowsInPiecesAndReadsBackWhole() {
    QTextEdit memo;
    TMemoLongstrings list(&memo);
    const QString line = QString(1200, 'a');
    list.Add(line);
    // 1200 characters show as 500 + 500 + 200, yet the list still counts one line.
    QCOMPARE(ShownLines(memo), (QList<int>{500, 500, 200}));
    QCOMPARE(list.Count(), 1);
    // The raw text, separators included, is written back into the edit, and Lines still returns
    // the single 1200-character line.
    memo.setPlainText(memo.document()->toRawText());
    QCOMPARE(list.Lines(), QStringList{line});
  }

  void typingPastTheColumnWrapsOneCharacter() {
    QTextEdit memo;
    TMemoLongstrings list(&memo);
    memo.setFocus();
    QTest::keyClicks(&memo, QString(500, 'x'));
    QCOMPARE(ShownLines(memo), QList<int>{500});
    // 500 typed characters fill one piece exactly; the 501st starts a piece of its own.
    QTest::keyClicks(&memo, "y");
    QCOMPARE(ShownLines(memo), (QList<int>{500, 1}));
    QCOMPARE(list.Lines(), QStringList{QString(500, 'x') + "y"});
  }

  void realLineEndsSeparateLines() {
    QTextEdit memo;
    TMemoLongstrings list(&memo);
    // \r\n, a lone \r and a lone \n each end a line. The edit shows them all as \n, and Text joins
    // the lines with \r\n.
    list.SetText("a = 1\r\nb = 2\rc = 3\nd");
    QCOMPARE(list.Lines(), (QStringList{"a = 1", "b = 2", "c = 3", "d"}));
    QCOMPARE(memo.toPlainText(), QString("a = 1\nb = 2\nc = 3\nd"));
    QCOMPARE(list.Text(), QString("a = 1\r\nb = 2\r\nc = 3\r\nd"));
    memo.setFocus();
    memo.moveCursor(QTextCursor::End);
    // Return at the end adds an empty fifth line.
    QTest::keyClick(&memo, Qt::Key_Return);
    QCOMPARE(list.Count(), 5);
    QCOMPARE(memo.toPlainText(), QString("a = 1\nb = 2\nc = 3\nd\n"));
  }

  void onlyEditsInTheMemoSignal() {
    QTextEdit memo;
    TMemoLongstrings list(&memo);
    int edits = 0;
    connect(&list, &TMemoLongstrings::MemoChanged, [&] { ++edits; });
    // Add and SetStrings emit nothing; only the typed key below counts, once.
    list.Add("x");
    list.SetStrings(0, "y");
    QCOMPARE(edits, 0);
    memo.setFocus();
    QTest::keyClicks(&memo, "z");
    QCOMPARE(edits, 1);
  }

  void updateBracketRendersOnceAtItsEnd() {
    QTextEdit memo;
    TMemoLongstrings list(&memo);
    list.BeginUpdate();
    list.Add("one");
    list.Add("two");
    // Inside the bracket nothing has reached the edit yet.
    QCOMPARE(memo.toPlainText(), QString());
    list.EndUpdate();
    QCOMPARE(memo.toPlainText(), QString("one\ntwo"));
  }

  void bindingAnotherMemoRendersIntoIt() {
    QTextEdit first, second;
    TMemoLongstrings list(&first);
    list.Add("p = 2");
    // Rebinding renders the list into the new edit. Later changes to the old edit no longer reach
    // the list.
    list.SetMemo(&second);
    QCOMPARE(second.toPlainText(), QString("p = 2"));
    first.setPlainText("ignored");
    QCOMPARE(list.Lines(), QStringList{"p = 2"});
  }
};

QTEST_MAIN(TestMemoLongstrings)
#include "test_memo_longstrings.moc"
