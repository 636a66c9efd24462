// Questioning a plot: zoom to a rectangle and back, wheel zoom about the cursor, pan, the values
// under the cursor and series hidden and shown from the legend.
#include "gui/plot_view.h"

#include <QApplication>
#include <QChart>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QValueAxis>
#include <QWheelEvent>
#include <QtTest>

namespace {

// A shown plot of two lines over t from 0 to 10: "up" is 10 t, "down" is 100 - 10 t.
struct TShownPlot {
  TShownPlot() {
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignBottom);
    X = new QValueAxis;
    Y = new QValueAxis;
    chart->addAxis(X, Qt::AlignBottom);
    chart->addAxis(Y, Qt::AlignLeft);
    for (const char* name : {"up", "down"}) {
      auto* series = new QLineSeries;
      series->setName(name);
      for (int t = 0; t <= 10; ++t)
        series->append(t, name[0] == 'u' ? 10 * t : 100 - 10 * t);
      chart->addSeries(series);
      series->attachAxis(X);
      series->attachAxis(Y);
      Lines << series;
    }
    View = new TPlotView(chart);
    View->resize(640, 420);
    View->show();
    QVERIFY(QTest::qWaitForWindowExposed(View));
    View->ResetZoom();
  }
  ~TShownPlot() { delete View; }
  QWidget* Surface() const { return View->viewport(); }
  QPointF Range(QValueAxis* axis) const { return {axis->min(), axis->max()}; }
  // The values at a pixel of the viewport.
  QPointF ValueAt(const QPointF& pixel) const {
    const QRectF plot = View->PlotArea();
    return {X->min() + (pixel.x() - plot.left()) / plot.width() * (X->max() - X->min()),
            Y->min() + (plot.bottom() - pixel.y()) / plot.height() * (Y->max() - Y->min())};
  }

  TPlotView* View;
  QValueAxis* X;
  QValueAxis* Y;
  QList<QLineSeries*> Lines;
};

void Drag(QWidget* surface, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint from,
          QPoint to) {
  QTest::mousePress(surface, button, modifiers, from);
  for (int step = 1; step <= 4; ++step) {
    QMouseEvent move(QEvent::MouseMove, from + (to - from) * step / 4,
                     surface->mapToGlobal(from + (to - from) * step / 4), Qt::NoButton, button,
                     modifiers);
    QApplication::sendEvent(surface, &move);
  }
  QTest::mouseRelease(surface, button, modifiers, to);
}

void Wheel(QWidget* surface, QPoint at, int delta) {
  QWheelEvent wheel(at, surface->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(surface, &wheel);
}

// The centre of the legend entry's text, in pixels of the view's viewport.
QPoint LegendEntry(TPlotView* view, const QString& label) {
  for (QGraphicsItem* item : view->scene()->items()) {
    auto* text = dynamic_cast<QGraphicsTextItem*>(item);
    if (text && text->isVisible() && text->toPlainText() == label &&
        view->chart()->legend()->isAncestorOf(text))
      return view->mapFromScene(text->sceneBoundingRect().center());
  }
  return {-1, -1};
}

} // namespace

class TestPlotView : public QObject {
  Q_OBJECT
private slots:
  void followsTheDataUntilZoomed() {
    TShownPlot shown;
    QCOMPARE(shown.Range(shown.X), QPointF(0, 10));
    QCOMPARE(shown.Range(shown.Y), QPointF(0, 100));
    QVERIFY(!shown.View->Zoomed());
    TPlotSpan x, y;
    x.Add(0);
    x.Add(20);
    y.Add(-50);
    y.Add(50);
    shown.View->FollowData(x, y);
    QCOMPARE(shown.Range(shown.X), QPointF(0, 20));
    QVERIFY(shown.Y->min() <= -50 && shown.Y->min() > -100);
    QVERIFY(shown.Y->max() >= 50 && shown.Y->max() < 100);
    // A fixed axis keeps its range while the other follows.
    shown.View->SetFixedRange(Qt::Vertical, 0, 200);
    shown.View->ResetZoom();
    QCOMPARE(shown.Range(shown.X), QPointF(0, 10));
    QCOMPARE(shown.Range(shown.Y), QPointF(0, 200));
  }

