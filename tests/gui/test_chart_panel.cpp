/*
 * Checks the chart panel. Small text grids built from blank-separated rows go through
 * ObservedSeries into ShowPreview. The panel's series, axis ranges, click hit tests, position
 * label, number format, clipboard copy and batched updates are then compared with expected values.
 * Tests that click or map pixels use a panel shown at 600 by 400 and exposed first, so that chart
 * values and screen pixels line up. A click is judged by the view cell its point came from (-1
 * when there is none) and by the label placed beside the point.
 */
#include "gui/chart_panel.h"

#include "editor/data_view.h"
#include "modelfile/text_grid.h"

#include <QApplication>
#include <QChartView>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QtTest>

namespace {

// A view of the data page: the header row, then one row per line, cells separated by blanks.
TTextGrid View(const QStringList& rows) {
  // Row 0 of the grid is the header row; the column count grows to the widest row, and the row
  // count is set once all rows are in.
  TTextGrid grid;
  for (int r = 0; r < rows.size(); ++r) {
    const QStringList cells = rows[r].split(' ');
    for (int c = 0; c < cells.size(); ++c)
      grid.SetCell(c, r, cells[c].toStdString());
    grid.SetColCount(std::max<int>(grid.ColCount(), static_cast<int>(cells.size())));
  }
  grid.SetRowCount(static_cast<int>(rows.size()));
  return grid;
}

// N has numbers in rows 1 to 4, and P has them in rows 1, 3 and 4; row 5's time is no number, so
// it gives neither series a point.
const QStringList ThreeColumns = {"t N P", "0 1 10", "1 2 x", "2 4 30", "3 8 40", "x 9 9"};

// Shown and exposed before use so the chart has its on-screen geometry; Surface is the viewport
// that receives the mouse events.
struct TShownPanel {
  TShownPanel() {
    Panel.resize(600, 400);
    Panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Panel));
  }
  QWidget* Surface() const { return Panel.ChartView()->viewport(); }
  TChartPanel Panel;
};

} // namespace

class TestChartPanel : public QObject {
  Q_OBJECT
private slots:
  void seriesPerColumnCaptionedObserved() {
    TShownPanel shown;
    TChartPanel& panel = shown.Panel;
    panel.ShowPreview(ObservedSeries(View(ThreeColumns)));
    QCOMPARE(panel.SeriesCount(), 2);
    QCOMPARE(panel.SeriesCaption(0), QString("Observed N"));
    QCOMPARE(panel.SeriesCaption(1), QString("Observed P"));
    // Rows whose time or value is no number give no point.
    QCOMPARE(panel.PointCount(0), 4);
    QCOMPARE(panel.PointCount(1), 3);
    // P's second point comes from row 3, where the time is 2.
    QCOMPARE(panel.Point(1, 1), QPointF(2, 30));

    // A narrower view keeps the surplus series but makes it inactive.
    panel.ShowPreview(ObservedSeries(View({"t N", "0 5", "1 6"})));
    QCOMPARE(panel.SeriesCount(), 2);
    QVERIFY(panel.SeriesActive(0));
    QVERIFY(!panel.SeriesActive(1));
    QCOMPARE(panel.PointCount(0), 2);
  }

  void axesCoverTheActiveSeriesWithNiceBounds() {
    TShownPanel shown;
    shown.Panel.ShowPreview(ObservedSeries(View(ThreeColumns)));
    const QPointF x = shown.Panel.XRange();
    const QPointF y = shown.Panel.YRange();
    QVERIFY(x.x() <= 0 && x.y() >= 3);
    QVERIFY(y.x() <= 1 && y.y() >= 40);
    QCOMPARE(x.x(), 0.0); // time from 0 gets no negative margin
  }

  void niceRanges_data() {
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("niceMin");
    QTest::addColumn<double>("niceMax");
    QTest::addColumn<int>("ticks");
    // Tick counts follow the step: 0 to 10 in 6 ticks is a step of 2, and -10 to 50 in 7 ticks is
    // a step of 10; a min above the max, as with no data, gives 0 to 1.
    QTest::newRow("from zero") << 0.0 << 9.3 << 0.0 << 10.0 << 6;
    QTest::newRow("negative") << -3.0 << 47.0 << -10.0 << 50.0 << 7;
    QTest::newRow("one value") << 5.0 << 5.0 << 4.4 << 5.6 << 7;
    QTest::newRow("all zero") << 0.0 << 0.0 << -0.6 << 0.6 << 7;
    QTest::newRow("no data") << 1.0 << 0.0 << 0.0 << 1.0 << 6;
  }
  void niceRanges() {
    QFETCH(double, min);
    QFETCH(double, max);
    const TNiceRange range = NiceRange(min, max, 0.05);
    QTEST(range.Min, "niceMin");
    QTEST(range.Max, "niceMax");
    QTEST(range.TickCount, "ticks");
  }

