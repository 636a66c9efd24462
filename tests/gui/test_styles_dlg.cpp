/*
 * Qt Test cases for the styles dialog and its colour grid. TOpenDialog opens the dialog the way
 * the menu does: it picks a scheme in the form's StylesCombo, runs the form's change handler,
 * turns to a page and shows the dialog without blocking. Tests then drive the dialog's controls
 * and compare the result with the model's stored schemes (StyleSchemes) and its active set
 * (Styles). Together they cover texts and accessible names, the mapping between component kinds,
 * pages and style slots, shape lists per page, scheme switching, reset, OK and Cancel, font
 * choice, and mouse and keyboard use of the colour grid.
 */
#include "gui/dialogs/colour_grid.h"
#include "gui/dialogs/styles_dlg.h"
#include "gui_test_helpers.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>

namespace {

// Gathers a combo box's item texts in index order.
QStringList Items(const QComboBox* combo) {
  QStringList texts;
  for (int i = 0; i < combo->count(); ++i)
    texts << combo->itemText(i);
  return texts;
}

// Gathers a tab bar's tab texts in index order.
QStringList Tabs(const QTabBar* bar) {
  QStringList texts;
  for (int i = 0; i < bar->count(); ++i)
    texts << bar->tabText(i);
  return texts;
}

// Chooses a colour through a real mouse click on its cell, so the grid's own click handling runs.
// QVERIFY fails if the colour has no cell, but it returns only from this helper, not from the
// calling test.
void ClickCell(TColourGrid* grid, TColor colour) {
  const int cell = grid->CellOf(colour);
  QVERIFY(cell >= 0);
  QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(cell).center());
}

// The dialog as the menu opens it, shown without blocking.
struct TOpenDialog {
  // form is declared before dlg so it is constructed first; dlg's initializer reads
  // form.EditorContext().
  TMainForm form;
  TStylesDialog dlg{form.EditorContext()};
  TTovalModel& model() { return form.TovalModel(); }
  // scheme indexes the form's StylesCombo, and StylesComboChange applies it to the model; the page
  // is chosen before show.
  explicit TOpenDialog(int scheme = 0, int page = 0) {
    form.StylesCombo->setCurrentIndex(scheme);
    form.StylesComboChange();
    dlg.ShowPage(page);
    dlg.show();
  }
};

// Shapes offered on ordinary pages.
const QStringList ShortShapes{"None",         "Rectangle",      "RoundRect", "Ellipse",
                              "Vertical Bar", "Horizontal Bar", "Cloud"};
// Pages whose style slot is 4, 5 or 6 offer these three extra shapes as well.
const QStringList FullShapes = ShortShapes + QStringList{"Valve", "Train", "Connector"};

} // namespace

