/*
 * Qt Test suite for the scheme check dialog TErrorDlg and the symbol dialog TSymbolErrorDlg,
 * working on the model of a fresh TMainForm in every test. The symbol dialog is built on the form,
 * and the error dialog is built from the form's editor context and the symbol dialog. Tests build
 * components with Named, Link and Aux, start a check with Execute, ExecuteUnits or Run, then read
 * labels, visibility, the window title and the model's selection. Calls that block in a modal box
 * get their answers queued beforehand on zero-delay timers, through TDialogScript for the symbol
 * dialog and ReadNextMessage for message boxes.
 */
#include "gui_test_helpers.h"

#include "gui/dialogs/error_dlg.h"
#include "gui/dialogs/symbol_error_dlg.h"
#include "gui/memo_longstrings.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <deque>
#include <functional>

namespace {

// Acts on a modal dialog each time it shows, one step per showing. A showing without a step
// left closes the dialog and is counted, so that a test never hangs on it.
class TDialogScript : public QObject {
public:
  // Every Show event of the dialog now passes through eventFilter. Tests create the script as a
  // local while the dialog is a member, so the destructor must remove the filter before the dialog
  // can show again.
  explicit TDialogScript(QDialog& dialog) : FDialog(dialog) { dialog.installEventFilter(this); }
  ~TDialogScript() override { FDialog.removeEventFilter(this); }

  // Steps run first in, first out, one for each showing, so a test queues them in the order the
  // dialog will appear.
  void Then(std::function<void()> step) { FSteps.push_back(std::move(step)); }
  // Tests compare Unexpected with 0 and Shown with the number of steps they queued, so a missing
  // or extra showing fails instead of hanging.
  int Unexpected = 0;
  int Shown = 0;

protected:
  // Returning false in every case lets the Show event go on as usual, so the step only adds to the
  // showing and never replaces it.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Show)
      return false;
    ++Shown;
    // This default step runs when the queue is empty: it counts the showing as unexpected and
    // rejects the dialog so that its exec returns.
    std::function<void()> step = [this] {
      ++Unexpected;
      FDialog.reject();
    };
    if (!FSteps.empty()) {
      step = std::move(FSteps.front());
      FSteps.pop_front();
    }
    // The step is deferred to the next turn of the event loop, which for a modal dialog is its own
    // exec loop, so the dialog is already on screen when the step clicks or types.
    QTimer::singleShot(0, this, step);
    return false;
  }

private:
  // Only a reference is held, so the dialog must outlive the script.
  QDialog& FDialog;
  std::deque<std::function<void()>> FSteps;
};

// Answers the next message box with OK and keeps its text.
void ReadNextMessage(QString& text) {
  // text is captured by reference, so the caller's string must still exist when the timer fires.
  // The timer has no context object and fires even when no box ever appears.
  QTimer::singleShot(0, [&text] {
    // When the active modal widget is missing or is not a QMessageBox, the cast yields null and
    // the step returns without touching text.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box)
      return;
    text = box->text();
    // Clicking OK ends the message box's exec and gives control back to the call that raised it.
    box->button(QMessageBox::Ok)->click();
  });
}

} // namespace

// Needed so that TOKaction can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(TOKaction)

class TestErrorDlg : public QObject {
  Q_OBJECT

  std::unique_ptr<TMainForm> form;
  // The error dialog keeps a reference to this symbol dialog, which is why cleanup destroys dlg
  // first.
  std::unique_ptr<TSymbolErrorDlg> symbolDlg;
  std::unique_ptr<TErrorDlg> dlg;

  TTovalModel& model() { return form->TovalModel(); }

