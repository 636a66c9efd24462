/*
 * Qt Test cases for the change-type, reorder and select dialogs. Each case builds a fresh
 * TMainForm, adds components through its model with Add, and opens a dialog on the form's editor
 * context. It then checks both the dialog's list and the model. The cases show that model changes
 * and open dialogs stay in step: reorder moves are written to the model at once, the select dialog
 * applies its selection when hidden, and deleted components are unlinked from its rows.
 */
#include "gui/dialogs/reorder_dlg.h"
#include "gui/dialogs/select_dlg.h"
#include "gui/dialogs/type_dlg.h"
#include "gui_test_helpers.h"
#include "scheme/checks/checks.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

class TestSelectDialogs : public QObject {
  Q_OBJECT
  TTovalComponent* Add(TMainForm& form, TComptype t, const char* symbol, int x, int y) {
    TTovalComponent* c = form.TovalModel().AddComponent(x, y, t);
    c->SetSymbol(symbol);
    return c;
  }

  // Collects the visible row texts in row order, so a whole list can be compared in one QCOMPARE.
  QStringList Entries(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
      texts << list->item(i)->text();
    return texts;
  }

  // Lists the state-variable symbols in the order the model returns them; reorder moves show up
  // here without OK.
  QStringList StateOrder(TMainForm& form) {
    QStringList symbols;
    for (TTovalComponent* c : form.TovalModel().CompsOfType(ctStatevar))
      symbols << QString::fromStdString(c->Symbol());
    return symbols;
  }

private slots:
  // Row index and enum value coincide: SetTheType selects row int(t), and picking row 2 by hand
  // reads back as ctParameter.
  void typeDialogSetAndGet() {
    TChangeTypeDlg dlg(nullptr);
    QCOMPARE(dlg.windowTitle(), QString("Change Type"));
    QCOMPARE(dlg.TypesList->objectName(), QString("TypesList"));
    QCOMPARE(dlg.TypesList->count(), 11);
    QCOMPARE(dlg.TypesList->item(0)->text(), QString("State variable"));
    QCOMPARE(dlg.TypesList->item(6)->text(), QString("Train"));
    QCOMPARE(dlg.TypesList->item(10)->text(), QString("Model equations"));
    QVERIFY(dlg.findChild<QLabel*>() &&
            dlg.findChild<QLabel*>()->text() == "Change type of component to: ");
    for (TComptype t :
         {ctStatevar, ctConnector, ctFlow, ctTrain, ctUserFunction, ctModelEquations}) {
      dlg.SetTheType(t);
      QCOMPARE(dlg.GetTheType(), t);
      QCOMPARE(dlg.TypesList->currentRow(), static_cast<int>(t));
    }
    dlg.TypesList->setCurrentRow(2);
    QCOMPARE(dlg.GetTheType(), ctParameter);
  }

  // Only state variables are listed, so parameter p is left out; with a single entry neither move
  // button is ever enabled.
  void reorderSingleVariableEnablesNoButton() {
    TMainForm form;
    Add(form, ctStatevar, "x", 100, 100);
    Add(form, ctParameter, "p", 300, 100);
    TReorderDialog dlg(form.EditorContext());
    dlg.Refill();
    QCOMPARE(Entries(dlg.VarsList), QStringList{"x"});
    QVERIFY(!dlg.UpBtn->isEnabled());
    QVERIFY(!dlg.DownBtn->isEnabled());
    // The dialog must be shown so that visualItemRect gives a laid-out rectangle to click in the
    // viewport.
    dlg.show();
    QTest::mouseClick(dlg.VarsList->viewport(), Qt::LeftButton, {},
                      dlg.VarsList->visualItemRect(dlg.VarsList->item(0)).center());
    QCOMPARE(dlg.VarsList->currentRow(), 0);
    QVERIFY(!dlg.UpBtn->isEnabled());
    QVERIFY(!dlg.DownBtn->isEnabled());
    dlg.hide();
  }

