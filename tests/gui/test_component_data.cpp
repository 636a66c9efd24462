/*
 * Exercises the data page of the component dialog: observed data loaded from an example model,
 * shown for one column or for the whole table, edited cell by cell, charted, pasted in from the
 * clipboard and saved either inside the model file or in a separate data file. Most tests load the
 * example with LoadObserved, open the dialog on component C with OpenData and then compare the
 * document's TotalDataGrid, or the "%[data]" block of a saved file, with what it held before.
 * Input dialogs, message boxes and the import dialog are answered from zero-delay timers queued
 * just before the action that opens them, so the reply runs inside that dialog's own event loop.
 * Several tests click OK or Cancel and then check whether the dialog's changes reached the
 * document.
 */
#include "gui_test_helpers.h"

#include "gui/chart_panel.h"
#include "gui/dialogs/component_dlg.h"
#include "gui/dialogs/data_file_dlg.h"
#include "modelfile/compile.h"
#include "modelfile/document.h"
#include "modelfile/grid_text.h"
#include "modelfile/model_file.h"
#include "sim/simulation.h"

#include <QCheckBox>
#include <QClipboard>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

namespace {

// Example model with observed data for component C, in the examples folder set at build time.
const QString ObservedModel = SKIZZA_EXAMPLES "/observed.ini";

// A file's lines whatever their line ends, without the empty piece after the last one.
QStringList FileLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  // "\r\n" is listed first so a Windows line end is taken as one break rather than as "\r" and
  // "\n", which would add an empty line between them.
  QStringList lines = QString::fromUtf8(file.readAll()).split(QRegularExpression("\r\n|\r|\n"));
  // Removes every trailing empty line, not only the one left after the final break.
  while (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  return lines;
}

// The lines after "%[data]" of a model file.
QStringList DataBlock(const QString& path) {
  const QStringList lines = FileLines(path);
  // indexOf needs the whole line to be "%[data]"; if it is missing (-1) the block is empty.
  const qsizetype at = lines.indexOf("%[data]");
  return at < 0 ? QStringList() : lines.mid(at + 1);
}

QString GridText(const TTextGrid& grid) {
  // Tab-separated cells over the whole grid; the rows come back joined by "\r\n", which FilledRows
  // splits on.
  return QString::fromStdString(GridToText(grid, WholeGrid(grid), '\t'));
}

// The rows that hold any text: a merge pads the table with empty rows, which no file keeps.
QStringList FilledRows(const TTextGrid& grid) {
  QStringList rows = GridText(grid).split("\r\n");
  // A row of only tabs or spaces counts as empty and is dropped.
  rows.removeIf([](const QString& row) { return row.trimmed().isEmpty(); });
  return rows;
}

// Cell takes the column first, so Cell(col, 0) walks the header row; the count shows whether a
// merge left duplicate columns.
int ColumnsHeaded(const TTextGrid& grid, const std::string& header) {
  int count = 0;
  for (int col = 0; col < grid.ColCount(); ++col)
    count += grid.Cell(col, 0) == header;
  return count;
}

// Answers the next input dialog with the reply (or cancels it) and keeps what it asked.
struct TInputAnswer {
  // Copied from the dialog when the timer finds it; Asked stays false when no input dialog was the
  // active modal widget.
  QString Title, Label;
  bool Asked = false;
};

// The reply and the accept flag are copied into the lambda because this function returns before
// the timer fires; answer is held by reference and must outlive that moment.
void AnswerNextInput(TInputAnswer& answer, const QString& reply, bool accept = true) {
  QTimer::singleShot(0, [&answer, reply, accept] {
    auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    if (!box)
      return;
    answer.Asked = true;
    answer.Title = box->windowTitle();
    answer.Label = box->labelText();
    // The reply is written even when the dialog is then rejected, so a cancelled question still
    // carries typed text that must not be used.
    box->setTextValue(reply);
    if (accept)
      box->accept();
    else
      box->reject();
  });
}

} // namespace

class TestComponentData : public QObject {
  Q_OBJECT

  std::unique_ptr<TMainForm> form;
  TComponentDlg* dlg = nullptr;
  TModelDocument& doc() { return form->Document(); }
  TTovalModel& model() { return form->TovalModel(); }