  // Each new component is placed 90 units right of the previous one: the first at x 40 when the
  // model is empty, the second at 130.
  TTovalComponent* Named(TComptype kind, const std::string& symbol, const std::string& expression) {
    TTovalComponent* c = model().AddComponent(40 + 90 * model().Count(), 60, kind);
    c->SetSymbol(symbol);
    c->SetExpression(expression);
    return c;
  }
  // The connector is added at a fixed spot and joined twice, with true passed alongside the source
  // and false alongside the target.
  TTovalComponent* Link(TTovalComponent* from, TTovalComponent* to) {
    TTovalComponent* c = model().AddComponent(10, 300, ctConnector);
    model().Connect(c, from, true);
    model().Connect(c, to, false);
    return c;
  }
  // An auxiliary variable that feeds another one, so that only its expression can be wrong.
  TTovalComponent* Aux(const std::string& symbol, const std::string& expression) {
    // The sink is named symbol plus "_sink" and its expression is symbol itself. Aux("v", "a*b")
    // therefore gives v and v_sink = "v", and ignoreAllLastsUntilTheNextCheck reuses "v_sink" as a
    // taken symbol.
    TTovalComponent* v = Named(ctAuxilvar, symbol, expression);
    Link(v, Named(ctAuxilvar, symbol + "_sink", symbol));
    return v;
  }
  QString Shown() const { return dlg->ErrorLabel->text(); }
  // Selecting all first makes the typed text replace the memo's contents instead of being inserted
  // into them.
  void TypeInMemo(const QString& text) {
    dlg->ExpressionMemo->selectAll();
    QTest::keyClicks(dlg->ExpressionMemo, text);
  }

private slots:
  // Qt Test calls init before every test function, so each test starts on an empty model with
  // fresh dialogs.
  void init() {
    form = std::make_unique<TMainForm>();
    symbolDlg = std::make_unique<TSymbolErrorDlg>(form.get());
    dlg = std::make_unique<TErrorDlg>(form->EditorContext(), *symbolDlg);
  }
  // Teardown runs opposite to construction: dlg refers to symbolDlg and to the form's editor
  // context, so it must go before either of them.
  void cleanup() {
    dlg.reset();
    symbolDlg.reset();
    form.reset();
  }

  // Controls are found by object name, so renaming one in the dialog breaks this test.
  void controlsCarryTheirNamesAndHints() {
    QCOMPARE(dlg->windowTitle(), QString("Error in scheme"));
    QVERIFY(!dlg->isModal());
    const std::pair<const char*, const char*> buttons[] = {
        {"BitBtn1", "Ignore this error and continue"},
        {"ChangeBtn", "Change and continue"},
        {"BitBtn4", "Go to scheme"},
        {"DeleteBtn", "Delete this component and continue"},
        {"BitBtn2", "Help"}};
    for (const auto& [name, hint] : buttons) {
      auto* button = dlg->findChild<QPushButton*>(name);
      QVERIFY2(button, name);
      QCOMPARE(button->toolTip(), QString(hint));
    }
    for (const char* name : {"ErrorLabel", "ExpressionLabel", "ExpressionMemo", "SymbolEdit"})
      QVERIFY2(dlg->findChild<QWidget*>(name), name);
    QCOMPARE(dlg->MatrixBtn->text(), QString(".."));
    // Enter reaches Change alone, never Delete.
    QVERIFY(dlg->ChangeBtn->isDefault());
    QVERIFY(!dlg->DeleteBtn->autoDefault() && !dlg->DeleteBtn->isDefault());
  }

  // Execute blocks in the message box, so the answer must be queued before Execute is called.
  void consistentSchemeWithoutFollowUpSaysSo() {
    Aux("v", "2");
    QString message;
    ReadNextMessage(message);
    dlg->Execute(TOKaction::Nothing);
    QCOMPARE(message, QString("The diagram is consistent, no errors found"));
    QVERIFY(!dlg->isVisible());
  }