  // Auxiliary v is not listed, so the list holds a, b, c; no row is current yet, so both buttons
  // start disabled.
  void reorderMovesAtOnce() {
    TMainForm form;
    Add(form, ctStatevar, "a", 100, 100);
    Add(form, ctAuxilvar, "v", 100, 300);
    Add(form, ctStatevar, "b", 300, 100);
    Add(form, ctStatevar, "c", 500, 100);
    TReorderDialog dlg(form.EditorContext());
    dlg.show();
    QCOMPARE(Entries(dlg.VarsList), (QStringList{"a", "b", "c"}));
    QVERIFY(!dlg.UpBtn->isEnabled() && !dlg.DownBtn->isEnabled());

    struct Step {
      int row;
      bool up, down;
    };
    // First row enables only Down, middle row enables both, last row enables only Up.
    for (const Step& s : {Step{0, false, true}, Step{1, true, true}, Step{2, true, false}}) {
      dlg.VarsList->setCurrentRow(s.row);
      QCOMPARE(dlg.UpBtn->isEnabled(), s.up);
      QCOMPARE(dlg.DownBtn->isEnabled(), s.down);
    }

    // "c" is chosen; Up exchanges it with "b" in the model before any OK.
    dlg.UpBtn->click();
    QCOMPARE(StateOrder(form), (QStringList{"a", "c", "b"}));
    QCOMPARE(Entries(dlg.VarsList), (QStringList{"a", "c", "b"}));
    QCOMPARE(dlg.VarsList->currentItem()->text(), QString("c"));
    QVERIFY(dlg.UpBtn->isEnabled() && dlg.DownBtn->isEnabled());
    // A second Up takes c from row 1 to row 0, giving c, a, b, and disables Up.
    dlg.UpBtn->click();
    QCOMPARE(StateOrder(form), (QStringList{"c", "a", "b"}));
    QCOMPARE(dlg.VarsList->currentRow(), 0);
    QVERIFY(!dlg.UpBtn->isEnabled() && dlg.DownBtn->isEnabled());
    // Two Downs carry c from row 0 back to row 2, restoring a, b, c.
    dlg.DownBtn->click();
    dlg.DownBtn->click();
    QCOMPARE(StateOrder(form), (QStringList{"a", "b", "c"}));
    QVERIFY(dlg.UpBtn->isEnabled() && !dlg.DownBtn->isEnabled());
    // Cancel does not roll back moves already written to the model.
    dlg.CancelBtn->click();
    QCOMPARE(StateOrder(form), (QStringList{"a", "b", "c"}));
  }

  // Each row reads "type: symbol", followed by "= expression" or "= description" where one is set,
  // and for a flow "connects source with target"; x has an empty expression, so it shows no "="
  // part.
  void searchListsEveryComponent() {
    TMainForm form;
    TTovalComponent* x = Add(form, ctStatevar, "x", 100, 100);
    TTovalComponent* y = Add(form, ctStatevar, "y", 400, 100);
    TTovalComponent* f = Add(form, ctFlow, "f", 250, 100);
    form.TovalModel().Connect(f, x, true);
    form.TovalModel().Connect(f, y, false);
    TTovalComponent* p = Add(form, ctParameter, "k", 100, 300);
    p->SetExpression("0.5");
    x->SetExpression("");
    y->SetDescription("stock");
    TSelectDialog dlg(form.EditorContext());
    dlg.show();
    const QString flow = QString::fromStdString(f->TypeStr());
    const QString state = QString::fromStdString(x->TypeStr());
    const QString par = QString::fromStdString(p->TypeStr());
    QCOMPARE(Entries(dlg.ListBox1),
             (QStringList{state + ": x", state + ": y = stock", flow + ": f connects x with y",
                          par + ": k = 0.5"}));
    // A row's tooltip is the component's HintText.
    QCOMPARE(dlg.ListBox1->item(2)->toolTip(), QString::fromStdString(f->HintText()));
    QCOMPARE(dlg.ListBox1->selectionMode(), QAbstractItemView::ExtendedSelection);

    // Edit works on exactly one selected row; adding a second selection under ExtendedSelection
    // disables it.
    dlg.ListBox1->item(0)->setSelected(true);
    QVERIFY(dlg.EditBtn->isEnabled());
    dlg.ListBox1->item(3)->setSelected(true);
    QVERIFY(!dlg.EditBtn->isEnabled());

    // Hiding applies the selection.
    dlg.OKBtn->click();
    QVERIFY(dlg.isHidden());
    const std::vector<TTovalComponent*> expected{x, p};
    // Rows 0 and 3 map to x and p, in that order.
    QCOMPARE(form.TovalModel().SelectList(), expected);
  }

