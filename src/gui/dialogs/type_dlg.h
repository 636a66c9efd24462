#pragma once
// "Change Type": chooses the kind the selected components become.
#include "scheme/components/comptypes.h"

#include <QDialog>

class QListWidget;
class QPushButton;

class TChangeTypeDlg : public QDialog {
  Q_OBJECT
public:
  explicit TChangeTypeDlg(QWidget* parent);

  // The list's item index is the kind.
  void SetTheType(TComptype Value);
  TComptype GetTheType() const;

  QListWidget* TypesList;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
};
