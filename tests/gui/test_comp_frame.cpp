/*
 * Drives the expression keypad frame through Qt Test. Its tool buttons, function list and
 * information list insert text into whichever edit was last set current, and a function wraps any
 * selection it is inserted over. init() builds a new main form and a frame on that form's editor
 * context before each test, and cleanup() destroys the frame before the form. Helpers find child
 * widgets by object name, double-click list items as a user does, and add named and connected
 * components to the form's model so the information list has entries. The last two tests drive the
 * multi-line expression dialog, whose Btns member is such a frame.
 */
#include "gui_test_helpers.h"

#include "expr/matlab_parser.h"
#include "gui/dialogs/comp_frame.h"
#include "gui/dialogs/multiline_dlg.h"

#include <QFontInfo>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <memory>

class TestCompFrame : public QObject {
  Q_OBJECT

  std::unique_ptr<TMainForm> form;
  // Rebuilt by init() for every test, so no keypad state carries from one test to the next.
  std::unique_ptr<TCompFrame> frame;
  TTovalModel& model() { return form->TovalModel(); }

  // qFatal ends the whole run on a missing name instead of returning null for a later call to
  // dereference.
  QToolButton* Key(const char* name) {
    auto* button = frame->findChild<QToolButton*>(name);
    if (!button)
      qFatal("no key %s", name);
    return button;
  }
  // Unlike Key, returns null when no list has that object name.
  QListWidget* List(const char* name) { return frame->findChild<QListWidget*>(name); }

  // Exact, case-sensitive match; if several items share the text, the first one found is used, and
  // null means none.
  QListWidgetItem* Item(QListWidget* list, const QString& text) {
    const auto found = list->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
  }

  // The item is scrolled into view first so its rect centre lies inside the viewport; the single
  // click before the double-click makes the item current, as a real user's first press does.
  void DoubleClick(QListWidget* list, QListWidgetItem* item) {
    QVERIFY(item);
    list->scrollToItem(item);
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  }

  TTovalComponent* Named(TComptype kind, const char* symbol, int x, int y) {
    TTovalComponent* c = model().AddComponent(x, y, kind);
    c->SetSymbol(symbol);
    return c;
  }

  // The connector sits at a fixed spot; Connect with true attaches the start end to from and with
  // false attaches the far end to to, so from becomes an input of to.
  TTovalComponent* Link(TTovalComponent* from, TTovalComponent* to) {
    TTovalComponent* c = model().AddComponent(150, 150, ctConnector);
    model().Connect(c, from, true);
    model().Connect(c, to, false);
    return c;
  }

private slots:
  void init() {
    form = std::make_unique<TMainForm>();
    frame = std::make_unique<TCompFrame>(form->EditorContext(), nullptr);
  }

  void cleanup() {
    frame.reset();
    form.reset();
  }

  // Apart from the four named buttons, every tool button in the frame must have a non-empty
  // accessible name and be at least 28 pixels high.
  void buttonsCarryHintsAndAccessibleNames() {
    QCOMPARE(Key("PowerBtn")->toolTip(), QString("power"));
    QCOMPARE(Key("AndBtn")->accessibleName(), QString("logical and"));
    QCOMPARE(Key("SpaceBtn")->toolTip(), QString("space"));
    QCOMPARE(Key("Key7")->accessibleName(), QString("7"));
    for (QToolButton* button : frame->findChildren<QToolButton*>()) {
      QVERIFY(!button->accessibleName().isEmpty());
      QVERIFY(button->minimumHeight() >= 28);
    }
  }

  // Each key appends its text at the caret: "1", "+", "2", " ", "<=", "&&" give "1+2 <=&&", 8
  // characters, with the caret at the end.
  void keysInsertIntoALineEdit() {
    QLineEdit edit;
    frame->SetCurrentEdit(&edit);
    QCOMPARE(frame->CurrentEdit(), &edit);
    for (const char* key : {"Key1", "PlusBtn", "Key2", "SpaceBtn", "LessEqualBtn", "AndBtn"})
      Key(key)->click();
    QCOMPARE(edit.text(), QString("1+2 <=&&"));
    QCOMPARE(edit.cursorPosition(), 8);
    // The keys edit as typing does, so undo takes them back.
    QVERIFY(edit.isUndoAvailable());
    edit.undo();
    // Only a drop in length is required, not an exact earlier text.
    QVERIFY(edit.text().size() < 8);
  }