  void consistentSchemeHandsOverToTheFollowUp_data() {
    QTest::addColumn<TOKaction>("action");
    QTest::newRow("open dialog") << TOKaction::OpenDialog;
    QTest::newRow("run direct") << TOKaction::RunDirect;
  }
  // Runs once for each row of the _data function. The callback checks that the dialog is already
  // hidden when it is called, and exactly one call with the same action must follow. No modal
  // widget may be left afterwards, which means no message box was raised for these actions.
  void consistentSchemeHandsOverToTheFollowUp() {
    QFETCH(TOKaction, action);
    Aux("v", "2");
    std::vector<TOKaction> calls;
    dlg->OnNoError = [&](TOKaction a) {
      QVERIFY(!dlg->isVisible());
      calls.push_back(a);
    };
    dlg->Execute(action);
    QCOMPARE(calls.size(), size_t(1));
    QVERIFY(calls.front() == action);
    QVERIFY(!QApplication::activeModalWidget());
  }

  // For an expression error, only the memo is offered for editing. Change stays disabled until the
  // text is edited, and the faulty component becomes the model's selection.
  void expressionErrorShowsMemoAndHidesDelete() {
    Aux("v", "a*b");
    dlg->Execute(TOKaction::Nothing);
    QVERIFY(dlg->isVisible());
    QCOMPARE(Shown(), QString("Error 2.1 in expression of v: \"b\" unknown"));
    QCOMPARE(dlg->ExpressionLabel->text(), QString("Expression"));
    QCOMPARE(dlg->FExpressionLongMemo->Text(), QString("a*b"));
    QVERIFY(dlg->ExpressionMemo->isVisible());
    QVERIFY(!dlg->SymbolEdit->isVisible());
    QVERIFY(!dlg->DeleteBtn->isVisible());
    QVERIFY(!dlg->MatrixBtn->isVisible());
    QVERIFY(!dlg->ChangeBtn->isEnabled());
    QCOMPARE(model().Selected()->Symbol(), std::string("v"));

    // With the matrix flag set, a second check shows MatrixBtn. The spy proves that one click
    // emits MatrixBtnClicked exactly once.
    model().SetIsMatrix(true);
    dlg->Execute(TOKaction::Nothing);
    QVERIFY(dlg->MatrixBtn->isVisible());
    QSignalSpy matrix(dlg.get(), &TErrorDlg::MatrixBtnClicked);
    dlg->MatrixBtn->click();
    QCOMPARE(matrix.count(), 1);
  }

  void eachKindShowsItsRemedy() {
    // The cloud is given no symbol and no connection, and the dialog reports it as W01.
    TTovalComponent* cloud = model().AddComponent(500, 500, ctCloud);
    dlg->Execute(TOKaction::Nothing);
    QCOMPARE(Shown(), QString("Error 1.1 in W01: isolated component"));
    QVERIFY(dlg->DeleteBtn->isVisible());
    QVERIFY(!dlg->ExpressionMemo->isVisible() && !dlg->ExpressionLabel->isVisible());

    // A symbol that breaks a rule but is unique can be changed here.
    model().SetSelected(nullptr);
    // ReadSymbol stores the symbol as given, so the rule break is found by the check and not on
    // entry.
    cloud->ReadSymbol("w-1");
    dlg->Execute(TOKaction::Nothing);
    QCOMPARE(Shown(), QString("The character \"-\" is not allowed in a symbol"));
    QCOMPARE(dlg->ExpressionLabel->text(), QString("Symbol"));
    QVERIFY(dlg->SymbolEdit->isVisible() && dlg->ExpressionLabel->isVisible());
    QVERIFY(!dlg->ExpressionMemo->isVisible() && !dlg->DeleteBtn->isVisible());
    QCOMPARE(dlg->SymbolEdit->text(), QString("w-1"));
    // Typing "x" appends to the text, giving "w-1x"; any edit enables Change, whether or not the
    // new symbol passes.
    QTest::keyClicks(dlg->SymbolEdit, "x");
    QVERIFY(dlg->ChangeBtn->isEnabled());
  }

