// "General model settings": the description of the whole model and whether it uses matrices.
#include "gui/dialogs/component_dlg.h"

#include "gui/editor_context.h"
#include "modelfile/document.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>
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

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(label);
  layout->addWidget(ModelMemo, 1);
  layout->addWidget(MatrixModelCheck);

  connect(ModelMemo, &QPlainTextEdit::textChanged, this, &TComponentDlg::ModelMemoChanged);
  connect(MatrixModelCheck, &QCheckBox::clicked, this,
          [this](bool ticked) { VectorCheck->setChecked(ticked); });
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
