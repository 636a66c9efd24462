/*
 * Runs each simulation on a std::thread and posts its progress and result back to the runner's
 * thread as queued calls. Each Start first stops the previous run and takes a new generation
 * number; a queued call carrying an older number is ignored, so a replaced or stopped run's
 * progress and result never arrive. Cancel only sets the flag handed to the model in its options,
 * while Stop also bumps the generation and joins the thread.
 */
#include "gui/sim_runner.h"

#include <QMetaObject>
#include <chrono>

namespace {

std::shared_ptr<const TSimResult> FailedRun() {
  // Built once and shared by every run that throws.
  static const auto failed = [] {
    auto r = std::make_shared<TSimResult>();
    r->Status = ssFailed;
    r->Message = "The run failed unexpectedly";
    return r;
  }();
  return failed;
}

} // namespace

TSimRunner::TSimRunner(QObject* parent) : QObject(parent) {
  qRegisterMetaType<std::shared_ptr<const TSimResult>>();
}

TSimRunner::~TSimRunner() {
  Stop();
}

void TSimRunner::Join() {
  if (FThread.joinable())
    FThread.join();
}

void TSimRunner::Cancel() {
  FCancel = true;
}

void TSimRunner::Stop() {
  ++FGeneration;
  FCancel = true;
  Join();
  FRunning = false;
}

void TSimRunner::Start(std::shared_ptr<TSimModel> model, const TSimOptions& options) {
  Stop();
  FCancel = false;
  FRunning = true;
  const quint64 generation = ++FGeneration;
  TSimOptions opts = options;
  opts.Cancel = &FCancel;
  opts.Progress = [this, generation, outer = options.Progress](double fraction) {
    // Delivered on the GUI thread; dropped once the runner is gone or the run replaced.
    QMetaObject::invokeMethod(
        this,
        [this, generation, fraction] {
          if (generation == FGeneration)
            emit Progress(fraction);
        },
        Qt::QueuedConnection);
    // The caller's own progress callback still runs on the worker thread and its answer is passed
    // on; without one the run continues.
    return outer ? outer(fraction) : true;
  };
  FThread = std::thread([this, model = std::move(model), opts, generation] {
    const auto start = std::chrono::steady_clock::now();
    // Nothing may leave the thread: an exception there would end the program.
    std::shared_ptr<const TSimResult> result;
    try {
      result = std::make_shared<const TSimResult>(model->Run(opts));
    } catch (...) {
      result = FailedRun();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    QMetaObject::invokeMethod(
        this,
        [this, result, generation, seconds] {
          if (generation != FGeneration)
            return;
          // The worker has already posted this call and is finishing, so joining here waits at
          // most for it to exit.
          Join();
          FRunning = false;
          FLastSeconds = seconds;
          emit Finished(result);
        },
        Qt::QueuedConnection);
  });
}