  // The errors come in the order v, w, cloud, and each Ignore click moves to the next one. After
  // the last error the check ends like a consistent scheme, so the message answer is queued just
  // before that final click.
  void ignoreWalksToTheNextError() {
    Aux("v", "a*b");
    Aux("w", "c+d");
    model().AddComponent(500, 500, ctCloud);
    dlg->Execute(TOKaction::Nothing);
    QCOMPARE(Shown(), QString("Error 2.1 in expression of v: \"b\" unknown"));
    dlg->BitBtn1->click();
    QCOMPARE(Shown(), QString("Error 2.1 in expression of w: \"d\" unknown"));
    QCOMPARE(model().Selected()->Symbol(), std::string("w"));
    dlg->BitBtn1->click();
    QCOMPARE(Shown(), QString("Error 1.1 in W01: isolated component"));
    QString message;
    ReadNextMessage(message);
    dlg->BitBtn1->click();
    QCOMPARE(message, QString("The diagram is consistent, no errors found"));
    QVERIFY(!dlg->isVisible());
  }

  // The unit check's findings come after the errors, as warnings that select their components;
  // the check ends as it would without them.
  void unitWarningsFollowTheErrors() {
    // The finding with 0 and "v" selects v, while the one with -1 and an empty symbol selects
    // nothing, as checked further down.
    TTovalComponent* v = Aux("v", "a*b");
    dlg->FindUnitWarnings = [] {
      return std::vector<TUnitFinding>{
          {0, "v", "the result has the unit kg, but v is in g (a factor of 1000)"},
          {-1, "", "no time unit: flows are not checked against their state variables"}};
    };
    dlg->Execute(TOKaction::Nothing);
    QCOMPARE(dlg->windowTitle(), QString("Error in scheme"));
    // The expression error in v is shown first, as an ordinary error with no Ignore all button.
    QVERIFY(!dlg->ShowsWarning() && !dlg->IgnoreAllBtn->isVisible());
    dlg->BitBtn1->click();

    QVERIFY(dlg->isVisible() && dlg->ShowsWarning());
    // The title counts the warning's position among all findings: first of two here.
    QCOMPARE(dlg->windowTitle(), QString("Warning in scheme (1 of 2)"));
    QCOMPARE(Shown(),
             QString("Warning in v: the result has the unit kg, but v is in g (a factor of 1000)"));
    QCOMPARE(model().Selected(), v);
    QCOMPARE(dlg->ErrorComponent(), v);
    QCOMPARE(dlg->BitBtn1->toolTip(), QString("Ignore this warning and continue"));
    QVERIFY(dlg->IgnoreAllBtn->isVisible() && dlg->WarningIcon->isVisible());
    for (QWidget* w : std::initializer_list<QWidget*>{dlg->ChangeBtn, dlg->DeleteBtn,
                                                      dlg->ExpressionMemo, dlg->SymbolEdit})
      QVERIFY(!w->isVisible());
    // A screenshot is saved only when SKIZZA_SHOTS is set and not empty, into the folder it names.
    if (const QByteArray folder = qgetenv("SKIZZA_SHOTS"); !folder.isEmpty())
      dlg->grab().save(QString::fromUtf8(folder) + "/check_unit_warning.png");

    dlg->BitBtn1->click();
    QCOMPARE(dlg->windowTitle(), QString("Warning in scheme (2 of 2)"));
    // Without a component the text reads "Warning:" with no "in" part, and the selection is
    // cleared.
    QCOMPARE(Shown(),
             QString("Warning: no time unit: flows are not checked against their state variables"));
    QCOMPARE(model().Selected(), nullptr);
    QString message;
    ReadNextMessage(message);
    // Ignoring the last warning ends the check with the same message as a scheme without findings.
    dlg->BitBtn1->click();
    QCOMPARE(message, QString("The diagram is consistent, no errors found"));
    QVERIFY(!dlg->isVisible());

    // A new check finds the error first again, shown as an error.
    dlg->Execute(TOKaction::Nothing);
    QCOMPARE(dlg->windowTitle(), QString("Error in scheme"));
    QVERIFY(dlg->ChangeBtn->isVisible() && !dlg->IgnoreAllBtn->isVisible());
    QVERIFY(!dlg->WarningIcon->isVisible());
  }

