/*
 * A Qt Test suite that drives the matrix dialog only through its public widgets, actions and
 * model. Each test binds the dialog to a caller's text with Open, acts on the table model, the
 * counters, the tabs, the popup actions or the buttons, and then checks the resulting command
 * text, the table contents and the caller's text. init builds a fresh main form, dialog and caller
 * memo before every test, and cleanup resets the form, which also takes the memo and its
 * TMemoLongstrings wrapper because both are parented to it. The clipboard is global and is set
 * explicitly by each test that reads it.
 */
#include "gui_test_helpers.h"

#include "gui/dialogs/matrix_dialog.h"
#include "gui/memo_longstrings.h"

#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>

class TestMatrixDialog : public QObject {
  Q_OBJECT

  std::unique_ptr<TMainForm> form;
  // Recreated by init for every test from the new form's editor context.
  TMatrixDialog* dlg = nullptr;
  // The caller's expression and its memo.
  QTextEdit* callerMemo = nullptr;
  // Wraps callerMemo; the dialog reads its starting command from this and writes the result back
  // to it on OK.
  TMemoLongstrings* callerText = nullptr;

  QAbstractItemModel* table() { return dlg->TableGrid->model(); }
  QString command() { return QString::fromStdString(dlg->CommandText()); }
  QString cell(int row, int col) { return table()->index(row, col).data().toString(); }
  // Width is the column count, so a two-row, three-column matrix gives QSize(3, 2), the same order
  // the cases below use.
  QSize tableSize() { return {table()->columnCount(), table()->rowCount()}; }
  // Same column-first order as tableSize, so the two sizes can be compared directly.
  QSize counters() { return {dlg->ColUpDown->value(), dlg->RowUpDown->value()}; }

  // Opens the dialog on the caller's text as the component and error dialogs do.
  void Open(const QString& text) {
    // The text is set before binding so the dialog parses it when shown; without a bound text,
    // show is refused, as showingWithoutATextIsRefused checks.
    callerText->SetText(text);
    dlg->SetExpressionLongMemo(callerText);
    dlg->show();
    QVERIFY(dlg->isVisible());
  }

  // A cell edit as the table's editor commits it.
  void Edit(int row, int col, const QString& text) {
    // setData reports whether the cell changed, so this also fails when the text equals what the
    // cell already holds.
    QVERIFY(table()->setData(table()->index(row, col), text, Qt::EditRole));
  }

  // Rows are set before columns, and each counter change is applied on its own, so the table
  // briefly takes the new-rows-by-old-columns shape.
  void SetSize(int rows, int cols) {
    dlg->RowUpDown->setValue(rows);
    dlg->ColUpDown->setValue(cols);
  }

private slots:
  void init() {
    form = std::make_unique<TMainForm>();
    dlg = new TMatrixDialog(form->EditorContext());
    callerMemo = new QTextEdit(form.get());
    callerText = new TMemoLongstrings(callerMemo, form.get());
  }
  // Destroys the form and the caller memo parented to it; init replaces every pointer before the
  // next test.
  void cleanup() { form.reset(); }