  // The example must hold component C with data attached, or the data-page tests have nothing to
  // open.
  void LoadObserved() {
    LoadInifile(doc(), ObservedModel.toStdString());
    QVERIFY(model().FindComponent("C"));
    QVERIFY(model().FindComponent("C")->HasData());
  }
  // The component dialog on the component, showing its data page.
  void OpenData(const std::string& symbol) {
    // The component is selected in the model before the dialog is given it, the same order the
    // main window uses.
    TTovalComponent* comp = model().FindComponent(symbol);
    model().SetSelected(comp);
    dlg->SetComponent(comp);
    dlg->show();
    // For a component with data the Data tab must be visible before it is made current.
    QVERIFY(dlg->PageControl->isTabVisible(dlg->PageControl->indexOf(dlg->DataTab)));
    dlg->PageControl->setCurrentWidget(dlg->DataTab);
  }
  void ChooseFilter(const QString& text) {
    const int index = dlg->DataFilterCombo->findText(text);
    // On failure QVERIFY2 prints the missing entry and returns from this helper only.
    QVERIFY2(index >= 0, qPrintable(text));
    dlg->DataFilterCombo->setCurrentIndex(index);
  }
  QTableView* Grid() { return dlg->findChild<QTableView*>("DataGrid"); }
  QLineEdit* Edit() { return dlg->findChild<QLineEdit*>("DataEdit"); }
  // Whether the grid menu offers the entry with the cell current.
  bool MenuEnables(QAction* item, int row, int col) {
    // The current cell is set first because what the menu enables depends on it.
    Grid()->setCurrentIndex(Grid()->model()->index(row, col));
    bool enabled = false;
    // The timer runs while the menu is open, reads the entry's state and closes the menu; only
    // then does the emitted request return, so enabled has been filled in by the time it is
    // returned.
    QTimer::singleShot(0, [this, item, &enabled] {
      auto* menu = qobject_cast<QMenu*>(item->parent());
      enabled = item->isEnabled() && menu && menu->isEnabled();
      dlg->GridMenu->close();
    });
    emit Grid()->customContextMenuRequested(QPoint(5, 5));
    return enabled;
  }
  // Making the cell current shows the edit; selectAll makes the typed text replace the cell, and
  // Return commits it.
  void TypeIntoCell(int row, int col, const QString& text) {
    Grid()->setCurrentIndex(Grid()->model()->index(row, col));
    QVERIFY(Edit()->isVisible());
    Edit()->selectAll();
    QTest::keyClicks(Edit(), text);
    QTest::keyClick(Edit(), Qt::Key_Return);
  }

private slots:
  void init() {
    form = std::make_unique<TMainForm>();
    // Rebuilt for each test on the new form's editor context.
    dlg = new TComponentDlg(form->EditorContext());
  }
  void cleanup() { form.reset(); }

  // The Data tab is hidden for k, which has no data, and for no component; for C it shows, and the
  // DataCheck box hides and shows it.
  void dataPageFollowsTheBox() {
    LoadObserved();
    TTovalComponent* k = model().FindComponent("k");
    dlg->SetComponent(k);
    QVERIFY(!dlg->PageControl->isTabVisible(dlg->PageControl->indexOf(dlg->DataTab)));
    dlg->SetComponent(nullptr);
    QVERIFY(!dlg->PageControl->isTabVisible(dlg->PageControl->indexOf(dlg->DataTab)));
    OpenData("C");
    QCOMPARE(dlg->PageControl->tabText(dlg->PageControl->indexOf(dlg->DataTab)), QString("Data"));
    dlg->DataCheck->setChecked(false);
    QVERIFY(!dlg->PageControl->isTabVisible(dlg->PageControl->indexOf(dlg->DataTab)));
    dlg->DataCheck->setChecked(true);
    QVERIFY(dlg->PageControl->isTabVisible(dlg->PageControl->indexOf(dlg->DataTab)));
  }

