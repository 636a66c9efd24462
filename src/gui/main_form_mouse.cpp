// Mouse and keys on the drawing surface: placing components with the tools, selecting, dragging,
// connecting, the rubber band, hints and cursors.
#include "gui/main_form.h"

#include "editor/cloud_rules.h"
#include "gui/dialogs/component_dlg.h"
#include "gui/inplace_editors.h"
#include "gui/paint_box.h"
#include "picture/qpainter_canvas.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"
#include "scheme/draw/zoom_canvas.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QTextEdit>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>
#include <cmath>

namespace {

bool IsKind(const TTovalComponent* c, std::initializer_list<TComptype> kinds) {
  for (TComptype k : kinds)
    if (c->TheType() == k)
      return true;
  return false;
}

} // namespace

bool TMainForm::ToolAdds(TComptype& kind) const {
  for (const TTool& t : FTools)
    if (t.Button->isChecked() && t.Adds) {
      kind = t.Kind;
      return true;
    }
  return false;
}

void TMainForm::ThePaintBoxMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int SX,
                                     int SY) {
  if (button != Qt::LeftButton)
    return;
  TTovalModel& model = TovalModel();
  if (TTovalComponent* s = model.Selected())
    s->SetDragPoint({0, 0});
  ScrollBox1->setFocus();

  if (AnyDown({StatevarBtn, FunctionBtn, AuxvarBtn, ParBtn, ExternvarBtn, ModelEquationsButton,
               TextonlyButton}))
    PlaceOrSelectAt(SX, SY);

  if (SelectBtn->isChecked() && !doubleclick) {
    TTovalComponent* Item = model.GetXY(SX, SY, nullptr);
    TTovalComponent* S = model.Selected();
    if (shift & Qt::ShiftModifier) {
      if (Item) {
        std::vector<TTovalComponent*> list = model.SelectList();
        if (!model.IsSelected(Item))
          list.push_back(Item);
        model.MultiSelect(list);
      }
      UpdatePaintBox(false);
    } else if ((shift & Qt::ControlModifier) && S && Item && Item != S) {
      TTovalComponent* con = model.AddComponent(SX, SY, ctConnector);
      if (model.CanConnect(con, S, true) && model.CanConnect(con, Item, false)) {
        con->SetFrom(S);
        con->SetaTo(Item);
        S->SetSyntaxError("");
        Item->SetSyntaxError("");
        model.UpdateConnections();
      } else {
        model.DeleteComp(con);
      }
      UpdatePaintBox(false);
    } else if (Item && model.SelectList().size() > 1) {
      model.SetDragging(true);
      GrabAt(Item, SX, SY);
    } else {
      model.SetSelected(Item);
      model.SetDraggingSelectBox(false);
      if (Item) {
        model.SetDragging(true);
        GrabAt(Item, SX, SY);
        TZoomCanvas& zoom = ZoomCanvas();
        if (FInplaceEditors->Controller().OpenLabelAt(*Item, zoom.Scrn2X(SX), zoom.Scrn2Y(SY)))
          model.SetDragging(false);
        else
          FInplaceEditors->Controller().CloseLabels();
      } else {
        model.DragSelectBox(SX, SY);
      }
    }
  }

  if (AnyDown({FlowBtn, Trainbtn, ConnectorBtn})) {
    TComptype kind;
    if (ToolAdds(kind)) {
      model.SetSelected(model.AddComponent(SX, SY, kind));
      model.SetDragging(true);
    }
  }
  doubleclick = false;
}

// A click finds what the Select tool would find there and selects it, so nothing is ever stacked
// on an existing component; only the state-variable tool changes what it finds, a cloud. A box
// just below and right of the click is selected too, rather than half covered by a new one.
void TMainForm::PlaceOrSelectAt(int SX, int SY) {
  TTovalModel& model = TovalModel();
  TTovalComponent* AComp = model.GetXY(SX, SY, nullptr);
  if (!AComp) {
    AComp = model.GetatRect(SX, SY, SX + 30, SY + 30, nullptr);
    if (AComp && AComp->IsConnector())
      AComp = nullptr;
  }
  TComptype kind;
  if (AComp && StatevarBtn->isChecked() && AComp->TheType() == ctCloud)
    model.SetSelected(CloudToStatevar(model, AComp));
  else if (AComp)
    model.SetSelected(AComp);
  else if (ToolAdds(kind))
    model.SetSelected(model.AddComponent(SX, SY, kind));
}