  void controlsCarryTheirNamesAndDefaults() {
    QCOMPARE(dlg->windowTitle(), QString("Edit a vector or matrix"));
    QCOMPARE(dlg->size(), QSize(680, 535));
    // Looked up by object name, so these names are part of what other code relies on and must not
    // change.
    for (const char* name :
         {"ComponentLabel", "RowUpDown", "ColUpDown", "PageControl1", "TabSheet1", "TabSheet2",
          "TableGrid", "Error2Label", "ErrorLabel", "ExpressionMemo1", "FunctionsCombo", "BitBtn1",
          "BitBtn2", "PopupMenu1"})
      QVERIFY2(dlg->findChild<QObject*>(name), name);
    QCOMPARE(dlg->ComponentLabel->text(), QString("Component name:"));
    QCOMPARE(dlg->PageControl1->tabText(0), QString("Values in Table"));
    QCOMPARE(dlg->PageControl1->tabText(1), QString("MATLAB command"));
    QCOMPARE(dlg->Error2Label->text(),
             QString("Cannot update table due to a syntax error or unsupported function in "
                     "MATLAB command"));
    QVERIFY(dlg->Error2Label->isHidden());
    QCOMPARE(dlg->ErrorLabel->palette().color(QPalette::WindowText), QColor(0x80, 0, 0));
    for (QSpinBox* counter : {dlg->RowUpDown, dlg->ColUpDown}) {
      QCOMPARE(counter->minimum(), 1);
      QCOMPARE(counter->maximum(), 1000000);
      QCOMPARE(counter->value(), 1);
    }
    QCOMPARE(dlg->BitBtn1->text(), QString("OK"));
    QCOMPARE(dlg->BitBtn2->text(), QString("Cancel"));
    QStringList items;
    for (QAction* a : dlg->PopupMenu1->actions())
      items << (a->isSeparator() ? "-" : a->text() + " " + a->shortcut().toString());
    QCOMPARE(items, QStringList({"&Undo Ctrl+Z", "&Redo ", "-", "&Copy Ctrl+C", "&Paste Ctrl+V",
                                 "Select &All Ctrl+A"}));
    QVERIFY(dlg->FunctionsCombo->findText("sin()") >= 0);
    QVERIFY(dlg->FunctionsCombo->findText("max(,)") >= 0);
    QVERIFY(dlg->FunctionsCombo->findText("pi") >= 0);
    // The combo holds function templates only, not names like these.
    QCOMPARE(dlg->FunctionsCombo->findText("t"), -1);
    QCOMPARE(dlg->FunctionsCombo->findText("NAN"), -1);
  }

  void showingWithoutATextIsRefused() {
    QSignalSpy rejected(dlg, &QDialog::rejected);
    dlg->show();
    // show on an unbound dialog rejects at once, emitting rejected exactly once.
    QVERIFY(!dlg->isVisible());
    QCOMPARE(rejected.count(), 1);
    QCOMPARE(dlg->exec(), int(QDialog::Rejected));
    // The binding ends when the dialog hides.
    Open("1");
    dlg->BitBtn2->click();
    QVERIFY(!dlg->ExpressionLongMemo());
    dlg->show();
    QVERIFY(!dlg->isVisible());
  }

  void literalFillsTheTable() {
    Open("[1 2 3; 4 5 6]");
    QCOMPARE(dlg->PageControl1->currentWidget(), dlg->TabSheet1);
    QCOMPARE(tableSize(), QSize(3, 2));
    QCOMPARE(counters(), QSize(3, 2));
    QCOMPARE(cell(1, 2), QString("6"));
    QVERIFY(dlg->Error2Label->isHidden());
    QVERIFY(dlg->ErrorLabel->text().isEmpty());
    QVERIFY(!dlg->Undo1->isEnabled());
    QVERIFY(!dlg->Redo1->isEnabled());
  }

  // An unparsable command switches to the command page and leaves the table at its 1x1
  // placeholder.
  void failedParseShowsTheCommandPage() {
    Open("zeros(a)");
    QCOMPARE(dlg->PageControl1->currentWidget(), dlg->TabSheet2);
    QVERIFY2(dlg->ErrorLabel->text().contains("'a' is not a valid integer value"),
             qPrintable(dlg->ErrorLabel->text()));
    QVERIFY(!dlg->Error2Label->isHidden());
    QCOMPARE(tableSize(), QSize(1, 1));
    QCOMPARE(cell(0, 0), QString("NaN"));
    // Entering the table page leaves the table as it was.
    dlg->PageControl1->setCurrentWidget(dlg->TabSheet1);
    QCOMPARE(cell(0, 0), QString("NaN"));
    QVERIFY(!dlg->Error2Label->isHidden());
  }

