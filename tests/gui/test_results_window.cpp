// Running a model inside the editor: the results window's plots, table, exports and sliders.
#include "gui_test_helpers.h"

#include "gui/dialogs/error_dlg.h"
#include "gui/parameter_sliders.h"
#include "gui/plot_view.h"
#include "gui/results_window.h"
#include "modelfile/document.h"
#include "modelfile/model_file.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"
#include "sim/simulation.h"

#include <QChart>
#include <QChartView>
#include <QDockWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QValueAxis>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace {

// Series names in the order the series were added to the chart, which is the order the tests
// expect the plots to have.
QStringList SeriesNames(QChartView* view) {
  QStringList names;
  for (QAbstractSeries* s : view->chart()->series())
    names << s->name();
  return names;
}

// The series at that index is taken as a QXYSeries, which line and scatter series both are; the
// index must exist.
QList<QPointF> Points(QChartView* view, int series) {
  return static_cast<QXYSeries*>(view->chart()->series().at(series))->points();
}

// Closes the next message box once it shows and keeps its text.
void ReadNextMessage(QString& text) {
  // A zero-delay timer fires once the event loop turns, and that happens inside a modal box's own
  // loop; text is captured by reference, so the caller's string must outlive the box.
  QTimer::singleShot(0, [&text] {
    // Only a QMessageBox is read; if no modal widget or some other kind is active, text stays as
    // it was.
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      text = box->text();
      box->accept();
    }
  });
}

// Labels as the legend shows them, so a test can check that what a reader sees matches the series
// names.
QStringList LegendLabels(QChartView* view) {
  QStringList labels;
  for (QLegendMarker* marker : view->chart()->legend()->markers())
    labels << marker->label();
  return labels;
}

// Title of the first axis with that orientation; the chart must have at least one.
QString AxisTitle(QChartView* view, Qt::Orientation orientation) {
  return view->chart()->axes(orientation).front()->titleText();
}

// A result as a run gives it for a state vector N(1:3) and a 2-by-2 state matrix A (column by
// column), with an auxiliary after them: at the k-th time, the i-th column holds 10 i + k.
std::shared_ptr<TSimResult> ElementResult() {
  auto r = std::make_shared<TSimResult>();
  r->OK = true;
  r->Status = ssOK;
  r->Solver = "rk4";
  r->Names = {"N(1)", "N(2)", "N(3)", "A(1,1)", "A(2,1)", "A(1,2)", "A(2,2)", "total"};
  // Seven state elements, then an auxiliary, so a plot made without out commands draws the seven
  // and leaves total out.
  r->Kinds.assign(7, svState);
  r->Kinds.push_back(svAuxiliary);
  r->Times = {0, 1, 2, 3};
  // Column i at time k holds 10 i + k; for example A(2,1), column 4, reads 40, 41, 42, 43.
  for (size_t i = 0; i < r->Names.size(); ++i)
    r->Columns.push_back({10.0 * i, 10.0 * i + 1, 10.0 * i + 2, 10.0 * i + 3});
  return r;
}

// Zips two columns into points by index; ys must have at least as many entries as xs.
QList<QPointF> Pairs(const std::vector<double>& xs, const std::vector<double>& ys) {
  QList<QPointF> points;
  for (size_t k = 0; k < xs.size(); ++k)
    points << QPointF(xs[k], ys[k]);
  return points;
}

// Splits at every comma, quotes included, which suits the plain names and numbers of
// predator_prey; getline returns no empty field after a trailing comma.
std::vector<std::string> SplitCsv(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, ','))
    fields.push_back(field);
  return fields;
}

} // namespace

class TestResultsWindow : public QObject {
  Q_OBJECT

  std::unique_ptr<TMainForm> form;
  // A single temporary folder serves every test function, so variant copies and exports from all
  // of them build up there side by side.
  QTemporaryDir dir;

  // A copy of an example with some of its text replaced.
  QString Variant(const char* example, const QString& from, const QString& to) {
    // Returns an empty string when the example cannot be read, when a non-empty from is absent
    // from it, or when the copy cannot be written, so callers check isEmpty before simulating.
    QFile in(QString(SKIZZA_EXAMPLES "/") + example);
    if (!in.open(QIODevice::ReadOnly))
      return {};
    // Line endings are normalised first, so from and to strings written with \n also match an
    // example saved with CRLF.
    QString text = QString::fromUtf8(in.readAll()).replace("\r\n", "\n");
    if (!from.isEmpty() && !text.contains(from))
      return {};
    text.replace(from, to);
    // The counter gives every copy its own name, such as variant_1_logistic.ini for the first one,
    // so several variants of one example can exist at once.
    const QString name = dir.filePath(QString("variant_%1_%2").arg(++variants).arg(example));
    QFile out(name);
    if (!out.open(QIODevice::WriteOnly))
      return {};
    out.write(text.toUtf8());
    return name;
  }
  // Counts the copies made so far; never reset, since the test object lives through every test
  // function.
  int variants = 0;

  // Loads the model, simulates it as F9 does and waits for the run to end.
  TResultsWindow* Simulate(const QString& file) {
    // LoadInifile fills the form's document; Simulate1Click then starts the run and returns while
    // it may still be going.
    LoadInifile(form->Document(), file.toStdString());
    form->Simulate1Click();
    TResultsWindow* w = form->ResultsWindow();
    // Waits up to 30 seconds while events are processed; a run still going after that gives
    // nullptr, as does a click that opened no window.
    if (w && !QTest::qWaitFor([w] { return !w->Running(); }, 30000))
      return nullptr;
    return w;
  }
  TResultsWindow* SimulateExample(const char* example) {
    return Simulate(QString(SKIZZA_EXAMPLES "/") + example);
  }
  // For anything that starts a re-run on a window already open, such as a slider, Reset or a seed;
  // true once Running turns false within 30 seconds.
  static bool WaitForRun(TResultsWindow* w) {
    return QTest::qWaitFor([w] { return !w->Running(); }, 30000);
  }

