/*
 * Qt Test suite that drives the unit dialog only through simulated keys, mouse clicks and its
 * combo boxes. It checks that the prefix, basic-unit and power lists follow the factor under the
 * caret, and that choosing from them rewrites that factor. It also covers conversion between the
 * four unit styles, the list of units already used in the model, and how OK, Enter, Escape and
 * Cancel end the dialog. init builds a fresh main form and dialog before every test and cleanup
 * resets the form afterwards, so no test sees state left by another.
 */
#include "gui_test_helpers.h"

#include "gui/dialogs/unit_dialog.h"
#include "gui/help_window.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

QString Selected(const QListWidget* list) {
  const QList<QListWidgetItem*> items = list->selectedItems();
  return items.isEmpty() ? QString("<none>") : items.first()->text();
}

// Collects the entry texts in row order, so comparisons also check the order of the list.
QStringList Items(const QListWidget* list) {
  QStringList items;
  for (int row = 0; row < list->count(); ++row)
    items << list->item(row)->text();
  return items;
}

// Clicks the entry as the user does.
void Choose(QListWidget* list, const QString& text) {
  // A failing QVERIFY2 returns only from this helper; the calling test records the failure but
  // keeps running.
  const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
  QVERIFY2(!found.isEmpty(), qPrintable(text));
  // Scrolling first keeps the item's rectangle inside the viewport, so the click below lands on it
  // even in a long list such as the 22 prefixes.
  list->scrollToItem(found.first());
  const QPoint at = list->visualItemRect(found.first()).center();
  // The click goes to the viewport, where the list handles mouse input, so selection happens as it
  // would for the user.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

class TestUnitDialog : public QObject {
  Q_OBJECT

  std::unique_ptr<TMainForm> form;
  // Created anew in every init and shared by all helpers below.
  TUnitDialog* dlg = nullptr;

  // The text is set before show(), so the dialog's handling on showing (normalising the text,
  // detecting the style) works on it.
  void Open(const QString& text) {
    dlg->UnitEdit->setText(text);
    dlg->show();
  }

  // Puts the caret at a character position with the arrow keys.
  void CaretTo(int position) {
    QTest::keyClick(dlg->UnitEdit, Qt::Key_Home);
    for (int i = 0; i < position; ++i)
      QTest::keyClick(dlg->UnitEdit, Qt::Key_Right);
  }

  void ExpectFactor(const QString& prefix, const QString& basic, const QString& power) {
    QCOMPARE(Selected(dlg->PrefixList), prefix);
    QCOMPARE(Selected(dlg->BasicList), basic);
    QCOMPARE(Selected(dlg->PowerList), power);
  }

  QString Text() const { return dlg->UnitEdit->text(); }

private slots:
  // Runs before each test function, so each test starts with an untouched model and a new dialog.
  void init() {
    form = std::make_unique<TMainForm>();
    dlg = new TUnitDialog(form->EditorContext());
  }
  void cleanup() { form.reset(); }

  void controlsCarryTheirNamesAndCaptions() {
    QCOMPARE(dlg->windowTitle(), QString("Unit Dialog"));
    // The test expects the dialog at exactly 438 by 382 pixels.
    QCOMPARE(dlg->size(), QSize(438, 382));
    for (const char* name :
         {"StyleCombo", "PrefixList", "BasicList", "PowerList", "UsedList", "UsedLabel",
          "UnitCombo", "UnitEdit", "WarningLabel", "UnitButton", "OKButton", "Button1", "Button7"})
      QVERIFY2(dlg->findChild<QWidget*>(name), name);
    QStringList captions;
    for (const QLabel* label : dlg->findChildren<QLabel*>())
      captions << label->text();
    for (const char* caption : {"Style of unit:", "Prefix", "Basic unit", "Power",
                                "Used in the model:", "Derived units", "Unit"})
      QVERIFY2(captions.contains(caption), caption);
    QCOMPARE(dlg->UnitButton->text(), QString("Add"));
    QCOMPARE(dlg->OKButton->text(), QString("OK"));
    QCOMPARE(dlg->Button1->text(), QString("Cancel"));
    QCOMPARE(dlg->Button7->text(), QString("Help"));
    QVERIFY(dlg->OKButton->isDefault());
    QCOMPARE(dlg->StyleCombo->currentText(), QString("scientific"));
    QCOMPARE(dlg->StyleCombo->count(), 4);
    // The last basic unit is a single space, the entry selected when a factor has no basic unit.
    QCOMPARE(Items(dlg->BasicList), QStringList({"m", "g", "s", "A", "K", "mol", "cd", " "}));
    QCOMPARE(dlg->PrefixList->count(), 22);
    QCOMPARE(dlg->PowerList->count(), 12);
    QCOMPARE(dlg->UnitCombo->count(), 35);
    QVERIFY(dlg->UnitCombo->isEditable());
    QCOMPARE(dlg->BasicList->toolTip(), QString("Basic units"));
    QCOMPARE(dlg->PowerList->toolTip(), QString("The power of the unit (m3 is cubic meter)"));
    QCOMPARE(dlg->UsedList->toolTip(), QString("Select here the units that are used already"));
    // Row 14 of the prefix list is the micro sign, and its tooltip gives the name and the power of
    // ten.
    QCOMPARE(dlg->PrefixList->item(14)->text(), QString("µ"));
    QCOMPARE(dlg->PrefixList->item(14)->toolTip(), QString("micro - 10^-6"));
    QCOMPARE(dlg->BasicList->item(3)->toolTip(), QString("Ampere - electic current"));
  }

  void theCaretSelectsTheFactorUnderIt() {
    Open("km2 h-1");
    CaretTo(1);
    // Caret 1 lies inside "km2", read as prefix k, basic m, power 2; the tooltips name the chosen
    // entries and the labels show the text before ("") and after (" h-1") the factor.
    ExpectFactor("k", "m", "2");
    QCOMPARE(dlg->PrefixList->toolTip(), QString("kilo - 10^3"));
    QCOMPARE(dlg->BasicList->toolTip(), QString("meter - length"));
    QCOMPARE(dlg->PrevLabel->text(), QString(""));
    QCOMPARE(dlg->NextLabel->text(), QString(" h-1"));
    QTest::keyClick(dlg->UnitEdit, Qt::Key_End);
    // At the end the caret is in "h-1": h is no basic unit, so BasicList has no selection, the
    // prefix is blank and the power is -1, and the warning names h.
    ExpectFactor(" ", "<none>", "-1");
    QCOMPARE(dlg->WarningLabel->text(), QString("Unknown unit \"h\""));
    // A click at the start of the text.
    QTest::mouseClick(dlg->UnitEdit, Qt::LeftButton, {}, QPoint(2, dlg->UnitEdit->height() / 2));
    QCOMPARE(dlg->UnitEdit->cursorPosition(), 0);
    ExpectFactor("k", "m", "2");
    QCOMPARE(dlg->WarningLabel->text(), QString(""));
  }

  void typingKeepsTheListsInStep() {
    Open("");
    // After typing, the caret ends in the last factor "s-2".
    QTest::keyClicks(dlg->UnitEdit, "kg m s-2");
    ExpectFactor(" ", "s", "-2");
    for (int i = 0; i < 3; ++i)
      QTest::keyClick(dlg->UnitEdit, Qt::Key_Backspace);
    // Three backspaces leave "kg m "; "mmol" is then read as prefix m on basic mol.
    QTest::keyClicks(dlg->UnitEdit, "mmol");
    ExpectFactor("m", "mol", " ");
  }

  void choosingFromTheListsRewritesTheFactor() {
    Open("kg m s-2");
    // In "kg m s-2", positions 5 to 7 are "s-2", so caret 7 is in that factor.
    CaretTo(7);
    // The prefix is written in front of s; the caret stays at 7 with no text selected.
    Choose(dlg->PrefixList, "m");
    QCOMPARE(Text(), QString("kg m ms-2"));
    QCOMPARE(dlg->UnitEdit->cursorPosition(), 7);
    QVERIFY(!dlg->UnitEdit->hasSelectedText());
    QCOMPARE(dlg->PrefixList->toolTip(), QString("milli - 10^-3"));
    Choose(dlg->PowerList, "-1");
    QCOMPARE(Text(), QString("kg m ms-1"));
    Choose(dlg->BasicList, "g");
    QCOMPARE(Text(), QString("kg m mg-1"));
    QCOMPARE(dlg->BasicList->toolTip(), QString("gram - mass"));
    // Picking the derived unit N from the combo replaces the basic unit, and BasicList loses its
    // selection because N is not one of its entries.
    dlg->UnitCombo->setCurrentIndex(dlg->UnitCombo->findText("N"));
    QCOMPARE(Text(), QString("kg m mN-1"));
    QCOMPARE(Selected(dlg->BasicList), QString("<none>"));
    CaretTo(1);
    // The blank prefix removes the k of "kg", leaving "g".
    Choose(dlg->PrefixList, " ");
    QCOMPARE(Text(), QString("g m mN-1"));
  }

  void unknownUnitsAreNamedAndKept() {
    // An unknown unit is kept in the text and named in the warning; the derived-unit combo stays
    // empty.
    Open("xyz");
    QCOMPARE(dlg->WarningLabel->text(), QString("Unknown unit \"xyz\""));
    QCOMPARE(dlg->UnitCombo->currentText(), QString(""));
    Choose(dlg->PrefixList, "k");
    QCOMPARE(Text(), QString("kxyz"));
    Choose(dlg->BasicList, "s");
    // Choosing a basic unit replaces the unknown xyz but keeps the prefix, and the warning clears.
    QCOMPARE(Text(), QString("ks"));
    QCOMPARE(dlg->WarningLabel->text(), QString(""));
  }

  void derivedUnitsShowInTheirBox() {
    Open("kPa");
    // "kPa" is read as prefix k on the derived unit Pa, so BasicList has no selection.
    ExpectFactor("k", "<none>", " ");
    QCOMPARE(dlg->UnitCombo->currentText(), QString("Pa"));
    QCOMPARE(dlg->WarningLabel->text(), QString(""));
  }

  void styleChangeRewritesTheText() {
    Open("kg m s-2 K-1");
    // The style enum values serve as combo indexes. In division style each negative power becomes
    // a "/" factor, and the power list switches to "/#" forms.
    dlg->StyleCombo->setCurrentIndex(usDivision);
    QCOMPARE(Text(), QString("kg m/s2/K"));
    QVERIFY(Items(dlg->PowerList).contains("/#2"));
    // The caret ends in the last factor K, whose power -1 shows as "/#".
    ExpectFactor(" ", "K", "/#");
    dlg->StyleCombo->setCurrentIndex(usBrackets);
    // Brackets style puts all divisors under one "/( )".
    QCOMPARE(Text(), QString("kg m/(s2 K)"));
    QVERIFY(Items(dlg->PowerList).contains("/#2"));
    dlg->StyleCombo->setCurrentIndex(usDots);
    QCOMPARE(Text(), QString("kg.m.s-2.K-1"));
    QVERIFY(Items(dlg->PowerList).contains("-2"));
    // Going back to scientific gives the starting text again.
    dlg->StyleCombo->setCurrentIndex(usScientific);
    QCOMPARE(Text(), QString("kg m s-2 K-1"));
  }

  void showingNormalisesAndDetectsTheStyle() {
    // Showing collapses the double space and picks the style from the text's form.
    Open("kg  m/(s2 K)");
    QCOMPARE(Text(), QString("kg m/(s2 K)"));
    QCOMPARE(dlg->StyleCombo->currentText(), QString("brackets"));
    dlg->hide();
    Open("oC");
    // "oC" is written as "°C" and found in the derived-unit combo.
    QCOMPARE(Text(), QString("°C"));
    QCOMPARE(dlg->StyleCombo->currentText(), QString("scientific"));
    QCOMPARE(dlg->UnitCombo->currentText(), QString("°C"));
  }

  void usedUnitsComeFromTheModel() {
    Open("");
    // With no units in the model, the used list and its label are hidden.
    QVERIFY(dlg->UsedList->isHidden());
    QVERIFY(dlg->UsedLabel->isHidden());
    dlg->hide();
    TTovalModel& model = form->TovalModel();
    // The list includes an empty unit and a repeated "kg"; the expected UsedList below holds each
    // non-empty unit once, in sorted order.
    const char* units[] = {"m s-1", "kg", "", "kg", "kg m/s2"};
    for (int i = 0; i < 5; ++i)
      model.AddComponent(40 + 70 * i, 40, ctParameter)->SetTheUnit(units[i]);
    Open("");
    QVERIFY(!dlg->UsedList->isHidden());
    QVERIFY(!dlg->UsedLabel->isHidden());
    QCOMPARE(Items(dlg->UsedList), QStringList({"kg", "kg m/s2", "m s-1"}));
    Choose(dlg->UsedList, "kg m/s2");
    QCOMPARE(Text(), QString("kg m/s2"));
    // Choosing a used unit also sets the style detected from its text.
    QCOMPARE(dlg->StyleCombo->currentText(), QString("division"));
    ExpectFactor(" ", "s", "/#2");
    Choose(dlg->PowerList, "/#3");
    QCOMPARE(Text(), QString("kg m/s3"));
  }

  void addStartsANewFactor() {
    Open("kg");
    // Add appends a separator and moves the caret to the end, where the new factor is blank in all
    // three lists.
    dlg->UnitButton->click();
    QCOMPARE(Text(), QString("kg "));
    QCOMPARE(dlg->UnitEdit->cursorPosition(), 3);
    ExpectFactor(" ", " ", " ");
    Choose(dlg->BasicList, "m");
    QCOMPARE(Text(), QString("kg m"));
    dlg->StyleCombo->setCurrentIndex(usDots);
    // In dots style the new factor is joined with "." instead of a space.
    dlg->UnitButton->click();
    Choose(dlg->BasicList, "s");
    QCOMPARE(Text(), QString("kg.m.s"));
  }

  void anEmptyTextShowsABlankFactor() {
    Open("");
    ExpectFactor(" ", " ", " ");
    QCOMPARE(dlg->WarningLabel->text(), QString(""));
    Choose(dlg->BasicList, "mol");
    QCOMPARE(Text(), QString("mol"));
  }

  void okNormalisesTheText() {
    Open("kg   m ^2");
    // The text is changed while the dialog is shown, so only OK's handling can clean it up.
    dlg->UnitEdit->setText("kg   m ^2..");
    dlg->OKButton->click();
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    // Extra spaces, the "^" and the trailing dots are gone after OK.
    QCOMPARE(Text(), QString("kg m 2"));
  }

  void enterIsOKAndEscapeCancels() {
    Open("oC");
    // Return in the unit edit accepts the dialog, as OK is the default button.
    QTest::keyClick(dlg->UnitEdit, Qt::Key_Return);
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    QCOMPARE(Text(), QString("°C"));
    Open("kg m s-2");
    Choose(dlg->PrefixList, "m");
    QCOMPARE(Text(), QString("kg m ms-2"));
    QTest::keyClick(dlg->UnitEdit, Qt::Key_Escape);
    QCOMPARE(dlg->result(), int(QDialog::Rejected));
    // Escape rejects and puts back the text the dialog was opened with, undoing the prefix change.
    QCOMPARE(Text(), QString("kg m s-2"));
    Open("kg ");
    // Return in the derived-unit combo's own line edit also accepts, and the trailing space is
    // trimmed.
    QTest::keyClick(dlg->UnitCombo->lineEdit(), Qt::Key_Return);
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    QCOMPARE(Text(), QString("kg"));
    Open("kg");
    dlg->Button1->click();
    QCOMPARE(dlg->result(), int(QDialog::Rejected));
  }

  // The Help button makes the main form create its help window.
  void helpOpensTheTopic() {
    dlg->Button7->click();
    QVERIFY(form->HelpWindow());
  }
};

QTEST_MAIN(TestUnitDialog)
#include "test_unit_dialog.moc"
