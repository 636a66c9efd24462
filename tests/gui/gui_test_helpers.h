#pragma once
// Driving the main window as a user does: tools, clicks and drags on the drawing surface.
#include "gui/main_form.h"
#include "gui/paint_box.h"
#include "scheme/components.h"
#include "scheme/model.h"

#include <QApplication>
#include <QFile>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

inline TPaintBox* Surface(TMainForm& form) {
  return form.findChild<TPaintBox*>("ThePaintBox");
}

inline void Tool(TMainForm& form, const char* name) {
  auto* button = form.findChild<QToolButton*>(name);
  QVERIFY2(button, name);
  button->click();
}

inline void Click(TMainForm& form, QPoint at, Qt::KeyboardModifiers mods = {}) {
  QTest::mouseClick(Surface(form), Qt::LeftButton, mods, at);
}

// Press, move in steps so that every position is seen, release.
inline void Drag(TMainForm& form, QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}) {
  TPaintBox* box = Surface(form);
  QTest::mousePress(box, Qt::LeftButton, mods, from);
  for (int step = 1; step <= 4; ++step)
    QTest::mouseMove(box, from + (to - from) * step / 4);
  QTest::mouseRelease(box, Qt::LeftButton, mods, to);
}

// Types into the zoom box over what it shows, key by key, without committing.
inline void TypeZoom(TMainForm& form, const QString& text) {
  QLineEdit* edit = form.ZoomCombo->lineEdit();
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

inline void EnterZoom(TMainForm& form, const QString& text) {
  TypeZoom(form, text);
  QTest::keyClick(form.ZoomCombo->lineEdit(), Qt::Key_Return);
}

// Lays out the labels of every component, as the window does when it is shown.
inline void Paint(TMainForm& form) {
  Surface(form)->repaint();
}

// Answers the next message box with the given button once it shows.
inline void AnswerNextMessage(QMessageBox::StandardButton answer) {
  QTimer::singleShot(0, [answer] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box)
      box->button(answer)->click();
  });
}

// A text file's lines as the program writes them, with CR LF.
inline QStringList ReadLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return QString::fromUtf8(file.readAll()).split("\r\n");
}

// A command line as the program gets it.
inline std::vector<std::string> Args(std::initializer_list<QString> args) {
  std::vector<std::string> v;
  for (const QString& a : args)
    v.push_back(a.toStdString());
  return v;
}