  // Predator and prey run with the sliders of a and c moved to 0.75 and 0.9.
  TResultsWindow* SlidersMoved() {
    TResultsWindow* w = SimulateExample("predator_prey.ini");
    if (!w)
      return nullptr;
    TParameterSliders& sliders = w->Sliders();
    // Both moves come before a single wait, which ends only when no run is in flight.
    sliders.SetValue(sliders.IndexOf("a"), 0.75);
    sliders.SetValue(sliders.IndexOf("c"), 0.9);
    return WaitForRun(w) ? w : nullptr;
  }

private slots:
  // Every test function gets a fresh, shown main form, which cleanup destroys before the next one.
  void init() {
    QVERIFY(dir.isValid());
    form = std::make_unique<TMainForm>();
    form->show();
  }
  void cleanup() { form.reset(); }

  void plotsFollowTheOutCommands() {
    const struct {
      const char* Example;
      QString From, To;
      std::vector<std::pair<QString, QStringList>> Plots; // object name, series names
      QString SecondX;                                    // the x axis title of the second plot
      bool Phase;
    } cases[] = {
        {"predator_prey.ini", "", "", {{"TimePlot1", {"Prey", "Pred"}}}, "", true},
        {"logistic.ini", "", "", {{"TimePlot1", {"N"}}}, "", false},
        {"predator_prey.ini",
         "out -1 Prey Pred",
         "out -1 Prey\nout -2 Pred predation\nout -time -2 Prey",
         {{"TimePlot1", {"Prey"}}, {"TimePlot2", {"Pred", "predation"}}},
         "Prey",
         true},
        // Without "out" every state variable is plotted.
        {"logistic.ini", "out -1 N", "", {{"TimePlot1", {"N"}}}, "", false},
        // The example shows its measurements as markers.
        {"observed.ini", "", "", {{"TimePlot1", {"C", "C observed"}}}, "", false},
        {"boxcar.ini", "", "", {{"TimePlot1", {"J", "A"}}}, "", false},
    };
    for (const auto& c : cases) {
      // Cases with neither From nor To use the example as shipped, the others a copy with From
      // replaced by To; in the fourth case To is empty, so the out line is simply removed.
      const QString file = c.From.isEmpty() && c.To.isEmpty()
                               ? QString(SKIZZA_EXAMPLES "/") + c.Example
                               : Variant(c.Example, c.From, c.To);
      QVERIFY2(!file.isEmpty(), c.Example);
      TResultsWindow* w = Simulate(file);
      QVERIFY2(w, c.Example);
      QVERIFY2(w->Result().OK, w->Result().Message.c_str());
      // The title uses the file's complete base name, so a variant shows as
      // variant_N_predator_prey instead of the example's own name.
      QCOMPARE(w->windowTitle(), "Simulation results - " + QFileInfo(file).completeBaseName());
      QCOMPARE(w->TimePlots().size(), c.Plots.size());
      for (size_t p = 0; p < c.Plots.size(); ++p) {
        QChartView* view = w->TimePlots()[p];
        QCOMPARE(view->objectName(), c.Plots[p].first);
        QCOMPARE(SeriesNames(view), c.Plots[p].second);
        QVERIFY(view->chart()->legend()->isVisible());
        // Every series, the marker series of measurements included, must have at least one point.
        for (int s = 0; s < view->chart()->series().size(); ++s)
          QVERIFY2(!Points(view, s).isEmpty(), c.Example);
      }
      // Only the case with two plots sets SecondX; there both the x axis title and the first x
      // value must come from Prey.
      if (!c.SecondX.isEmpty()) {
        auto* x = qobject_cast<QValueAxis*>(w->TimePlots()[1]->chart()->axes(Qt::Horizontal)[0]);
        QCOMPARE(x->titleText(), c.SecondX);
        // The x of that plot is Prey, not the time.
        QCOMPARE(Points(w->TimePlots()[1], 0).front().x(), w->Result().Column("Prey")->front());
      }
      // Phase is true for both predator_prey cases and false for every other example.
      QCOMPARE(w->PhasePlot() != nullptr, c.Phase);
    }
  }

