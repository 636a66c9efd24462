#pragma once
// Runs a simulation model on a worker thread so that the editor stays usable during long runs.
// One run at a time: starting another cancels the one in flight, and its result never arrives.
#include "sim/simulation.h"

#include <QObject>
#include <atomic>
#include <memory>
#include <thread>

class TSimRunner : public QObject {
  Q_OBJECT
public:
  explicit TSimRunner(QObject* parent = nullptr);
  ~TSimRunner() override;

  // Cancels any run in flight, waits for it, then starts this one.
  void Start(std::shared_ptr<TSimModel> model, const TSimOptions& options = {});
  // Asks the run to stop; Finished still reports what was computed up to then.
  void Cancel();
  // Cancels and waits; the cancelled run reports nothing.
  void Stop();
  bool Running() const { return FRunning; }
  // How long the last finished run took on its thread.
  double LastSeconds() const { return FLastSeconds; }

signals:
  void Progress(double fraction);
  void Finished(std::shared_ptr<const TSimResult> result);

private:
  void Join();

  std::thread FThread;
  std::atomic<bool> FCancel{false};
  bool FRunning = false;
  double FLastSeconds = 0;
  // Results of a run that was replaced or stopped are dropped by their generation.
  quint64 FGeneration = 0;
};
