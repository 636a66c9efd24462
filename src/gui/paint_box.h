#pragma once
// The drawing surface inside the scroll box. It paints and forwards the mouse to the main
// window, which turns it into calls on the scheme model.
#include <QWidget>

class TMainForm;

class TPaintBox : public QWidget {
  Q_OBJECT
public:
  TPaintBox(TMainForm* form, QWidget* parent);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

private:
  TMainForm* FForm;
};
