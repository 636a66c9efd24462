/*
 * Drives the component dialog on its non-data pages: the Expression page, whose controls change
 * with the component's kind and the matrix setting, the parameter and equation grids, and the
 * general model settings. Components are added straight to the form's model with Add and Join, the
 * dialog is opened with Open, and PressOK clicks OK and then calls UpdateComponent. Results are
 * checked on the components, on the model's undo and redo, on the main form's own edits and in a
 * saved model file. Modal windows raised on the way are answered or closed from zero-delay timers
 * queued just before the step that opens them.
 */
#include "gui_test_helpers.h"

#include "gui/dialogs/comp_frame.h"
#include "gui/dialogs/component_dlg.h"
#include "gui/dialogs/component_dlg_grid.h"
#include "gui/dialogs/symbol_error_dlg.h"
#include "gui/dialogs/unit_dialog.h"
#include "gui/memo_longstrings.h"
#include "modelfile/compile.h"
#include "modelfile/document.h"
#include "modelfile/model_file.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>

// Lets QTest::addColumn and QFETCH carry the component kind in data-driven rows.
Q_DECLARE_METATYPE(TComptype)

namespace {

// Closes the next modal window that shows, as a user giving up does.
void CloseNextModal() {
  // Fires inside the modal window's own loop; if no modal window is active by then, nothing
  // happens.
  QTimer::singleShot(0, [] {
    if (QWidget* modal = QApplication::activeModalWidget())
      modal->close();
  });
}

} // namespace

class TestComponentDlg : public QObject {
  Q_OBJECT

  std::unique_ptr<TMainForm> form;
  TComponentDlg* dlg = nullptr;
  TTovalModel& model() { return form->TovalModel(); }

  TTovalComponent* Add(TComptype kind, const std::string& symbol, const std::string& expression,
                       int x = -1) {
    // Without an x, components are spaced 60 apart by the current count, so the first sits at 40
    // and the second at 100; y is always 60.
    TTovalComponent* c = model().AddComponent(x < 0 ? 40 + 60 * model().Count() : x, 60, kind);
    c->SetSymbol(symbol);
    c->SetExpression(expression);
    return c;
  }
  // A null end is left unconnected, giving a flow with only a source, for example.
  TTovalComponent* Join(TComptype kind, TTovalComponent* from, TTovalComponent* to) {
    TTovalComponent* c = model().AddComponent(200, 300, kind);
    if (from)
      model().Connect(c, from, true);
    if (to)
      model().Connect(c, to, false);
    return c;
  }
  // Opens the dialog as the main window does; the dialog stays shown without blocking.
  void Open(TTovalComponent* comp) {
    if (comp)
      model().SetSelected(comp);
    dlg->SetComponent(comp);
    dlg->show();
  }
  // OK as the main window handles it.
  void PressOK() {
    dlg->OKButton->click();
    dlg->UpdateComponent();
  }
  // isVisibleTo tells whether the widget would show with the dialog, so it also works before the
  // dialog is visible.
  bool Shows(QWidget* w) const { return w->isVisibleTo(dlg); }
  QString Memo() const { return dlg->EquationLongEdit->Text(); }
  void SetMemo(const QString& text) { dlg->EquationLongEdit->SetText(text); }
  std::vector<std::string> Symbols(TComponentGrid* grid) const {
    // Symbols in the grid's row order, read through each row's component.
    std::vector<std::string> symbols;
    for (int row = 0; row < grid->Cells().rowCount(); ++row)
      symbols.push_back(grid->Cells().RowComp(row)->Symbol());
    return symbols;
  }
  // Types into the cell's edit as a user does and leaves it with Enter.
  void TypeIntoCell(TComponentGrid* grid, int row, int col, const QString& text) {
    // Making the cell current has to show the grid's editor; selectAll makes the typed text
    // replace the cell and Return commits it.
    grid->setCurrentIndex(grid->Cells().index(row, col));
    QVERIFY(grid->EditVisible());
    grid->Edit()->selectAll();
    QTest::keyClicks(grid->Edit(), text);
    QTest::keyClick(grid->Edit(), Qt::Key_Return);
  }

private slots:
  void init() {
    form = std::make_unique<TMainForm>();
    dlg = new TComponentDlg(form->EditorContext());
  }
  void cleanup() { form.reset(); }

