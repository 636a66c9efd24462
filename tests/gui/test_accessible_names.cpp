// Screen readers and interface automation know a control by its accessible name; a control that
// carries only a picture or sits beside an unlinked label is nameless to them.
#include "gui/dialogs/data_file_dlg.h"
#include "gui/dialogs/find_file_dlg.h"
#include "gui/dialogs/import_report_dlg.h"
#include "gui/dialogs/multiline_dlg.h"
#include "gui/dialogs/no_inifile_dlg.h"
#include "gui/dialogs/symbol_dlg.h"
#include "gui/dialogs/unit_dialog.h"
#include "gui_test_helpers.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QDialog>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextEdit>

class TestAccessibleNames : public QObject {
  Q_OBJECT

  static bool IsControl(QWidget* w) {
    if (w->objectName().startsWith("qt_"))
      return false;
    // The line edit inside a combo or spin box is named through its owner.
    if (qobject_cast<QLineEdit*>(w) &&
        (qobject_cast<QComboBox*>(w->parentWidget()) ||
         qobject_cast<QAbstractSpinBox*>(w->parentWidget())))
      return false;
    // Tab bars, scroll bars and header sections are parts of their owners.
    if (qobject_cast<QTabBar*>(w) || w->inherits("QTableCornerButton"))
      return false;
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
           qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
           qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
           (qobject_cast<QAbstractItemView*>(w) &&
            !qobject_cast<QAbstractItemView*>(w->parentWidget()));
  }

  // A combo box reports its current item as its name on this platform, so only a name of its
  // own or a linked label names it.
  static QString NameOf(QWidget* w) {
    if (!w->accessibleName().isEmpty())
      return w->accessibleName();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    if (!face)
      return QString();
    for (const auto& [label, relation] : face->relations(QAccessible::Label))
      if (!label->text(QAccessible::Name).trimmed().isEmpty())
        return label->text(QAccessible::Name).trimmed();
    return qobject_cast<QComboBox*>(w) ? QString() : face->text(QAccessible::Name).trimmed();
  }

  static QStringList Nameless(QWidget* root) {
    QStringList missing;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
      if (w->window() != root || !IsControl(w) || !NameOf(w).isEmpty())
        continue;
      missing << QString("%1: %2 %3")
                     .arg(root->objectName(), w->metaObject()->className(), w->objectName());
    }
    return missing;
  }

private slots:
  void everyControlOfEveryWindowHasAName() {
    TMainForm form;
    QStringList missing = Nameless(&form);
    for (QDialog* dialog : form.findChildren<QDialog*>())
      if (dialog->isWindow())
        missing << Nameless(dialog);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join('\n')));
  }

  // The dialogs that are made when they are needed.
  void everyControlOfTheOtherDialogsHasAName() {
    TMainForm form;
    TSymbolDialog symbol(form.EditorContext());
    TDataFileDialog import(form.EditorContext(), symbol);
    TFindFileDialog find;
    TMultilineDialog multiline(form.EditorContext());
    TNoInifileDialog noInifile(&form, [](const QString& name) { return name; });
    TUnitDialog unit(form.EditorContext());
    TImportReportDlg report(&form);
    QStringList missing;
    for (QDialog* dialog : std::initializer_list<QDialog*>{&symbol, &import, &find, &multiline,
                                                           &noInifile, &unit, &report})
      missing << Nameless(dialog);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join('\n')));
  }

  void toolButtonsSayWhatTheyAdd() {
    TMainForm form;
    const std::pair<const char*, const char*> cases[] = {
        {"StatevarBtn", "Add state variable"},
        {"SelectBtn", "Select and move"},
        {"RunBtn", "Compile and run"},
        {"StylesCombo", "Style"},
        {"ZoomCombo", "Zoom"},
    };
    for (const auto& [name, expected] : cases) {
      auto* w = form.findChild<QWidget*>(name);
      QVERIFY2(w, name);
      QCOMPARE(NameOf(w), QString(expected));
    }
  }
};

QTEST_MAIN(TestAccessibleNames)
#include "test_accessible_names.moc"