class TestStylesDlg : public QObject {
  Q_OBJECT
private slots:
  // Checks the visible texts, the ten tabs and the spin-box ranges.
  void textsAndLists() {
    TOpenDialog o;
    TStylesDialog& dlg = o.dlg;
    QCOMPARE(dlg.windowTitle(), QString("Customize styles"));
    QCOMPARE(Items(dlg.StyleCombo), (QStringList{"Default", "Forrester", "Style 1", "Style 2"}));
    QCOMPARE(Tabs(dlg.PageControl),
             (QStringList{"State variable", "Auxiliary variable", "Parameter", "Externvar",
                          "Connector", "Continuous flow", "Discrete flow", "Cloud", "Function",
                          "Permanent variable"}));
    QCOMPARE(Items(dlg.PenStyleCombo),
             (QStringList{"Solid", "Dash", "Dot", "DashDot", "DashDotDot", "None"}));
    QCOMPARE(Items(dlg.FillStyleCombo),
             (QStringList{"Solid", "None", "Horizontal", "Vertical", "Forward diagonal",
                          "Backward diagonal", "Cross", "Diagonal cross"}));
    QCOMPARE(dlg.ShapeGroup->title(), QString("Shape"));
    QCOMPARE(dlg.LineGroup->title(), QString("Line style"));
    QCOMPARE(dlg.FillGroup->title(), QString("Fill style"));
    QCOMPARE(dlg.ValveGroup->title(), QString("Line style valve/train"));
    QStringList labels;
    for (const QLabel* l : dlg.findChildren<QLabel*>())
      labels << l->text();
    // Labels must match exactly, including the trailing space in "Fill style ".
    for (const char* text : {"Select style to adapt:", "Width", "Height", "Shape", "Pen Color",
                             "Pen Style", "Pen width", "Fill color:", "Fill style ", "Pen Color 2"})
      QVERIFY2(labels.contains(text), text);
    QCOMPARE(dlg.ShowSymbolBox->text(), QString("Show symbol"));
    QCOMPARE(dlg.ShowTextBox->text(), QString("Show additional text"));
    QCOMPARE(dlg.ResetBtn->text(), QString("Reset to default"));
    QCOMPARE(dlg.FontBtn->text(), QString("Change font"));
    QCOMPARE(dlg.WidthEdit->minimum(), 5);
    QCOMPARE(dlg.HeightEdit->minimum(), 5);
    QCOMPARE(dlg.PenWidthEdit->minimum(), 0);
    QCOMPARE(dlg.PenWidthEdit->maximum(), 10);
    // What a screen reader says for each control.
    const std::pair<const char*, const char*> spoken[] = {
        {"StyleCombo", "Style to adapt"},
        {"PageControl", "Component kind"},
        {"WidthEdit", "Width"},
        {"HeightEdit", "Height"},
        {"ShapeCombo", "Shape"},
        {"ShowSymbolBox", "Show symbol"},
        {"ShowTextBox", "Show additional text"},
        {"PenColorGrid", "Pen colour"},
        {"PenStyleCombo", "Pen style"},
        {"PenWidthEdit", "Pen width"},
        {"FillColorGrid", "Fill colour"},
        {"FillStyleCombo", "Fill style"},
        {"PenColor2Grid", "Valve and train pen colour"}};
    // Each control is found by object name; QVERIFY2 names the one that is missing.
    for (auto [name, said] : spoken) {
      auto* w = dlg.findChild<QWidget*>(name);
      QVERIFY2(w, name);
      QCOMPARE(w->accessibleName(), QString(said));
    }
  }