  // Warnings never hold back what follows a check: "Ignore all" goes on to it at once.
  void unitWarningsNeverBlockTheFollowUp_data() {
    QTest::addColumn<TOKaction>("action");
    QTest::newRow("open dialog") << TOKaction::OpenDialog;
    QTest::newRow("run direct") << TOKaction::RunDirect;
  }
  // Three findings all point at v, and the follow-up must not be called while they are shown. One
  // click on Ignore all then calls it exactly once with the row's action and hides the dialog.
  void unitWarningsNeverBlockTheFollowUp() {
    QFETCH(TOKaction, action);
    Aux("v", "2");
    dlg->FindUnitWarnings = [] {
      return std::vector<TUnitFinding>{{0, "v", "one"}, {0, "v", "two"}, {0, "v", "three"}};
    };
    std::vector<TOKaction> calls;
    dlg->OnNoError = [&](TOKaction a) { calls.push_back(a); };
    dlg->Execute(action);
    QVERIFY(dlg->ShowsWarning());
    QVERIFY(calls.empty());
    dlg->IgnoreAllBtn->click();
    QCOMPARE(calls.size(), size_t(1));
    QVERIFY(calls.front() == action);
    QVERIFY(!dlg->isVisible());
  }

  // "Check units" walks the warnings alone and says so when there is none.
  void checkUnitsShowsTheWarningsAlone() {
    // w carries an expression error, yet ExecuteUnits reports only unit findings: with an empty
    // list it says the units are consistent.
    TTovalComponent* w = Aux("w", "a*b");
    dlg->FindUnitWarnings = [] { return std::vector<TUnitFinding>{}; };
    QString message;
    ReadNextMessage(message);
    dlg->ExecuteUnits();
    QCOMPARE(message, QString("The units are consistent, no warnings found"));
    QVERIFY(!dlg->isVisible());

    dlg->FindUnitWarnings = [] { return std::vector<TUnitFinding>{{0, "w", "unit inferred"}}; };
    dlg->ExecuteUnits();
    QVERIFY(dlg->ShowsWarning());
    QCOMPARE(Shown(), QString("Warning in w: unit inferred"));
    QCOMPARE(model().Selected(), w);
    // The string is cleared before queuing, so an empty result below shows that no box answered.
    message.clear();
    ReadNextMessage(message);
    dlg->BitBtn1->click();
    QVERIFY(!dlg->isVisible());
    // The answer waiting for a message finds none, and is gone before message is.
    QTest::qWait(1);
    QCOMPARE(message, QString());
  }

  void changeChecksTheSameComponentAgain() {
    // Change writes the memo text into v and then checks v again before moving on. "c*2" still
    // fails on "c" and disables Change again, while "2" passes and the check goes on to the cloud.
    TTovalComponent* v = Aux("v", "a*b");
    model().AddComponent(500, 500, ctCloud);
    dlg->Execute(TOKaction::Nothing);
    TypeInMemo("c*2");
    QVERIFY(dlg->ChangeBtn->isEnabled());
    dlg->ChangeBtn->click();
    QCOMPARE(v->Expression(), std::string("c*2"));
    QCOMPARE(Shown(), QString("Error 2.1 in expression of v: \"c\" unknown"));
    QVERIFY(!dlg->ChangeBtn->isEnabled());
    TypeInMemo("2");
    dlg->ChangeBtn->click();
    QCOMPARE(v->Expression(), std::string("2"));
    QCOMPARE(Shown(), QString("Error 1.1 in W01: isolated component"));
  }

