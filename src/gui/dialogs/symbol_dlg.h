#pragma once
// "Symbol?": asks which symbol a data column holds while data are imported. Its list offers "t"
// and the state and external variables not mapped yet, each item carrying its component.
#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QPushButton;
struct TEditorContext;
class TTovalComponent;

class TSymbolDialog : public QDialog {
  Q_OBJECT
public:
  explicit TSymbolDialog(TEditorContext& context);
  ~TSymbolDialog() override;

  // Fills the list for a column entry ("%d: %s"), leaving out what the mappings in notList
  // already name, and preselects the likeliest symbol for the column's header.
  void SetColumn(const QString& s, const QStringList& notList);
  // Index of the item equal to s exactly, or -1.
  int SymbolID(const QString& s) const;
  // The chosen item's symbol and component (none for "t" or an empty list).
  QString ChosenSymbol() const;
  TTovalComponent* ChosenComponent() const;
  // The component of an item, none for "t".
  TTovalComponent* ItemComponent(int index) const;

  QComboBox* SymbolCombo;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

private:
  TEditorContext& FContext;
};