  // The tab captions are fixed. With no component the title is the parameters page's, that page is
  // current and the Expression tab is hidden. With a parameter the Expression page is current and
  // its label reads "Value:".
  void pagesAndTitles() {
    QCOMPARE(dlg->windowTitle(), QString("Edit a component"));
    QCOMPARE(dlg->PageControl->tabText(dlg->PageControl->indexOf(dlg->CompTab)),
             QString("Expression"));
    QCOMPARE(dlg->PageControl->tabText(dlg->PageControl->indexOf(dlg->TabSheet4)),
             QString("Parameters/initial values"));
    QCOMPARE(dlg->PageControl->tabText(dlg->PageControl->indexOf(dlg->EquationsTab)),
             QString("All Equations"));
    QCOMPARE(dlg->PageControl->tabText(dlg->PageControl->indexOf(dlg->TabSheet3)),
             QString("General model settings"));
    for (const char* name : {"ParamGrid", "EqsGrid", "EquationEdit", "Btns", "SymbolEdit"})
      QVERIFY2(dlg->findChild<QWidget*>(name), name);

    Open(nullptr);
    QCOMPARE(dlg->windowTitle(), QString("Parameters/initial values"));
    QCOMPARE(dlg->PageControl->currentWidget(), dlg->TabSheet4);
    QVERIFY(!dlg->PageControl->isTabVisible(dlg->PageControl->indexOf(dlg->CompTab)));
    // Closed before the next Open.
    dlg->reject();

    Open(Add(ctParameter, "a", "1"));
    QCOMPARE(dlg->windowTitle(), QString("Edit component"));
    QCOMPARE(dlg->PageControl->currentWidget(), dlg->CompTab);
    QCOMPARE(dlg->ExpressionLabel->text(), QString("Value:"));
    QCOMPARE(dlg->TypeLabel->text(), QString::fromStdString(model().Components(0)->TypeStr()));
  }

  void controlsFollowTheKind_data() {
    QTest::addColumn<TComptype>("kind");
    QTest::addColumn<bool>("matrix");
    QTest::addColumn<bool>("memo");
    QTest::addColumn<bool>("unit");
    QTest::addColumn<bool>("size");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<bool>("conditional");
    QTest::addColumn<bool>("expand");
    // kind, matrix model, memo, unit, size edits, start and end, If-Then-Else, expand
    QTest::newRow("connector") << ctConnector << true << false << false << false << true << false
                               << false;
    QTest::newRow("cloud") << ctCloud << false << false << false << false << false << false
                           << false;
    QTest::newRow("state variable, matrix model")
        << ctStatevar << true << true << true << true << false << false << true;
    QTest::newRow("parameter, no matrix model")
        << ctParameter << false << true << true << false << false << false << false;
    QTest::newRow("auxiliary") << ctAuxilvar << false << true << true << false << false << true
                               << false;
    QTest::newRow("flow, matrix model")
        << ctFlow << true << true << true << false << true << true << false;
    QTest::newRow("user function")
        << ctUserFunction << false << true << false << false << false << false << false;
    QTest::newRow("model equations")
        << ctModelEquations << false << true << false << false << false << false << true;
    QTest::newRow("free text") << ctTextOnly << false << true << true << false << true << false
                               << false;
  }

  // The matrix setting is applied before the component exists, since several rows depend on it; a
  // user function needs a function header as its expression.
  void controlsFollowTheKind() {
    QFETCH(TComptype, kind);
    QFETCH(bool, matrix);
    model().SetIsMatrix(matrix);
    TTovalComponent* c = Add(kind, "c1", kind == ctUserFunction ? "function y=f(x)" : "1");
    Open(c);
    QTEST(Shows(dlg->EquationEdit), "memo");
    QTEST(Shows(dlg->ExpressionLabel), "memo");
    QTEST(Shows(dlg->Btns), "memo");
    QTEST(Shows(dlg->UnitEdit), "unit");
    QTEST(Shows(dlg->UnitButton), "unit");
    QTEST(Shows(dlg->RowsEdit), "size");
    QTEST(Shows(dlg->ColsEdit), "size");
    QTEST(Shows(dlg->FromCombo), "ends");
    QTEST(Shows(dlg->ToCombo), "ends");
    QTEST(Shows(dlg->IfThenElseCheck), "conditional");
    QTEST(Shows(dlg->ExpandButton), "expand");
    // Outside the table: the permanent box shows only for auxiliaries, the external box only for
    // user functions, and the outside combo for none of the kinds listed.
    QCOMPARE(Shows(dlg->PermanentCheck), kind == ctAuxilvar);
    QCOMPARE(Shows(dlg->OutsideCombo), false);
    QCOMPARE(Shows(dlg->ExternalCheck), kind == ctUserFunction);
    // The expression edit is narrow (130) for state variables and parameters and wide (490) for
    // every other kind.
    QCOMPARE(dlg->EquationEdit->width(), kind == ctStatevar || kind == ctParameter ? 130 : 490);
  }

