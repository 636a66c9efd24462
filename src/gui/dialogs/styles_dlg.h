#pragma once
// "Customize styles": edits one of the four stored style schemes, one style slot per page, and
// makes it the active style set.
#include "scheme/components/comptypes.h"
#include "scheme/components/styles.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFont;
class QGroupBox;
class QPushButton;
class QSpinBox;
class QTabBar;
class TColourGrid;
struct TEditorContext;

class TStylesDialog : public QDialog {
  Q_OBJECT
public:
  explicit TStylesDialog(TEditorContext& context);

  static constexpr int PageCount = 10;
  // The style slot a page edits.
  static int PageSlot(int page);
  // The page that edits a kind's style slot, -1 for the kinds with a style of their own.
  static int PageOfKind(TComptype kind);
  void ShowPage(int page);
  // Kinds without a page keep the current page.
  void SetPageOfKind(TComptype kind);
  int Page() const { return FPage; }

  // The scheme being edited and its working copy.
  int CurrentStyle() const { return currentStyle; }
  const TComponentStyles& WorkingStyles() const { return aStyles; }

  void ResetClick();
  void FontClick();
  // The family and style of AFont, each surface keeping its size.
  void ApplyFont(const QFont& AFont);

  QComboBox* StyleCombo;
  QTabBar* PageControl;
  QGroupBox* ShapeGroup;
  QSpinBox* WidthEdit;
  QSpinBox* HeightEdit;
  QComboBox* ShapeCombo;
  QCheckBox* ShowSymbolBox;
  QCheckBox* ShowTextBox;
  QGroupBox* LineGroup;
  TColourGrid* PenColorGrid;
  QComboBox* PenStyleCombo;
  QSpinBox* PenWidthEdit;
  QGroupBox* FillGroup;
  TColourGrid* FillColorGrid;
  QComboBox* FillStyleCombo;
  QGroupBox* ValveGroup;
  TColourGrid* PenColor2Grid;
  QPushButton* ResetBtn;
  QPushButton* FontBtn;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  QPushButton* HelpBtn;

public slots:
  void accept() override;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void CreateControls();
  void LoadPage();
  void StorePage();
  void PageChange(int page);
  void StyleComboChange(int scheme);
  void UpdateValveGroup();

  TEditorContext& FContext;
  TComponentStyles aStyles{};
  int currentStyle = 0;
  // The page the controls show; the tab bar may already show the next one.
  int FPage = 0;
};