void TMainForm::ThePaintBoxMouseMove(Qt::KeyboardModifiers, int SX, int SY, const QPoint& global) {
  TTovalModel& model = TovalModel();
  if (SelectBtn->isChecked())
    ThePaintBox->setCursor(Qt::ArrowCursor);
  else if (AnyDown({StatevarBtn, AuxvarBtn, FunctionBtn, ParBtn}))
    ThePaintBox->setCursor(Qt::CrossCursor);
  else
    ThePaintBox->setCursor(Qt::DragMoveCursor);

  if (model.DraggingSelectBox()) {
    model.DragSelectBox(SX, SY);
  } else if (model.Dragging() && !model.SelectList().empty()) {
    DragSelection(SX, SY);
    UpdatePaintBox(true);
    SetSurfaceHint(QString());
  } else if (TTovalComponent* c = model.GetXY(SX, SY, nullptr)) {
    if ((StatevarBtn->isChecked() && !IsKind(c, {ctCloud, ctTextOnly})) ||
        AnyDown({AuxvarBtn, ParBtn, FunctionBtn})) {
      ThePaintBox->setCursor(Qt::PointingHandCursor);
    } else if (SelectBtn->isChecked()) {
      TZoomCanvas& zoom = ZoomCanvas();
      bool overLabel =
          model.SelectList().size() <= 1 && c->TextAt(zoom.Scrn2X(SX), zoom.Scrn2Y(SY));
      ThePaintBox->setCursor(overLabel ? Qt::IBeamCursor : Qt::PointingHandCursor);
    }
    QString hint = QString::fromStdString(c->HintText());
    hint.replace('|', QChar(0x00A6));
    SetSurfaceHint(hint);
  } else {
    SetSurfaceHint(QString());
  }
  ShowSurfaceHint(global);
}

// The grab offsets are taken where the button went down, so the selection keeps its place under
// the pointer from the first move on.
// The others are dragged from points offset as they are from Item, so they share its offset.
void TMainForm::GrabAt(TTovalComponent* Item, int SX, int SY) {
  const TPoint offset{ZoomCanvas().Scrn2X(SX) - Item->X(), ZoomCanvas().Scrn2Y(SY) - Item->Y()};
  for (TTovalComponent* S : TovalModel().SelectList())
    if (!S->IsConnector())
      S->SetDragPoint(offset);
}

// With several selected, each keeps its place relative to the one under the pointer.
void TMainForm::DragSelection(int SX, int SY) {
  TTovalModel& model = TovalModel();
  if (model.SelectList().size() == 1) {
    model.SelectList().front()->DragComponent(SX, SY);
    return;
  }
  TTovalComponent* C = model.GetXY(SX, SY, nullptr);
  if (!C)
    return;
  const double zoom = ZoomCanvas().Zoomfactor();
  auto even = [](double v) { return static_cast<int>(std::nearbyint(v)); };
  for (TTovalComponent* S : std::vector<TTovalComponent*>(model.SelectList()))
    if (S != C)
      S->DragComponent(SX + even((S->X() - C->X()) * zoom), SY + even((S->Y() - C->Y()) * zoom));
  C->DragComponent(SX, SY);
}

void TMainForm::ThePaintBoxMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int, int) {
  if (button != Qt::LeftButton)
    return;
  TTovalModel& model = TovalModel();
  TTovalComponent* S = model.Selected();
  if (model.Dragging() && S) {
    S->CheckConnect();
    if (IsKind(S, {ctConnector, ctCloud, ctTextOnly})) {
      SetStatusText("");
    } else {
      SetStatusText(S->Symbol() + " =");
      FInplaceEditors->ShowEditor(ieExpression, true);
    }
    UpdatePaintBox(false);
  }
  model.SetDragging(false);
  if (model.SelectList().size() > 1 && !(shift & Qt::ShiftModifier))
    model.SetSelected(nullptr);
  model.SetDraggingSelectBox(false);

  S = model.Selected();
  if (S && IsKind(S, {ctFlow, ctTrain}))
    PlaceCloudsAtOpenEnds(model, S);
  model.UpdateConnections();
  // What was placed or dragged out can be scrolled to at once.
  FitSurface();
  UpdatePaintBox(false);
  if (!SelectBtn->isChecked()) {
    SelectBtn->setChecked(true);
    SyncMenuItems();
  }
}