  // With these three components, every one is offered as a start, but only the auxiliary v as an
  // end, and both lists end with "[None]".
  void connectorOffersItsPossibleEnds() {
    TTovalComponent* p = Add(ctParameter, "p", "1");
    TTovalComponent* v = Add(ctAuxilvar, "v", "p");
    TTovalComponent* x = Add(ctStatevar, "x", "0");
    TTovalComponent* c = Join(ctConnector, p, v);
    Open(c);
    QStringList from, to;
    for (int i = 0; i < dlg->FromCombo->count(); ++i)
      from << dlg->FromCombo->itemText(i);
    for (int i = 0; i < dlg->ToCombo->count(); ++i)
      to << dlg->ToCombo->itemText(i);
    QCOMPARE(from, QStringList({"p", "v", "x", "[None]"}));
    QCOMPARE(to, QStringList({"v", "[None]"}));
    QCOMPARE(dlg->FromCombo->currentText(), QString("p"));
    QCOMPARE(dlg->ToCombo->currentText(), QString("v"));
    QVERIFY(!Shows(dlg->DescriptionEdit));

    // Picking x and "[None]" and pressing OK rewires the connector: x becomes its start and it has
    // no end.
    dlg->FromCombo->setCurrentText("x");
    dlg->ToCombo->setCurrentText("[None]");
    PressOK();
    QCOMPARE(c->From(), x);
    QCOMPARE(c->aTo(), nullptr);
  }

  void conditionalExpressionSplitsAndFolds() {
    // An iif expression opens split into If, Then and Else rows, with the memo hidden.
    TTovalComponent* v = Add(ctAuxilvar, "v", "iif(a>b, c, d)");
    Open(v);
    QVERIFY(dlg->IfThenElseCheck->isChecked());
    QVERIFY(!Shows(dlg->EquationEdit));
    QVERIFY(Shows(dlg->IfEdit));
    QCOMPARE(dlg->IfEdit->text(), QString("a>b"));
    QCOMPARE(dlg->ThenEdit->text(), QString("c"));
    QCOMPARE(dlg->ElseEdit->text(), QString("d"));

    // OK folds the rows back into the expression.
    dlg->ThenEdit->setText("c+1");
    PressOK();
    // The rows are folded back with ", " between them.
    QCOMPARE(v->Expression(), std::string("iif(a>b, c+1, d)"));

    dlg->IfThenElseCheck->setChecked(false);
    // Unticking puts the folded text into the memo and clears the If row.
    QCOMPARE(Memo(), QString("iif(a>b, c+1, d)"));
    QVERIFY(Shows(dlg->EquationEdit));
    QVERIFY(dlg->IfEdit->text().isEmpty());

    // An empty If leaves just the Then text; a plain text goes into Then when ticked.
    dlg->IfThenElseCheck->setChecked(true);
    dlg->IfEdit->clear();
    dlg->IfThenElseCheck->setChecked(false);
    QCOMPARE(Memo(), QString("c+1"));
    dlg->IfThenElseCheck->setChecked(true);
    QCOMPARE(dlg->ThenEdit->text(), QString("c+1"));
    QVERIFY(dlg->IfEdit->text().isEmpty());
  }

