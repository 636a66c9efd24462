/*
 * Drives the data import dialog through its own widgets, against a main form that each test
 * rebuilds with four components: parameter r, state variables N and Nitro, and external variable
 * Temp. The dialog and its symbol prompt are built over the form's editor context. The message,
 * report and file-choice hooks are swapped for lambdas, so text is recorded rather than shown.
 * Preview text is set directly, then the column and mapping lists are checked, further columns are
 * mapped through the prompt, and OK imports into a grid. Modal steps are answered by zero-delay
 * timers that are queued before the call that opens the modal loop.
 */
#include "gui/dialogs/data_file_dlg.h"
#include "gui/dialogs/symbol_dlg.h"
#include "gui/main_form.h"
#include "modelfile/document.h"
#include "modelfile/text_grid.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Collects item texts in row order, so a whole list can be compared in one QCOMPARE.
QStringList Texts(const QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i)
    texts << list->item(i)->text();
  return texts;
}

// Clicks the centre of the item's visual rectangle on the viewport, so selection arrives as a real
// mouse event and the dialog's own selection handling runs. The item must match the text exactly,
// and the failure message names the text that was looked for.
void ClickItem(QListWidget* list, const QString& text) {
  const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
  QVERIFY2(!items.isEmpty(), qPrintable(text));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(items.front()).center());
}

QStringList ComboTexts(const QComboBox* combo) {
  QStringList texts;
  for (int i = 0; i < combo->count(); ++i)
    texts << combo->itemText(i);
  return texts;
}

// Answers the symbol prompt once it shows: keeps its items and preselection, then picks the
// symbol and presses OK, or Cancel for an empty symbol.
struct TPromptAnswer {
  // The zero-delay timer only fires once an event loop runs, which here is the prompt's modal
  // loop. So Arm must be called before the click that opens the prompt. If no symbol prompt is the
  // active modal widget, the lambda returns and Shown stays false. The lambda captures this, so
  // the answer object must outlive the click.
  void Arm(const QString& symbol) {
    QTimer::singleShot(0, [this, symbol] {
      auto* prompt = qobject_cast<TSymbolDialog*>(QApplication::activeModalWidget());
      if (!prompt)
        return;
      Shown = true;
      Items = ComboTexts(prompt->SymbolCombo);
      Preselected = prompt->SymbolCombo->currentText();
      if (symbol.isEmpty()) {
        prompt->CancelBtn->click();
        return;
      }
      prompt->SymbolCombo->setCurrentIndex(prompt->SymbolID(symbol));
      prompt->OKBtn->click();
    });
  }
  bool Shown = false;
  QStringList Items;
  QString Preselected;
};

// Opened without the text flag, so the bytes reach the disk unchanged, including CR LF and any
// byte order mark. The file closes when it goes out of scope.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// The header maps t and N, and P has no matching component. The "x" under N on the third data line
// yields no value, so importing gives 3 rows.
const QString TNP = "t,N,P\n0,1,10\n1,2,20\n2,x,30\n3,8,40\n";

} // namespace

class TestDataFileDlg : public QObject {
  Q_OBJECT

  std::unique_ptr<TMainForm> form;
  TSymbolDialog* prompt = nullptr;
  TDataFileDialog* dlg = nullptr;
  TTovalComponent* N = nullptr;
  TTovalComponent* Temp = nullptr;
  TTovalComponent* Nitro = nullptr;
  QStringList messages;
  QStringList reports;