void TMainForm::ThePaintBoxDblClick() {
  if (!TovalModel().Selected())
    return;
  doubleclick = true;
  EditSelected();
}

// Enter edits as a double click does, but no mouse down follows that would clear the flag.
void TMainForm::EditSelected() {
  TTovalModel& model = TovalModel();
  TTovalComponent* comp = model.Selected();
  if (!comp)
    return;
  model.SetDragging(false);
  FComponentDlg->SetComponent(comp);
  // Clouds and free texts have nothing the dialog could edit.
  if (comp->TheType() != ctCloud && comp->TheType() != ctTextOnly &&
      FComponentDlg->exec() == QDialog::Accepted) {
    FComponentDlg->UpdateComponent();
    if (TTovalComponent* s = model.Selected()) {
      SetEditorText(ieExpression, s->Expression());
      SetEditorText(ieSymbol, s->Symbol());
      SetEditorText(ieText, s->Text());
    }
  }
  UpdatePaintBox(false);
}

void TMainForm::SurfaceKey(QKeyEvent* event, bool& handled) {
  handled = true;
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  if (event->key() == Qt::Key_Delete && mods == Qt::NoModifier)
    TovalModel().DeleteSelection();
  else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
           mods == Qt::NoModifier)
    EditSelected();
  else if (event->key() == Qt::Key_A && mods == Qt::ControlModifier)
    SelectAll();
  else if (event->key() == Qt::Key_E && mods == Qt::ControlModifier)
    ExtendScheme1Click();
  else
    handled = false;
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  // Keys that an in-place editor leaves alone travel on to the surface; they are not meant for it.
  if (event->type() == QEvent::KeyPress && (watched == ScrollBox1 || watched == ThePaintBox) &&
      !SymbolEdit->hasFocus() && !TextEdit->hasFocus()) {
    bool handled = false;
    SurfaceKey(static_cast<QKeyEvent*>(event), handled);
    if (handled)
      return true;
  }
  if (event->type() == QEvent::KeyPress && (watched == SymbolEdit || watched == TextEdit)) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      InlineEditDone(watched == SymbolEdit ? ieSymbol : ieText);
      return true;
    }
    if (key == Qt::Key_Escape) {
      InlineEditCancel(watched == SymbolEdit ? ieSymbol : ieText);
      return true;
    }
  }
  // A double click on an in-place editor acts as one on the surface.
  if (event->type() == QEvent::MouseButtonDblClick &&
      (watched == SymbolEdit || watched == TextEdit))
    ThePaintBoxDblClick();
  if (event->type() == QEvent::Resize && watched == StatusBar1)
    ExpressEdit->setGeometry(76, 0, std::max(0, StatusBar1->width() - 76), 25);
  // Ctrl+wheel zooms about the pointer; the wheel alone scrolls as ever.
  if (event->type() == QEvent::Wheel &&
      (watched == ThePaintBox || watched == ScrollBox1->viewport())) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    const int notches = wheel->angleDelta().y();
    if ((wheel->modifiers() & Qt::ControlModifier) && notches != 0) {
      const QPoint at = static_cast<QWidget*>(watched)->mapTo(ScrollBox1->viewport(),
                                                              wheel->position().toPoint());
      ZoomStepAt(notches > 0, at);
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TMainForm::SetSurfaceHint(const QString& hint) {
  FHint = hint;
  ThePaintBox->setToolTip(hint);
}

void TMainForm::ShowSurfaceHint(const QPoint& global) {
  if (FHint.isEmpty()) {
    QToolTip::hideText();
    return;
  }
  QString html = FHint.toHtmlEscaped();
  html.replace('\n', "<br>");
  const QColor colour = ToQColor(FHintColor);
  QToolTip::showText(
      global, QString("<p style='white-space:pre; color:%1'>%2</p>").arg(colour.name(), html),
      ThePaintBox);
}

void TMainForm::ThePaintBoxPaint(QPainter& painter, const QRect& exposed) {
  TQPainterCanvas canvas(painter);
  // The surface's font is the one "Change font" chose; the zoom sets the sizes.
  canvas.Font = FromQFont(ThePaintBox->font(), 9);
  TovalModel().Draw(canvas,
                    {exposed.left(), exposed.top(), exposed.right() + 1, exposed.bottom() + 1});
}