  void aMatrixWithAMissingFirstCellIsShown() {
    Open("[NaN 1]");
    QCOMPARE(dlg->PageControl1->currentWidget(), dlg->TabSheet1);
    QVERIFY(dlg->Error2Label->isHidden());
    // A missing value read from a valid literal shows as an empty cell, unlike the placeholder
    // text of a failed parse.
    QCOMPARE(cell(0, 0), QString(""));
    QCOMPARE(cell(0, 1), QString("1"));
  }

  void editedCellsRewriteTheCommand() {
    Open("[1 2 3; 4 5 6]");
    for (int row = 0; row < 2; ++row)
      for (int col = 0; col < 3; ++col)
        Edit(row, col, "7");
    // A matrix whose cells all hold one value collapses to value plus zeros of its size, here 7
    // over 2x3.
    QCOMPARE(command(), QString("7+zeros(2,3)"));
    Edit(0, 0, "1");
    // One differing cell forces a full literal with commas between columns and semicolons between
    // rows.
    QCOMPARE(command(), QString("[1,7,7;7,7,7]"));
    // Retyping what a cell holds is no change.
    QVERIFY(!table()->setData(table()->index(0, 0), "1", Qt::EditRole));
    dlg->PageControl1->setCurrentWidget(dlg->TabSheet2);
    QCOMPARE(dlg->ExpressionMemo1->toPlainText(), QString("[1,7,7;7,7,7]"));
  }