  void changeStoresAnEditedSymbol() {
    TTovalComponent* v = Aux("v", "2");
    // The previous symbol "v-1" breaks a rule. Once "v1" is stored through Change, the check has
    // moved past v.
    v->ReadSymbol("v-1");
    dlg->Execute(TOKaction::Nothing);
    QCOMPARE(Shown(), QString("The character \"-\" is not allowed in a symbol"));
    dlg->SymbolEdit->selectAll();
    QTest::keyClicks(dlg->SymbolEdit, "v1");
    dlg->ChangeBtn->click();
    QCOMPARE(v->Symbol(), std::string("v1"));
    QVERIFY(dlg->ErrorComponent() != v);
  }

  void deleteRemovesTheComponentAndStartsAgain() {
    Aux("v", "a*b");
    TTovalComponent* cloud = model().AddComponent(500, 500, ctCloud);
    dlg->Execute(TOKaction::Nothing);
    // Ignore is clicked once to get past v's error and reach the cloud.
    dlg->BitBtn1->click();
    QCOMPARE(dlg->ErrorComponent(), cloud);
    const int before = model().Count();
    dlg->DeleteBtn->click();
    // Delete removes exactly the cloud, W01 can no longer be found, and the check starts again
    // from the top.
    QCOMPARE(model().Count(), before - 1);
    QCOMPARE(model().IndexOf("W01"), -1);
    // From the first component again: the ignored error shows once more.
    QCOMPARE(Shown(), QString("Error 2.1 in expression of v: \"b\" unknown"));
  }

  void deletingMeanwhileLeavesTheOtherSelectionAlone() {
    Aux("v", "2");
    TTovalComponent* cloud = model().AddComponent(500, 500, ctCloud);
    dlg->Execute(TOKaction::Nothing);
    QCOMPARE(dlg->ErrorComponent(), cloud);
    // The dialog does not block the scheme: the user deletes the cloud there and selects v.
    model().SetSelected(cloud);
    model().DeleteSelection();
    model().SetSelected(model().FindComponent("v"));
    // Deleting the cloud in the scheme empties ErrorComponent even though v is now selected. A
    // Delete click then removes nothing, and the check finishes as consistent.
    QVERIFY(!dlg->ErrorComponent());
    const int before = model().Count();
    QString message;
    ReadNextMessage(message);
    dlg->DeleteBtn->click();
    QCOMPARE(model().Count(), before);
    QCOMPARE(message, QString("The diagram is consistent, no errors found"));
  }

  // Only the cloud is in the model, so a count of 1 shows that neither Return nor Enter on the
  // focused Delete button removed it. Escape hides the dialog and also deletes nothing.
  void enterDeletesNothingAndEscapeGoesBackToTheScheme() {
    model().AddComponent(500, 500, ctCloud);
    dlg->Execute(TOKaction::Nothing);
    QVERIFY(dlg->DeleteBtn->isVisible());
    dlg->DeleteBtn->setFocus();
    QTest::keyClick(dlg->DeleteBtn, Qt::Key_Return);
    QTest::keyClick(dlg->DeleteBtn, Qt::Key_Enter);
    QCOMPARE(model().Count(), 1);
    QVERIFY(dlg->isVisible());
    QTest::keyClick(dlg.get(), Qt::Key_Escape);
    QVERIFY(!dlg->isVisible());
    QCOMPARE(model().Count(), 1);
  }