  // Components are spaced by the current count: the fourth one added (count 3) lands at x = 40 +
  // 180 = 220, y = 60.
  TTovalComponent* Add(TComptype kind, const std::string& symbol) {
    TTovalModel& model = form->TovalModel();
    TTovalComponent* c = model.AddComponent(40 + 60 * model.Count(), 60, kind);
    c->SetSymbol(symbol);
    return c;
  }
  void Preview(const QString& text) { dlg->SetPreviewText(text); }
  // The Shown check proves the prompt actually opened, since a click with no prompt would leave
  // the answer untouched.
  void MapColumn(const QString& column, TPromptAnswer& answer, const QString& symbol) {
    ClickItem(dlg->ColumnsList, column);
    QVERIFY(dlg->SelectButton->isEnabled());
    answer.Arm(symbol);
    dlg->SelectButton->click();
    QVERIFY(answer.Shown);
  }
  QString Cell(const TTextGrid& grid, int col, int row) const {
    return QString::fromStdString(grid.Cell(col, row));
  }

private slots:
  // Components are added in the order r, N, Temp, Nitro, before the prompt and dialog are built
  // from the form's editor context.
  void init() {
    form = std::make_unique<TMainForm>();
    Add(ctParameter, "r");
    N = Add(ctStatevar, "N");
    Temp = Add(ctExternvar, "Temp");
    Nitro = Add(ctStatevar, "Nitro");
    prompt = new TSymbolDialog(form->EditorContext());
    dlg = new TDataFileDialog(form->EditorContext(), *prompt);
    messages.clear();
    reports.clear();
    // Messages and reports are collected into lists that the tests compare.
    dlg->ShowMessage = [this](const QString& message) { messages << message; };
    dlg->Inform = [this](const QString& message) { reports << message; };
    // An empty string means no file was chosen.
    dlg->ChooseFile = [](const QString&) { return QString(); };
    dlg->show();
  }
  void cleanup() {
    // The dialog was given a reference to the prompt, so it is deleted first, and the form goes
    // last.
    delete dlg;
    delete prompt;
    form.reset();
  }

  void controlsAsTheUserSeesThem() {
    QCOMPARE(dlg->windowTitle(), QString("Import data"));
    QVERIFY(dlg->FilenameEdit->isReadOnly());
    QCOMPARE(dlg->Button1->text(), QString("..."));
    QCOMPARE(dlg->SelectButton->text(), QString("------>"));
    QCOMPARE(dlg->DeselectButton->text(), QString("<-----"));
    QVERIFY(!dlg->SelectButton->isEnabled());
    QVERIFY(!dlg->DeselectButton->isEnabled());
    QVERIFY(dlg->CommaRadio->isChecked());
    QCOMPARE(dlg->delimiter(), ',');
    QVERIFY(!dlg->PreviewMemo->tabChangesFocus());
    QCOMPARE(prompt->windowTitle(), QString("Symbol?"));
    QCOMPARE(prompt->SymbolCombo->objectName(), QString("SymbolCombo"));
    QVERIFY(!prompt->SymbolCombo->isEditable());
  }

  // The column headed t maps to time, which has a null component. N maps to the state variable N,
  // whose pointer is also stored in the item's UserRole. P matches no component and stays
  // unmapped.
  void headerLineSelectsCommaAndMapsTimeAndStateVariable() {
    Preview(TNP);
    QCOMPARE(dlg->FirstLine(), std::string("t,N,P"));
    QVERIFY(dlg->CommaRadio->isChecked());
    QVERIFY(dlg->HeaderCheck->isChecked());
    QCOMPARE(Texts(dlg->ColumnsList), (QStringList{"1: t", "2: N", "3: P"}));
    QCOMPARE(Texts(dlg->SelectedList), (QStringList{"1: t --> t", "2: N --> N"}));
    QCOMPARE(dlg->Mappings()[0].Component, nullptr);
    QCOMPARE(dlg->Mappings()[1].Component, N);
    QCOMPARE(dlg->SelectedList->item(1)->data(Qt::UserRole).value<void*>(), static_cast<void*>(N));
  }