  // The filled rows are taken before the dialog opens so any change made just by opening it and
  // pressing OK would show.
  void insideDataShowsChartsAndSavesUnchanged() {
    LoadObserved();
    const QStringList before = FilledRows(doc().TotalDataGrid);
    OpenData("C");
    // "[No filter]" is always first in the list, but for a component with data the dialog starts
    // filtered to that component's column.
    QCOMPARE(dlg->DataFilterCombo->itemText(0), QString("[No filter]"));
    QCOMPARE(dlg->DataFilterCombo->currentText(), QString("C only"));
    QCOMPARE(dlg->CurrentSymbol(), std::string("C"));
    const TTextGrid& view = dlg->DataView();
    // Column 0 is time and column 1 is C; row 0 is the header, so row 4 holds t = 4 and C = 1.45,
    // and the table model shows the same text.
    QCOMPARE(view.ColCount(), 2);
    QCOMPARE(view.Cell(0, 0), std::string("t"));
    QCOMPARE(view.Cell(1, 0), std::string("C"));
    QCOMPARE(view.Cell(0, 4), std::string("4"));
    QCOMPARE(view.Cell(1, 4), std::string("1.45"));
    QCOMPARE(Grid()->model()->index(4, 1).data().toString(), QString("1.45"));

    dlg->DataPageControl->setCurrentWidget(dlg->PreviewSheet);
    QVERIFY(dlg->DataChart->SeriesCount() >= 1);
    QCOMPARE(dlg->DataChart->SeriesCaption(0), QString("Observed C"));
    // Seven data rows give seven points; the last, index 6, is at t = 12.
    QCOMPARE(dlg->DataChart->PointCount(0), 7);
    QCOMPARE(dlg->DataChart->Point(0, 6), QPointF(12, 0.13));
    // A clicked point's cell is selected back on the table.
    dlg->DataChart->ClickAt(dlg->DataChart->PointPixel(0, 2).toPoint());
    QCOMPARE(dlg->DataChart->ClickedRow(), 3);
    dlg->DataPageControl->setCurrentWidget(dlg->TableSheet);
    QCOMPARE(Grid()->currentIndex().row(), 3);
    QCOMPARE(Grid()->currentIndex().column(), 1);

    // OK followed by UpdateComponent, as the main window does, must not change any filled row.
    dlg->OKButton->click();
    dlg->UpdateComponent();
    QCOMPARE(FilledRows(doc().TotalDataGrid), before);
    QTemporaryDir dir;
    const QString saved = dir.filePath("observed.ini");
    CompileModel(doc());
    saveinifile(doc(), saved.toStdString());
    // Checked non-empty so the comparison below cannot pass on two empty blocks.
    QVERIFY(!DataBlock(ObservedModel).isEmpty());
    QCOMPARE(DataBlock(saved), DataBlock(ObservedModel));
  }

  // The data table leaves the model file for its own text file and is read back from it after a
  // reload.
  void separateDataFileHoldsTheSameTable() {
    LoadObserved();
    const QStringList table = DataBlock(ObservedModel);
    QTemporaryDir dir;
    OpenData("C");
    QCOMPARE(dlg->DataFileCombo->currentText(), QString("Attach to inifile (recommended)"));
    QCOMPARE(dlg->GetExternDatafile(), std::string());
    // A name without an extension gets ".txt".
    QString offeredFolder;
    // The file chooser is replaced by a lambda that records the offered folder and answers with a
    // name that has no extension.
    dlg->ChooseDataFile = [&](const QString& folder, const QString&) {
      offeredFolder = folder;
      return dir.filePath("decay");
    };
    dlg->DataFileButton->click();
    QCOMPARE(offeredFolder, QString::fromStdString(doc().ThePath));
    const std::string dataFile = dir.filePath("decay.txt").toStdString();
    QCOMPARE(dlg->DataFileCombo->currentText(), QString("decay.txt"));
    QCOMPARE(dlg->GetExternDatafile(), dataFile);
    QCOMPARE(doc().ExternDatafile, dataFile);
    dlg->OKButton->click();
    dlg->UpdateComponent();

    const QString saved = dir.filePath("model.ini");
    // Queued before compiling and saving, where a yes/no question is raised on the way.
    AnswerNextMessage(QMessageBox::Yes);
    CompileModel(doc());
    saveinifile(doc(), saved.toStdString());
    QStringList written = FileLines(QString::fromStdString(dataFile));
    // Blank lines are dropped, so only the table's content has to match the original "%[data]"
    // block.
    written.removeIf([](const QString& line) { return line.trimmed().isEmpty(); });
    QCOMPARE(written, table);
    QVERIFY(DataBlock(saved).isEmpty());
    // The data stays out of the model file, which instead has a "%dat=" line naming decay.txt.
    QVERIFY(FileLines(saved).contains(QRegularExpression("^%dat=.*decay\\.txt$")));

    // A new main form stands in for reopening the program; the dialog has to be rebuilt because
    // the old one was made on the old form's editor context.
    form = std::make_unique<TMainForm>();
    dlg = new TComponentDlg(form->EditorContext());
    LoadInifile(doc(), saved.toStdString());
    QCOMPARE(doc().ExternDatafile, dataFile);
    OpenData("C");
    QCOMPARE(dlg->DataFileCombo->currentText(), QString("decay.txt"));
    QCOMPARE(dlg->DataFilePath(), dir.path().toStdString());
    // Row 7, the last data row, holds 0.13 for C, the same as the chart's last point earlier.
    QCOMPARE(dlg->DataView().Cell(1, 7), std::string("0.13"));
    dlg->CancelButton->click();
    // Cancel leaves the document's data file name as it was.
    QCOMPARE(doc().ExternDatafile, dataFile);
  }

