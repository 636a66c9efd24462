#pragma once
// Driving the main window as a user does: tools, clicks and drags on the drawing surface.
#include "gui/main_form.h"
#include "gui/paint_box.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <vector>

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
    // Without the question asked, a later box without that button is left alone.
    if (box && box->button(answer))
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

// Deals with modal windows as they come up, in order, for as long as it lives: each step gets
// the active modal window and returns true once it has dealt with it, false to wait for another.
class TModalScript {
public:
  using TStep = std::function<bool(QWidget*)>;
  explicit TModalScript(std::vector<TStep> steps) : FSteps(std::move(steps)) {
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Tick(); });
    FTimer.start(10);
  }
  // Steps dealt with so far.
  size_t Done() const { return FDone; }

private:
  void Tick() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || FDone >= FSteps.size() || (modal == FLast && modal->isVisible()))
      return;
    if (FSteps[FDone](modal)) {
      FLast = modal;
      ++FDone;
    }
  }
  std::vector<TStep> FSteps;
  size_t FDone = 0;
  QPointer<QWidget> FLast;
  QTimer FTimer;
};

// A step that answers a message box with the button, keeping its text.
inline TModalScript::TStep Answer(QMessageBox::StandardButton button, QString* text = nullptr) {
  return [button, text](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box)
      return false;
    if (text)
      *text = box->text();
    box->button(button)->click();
    return true;
  };
}

// A step that names the file in a file box and accepts it.
inline TModalScript::TStep ChooseFile(const QString& path) {
  return [path](QWidget* modal) {
    auto* box = qobject_cast<QFileDialog*>(modal);
    if (!box)
      return false;
    box->selectFile(path);
    // QFileDialog hides its accept(); through QDialog's it checks the name as OK does.
    static_cast<QDialog*>(box)->accept();
    return true;
  };
}
