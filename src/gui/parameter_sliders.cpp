/*
 * Builds a scroll panel with one row per parameter: a label, a slider whose 0..Ticks positions
 * span the row's Min..Max, and an edit box read in the C locale. Rows go into checkable boxes in
 * group order, and ungrouped ones follow. Each TRow holds the shown Value, the ModelValue that
 * Reset returns to, and a range that Centre puts around a value. Sliders and edits set Value and
 * emit ValueChanged; Show writes Value back into both widgets with FSetting raised, so the
 * slider's own signal is ignored. The Write button only emits WriteRequested, and AcceptValues
 * makes the shown values the ones Reset restores.
 */
#include "gui/parameter_sliders.h"

#include <QDoubleValidator>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Slider positions run 0..1000 over a row's Min..Max, so one step is a thousandth of the range.
constexpr int Ticks = 1000;

// Six significant digits: what the edit box shows and what a slider position stands for, so that
// dragging never writes 0.61199999999 into the model.
double Rounded(double value) {
  // Example: 0.61199999999 prints as "0.612" and reads back as 0.612.
  return QString::number(value, 'g', 6).toDouble();
}

QString Text(double value) {
  return QString::number(value, 'g', 6);
}

} // namespace

TParameterSliders::TParameterSliders(QWidget* parent) : QScrollArea(parent) {
  setObjectName("ParameterSliders");
  setAccessibleName("Parameters");
  setWidgetResizable(true);
  setMinimumWidth(260);
  ResetBtn = new QPushButton("Reset");
  ResetBtn->setObjectName("ResetBtn");
  ResetBtn->setAccessibleName("Reset");
  ResetBtn->setToolTip("Back to the values of the model");
  WriteBtn = new QPushButton("Write to model");
  WriteBtn->setObjectName("WriteBtn");
  WriteBtn->setAccessibleName("Write to model");
  WriteBtn->setToolTip("Make these values the parameters of the scheme");
  connect(ResetBtn, &QPushButton::clicked, this, [this] { Reset(); });
  connect(WriteBtn, &QPushButton::clicked, this, [this] { emit WriteRequested(); });
  // Starts with the empty panel: the no-parameters label, and both buttons disabled.
  SetParameters({}, {});
}

int TParameterSliders::IndexOf(const std::string& name) const {
  for (size_t i = 0; i < FRows.size(); ++i)
    if (FRows[i].Name == name)
      return static_cast<int>(i);
  return -1;
}

// A range with the value in its middle: 0..2v, 2v..0, or -1..1 around zero.
void TParameterSliders::Centre(TRow& row, double value) {
  // Example: 3 gives 0..6 and -2 gives -4..0, so the slider starts at position 500; the range is
  // never empty.
  if (value > 0) {
    row.Min = 0;
    row.Max = 2 * value;
  } else if (value < 0) {
    row.Min = 2 * value;
    row.Max = 0;
  } else {
    row.Min = -1;
    row.Max = 1;
  }
}

void TParameterSliders::SetParameters(const std::vector<TSimParameter>& parameters,
                                      const std::vector<TSimGroup>& groups) {
  FRows.clear();
  // Each row sits at its parameter's index, whatever group shows it; MakeRow writes into these
  // slots.
  FRows.resize(parameters.size());
  auto* content = new QWidget;
  content->setObjectName("ParameterRows");
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(6, 6, 6, 6);

  std::map<std::string, int> indexOf;
  for (size_t i = 0; i < parameters.size(); ++i)
    indexOf[parameters[i].Name] = static_cast<int>(i);
  std::vector<bool> placed(parameters.size(), false);
  for (size_t g = 0; g < groups.size(); ++g) {
    auto* box = new QGroupBox(QString::fromStdString(groups[g].Name));
    box->setObjectName(QString("ParameterGroup%1").arg(g + 1));
    box->setAccessibleName(QString::fromStdString(groups[g].Name));
    // Unticking a group folds it away.
    box->setCheckable(true);
    box->setChecked(true);
    auto* rows = new QWidget(box);
    rows->setObjectName(QString("ParameterGroupRows%1").arg(g + 1));
    auto* rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    (new QVBoxLayout(box))->addWidget(rows);
    connect(box, &QGroupBox::toggled, rows, &QWidget::setVisible);
    for (const std::string& name : groups[g].Parameters) {
      const auto found = indexOf.find(name);
      // Unknown names are skipped, and a parameter named in two groups appears only in the first.
      if (found == indexOf.end() || placed[found->second])
        continue;
      placed[found->second] = true;
      rowsLayout->addWidget(MakeRow(found->second, parameters[found->second]));
    }
    layout->addWidget(box);
  }
  // Parameters that no group claims follow the groups, in their own order.
  for (size_t i = 0; i < parameters.size(); ++i)
    if (!placed[i])
      layout->addWidget(MakeRow(static_cast<int>(i), parameters[i]));
  if (parameters.empty()) {
    auto* none = new QLabel("The model has no parameters");
    none->setObjectName("NoParametersLabel");
    layout->addWidget(none);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ResetBtn);
  buttons->addWidget(WriteBtn);
  layout->addLayout(buttons);
  layout->addStretch(1);
  ResetBtn->setEnabled(!parameters.empty());
  WriteBtn->setEnabled(!parameters.empty());
  // The buttons move to the new content before the old one goes.
  setWidget(content);
  FContent = content;
  // Sets every slider and edit box; FSetting keeps this from emitting ValueChanged.
  for (size_t i = 0; i < FRows.size(); ++i)
    Show(static_cast<int>(i));
}

