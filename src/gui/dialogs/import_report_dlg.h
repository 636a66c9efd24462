#pragma once
// The report after an XMILE import or export: each part of the model that did not come across,
// with its variable and the reason, in a table the user can copy from.
#include "exchange/xmile.h"

#include <QDialog>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

class TImportReportDlg : public QDialog {
  Q_OBJECT
public:
  explicit TImportReportDlg(QWidget* parent);

  // Fills the window with the notes and shows it beside the main window.
  void ShowNotes(const QString& title, const QString& summary,
                 const std::vector<TXmileNote>& notes);
  // The selected rows, or every row when none is selected, as the clipboard gets them.
  void CopyNotes();

  QLabel* SummaryLabel;
  QTableWidget* NotesTable;
  QPushButton* CopyBtn;
  QPushButton* CloseBtn;

private:
  std::vector<TXmileNote> FNotes;
};
