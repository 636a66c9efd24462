// The styles dialog's controls: one set shared by all pages, filled from and stored into the
// slot of the page they show.
#include "gui/dialogs/colour_grid.h"
#include "gui/dialogs/ok_cancel_row.h"
#include "gui/dialogs/styles_dlg.h"
#include "gui/editor_context.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// List positions are the enumeration values.
const QStringList ShapeNames{"None",           "Rectangle", "RoundRect", "Ellipse", "Vertical Bar",
                             "Horizontal Bar", "Cloud",     "Valve",     "Train",   "Connector"};
// The short shape list runs from "None" to "Cloud", skCloud + 1 entries, since list positions are
// the enumeration values. Valve, Train and Connector appear only on the pages UsesFullShapeList
// names, or when the stored shape already lies beyond Cloud.
constexpr int ShortShapeCount = skCloud + 1;
// As with the shapes, StorePage casts a list position straight to TPenStyle, and a FillStyleNames
// position to TBrushStyle, so reordering either list changes what is stored.
const QStringList PenStyleNames{"Solid", "Dash", "Dot", "DashDot", "DashDotDot", "None"};
const QStringList FillStyleNames{
    "Solid", "None",          "Horizontal", "Vertical", "Forward diagonal", "Backward diagonal",
    "Cross", "Diagonal cross"};
// Tab titles in page order. Page 8 "Function" and page 9 "Permanent variable" edit slots 9 and 8,
// as PageSlots maps them.
const QStringList PageNames{"State variable", "Auxiliary variable", "Parameter",     "Externvar",
                            "Connector",      "Continuous flow",    "Discrete flow", "Cloud",
                            "Function",       "Permanent variable"};

// Slots are compared with kind values. With TComptype in the Change Type list's order, these are
// slots 4, 5 and 6, edited on the Connector, Continuous flow and Discrete flow pages.
bool UsesFullShapeList(int slot) {
  return slot == ctConnector || slot == ctFlow || slot == ctTrain;
}

// Sets the object name and the accessible name and returns the widget with its own type, so
// creating and naming fit in one expression.
template <class T> T* Named(T* widget, const char* name, const QString& accessibleName) {
  widget->setObjectName(name);
  widget->setAccessibleName(accessibleName);
  return widget;
}

QSpinBox* SpinBox(QWidget* parent, const char* name, const QString& accessibleName, int min,
                  int max) {
  auto* box = Named(new QSpinBox(parent), name, accessibleName);
  box->setRange(min, max);
  return box;
}

QComboBox* List(QWidget* parent, const char* name, const QString& accessibleName,
                const QStringList& items) {
  auto* combo = Named(new QComboBox(parent), name, accessibleName);
  combo->addItems(items);
  return combo;
}

// Each call points form at the new group's layout, so CreateControls must add a group's rows
// before it creates the next group.
QGroupBox* Group(QWidget* parent, const char* name, const QString& caption, QFormLayout*& form) {
  auto* group = new QGroupBox(caption, parent);
  group->setObjectName(name);
  form = new QFormLayout(group);
  form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  return group;
}

} // namespace