  void clickNearAPointSelectsItsCell() {
    TShownPanel shown;
    TChartPanel& panel = shown.Panel;
    panel.ShowPreview(ObservedSeries(View(ThreeColumns)));
    QSignalSpy clicked(&panel, &TChartPanel::PointClicked);
    // Series P, point (2, 30): view row 3, column 2.
    const QPoint at = panel.PointPixel(1, 1).toPoint();
    // The click lands 10 pixels from the point (6 across, 8 down) and still selects it; the label
    // goes at the point plus 3, not at the mouse.
    QTest::mouseClick(shown.Surface(), Qt::LeftButton, {}, at + QPoint(6, 8));
    QCOMPARE(panel.ClickedRow(), 3);
    QCOMPARE(panel.ClickedColumn(), 2);
    QCOMPARE(clicked.count(), 1);
    QLabel* label = panel.PointLabel();
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), QString("t=2,  P=30"));
    QCOMPARE(label->pos(), at + QPoint(3, 3));
  }

  void clickFarFromEveryPointSelectsNothing() {
    TShownPanel shown;
    TChartPanel& panel = shown.Panel;
    panel.ShowPreview(ObservedSeries(View(ThreeColumns)));
    QTest::mouseClick(shown.Surface(), Qt::LeftButton, {}, panel.PointPixel(0, 0).toPoint());
    QCOMPARE(panel.ClickedRow(), 1);
    const QPoint point = panel.PointPixel(1, 2).toPoint();
    // These are 16 and about 17 pixels away, plus the corner; before each one the first point is
    // selected again, so a miss has to clear an existing selection.
    for (const QPoint& far : {point + QPoint(0, -16), point + QPoint(-12, 12), QPoint(2, 2)}) {
      panel.ClickAt(panel.PointPixel(0, 0).toPoint());
      QTest::mouseClick(shown.Surface(), Qt::LeftButton, {}, far);
      QCOMPARE(panel.ClickedRow(), -1);
      QCOMPARE(panel.ClickedColumn(), -1);
      QVERIFY(!panel.PointLabel()->isVisible());
    }
    panel.ClickAt(point + QPoint(-9, 9)); // 12.7 pixels
    // So the catch distance lies between 12.7 and 16 pixels; row 4 holds P's point (3, 40).
    QCOMPARE(panel.ClickedRow(), 4);
  }

  void inactiveSeriesAreNotClicked() {
    TShownPanel shown;
    TChartPanel& panel = shown.Panel;
    panel.ShowPreview(ObservedSeries(View(ThreeColumns)));
    // Fixed ranges keep the point's pixel from moving when the series is made inactive.
    panel.SetXRange(0, 4);
    panel.SetYRange(0, 50);
    const QPoint at = panel.PointPixel(1, 2).toPoint();
    panel.SetSeriesActive(1, false);
    panel.ClickAt(at);
    QCOMPARE(panel.ClickedRow(), -1);
  }

  void mouseMoveShowsChartUnits() {
    TShownPanel shown;
    TChartPanel& panel = shown.Panel;
    panel.ShowPreview(ObservedSeries(View(ThreeColumns)));
    const QPointF pixel = panel.PointPixel(0, 2); // (2, 4)
    const QPointF value = panel.MouseToChart(pixel.toPoint());
    // MouseToChart undoes PointPixel, up to the rounding to whole pixels.
    QVERIFY(std::abs(value.x() - 2) < 0.05);
    QVERIFY(std::abs(value.y() - 4) < 0.5);
    QTest::mouseMove(shown.Surface(), pixel.toPoint());
    QCOMPARE(panel.PositionLabel()->text(),
             FormatChartNumber(value.x()) + ", " + FormatChartNumber(value.y()));
  }

  void numbersAsZeroPointHashHash_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 2.0 << "2";
    QTest::newRow("rounded") << 3.14159 << "3.14";
    QTest::newRow("one decimal") << 0.5 << "0.5";
    QTest::newRow("round up") << 1.999 << "2";
    QTest::newRow("negative") << -12.345 << "-12.35";
    // At most two decimals, trailing zeros dropped, and a value that rounds to zero loses its
    // minus sign.
    QTest::newRow("tiny negative") << -0.001 << "0";
    QTest::newRow("large") << 123456.7 << "123456.7";
  }
  void numbersAsZeroPointHashHash() {
    QFETCH(double, value);
    QTEST(FormatChartNumber(value), "text");
  }

  void copyPutsThePictureOnTheClipboard() {
    TShownPanel shown;
    shown.Panel.ShowPreview(ObservedSeries(View(ThreeColumns)));
    QApplication::clipboard()->clear();
    shown.Panel.CopyAction()->trigger();
    const QImage image = QApplication::clipboard()->image();
    QVERIFY(!image.isNull());
    // The image has the view's size in device pixels.
    QCOMPARE(image.size(), shown.Panel.ChartView()->size() * image.devicePixelRatio());
  }

  void pointsAddedDuringAnUpdateArriveTogether() {
    TShownPanel shown;
    TChartPanel& panel = shown.Panel;
    const int s = panel.AddSeries("simulated");
    panel.BeginUpdate();
    for (int i = 0; i < 50; ++i)
      panel.AddPoint(s, i, i * i);
    // Points added between BeginUpdate and EndUpdate are counted at once; after EndUpdate the Y
    // axis covers them up to 49 squared, 2401.
    QCOMPARE(panel.PointCount(s), 50);
    panel.EndUpdate();
    QCOMPARE(panel.PointCount(s), 50);
    QVERIFY(panel.YRange().y() >= 49 * 49);
    panel.ClearSeries(s);
    QCOMPARE(panel.PointCount(s), 0);
    // A click on a series that came from no view finds its point but no cell.
    panel.AddPoint(s, 1, 1);
    panel.AddPoint(s, 2, 3);
    panel.ClickAt(panel.PointPixel(s, 1).toPoint());
    QCOMPARE(panel.ClickedRow(), -1);
    QCOMPARE(panel.PointLabel()->text(), QString("t=2,  simulated=3"));
  }
};

QTEST_MAIN(TestChartPanel)
#include "test_chart_panel.moc"
