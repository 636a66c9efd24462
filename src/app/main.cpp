#include "gui/main_form.h"
#include "gui/program_start.h"

#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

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

// A toolbox that stops the editor still gets its hand-back file: the signal only wakes the
// event loop, which then ends the run as the hand-over does. The signals are caught before
// anything else, and one that comes before the loop runs waits in the pipe.
int SignalPipe[2] = {-1, -1};

void OnSignal(int) {
  char byte = 1;
  [[maybe_unused]] ssize_t n = ::write(SignalPipe[0], &byte, 1);
}

void CatchEndSignals() {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, SignalPipe) != 0)
    return;
  for (int s : {SIGTERM, SIGINT, SIGHUP})
    std::signal(s, OnSignal);
}

void EndOnSignals(QApplication& app, TProgramStart& start) {
  if (SignalPipe[1] < 0)
    return;
  auto* notifier = new QSocketNotifier(SignalPipe[1], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [&start, notifier] {
    char byte;
    [[maybe_unused]] ssize_t n = ::read(SignalPipe[1], &byte, 1);
    notifier->setEnabled(false);
    start.EndOnRequest();
  });
}
} // namespace

int main(int argc, char** argv) {
  if (!HasDisplay()) {
    std::fprintf(stderr, "skizza: no display found: neither DISPLAY nor WAYLAND_DISPLAY is set.\n"
                         "Start skizza from a graphical session.\n");
    return 1;
  }
  CatchEndSignals();
  QApplication app(argc, argv);
  std::vector<std::string> args(argv + 1, argv + argc);
  TProgramStart start(args, QCoreApplication::applicationDirPath().toStdString());
  EndOnSignals(app, start);
  // Queued, so that whoever ended the run leaves its handler before the loop stops.
  QObject::connect(
      &start.MainForm(), &TMainForm::ProgramEnded, &app, [] { QCoreApplication::exit(0); },
      Qt::QueuedConnection);
  start.MainForm().show();
  const int result = app.exec();
  start.WriteHandbackFile();
  return result;
}
