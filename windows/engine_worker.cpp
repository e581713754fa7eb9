// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine_worker.h"

// Hands one call at a time to a thread that lives as long as this object. Start queues the call,
// Wait blocks on running_ until it has returned, and a queued Done then clears busy_ and emits
// finished.
EngineWorker::EngineWorker(QObject* parent) : QObject(parent) {
  thread_.setObjectName("EngineWorker");
  runner_.moveToThread(&thread_);
  thread_.start();
}

EngineWorker::~EngineWorker() {
  Wait();
  thread_.quit();
  thread_.wait();
}

bool EngineWorker::Start(std::function<void()> call) {
  if (busy_) return false;
  busy_ = true;
  const uint64_t number = ++calls_;
  {
    const std::lock_guard lock(mutex_);
    running_ = true;
  }
  QMetaObject::invokeMethod(
      &runner_,
      [this, number, call = std::move(call)] {
        call();
        {
          const std::lock_guard lock(mutex_);
          running_ = false;
        }
        returned_.notify_all();
        // Queued after every view call the engine made during `call`, so
        // the window has shown them all when it handles this.
        QMetaObject::invokeMethod(
            this, [this, number] { Done(number); }, Qt::QueuedConnection);
      },
      Qt::QueuedConnection);
  return true;
}

void EngineWorker::Wait() {
  std::unique_lock lock(mutex_);
  returned_.wait(lock, [this] { return !running_; });
}

void EngineWorker::Collect() {
  Wait();
  busy_ = false;
}

void EngineWorker::Done(uint64_t call) {
  // After Collect a Done may still be queued. If call 1 was collected and call 2 started, Done(1)
  // finds calls_ at 2 and must not end call 2.
  if (!busy_ || call != calls_) return;
  busy_ = false;
  emit finished();
}
