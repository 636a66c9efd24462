/*
 * Checks TQPainterCanvas by drawing onto white QImages and reading back pixels. It also checks
 * WritePicture by writing files of each format and looking at their first bytes or content. Each
 * drawing test opens its QPainter in an inner block, so painting has ended before pixels are
 * compared. DrawSample sends a mix of pens, brushes, text, a Bezier, a polygon and a focus
 * rectangle through TZoomCanvas, and the writer tests reuse it; its blue box starting at x 10 is
 * what the bitmap test finds at (10, 20).
 */
#include "picture/picture_writer.h"
#include "picture/qpainter_canvas.h"
#include "scheme/draw/zoom_canvas.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// A little of everything the scheme draws.
void DrawSample(TCanvas& canvas) {
  TZoomCanvas zc;
  zc.SetCanvas(&canvas);
  zc.Pen = {clBlue, 3, psSolid};
  zc.Rectangle(10, 10, 60, 41);
  zc.Brush().Style = bsClear;
  zc.TextOut(12, 42, "State var \xC3\xA4");
  zc.Pen = {clRed, 0, psDot};
  zc.PolyBezier({{10, 60}, {34, 42}, {86, 42}, {110, 60}});
  zc.Pen = {clBlack, 2, psSolid};
  zc.Brush() = {clWhite, bsDiagCross};
  zc.Polygon({{70, 10}, {90, 30}, {90, 40}, {70, 40}, {70, 30}, {90, 10}});
  zc.DrawFocusRect({5, 5, 65, 60});
}

QImage WhiteImage(int width, int height) {
  // Format_RGB32 has no alpha, so comparisons with opaque QColors hold and the fill gives a plain
  // white background.
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

} // namespace

class TestQPainterCanvas : public QObject {
  Q_OBJECT
private slots:
  void colourIsBlueGreenRed() {
    // TColor keeps red in the lowest byte and blue in the highest, so 0x123456 is red 0x56, green
    // 0x34 and blue 0x12.
    QCOMPARE(ToQColor(0x0000FF), QColor(255, 0, 0));
    QCOMPARE(ToQColor(0x00FF00), QColor(0, 255, 0));
    QCOMPARE(ToQColor(0x123456), QColor(0x56, 0x34, 0x12));
  }

  void lineLeavesPixelsWhereItRuns() {
    QImage image = WhiteImage(40, 40);
    {
      QPainter painter(&image);
      TQPainterCanvas canvas(painter);
      canvas.Pen = {clRed, 1, psSolid};
      canvas.MoveTo(5, 20);
      canvas.LineTo(35, 20);
      // After LineTo, the pen position is the line's end point.
      QCOMPARE(canvas.PenPos(), (TPoint{35, 20}));
    }
    // Both end points are inked, and rows 18 and 22 stay white, so a one-pixel pen leaves no
    // smoothing beside the line.
    for (int x = 5; x <= 35; ++x)
      QCOMPARE(image.pixelColor(x, 20), QColor(Qt::red));
    QCOMPARE(image.pixelColor(20, 18), QColor(Qt::white));
    QCOMPARE(image.pixelColor(20, 22), QColor(Qt::white));
  }

  void rectangleOutlinesAndFillsWithoutRightAndBottomEdge() {
    QImage image = WhiteImage(40, 40);
    {
      QPainter painter(&image);
      TQPainterCanvas canvas(painter);
      canvas.Pen = {clBlack, 1, psSolid};
      canvas.Brush = {clGreen, bsSolid};
      canvas.Rectangle({10, 10, 20, 20});
    }
    // Rectangle {10,10,20,20} draws its outline from 10 to 19; column 20 and row 20 stay white,
    // and the inside is filled with the brush.
    QCOMPARE(image.pixelColor(10, 10), QColor(Qt::black));
    QCOMPARE(image.pixelColor(19, 19), QColor(Qt::black));
    QCOMPARE(image.pixelColor(15, 15), ToQColor(clGreen));
    QCOMPARE(image.pixelColor(20, 15), QColor(Qt::white));
    QCOMPARE(image.pixelColor(15, 20), QColor(Qt::white));
  }