QWidget* TParameterSliders::MakeRow(int index, const TSimParameter& parameter) {
  TRow& row = FRows[index];
  row.Name = parameter.Name;
  // Value and the value Reset restores both start at the model's value.
  row.Value = row.ModelValue = parameter.Value;
  Centre(row, parameter.Value);
  const QString name = QString::fromStdString(parameter.Name);
  QString tip = QString::fromStdString(parameter.Description);
  if (!parameter.Unit.empty())
    tip += (tip.isEmpty() ? "" : " ") + QString("[%1]").arg(QString::fromStdString(parameter.Unit));

  auto* w = new QWidget;
  w->setObjectName("ParameterRow_" + name);
  auto* layout = new QHBoxLayout(w);
  layout->setContentsMargins(0, 2, 0, 2);
  auto* label = new QLabel(name, w);
  label->setObjectName("ParameterLabel_" + name);
  label->setToolTip(tip);
  label->setMinimumWidth(48);
  row.Slider = new QSlider(Qt::Horizontal, w);
  row.Slider->setObjectName("Slider_" + name);
  row.Slider->setAccessibleName(name);
  row.Slider->setAccessibleDescription(tip);
  row.Slider->setToolTip(tip);
  row.Slider->setRange(0, Ticks);
  row.Slider->setMinimumWidth(100);
  row.Edit = new QLineEdit(w);
  row.Edit->setObjectName("Edit_" + name);
  row.Edit->setAccessibleName(name + " value");
  row.Edit->setToolTip(tip);
  auto* validator = new QDoubleValidator(row.Edit);
  // The C locale makes '.' the decimal point everywhere, matching Text and the parsing in
  // EditDone.
  validator->setLocale(QLocale::c());
  validator->setNotation(QDoubleValidator::ScientificNotation);
  row.Edit->setValidator(validator);
  row.Edit->setFixedWidth(80);
  label->setBuddy(row.Edit);
  layout->addWidget(label);
  layout->addWidget(row.Slider, 1);
  layout->addWidget(row.Edit);
  connect(row.Slider, &QSlider::valueChanged, this,
          [this, index](int position) { SliderMoved(index, position); });
  connect(row.Edit, &QLineEdit::editingFinished, this, [this, index] { EditDone(index); });
  return w;
}

void TParameterSliders::Show(int index) {
  TRow& row = FRows[index];
  FSetting = true;
  const double span = row.Max - row.Min;
  // Example: Min 0, Max 6, Value 3 gives position 500. A Value outside the range gives a position
  // that QSlider clamps to its ends.
  row.Slider->setValue(static_cast<int>(std::lround((row.Value - row.Min) / span * Ticks)));
  row.Edit->setText(Text(row.Value));
  FSetting = false;
}

void TParameterSliders::SliderMoved(int index, int position) {
  if (FSetting)
    return;
  TRow& row = FRows[index];
  // Example: Min 0, Max 6, position 102 gives 0.612 after rounding. Only the edit box follows; the
  // range stays as it is.
  row.Value = Rounded(row.Min + (row.Max - row.Min) * position / Ticks);
  FSetting = true;
  row.Edit->setText(Text(row.Value));
  FSetting = false;
  emit ValueChanged(index, row.Value);
}

void TParameterSliders::EditDone(int index) {
  bool ok = false;
  const double value = QLocale::c().toDouble(FRows[index].Edit->text(), &ok);
  // Text that does not read as a finite number is replaced by the current value.
  if (!ok || !std::isfinite(value)) {
    Show(index);
    return;
  }
  // An unchanged value emits nothing and leaves the range alone.
  if (value == FRows[index].Value)
    return;
  SetValue(index, value);
}

void TParameterSliders::SetValue(int index, double value) {
  TRow& row = FRows[index];
  row.Value = value;
  // A value inside the range keeps that range, so the slider moves rather than jumping back to the
  // middle.
  if (value < row.Min || value > row.Max)
    Centre(row, value);
  Show(index);
  emit ValueChanged(index, value);
}

void TParameterSliders::AcceptValues() {
  // Nothing is shown or emitted; only what Reset goes back to changes.
  for (TRow& row : FRows)
    row.ModelValue = row.Value;
}

void TParameterSliders::Reset() {
  for (size_t i = 0; i < FRows.size(); ++i) {
    TRow& row = FRows[i];
    // Only rows that differ are re-centred on their model value and signalled.
    if (row.Value == row.ModelValue)
      continue;
    row.Value = row.ModelValue;
    Centre(row, row.Value);
    Show(static_cast<int>(i));
    emit ValueChanged(static_cast<int>(i), row.Value);
  }
}
