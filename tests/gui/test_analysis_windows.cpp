// The sweep, sensitivity and ensemble windows: their pickers, runs, plots, messages and exports.
#include "gui_test_helpers.h"

#include "gui/analysis_window_ensemble.h"
#include "gui/analysis_window_sensitivity.h"
#include "gui/analysis_window_sweep.h"
#include "modelfile/document.h"
#include "modelfile/model_file.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

// Only markers that are shown count, in the legend's own order, which the tests compare against
// exact lists.
QStringList LegendNames(QChart* chart) {
  QStringList names;
  for (QLegendMarker* marker : chart->legend()->markers())
    if (marker->isVisible())
      names << marker->label();
  return names;
}

// The header row of an exported file, trimmed so the line end is dropped; a file that cannot be
// opened gives an empty string, so the comparison fails.
QString FirstLine(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return QString::fromUtf8(file.readLine()).trimmed();
}

int RowOf(QTableWidget* table, const QString& name) {
  for (int r = 0; r < table->rowCount(); ++r)
    if (table->item(r, 0)->text() == name)
      return r;
  return -1;
}

// Sets the state on the item itself, so the window reacts as it would to any item change; the
// sweep test relies on this when checking c unchecks row 0.
void Check(QTableWidget* table, const QString& name, bool on) {
  table->item(RowOf(table, name), 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

} // namespace

// Each test gets a fresh, shown main form from init and loses it in cleanup; the windows under
// test are found as the form's children.
class TestAnalysisWindows : public QObject {
  Q_OBJECT

  std::unique_ptr<TMainForm> form;
  QTemporaryDir dir;

  // Loads the predator-prey example before calling the menu handler through the member pointer, so
  // the window opens on a model with parameters; returns null when no such child was made, which
  // every caller checks.
  template <typename TWindow> TWindow* Open(void (TMainForm::*item)()) {
    LoadInifile(form->Document(), SKIZZA_EXAMPLES "/predator_prey.ini");
    (form.get()->*item)();
    return form->findChild<TWindow*>();
  }

  // Returns false when the run is still going after 60 seconds, so a hung run fails the test
  // instead of blocking it.
  static bool RunAndWait(TAnalysisWindow* w) {
    w->findChild<QPushButton*>("RunBtn")->click();
    const bool done = QTest::qWaitFor([w] { return !w->Running(); }, 60000);
    QTest::qWait(50); // the chart lays itself out on the next turn of the event loop
    return done;
  }

  static QString Status(TAnalysisWindow* w) { return w->findChild<QLabel*>("StatusLabel")->text(); }

  // With SKIZZA_SHOTS set to a folder, the window as it looks goes there.
  static void Shot(QWidget* w, const char* name) {
    const QByteArray folder = qgetenv("SKIZZA_SHOTS");
    if (!folder.isEmpty())
      w->grab().save(QString::fromUtf8(folder) + "/" + name + ".png");
  }

private slots:
  void init() {
    QVERIFY(dir.isValid());
    form = std::make_unique<TMainForm>();
    form->show();
  }
  // Deleting the form also deletes the analysis windows made as its children, so no window carries
  // over into the next test.
  void cleanup() { form.reset(); }

  void sweepDrawsALinePerRunColouredAlongTheRange() {
    auto* w = Open<TSweepWindow>(&TMainForm::Sweep1Click);
    QVERIFY(w);
    QVERIFY(w->isVisible());
    auto* table = w->findChild<QTableWidget*>("ParameterTable");
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(table->item(0, 0)->checkState(), Qt::Checked); // the first parameter at first
    QCOMPARE(table->item(0, 2)->text(), QString("0.3"));    // half the value ...
    QCOMPARE(table->item(0, 3)->text(), QString("0.9"));    // ... to one and a half times
    Check(table, "c", true);                                // one parameter at a time
    QCOMPARE(table->item(0, 0)->checkState(), Qt::Unchecked);
    Check(table, "a", true);
    auto* outputs = w->findChild<QListWidget*>("OutputList");
    QCOMPARE(outputs->count(), 5); // Prey, Pred, predation and the drawn flows birth and death
    QCOMPARE(outputs->item(0)->checkState(), Qt::Checked);
    QCOMPARE(outputs->item(2)->checkState(), Qt::Unchecked);
    // From 0.3 to 0.9 in three runs gives a = 0.3, 0.6 and 0.9, the names the legend shows below.
    w->findChild<QSpinBox*>("RunsEdit")->setValue(3);
    QVERIFY(RunAndWait(w));
    Shot(w, "sweep");
    QCOMPARE(Status(w), QString());
    QCOMPARE(w->Result().Runs.size(), size_t(3));
    QChart* chart = w->findChild<QChartView*>("AnalysisChart")->chart();
    // Three runs times the two outputs checked at first, Prey and Pred, give six series, while the
    // legend names each run only once.
    QCOMPARE(chart->series().size(), 6);
    QCOMPARE(LegendNames(chart), (QStringList{"a = 0.3", "a = 0.6", "a = 0.9"}));
    // Series come run by run: 0 and 1 are the first run's two outputs, sharing a colour and
    // differing in line style, and 4 belongs to the third run.
    auto pen = [&](int i) { return static_cast<QLineSeries*>(chart->series()[i])->pen(); };
    QCOMPARE(pen(0).color(), pen(1).color()); // one run, two outputs
    QVERIFY(pen(0).style() != pen(1).style());
    QVERIFY(pen(0).color() != pen(4).color()); // along the range
    const QString file = dir.filePath("sweep.csv");
    QVERIFY(w->ExportTable(file));
    // The export orders its columns by output first and by run within each output, unlike the
    // series.
    QCOMPARE(FirstLine(file), QString("t,Prey[a=0.3],Prey[a=0.6],Prey[a=0.9],Pred[a=0.3],"
                                      "Pred[a=0.6],Pred[a=0.9]"));
    // the window comes back with the model's current parameters and the choices kept
    form->Sweep1Click();
    // Calling the handler again reuses the existing window instead of making a second one.
    QCOMPARE(form->findChildren<TSweepWindow*>().size(), 1);
    QCOMPARE(table->item(0, 0)->checkState(), Qt::Checked);
  }

  void badSettingsSayWhatIsWrong() {
    auto* w = Open<TSweepWindow>(&TMainForm::Sweep1Click);
    QVERIFY(w);
    auto* table = w->findChild<QTableWidget*>("ParameterTable");
    QVERIFY(!w->ExportTable(dir.filePath("none.csv")));
    QCOMPARE(Status(w), QString("Nothing to export: run the analysis first"));
    struct {
      QString From, To;
      bool Log;
      QString Message;
    } cases[] = {
        {"x", "1", false, "From of a needs a number, not \"x\""},
        {"0", "1", true, "Log spacing needs a range above 0; 0 to 1 is not"},
        {"1", "1", false, "The range of a is empty: from and to are both 1"},
    };
    // Each case edits only row 0; Run checks the settings before starting, so a bad value leaves
    // Running false and the message is there without waiting.
    for (const auto& c : cases) {
      table->item(0, 2)->setText(c.From);
      table->item(0, 3)->setText(c.To);
      w->findChild<QCheckBox*>("LogSpacing")->setChecked(c.Log);
      w->Run();
      QVERIFY(!w->Running());
      QCOMPARE(Status(w), c.Message);
    }
    // The empty range 1 to 1 from the last case is still in the table, yet the message is about
    // outputs, so that check wins.
    auto* outputs = w->findChild<QListWidget*>("OutputList");
    for (int i = 0; i < outputs->count(); ++i)
      outputs->item(i)->setCheckState(Qt::Unchecked);
    w->Run();
    QCOMPARE(Status(w), QString("Choose at least one output"));
  }

  void failedRunsAreNamedWithTheirValue() {
    // X = 1/(1 - k t) leaves the numbers before the end time 2 for k above 0.5
    const QString model = dir.filePath("blowup.ini");
    QFile file(model);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("%model\nX' = k*X*X;\n%commands\nk = 0.2;\nX = 1;\nsimtime 0 2 4\n");
    file.close();
    LoadInifile(form->Document(), model.toStdString());
    form->Sweep1Click();
    auto* w = form->findChild<TSweepWindow*>();
    QVERIFY(w);
    auto* table = w->findChild<QTableWidget*>("ParameterTable");
    // From 0.2 to 1 in three runs gives k = 0.2, 0.6 and 1, which blow up at t = 5, 1.67 and 1, so
    // only the first run reaches the end time 2.
    table->item(0, 2)->setText("0.2");
    table->item(0, 3)->setText("1");
    w->findChild<QSpinBox*>("RunsEdit")->setValue(3);
    QVERIFY(RunAndWait(w));
    Shot(w, "sweep_failed");
    // Each failure gets its own line with its k, and the legend keeps only the run that went
    // through.
    QVERIFY2(Status(w).startsWith("2 of 3 runs failed:\nk = 0.6: "), qPrintable(Status(w)));
    QVERIFY(Status(w).contains("\nk = 1: "));
    QChart* chart = w->findChild<QChartView*>("AnalysisChart")->chart();
    QCOMPARE(LegendNames(chart), QStringList{"k = 0.2"});
  }

  void cancelStopsTheRuns() {
    auto* w = Open<TSweepWindow>(&TMainForm::Sweep1Click);
    QVERIFY(w);
    // So many runs that the analysis is still going when the next lines check it.
    w->findChild<QSpinBox*>("RunsEdit")->setValue(5000);
    w->Run();
    QVERIFY(w->Running());
    QVERIFY(!w->findChild<QPushButton*>("RunBtn")->isEnabled());
    w->findChild<QPushButton*>("CancelBtn")->click();
    QVERIFY(QTest::qWaitFor([w] { return !w->Running(); }, 60000));
    QCOMPARE(Status(w), QString("Cancelled"));
    QVERIFY(w->findChild<QPushButton*>("RunBtn")->isEnabled());
  }

  void sensitivityShowsEveryCurveAndItsSummary() {
    auto* w = Open<TSensitivityWindow>(&TMainForm::Sensitivity1Click);
    QVERIFY(w);
    QVERIFY(!w->findChild<QSpinBox*>("RunsEdit")->isVisibleTo(w));
    auto* table = w->findChild<QTableWidget*>("ParameterTable");
    for (int r = 0; r < 3; ++r) // every parameter at first
      QCOMPARE(table->item(r, 0)->checkState(), Qt::Checked);
    QVERIFY(RunAndWait(w));
    Shot(w, "sensitivity");
    QCOMPARE(Status(w), QString());
    QChart* chart = w->findChild<QChartView*>("AnalysisChart")->chart();
    // Two outputs times three parameters give six curves, listed output by output.
    QCOMPARE(LegendNames(chart), (QStringList{"S(Prey;a)", "S(Prey;b)", "S(Prey;c)", "S(Pred;a)",
                                              "S(Pred;b)", "S(Pred;c)"}));
    auto* summary = w->findChild<QTableWidget*>("SummaryTable");
    QCOMPARE(summary->rowCount(), 6);
    // Row 5, the last, is Pred against c; its value is the end value of Curve(1, 2), written with
    // six significant digits.
    QCOMPARE(summary->item(5, 0)->text(), QString("Pred"));
    QCOMPARE(summary->item(5, 1)->text(), QString("c"));
    QCOMPARE(summary->item(5, 2)->text(), QString("S (normalised)"));
    QCOMPARE(summary->item(5, 3)->text(), QString::number(w->Result().Curve(1, 2).AtEnd, 'g', 6));
    const QString file = dir.filePath("s.csv");
    QVERIFY(w->ExportTable(file));
    QVERIFY(FirstLine(file).startsWith("t,S(Prey;a),S(Prey;b)"));
    for (int r = 0; r < 3; ++r)
      table->item(r, 0)->setCheckState(Qt::Unchecked);
    w->Run();
    QCOMPARE(Status(w), QString("Choose at least one parameter"));
  }

  void ensembleShowsBandsAndExportsThemAndTheRuns() {
    auto* w = Open<TEnsembleWindow>(&TMainForm::Ensemble1Click);
    QVERIFY(w);
    auto* table = w->findChild<QTableWidget*>("ParameterTable");
    const int a = RowOf(table, "a");
    // The distribution kind is a combo box set into column 2 of the row, not a plain item.
    auto* kind = qobject_cast<QComboBox*>(table->cellWidget(a, 2));
    QVERIFY(kind);
    // normal around the value with 10 % standard deviation
    QCOMPARE(kind->currentText(), QString("normal"));
    QCOMPARE(table->item(a, 3)->text(), QString("0.6"));
    QCOMPARE(table->item(a, 4)->text().toDouble(), 0.06);
    kind->setCurrentText("uniform");
    // Switching to uniform rewrites columns 3 and 4 as bounds 10 % either side of 0.6: 0.54 and
    // 0.66.
    QCOMPARE(table->item(a, 3)->text().toDouble(), 0.54);
    QCOMPARE(table->item(a, 4)->text().toDouble(), 0.66);
    table->item(a, 4)->setText("0.5"); // below a
    w->Run();
    QVERIFY(Status(w).startsWith("a: "));
    kind->setCurrentText("normal");
    w->findChild<QSpinBox*>("RunsEdit")->setValue(200);
    QVERIFY(RunAndWait(w));
    Shot(w, "ensemble");
    QCOMPARE(Status(w), QString());
    QCOMPARE(w->findChild<QLabel*>("FailedLabel")->text(), QString("Failed runs: 0 of 200"));
    QChart* chart = w->findChild<QChartView*>("AnalysisChart")->chart();
    // Each output gets two bands and a median line, which makes three legend entries per output.
    QCOMPARE(LegendNames(chart), (QStringList{"Prey 5-95 %", "Prey 25-75 %", "Prey median",
                                              "Pred 5-95 %", "Pred 25-75 %", "Pred median"}));
    QVERIFY(qobject_cast<QAreaSeries*>(chart->series()[0]));
    const QString bands = dir.filePath("bands.csv");
    QVERIFY(w->ExportTable(bands));
    QVERIFY(FirstLine(bands).startsWith("t,Prey_p5,"));
    const QString runs = dir.filePath("runs.csv");
    // Besides the bands, each single run can be exported; that file starts with a run column.
    QVERIFY(w->ExportRuns(runs));
    QVERIFY(FirstLine(runs).startsWith("run,"));
  }

  void closingTheEditorStopsARunningAnalysis() {
    auto* w = Open<TEnsembleWindow>(&TMainForm::Ensemble1Click);
    QVERIFY(w);
    // So many runs that the analysis is still under way when the form is deleted; cleanup then
    // finds the pointer already empty.
    w->findChild<QSpinBox*>("RunsEdit")->setValue(100000);
    w->Run();
    QVERIFY(w->Running());
    form.reset(); // cancels, waits and goes before the document
  }
};

QTEST_MAIN(TestAnalysisWindows)
#include "test_analysis_windows.moc"
