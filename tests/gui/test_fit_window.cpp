// The fit window: its tables follow the model, a fit runs off the GUI thread and shows its
// estimates and charts, and "Write to model" sets the parameters.
#include "gui_test_helpers.h"

#include "editor/parameter_writeback.h"
#include "gui/fit_window.h"
#include "modelfile/document.h"
#include "modelfile/model_file.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"

#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// Finds a table of the window by its object name; findChild gives null when no child has that
// name.
QTableWidget* Grid(TFitWindow* w, const char* name) {
  return w->findChild<QTableWidget*>(name);
}

// Text of a cell, or an empty QString when the cell has no item, so checks on blank cells compare
// against QString() instead of dereferencing null.
QString Cell(QTableWidget* grid, int row, int col) {
  return grid->item(row, col) ? grid->item(row, col)->text() : QString();
}

// Scans column 0 from the top and returns the first row whose text equals the name, or -1 when
// none does.
int RowOf(QTableWidget* grid, const QString& name) {
  for (int row = 0; row < grid->rowCount(); ++row)
    if (Cell(grid, row, 0) == name)
      return row;
  return -1;
}

} // namespace

class TestFitWindow : public QObject {
  Q_OBJECT

  std::unique_ptr<TMainForm> form;

  // Opens the window on the model and fits the named parameters.
  TFitWindow* Fit(const QString& file, const QStringList& parameters, bool logScale = false) {
    LoadInifile(form->Document(), file.toStdString());
    form->FitToData1Click();
    TFitWindow* w = form->FitWindow();
    // Each step that cannot go on returns null: no window, a parameter name absent from
    // ParameterGrid, or a fit that neither runs nor has finished after the click. Callers then
    // fail on QVERIFY(w) instead of crashing.
    if (!w)
      return nullptr;
    // Checking a parameter's box in column 0 is what selects it for fitting; the Options() read
    // back in tablesOfferTheParametersAndMatchingSeries include only checked rows.
    QTableWidget* pars = Grid(w, "ParameterGrid");
    for (const QString& name : parameters) {
      const int row = RowOf(pars, name);
      if (row < 0)
        return nullptr;
      pars->item(row, 0)->setCheckState(Qt::Checked);
    }
    QTableWidget* series = Grid(w, "SeriesGrid");
    // With logScale, column 2 of every series row is checked, which Options() reports as the
    // series' Log flag.
    for (int row = 0; logScale && row < series->rowCount(); ++row)
      series->item(row, 2)->setCheckState(Qt::Checked);
    // The spy exists before the click, so a Finished emitted during click() itself is still
    // counted.
    QSignalSpy finished(w, &TFitWindow::Finished);
    w->findChild<QPushButton*>("FitBtn")->click();
    // Not running and no Finished yet means the click started nothing.
    if (!w->Running() && finished.isEmpty())
      return nullptr;
    // a guard against a hang, not a measure of speed
    return finished.wait(300000) || finished.count() > 0 ? w : nullptr;
  }

private slots:
  // Each test gets a fresh, shown main form, and cleanup destroys it, so no window or model state
  // carries over between tests.
  void init() {
    form = std::make_unique<TMainForm>();
    form->show();
  }
  void cleanup() { form.reset(); }

  // The tables must mirror the model before any edit. Options() must be built only from checked
  // rows: of four parameters and two series, one of each is left checked, with bounds, weight and
  // log taken from the edited cells.
  void tablesOfferTheParametersAndMatchingSeries() {
    LoadInifile(form->Document(), SKIZZA_EXAMPLES "/predator_prey_fit.ini");
    form->FitToData1Click();
    TFitWindow* w = form->FitWindow();
    QVERIFY(w);
    QTableWidget* pars = Grid(w, "ParameterGrid");
    QCOMPARE(pars->rowCount(), 4);
    const int b = RowOf(pars, "b");
    QVERIFY(b >= 0);
    QCOMPARE(Cell(pars, b, 1), QString("0.025")); // the start is the parameter's value
    QCOMPARE(pars->item(b, 0)->checkState(), Qt::Unchecked);
    QTableWidget* series = Grid(w, "SeriesGrid");
    QCOMPARE(series->rowCount(), 2);
    QCOMPARE(Cell(series, 0, 0), QString("Prey"));
    QCOMPARE(Cell(series, 1, 0), QString("Pred"));
    QCOMPARE(series->item(0, 0)->checkState(), Qt::Checked);
    pars->item(b, 0)->setCheckState(Qt::Checked);
    pars->item(b, 2)->setText("0.1");
    pars->item(b, 3)->setText("1");
    series->item(1, 0)->setCheckState(Qt::Unchecked);
    series->item(0, 1)->setText("2");
    series->item(0, 2)->setCheckState(Qt::Checked);
    // Expected: b's lower and upper come from columns 2 and 3 ("0.1", "1"), and Prey's weight from
    // column 1 ("2") and its log flag from column 2. Pred is unchecked and so is dropped.
    const TFitOptions options = w->Options();
    QCOMPARE(options.Parameters.size(), size_t(1));
    QCOMPARE(options.Parameters[0].Name, std::string("b"));
    QCOMPARE(options.Parameters[0].Lower, 0.1);
    QCOMPARE(options.Parameters[0].Upper, 1.0);
    QCOMPARE(options.Series.size(), size_t(1));
    QCOMPARE(options.Series[0].Weight, 2.0);
    QVERIFY(options.Series[0].Log);
  }