  // Vectorizing twice gives the same text: dots already in place are not doubled.
  void keypadVectorizesTheMemo() {
    model().SetIsMatrix(true);
    Open(Add(ctAuxilvar, "v", "a*b^2"));
    auto* vect = dlg->Btns->findChild<QToolButton*>("VectBtn");
    QVERIFY(vect && vect->isVisibleTo(dlg));
    vect->click();
    QCOMPARE(Memo(), QString("a.*b.^2"));
    vect->click();
    QCOMPARE(Memo(), QString("a.*b.^2"));
  }

  // Resizing rewrites the value. "0" and "1" become zeros() and ones() of the new size; a literal
  // is padded with zeros, printed with commas between elements and semicolons between rows; a
  // generating call gets the new size as its arguments; text the parser cannot read stays as it
  // was.
  void resizingPrintsTheValue_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<QString>("printed");
    QTest::newRow("zeros") << "0" << 2 << 3 << "zeros(2,3)";
    QTest::newRow("ones") << "1" << 3 << 1 << "ones(3,1)";
    QTest::newRow("literal grows") << "[1 2]" << 2 << 2 << "[1,2;0,0]";
    QTest::newRow("generated") << "rand(2,2)" << 4 << 5 << "rand(4,5)";
    QTest::newRow("unreadable stays") << "[1 +]" << 2 << 2 << "[1 +]";
  }

  void resizingPrintsTheValue() {
    QFETCH(QString, value);
    QFETCH(int, rows);
    QFETCH(int, cols);
    model().SetIsMatrix(true);
    TTovalComponent* p = Add(ctParameter, "p", value.toStdString());
    // The parameter starts with two columns, so each row resizes a value whose size differs from
    // the one it had.
    p->SetNCols(2);
    Open(p);
    dlg->RowsEdit->setValue(rows);
    dlg->ColsEdit->setValue(cols);
    QTEST(Memo(), "printed");
  }

  // On OK the size comes from the literal: "[1 2 3;4 5 6]" has 2 rows of 3 elements.
  void okTakesTheSizeFromTheValue() {
    model().SetIsMatrix(true);
    TTovalComponent* x = Add(ctStatevar, "x", "0");
    Open(x);
    SetMemo("[1 2 3;4 5 6]");
    PressOK();
    QCOMPARE(x->NRows(), 2);
    QCOMPARE(x->NCols(), 3);
    // A value the matrix parser cannot size keeps the counters.
    Open(x);
    SetMemo("x0");
    dlg->RowsEdit->setValue(4);
    PressOK();
    // Rows take the counter's 4; columns keep the 3 from before.
    QCOMPARE(x->NRows(), 4);
    QCOMPARE(x->NCols(), 3);
  }

  void matrixSettingFollowsTheBoxes() {
    TTovalComponent* x = Add(ctStatevar, "x", "0");
    Open(x);
    QVERIFY(!dlg->VectorCheck->isChecked());
    // Ticking matrix model also ticks the vector box, and OK switches the model to matrix mode.
    dlg->MatrixModelCheck->click();
    QVERIFY(dlg->VectorCheck->isChecked());
    PressOK();
    QVERIFY(model().IsMatrix());
    // Without a component the settings page alone decides.
    Open(nullptr);
    QVERIFY(dlg->MatrixModelCheck->isChecked());
    dlg->MatrixModelCheck->click();
    PressOK();
    QVERIFY(!model().IsMatrix());
  }

  // "General model settings" holds the model's time unit; OK stores it, blank for none, with or
  // without a component; the unit dialog composes it as it does a component's unit.
  void timeUnitIsAGeneralModelSetting() {
    model().SetTimeUnit("day");
    TTovalComponent* x = Add(ctStatevar, "x", "0");
    Open(x);
    dlg->PageControl->setCurrentWidget(dlg->TabSheet3);
    QCOMPARE(dlg->TimeUnitEdit->text(), QString("day"));
    // A picture of the settings page is saved only when that environment variable names a folder.
    if (const QByteArray folder = qgetenv("SKIZZA_SHOTS"); !folder.isEmpty())
      dlg->grab().save(QString::fromUtf8(folder) + "/component_dlg_settings.png");
    dlg->TimeUnitEdit->setText(" week ");
    // Nothing is stored before OK; then the text is trimmed, " week " becoming "week".
    QCOMPARE(model().TimeUnit(), std::string("day"));
    PressOK();
    QCOMPARE(model().TimeUnit(), std::string("week"));

    Open(nullptr);
    QCOMPARE(dlg->TimeUnitEdit->text(), QString("week"));
    // The timer answers the unit dialog that the button opens: it checks that the dialog starts
    // from the current text and replaces it with "h".
    QTimer::singleShot(0, [] {
      auto* units = qobject_cast<TUnitDialog*>(QApplication::activeModalWidget());
      if (!units)
        return;
      QCOMPARE(units->UnitEdit->text(), QString("week"));
      units->UnitEdit->setText("h");
      units->OKButton->click();
    });
    dlg->TimeUnitButton->click();
    QCOMPARE(dlg->TimeUnitEdit->text(), QString("h"));
    PressOK();
    QCOMPARE(model().TimeUnit(), std::string("h"));

    Open(nullptr);
    // A blank field clears the time unit.
    dlg->TimeUnitEdit->clear();
    PressOK();
    QCOMPARE(model().TimeUnit(), std::string());
  }

  // Ticking permanent replaces the auxiliary with a permanent variable of the same symbol and
  // expression rather than adding one, since the count stays 1.
  void permanentVariableChangesTheKind() {
    TTovalComponent* v = Add(ctAuxilvar, "v", "1");
    Open(v);
    SetMemo("2*t");
    dlg->PermanentCheck->click();
    TTovalComponent* m = dlg->TheComp();
    QVERIFY(m);
    QCOMPARE(m->TheType(), ctPermanentVar);
    QCOMPARE(m->Symbol(), std::string("v"));
    QCOMPARE(m->Expression(), std::string("2*t"));
    QCOMPARE(model().Count(), 1);
    QVERIFY(Shows(dlg->InitialEdit));
    dlg->InitialEdit->setText("5");
    PressOK();
    // The initial value goes into the second expression, and the new component becomes the model's
    // selection.
    QCOMPARE(m->Expression2(), std::string("5"));
    QCOMPARE(model().Selected(), m);

    // Unticking turns it back into an auxiliary and hides the initial-value field.
    dlg->PermanentCheck->click();
    QCOMPARE(dlg->TheComp()->TheType(), ctAuxilvar);
    QVERIFY(!Shows(dlg->InitialEdit));
  }

  void userFunctionTakesItsNameFromTheFirstLine() {
    TTovalComponent* u = Add(ctUserFunction, "U01", "function y=f(x)\\ny=x;");
    Open(u);
    QVERIFY(!dlg->ExternalCheck->isChecked());
    // A user function's memo is four times as high as the symbol edit's hint.
    QCOMPARE(dlg->EquationEdit->height(), 4 * dlg->SymbolEdit->sizeHint().height());
    // The symbol is taken from the name on the function line, and the stored expression joins
    // lines with a literal backslash-n, dropping the blank line.
    SetMemo("function y = grow(x)\n\ny=2*x;");
    PressOK();
    QCOMPARE(u->Symbol(), std::string("grow"));
    QCOMPARE(u->Expression(), std::string("function y = grow(x)\\ny=2*x;"));

    // Externally defined: no body of its own.
    Open(u);
    // An external function keeps no body: the memo is hidden and OK empties the expression;
    // reopening shows the box still ticked.
    dlg->ExternalCheck->setChecked(true);
    QVERIFY(!Shows(dlg->EquationEdit));
    PressOK();
    QVERIFY(u->Expression().empty());
    Open(u);
    QVERIFY(dlg->ExternalCheck->isChecked());
  }

  // Expression, unit and symbol all change on one OK, and one Undo(false) takes all three back;
  // Undo(true) redoes them, and the main form's symbol field follows the rename.
  void okIsUndoneInOneStep() {
    TTovalComponent* p = Add(ctParameter, "p", "1");
    Open(p);
    SetMemo("2");
    dlg->UnitEdit->setText("kg");
    dlg->SymbolEdit->setText("q");
    PressOK();
    QCOMPARE(p->Expression(), std::string("2"));
    QCOMPARE(p->Symbol(), std::string("q"));
    QCOMPARE(form->SymbolEdit->text(), QString("q"));
    model().Undo(false);
    QCOMPARE(p->Expression(), std::string("1"));
    QCOMPARE(p->Symbol(), std::string("p"));
    QCOMPARE(p->TheUnit(), std::string(""));
    model().Undo(true);
    QCOMPARE(p->Expression(), std::string("2"));
    QCOMPARE(p->Symbol(), std::string("q"));
  }

  // A rename refused and given up changes nothing, so it leaves no undo step either: the next
  // Ctrl+Z undoes what was done before it.
  void aRenameGivenUpLeavesNoUndoStep() {
    // b already exists, so renaming p to b is refused; CloseNextModal shuts the refusal, and p
    // keeps its name.
    TTovalComponent* p = Add(ctParameter, "p", "1");
    Add(ctParameter, "b", "2");
    Open(p);
    SetMemo("5");
    PressOK();
    Open(p);
    dlg->SymbolEdit->setText("b");
    CloseNextModal();
    PressOK();
    QCOMPARE(p->Symbol(), std::string("p"));
    // The step undone is the earlier change of the expression from 1 to 5, so the refused rename
    // pushed nothing.
    model().Undo(false);
    QCOMPARE(p->Expression(), std::string("1"));
  }

  void okIsSavedInTheModelFile() {
    TModelDocument& doc = form->Document();
    LoadInifile(doc, SKIZZA_EXAMPLES "/predator_prey.ini");
    TTovalComponent* a = model().FindComponent("a");
    QVERIFY(a);
    Open(a);
    QCOMPARE(Memo(), QString("0.6"));
    SetMemo("0.75");
    dlg->DescriptionEdit->setText("prey growth rate");
    PressOK();
    QTemporaryDir dir;
    const QString file = dir.filePath("saved.ini");
    CompileModel(doc);
    saveinifile(doc, file.toStdString());
    const QStringList lines = ReadLines(file);
    // The saved line carries the description and then, after a comma, the unit from the example
    // file.
    QVERIFY(lines.contains("a = 0.75;  %prey growth rate,1/yr"));
    QVERIFY(lines.contains("%des=prey growth rate"));
  }

  // The equations grid lists state variables, flows, auxiliaries and then permanent variables;
  // parameters such as p are left out.
  void equationsListPermanentAfterAuxiliary() {
    TTovalComponent* m = Add(ctPermanentVar, "m", "1");
    TTovalComponent* v = Add(ctAuxilvar, "v", "2");
    TTovalComponent* x = Add(ctStatevar, "x", "0");
    TTovalComponent* f = Join(ctFlow, x, nullptr);
    f->SetSymbol("f");
    f->SetExpression("v");
    Add(ctParameter, "p", "1");
    Open(v);
    dlg->PageControl->setCurrentWidget(dlg->EquationsTab);
    QCOMPARE(dlg->CurrentGrid(), dlg->EqsGrid);
    QCOMPARE(Symbols(dlg->EqsGrid), std::vector<std::string>({"x", "f", "v", "m"}));
    QCOMPARE(dlg->EqsGrid->model()->headerData(0, Qt::Horizontal).toString(), QString("Equation"));
    QCOMPARE(dlg->EqsGrid->Cells().Cell(2, 0), std::string("v = 2"));
    // The row of the component the dialog was opened on, v, is current.
    QCOMPARE(dlg->EqsGrid->currentIndex().row(), 2);
    // The equation is not edited here; the text and the unit are.
    QVERIFY(!dlg->EqsGrid->EditVisible());
    // Row 3 is m and column 2 takes its unit.
    TypeIntoCell(dlg->EqsGrid, 3, 2, "kg");
    QCOMPARE(m->TheUnit(), std::string("kg"));
  }

  void parameterGridListsAndEdits() {
    Add(ctParameter, "b", "2");
    TTovalComponent* a = Add(ctParameter, "A", "1");
    Add(ctExternvar, "e", "0");
    Add(ctStatevar, "x", "5");
    Add(ctAuxilvar, "v", "a");
    Open(a);
    dlg->PageControl->setCurrentWidget(dlg->TabSheet4);
    // The state variable comes first, then A before b although b was added first, then the
    // external e; the auxiliary is not listed.
    QCOMPARE(Symbols(dlg->ParamGrid), std::vector<std::string>({"x", "A", "b", "e"}));
    QCOMPARE(dlg->ParamGrid->currentIndex().row(), 1);
    QVERIFY(dlg->ParamGrid->EditVisible());

    // A value typed in column 3 goes at once to the component, to the main form's expression edit
    // and to the memo on the Expression page, and the component becomes the selection.
    TypeIntoCell(dlg->ParamGrid, 1, 3, "7");
    QCOMPARE(a->Expression(), std::string("7"));
    QCOMPARE(form->ExpressLongEdit->Text(), QString("7"));
    QCOMPARE(model().Selected(), a);
    // The row being edited on the "Expression" page follows.
    QCOMPARE(Memo(), QString("7"));

    // The unit column carries the unit button.
    dlg->ParamGrid->setCurrentIndex(dlg->ParamGrid->Cells().index(1, 4));
    QVERIFY(dlg->ParamGrid->UnitButton()->isVisibleTo(dlg));
    TypeIntoCell(dlg->ParamGrid, 2, 1, "birth");
    QCOMPARE(model().FindComponent("b")->Text(), std::string("birth"));
    QVERIFY(!dlg->ParamGrid->UnitButton()->isVisibleTo(dlg));
  }

  // "2x" and the existing name "b" are both refused: CloseNextModal shuts each message, and the
  // symbol, the cell and the edit all go back to "a". A valid name is accepted.
  void invalidSymbolInTheGridIsRefused() {
    TTovalComponent* a = Add(ctParameter, "a", "1");
    Add(ctParameter, "b", "2");
    Open(nullptr);
    QCOMPARE(dlg->CurrentGrid(), dlg->ParamGrid);
    for (const QString& typed : {QString("2x"), QString("b")}) {
      CloseNextModal();
      TypeIntoCell(dlg->ParamGrid, 0, 0, typed);
      QCOMPARE(a->Symbol(), std::string("a"));
      QCOMPARE(dlg->ParamGrid->Cells().Cell(0, 0), std::string("a"));
      QCOMPARE(dlg->ParamGrid->Edit()->text(), QString("a"));
    }
    TypeIntoCell(dlg->ParamGrid, 0, 0, "alpha");
    QCOMPARE(a->Symbol(), std::string("alpha"));
    QCOMPARE(dlg->ParamGrid->Cells().Cell(0, 0), std::string("alpha"));
  }

  void arrowKeysCommitAndMove() {
    TTovalComponent* a = Add(ctParameter, "a", "1");
    Add(ctParameter, "b", "2");
    Open(nullptr);
    TComponentGrid* grid = dlg->ParamGrid;
    grid->setCurrentIndex(grid->Cells().index(0, 3));
    QTest::keyClicks(grid->Edit(), "9");
    // Down commits "9" and moves one row; on the last row it stays put.
    QTest::keyClick(grid->Edit(), Qt::Key_Down);
    QCOMPARE(a->Expression(), std::string("9"));
    QCOMPARE(grid->currentIndex(), grid->Cells().index(1, 3));
    QTest::keyClick(grid->Edit(), Qt::Key_Down);
    QCOMPARE(grid->currentIndex().row(), 1);
    // The whole text is selected: left leaves the cell; with the caret inside it moves the caret.
    QTest::keyClick(grid->Edit(), Qt::Key_Left);
    QCOMPARE(grid->currentIndex(), grid->Cells().index(1, 2));
    QTest::keyClicks(grid->Edit(), "abc");
    grid->Edit()->setCursorPosition(2);
    // With the caret at 2 of "abc", Left and two Rights only move the caret, to 1 and then to 3;
    // the next Right, at the end, leaves the cell and commits "abc" as b's description.
    QTest::keyClick(grid->Edit(), Qt::Key_Left);
    QCOMPARE(grid->currentIndex(), grid->Cells().index(1, 2));
    QTest::keyClick(grid->Edit(), Qt::Key_Right);
    QTest::keyClick(grid->Edit(), Qt::Key_Right);
    QCOMPARE(grid->currentIndex(), grid->Cells().index(1, 2));
    QTest::keyClick(grid->Edit(), Qt::Key_Right);
    QCOMPARE(grid->currentIndex(), grid->Cells().index(1, 3));
    QCOMPARE(model().FindComponent("b")->Description(), std::string("abc"));
  }

  // State variables are listed first until one is moved. Moving b up puts it above a both in the
  // grid and in the model's list, and the current cell follows it.
  void moveUpAndDown() {
    TTovalComponent* a = Add(ctParameter, "a", "1");
    TTovalComponent* b = Add(ctParameter, "b", "2");
    TTovalComponent* x = Add(ctStatevar, "x", "0");
    Open(nullptr);
    TComponentGrid* grid = dlg->ParamGrid;
    QCOMPARE(Symbols(grid), std::vector<std::string>({"x", "a", "b"}));
    grid->setCurrentIndex(grid->Cells().index(2, 1));
    dlg->MoveUpItem->trigger();
    QCOMPARE(Symbols(grid), std::vector<std::string>({"x", "b", "a"}));
    QCOMPARE(grid->Cells().Cell(1, 0), std::string("b"));
    QCOMPARE(grid->Cells().Cell(1, 3), std::string("2"));
    QCOMPARE(grid->currentIndex(), grid->Cells().index(1, 1));
    QCOMPARE(model().Components(0), b);
    QCOMPARE(model().Components(1), a);
    // The first of these moves b above x; the second, at row 0, changes nothing.
    dlg->MoveUpItem->trigger();
    dlg->MoveUpItem->trigger();
    QCOMPARE(Symbols(grid), std::vector<std::string>({"b", "x", "a"}));
    QCOMPARE(grid->currentIndex().row(), 0);
    dlg->MoveDownItem->trigger();
    QCOMPARE(Symbols(grid), std::vector<std::string>({"x", "b", "a"}));
    QVERIFY(model().ListIndex(b) > model().ListIndex(x));
    // The insert and delete menus stay disabled on the parameter grid.
    QVERIFY(!dlg->InsertMenu->isEnabled());
    QVERIFY(!dlg->DeleteMenu->isEnabled());
  }

  void copyPasteAndClearCells() {
    TTovalComponent* a = Add(ctParameter, "a", "1");
    TTovalComponent* b = Add(ctParameter, "b", "2");
    Open(nullptr);
    TComponentGrid* grid = dlg->ParamGrid;
    grid->selectionModel()->select(
        QItemSelection(grid->Cells().index(0, 0), grid->Cells().index(1, 3)),
        QItemSelectionModel::ClearAndSelect);
    dlg->CopyItem->trigger();
    // Copying gives tab-separated cells, the empty third column included, with "\r\n" after every
    // row.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QString("a\tParameter\t\t1\r\nb\tParameter\t\t2\r\n"));

    QGuiApplication::clipboard()->setText("5\tm\r\n6\ts\r\n7\tx\r\n");
    grid->setCurrentIndex(grid->Cells().index(0, 3));
    grid->HideEdit();
    // Two pasted columns starting at column 3 fill the values and units; the third clipboard row
    // has no grid row and is dropped, so the row count stays 2.
    dlg->PasteItem->trigger();
    QCOMPARE(a->Expression(), std::string("5"));
    QCOMPARE(b->TheUnit(), std::string("s"));
    QCOMPARE(grid->Cells().Cell(1, 3), std::string("6"));
    QCOMPARE(grid->Cells().rowCount(), 2);

    grid->selectionModel()->select(
        QItemSelection(grid->Cells().index(0, 0), grid->Cells().index(1, 4)),
        QItemSelectionModel::ClearAndSelect);
    // Clearing empties the values and units but never the symbols.
    dlg->ClearItem->trigger();
    QVERIFY(a->Expression().empty());
    QVERIFY(b->TheUnit().empty());
    QCOMPARE(a->Symbol(), std::string("a"));
  }

  void modelDescriptionIsTheDocuments() {
    form->Document().ModelDescription = {"first", "second"};
    Open(nullptr);
    dlg->PageControl->setCurrentWidget(dlg->TabSheet3);
    // The memo shows the description lines joined by newlines; edits go back into the document at
    // once, without OK.
    QCOMPARE(dlg->ModelMemo->toPlainText(), QString("first\nsecond"));
    dlg->ModelMemo->setPlainText("one\ntwo\nthree");
    QCOMPARE(form->Document().ModelDescription, std::vector<std::string>({"one", "two", "three"}));
    // No grid is current on the settings page.
    QCOMPARE(dlg->CurrentGrid(), nullptr);
  }
};

QTEST_MAIN(TestComponentDlg)
#include "test_component_dlg.moc"
