#pragma once
// The row of a small dialog's OK and Cancel buttons, at the right, accepting and rejecting it.
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

inline QHBoxLayout* OkCancelRow(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel) {
  ok = new QPushButton("OK", dialog);
  ok->setObjectName("OKBtn");
  cancel = new QPushButton("Cancel", dialog);
  cancel->setObjectName("CancelBtn");
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(ok);
  row->addWidget(cancel);
  return row;
}