  void typingInACellFollowsEveryKey() {
    Open("[1 2]");
    dlg->TableGrid->edit(table()->index(0, 1));
    auto* editor = dlg->TableGrid->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "4");
    // The command follows each keystroke in the open editor, before the edit is committed.
    QCOMPARE(command(), QString("[1,4]"));
    QTest::keyClicks(editor, "2");
    QCOMPARE(command(), QString("[1,42]"));
  }

  void sizeChangesAdaptTheCommand() {
    struct Case {
      QString Text;
      int Rows, Cols;
      QString Command;
      QStringList FirstColumn;
    };
    // Shrinking a constant matrix to 1x1 leaves the bare value; growing a literal pads new cells
    // with 0; a constant matrix stays in constant form at its new size; ones(2) is rewritten with
    // both sizes given.
    const Case cases[] = {
        {"7+zeros(2,3)", 1, 1, "7", {"7"}},
        {"[1 2; 3 4]", 3, 3, "[1,2,0;3,4,0;0,0,0]", {"1", "3", "0"}},
        {"[5 5]", 2, 2, "5+zeros(2,2)", {"5", "5"}},
        {"ones(2)", 3, 2, "ones(3,2)", {"1", "1", "1"}},
    };
    for (const Case& c : cases) {
      Open(c.Text);
      SetSize(c.Rows, c.Cols);
      QCOMPARE(command(), c.Command);
      QCOMPARE(tableSize(), QSize(c.Cols, c.Rows));
      QStringList firstColumn;
      for (int row = 0; row < c.Rows; ++row)
        firstColumn << cell(row, 0);
      QCOMPARE(firstColumn, c.FirstColumn);
      // Cancel unbinds the dialog so the next Open starts from its own text.
      dlg->BitBtn2->click();
    }
    Open("[1 2; 3 4]");
    SetSize(3, 3);
    QCOMPARE(cell(1, 1), QString("4"));
    QCOMPARE(cell(2, 2), QString("0"));
  }

  void typedSizeCountsWhenEntered() {
    Open("[1;2;3]");
    dlg->RowUpDown->setFocus();
    dlg->RowUpDown->selectAll();
    QTest::keyClicks(dlg->RowUpDown, "12");
    // Typed digits are not applied yet, so the command is unchanged.
    QCOMPARE(command(), QString("[1;2;3]"));
    // Enter takes the size, then OK as the default button.
    QTest::keyClick(dlg->RowUpDown, Qt::Key_Return);
    QVERIFY(!dlg->isVisible());
    // Twelve rows of one column: the three given values followed by nine zeros.
    QCOMPARE(callerText->Text(), QString("[1;2;3;0;0;0;0;0;0;0;0;0]"));
    QCOMPARE(dlg->RowUpDown->value(), 12);
  }

  void aSizeBeyondTheCellLimitIsRefused() {
    const QStringList texts{"[1 2 3 4 5]", "ones(1,5)"};
    for (const QString& text : texts) {
      Open(text);
      // 1000000 rows times 5 columns is 5,000,000 cells, which is refused; the counters fall back
      // to 5x1 and the command stays as typed.
      dlg->RowUpDown->setValue(1000000);
      QVERIFY2(dlg->ErrorLabel->text().contains("too large"), qPrintable(dlg->ErrorLabel->text()));
      QVERIFY(!dlg->Error2Label->isHidden());
      QCOMPARE(counters(), QSize(5, 1));
      QCOMPARE(command(), text);
      QCOMPARE(tableSize(), QSize(5, 1));
      dlg->BitBtn2->click();
    }
  }

  void pasteFillsTheTableOrReplacesTheCommand() {
    Open("[9 9 9]");
    QApplication::clipboard()->setText("1\t2\r\n3\t4\r\n");
    dlg->Paste1->trigger();
    QCOMPARE(tableSize(), QSize(3, 2));
    QCOMPARE(counters(), QSize(3, 2));
    // The 2x2 block lands at the top left; the old third cell of row one survives, and the cell
    // added to row two stays empty.
    QCOMPARE(command(), QString("[1,2,9;3,4,]"));
    // A single line without tabs is a command, also with its line end.
    QApplication::clipboard()->setText("ones(3)\r\n");
    dlg->PageControl1->setCurrentWidget(dlg->TabSheet2);
    dlg->Paste1->trigger();
    QCOMPARE(command(), QString("ones(3)"));
    QCOMPARE(tableSize(), QSize(3, 3));
    QCOMPARE(cell(2, 2), QString("1"));
  }

  void copyTakesTheCommandOrTheSelectedCells() {
    Open("[1 2 3; 4 5 6]");
    dlg->TableGrid->selectionModel()->select(
        QItemSelection(table()->index(0, 1), table()->index(1, 2)), QItemSelectionModel::Select);
    dlg->Copy1->trigger();
    // Selected cells are copied as tab-separated rows, each ending in CRLF.
    QCOMPARE(QApplication::clipboard()->text(), QString("2\t3\r\n5\t6\r\n"));
    dlg->SelectAll1->trigger();
    dlg->Copy1->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QString("1\t2\t3\r\n4\t5\t6\r\n"));
    dlg->PageControl1->setCurrentWidget(dlg->TabSheet2);
    dlg->Copy1->trigger();
    // On the command page the command is copied exactly as it was written, not in the reformatted
    // literal form.
    QCOMPARE(QApplication::clipboard()->text(), QString("[1 2 3; 4 5 6]"));
    dlg->SelectAll1->trigger();
    QCOMPARE(dlg->ExpressionMemo1->textCursor().selectedText(), QString("[1 2 3; 4 5 6]"));
  }

  void undoAndRedoStepThroughTheCommands() {
    Open("[1 2]");
    Edit(0, 0, "3");
    Edit(0, 1, "4");
    QCOMPARE(command(), QString("[3,4]"));
    QVERIFY(dlg->Undo1->isEnabled());
    QVERIFY(!dlg->Redo1->isEnabled());
    dlg->Undo1->trigger();
    // Each edit is one undo step, and undo restores the cells as well as the command.
    QCOMPARE(command(), QString("[3,2]"));
    QCOMPARE(cell(0, 1), QString("2"));
    dlg->Undo1->trigger();
    // The first undo step returns to the caller's text verbatim.
    QCOMPARE(command(), QString("[1 2]"));
    QVERIFY(!dlg->Undo1->isEnabled());
    QVERIFY(dlg->Redo1->isEnabled());
    dlg->Redo1->trigger();
    dlg->Redo1->trigger();
    QCOMPARE(command(), QString("[3,4]"));
    QCOMPARE(cell(0, 0), QString("3"));
    QVERIFY(!dlg->Redo1->isEnabled());
    // Showing again starts an empty history.
    dlg->BitBtn2->click();
    Open("[1 2]");
    // Reopening starts an empty history.
    QVERIFY(!dlg->Undo1->isEnabled());
  }

  void typedCommandIsUndoneByTheShortcut() {
    Open("ones(2)");
    dlg->PageControl1->setCurrentWidget(dlg->TabSheet2);
    dlg->activateWindow();
    // Shortcuts only reach the memo once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(dlg));
    dlg->ExpressionMemo1->setFocus();
    dlg->ExpressionMemo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(dlg->ExpressionMemo1, "+1");
    QCOMPARE(command(), QString("ones(2)+1"));
    QTest::keyClick(dlg->ExpressionMemo1, Qt::Key_Z, Qt::ControlModifier);
    // Ctrl+Z undoes the memo's typing one key at a time, removing only the "1".
    QCOMPARE(command(), QString("ones(2)+"));
    // Ctrl+V is the dialog's paste: a one-line text replaces the whole command.
    QApplication::clipboard()->setText("eye(2)");
    QTest::keyClick(dlg->ExpressionMemo1, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(command(), QString("eye(2)"));
    dlg->PageControl1->setCurrentWidget(dlg->TabSheet1);
    // The pasted eye(2) is parsed into the table when the table page is entered.
    QCOMPARE(cell(1, 1), QString("1"));
    QCOMPARE(cell(0, 1), QString("0"));
  }

  void functionTemplatesWrapTheSelection() {
    Open("x");
    dlg->PageControl1->setCurrentWidget(dlg->TabSheet2);
    dlg->ExpressionMemo1->selectAll();
    dlg->FunctionsCombo->setCurrentText("max(,)");
    dlg->FunctionsComboSelect();
    QCOMPARE(command(), QString("max(x,)"));
    // The selection becomes the first argument, and the cursor lands after the comma, in the empty
    // second slot.
    QCOMPARE(dlg->ExpressionMemo1->textCursor().position(), 6);
    dlg->FunctionsCombo->setCurrentText("sin()");
    dlg->FunctionsComboSelect();
    QCOMPARE(command(), QString("max(x,sin())"));
    // The new template goes in at the cursor, and the cursor stops inside its parentheses.
    QCOMPARE(dlg->ExpressionMemo1->textCursor().position(), 10);
    // One insertion is one step back.
    dlg->Undo1->trigger();
    QCOMPARE(command(), QString("max(x,)"));
  }

  void okKeepsTheEditAndCancelDropsIt() {
    Open("[1 2]");
    Edit(0, 1, "5");
    SetSize(2, 2);
    dlg->BitBtn1->click();
    QVERIFY(!dlg->isVisible());
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    // OK writes the rewritten command, including the size change, into the caller's text and
    // through to its memo.
    QCOMPARE(callerText->Text(), QString("[1,5;0,0]"));
    QCOMPARE(callerMemo->toPlainText(), QString("[1,5;0,0]"));
    // The counters keep the accepted size after the dialog hides.
    QCOMPARE(counters(), QSize(2, 2));

    Open("[1 2]");
    Edit(0, 1, "5");
    dlg->BitBtn2->click();
    QCOMPARE(dlg->result(), int(QDialog::Rejected));
    // Cancel leaves the caller's text as it was.
    QCOMPARE(callerText->Text(), QString("[1 2]"));
  }
};

// Creates the application object needed by the widgets and runs each private slot, with init and
// cleanup around every test.
QTEST_MAIN(TestMatrixDialog)
#include "test_matrix_dialog.moc"