  // An empty name shows the default text and yields an empty path. A name with its own folder
  // keeps that folder; a bare name is joined to the data folder. A backslash path is split on its
  // last backslash, but the result is joined with "/".
  void externDatafileNames_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("result");
    QTest::newRow("none") << ""
                          << "Attach to inifile (recommended)"
                          << "/models"
                          << "";
    QTest::newRow("with folder") << "/data/obs/n.dat"
                                 << "n.dat"
                                 << "/data/obs"
                                 << "/data/obs/n.dat";
    QTest::newRow("name only") << "n.txt"
                               << "n.txt"
                               << "/models"
                               << "/models/n.txt";
    QTest::newRow("root folder") << "/n.txt"
                                 << "n.txt"
                                 << "/"
                                 << "/n.txt";
    QTest::newRow("other separator") << "C:\\data\\n.txt"
                                     << "n.txt"
                                     << "C:\\data"
                                     << "C:\\data/n.txt";
  }
  void externDatafileNames() {
    QFETCH(QString, value);
    QFETCH(QString, shown);
    QFETCH(QString, folder);
    QFETCH(QString, result);
    // The trailing slash is dropped: "/models/" is read back as "/models".
    dlg->SetDataFilePath("/models/");
    QCOMPARE(dlg->DataFilePath(), std::string("/models"));
    dlg->SetExternDatafile(value.toStdString());
    QCOMPARE(dlg->DataFileCombo->currentText(), shown);
    QCOMPARE(QString::fromStdString(dlg->DataFilePath()), folder);
    QCOMPARE(QString::fromStdString(dlg->GetExternDatafile()), result);
    // Setting the name on the dialog also writes it into the document.
    QCOMPARE(QString::fromStdString(doc().ExternDatafile), result);
  }

  // Typed cells, including the new row 7, are merged into the document's table when the filter
  // changes; Cancel must then restore the old text, size and unchanged flag.
  void cancelRestoresTheTable() {
    LoadObserved();
    // Cleared first so the later true can only come from the merge.
    model().SetDataFileChanged(false);
    const TTextGrid before = doc().TotalDataGrid;
    OpenData("C");
    TypeIntoCell(2, 1, "9.5");
    TypeIntoCell(7, 0, "20");
    TypeIntoCell(7, 1, "0.01");
    // Merged into the table by the filter change, then given up.
    ChooseFilter("[No filter]");
    QVERIFY(GridText(doc().TotalDataGrid) != GridText(before));
    QVERIFY(model().DataFileChanged());
    dlg->CancelButton->click();
    QCOMPARE(GridText(doc().TotalDataGrid), GridText(before));
    QCOMPARE(doc().TotalDataGrid.RowCount(), before.RowCount());
    QCOMPARE(doc().TotalDataGrid.ColCount(), before.ColCount());
    QVERIFY(!model().DataFileChanged());
    QCOMPARE(dlg->CurrentSymbol(), std::string("-1"));
  }

  // A valid number, including "nan", is kept as typed without a question. Anything else raises a
  // question; a corrected reply is stored, while a reply that is still no number, or a cancelled
  // question, stores "NaN".
  void typedCellsAreChecked_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("cell");
    QTest::newRow("number") << "3e2" << false << "" << true << "3e2";
    QTest::newRow("nan") << "nan" << false << "" << true << "nan";
    QTest::newRow("corrected") << "2,5" << true << "2.5" << true << "2.5";
    QTest::newRow("still no number") << "abc" << true << "xyz" << true << "NaN";
    QTest::newRow("question cancelled") << "abc" << true << "1" << false << "NaN";
  }
  void typedCellsAreChecked() {
    QFETCH(QString, typed);
    QFETCH(bool, asked);
    QFETCH(QString, reply);
    QFETCH(bool, accept);
    QFETCH(QString, cell);
    LoadObserved();
    OpenData("C");
    TInputAnswer answer;
    // The answer is queued only when a question is expected; otherwise Asked stays false, and an
    // unexpected question shows up as a failure.
    if (asked)
      AnswerNextInput(answer, reply, accept);
    TypeIntoCell(3, 1, typed);
    QCOMPARE(answer.Asked, asked);
    if (asked) {
      QCOMPARE(answer.Title, QString("Data Edit"));
      // The label quotes the rejected text exactly as typed.
      QCOMPARE(answer.Label, QString("\"%1\" is not a valid number, please edit").arg(typed));
    }
    QCOMPARE(QString::fromStdString(dlg->DataView().Cell(1, 3)), cell);
    // The header row takes any text.
    TypeIntoCell(0, 1, "C");
    QCOMPARE(dlg->DataView().Cell(1, 0), std::string("C"));
  }

  // Switching between the filters merges the column back each time; a careless merge would add
  // another "C" column on every pass.
  void mergingTwiceKeepsOneColumn() {
    LoadObserved();
    OpenData("C");
    ChooseFilter("[No filter]");
    // Without a filter no symbol is current and the view equals the whole table.
    QCOMPARE(dlg->CurrentSymbol(), std::string());
    QCOMPARE(GridText(dlg->DataView()), GridText(doc().TotalDataGrid));
    ChooseFilter("C only");
    ChooseFilter("[No filter]");
    ChooseFilter("C only");
    dlg->OKButton->click();
    QCOMPARE(ColumnsHeaded(doc().TotalDataGrid, "C"), 1);
    QCOMPARE(ColumnsHeaded(doc().TotalDataGrid, "t"), 1);
    QCOMPARE(doc().TotalDataGrid.Cell(0, 0), std::string("t"));
    // Time stays in column 0, and C's last data row, 7, keeps 0.13.
    QCOMPARE(doc().TotalDataGrid.Cell(1, 7), std::string("0.13"));
  }

  void pastedDataStayAfterTheImport() {
    LoadObserved();
    OpenData("C");
    TypeIntoCell(2, 1, "3.5");
    // The clipboard lists t = 20 before t = 1, yet the view below has t = 1 (3.7) in row 1 and t =
    // 20 (0.05) in row 2.
    QGuiApplication::clipboard()->setText("t\tC\n20\t0.05\n1\t3.7\n");
    QString informed;
    // Inform is replaced so the import's message is recorded instead of shown, and the timer
    // accepts the import dialog.
    dlg->DataFileDialog().Inform = [&informed](const QString& message) { informed = message; };
    QTimer::singleShot(0, [] {
      if (auto* box = qobject_cast<TDataFileDialog*>(QApplication::activeModalWidget()))
        box->accept();
    });
    dlg->PasteDataButton->click();
    QVERIFY(!informed.isEmpty());
    // The import replaced the column; what was typed before went into the table first.
    QCOMPARE(dlg->DataFilterCombo->currentText(), QString("C only"));
    QCOMPARE(dlg->DataView().Cell(0, 2), std::string("20"));
    QCOMPARE(dlg->DataView().Cell(1, 2), std::string("0.05"));
    QCOMPARE(dlg->DataView().Cell(1, 1), std::string("3.7"));
    dlg->OKButton->click();
    const TTextGrid& table = doc().TotalDataGrid;
    QCOMPARE(table.Cell(0, 2), std::string("20"));
    QCOMPARE(table.Cell(1, 2), std::string("0.05"));
    // After OK the table holds the imported rows and still only one C column.
    QCOMPARE(ColumnsHeaded(table, "C"), 1);
  }

  // Imported data show as markers in the next run without retyping the plot list; Cancel
  // takes the plot list back with the table.
  void importedDataBecomeMarkers() {
    // An example whose component N starts with no data, so the paste attaches data and changes the
    // plot list.
    LoadInifile(doc(), SKIZZA_EXAMPLES "/logistic.ini");
    // The first pass cancels and the second keeps; the simulation below runs on the state that OK
    // left.
    for (bool keep : {false, true}) {
      TTovalComponent* n = model().FindComponent("N");
      model().SetSelected(n);
      dlg->SetComponent(n);
      dlg->show();
      dlg->DataCheck->setChecked(true);
      dlg->PageControl->setCurrentWidget(dlg->DataTab);
      QGuiApplication::clipboard()->setText("t\tN\n0\t10\n10\t60\n30\t99\n");
      dlg->DataFileDialog().Inform = [](const QString&) {};
      QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<TDataFileDialog*>(QApplication::activeModalWidget()))
          box->accept();
      });
      dlg->PasteDataButton->click();
      // A reference to the document's list, so it shows each change made by the dialog.
      const auto& lines = doc().CommandLines;
      const bool plotted =
          std::find(lines.begin(), lines.end(), "out -1 N observed('N')") != lines.end();
      QVERIFY(plotted);
      if (keep)
        dlg->OKButton->click();
      else
        dlg->CancelButton->click();
      // Cancel brings back the plain "out -1 N" line; OK leaves it replaced by the observed form.
      QCOMPARE(std::find(lines.begin(), lines.end(), "out -1 N") != lines.end(), !keep);
    }
    std::unique_ptr<TSimModel> sim = TSimModel::FromDocument(doc());
    const TSimResult result = sim->Run();
    QVERIFY(result.OK);
    QCOMPARE(result.Observed.size(), size_t(1));
    QCOMPARE(result.Observed[0].Name, std::string("N"));
    // One observed series, N, with the three pasted rows.
    QCOMPARE(result.Observed[0].Values.size(), size_t(3));
  }

  void rowsAndColumnsOnTheDataPageOnly() {
    LoadObserved();
    OpenData("C");
    dlg->PageControl->setCurrentWidget(dlg->TabSheet4);
    // The row and column menu is disabled on any page but the data page.
    QVERIFY(!dlg->InsertMenu->isEnabled());
    dlg->PageControl->setCurrentWidget(dlg->DataTab);
    Grid()->setCurrentIndex(Grid()->model()->index(2, 1));
    const int rows = dlg->DataView().RowCount();

    TInputAnswer answer;
    AnswerNextInput(answer, "3");
    // The answer "3" inserts three empty rows, one of them at row 3, and the count grows by three;
    // "many" is no number, so the second attempt inserts nothing.
    dlg->InsertRowItem->trigger();
    QCOMPARE(answer.Title, QString("Insert rows"));
    QCOMPARE(answer.Label, QString("How many rows?"));
    QCOMPARE(dlg->DataView().RowCount(), rows + 3);
    QCOMPARE(dlg->DataView().Cell(0, 3), std::string());
    QCOMPARE(dlg->DataView().Cell(0, 6), std::string("2"));
    AnswerNextInput(answer, "many");
    dlg->InsertRowItem->trigger();
    QCOMPARE(dlg->DataView().RowCount(), rows + 3);

    Grid()->setCurrentIndex(Grid()->model()->index(3, 1));
    AnswerNextMessage(QMessageBox::Yes);
    // Row 3 is current and the confirmation is answered Yes, so one row goes.
    dlg->DeleteRowClick();
    QCOMPARE(dlg->DataView().RowCount(), rows + 2);

    // Columns are deleted only in the whole table, and never the time column.
    QCOMPARE(MenuEnables(dlg->DeleteColumnItem, 1, 1), false);
    ChooseFilter("[No filter]");
    QCOMPARE(MenuEnables(dlg->DeleteColumnItem, 1, 1), true);
    QCOMPARE(MenuEnables(dlg->DeleteColumnItem, 1, 0), false);
    QCOMPARE(MenuEnables(dlg->DeleteRowItem, 0, 1), false);
    QCOMPARE(MenuEnables(dlg->CopyItem, 1, 1), false);
    AnswerNextMessage(QMessageBox::Yes);
    // The last MenuEnables call left cell (1, 1) current, so the column deleted is C's.
    dlg->DeleteColumnClick();
    QCOMPARE(ColumnsHeaded(dlg->DataView(), "C"), 0);
  }
};

QTEST_MAIN(TestComponentData)
#include "test_component_data.moc"