  void rectangleZoomsAndEachResetShowsAll() {
    enum TReset { ByDoubleClick, ByHomeKey, ByMenu };
    for (const TReset reset : {ByDoubleClick, ByHomeKey, ByMenu}) {
      TShownPlot shown;
      const QRectF plot = shown.View->PlotArea();
      const QPoint from =
          (plot.topLeft() + QPointF(plot.width() * 0.2, plot.height() * 0.5)).toPoint();
      const QPoint to =
          (plot.topLeft() + QPointF(plot.width() * 0.6, plot.height() * 0.9)).toPoint();
      const QPointF low = shown.ValueAt(QPointF(from.x(), to.y()));
      const QPointF high = shown.ValueAt(QPointF(to.x(), from.y()));
      Drag(shown.Surface(), Qt::LeftButton, {}, from, to);
      QVERIFY(shown.View->Zoomed());
      QCOMPARE(shown.X->min(), low.x());
      QCOMPARE(shown.X->max(), high.x());
      QCOMPARE(shown.Y->min(), low.y());
      QCOMPARE(shown.Y->max(), high.y());
      QCOMPARE(shown.X->tickType(), QValueAxis::TicksDynamic);
      // Data that come while zoomed leave the axes alone.
      TPlotSpan x, y;
      x.Add(-5);
      x.Add(500);
      shown.View->FollowData(x, y);
      QCOMPARE(shown.X->min(), low.x());

      switch (reset) {
      case ByDoubleClick:
        QTest::mouseDClick(shown.Surface(), Qt::LeftButton, {}, plot.center().toPoint());
        break;
      case ByHomeKey:
        shown.View->setFocus();
        QTest::keyClick(shown.View, Qt::Key_Home);
        break;
      case ByMenu:
        QCOMPARE(shown.View->ResetZoomAction()->text(), QString("Reset zoom"));
        QVERIFY(shown.View->actions().contains(shown.View->ResetZoomAction()));
        shown.View->ResetZoomAction()->trigger();
        break;
      }
      QVERIFY(!shown.View->Zoomed());
      QCOMPARE(shown.Range(shown.X), QPointF(0, 10));
      QCOMPARE(shown.Range(shown.Y), QPointF(0, 100));
      QCOMPARE(shown.X->tickType(), QValueAxis::TicksFixed);
    }
  }

  void aClickOrTinyDragDoesNotZoom() {
    TShownPlot shown;
    const QPoint at = shown.View->PlotArea().center().toPoint();
    QTest::mouseClick(shown.Surface(), Qt::LeftButton, {}, at);
    Drag(shown.Surface(), Qt::LeftButton, {}, at, at + QPoint(2, 30));
    QVERIFY(!shown.View->Zoomed());
    QCOMPARE(shown.Range(shown.X), QPointF(0, 10));
  }

  void wheelZoomKeepsThePointUnderTheCursor() {
    TShownPlot shown;
    const QRectF plot = shown.View->PlotArea();
    const QPoint at = (plot.topLeft() + QPointF(plot.width() * 0.3, plot.height() * 0.7)).toPoint();
    const QPointF before = shown.ValueAt(at);
    Wheel(shown.Surface(), at, 120);
    QVERIFY(shown.View->Zoomed());
    QVERIFY(qAbs(shown.X->max() - shown.X->min() - 10 * 0.8) < 1e-9);
    QVERIFY(qAbs(shown.Y->max() - shown.Y->min() - 100 * 0.8) < 1e-9);
    QVERIFY(shown.X->min() > 0 && shown.Y->min() > 0);
    const QPointF after = shown.ValueAt(at);
    QVERIFY2(qAbs(after.x() - before.x()) < 1e-2, qPrintable(QString::number(after.x())));
    QVERIFY2(qAbs(after.y() - before.y()) < 1e-1, qPrintable(QString::number(after.y())));
    // Back out by the same notch: as wide as before, the point still where it was.
    Wheel(shown.Surface(), at, -120);
    QVERIFY(qAbs(shown.X->max() - shown.X->min() - 10) < 1e-9);
    QVERIFY2(qAbs(shown.ValueAt(at).x() - before.x()) < 1e-2,
             qPrintable(QString::number(shown.ValueAt(at).x())));
  }

  void dragsAndArrowsPan() {
    const struct {
      const char* Name;
      Qt::MouseButton Button;
      Qt::KeyboardModifiers Modifiers;
      int Key;
    } cases[] = {
        {"middle drag", Qt::MiddleButton, {}, 0},
        {"shift drag", Qt::LeftButton, Qt::ShiftModifier, 0},
        {"left arrow", Qt::NoButton, {}, Qt::Key_Left},
    };
    for (const auto& c : cases) {
      TShownPlot shown;
      const QRectF plot = shown.View->PlotArea();
      if (c.Key) {
        shown.View->setFocus();
        QTest::keyClick(shown.View, Qt::Key(c.Key));
      } else {
        const QPoint from = plot.center().toPoint();
        Drag(shown.Surface(), c.Button, c.Modifiers, from,
             from + QPoint(qRound(plot.width() / 10), 0));
      }
      // The picture moved right by a tenth: the axis shows a tenth earlier, as wide as before.
      QVERIFY2(shown.View->Zoomed(), c.Name);
      QVERIFY2(qAbs(shown.X->min() + 1) < 0.05, qPrintable(QString::number(shown.X->min())));
      QVERIFY2(qAbs(shown.X->max() - shown.X->min() - 10) < 1e-9, c.Name);
      QCOMPARE(shown.Range(shown.Y), QPointF(0, 100));
    }
  }

