#pragma once
// A grid of the sixteen standard colours to choose one by mouse or keyboard. A colour that is not
// among them gets a cell of its own after the grid, so that showing a style never loses it.
#include "scheme/components/styles.h"

#include <QWidget>

class TColourGrid : public QWidget {
  Q_OBJECT
public:
  explicit TColourGrid(QWidget* parent = nullptr);

  // Marks the cell of Value without telling anyone.
  void SetColor(TColor Value);
  TColor Color() const;
  // The cell of a colour, -1 when it has none; the extra cell is StandardColourCount.
  int CellOf(TColor Value) const;
  bool HasCustomCell() const { return FHasCustom; }
  QRect CellRect(int cell) const;

  static constexpr int StandardColourCount = 16;
  // In the platform's order, black to white.
  static TColor StandardColour(int index);
  static QString ColourName(TColor Value);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

signals:
  // Only when the user chooses a cell.
  void ColorChosen(TColor Value);

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  int CellCount() const { return StandardColourCount + (FHasCustom ? 1 : 0); }
  TColor CellColour(int cell) const;
  int CellAt(const QPoint& pos) const;
  void Choose(int cell);
  void UpdateDescription();

  int FChosen = 0;
  int FCursor = 0;
  bool FHasCustom = false;
  TColor FCustom = 0;
};