  // The caret sits at position 1, after "a", so "*" and "3" go in there: "a*3\nb", with the caret
  // at 1 + 2 = 3.
  void keysInsertIntoAPlainTextEdit() {
    QPlainTextEdit memo;
    memo.setPlainText("a\nb");
    QTextCursor cursor = memo.textCursor();
    cursor.setPosition(1);
    memo.setTextCursor(cursor);
    frame->SetCurrentEdit(&memo);
    Key("TimesBtn")->click();
    Key("Key3")->click();
    QCOMPARE(memo.toPlainText(), QString("a*3\nb"));
    QCOMPARE(memo.textCursor().position(), 3);
  }

  // setSelection(2, 3) selects "x*y"; sin() is put around it and the caret lands before the
  // closing parenthesis: 2 + 4 for "sin(" + 3 = 9.
  void aFunctionWrapsTheSelection() {
    QLineEdit edit("1+x*y");
    frame->SetCurrentEdit(&edit);
    edit.setSelection(2, 3);
    QListWidget* functions = List("FunctionList");
    QListWidgetItem* sine = Item(functions, "sin()");
    QVERIFY(sine);
    QVERIFY(!sine->toolTip().isEmpty());
    DoubleClick(functions, sine);
    QCOMPARE(edit.text(), QString("1+sin(x*y)"));
    QCOMPARE(edit.cursorPosition(), 9);
  }

  // The whole "a\nb" is wrapped, leaving the caret at 4 + 3 = 7 before ")". With no selection
  // left, "max(,)" is inserted at 7 and the caret again stops before its final parenthesis: 7 + 5
  // for "max(," = 12.
  void aFunctionWrapsAMultiLineSelectionInATextEdit() {
    QTextEdit memo;
    memo.setPlainText("a\nb");
    memo.selectAll();
    frame->SetCurrentEdit(&memo);
    frame->InsertText("abs()");
    QCOMPARE(memo.toPlainText(), QString("abs(a\nb)"));
    QCOMPARE(memo.textCursor().position(), 7);
    frame->InsertText("max(,)");
    QCOMPARE(memo.toPlainText(), QString("abs(a\nbmax(,))"));
    QCOMPARE(memo.textCursor().position(), 12);
  }

  // Positions count QString characters, not UTF-8 bytes: 1 before the selection + 5 for "sqrt(" +
  // the 1 selected character = 7.
  void nonAsciiTextKeepsPositions() {
    QLineEdit edit(QString::fromUtf8("\xC3\xA9t\xC3\xA9"));
    edit.setSelection(1, 1);
    frame->SetCurrentEdit(&edit);
    frame->InsertText("sqrt()");
    QCOMPARE(edit.text(), QString::fromUtf8("\xC3\xA9sqrt(t)\xC3\xA9"));
    QCOMPARE(edit.cursorPosition(), 7);
  }

  // The parser learns the call first and the frame is built afterwards; its list still omits that
  // function while holding more than 20 others.
  void generatedFunctionsAreNotListed() {
    model().Parser().AddExpressionNoCheck("mystery(q)");
    TCompFrame fresh(form->EditorContext(), nullptr);
    auto* functions = fresh.findChild<QListWidget*>("FunctionList");
    QVERIFY(functions->count() > 20);
    QVERIFY(functions->findItems("mystery()", Qt::MatchExactly).isEmpty());
  }

  // Both components are linked into a, so the list holds k and then f(), with "()" added for the
  // user function. The tooltip carries the parameter's expression.
  void availableInformationListsConnectedComponents() {
    TTovalComponent* target = Named(ctAuxilvar, "a", 300, 100);
    TTovalComponent* k = Named(ctParameter, "k", 100, 100);
    k->SetExpression("2");
    TTovalComponent* f = Named(ctUserFunction, "f", 100, 250);
    Link(k, target);
    Link(f, target);
    frame->SetComponent(target);
    QVERIFY(frame->isEnabled());
    QListWidget* info = List("InfoList");
    QCOMPARE(info->count(), 2);
    QCOMPARE(info->item(0)->text(), QString("k"));
    QCOMPARE(info->item(1)->text(), QString("f()"));
    QVERIFY(info->item(0)->toolTip().contains("k = 2"));

    QLineEdit edit;
    frame->SetCurrentEdit(&edit);
    // "k" and then "f()" are appended, giving "kf()"; the caret stops before the last ")": 1 + 2
    // for "f(" = 3.
    DoubleClick(info, info->item(0));
    DoubleClick(info, info->item(1));
    QCOMPARE(edit.text(), QString("kf()"));
    QCOMPARE(edit.cursorPosition(), 3);
  }

