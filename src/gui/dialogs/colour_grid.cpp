/*
 * Implements a focusable colour picker that paints the sixteen named standard colours as an
 * eight-column grid of 18-pixel cells, plus one extra cell to the right of the first row for a
 * colour outside that table. Cell indexes below StandardColourCount are standard cells, and
 * StandardColourCount itself is the extra cell, whose colour is FCustom. SetColor and Choose both
 * set the chosen cell and the keyboard cursor and refresh the accessible description, but only
 * Choose, reached by a left click or the space key, emits ColorChosen.
 */
#include "gui/dialogs/colour_grid.h"

#include "picture/qpainter_canvas.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QToolTip>
#include <array>

namespace {

struct TNamedColour {
  TColor Value;
  const char* Name;
};

// ColourName and CellOf search this table in order, so the first entry with a matching value wins.
constexpr std::array<TNamedColour, TColourGrid::StandardColourCount> Standard{{
    {0x000000, "Black"},
    {0x000080, "Maroon"},
    {0x008000, "Green"},
    {0x008080, "Olive"},
    {0x800000, "Navy"},
    {0x800080, "Purple"},
    {0x808000, "Teal"},
    {0x808080, "Gray"},
    {0xC0C0C0, "Silver"},
    {0x0000FF, "Red"},
    {0x00FF00, "Lime"},
    {0x00FFFF, "Yellow"},
    {0xFF0000, "Blue"},
    {0xFF00FF, "Fuchsia"},
    {0xFFFF00, "Aqua"},
    {0xFFFFFF, "White"},
}};

constexpr int Columns = 8;
// 16 colours in 8 columns give 2 rows.
constexpr int Rows = TColourGrid::StandardColourCount / Columns;
constexpr int Cell = 18;
// The extra cell stands apart from the standard ones.
constexpr int CustomGap = 6;

} // namespace

TColourGrid::TColourGrid(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  UpdateDescription();
}

TColor TColourGrid::StandardColour(int index) {
  return Standard[index].Value;
}

QString TColourGrid::ColourName(TColor Value) {
  for (const TNamedColour& c : Standard)
    if (c.Value == Value)
      return c.Name;
  // Any other value is named by QColor's "#rrggbb" form.
  return QString("Custom %1").arg(ToQColor(Value).name());
}

QSize TColourGrid::sizeHint() const {
  // Room for the extra cell always, so that the layout stays put when it comes and goes.
  return {Columns * Cell + CustomGap + Cell + 1, Rows * Cell + 1};
}

QRect TColourGrid::CellRect(int cell) const {
  // The extra cell lies beside the first row: x = 8 × 18 + 6 = 150.
  if (cell == StandardColourCount)
    return {Columns * Cell + CustomGap, 0, Cell, Cell};
  // Cell 9, for example, is column 1 of row 1, at (18, 18).
  return {(cell % Columns) * Cell, (cell / Columns) * Cell, Cell, Cell};
}

TColor TColourGrid::CellColour(int cell) const {
  return cell == StandardColourCount ? FCustom : Standard[cell].Value;
}

int TColourGrid::CellOf(TColor Value) const {
  for (int cell = 0; cell < CellCount(); ++cell)
    if (CellColour(cell) == Value)
      return cell;
  return -1;
}

int TColourGrid::CellAt(const QPoint& pos) const {
  for (int cell = 0; cell < CellCount(); ++cell)
    if (CellRect(cell).contains(pos))
      return cell;
  return -1;
}

void TColourGrid::SetColor(TColor Value) {
  // A standard value drops the extra cell; any other value is stored there. No signal is sent.
  FHasCustom = false;
  int cell = CellOf(Value);
  if (cell < 0) {
    FHasCustom = true;
    FCustom = Value;
    cell = StandardColourCount;
  }
  FChosen = FCursor = cell;
  UpdateDescription();
  update();
}

TColor TColourGrid::Color() const {
  return CellColour(FChosen);
}

void TColourGrid::Choose(int cell) {
  // Out-of-range cells, such as the -1 of a click that misses every cell, are ignored.
  if (cell < 0 || cell >= CellCount())
    return;
  FChosen = FCursor = cell;
  UpdateDescription();
  update();
  emit ColorChosen(Color());
}

void TColourGrid::UpdateDescription() {
  setAccessibleDescription(ColourName(Color()));
}

bool TColourGrid::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip)
    return QWidget::event(event);
  auto* help = static_cast<QHelpEvent*>(event);
  const int cell = CellAt(help->pos());
  if (cell < 0)
    QToolTip::hideText();
  else
    QToolTip::showText(help->globalPos(), ColourName(CellColour(cell)), this, CellRect(cell));
  return true;
}

void TColourGrid::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  for (int cell = 0; cell < CellCount(); ++cell) {
    // Inset by a pixel, leaving a gap between neighbouring cells.
    const QRect r = CellRect(cell).adjusted(1, 1, -1, -1);
    painter.fillRect(r, ToQColor(CellColour(cell)));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(r.adjusted(0, 0, -1, -1));
  }
  // The chosen cell in a frame that shows on dark and light colours alike.
  const QRect chosen = CellRect(FChosen);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Qt::black, 2));
  // A 2-pixel black frame with a 1-pixel white one inside it.
  painter.drawRect(chosen.adjusted(1, 1, -1, -1));
  painter.setPen(QPen(Qt::white, 1));
  painter.drawRect(chosen.adjusted(3, 3, -4, -4));
  if (hasFocus()) {
    QStyleOptionFocusRect option;
    option.initFrom(this);
    // The focus frame marks the cursor, which may differ from the chosen cell until space is
    // pressed.
    option.rect = CellRect(FCursor);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
  }
}

void TColourGrid::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    Choose(CellAt(event->position().toPoint()));
}

void TColourGrid::keyPressEvent(QKeyEvent* event) {
  // Arrows move the cursor, space chooses; Enter is left to the dialog's default button.
  // The extra cell follows the end of the first row.
  int cursor = FCursor;
  const bool onCustom = cursor == StandardColourCount;
  switch (event->key()) {
  case Qt::Key_Left:
    // From the extra cell back to the end of the first row (cell 7); in the first column the
    // cursor stays put.
    cursor = onCustom ? Columns - 1 : (cursor % Columns ? cursor - 1 : cursor);
    break;
  case Qt::Key_Right:
    // The extra cell is reached only from cell 7, and only when it holds a colour.
    if (!onCustom && cursor % Columns < Columns - 1)
      ++cursor;
    else if (cursor == Columns - 1 && FHasCustom)
      cursor = StandardColourCount;
    break;
  case Qt::Key_Up:
    // Up and down never leave the extra cell; down moves by one row, so cell 3 goes to 11, and the
    // last row stays.
    cursor = !onCustom && cursor >= Columns ? cursor - Columns : cursor;
    break;
  case Qt::Key_Down:
    cursor = !onCustom && cursor + Columns < StandardColourCount ? cursor + Columns : cursor;
    break;
  case Qt::Key_Space:
    // Chooses the cell under the cursor, which these keys have not moved.
    Choose(FCursor);
    return;
  default:
    QWidget::keyPressEvent(event);
    return;
  }
  // Moving the cursor only repaints; nothing is chosen until space or a click.
  FCursor = cursor;
  update();
}
