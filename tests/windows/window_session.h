// SPDX-License-Identifier: GPL-3.0-or-later
// The program's windows on a fresh working directory, with every modal
// question answered by the test: file dialogs and messages through the hooks,
// the dialogs' own messages through their message hooks.
#pragma once

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "break_confirmation.h"
#include "config.h"
#include "engine.h"
#include "filter_dialog.h"
#include "forms.h"
#include "main_window.h"
#include "options_dialog.h"

struct WindowSession {
  QTemporaryDir dir;
  QString previousDir = QDir::currentPath();
  std::unique_ptr<qz::Engine> engine;
  Forms forms;
  QStringList messages;
  int fileDialogs = 0;
  // The path the next file dialog returns (relative to the working directory);
  // empty: the user cancelled.
  std::function<QString(QFileDialog&)> fileAnswer = [](QFileDialog&) { return QString(); };

  // `prepare` runs in the working directory before the windows exist (a
  // configuration file to start from); the random numbers follow `seed`.
  // The working directory is a fresh one, or `folder` when one is named.
  explicit WindowSession(uint64_t seed, const std::function<void(const QString& dir)>& prepare = {},
                         const QString& folder = {}) {
    QDir::setCurrent(folder.isEmpty() ? dir.path() : folder);
    if (prepare) prepare(QDir::currentPath());
    engine = std::make_unique<qz::Engine>();
    WindowHooks hooks;
    hooks.showMessage = [this](QWidget*, const QString& text) { messages << text; };
    hooks.runFileDialog = [this](QFileDialog& dialog) {
      ++fileDialogs;
      return fileAnswer(dialog);
    };
    forms = CreateForms(*engine, hooks);
    auto note = [this](QWidget*, const QString& text) { messages << text; };
    forms.filterDialog->SetMessageHook(note);
    forms.optionsDialog->SetMessageHook(note);
    window().show();
    // Every Run of the session starts from this seed, as qzc --seed does.
    engine->SeedRun(seed);
    window().UseSeed(seed);
  }
  ~WindowSession() {
    forms = Forms();
    QDir::setCurrent(previousDir);
  }

  qz::Engine& e() { return *engine; }
  MainWindow& window() { return *forms.mainWindow; }
  template <class W>
  W* find(const char* name) {
    W* w = window().findChild<W*>(name);
    if (!w) qFatal("no control %s", name);
    return w;
  }
  QPushButton* button(const char* name) { return find<QPushButton>(name); }

  // Waits until the window is idle: the Run or the step over, and the engine,
  // which works on the window's worker meanwhile, the window's again.
  bool waitIdle(int ms = 30000) {
    QElapsedTimer clock;
    clock.start();
    while (window().Busy() && clock.elapsed() < ms) QTest::qWait(1);
    return !window().Busy();
  }
  // One step, to its end.
  bool step() {
    button("BtStep")->click();
    return waitIdle();
  }
  // "Stop" of a Run that draws (nothing to confirm), until it has stopped.
  bool stop() {
    button("BtRun")->click();
    return waitIdle();
  }
};

// A Run that is over for good: the events already queued are handled (one of
// them could start a tick), then neither the Run's tick clock nor a call of
// the engine is left that could draw again.
inline bool NoTickCanCome(MainWindow& window) {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  auto* tickClock = window.findChild<QTimer*>("Timer1");
  if (!tickClock) qFatal("no timer Timer1");
  return !tickClock->isActive() && !window.Busy();
}

// 48 cards, and the first suit's row of the pattern all mobile: a search of
// twelve columns with long dead ends between its results.
inline void LongSearchConfiguration(const QString& dir) {
  qz::Engine other;
  qz::Settings& settings = other.settings;
  settings.rankLetters = qz::kRuValencyScale;
  settings.lineAssignment = {{{7, 5}, {4, 6}, {8, 3}, {10, 9}, {11, 2}, {12, 1}}};
  qz::RecountDeck(other.settings, other.deck);
  qz::BuildDeckText(other.settings, other.deck);
  for (int rank = 0; rank < 12; ++rank) settings.smPattern[0][rank] = 2;
  settings.patternSearchOn = 1;
  QVERIFY(qz::WriteConfiguration(other.settings, other.deck, QDir(dir).filePath("qzc.cfg").toStdString()));
}

// Answers the break confirmation that the next modal loop shows.
inline void AnswerConfirmation(BreakConfirmation* confirmation, bool yes) {
  QTimer::singleShot(0, confirmation,
                     [confirmation, yes] { confirmation->findChild<QPushButton*>(yes ? "btYes" : "btNo")->click(); });
}

// Fires every few milliseconds and keeps the longest wait between two
// firings: how long the window went without handling its events.
class Heartbeat : public QObject {
 public:
  Heartbeat() {
    clock_.start();
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
      const qint64 now = clock_.elapsed();
      longest_ = std::max(longest_, now - last_);
      last_ = now;
      ++beats_;
    });
    timer_.start();
  }
  qint64 longestMs() const { return std::max(longest_, clock_.elapsed() - last_); }
  int beats() const { return beats_; }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  qint64 longest_ = 0;
  int beats_ = 0;
};