  void readoutNamesTheNearestSeriesAndItsValue() {
    TShownPlot shown;
    shown.View->SetXName("t");
    // Near up(7) = 70, a little off the line; down(7) = 30 is far below.
    const QPointF point = shown.View->PixelOf(QPointF(7, 70), shown.Lines[0]);
    QTest::mouseMove(shown.Surface(), (point + QPointF(3, -4)).toPoint());
    QVERIFY(shown.View->Readout()->isVisible());
    QCOMPARE(shown.View->Readout()->text(), QString("up = 70\nt = 7"));
    // Where the lines cross at t = 5 the nearer point wins; at t = 2, down is 80.
    const QPointF down = shown.View->PixelOf(QPointF(2, 80), shown.Lines[1]);
    QTest::mouseMove(shown.Surface(), (down + QPointF(-2, 2)).toPoint());
    QCOMPARE(shown.View->Readout()->text(), QString("down = 80\nt = 2"));
    // Beside the cursor, not over it.
    QVERIFY(!shown.View->Readout()->geometry().contains(down.toPoint()));
    // A hidden series is not read.
    shown.View->SetSeriesShown(shown.Lines[1], false);
    QTest::mouseMove(shown.Surface(), (down + QPointF(-3, 3)).toPoint());
    QVERIFY(shown.View->Readout()->text().startsWith("up = "));
    // Leaving the plot area or the view hides it.
    QTest::mouseMove(shown.Surface(), QPoint(2, 2));
    QVERIFY(!shown.View->Readout()->isVisible());
    QTest::mouseMove(shown.Surface(), point.toPoint());
    QVERIFY(shown.View->Readout()->isVisible());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(shown.View, &leave);
    QVERIFY(!shown.View->Readout()->isVisible());
    // A series that turns back is searched whole, also after it was in time order before.
    auto* back = new QLineSeries;
    back->setName("back");
    back->append({QPointF(1, 45), QPointF(3, 95), QPointF(9, 50)});
    shown.View->chart()->addSeries(back);
    back->attachAxis(shown.X);
    back->attachAxis(shown.Y);
    shown.View->ShowReadout(shown.View->PixelOf(QPointF(3, 95), back));
    QCOMPARE(shown.View->Readout()->text(), QString("back = 95\nt = 3"));
    back->replace({QPointF(9, 50), QPointF(3, 95), QPointF(5, 20), QPointF(7, 60), QPointF(1, 45)});
    shown.View->ShowReadout(shown.View->PixelOf(QPointF(1, 45), back));
    QCOMPARE(shown.View->Readout()->text(), QString("back = 45\nt = 1"));
    shown.View->chart()->removeSeries(back);
    delete back;
    // With names for both values, as a phase plane has, the series is named on a line of its own.
    shown.View->SetXName("Prey");
    shown.View->SetYName("Pred");
    shown.View->ShowReadout(point);
    QCOMPARE(shown.View->Readout()->text(), QString("up\nPrey = 7\nPred = 70"));
  }

  void legendClickHidesAndShowsKeepingTheAxes() {
    TShownPlot shown;
    const QPointF x = shown.Range(shown.X), y = shown.Range(shown.Y);
    QLegendMarker* marker = shown.View->chart()->legend()->markers(shown.Lines[0]).front();
    const QColor label = marker->labelBrush().color();
    const QPoint entry = LegendEntry(shown.View, "up");
    QVERIFY(entry.x() >= 0);
    QTest::mouseClick(shown.Surface(), Qt::LeftButton, {}, entry);
    QVERIFY(!shown.Lines[0]->isVisible());
    QVERIFY(shown.Lines[1]->isVisible());
    // The entry stays, faded, where it can be clicked again.
    QVERIFY(marker->isVisible());
    QVERIFY(marker->labelBrush().color().alpha() < label.alpha());
    QCOMPARE(shown.Range(shown.X), x);
    QCOMPARE(shown.Range(shown.Y), y);
    QTest::mouseClick(shown.Surface(), Qt::LeftButton, {}, LegendEntry(shown.View, "up"));
    QVERIFY(shown.Lines[0]->isVisible());
    QCOMPARE(marker->labelBrush().color(), label);
    QVERIFY(!shown.View->Zoomed());
  }
};

QTEST_MAIN(TestPlotView)
#include "test_plot_view.moc"
