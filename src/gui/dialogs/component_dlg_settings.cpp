// "General model settings": the description of the whole model, whether it uses matrices and its
// time unit.
#include "gui/dialogs/component_dlg.h"

#include "editor/time_unit_setting.h"
#include "gui/dialogs/unit_dialog.h"
#include "gui/editor_context.h"
#include "modelfile/document.h"
#include "scheme/model/model.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

QWidget* TComponentDlg::CreateSettingsPage() {
  auto* page = new QWidget;
  page->setObjectName("TabSheet3");
  auto* label = new QLabel("Model description", page);
  ModelMemo = new QPlainTextEdit(page);
  ModelMemo->setObjectName("ModelMemo");
  ModelMemo->setToolTip("Written into the model file as comment lines");
  label->setBuddy(ModelMemo);
  MatrixModelCheck = new QCheckBox("The state variables are vectors or matrices", page);
  MatrixModelCheck->setObjectName("MatrixModelCheck");
  TimeUnitEdit = new QLineEdit(page);
  TimeUnitEdit->setObjectName("TimeUnitEdit");
  TimeUnitEdit->setToolTip("The unit of t, for the unit check; blank: none");
  auto* timeLabel = new QLabel("Time unit (blank = none):", page);
  timeLabel->setBuddy(TimeUnitEdit);
  TimeUnitButton = new QToolButton(page);
  TimeUnitButton->setObjectName("TimeUnitButton");
  TimeUnitButton->setText("...");
  TimeUnitButton->setToolTip("Edit the unit");

  auto* timeRow = new QHBoxLayout;
  timeRow->addWidget(timeLabel);
  timeRow->addWidget(TimeUnitEdit, 1);
  timeRow->addWidget(TimeUnitButton);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(label);
  layout->addWidget(ModelMemo, 1);
  layout->addWidget(MatrixModelCheck);
  layout->addLayout(timeRow);

  connect(ModelMemo, &QPlainTextEdit::textChanged, this, &TComponentDlg::ModelMemoChanged);
  connect(MatrixModelCheck, &QCheckBox::clicked, this,
          [this](bool ticked) { VectorCheck->setChecked(ticked); });
  connect(TimeUnitButton, &QToolButton::clicked, this,
          [this] { TUnitDialog::EditUnit(FUnitDialog, FContext, TimeUnitEdit); });
  return page;
}

void TComponentDlg::LoadModelMemo() {
  QStringList lines;
  for (const std::string& line : FContext.Document.ModelDescription)
    lines.append(QString::fromStdString(line));
  const QSignalBlocker blocker(ModelMemo);
  ModelMemo->setPlainText(lines.join('\n'));
}

void TComponentDlg::ModelMemoChanged() {
  std::vector<std::string>& description = FContext.Document.ModelDescription;
  description.clear();
  const QString text = ModelMemo->toPlainText();
  if (text.isEmpty())
    return;
  for (const QString& line : text.split('\n'))
    description.push_back(line.toStdString());
}
