#include "gui/main_form.h"

#include <QApplication>
#include <QLocale>
#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace {
// Qt would otherwise wait for a display server that never answers, or abort with a
// message about platform plugins that does not tell a user what is wrong.
bool HasDisplay() {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}
} // namespace

int main(int argc, char** argv) {
  if (!HasDisplay()) {
    std::fprintf(stderr, "skizza: no display found: neither DISPLAY nor WAYLAND_DISPLAY is set.\n"
                         "Start skizza from a graphical session.\n");
    return 1;
  }
  QApplication app(argc, argv);
  // Numbers in files and on screen always use "." whatever the user's locale.
  std::setlocale(LC_NUMERIC, "C");
  QLocale::setDefault(QLocale::c());
  TMainForm mainForm;
  mainForm.show();
  return app.exec();
}
