// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the engine's long calls (a tick of a Run or of a step) on a thread of
// its own, one at a time, so that the window keeps handling its events while
// the placements are listed, a deep shuffle turns or the pattern search runs.
// While a call runs the engine is the worker's: the window's thread reads
// only the run's state (what the engine does and was started for, the stop
// requests) and the listing's count until `finished` arrives, queued to it
// once the call has returned.
#pragma once

#include <QObject>
#include <QThread>
#include <condition_variable>
#include <functional>
#include <mutex>

class EngineWorker : public QObject {
  Q_OBJECT

 public:
  explicit EngineWorker(QObject* parent = nullptr);
  ~EngineWorker() override;  // waits for the call in hand
  EngineWorker(const EngineWorker&) = delete;
  EngineWorker& operator=(const EngineWorker&) = delete;

  // Starts `call` on the worker's thread; false, and nothing started, while
  // a call is in hand. From the window's thread only.
  bool Start(std::function<void()> call);
  // A call was started and its `finished` has not been handled yet.
  bool busy() const { return busy_; }
  // Waits until the call in hand has returned and takes the engine back at
  // once, without `finished` (the window closing).
  void Collect();

 signals:
  // The call returned; the engine is the window's again.
  void finished();

 private:
  void Wait();
  void Done(uint64_t call);

  QThread thread_;
  QObject runner_;  // lives in thread_: the calls are queued to it
  bool busy_ = false;
  uint64_t calls_ = 0;  // started so far; a stale `Done` is told by its number
  std::mutex mutex_;
  std::condition_variable returned_;
  bool running_ = false;  // under mutex_: the call has not returned yet
};