  // With tab as the delimiter the comma stays inside a column. Two spaces leave an empty middle
  // column named "Column 2". A line without any delimiter, and empty text, both fall back to tab.
  void delimiterFollowsTheFirstLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QStringList>("columns");
    QTest::newRow("tab") << "t\tN,x\n"
                         << "TabRadio" << QStringList{"1: t", "2: N,x"};
    QTest::newRow("semicolon") << "t;N\n"
                               << "SemicolonRadio" << QStringList{"1: t", "2: N"};
    QTest::newRow("space") << "t  N\n"
                           << "SpaceRadio" << QStringList{"1: t", "2: Column 2", "3: N"};
    QTest::newRow("one column") << "Temp\n1\n"
                                << "TabRadio" << QStringList{"1: Temp"};
    QTest::newRow("empty") << ""
                           << "TabRadio" << QStringList{};
  }
  void delimiterFollowsTheFirstLine() {
    QFETCH(QString, text);
    QFETCH(QString, radio);
    Preview(text);
    QVERIFY(dlg->findChild<QRadioButton*>(radio)->isChecked());
    QTEST(Texts(dlg->ColumnsList), "columns");
  }

  void numbersOnlyLineHasNoHeaderAndNoMappings() {
    Preview("0,1,10\n1,2,20\n");
    QVERIFY(!dlg->HeaderCheck->isChecked());
    QCOMPARE(Texts(dlg->ColumnsList), (QStringList{"1: Column 1", "2: Column 2", "3: Column 3"}));
    QVERIFY(Texts(dlg->SelectedList).isEmpty());
  }

  // Typing "Temp," at the start shifts every column along by one. The time mapping stays on top,
  // followed by the others in column order.
  void editingThePreviewRebuildsTheLists() {
    Preview(TNP);
    dlg->PreviewMemo->moveCursor(QTextCursor::Start);
    QTest::keyClicks(dlg->PreviewMemo, "Temp,");
    QCOMPARE(Texts(dlg->ColumnsList), (QStringList{"1: Temp", "2: t", "3: N", "4: P"}));
    QCOMPARE(Texts(dlg->SelectedList),
             (QStringList{"2: t --> t", "1: Temp --> Temp", "3: N --> N"}));
  }

  // Choosing a delimiter by hand does not split the first line again.
  void delimiterChosenByHandKeepsTheColumns() {
    Preview(TNP);
    dlg->SemicolonRadio->click();
    QCOMPARE(dlg->delimiter(), ';');
    QCOMPARE(Texts(dlg->ColumnsList), (QStringList{"1: t", "2: N", "3: P"}));
  }

  // Bare numbers give no header, so every column must be mapped by hand. Parameter r is never
  // offered.
  void mappingColumnsThroughTheSymbolPrompt() {
    Preview("0,1,10\n1,2,20\n");
    TPromptAnswer first;
    MapColumn("2: Column 2", first, "N");
    QCOMPARE(first.Items, (QStringList{"t", "N", "Nitro", "Temp"}));
    QCOMPARE(Texts(dlg->SelectedList), (QStringList{"2: Column 2 --> N"}));
    QCOMPARE(dlg->Mappings()[0].Component, N);

    // The time mapping goes to the top; mapped symbols are offered no more.
    TPromptAnswer second;
    MapColumn("1: Column 1", second, "t");
    QCOMPARE(second.Items, (QStringList{"t", "Nitro", "Temp"}));
    QCOMPARE(Texts(dlg->SelectedList), (QStringList{"1: Column 1 --> t", "2: Column 2 --> N"}));

    TPromptAnswer third;
    // An empty symbol cancels the prompt, so no mapping is added and Nitro and Temp remain on
    // offer.
    MapColumn("3: Column 3", third, "");
    QCOMPARE(third.Items, (QStringList{"Nitro", "Temp"}));
    QCOMPARE(dlg->SelectedList->count(), 2);
  }

  // "Nitrogen" preselects N rather than Nitro. A header that matches nothing falls back to the
  // first item, t.
  void promptPreselectsByTheHeader_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("preselected");
    QTest::newRow("equal") << "2: Temp"
                           << "Temp";
    QTest::newRow("prefix") << "3: Nitrogen"
                            << "N";
    QTest::newRow("time first") << "1: time"
                                << "t";
    QTest::newRow("no guess") << "4: Column 4"
                              << "t";
  }
  void promptPreselectsByTheHeader() {
    QFETCH(QString, entry);
    prompt->SetColumn(entry, {});
    QTEST(prompt->ChosenSymbol(), "preselected");
    QCOMPARE(prompt->ChosenComponent(), prompt->ItemComponent(prompt->SymbolCombo->currentIndex()));
    // With the items t, N, Nitro, Temp, Temp sits at index 3. The lookup is case-sensitive, and
    // item 0 (time) has no component.
    QCOMPARE(prompt->SymbolID("Temp"), 3);
    QCOMPARE(prompt->SymbolID("temp"), -1);
    QCOMPARE(prompt->ItemComponent(prompt->SymbolID("N")), N);
    QCOMPARE(prompt->ItemComponent(0), nullptr);
  }

  void removingAMapping() {
    Preview(TNP);
    QVERIFY(!dlg->DeselectButton->isEnabled());
    ClickItem(dlg->SelectedList, "2: N --> N");
    QVERIFY(dlg->DeselectButton->isEnabled());
    dlg->DeselectButton->click();
    QCOMPARE(Texts(dlg->SelectedList), (QStringList{"1: t --> t"}));
    QCOMPARE(dlg->Mappings().size(), size_t(1));
    QVERIFY(!dlg->DeselectButton->isEnabled());
  }

  // Removing both mappings reports that nothing is selected. Removing only t reports that no time
  // column is selected.
  void okRefusesWithoutTimeFirst_data() {
    QTest::addColumn<QString>("remove");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing mapped") << "both"
                                    << "No columns selected, cannot read data";
    QTest::newRow("no time") << "1: t --> t"
                             << "No column with time selected, cannot read data";
  }
  void okRefusesWithoutTimeFirst() {
    QFETCH(QString, remove);
    TTextGrid table;
    dlg->SetTable(&table);
    Preview(TNP);
    // Deselects only the entry named by the row, or both entries for "both".
    for (const QString& entry : {QString("1: t --> t"), QString("2: N --> N")}) {
      if (remove != "both" && entry != remove)
        continue;
      ClickItem(dlg->SelectedList, entry);
      dlg->DeselectButton->click();
    }
    dlg->OKBtn->click();
    QTEST(messages.join("|"), "message");
    // After a refusal the dialog stays open, nothing is reported, the table stays empty and N gets
    // no data.
    QVERIFY(dlg->isVisible());
    QVERIFY(reports.isEmpty());
    QCOMPARE(table.ColCount(), 0);
    QVERIFY(!N->HasData());
  }

  // The hooks bracket the import: the table is empty before it and has two columns after it (t and
  // N, since P is unmapped). Row 0 holds the headers. Row 3 holds "3,8", because the line with "x"
  // adds no row.
  void okImportsIntoTheTable() {
    TTextGrid table;
    dlg->SetTable(&table);
    QCOMPARE(&dlg->Table(), &table);
    int columnsBefore = -1;
    int columnsAfter = -1;
    dlg->BeforeImport = [&] { columnsBefore = table.ColCount(); };
    dlg->AfterImport = [&] { columnsAfter = table.ColCount(); };
    Preview(TNP);
    dlg->OKBtn->click();
    QVERIFY(messages.isEmpty());
    QVERIFY(!dlg->isVisible());
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    QCOMPARE(columnsBefore, 0);
    QCOMPARE(columnsAfter, 2);
    QVERIFY(N->HasData());
    QVERIFY(!Nitro->HasData());
    QCOMPARE(Cell(table, 0, 0), QString("t"));
    QCOMPARE(Cell(table, 1, 0), QString("N"));
    // The line with "x" for N gives no value.
    QCOMPARE(dlg->RowsRead(), 3);
    QCOMPARE(Cell(table, 0, 3), QString("3"));
    QCOMPARE(Cell(table, 1, 3), QString("8"));
    QCOMPARE(reports, (QStringList{"3 rows of data imported."}));
  }

  // Every N value is non-numeric, so no row is read and the single report says so.
  void importWithoutAnyValueSaysSo() {
    TTextGrid table;
    dlg->SetTable(&table);
    Preview("t,N\n0,a\n1,b\n");
    dlg->OKBtn->click();
    QCOMPARE(dlg->RowsRead(), 0);
    QCOMPARE(reports.size(), 1);
    QVERIFY(reports[0].startsWith("No rows imported"));
  }

  // When no table has been set, the import goes into the document's total data grid.
  void okImportsIntoTheDocumentByDefault() {
    Preview("t\tTemp\n0\t15.5\n1\t16\n");
    dlg->OKBtn->click();
    const TTextGrid& table = form->Document().TotalDataGrid;
    QCOMPARE(&dlg->Table(), &table);
    QCOMPARE(Cell(table, 1, 0), QString("Temp"));
    QCOMPARE(Cell(table, 1, 1), QString("15.5"));
  }

  void pasteImportsTheClipboard() {
    // Paste runs modally, so the dialog is hidden first and the queued timer presses OK inside
    // that loop. Row 2 holding "6" shows that the CR LF line ends were split as lines.
    dlg->hide();
    TTextGrid table;
    dlg->SetTable(&table);
    QApplication::clipboard()->setText("t\tN\r\n0\t5\r\n1\t6\r\n");
    QTimer::singleShot(0, [this] { dlg->OKBtn->click(); });
    QVERIFY(dlg->Paste());
    QCOMPARE(dlg->FilenameEdit->text(), QString("[Clipboard]"));
    QCOMPARE(Cell(table, 1, 2), QString("6"));
    QCOMPARE(dlg->RowsRead(), 2);
  }

  // Execute hands its folder to ChooseFile. The byte order mark is dropped, so the first line
  // reads "t;N;P", and cell (1,2) comes from "5;3;4".
  void executeReadsTheChosenFile() {
    dlg->hide();
    QTemporaryDir dir;
    const QString path = dir.filePath("lake.csv");
    // As spreadsheets write it: byte order mark, semicolons, CR LF.
    WriteFile(path, "\xEF\xBB\xBFt;N;P\r\n0;1;2\r\n5;3;4\r\n");
    QString askedFolder;
    dlg->ChooseFile = [&](const QString& folder) {
      askedFolder = folder;
      return path;
    };
    TTextGrid table;
    dlg->SetTable(&table);
    QTimer::singleShot(0, [this] { dlg->OKBtn->click(); });
    QVERIFY(dlg->Execute(dir.path()));
    QCOMPARE(askedFolder, dir.path());
    QCOMPARE(dlg->FilenameEdit->text(), path);
    QCOMPARE(dlg->FirstLine(), std::string("t;N;P"));
    QCOMPARE(Cell(table, 1, 2), QString("3"));
  }

  // When no file is chosen, Execute returns false without showing the dialog.
  void executeWithoutAFileShowsNothing() {
    dlg->hide();
    QVERIFY(!dlg->Execute(QDir::tempPath()));
    QVERIFY(!dlg->isVisible());
  }

  // A directory path cannot be read as a file. Exactly one message appears, it names the path, and
  // the filename box still shows the path.
  void unreadableFileShowsItsError() {
    QTemporaryDir dir;
    dlg->ChooseFile = [&](const QString&) { return dir.path(); };
    Preview(TNP);
    dlg->Button1->click();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains(dir.path()), qPrintable(messages[0]));
    QCOMPARE(dlg->FilenameEdit->text(), dir.path());
  }
};

// QTEST_MAIN supplies the QApplication that the widgets need. The moc include is required because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestDataFileDlg)
#include "test_data_file_dlg.moc"
