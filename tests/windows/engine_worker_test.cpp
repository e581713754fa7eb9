// SPDX-License-Identifier: GPL-3.0-or-later
// The worker that runs the engine's long calls: one call at a time, on a
// thread that is not the window's; `finished` once per call, on the window's
// thread, after everything the call queued to it; Collect takes the engine
// back without `finished`, and a call collected so never reports late.
#include "engine_worker.h"

#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// A door a call waits at until the test opens it.
class Door {
 public:
  void Open() {
    {
      const std::lock_guard lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }
  void Pass() {
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

constexpr int kWaitMs = 30000;

}  // namespace

class EngineWorkerTest : public QObject {
  Q_OBJECT

 private slots:
  void aCallRunsOffTheWindowsThreadAndFinishesOnIt();
  void aSecondCallWaitsForTheFirstToBeFinished();
  void finishedComesAfterEverythingTheCallQueued();
  void collectTakesTheEngineBackWithoutFinished();
  void aCollectedCallNeverFinishesTheNextOne();
  void destroyingTheWorkerWaitsForTheCallInHand();
};

void EngineWorkerTest::aCallRunsOffTheWindowsThreadAndFinishesOnIt() {
  EngineWorker worker;
  QSignalSpy finished(&worker, &EngineWorker::finished);
  QThread* callThread = nullptr;
  QThread* finishedThread = nullptr;
  std::atomic<bool> returned{false};
  bool returnedBeforeFinished = false;
  connect(&worker, &EngineWorker::finished, this, [&] {
    finishedThread = QThread::currentThread();
    returnedBeforeFinished = returned;
  });
  QVERIFY(!worker.busy());
  QVERIFY(worker.Start([&] {
    callThread = QThread::currentThread();
    returned = true;
  }));
  QVERIFY(worker.busy());
  QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWaitMs);
  QVERIFY(!worker.busy());
  QVERIFY(callThread != nullptr && callThread != QThread::currentThread());
  QCOMPARE(finishedThread, QThread::currentThread());
  QVERIFY(returnedBeforeFinished);
  // Nothing more comes for the one call.
  QCoreApplication::processEvents();
  QCOMPARE(finished.count(), 1);
}

void EngineWorkerTest::aSecondCallWaitsForTheFirstToBeFinished() {
  EngineWorker worker;
  QSignalSpy finished(&worker, &EngineWorker::finished);
  Door door;
  std::atomic<int> calls{0};
  QVERIFY(worker.Start([&] {
    ++calls;
    door.Pass();
  }));
  QVERIFY(!worker.Start([&] { calls += 10; }));
  door.Open();
  QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWaitMs);
  // Returned is not enough: the worker is free once `finished` is handled.
  QVERIFY(worker.Start([&] { calls += 100; }));
  QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, kWaitMs);
  QCOMPARE(calls.load(), 101);
}

// What the engine shows during the call (queued to the window's thread) is
// all there when the window takes the engine back.
void EngineWorkerTest::finishedComesAfterEverythingTheCallQueued() {
  EngineWorker worker;
  QObject window;
  constexpr int kShown = 500;
  int shown = 0, shownAtFinished = -1;
  connect(&worker, &EngineWorker::finished, this, [&] { shownAtFinished = shown; });
  QVERIFY(worker.Start([&] {
    for (int k = 0; k < kShown; ++k)
      QMetaObject::invokeMethod(
          &window, [&] { ++shown; }, Qt::QueuedConnection);
  }));
  QTRY_VERIFY_WITH_TIMEOUT(shownAtFinished >= 0, kWaitMs);
  QCOMPARE(shownAtFinished, kShown);
}

void EngineWorkerTest::collectTakesTheEngineBackWithoutFinished() {
  EngineWorker worker;
  QSignalSpy finished(&worker, &EngineWorker::finished);
  Door door;
  std::atomic<bool> returned{false};
  QVERIFY(worker.Start([&] {
    door.Pass();
    returned = true;
  }));
  // The door opens from another thread while Collect waits on this one.
  std::thread opener([&] { door.Open(); });
  worker.Collect();
  opener.join();
  QVERIFY(returned);
  QVERIFY(!worker.busy());
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  QCOMPARE(finished.count(), 0);
}

// The report of a collected call is still queued when the next call starts:
// it is told by its number and does not end the next call early.
void EngineWorkerTest::aCollectedCallNeverFinishesTheNextOne() {
  EngineWorker worker;
  QSignalSpy finished(&worker, &EngineWorker::finished);
  QVERIFY(worker.Start([] {}));
  worker.Collect();
  Door door;
  std::atomic<bool> secondStarted{false}, secondReturned{false};
  bool secondReturnedAtFinished = false;
  connect(&worker, &EngineWorker::finished, this, [&] { secondReturnedAtFinished = secondReturned; });
  QVERIFY(worker.Start([&] {
    secondStarted = true;
    door.Pass();
    secondReturned = true;
  }));
  // The worker's thread reported the first call before it began the second:
  // that report is handled here, while the second runs.
  QTRY_VERIFY_WITH_TIMEOUT(secondStarted, kWaitMs);
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  QCOMPARE(finished.count(), 0);
  QVERIFY(worker.busy());
  door.Open();
  QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWaitMs);
  QVERIFY(secondReturnedAtFinished);
}

void EngineWorkerTest::destroyingTheWorkerWaitsForTheCallInHand() {
  Door door;
  std::atomic<bool> returned{false};
  std::thread opener;
  {
    EngineWorker worker;
    QVERIFY(worker.Start([&] {
      door.Pass();
      returned = true;
    }));
    opener = std::thread([&] { door.Open(); });
  }
  QVERIFY(returned);
  opener.join();
}

QTEST_MAIN(EngineWorkerTest)
#include "engine_worker_test.moc"
