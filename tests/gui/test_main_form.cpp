#include "gui/main_form.h"

#include <QtTest>

class TestMainForm : public QObject {
  Q_OBJECT
private slots:
  void captionNamesTheModel() {
    TMainForm form;
    QCOMPARE(form.windowTitle(), QString("skizza - [New]"));
    form.UpdateCaption("logistic.ini");
    QCOMPARE(form.windowTitle(), QString("skizza - logistic.ini"));
  }
};

QTEST_MAIN(TestMainForm)
#include "test_main_form.moc"