  // Rows 0, 2 and 3 are x, p and q, so only a survives; the list refills to match.
  void searchDeletesAllSelected() {
    TMainForm form;
    Add(form, ctStatevar, "x", 100, 100);
    Add(form, ctAuxilvar, "a", 300, 100);
    Add(form, ctParameter, "p", 500, 100);
    Add(form, ctParameter, "q", 100, 300);
    TSelectDialog dlg(form.EditorContext());
    dlg.show();
    for (int row : {0, 2, 3})
      dlg.ListBox1->item(row)->setSelected(true);
    dlg.DeleteBtn->click();
    TTovalModel& model = form.TovalModel();
    QCOMPARE(model.Count(), 1);
    QCOMPARE(QString::fromStdString(model.Components(0)->Symbol()), QString("a"));
    QCOMPARE(dlg.ListBox1->count(), 1);
    QVERIFY(dlg.ListBox1->item(0)->text().endsWith(": a"));
    // One step brings all three back.
    model.Undo(false);
    QCOMPARE(model.Count(), 4);
  }

  // After DeleteComp, CleanUp keeps the row's text but unlinks it: ItemComponent(0) is null and
  // its tooltip is cleared.
  void cleanUpForgetsDeletedComponents() {
    TMainForm form;
    TTovalComponent* x = Add(form, ctStatevar, "x", 100, 100);
    Add(form, ctParameter, "p", 500, 100);
    TSelectDialog dlg(form.EditorContext());
    dlg.show();
    const QString text = dlg.ListBox1->item(0)->text();
    form.TovalModel().DeleteComp(x);
    dlg.CleanUp();
    QCOMPARE(dlg.ListBox1->item(0)->text(), text);
    QVERIFY(!dlg.ItemComponent(0));
    QVERIFY(dlg.ItemComponent(1));
    QVERIFY(dlg.ListBox1->item(0)->toolTip().isEmpty());
    dlg.ListBox1->item(0)->setSelected(true);
    dlg.ListBox1->item(1)->setSelected(true);
    dlg.hide();
    // The unlinked row is skipped, so hiding with both rows selected puts one component in the
    // model's selection.
    QCOMPARE(form.TovalModel().SelectList().size(), size_t(1));
  }

  // Two identical connectors from p to v are drawn; listing the entries shows each hint, and the
  // check behind it leaves p, v and one connector.
  void connectorCheckCleansTheOpenList() {
    TMainForm form;
    TTovalModel& model = form.TovalModel();
    TTovalComponent* p = Add(form, ctParameter, "p", 100, 100);
    TTovalComponent* v = Add(form, ctAuxilvar, "v", 400, 100);
    v->SetExpression("p");
    // Adds a connector at the origin, connected with p as the true end and v as the false end.
    auto link = [&] {
      TTovalComponent* c = model.AddComponent(0, 0, ctConnector);
      model.Connect(c, p, true);
      model.Connect(c, v, false);
      return c;
    };
    link();
    link();
    // The form's own select dialog is used here. The later check removes a listed component, and
    // this dialog's row is unlinked without any CleanUp call.
    TSelectDialog& dlg = form.SelectDialog();
    // Listing shows each entry's hint, whose check removes the duplicate behind it.
    dlg.show();
    QCOMPARE(model.Count(), 3);
    QCOMPARE(dlg.ListBox1->count(), 3);
    // A duplicate drawn before the listed connector removes that one when it is checked.
    TTovalComponent* listed = model.Components(2);
    TTovalComponent* twin = link();
    // Swapping model positions puts the new twin ahead of the listed connector, so checking the
    // twin finds the listed one as its duplicate.
    model.ExchangeComps(listed, twin);
    TTovalError e;
    // The twin reports no error, and the check removes the listed connector, keeping the count at
    // 3.
    QVERIFY(!twin->HasError(e));
    QCOMPARE(model.Count(), 3);
    QVERIFY(!dlg.ItemComponent(2));
    QVERIFY(dlg.ListBox1->item(2)->toolTip().isEmpty());
    QVERIFY(dlg.ItemComponent(1));
    dlg.hide();
  }
};

// QTEST_MAIN runs every private slot as a test; the moc include is needed because Q_OBJECT is
// declared in this .cpp.
QTEST_MAIN(TestSelectDialogs)
#include "test_select_dialogs.moc"
