#pragma once
// The parameter panel of the results window: a slider and an edit box per parameter, grouped as
// the model's "par -group" lines group them. It only holds values; the window re-runs the model.
#include "sim/simulation.h"

#include <QScrollArea>
#include <string>
#include <vector>

class QLineEdit;
class QPushButton;
class QSlider;

class TParameterSliders : public QScrollArea {
  Q_OBJECT
public:
  explicit TParameterSliders(QWidget* parent = nullptr);

  // Builds one row per parameter; the values given become those that Reset restores.
  void SetParameters(const std::vector<TSimParameter>& parameters,
                     const std::vector<TSimGroup>& groups);
  int Count() const { return static_cast<int>(FRows.size()); }
  const std::string& Name(int index) const { return FRows[index].Name; }
  double Value(int index) const { return FRows[index].Value; }
  double ModelValue(int index) const { return FRows[index].ModelValue; }
  int IndexOf(const std::string& name) const;
  // Sets a value as typing it does (the slider's range re-centres when it lies outside).
  void SetValue(int index, double value);
  // The values written to the model become the ones Reset restores.
  void AcceptValues();
  void Reset();

  QSlider* Slider(int index) const { return FRows[index].Slider; }
  QLineEdit* Edit(int index) const { return FRows[index].Edit; }
  QPushButton* ResetBtn;
  QPushButton* WriteBtn;

signals:
  void ValueChanged(int index, double value);
  void WriteRequested();

private:
  struct TRow {
    std::string Name;
    double Value = 0;
    double ModelValue = 0;
    double Min = 0;
    double Max = 1;
    QSlider* Slider = nullptr;
    QLineEdit* Edit = nullptr;
  };

  QWidget* MakeRow(int index, const TSimParameter& parameter);
  void Centre(TRow& row, double value);
  void Show(int index);
  void SliderMoved(int index, int position);
  void EditDone(int index);

  std::vector<TRow> FRows;
  QWidget* FContent = nullptr;
  bool FSetting = false;
};