  // Maps each kind to the page that shows it; ctModelEquations and ctTextOnly have no page, so
  // they map to -1.
  void pageOfKind_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("page");
    const std::pair<TComptype, int> cases[] = {
        {ctStatevar, 0},     {ctAuxilvar, 1},     {ctParameter, 2},       {ctExternvar, 3},
        {ctConnector, 4},    {ctFlow, 5},         {ctTrain, 6},           {ctCloud, 7},
        {ctUserFunction, 8}, {ctPermanentVar, 9}, {ctModelEquations, -1}, {ctTextOnly, -1}};
    // Rows are named by the kind's numeric value.
    for (auto [kind, page] : cases)
      QTest::addRow("%d", int(kind)) << int(kind) << page;
  }

  // A kind's page shows the kind's own style slot; kinds without one keep the current page.
  void pageOfKind() {
    QFETCH(int, kind);
    QFETCH(int, page);
    const auto k = static_cast<TComptype>(kind);
    QCOMPARE(TStylesDialog::PageOfKind(k), page);
    // Opening on page 3 shows what happens for kinds without a page: they leave page 3 showing,
    // while ctFlow, for example, turns to page 5.
    TOpenDialog o(0, 3);
    o.dlg.SetPageOfKind(k);
    const int shown = page < 0 ? 3 : page;
    QCOMPARE(o.dlg.PageControl->currentIndex(), shown);
    QCOMPARE(o.dlg.Page(), shown);
    // Scheme 0 is active, so the fields must show the model's active slot: StyleSlot(k), or slot 3
    // when the page stays at 3.
    const TCompStyle& s = o.model().Styles()[page < 0 ? 3 : StyleSlot(k)];
    QCOMPARE(o.dlg.WidthEdit->value(), s.width);
    QCOMPARE(o.dlg.HeightEdit->value(), s.height);
    QCOMPARE(o.dlg.ShapeCombo->currentIndex(), int(s.Shape));
    QCOMPARE(o.dlg.PenColorGrid->Color(), s.pencolor);
    QCOMPARE(o.dlg.ShowTextBox->isChecked(), s.ShowText);
  }

  // One data row per page, expecting the full shape list only where the page's slot is 4, 5 or 6.
  void shapeListPerPage_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("shapes");
    for (int page = 0; page < TStylesDialog::PageCount; ++page) {
      const int slot = TStylesDialog::PageSlot(page);
      const bool full = slot == 4 || slot == 5 || slot == 6;
      QTest::addRow("page %d", page) << page << (full ? FullShapes : ShortShapes);
    }
  }

  void shapeListPerPage() {
    QFETCH(int, page);
    QFETCH(QStringList, shapes);
    TOpenDialog o(1);
    o.dlg.ShowPage(page);
    QCOMPARE(Items(o.dlg.ShapeCombo), shapes);
  }

  // Opening with scheme 1 on page 2 makes the dialog follow the window's scheme; that page shows a
  // Horizontal Bar sized 40 by 15.
  void showingTakesTheWindowsScheme() {
    TOpenDialog o(1, 2);
    QCOMPARE(o.dlg.StyleCombo->currentIndex(), 1);
    QCOMPARE(o.dlg.CurrentStyle(), 1);
    QCOMPARE(o.dlg.ShapeCombo->currentText(), QString("Horizontal Bar"));
    QCOMPARE(o.dlg.WidthEdit->value(), 40);
    QCOMPARE(o.dlg.HeightEdit->value(), 15);
    // Centred on the main window.
    const QPoint offset = o.dlg.frameGeometry().center() - o.form.frameGeometry().center();
    // The dialog's frame centre must lie within 2 pixels (Manhattan distance) of the main window's
    // centre.
    QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QString::number(offset.manhattanLength())));
  }

  // Switching the scheme stores the one being left, even when the dialog is then cancelled.
  void schemeSwitchKeepsEditsOnCancel() {
    // Scheme 0 is active while StyleCombo index 1 edits StyleSchemes(1) and index 2 edits
    // StyleSchemes(2).
    TOpenDialog o(0, 2);
    const TComponentStyles active = o.model().Styles();
    const TComponentStyles style1 = o.model().StyleSchemes(2);
    o.dlg.StyleCombo->setCurrentIndex(1);
    QCOMPARE(o.dlg.WidthEdit->value(), 40);
    o.dlg.WidthEdit->setValue(77);
    ClickCell(o.dlg.FillColorGrid, 0x00FFFF);
    // Leaving index 1 stores the width of 77 and the new fill colour into scheme 1 before index
    // 2's width of 30 is loaded.
    o.dlg.StyleCombo->setCurrentIndex(2);
    QCOMPARE(o.dlg.CurrentStyle(), 2);
    QCOMPARE(o.dlg.WidthEdit->value(), 30);
    o.dlg.CancelBtn->click();
    QVERIFY(!o.dlg.isVisible());
    const TComponentStyles forrester = o.model().StyleSchemes(1);
    QCOMPARE(forrester[2].width, 77);
    QCOMPARE(forrester[2].brushcolor, TColor(0x00FFFF));
    QCOMPARE(forrester[2].Shape, skHbar);
    // Cancel keeps what the switch stored but touches neither scheme 2, the active set nor the
    // form's combo.
    QVERIFY(o.model().StyleSchemes(2) == style1);
    QVERIFY(o.model().Styles() == active);
    QCOMPARE(o.form.StylesCombo->currentIndex(), 0);
  }

  // The valve/train line group is shown only for the Valve and Train shapes.
  void valveGroupFollowsShape_data() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<bool>("visible");
    QTest::newRow("valve") << "Valve" << true;
    QTest::newRow("rectangle") << "Rectangle" << false;
    QTest::newRow("train") << "Train" << true;
    QTest::newRow("connector") << "Connector" << false;
    QTest::newRow("none") << "None" << false;
  }

  void valveGroupFollowsShape() {
    QFETCH(QString, shape);
    QFETCH(bool, visible);
    // Page 5 is the continuous-flow page, whose current shape already shows the valve group.
    TOpenDialog o(0, 5);
    QCOMPARE(o.dlg.PageControl->tabText(o.dlg.Page()), QString("Continuous flow"));
    QVERIFY(o.dlg.ValveGroup->isVisible());
    o.dlg.ShapeCombo->setCurrentText(shape);
    QCOMPARE(o.dlg.ShapeCombo->currentText(), shape);
    QCOMPARE(o.dlg.ValveGroup->isVisible(), visible);
    // Turning to a page of the short list hides it as well.
    o.dlg.ShowPage(0);
    QVERIFY(!o.dlg.ValveGroup->isVisible());
  }

  void resetThenCancelChangesNothing() {
    // Switching to scheme 3 and back stores the width of 120 into scheme 1, so the snapshot taken
    // next already holds it.
    TOpenDialog o(1, 0);
    o.dlg.WidthEdit->setValue(120);
    o.dlg.StyleCombo->setCurrentIndex(3);
    o.dlg.StyleCombo->setCurrentIndex(1);
    const TStyleSchemes before = [&] {
      TStyleSchemes all{};
      for (int n = 0; n < StyleSchemeCount; ++n)
        std::copy_n(o.model().StyleSchemes(n).begin(), StyleSlotCount, all.begin() + 10 * n);
      return all;
    }();
    const TComponentStyles active = o.model().Styles();
    QCOMPARE(o.dlg.WidthEdit->value(), 120);
    // Reset loads scheme 1's defaults, so the width returns to 50 and the working copy equals the
    // scheme that a new model builds.
    o.dlg.ResetBtn->click();
    QCOMPARE(o.dlg.WidthEdit->value(), 50);
    // The scheme exactly as a new model builds it.
    TMainForm fresh;
    QVERIFY(o.dlg.WorkingStyles() == fresh.TovalModel().StyleSchemes(1));
    // Cancel drops the reset: every stored scheme and the active set are still as they were in the
    // snapshot.
    o.dlg.CancelBtn->click();
    for (int n = 0; n < StyleSchemeCount; ++n)
      QVERIFY(std::equal(before.begin() + 10 * n, before.begin() + 10 * n + 10,
                         o.model().StyleSchemes(n).begin()));
    QVERIFY(o.model().Styles() == active);
  }

  // Reset starts from the scheme's defaults, not from what the working copy held.
  void resetForgetsFieldsTheDefaultsDoNotName() {
    // Page 4 shows the connector slot of scheme 0; the shape and pen colour 2 are changed, then
    // reset and OK are pressed.
    TOpenDialog o(0, 4);
    o.dlg.ShapeCombo->setCurrentText("Valve");
    ClickCell(o.dlg.PenColor2Grid, 0x00FF00);
    o.dlg.ResetBtn->click();
    o.dlg.OKBtn->click();
    // Both fields come back from the defaults rather than from the edited copy.
    QCOMPARE(o.model().StyleSchemes(0)[4].pencolor2, clBlack);
    QCOMPARE(o.model().StyleSchemes(0)[4].Shape, skConnector);
  }

  // Edits on page 0 land in slot 0, page 9's height lands in slot 8 and page 6's pen colour 2 in
  // slot 6, so PageSlot(9) is 8.
  void okStoresTheSchemeAndMakesItActive() {
    TOpenDialog o(0, 0);
    o.dlg.StyleCombo->setCurrentIndex(3);
    o.dlg.WidthEdit->setValue(66);
    o.dlg.ShapeCombo->setCurrentText("Ellipse");
    o.dlg.ShowSymbolBox->setChecked(false);
    ClickCell(o.dlg.PenColorGrid, 0x808000);
    o.dlg.PenStyleCombo->setCurrentText("DashDot");
    o.dlg.PenWidthEdit->setValue(7);
    o.dlg.FillStyleCombo->setCurrentText("Cross");
    o.dlg.ShowPage(9);
    o.dlg.HeightEdit->setValue(12);
    o.dlg.ShowPage(6);
    ClickCell(o.dlg.PenColor2Grid, 0x800080);
    TComponentStyles expected = o.model().StyleSchemes(3);
    expected[0].width = 66;
    expected[0].Shape = skEllipse;
    expected[0].ShowSymbol = false;
    expected[0].pencolor = 0x808000;
    expected[0].penstyle = psDashDot;
    expected[0].penwidth = 7;
    expected[0].brushstyle = bsCross;
    expected[8].height = 12;
    expected[6].pencolor2 = 0x800080;
    // A component that already exists before OK takes the new state-variable width of 66.
    TTovalComponent* state = o.model().AddComponent(100, 100, ctStatevar);
    o.dlg.OKBtn->click();
    QVERIFY(!o.dlg.isVisible());
    QVERIFY(o.model().StyleSchemes(3) == expected);
    QVERIFY(o.model().Styles() == expected);
    QCOMPARE(o.form.StylesCombo->currentIndex(), 3);
    QCOMPARE(state->width(), 66);
    // The window's own handler, run again, finds the same set.
    o.form.StylesComboChange();
    QVERIFY(o.model().Styles() == expected);
  }

  // Needs two public font families, the second with a bold italic face; otherwise the test is
  // skipped.
  void changeFontTakesFamilyAndStyle() {
    TOpenDialog o;
    QStringList families;
    for (const QString& f : QFontDatabase::families())
      if (!QFontDatabase::isPrivateFamily(f))
        families << f;
    if (families.size() < 2)
      QSKIP("only one font family on this machine");
    // The dialog starts from the surface's font, here one the machine has.
    const QString current = families.first();
    // One with a bold italic face, so that the dialog can give both.
    const auto boldItalic = [](const QString& f) {
      const QStringList styles = QFontDatabase::styles(f);
      return std::any_of(styles.begin(), styles.end(), [&](const QString& st) {
        return QFontDatabase::bold(f, st) && QFontDatabase::italic(f, st);
      });
    };
    // The search starts at the second family, so other always differs from current.
    const auto found = std::find_if(families.begin() + 1, families.end(), boldItalic);
    if (found == families.end())
      QSKIP("no second family with a bold italic face");
    const QString other = *found;
    // Setting the paint box to the first family makes the font dialog's starting font predictable.
    QFont start = o.form.ThePaintBox->font();
    start.setFamilies({current});
    o.form.ThePaintBox->setFont(start);
    // Pixel sizes are recorded so the check can show that only family, weight and slant change.
    const int boxSize = o.form.ThePaintBox->font().pixelSize();
    const int editSize = o.form.SymbolEdit->font().pixelSize();
    QFont chosen(other);
    chosen.setBold(true);
    chosen.setItalic(true);
    bool sawDialog = false;
    // The zero-delay timer fires inside the modal font dialog's event loop. It records whether the
    // dialog started from current, then picks chosen and accepts. If no font dialog is active,
    // sawDialog stays false.
    QTimer::singleShot(0, [&] {
      auto* fd = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
      if (!fd)
        return;
      sawDialog = fd->currentFont().family() == current;
      fd->setCurrentFont(chosen);
      fd->accept();
    });
    o.dlg.FontBtn->click();
    QVERIFY(sawDialog);
    // The chosen family, bold and italic reach the paint box and both edit boxes.
    for (QWidget* w :
         std::initializer_list<QWidget*>{o.form.ThePaintBox, o.form.SymbolEdit, o.form.TextEdit}) {
      QCOMPARE(w->font().family(), other);
      QVERIFY(w->font().bold());
      QVERIFY(w->font().italic());
    }
    QCOMPARE(o.form.ThePaintBox->font().pixelSize(), boxSize);
    QCOMPARE(o.form.SymbolEdit->font().pixelSize(), editSize);
  }

  // Standard colours sit in cells 0 to 15; a colour outside that set gets the extra custom cell
  // 16.
  void colourGridMarksAndReturns_data() {
    QTest::addColumn<uint>("colour");
    QTest::addColumn<int>("cell");
    QTest::addColumn<bool>("custom");
    QTest::newRow("black") << 0x000000u << 0 << false;
    QTest::newRow("maroon") << 0x000080u << 1 << false;
    QTest::newRow("olive") << 0x008080u << 3 << false;
    QTest::newRow("navy") << 0x800000u << 4 << false;
    QTest::newRow("silver") << 0xC0C0C0u << 8 << false;
    QTest::newRow("red") << 0x0000FFu << 9 << false;
    QTest::newRow("blue") << 0xFF0000u << 12 << false;
    QTest::newRow("aqua") << 0xFFFF00u << 14 << false;
    QTest::newRow("white") << 0xFFFFFFu << 15 << false;
    QTest::newRow("orange") << 0x0080FFu << 16 << true;
  }

  void colourGridMarksAndReturns() {
    QFETCH(uint, colour);
    QFETCH(int, cell);
    QFETCH(bool, custom);
    TColourGrid grid;
    grid.setAccessibleName("Pen colour");
    grid.show();
    QSignalSpy chosen(&grid, &TColourGrid::ColorChosen);
    // SetColor marks the colour's cell but emits no ColorChosen.
    grid.SetColor(colour);
    QCOMPARE(grid.Color(), TColor(colour));
    QCOMPARE(grid.CellOf(colour), cell);
    QCOMPARE(grid.HasCustomCell(), custom);
    QCOMPARE(chosen.count(), 0);
    // Clicking away and back keeps an odd colour at hand.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.CellRect(cell == 5 ? 6 : 5).center());
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.CellRect(cell).center());
    QCOMPARE(grid.Color(), TColor(colour));
    QCOMPARE(chosen.count(), 2);
    QCOMPARE(chosen.last().at(0).value<TColor>(), TColor(colour));
    // A standard colour takes the odd one's cell away.
    grid.SetColor(clWhite);
    QVERIFY(!grid.HasCustomCell());
    QCOMPARE(grid.Color(), clWhite);
  }

  // Rows are eight cells wide: Down from cell 1 reaches cell 9, and Left from cell 8, the start of
  // the second row, stays put.
  void colourGridByKeyboard_data() {
    QTest::addColumn<uint>("start");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<uint>("result");
    using K = QList<int>;
    QTest::newRow("right") << 0x000000u << K{Qt::Key_Right} << 0x000080u;
    QTest::newRow("down") << 0x000080u << K{Qt::Key_Down} << 0x0000FFu;
    QTest::newRow("up at top stays") << 0x008000u << K{Qt::Key_Up} << 0x008000u;
    QTest::newRow("left at edge stays") << 0xC0C0C0u << K{Qt::Key_Left} << 0xC0C0C0u;
    QTest::newRow("down then left") << 0x808000u << K{Qt::Key_Down, Qt::Key_Left} << 0xFF00FFu;
    // From the custom cell, Left then Right lands back on it.
    QTest::newRow("to the odd cell") << 0x0080FFu << K{Qt::Key_Left, Qt::Key_Right} << 0x0080FFu;
    QTest::newRow("right ends at row end") << 0x808080u << K{Qt::Key_Right} << 0x808080u;
  }

  void colourGridByKeyboard() {
    QFETCH(uint, start);
    QFETCH(QList<int>, keys);
    QFETCH(uint, result);
    TColourGrid grid;
    // The grid needs focus before key clicks reach it.
    grid.show();
    grid.setFocus();
    grid.SetColor(start);
    for (int key : keys)
      QTest::keyClick(&grid, Qt::Key(key));
    // Arrows only move the cursor; space chooses.
    QCOMPARE(grid.Color(), TColor(start));
    QTest::keyClick(&grid, Qt::Key_Space);
    QCOMPARE(grid.Color(), TColor(result));
  }
};

QTEST_MAIN(TestStylesDlg)
#include "test_styles_dlg.moc"
