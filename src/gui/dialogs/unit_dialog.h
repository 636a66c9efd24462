#pragma once
// "Unit Dialog": builds a unit text from prefixes, units and powers in one of four styles. The
// text is split into factors; the factor under the caret shows in the lists, and choosing from
// the lists rewrites it.
#include "units/unit_text.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
struct TEditorContext;

class TUnitDialog : public QDialog {
  Q_OBJECT
public:
  explicit TUnitDialog(TEditorContext& context);
  ~TUnitDialog() override;

  // The unit text being built: the caller fills it before exec() and reads it after OK.
  QLineEdit* UnitEdit;

  QComboBox* StyleCombo;
  QListWidget* PrefixList;
  QListWidget* BasicList;
  QListWidget* PowerList;
  QListWidget* UsedList;
  QLabel* UsedLabel;
  QComboBox* UnitCombo;
  QLabel* WarningLabel;
  QPushButton* UnitButton;
  QPushButton* OKButton;
  QPushButton* Button1;
  QPushButton* Button7;
  // The text before and after the selected factor; never shown.
  QLabel* PrevLabel;
  QLabel* NextLabel;

  // Lets the user rework the unit text in the dialog, made on first use and kept in dialog;
  // true, with the new text, after OK.
  static bool AskUnit(TUnitDialog*& dialog, TEditorContext& context, QString& unit);
  // The same for the text of an edit, which takes the new text after OK.
  static void EditUnit(TUnitDialog*& dialog, TEditorContext& context, QLineEdit* edit);

  TUnitStyle Style() const;
  void FormShow();
  // Selects the factor under the caret; a blank text becomes one space.
  void UnitEditClick();
  void SelectFactor(const std::string& factor);
  void StyleComboChange();
  void DetectStyle();
  void UpdatePowerList();
  void UnitButtonClick();
  void UsedListClick(const QString& unit);
  void BasicListClick();
  void UnitComboChange();
  void OKButtonClick();

protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Cancel leaves the text as the caller gave it.
  void reject() override;

private:
  void CreateLists();
  void CreateLayout();
  void ConnectControls();
  void SelectAtCaret();
  // Rewrites the selected factor from the lists.
  void ComposeFactor();
  void SetUnitText(const QString& text, int caret);
  void UpdateListHints();

  TEditorContext& FContext;
  QString FOriginalText;
  // The unit the warning names, composed when no unit is chosen from the lists.
  std::string FWarningUnit;
};
