// The report of what an XMILE import or export could not translate.
#include "gui/dialogs/import_report_dlg.h"

#include "editor/model_exchange.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

TImportReportDlg::TImportReportDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("ImportReportDlg");
  // Not modal, so the report can stay open beside the main window.
  setModal(false);
  SummaryLabel = new QLabel(this);
  SummaryLabel->setObjectName("SummaryLabel");
  SummaryLabel->setWordWrap(true);
  // It starts with no rows; ShowNotes sets the row count.
  NotesTable = new QTableWidget(0, 2, this);
  NotesTable->setObjectName("NotesTable");
  NotesTable->setAccessibleName("What did not come across");
  NotesTable->setHorizontalHeaderLabels({"Variable", "Reason"});
  NotesTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  NotesTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  NotesTable->verticalHeader()->hide();
  NotesTable->horizontalHeader()->setStretchLastSection(true);
  NotesTable->setWordWrap(false);
  NotesTable->setMinimumSize(560, 220);
  CopyBtn = new QPushButton("Copy", this);
  CopyBtn->setObjectName("CopyBtn");
  CopyBtn->setToolTip("Copy the selected rows, or all, as text");
  CopyBtn->setAutoDefault(false);
  CloseBtn = new QPushButton("Close", this);
  CloseBtn->setObjectName("CloseBtn");

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(CopyBtn);
  buttons->addStretch(1);
  buttons->addWidget(CloseBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(SummaryLabel);
  layout->addWidget(NotesTable, 1);
  layout->addLayout(buttons);

  connect(CopyBtn, &QPushButton::clicked, this, &TImportReportDlg::CopyNotes);
  connect(CloseBtn, &QPushButton::clicked, this, &QDialog::close);
  // WidgetShortcut limits Ctrl+C to when the table has focus; it does the same as the Copy button.
  auto* copy = new QShortcut(QKeySequence::Copy, NotesTable);
  copy->setContext(Qt::WidgetShortcut);
  connect(copy, &QShortcut::activated, this, &TImportReportDlg::CopyNotes);
}

void TImportReportDlg::ShowNotes(const QString& title, const QString& summary,
                                 const std::vector<TXmileNote>& notes) {
  // The notes are kept in row order, so CopyNotes maps table row i to FNotes[i].
  FNotes = notes;
  setWindowTitle(title);
  SummaryLabel->setText(summary);
  // An empty vector leaves zero rows, and the summary alone then carries the report.
  NotesTable->clearContents();
  NotesTable->setRowCount(static_cast<int>(notes.size()));
  for (int row = 0; row < NotesTable->rowCount(); ++row) {
    const TXmileNote& note = notes[static_cast<size_t>(row)];
    NotesTable->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(note.Variable)));
    NotesTable->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(note.Reason)));
  }
  NotesTable->resizeColumnToContents(0);
  // Raising and activating bring a report that is already open to the front with its new notes.
  show();
  raise();
  activateWindow();
}

void TImportReportDlg::CopyNotes() {
  std::vector<TXmileNote> chosen;
  for (int row = 0; row < NotesTable->rowCount(); ++row)
    if (NotesTable->selectionModel()->isRowSelected(row, {}))
      chosen.push_back(FNotes[static_cast<size_t>(row)]);
  QApplication::clipboard()->setText(
      QString::fromStdString(XmileNotesText(chosen.empty() ? FNotes : chosen)));
}