  // A connector and a cloud both disable the frame, its keys and the function list and leave the
  // information list empty; selecting the parameter turns the frame back on.
  void aConnectorOrCloudDisablesTheKeypad() {
    TTovalComponent* k = Named(ctParameter, "k", 100, 100);
    TTovalComponent* connector = Link(k, Named(ctAuxilvar, "a", 300, 100));
    frame->SetVectorizeVisible(true);
    frame->SetComponent(connector);
    QVERIFY(!frame->isEnabled());
    QVERIFY(!Key("Key1")->isEnabled());
    QVERIFY(!List("FunctionList")->isEnabled());
    QCOMPARE(List("InfoList")->count(), 0);
    frame->SetComponent(model().AddComponent(400, 400, ctCloud));
    QVERIFY(!frame->isEnabled());
    frame->SetComponent(k);
    QVERIFY(frame->isEnabled());
  }

  // The vectorize key is hidden until SetVectorizeVisible(true). It adds a dot before "*", "^" and
  // "/" where none stands yet, so "c.*d" stays as it is while "/e" becomes "./e".
  void vectorizeAppliesToTheCurrentEdit() {
    frame->show();
    QVERIFY(Key("VectBtn")->isHidden());
    frame->SetVectorizeVisible(true);
    QVERIFY(!Key("VectBtn")->isHidden());
    QCOMPARE(Key("VectBtn")->toolTip(), QString("Vectorize expression (add dots)"));
    QPlainTextEdit memo;
    memo.setPlainText("a*b^2\nc.*d/e");
    frame->SetCurrentEdit(&memo);
    Key("VectBtn")->click();
    QCOMPARE(memo.toPlainText(), QString("a.*b.^2\nc.*d./e"));
    frame->SetVectorizeVisible(false);
    QVERIFY(Key("VectBtn")->isHidden());
  }

  // The literal backslash-n pairs passed to SetExpression become line breaks (three blocks), and
  // Expression() writes "\r\n" after every line, the last one included.
  void multilinePromptRoundTrip() {
    TMultilineDialog dialog(form->EditorContext());
    QCOMPARE(dialog.windowTitle(), QString("Edit multi-line expression"));
    QCOMPARE(dialog.Btns->CurrentEdit(), dialog.ExpressionMemo);
    QVERIFY(dialog.ExpressionMemo->font().fixedPitch() ||
            QFontInfo(dialog.ExpressionMemo->font()).fixedPitch());
    dialog.SetExpression("a = 1;\\nb = 2;\\nc = a+b;");
    QCOMPARE(dialog.ExpressionMemo->document()->blockCount(), 3);
    QCOMPARE(dialog.ExpressionMemo->textCursor().position(), 0);
    QCOMPARE(dialog.Expression(), std::string("a = 1;\r\nb = 2;\r\nc = a+b;\r\n"));

    // The keypad writes into the memo at the caret.
    dialog.Btns->InsertText("(");
    // SetExpression leaves the caret at 0, so "(" goes before the first line's "a".
    QCOMPARE(dialog.ExpressionMemo->toPlainText().left(2), QString("(a"));
  }

  // Each timer fires only after exec() has started its event loop: Escape has to reject the
  // dialog, and OK has to accept it.
  void escapeDoesNotApply() {
    TMultilineDialog dialog(form->EditorContext());
    dialog.SetExpression("x");
    QTimer::singleShot(0, [&dialog] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QTimer::singleShot(0, [&dialog] { dialog.findChild<QPushButton*>("OKBtn")->click(); });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
  }
};

QTEST_MAIN(TestCompFrame)
#include "test_comp_frame.moc"