void TStylesDialog::CreateControls() {
  auto* styleLabel = new QLabel("Select style to adapt:", this);
  StyleCombo =
      List(this, "StyleCombo", "Style to adapt", {"Default", "Forrester", "Style 1", "Style 2"});
  styleLabel->setBuddy(StyleCombo);

  // Tabs are added before the constructor connects currentChanged, so the first tab becoming
  // current does not reach PageChange before the working copy is loaded.
  PageControl = Named(new QTabBar(this), "PageControl", "Component kind");
  for (const QString& name : PageNames)
    PageControl->addTab(name);
  PageControl->setExpanding(false);
  PageControl->setUsesScrollButtons(true);

  QFormLayout* form;
  ShapeGroup = Group(this, "ShapeGroup", "Shape", form);
  // setValue clamps to these ranges, so a stored width of 2 shows as 5 and is written back as 5
  // when StorePage runs.
  WidthEdit = SpinBox(ShapeGroup, "WidthEdit", "Width", 5, 999);
  HeightEdit = SpinBox(ShapeGroup, "HeightEdit", "Height", 5, 999);
  ShapeCombo = List(ShapeGroup, "ShapeCombo", "Shape", ShapeNames);
  ShowSymbolBox = Named(new QCheckBox("Show symbol", ShapeGroup), "ShowSymbolBox", "Show symbol");
  ShowTextBox = Named(new QCheckBox("Show additional text", ShapeGroup), "ShowTextBox",
                      "Show additional text");
  form->addRow("Width", WidthEdit);
  form->addRow("Height", HeightEdit);
  form->addRow("Shape", ShapeCombo);
  form->addRow(ShowSymbolBox);
  form->addRow(ShowTextBox);

  LineGroup = Group(this, "LineGroup", "Line style", form);
  PenColorGrid = Named(new TColourGrid(LineGroup), "PenColorGrid", "Pen colour");
  PenStyleCombo = List(LineGroup, "PenStyleCombo", "Pen style", PenStyleNames);
  PenWidthEdit = SpinBox(LineGroup, "PenWidthEdit", "Pen width", 0, 10);
  form->addRow("Pen Color", PenColorGrid);
  form->addRow("Pen Style", PenStyleCombo);
  form->addRow("Pen width", PenWidthEdit);

  FillGroup = Group(this, "FillGroup", "Fill style", form);
  FillColorGrid = Named(new TColourGrid(FillGroup), "FillColorGrid", "Fill colour");
  FillStyleCombo = List(FillGroup, "FillStyleCombo", "Fill style", FillStyleNames);
  form->addRow("Fill color:", FillColorGrid);
  form->addRow("Fill style ", FillStyleCombo);

  ValveGroup = Group(this, "ValveGroup", "Line style valve/train", form);
  PenColor2Grid = Named(new TColourGrid(ValveGroup), "PenColor2Grid", "Valve and train pen colour");
  form->addRow("Pen Color 2", PenColor2Grid);
  // Its place stays free while hidden, so that the other groups do not jump.
  QSizePolicy keep = ValveGroup->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  ValveGroup->setSizePolicy(keep);
  // Switching the shape to or from Valve or Train shows or hides the second pen colour at once,
  // before the page is stored.
  connect(ShapeCombo, &QComboBox::currentIndexChanged, this, [this] { UpdateValveGroup(); });

  ResetBtn = new QPushButton("Reset to default", this);
  ResetBtn->setObjectName("ResetBtn");
  FontBtn = new QPushButton("Change font", this);
  FontBtn->setObjectName("FontBtn");
  HelpBtn = new QPushButton("Help", this);
  HelpBtn->setObjectName("HelpBtn");
  // The row holds OK and Cancel; Reset and Font are put in front of them and Help after them.
  QHBoxLayout* buttons = OkCancelRow(this, OKBtn, CancelBtn);
  OKBtn->setDefault(true);
  buttons->insertWidget(0, ResetBtn);
  buttons->insertWidget(1, FontBtn);
  buttons->addWidget(HelpBtn);
  connect(ResetBtn, &QPushButton::clicked, this, [this] { ResetClick(); });
  connect(FontBtn, &QPushButton::clicked, this, [this] { FontClick(); });
  connect(HelpBtn, &QPushButton::clicked, this, [this] { FContext.HelpTopic("stylesdlg"); });

  auto* styleRow = new QHBoxLayout;
  styleRow->addWidget(styleLabel);
  styleRow->addWidget(StyleCombo);
  styleRow->addStretch(1);
  auto* groups = new QGridLayout;
  groups->addWidget(ShapeGroup, 0, 0);
  groups->addWidget(LineGroup, 0, 1);
  groups->addWidget(FillGroup, 1, 0);
  groups->addWidget(ValveGroup, 1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(styleRow);
  layout->addWidget(PageControl);
  layout->addLayout(groups);
  layout->addLayout(buttons);
}

void TStylesDialog::LoadPage() {
  // Reads from the working copy aStyles, not from the model, so pages edited earlier in this
  // scheme show their unsaved values.
  const int slot = PageSlot(FPage);
  const TCompStyle& s = aStyles[slot];
  // A shape beyond the short list, as a configuration file may hold, is shown rather than lost.
  const int shapes = UsesFullShapeList(slot) || s.Shape >= ShortShapeCount
                         ? static_cast<int>(ShapeNames.size())
                         : ShortShapeCount;
  // The list is rebuilt only when its length has to change, and its signals are blocked so that
  // clearing it does not reach UpdateValveGroup with no shape chosen. Example: slot 0 holding
  // skValve (7, which is not below 7) gets all ten names, while a plain slot 0 gets seven.
  if (ShapeCombo->count() != shapes) {
    const QSignalBlocker blocker(ShapeCombo);
    ShapeCombo->clear();
    ShapeCombo->addItems(ShapeNames.mid(0, shapes));
  }
  WidthEdit->setValue(s.width);
  HeightEdit->setValue(s.height);
  ShapeCombo->setCurrentIndex(s.Shape);
  ShowSymbolBox->setChecked(s.ShowSymbol);
  ShowTextBox->setChecked(s.ShowText);
  PenColorGrid->SetColor(s.pencolor);
  PenStyleCombo->setCurrentIndex(s.penstyle);
  PenWidthEdit->setValue(s.penwidth);
  FillColorGrid->SetColor(s.brushcolor);
  FillStyleCombo->setCurrentIndex(s.brushstyle);
  PenColor2Grid->SetColor(s.pencolor2);
  // Called directly because setCurrentIndex emits nothing when the shape index is already the one
  // shown.
  UpdateValveGroup();
}

// Writes the controls into the slot of FPage, the page they still show. PageChange,
// StyleComboChange and accept call it before FPage or the scheme changes; otherwise the edits
// would land in another slot or be lost.
void TStylesDialog::StorePage() {
  TCompStyle& s = aStyles[PageSlot(FPage)];
  s.width = WidthEdit->value();
  s.height = HeightEdit->value();
  // A list without a choice leaves its field alone.
  if (ShapeCombo->currentIndex() >= 0)
    s.Shape = static_cast<TShapeKind>(ShapeCombo->currentIndex());
  s.ShowSymbol = ShowSymbolBox->isChecked();
  s.ShowText = ShowTextBox->isChecked();
  s.penwidth = PenWidthEdit->value();
  if (PenStyleCombo->currentIndex() >= 0)
    s.penstyle = static_cast<TPenStyle>(PenStyleCombo->currentIndex());
  if (FillStyleCombo->currentIndex() >= 0)
    s.brushstyle = static_cast<TBrushStyle>(FillStyleCombo->currentIndex());
  s.pencolor = PenColorGrid->Color();
  s.brushcolor = FillColorGrid->Color();
  s.pencolor2 = PenColor2Grid->Color();
}

void TStylesDialog::UpdateValveGroup() {
  // Hidden for every other shape; its space is kept by the retained size policy set in
  // CreateControls.
  const int shape = ShapeCombo->currentIndex();
  ValveGroup->setVisible(shape == skValve || shape == skTrain);
}