  // Each row gives a symbol, the message it must leave in the label, and whether the error is
  // critical. Critical rows are the ones that clash with "p" or with the reserved "t".
  void symbolRulesLeaveTheirMessage_data() {
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("critical");
    QTest::newRow("empty") << ""
                           << "Symbol may not be empty" << false;
    QTest::newRow("digit first") << "1abc"
                                 << "The first character may not be a digit" << false;
    QTest::newRow("minus") << "a-b"
                           << "The character \"-\" is not allowed in a symbol" << false;
    QTest::newRow("time") << "t"
                          << "The symbol \"t\" is not unique, t is reserved for time" << true;
    QTest::newRow("taken") << "p"
                           << "The symbol \"p\" is not unique" << true;
  }
  void symbolRulesLeaveTheirMessage() {
    QFETCH(QString, symbol);
    QFETCH(QString, message);
    QFETCH(bool, critical);
    // "p" exists so that the "taken" row has something to clash with.
    Named(ctParameter, "p", "1");
    TTovalComponent* v = Named(ctAuxilvar, "v", "1");
    // HasError returns true for each row's symbol and sets the label and CriticalError as a side
    // effect, while "v2" passes.
    QVERIFY(symbolDlg->HasError(symbol.toStdString(), v));
    QCOMPARE(symbolDlg->ErrorLabel->text(), message);
    QCOMPARE(symbolDlg->CriticalError(), critical);
    QVERIFY(!symbolDlg->HasError("v2", v));
  }

  // For the critical "t", Ignore and Ignore all are disabled and Change stays disabled until the
  // text is edited. Run returns the text stored through Change.
  void symbolForTimeCannotBeIgnored() {
    TTovalComponent* v = Named(ctAuxilvar, "v", "1");
    TDialogScript script(*symbolDlg);
    script.Then([&] {
      QCOMPARE(symbolDlg->windowTitle(), QString("Critical Error in Symbol"));
      QCOMPARE(symbolDlg->ErrorLabel->text(),
               QString("The symbol \"t\" is not unique, t is reserved for time"));
      QVERIFY(!symbolDlg->IgnoreBtn->isEnabled());
      QVERIFY(!symbolDlg->IgnoreAllBtn->isEnabled());
      QVERIFY(!symbolDlg->ChangeBtn->isEnabled());
      symbolDlg->SymbolEdit->setText("time");
      QVERIFY(symbolDlg->ChangeBtn->isEnabled());
      symbolDlg->ChangeBtn->click();
    });
    // Run blocks in the dialog until the queued step clicks Change.
    QCOMPARE(symbolDlg->Run("t", v), std::string("time"));
    QCOMPARE(script.Shown, 1);
    QCOMPARE(script.Unexpected, 0);
  }

  void symbolDialogAsksUntilTheSymbolPasses() {
    TTovalComponent* v = Named(ctAuxilvar, "v", "1");
    TDialogScript script(*symbolDlg);
    script.Then([&] {
      QCOMPARE(symbolDlg->windowTitle(), QString("Error in Symbol"));
      QCOMPARE(symbolDlg->ErrorLabel->text(), QString("The first character may not be a digit"));
      QVERIFY(symbolDlg->IgnoreBtn->isEnabled() && symbolDlg->IgnoreAllBtn->isEnabled());
      symbolDlg->SymbolEdit->setText("a-b");
      symbolDlg->ChangeBtn->click();
    });
    script.Then([&] {
      QCOMPARE(symbolDlg->ErrorLabel->text(),
               QString("The character \"-\" is not allowed in a symbol"));
      // TheSymbol holds the last entry that was refused, here "a-b" from the first showing.
      QCOMPARE(symbolDlg->TheSymbol, std::string("a-b"));
      symbolDlg->SymbolEdit->setText("ab");
      symbolDlg->ChangeBtn->click();
    });
    // "1abc" is refused, then "a-b", and "ab" is finally accepted, taking two showings.
    QCOMPARE(symbolDlg->Run("1abc", v), std::string("ab"));
    QCOMPARE(script.Shown, 2);
    QCOMPARE(script.Unexpected, 0);
    // A valid symbol passes without showing anything.
    QCOMPARE(symbolDlg->Run("abc", v), std::string("abc"));
    QCOMPARE(script.Shown, 2);
  }