  // Fits k alone on the observed example. Its estimate must land within 0.05 of 0.3, the note
  // column stays empty, and one correlation row and the AIC summary appear.
  void aFitShowsItsEstimatesAndChartsAndWritesBack() {
    TFitWindow* w = Fit(SKIZZA_EXAMPLES "/observed.ini", {"k"});
    QVERIFY(w);
    QVERIFY2(w->Result().OK, w->Result().Message.c_str());
    QTableWidget* estimates = Grid(w, "EstimatesGrid");
    QCOMPARE(estimates->rowCount(), 1);
    QCOMPARE(Cell(estimates, 0, 0), QString("k"));
    QVERIFY(std::abs(Cell(estimates, 0, 1).toDouble() - 0.3) < 0.05);
    QCOMPARE(Cell(estimates, 0, 3), QString());
    QCOMPARE(Grid(w, "CorrelationGrid")->rowCount(), 1);
    QVERIFY(w->findChild<QLabel*>("SummaryLabel")->text().contains("AIC"));
    // fitted line and data markers; a residual per observation
    QCOMPARE(w->findChild<QChartView*>("FitChart")->chart()->series().size(), 2);
    QCOMPARE(w->findChild<QChartView*>("ResidualChart")->chart()->series().size(), 1);
    auto* write = w->findChild<QPushButton*>("WriteBtn");
    QVERIFY(write->isEnabled());
    // Writing back must put the exact estimate text into k's expression; the two are compared as
    // strings, not as numbers.
    write->click();
    const TTovalComponent* k = form->Document().Model().FindComponent("k");
    QVERIFY(k);
    QCOMPARE(QString::fromStdString(k->Expression()),
             QString::fromStdString(w->Estimates().front().Value));
  }

  // Fitting k1 and k2 together on this data must flag both rows: the error column shows "-" and
  // the note column the undetermined message, while the fit itself still reports OK.
  void anUndeterminedParameterIsFlagged() {
    TFitWindow* w = Fit(SKIZZA_TEST_DATA "/fit/product.ini", {"k1", "k2"});
    QVERIFY(w);
    QVERIFY2(w->Result().OK, w->Result().Message.c_str());
    QTableWidget* estimates = Grid(w, "EstimatesGrid");
    QCOMPARE(estimates->rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
      QCOMPARE(Cell(estimates, row, 2), QString("-"));
      QCOMPARE(Cell(estimates, row, 3), QString("not determined by the data"));
    }
  }

  // With no parameter checked the fit reports failure, yet Fit still returns the window, so
  // Finished was seen. The message lands in SummaryLabel and writing back stays disabled.
  void badInputShowsTheMessage() {
    TFitWindow* w = Fit(SKIZZA_EXAMPLES "/observed.ini", {});
    QVERIFY(w);
    QVERIFY(!w->Result().OK);
    QVERIFY(
        w->findChild<QLabel*>("SummaryLabel")->text().contains("Choose at least one parameter"));
    QVERIFY(!w->findChild<QPushButton*>("WriteBtn")->isEnabled());
  }

  // With SKIZZA_SHOTS set to a folder, the window after fitting predator-prey goes there.
  void renderPredatorPrey() {
    const QByteArray folder = qgetenv("SKIZZA_SHOTS");
    if (folder.isEmpty())
      QSKIP("set SKIZZA_SHOTS to render the window");
    // The shots sit side by side: fit.png holds the first tab, and fit_1.png and fit_2.png hold
    // tabs 1 and 2.
    const QString png = QString::fromLocal8Bit(folder) + "/fit.png";
    // The last argument turns on the log scale for every series.
    TFitWindow* w = Fit(SKIZZA_EXAMPLES "/predator_prey_fit.ini", {"a", "b", "c", "prey0"}, true);
    QVERIFY(w);
    w->grab().save(png);
    auto* tabs = w->findChild<QTabWidget*>();
    for (int tab = 1; tab < 3; ++tab) {
      tabs->setCurrentIndex(tab);
      w->grab().save(QString(png).replace(".png", QString("_%1.png").arg(tab)));
    }
  }
};

// QTEST_MAIN supplies main(), creating the application object the windows need and running each
// private slot as a test.
QTEST_MAIN(TestFitWindow)
#include "test_fit_window.moc"