  void clearPenAndBrushDrawNothing() {
    QImage image = WhiteImage(30, 30);
    {
      QPainter painter(&image);
      TQPainterCanvas canvas(painter);
      canvas.Pen.Style = psClear;
      canvas.Brush.Style = bsClear;
      canvas.Ellipse({0, 0, 30, 30});
      canvas.Polygon({{0, 0}, {29, 0}, {29, 29}});
    }
    // With a clear pen and a clear brush, the image must be identical to a fresh white one.
    QCOMPARE(image, WhiteImage(30, 30));
  }

  void textIsMeasuredAndWrittenBelowItsCorner() {
    QImage image = WhiteImage(200, 60);
    TSize size{};
    {
      QPainter painter(&image);
      TQPainterCanvas canvas(painter);
      canvas.Brush.Style = bsClear;
      size = canvas.TextExtent("Auxiliary var");
      canvas.TextOut(20, 20, "Auxiliary var");
    }
    // Only ranges are checked: 40 to 120 pixels wide and 12 to 20 high for the 13 characters.
    QVERIFY(size.cx > 40 && size.cx < 120);
    QVERIFY(size.cy >= 12 && size.cy <= 20);
    QRect inked;
    // Builds the bounding box of every non-white pixel; it must start at or after (20,20), so the
    // TextOut point is the text's top-left corner, not its baseline.
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y) != QColor(Qt::white))
          inked |= QRect(x, y, 1, 1);
    QVERIFY(!inked.isEmpty());
    QVERIFY(inked.left() >= 20 && inked.top() >= 20);
    // Smoothing may bleed one pixel past the advance of the last glyph.
    QVERIFY(inked.right() <= 20 + size.cx && inked.bottom() < 20 + size.cy);
  }

  void solidBrushFillsBehindTextAndTextRectClips() {
    QImage image = WhiteImage(100, 40);
    {
      QPainter painter(&image);
      TQPainterCanvas canvas(painter);
      canvas.Brush = {clBlue, bsSolid};
      canvas.TextRect({10, 10, 30, 30}, 10, 10, "Model equations");
    }
    // (29,29) is the last pixel inside {10,10,30,30} and is filled blue by the solid brush; column
    // 35 stays white top to bottom, so the text is clipped at the rectangle's right edge.
    QCOMPARE(image.pixelColor(29, 29), QColor(Qt::blue));
    for (int y = 0; y < 40; ++y)
      QCOMPARE(image.pixelColor(35, y), QColor(Qt::white));
  }

  void zoomedDrawingLandsAtScaledPosition() {
    QImage image = WhiteImage(100, 100);
    {
      QPainter painter(&image);
      TQPainterCanvas canvas(painter);
      TZoomCanvas zc;
      zc.SetCanvas(&canvas);
      // With zoom factor 2, the rectangle 10..30 lands at 20..60: the corner (20,20) is red, the
      // middle (40,40) stays white under the clear brush, and the right edge falls on x 59 because
      // the right edge is exclusive.
      zc.SetZoomfactor(2);
      zc.Pen = {clRed, 1, psSolid};
      zc.Brush().Style = bsClear;
      zc.Rectangle(10, 10, 30, 30);
    }
    QCOMPARE(image.pixelColor(20, 20), QColor(Qt::red));
    QCOMPARE(image.pixelColor(40, 40), QColor(Qt::white));
    QCOMPARE(image.pixelColor(59, 40), QColor(Qt::red));
  }

  void writerChoosesFormatByExtension_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("magic");
    // The emf and wmf rows expect the same first four bytes, and the final check looks for the EMF
    // signature in both, so an upper-case .WMF name also gives an enhanced metafile.
    QTest::newRow("emf") << "scheme.emf" << QByteArray::fromHex("01000000");
    QTest::newRow("wmf") << "scheme.WMF" << QByteArray::fromHex("01000000");
    QTest::newRow("bmp") << "scheme.bmp" << QByteArray("BM");
    QTest::newRow("png") << "scheme.png" << QByteArray("\x89PNG");
    QTest::newRow("svg") << "scheme.svg" << QByteArray("<?xml");
    QTest::newRow("pdf") << "scheme.pdf" << QByteArray("%PDF");
  }

  void writerChoosesFormatByExtension() {
    QFETCH(QString, name);
    QFETCH(QByteArray, magic);
    QTemporaryDir dir;
    QString path = dir.filePath(name);
    WritePicture(path.toStdString(), {120, 70, "skizza", "skizza - [New]"}, DrawSample);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith(magic));
    // The SVG is read to its end with QXmlStreamReader, so malformed XML fails the test with the
    // parser's message.
    if (magic == "<?xml") {
      QXmlStreamReader xml(bytes);
      while (!xml.atEnd())
        xml.readNext();
      QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    }
    // Metafiles must carry the " EMF" signature at byte 40 of their header.
    if (magic.startsWith("\x01"))
      QVERIFY(bytes.mid(40, 4) == QByteArray(" EMF"));
  }

  void bitmapsHaveTheSizeAndAWhiteBackground() {
    QTemporaryDir dir;
    // Both bitmap formats must be exactly 120 by 70, white at the undrawn top-right corner, and
    // blue on the left side of the sample's box.
    for (QString name : {"s.bmp", "s.png"}) {
      QString path = dir.filePath(name);
      WritePicture(path.toStdString(), {120, 70, "", ""}, DrawSample);
      QImage image(path);
      QCOMPARE(image.size(), QSize(120, 70));
      QCOMPARE(image.pixelColor(119, 0), QColor(Qt::white));
      QCOMPARE(image.pixelColor(10, 20), ToQColor(clBlue));
    }
  }

  void clippedTextInSvgKeepsWholeCharactersThatFit() {
    QTemporaryDir dir;
    QString path = dir.filePath("clip.svg");
    // The text rectangle is 50 pixels wide: "Model" fits and is written, while nothing of
    // "equations" may reach the SVG.
    WritePicture(path.toStdString(), {200, 50, "", ""}, [](TCanvas& canvas) {
      canvas.Brush.Style = bsClear;
      canvas.TextRect({10, 10, 60, 30}, 10, 10, "Model equations");
    });
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray svg = file.readAll();
    QVERIFY(svg.contains(">Model"));
    QVERIFY(!svg.contains("equations"));
  }

  void writerRefusesWhatItCannotWrite() {
    QTemporaryDir dir;
    auto draw = [](TCanvas&) {};
    TPictureInfo tiny{10, 10, "", ""};
    // An unknown extension and a name with no extension both raise EUnknownPictureFormat; a zero
    // width and a missing folder raise EPictureError, and the missing folder is tried for each of
    // four formats.
    QVERIFY_THROWS_EXCEPTION(EUnknownPictureFormat,
                             WritePicture(dir.filePath("s.gif").toStdString(), tiny, draw));
    QVERIFY_THROWS_EXCEPTION(EUnknownPictureFormat,
                             WritePicture(dir.filePath("scheme").toStdString(), tiny, draw));
    QVERIFY_THROWS_EXCEPTION(
        EPictureError, WritePicture(dir.filePath("s.png").toStdString(), {0, 10, "", ""}, draw));
    for (const char* ext : {".emf", ".png", ".svg", ".pdf"}) {
      std::string path = "/nonexistent-folder/s" + std::string(ext);
      QVERIFY_THROWS_EXCEPTION(EPictureError, WritePicture(path, tiny, draw));
    }
  }
};

// QTEST_MAIN supplies main(), and the moc file is included because the Q_OBJECT class is declared
// in this .cpp.
QTEST_MAIN(TestQPainterCanvas)
#include "test_qpainter_canvas.moc"