  void ignoreAllLastsUntilTheNextCheck() {
    TTovalComponent* v = Aux("v", "2");
    TDialogScript script(*symbolDlg);
    // Ignore all sets FIgnoreAll, so the next non-critical symbol "1x" passes without showing the
    // dialog.
    script.Then([&] { symbolDlg->IgnoreAllBtn->click(); });
    QCOMPARE(symbolDlg->Run("a-b", v), std::string("a-b"));
    QVERIFY(symbolDlg->FIgnoreAll);
    QCOMPARE(symbolDlg->Run("1x", v), std::string("1x"));
    QCOMPARE(script.Shown, 1);

    // Critical errors are still refused.
    script.Then([&] {
      QVERIFY(!symbolDlg->IgnoreBtn->isEnabled());
      symbolDlg->SymbolEdit->setText("v2");
      symbolDlg->ChangeBtn->click();
    });
    // "v_sink" is taken by Aux's sink, which is a critical clash, so the dialog shows even with
    // Ignore all in force.
    QCOMPARE(symbolDlg->Run("v_sink", v), std::string("v2"));
    QCOMPARE(script.Shown, 2);

    // The follow-up callback does nothing; running a check is the step that clears FIgnoreAll.
    dlg->OnNoError = [](TOKaction) {};
    dlg->Execute(TOKaction::OpenDialog);
    QVERIFY(!symbolDlg->FIgnoreAll);
    // A plain Ignore lets "1x" through once and leaves FIgnoreAll off.
    script.Then([&] { symbolDlg->IgnoreBtn->click(); });
    QCOMPARE(symbolDlg->Run("1x", v), std::string("1x"));
    QCOMPARE(script.Shown, 3);
    QVERIFY(!symbolDlg->FIgnoreAll);
    QCOMPARE(script.Unexpected, 0);
  }

  // Closing the window gives up the change instead of trapping the user or letting a
  // duplicate in.
  void closingKeepsAValidSymbol_data() {
    // Each row gives v's previous symbol, the text typed, and what Escape keeps. A previous symbol
    // that passes is kept. Otherwise the typed text is made valid, as the rows show: "p" and "t"
    // get "01" appended, "x-y" drops the "-", and "12" gets an "X" in front.
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("duplicate, previous valid") << "v"
                                               << "p"
                                               << "v";
    QTest::newRow("time, previous valid") << "v"
                                          << "t"
                                          << "v";
    QTest::newRow("rule broken, previous valid") << "v"
                                                 << "a-b"
                                                 << "v";
    QTest::newRow("previous is a duplicate too") << "p"
                                                 << "p"
                                                 << "p01";
    QTest::newRow("previous breaks a rule") << "v-w"
                                            << "t"
                                            << "t01";
    QTest::newRow("cleaned text is free") << "v-w"
                                          << "x-y"
                                          << "xy";
    QTest::newRow("digits only") << "v-w"
                                 << "12"
                                 << "X12";
  }
  void closingKeepsAValidSymbol() {
    QFETCH(QString, previous);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    Named(ctParameter, "p", "1");
    TTovalComponent* v = Named(ctAuxilvar, "v", "1");
    // ReadSymbol sets the previous symbol without checking it, so rows can start from an invalid
    // one.
    v->ReadSymbol(previous.toStdString());
    TDialogScript script(*symbolDlg);
    // Escape is the only step, so exactly one showing is expected, and the kept symbol must itself
    // pass HasError.
    script.Then([&] { QTest::keyClick(symbolDlg.get(), Qt::Key_Escape); });
    const std::string result = symbolDlg->Run(typed.toStdString(), v);
    QCOMPARE(QString::fromStdString(result), kept);
    QVERIFY(!symbolDlg->HasError(result, v));
    QCOMPARE(script.Shown, 1);
  }
};

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestErrorDlg)
#include "test_error_dlg.moc"