  void phasePlaneTakesTheAxes() {
    TResultsWindow* w = SimulateExample("predator_prey.ini");
    QVERIFY(w && w->PhasePlot());
    QChart* chart = w->PhasePlot()->chart();
    auto* x = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal)[0]);
    auto* y = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical)[0]);
    QCOMPARE(x->titleText(), QString("Prey"));
    QCOMPARE(y->titleText(), QString("Pred"));
    QCOMPARE(x->min(), 0.0);
    QCOMPARE(x->max(), 120.0);
    QCOMPARE(y->max(), 60.0);
    // One point for each output time, with x from Prey and y from Pred at the same index; index 10
    // is checked as a sample.
    const QList<QPointF> points = Points(w->PhasePlot(), 0);
    QCOMPARE(points.size(), qsizetype(w->Result().Times.size()));
    QCOMPARE(points[10],
             QPointF((*w->Result().Column("Prey"))[10], (*w->Result().Column("Pred"))[10]));
  }

  void tableShowsEveryNameAndCsvRoundTrips() {
    TResultsWindow* w = SimulateExample("predator_prey.ini");
    QVERIFY(w);
    const TSimResult& r = w->Result();
    QAbstractItemModel* table = w->ResultTable->model();
    QCOMPARE(table->rowCount(), int(r.Times.size()));
    // The example yields 501 output times, so the table has 501 rows and the CSV 501 data lines.
    QCOMPARE(r.Times.size(), size_t(501));
    QCOMPARE(table->columnCount(), 1 + int(r.Names.size()));
    // Column 0 holds the time under the header t; result column i appears in table column i + 1.
    QCOMPARE(table->headerData(0, Qt::Horizontal).toString(), QString("t"));
    for (size_t i = 0; i < r.Names.size(); ++i)
      QCOMPARE(table->headerData(int(i) + 1, Qt::Horizontal).toString(),
               QString::fromStdString(r.Names[i]));

    const QString name = dir.filePath("table.csv");
    QVERIFY(w->ExportTable(name));
    std::ifstream in(name.toStdString());
    std::string line;
    QVERIFY(std::getline(in, line));
    std::string header = "t";
    for (const std::string& n : r.Names)
      header += "," + n;
    QCOMPARE(line, header);
    size_t row = 0;
    // Every field must parse as a number and match the result at that row under QCOMPARE's fuzzy
    // double comparison, which needs about twelve significant digits in the file.
    for (; std::getline(in, line); ++row) {
      const std::vector<std::string> fields = SplitCsv(line);
      QCOMPARE(fields.size(), 1 + r.Names.size());
      for (size_t f = 0; f < fields.size(); ++f) {
        double value = 0;
        const auto [end, error] =
            std::from_chars(fields[f].data(), fields[f].data() + fields[f].size(), value);
        // The error check turns away an empty field or text that does not begin with a number;
        // whatever follows the number is not checked.
        QVERIFY(error == std::errc());
        QCOMPARE(value, f == 0 ? r.Times[row] : r.Columns[f - 1][row]);
      }
    }
    // Checking the row count makes a missing or extra data line fail.
    QCOMPARE(row, r.Times.size());
  }

  void plotExportsWriteEachFormat() {
    TResultsWindow* w = SimulateExample("predator_prey.ini");
    QVERIFY(w);
    const struct {
      const char* Name;
      const char* Filter;
      QByteArray Magic;
    } cases[] = {
        {"plot.png", "", "\x89PNG"},
        {"plot.svg", "", "<?xml"},
        {"plot.pdf", "", "%PDF"},
        {"plot_svg", "SVG drawing (*.svg)", "<?xml"},
        {"plot_pdf", "PDF document (*.pdf)", "%PDF"},
    };
    // Names with an extension take their format from it; plot_svg and plot_pdf have none, so only
    // the filter can make them SVG and PDF. Each file is checked by its first bytes.
    for (const auto& c : cases) {
      const QString name = dir.filePath(c.Name);
      QVERIFY2(w->ExportPlot(name, c.Filter), c.Name);
      QFile file(name);
      QVERIFY(file.open(QIODevice::ReadOnly));
      QVERIFY2(file.read(c.Magic.size()) == c.Magic, c.Name);
    }
    // The phase plane is exported when it is the page shown.
    w->ResultTabs->setCurrentWidget(w->PhasePlot());
    // Without a filter the extension decides; the page shown is the one exported, and the size
    // only checks that something of plot size was drawn.
    QVERIFY(w->ExportPlot(dir.filePath("phase.png")));
    const QImage image(dir.filePath("phase.png"));
    QVERIFY(image.width() >= 320 && image.height() >= 200);
  }

  void sliderReRunsAndResetRestores() {
    TResultsWindow* w = SimulateExample("predator_prey.ini");
    QVERIFY(w);
    TParameterSliders& sliders = w->Sliders();
    QCOMPARE(sliders.Count(), 3);
    const int a = sliders.IndexOf("a");
    QVERIFY(a >= 0);
    QCOMPARE(sliders.Slider(a)->value(), 500); // 0.6 in the middle of 0..1.2
    const QList<QPointF> before = Points(w->TimePlots()[0], 0);

    // Several moves in a row, as a drag gives them; the last value wins.
    for (int position : {520, 600, 700})
      sliders.Slider(a)->setValue(position);
    // On 0..1.2 over positions 0..1000, the moves give 0.624, 0.72 and 0.84; only the last, 700 ×
    // 1.2 / 1000 = 0.84, may show in the finished run's value and edit text.
    QVERIFY(WaitForRun(w));
    QCOMPARE(sliders.Value(a), 0.84);
    QCOMPARE(sliders.Edit(a)->text(), QString("0.84"));
    const QList<QPointF> moved = Points(w->TimePlots()[0], 0);
    QVERIFY(moved != before);
    // The same number of points: the re-run changes the values but not the output times.
    QCOMPARE(moved.size(), before.size());

    sliders.ResetBtn->click();
    QVERIFY(WaitForRun(w));
    QCOMPARE(sliders.Value(a), 0.6);
    // Reset returns a to 0.6, and the run with the example's own parameters gives back the first
    // points.
    QCOMPARE(Points(w->TimePlots()[0], 0), before);
  }

  void keptRunStaysThroughReRunsUntilCleared() {
    TResultsWindow* w = SimulateExample("predator_prey.ini");
    QVERIFY(w);
    QCOMPARE(w->KeepRunBtn->text(), QString("Keep run"));
    QCOMPARE(w->ClearKeptBtn->text(), QString("Clear kept"));
    QVERIFY(w->KeepRunBtn->isEnabled());
    QVERIFY(!w->ClearKeptBtn->isEnabled());
    QChartView* plot = w->TimePlots()[0];
    const QList<QPointF> first = Points(plot, 0);
    w->KeepRunBtn->click();
    // Keeping adds a copy of each live series after all the live ones, named with (kept), so index
    // 0 is live Prey and index 2 kept Prey.
    QCOMPARE(SeriesNames(plot), QStringList({"Prey", "Pred", "Prey (kept)", "Pred (kept)"}));
    QCOMPARE(SeriesNames(w->PhasePlot()),
             QStringList({"Pred against Prey", "Pred against Prey (kept)"}));
    QVERIFY(LegendLabels(plot).contains("Prey (kept)"));
    auto* live = static_cast<QXYSeries*>(plot->chart()->series()[0]);
    auto* kept = static_cast<QXYSeries*>(plot->chart()->series()[2]);
    QCOMPARE(kept->pen().style(), Qt::DashLine);
    // A kept line must be dashed and lighter than the live line it copies.
    QVERIFY(kept->pen().color().lightness() > live->pen().color().lightness());
    QCOMPARE(kept->points(), first);
    QVERIFY(w->ClearKeptBtn->isEnabled());

    // A re-run moves the live lines only; the table and its export know nothing of the kept.
    TParameterSliders& sliders = w->Sliders();
    sliders.SetValue(sliders.IndexOf("a"), 0.75);
    QVERIFY(WaitForRun(w));
    // After the re-run, index 0 holds the new Prey and index 2 still holds the first run's.
    QVERIFY(Points(plot, 0) != first);
    QCOMPARE(Points(plot, 2), first);
    QCOMPARE(w->ResultTable->model()->columnCount(), 1 + int(w->Result().Names.size()));
    QVERIFY(w->ExportTable(dir.filePath("kept.csv")));
    // The whole exported table is searched as one text, and no header may contain the word kept.
    QVERIFY(!ReadLines(dir.filePath("kept.csv")).join('\n').contains("kept"));

    // Keeping again replaces the kept lines with the run shown now.
    w->KeepRunBtn->click();
    QCOMPARE(SeriesNames(plot).size(), 4);
    // A second keep overwrites the kept copies with the live points shown now; the series count
    // stays at four.
    QCOMPARE(Points(plot, 2), Points(plot, 0));
    w->ClearKeptBtn->click();
    QCOMPARE(SeriesNames(plot), QStringList({"Prey", "Pred"}));
    QCOMPARE(SeriesNames(w->PhasePlot()), QStringList({"Pred against Prey"}));
    QVERIFY(!w->ClearKeptBtn->isEnabled());
  }

  void zoomAndHiddenLinesSurviveReRuns() {
    TResultsWindow* w = SimulateExample("predator_prey.ini");
    QVERIFY(w);
    auto* view = qobject_cast<TPlotView*>(w->TimePlots()[0]);
    QVERIFY(view);
    auto* x = qobject_cast<QValueAxis*>(view->chart()->axes(Qt::Horizontal)[0]);
    auto* y = qobject_cast<QValueAxis*>(view->chart()->axes(Qt::Vertical)[0]);
    const QPointF wholeX(x->min(), x->max()), wholeY(y->min(), y->max());
    const QRectF area = view->PlotArea();
    // Zooming to the lower-right quarter of the plot area makes the view zoomed, so the re-run's
    // data must not move the axes.
    view->ZoomTo(QRectF(area.center(), area.bottomRight()));
    const QPointF zoomedX(x->min(), x->max()), zoomedY(y->min(), y->max());
    QVERIFY(zoomedX != wholeX);
    // Series 1 is Pred; hiding it before the keep means its kept copy, at index 3, starts hidden.
    view->SetSeriesShown(view->chart()->series()[1], false);
    w->KeepRunBtn->click();

    TParameterSliders& sliders = w->Sliders();
    sliders.SetValue(sliders.IndexOf("a"), 0.9);
    QVERIFY(WaitForRun(w));
    QCOMPARE(QPointF(x->min(), x->max()), zoomedX);
    QCOMPARE(QPointF(y->min(), y->max()), zoomedY);
    QVERIFY(!view->chart()->series()[1]->isVisible());
    // The kept copy of a hidden line starts hidden too.
    QVERIFY(!view->chart()->series()[3]->isVisible());
    QVERIFY(view->chart()->series()[2]->isVisible());

    // The zoomed picture exports in every format.
    for (const char* name : {"zoomed.png", "zoomed.svg", "zoomed.pdf"})
      QVERIFY2(w->ExportPlot(dir.filePath(name)), name);

    // Back to the first run, a reset shows all again and the axes follow the data once more.
    view->SetSeriesShown(view->chart()->series()[1], true);
    // Both Pred series are visible again before the kept lines are cleared, so the reset run
    // starts with every line shown.
    view->SetSeriesShown(view->chart()->series()[3], true);
    w->ClearKeptBtn->click();
    sliders.ResetBtn->click();
    QVERIFY(WaitForRun(w));
    // ResetZoom shows all data again and ends the zoomed state; the slider run that follows checks
    // this, since a following y axis must then change.
    view->ResetZoom();
    QCOMPARE(QPointF(x->min(), x->max()), wholeX);
    QCOMPARE(QPointF(y->min(), y->max()), wholeY);
    sliders.SetValue(sliders.IndexOf("a"), 0.9);
    QVERIFY(WaitForRun(w));
    // a = 0.9 changes the populations, so a y axis that follows the data must leave the whole
    // range of the first run.
    QVERIFY(QPointF(y->min(), y->max()) != wholeY);
  }

  void typedValuesRecentreTheSlider() {
    TResultsWindow* w = SimulateExample("logistic.ini");
    QVERIFY(w);
    TParameterSliders& sliders = w->Sliders();
    const int c = sliders.IndexOf("r");
    const struct {
      const char* Typed;
      double Value;
      int Position;
    } cases[] = {
        {"0.7", 0.7, 700}, // inside 0..1: the range stays
        {"5", 5, 500},     // outside: the range becomes 0..10
        {"-2", -2, 500},   // -4..0
        {"0", 0, 1000},    // the top of -4..0
        {"3", 3, 500},     // 0..6
    };
    // Finishing the edit re-runs; a value outside the current range gets a new range with the
    // value in the middle, as 5 gives 0..10 at position 500. Every case starts from the range the
    // one before left, so 0 lands at the top of -4..0.
    for (const auto& k : cases) {
      sliders.Edit(c)->setText(k.Typed);
      emit sliders.Edit(c)->editingFinished();
      QVERIFY(WaitForRun(w));
      QCOMPARE(sliders.Value(c), k.Value);
      QCOMPARE(sliders.Slider(c)->value(), k.Position);
    }
  }

  void writeToModelIsUndoable() {
    TResultsWindow* w = SlidersMoved();
    QVERIFY(w);
    TParameterSliders& sliders = w->Sliders();
    // Write puts the slider values of a and c into those parameters' expressions; b was never
    // moved and keeps the example's 0.025, and the document's command lines get an assignment of
    // a.
    sliders.WriteBtn->click();
    TTovalModel& model = form->TovalModel();
    QCOMPARE(model.FindComponent("a")->Expression(), std::string("0.75"));
    QCOMPARE(model.FindComponent("c")->Expression(), std::string("0.9"));
    QCOMPARE(model.FindComponent("b")->Expression(), std::string("0.025"));
    const auto& lines = form->Document().CommandLines;
    QVERIFY(std::any_of(lines.begin(), lines.end(),
                        [](const std::string& l) { return l.starts_with("a = 0.75;"); }));
    // Reset now comes back to the written values.
    sliders.SetValue(sliders.IndexOf("a"), 1);
    // Once written, those values become the reset point, so Reset takes a from 1 back to 0.75 and
    // not to the example's 0.6.
    sliders.ResetBtn->click();
    QCOMPARE(sliders.Value(sliders.IndexOf("a")), 0.75);

    // One undo step brings both back.
    form->UndoClick(false);
    // Both parameters change back with one undo, to 0.6 and 0.8; the wait below lets any run the
    // undo starts finish before cleanup.
    QCOMPARE(model.FindComponent("a")->Expression(), std::string("0.6"));
    QCOMPARE(model.FindComponent("c")->Expression(), std::string("0.8"));
    QVERIFY(WaitForRun(w));
  }

  // The results belong to the model they ran: opening another model or starting a new one
  // closes the window, so that "Write to model" never writes into the wrong model.
  void anotherModelClosesTheResults() {
    for (const char* way : {"open", "new"}) {
      TResultsWindow* w = SimulateExample("predator_prey.ini");
      QVERIFY(w);
      QVERIFY(w->isVisible());
      // MarkSaved keeps opening from stopping at a question about unsaved changes; for new, a Yes
      // answer is queued in any case.
      MarkSaved(form->Document());
      if (QString(way) == "open") {
        QVERIFY(form->OpenModel(SKIZZA_EXAMPLES "/logistic.ini"));
      } else {
        AnswerNextMessage(QMessageBox::Yes);
        form->New1Click();
      }
      QVERIFY2(!w->isVisible(), way);
      // Closing the window also leaves no run going.
      QVERIFY(!w->Running());
    }
  }

  // A write-back that cannot happen says so: here the parameter was deleted after the run.
  void writeToModelSaysWhatItCouldNotWrite() {
    TResultsWindow* w = SlidersMoved();
    QVERIFY(w);
    TTovalModel& model = form->TovalModel();
    // Deleting c after the run leaves its slider in the window with nothing to write into; a is
    // written all the same, and the message names c.
    model.DeleteComp(model.FindComponent("c"));
    QString said;
    // The reader is queued before the click, so it runs inside the message box's own event loop.
    ReadNextMessage(said);
    w->Sliders().WriteBtn->click();
    QCOMPARE(model.FindComponent("a")->Expression(), std::string("0.75"));
    QVERIFY2(said.contains("no parameter named c"), qPrintable(said));
  }

  void modelThatCannotRunSaysWhy() {
    QString message;
    // Queued first, since the message must be shown and closed within Simulate1Click for the check
    // right after it to see the text.
    ReadNextMessage(message);
    LoadInifile(form->Document(), SKIZZA_EXAMPLES "/matrix.ini");
    TTovalComponent* r = form->TovalModel().FindComponent("r");
    QVERIFY(r);
    // r becomes a 2x1 column; the message must name both that size and the 3x1 it does not match.
    r->SetExpression("[0.3 0.2]'");
    form->Simulate1Click();
    QVERIFY2(message.startsWith("The model cannot run: "), qPrintable(message));
    QVERIFY2(message.contains("2x1") && message.contains("3x1"), qPrintable(message));
    QVERIFY(!form->ResultsWindow() || !form->ResultsWindow()->isVisible());
  }

  void vectorExampleRunsWithALinePerElement() {
    LoadInifile(form->Document(), SKIZZA_EXAMPLES "/matrix.ini");
    form->Simulate1Click();
    QVERIFY(form->ResultsWindow());
    QVERIFY(WaitForRun(form->ResultsWindow()));
    const TSimResult& result = form->ResultsWindow()->Result();
    QVERIFY2(result.OK, result.Message.c_str());
    QVERIFY(result.Column("N(3)"));
    // The first plot lists N element by element, with the same names as the result columns.
    QCOMPARE(result.Plots.at(0).Items,
             (std::vector<std::string>{"N(1)", "N(2)", "N(3)"}));
  }

  void schemeErrorStopsBeforeRunning() {
    LoadInifile(form->Document(), SKIZZA_EXAMPLES "/predator_prey.ini");
    TTovalComponent* predation = form->TovalModel().FindComponent("predation");
    QVERIFY(predation);
    // unknownthing names nothing in the model, so the check before a run opens the error dialog
    // and no results window is made.
    predation->SetExpression("b*Prey*Pred*unknownthing");
    form->Simulate1Click();
    QVERIFY(form->ErrorDlg().isVisible());
    QVERIFY(!form->ResultsWindow());
    // Once corrected, the check that Simulate started runs the model.
    predation->SetExpression("b*Prey*Pred");
    form->ErrorDlg().BitBtn1Click();
    QVERIFY(form->ResultsWindow());
    QVERIFY(WaitForRun(form->ResultsWindow()));
    QVERIFY(form->ResultsWindow()->Result().OK);
  }

  void statusLineNamesSolverAndSkippedCommands() {
    const struct {
      QString From, To;
      QStringList Shown;
    } cases[] = {
        {"", "", {"Solver: ode45", "501 output times"}},
        {"solver ode45 1e-6 1e-6",
         "solver ode113 1e-6 1e-6",
         {"Solver: ode45", "The solver ode113 is not available here; the model ran with ode45"}},
        {"out -1 Prey Pred",
         "out -1 Prey Pred\nsimtime soon",
         {"Commands not run here: simtime soon"}},
    };
    for (const auto& c : cases) {
      // The second case asks for ode113 and the run falls back to ode45, with both named on the
      // status line; the third adds a simtime line the window does not run and lists as skipped.
      const QString file = c.From.isEmpty() ? QString(SKIZZA_EXAMPLES "/predator_prey.ini")
                                            : Variant("predator_prey.ini", c.From, c.To);
      TResultsWindow* w = Simulate(file);
      QVERIFY(w);
      for (const QString& text : c.Shown)
        QVERIFY2(w->StatusLine->text().contains(text), qPrintable(w->StatusLine->text()));
    }
  }

  // A parameter made of another follows that one's slider, as a fresh run of the command lines
  // would give it, while its own slider is left alone.
  void derivedParameterFollowsTheSliderOfItsPart() {
    LoadInifile(form->Document(), SKIZZA_EXAMPLES "/logistic.ini");
    TTovalComponent* K = form->TovalModel().FindComponent("K");
    QVERIFY(K);
    // With the example's r of 0.5 this gives K = 100, and N ends close to that capacity.
    K->SetExpression("200*r");
    // K in 1/day no longer matches its uses; the unit check is not what this is about.
    for (int i = 0; i < form->TovalModel().Count(); ++i)
      form->TovalModel().Components(i)->SetTheUnit("");
    form->Simulate1Click();
    TResultsWindow* w = form->ResultsWindow();
    QVERIFY(w);
    QVERIFY(WaitForRun(w));
    QVERIFY2(w->Result().OK, w->Result().Message.c_str());
    TParameterSliders& sliders = w->Sliders();
    QCOMPARE(sliders.Value(sliders.IndexOf("K")), 100.0);
    QVERIFY(std::abs(w->Result().Columns[0].back() - 100) < 1);

    // r = 0.25 gives K = 200 × 0.25 = 50 and r t = 7.5 at t = 30; with N(0) = 10, the logistic
    // curve ends at 50/(1 + 4 exp(-7.5)), about 49.89.
    sliders.SetValue(sliders.IndexOf("r"), 0.25);
    QVERIFY(WaitForRun(w));
    // K = 50: N(30) = 50/(1 + 4 exp(-7.5))
    const TSimResult& r = w->Result();
    QVERIFY2(r.OK, r.Message.c_str());
    QVERIFY2(std::abs(r.Columns[0].back() - 50 / (1 + 4 * std::exp(-7.5))) < 1e-3,
             std::to_string(r.Columns[0].back()).c_str());
  }

  void failedRunShowsItsMessageAndWhatWasComputed() {
    TResultsWindow* w = SimulateExample("logistic.ini");
    QVERIFY(w);
    QVERIFY(w->MessageLabel->isHidden());
    // K = 0 makes the run fail; the table still shows the times that were computed before it
    // stopped.
    w->Sliders().SetValue(w->Sliders().IndexOf("K"), 0);
    QVERIFY(WaitForRun(w));
    const TSimResult& r = w->Result();
    QVERIFY(!r.OK);
    QVERIFY(!w->MessageLabel->isHidden());
    QCOMPARE(w->MessageLabel->text(), QString::fromStdString(r.Message));
    QVERIFY(!r.Message.empty());
    QCOMPARE(w->ResultTable->model()->rowCount(), int(r.Times.size()));
    // Back to a good value, the message goes.
    w->Sliders().ResetBtn->click();
    QVERIFY(WaitForRun(w));
    QVERIFY(w->Result().OK);
    QVERIFY(w->MessageLabel->isHidden());
  }

  void longRunCancelsAndTheWindowStaysUsable() {
    // With 1000 output intervals, a finished run would have 1001 times, and the long simtime with
    // euler keeps it going long enough to cancel; a cancelled run must have fewer times.
    const QString file = Variant("logistic.ini", "simtime 0 30 100\nsolver ode45 1e-6 1e-6",
                                 "simtime 0 90000 1000\nsolver euler 1e-3");
    QVERIFY(!file.isEmpty());
    LoadInifile(form->Document(), file.toStdString());
    form->Simulate1Click();
    TResultsWindow* w = form->ResultsWindow();
    QVERIFY(w && w->Running());
    QVERIFY(w->CancelRunBtn->isVisibleTo(w));
    QVERIFY(w->RunProgress->isVisibleTo(w));
    // The editor answers meanwhile.
    QTest::qWait(50);
    QVERIFY(form->Document().ModelLines.size() > 0);
    w->CancelRunBtn->click();
    QVERIFY(WaitForRun(w));
    QCOMPARE(w->Result().Status, ssCancelled);
    QVERIFY(!w->CancelRunBtn->isVisibleTo(w));
    QVERIFY(w->Result().Times.size() < 1001);

    // A slider starts another long run; closing the window stops it.
    w->Sliders().SetValue(0, 0.7);
    // SetValue starts the run at once, so Running is already true; close must stop it before it
    // returns.
    QVERIFY(w->Running());
    w->close();
    QVERIFY(!w->Running());

    // Simulating again while a run is in flight replaces it.
    form->Simulate1Click();
    QVERIFY(w->Running());
    QVERIFY(w->isVisible());
    // Simulating the short example reuses the same window, and its 101 times show that the long
    // run was replaced.
    QVERIFY(SimulateExample("logistic.ini") == w);
    QVERIFY(w->Result().OK);
    QCOMPARE(w->Result().Times.size(), size_t(101));
  }

  // Each element of a state vector or matrix is a column of its own, named as MATLAB indexes it;
  // the names reach the legends, axis titles and table headers as they are.
  void elementColumnsArePlottedAndTabulated() {
    const std::shared_ptr<TSimResult> r = ElementResult();
    const QStringList states = {"N(1)", "N(2)", "N(3)", "A(1,1)", "A(2,1)", "A(1,2)", "A(2,2)"};
    {
      // Without "out" commands every element of the state variables has its line.
      TResultsWindow w;
      w.ShowResult(r);
      QCOMPARE(w.TimePlots().size(), size_t(1));
      QChartView* plot = w.TimePlots()[0];
      QCOMPARE(SeriesNames(plot), states);
      QCOMPARE(LegendLabels(plot), states);
      QVERIFY(plot->chart()->legend()->isVisible());
      QCOMPARE(Points(plot, 4), Pairs(r->Times, r->Columns[4]));
      QVERIFY(!w.PhasePlot());
    }
    // Plot 1 asks for three columns and one name the result lacks, which is dropped; plot 2 draws
    // A(1,2) against N(2). The x and y axis entries name N(1) and A(2,2), which yields the phase
    // plane.
    r->Plots = {{1, {"N(1)", "N(3)", "A(2,1)", "nothing(1)"}, "t"}, {2, {"A(1,2)"}, "N(2)"}};
    r->Axes = {{'x', "N(1)", 0, 10, false}, {'y', "A(2,2)", 0, 10, false}};
    TResultsWindow w;
    w.ShowResult(r);
    QCOMPARE(w.TimePlots().size(), size_t(2));
    QCOMPARE(SeriesNames(w.TimePlots()[0]), QStringList({"N(1)", "N(3)", "A(2,1)"}));
    QCOMPARE(LegendLabels(w.TimePlots()[0]), QStringList({"N(1)", "N(3)", "A(2,1)"}));
    // A(2,1) is result column 4, so the third series of plot 1 pairs the times with 40 to 43.
    QCOMPARE(Points(w.TimePlots()[0], 2), Pairs(r->Times, r->Columns[4]));
    QCOMPARE(AxisTitle(w.TimePlots()[1], Qt::Horizontal), QString("N(2)"));
    // Plot 2 takes x from column 1, N(2), and y from column 5, A(1,2).
    QCOMPARE(Points(w.TimePlots()[1], 0), Pairs(r->Columns[1], r->Columns[5]));

    QVERIFY(w.PhasePlot());
    QCOMPARE(AxisTitle(w.PhasePlot(), Qt::Horizontal), QString("N(1)"));
    QCOMPARE(AxisTitle(w.PhasePlot(), Qt::Vertical), QString("A(2,2)"));
    QCOMPARE(SeriesNames(w.PhasePlot()), QStringList({"A(2,2) against N(1)"}));
    QCOMPARE(Points(w.PhasePlot(), 0), Pairs(r->Columns[0], r->Columns[6]));

    QAbstractItemModel* table = w.ResultTable->model();
    // Nine columns, the time and eight names; row 3, column 6 is A(1,2) at k = 3, so 10 × 5 + 3 =
    // 53.
    QCOMPARE(table->columnCount(), 9);
    QCOMPARE(table->rowCount(), 4);
    for (size_t i = 0; i < r->Names.size(); ++i)
      QCOMPARE(table->headerData(int(i) + 1, Qt::Horizontal).toString(),
               QString::fromStdString(r->Names[i]));
    QCOMPARE(table->data(table->index(3, 6)).toString(), QString("53"));

    // A name holding a comma is quoted, so that the header keeps one field per column.
    const QString name = dir.filePath("elements.csv");
    QVERIFY(w.ExportTable(name));
    std::ifstream in(name.toStdString());
    std::string line;
    QVERIFY(std::getline(in, line));
    const std::string header = "t,N(1),N(2),N(3),\"A(1,1)\",\"A(2,1)\",\"A(1,2)\",\"A(2,2)\",total";
    QCOMPARE(line, header);
    QVERIFY(std::getline(in, line));
    // Row 0 holds t = 0 and then 10 i for each column i.
    QCOMPARE(line, std::string("0,0,10,20,30,40,50,60,70"));
  }

  // A long state vector draws its first hundred elements, without a legend, and says so.
  void aLongVectorDrawsItsFirstHundredLines() {
    auto r = std::make_shared<TSimResult>();
    r->OK = true;
    r->Status = ssOK;
    r->Times = {0, 1};
    for (int i = 1; i <= 150; ++i) {
      r->Names.push_back("C(" + std::to_string(i) + ")");
      r->Kinds.push_back(svState);
      r->Columns.push_back({double(i), double(2 * i)});
    }
    const struct {
      size_t Elements;
      int Lines;
      bool Legend;
      QString Said;
    } cases[] = {
        {24, 24, true, ""},
        {25, 25, false, ""},
        {100, 100, false, ""},
        {150, 100, false, "Plot 1 shows the first 100 of 150 lines"},
    };
    // Each case keeps the first Elements columns of the 150: up to 24 lines keep a legend, from 25
    // on it is hidden, and past 100 only the first 100 are drawn while the table keeps every
    // column.
    for (const auto& c : cases) {
      auto part = std::make_shared<TSimResult>(*r);
      part->Names.resize(c.Elements);
      part->Kinds.resize(c.Elements);
      part->Columns.resize(c.Elements);
      TResultsWindow w;
      w.ShowResult(part);
      QChartView* plot = w.TimePlots()[0];
      QCOMPARE(plot->chart()->series().size(), c.Lines);
      QCOMPARE(SeriesNames(plot).back(), QString("C(%1)").arg(c.Lines));
      QCOMPARE(plot->chart()->legend()->isVisible(), c.Legend);
      QCOMPARE(w.StatusLine->text().contains("shows the first"), !c.Said.isEmpty());
      QVERIFY2(w.StatusLine->text().contains(c.Said), qPrintable(w.StatusLine->text()));
      QCOMPARE(w.ResultTable->model()->columnCount(), int(c.Elements) + 1);
    }
  }

  // The seed field shows for a model that draws random numbers; the status line names the seed
  // that ran, and typing it in gives every later run that seed.
  void aRandomModelRepeatsFromTheSeedItShows() {
    LoadInifile(form->Document(), SKIZZA_EXAMPLES "/predator_prey.ini");
    TTovalComponent* predation = form->TovalModel().FindComponent("predation");
    QVERIFY(predation);
    // randn makes the model draw random numbers, which UsesRandom reports and which makes the seed
    // field appear.
    predation->SetExpression("b*Prey*Pred*(1 + 0.2*randn(1))");
    form->Simulate1Click();
    TResultsWindow* w = form->ResultsWindow();
    QVERIFY(w && WaitForRun(w));
    const TSimResult first = w->Result();
    QVERIFY2(first.OK && first.UsesRandom, first.Message.c_str());
    QVERIFY(w->SeedBox->isVisibleTo(w));
    const QString seed = QString::number(first.Seed);
    QVERIFY2(w->StatusLine->text().contains("Seed " + seed), qPrintable(w->StatusLine->text()));
    // Entering the seed that ran and finishing the edit re-runs; the same seed must give the same
    // columns.
    w->SeedEdit->setText(seed);
    emit w->SeedEdit->editingFinished();
    QVERIFY(WaitForRun(w));
    QCOMPARE(w->Result().Seed, first.Seed);
    QVERIFY(w->Result().Columns == first.Columns);
  }

  void seedFieldRepeatsARun() {
    TResultsWindow* w = SimulateExample("predator_prey.ini");
    QVERIFY(w);
    QVERIFY(!w->SeedBox->isVisibleTo(w));
    QVERIFY(!w->StatusLine->text().contains("Seed"));
    QVERIFY(!w->RunOptions().Seed);
    QCOMPARE(w->SeedEdit->placeholderText(), QString("new each run"));
    QCOMPARE(w->SeedBox->findChild<QLabel*>()->text(), QString("Seed:"));

    // A copy of the real result, marked as random, goes to ShowResult without any run, to show the
    // seed field and the word notes on the status line.
    auto random = std::make_shared<TSimResult>(w->Result());
    random->UsesRandom = true;
    random->Seed = 123456789;
    random->WordNotes = {"lag: N at t - T from the run's own steps",
                         "drawuniform: skizza's own random numbers"};
    w->ShowResult(random);
    QVERIFY(w->SeedBox->isVisibleTo(w));
    const QString status = w->StatusLine->text();
    for (const QString& part : {QString("Seed 123456789"), QString("lag: N at t - T"),
                                QString("drawuniform: skizza's own random numbers")})
      QVERIFY2(status.contains(part), qPrintable(status));

    const struct {
      QString Typed, Kept;
    } cases[] = {
        {"123456789", "123456789"},
        {"0", "0"},
        {"-1", "1"},
        {"+7", "7"},
        {"12a3 4.5", "12345"},
        {"18446744073709551615", "18446744073709551615"},
        {"18446744073709551616", "1844674407370955161"},
        {"184467440737095516159", "18446744073709551615"},
        {"99999999999999999999", "9999999999999999999"},
        {"", ""},
    };
    // Typed keys pass the field's filter: anything but digits is dropped, and a digit that would
    // take the number past 18446744073709551615, the largest uint64, is refused. So
    // 18446744073709551616 keeps nineteen digits, and an empty field means no seed.
    for (const auto& c : cases) {
      w->SeedEdit->clear();
      QTest::keyClicks(w->SeedEdit, c.Typed);
      QCOMPARE(w->SeedEdit->text(), c.Kept);
      const std::optional<std::uint64_t> seed = w->RunOptions().Seed;
      QCOMPARE(seed.has_value(), !c.Kept.isEmpty());
      if (seed)
        QCOMPARE(QString::number(*seed), c.Kept);
    }

    // Enter runs again with the seed typed; leaving it unchanged runs nothing more.
    QSignalSpy runs(w, &TResultsWindow::RunFinished);
    w->SeedEdit->setText("42");
    QTest::keyClick(w->SeedEdit, Qt::Key_Return);
    QVERIFY(QTest::qWaitFor([&] { return runs.size() == 1; }, 30000));
    QVERIFY(WaitForRun(w));
    // A second Enter with the text unchanged must start nothing, so the spy's count stays at one
    // after the short wait.
    QTest::keyClick(w->SeedEdit, Qt::Key_Return);
    QTest::qWait(20);
    QCOMPARE(runs.size(), 1);
    QVERIFY(w->RunOptions().Seed == 42u);
  }

  void everyControlIsNamed() {
    TResultsWindow* w = SimulateExample("predator_prey.ini");
    QVERIFY(w);
    QStringList missing;
    for (QWidget* c : w->findChildren<QWidget*>()) {
      // Headers and the corner button are parts of the table.
      if (c->objectName().startsWith("qt_") || qobject_cast<QHeaderView*>(c) ||
          c->inherits("QTableCornerButton"))
        continue;
      // Buttons, line edits, sliders other than scroll bars, item views, chart views, progress
      // bars and group boxes each need both an object name and an accessible name; any that lack
      // one are listed when the test fails.
      const bool control = qobject_cast<QAbstractButton*>(c) || qobject_cast<QLineEdit*>(c) ||
                           (qobject_cast<QAbstractSlider*>(c) && !qobject_cast<QScrollBar*>(c)) ||
                           qobject_cast<QAbstractItemView*>(c) || qobject_cast<QChartView*>(c) ||
                           qobject_cast<QProgressBar*>(c) || qobject_cast<QGroupBox*>(c);
      if (control && (c->objectName().isEmpty() || c->accessibleName().isEmpty()))
        missing << c->metaObject()->className() + QString(" ") + c->objectName();
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
  }

  void groupsBecomeFoldingBoxes() {
    // A parameter's label is its group.
    LoadInifile(form->Document(), SKIZZA_EXAMPLES "/predator_prey.ini");
    // The text set here is the label that decides a parameter's group: a and b go to Prey, c to
    // Predators.
    for (const char* symbol : {"a", "b"})
      form->TovalModel().FindComponent(symbol)->SetText("Prey");
    form->TovalModel().FindComponent("c")->SetText("Predators");
    form->Simulate1Click();
    TResultsWindow* w = form->ResultsWindow();
    QVERIFY(w && WaitForRun(w));
    TParameterSliders& sliders = w->Sliders();
    const QList<QGroupBox*> boxes = sliders.findChildren<QGroupBox*>();
    // Two boxes, in the order Predators then Prey, each holding the sliders of its own parameters.
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[0]->title(), QString("Predators"));
    QCOMPARE(boxes[1]->title(), QString("Prey"));
    QVERIFY(boxes[0]->isAncestorOf(sliders.Slider(sliders.IndexOf("c"))));
    QVERIFY(boxes[1]->isAncestorOf(sliders.Slider(sliders.IndexOf("a"))));
    QVERIFY(boxes[1]->isAncestorOf(sliders.Slider(sliders.IndexOf("b"))));
    // Unchecking the box folds it, which hides the sliders inside.
    boxes[1]->setChecked(false);
    QVERIFY(!sliders.Slider(sliders.IndexOf("a"))->isVisibleTo(boxes[1]));
  }
};

QTEST_MAIN(TestResultsWindow)
#include "test_results_window.moc"
