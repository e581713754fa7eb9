// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics view: a window of its own (a dock of the main window) with the charts of the run's
// statistics since the last "Clear Results" (L(F), tries per converged chain,
// hexagrams per suit, static elements per card, rejections by filter
// condition), redrawn on a display clock while it is shown, and their export
// as PNG, SVG and CSV.
#pragma once

#include <QDockWidget>
#include <QTimer>
#include <vector>

#include "run_stats.h"
#include "statistics_charts.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class MainWindow;
class QVBoxLayout;

namespace qz {
struct Engine;
}

// One chart, painted from the statistics it is given.
class StatisticsChart : public QWidget {
  Q_OBJECT

 public:
  StatisticsChart(const qz::RunStats& stats, StatsChartKind kind, QWidget* parent);
  StatsChartKind kind() const { return kind_; }
  QSize sizeHint() const override { return {600, 440}; }
  StatsChartOptions options;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  const qz::RunStats& stats_;
  StatsChartKind kind_;
};

class StatisticsView : public QDockWidget {
  Q_OBJECT

 public:
  // Docked to `main`, hidden, its toggle in the View menu; the counts start
  // from the engine's state now.
  StatisticsView(qz::Engine& engine, MainWindow& main);
  ~StatisticsView() override;

  // The counts as filed: the worker's while the engine is in use.
  const qz::RunStats& stats() const { return sink_.stats(); }
  // The counts the charts, their tooltips and the exports show: a copy taken
  // on the window's thread while the engine was free.
  const qz::RunStats& shown() const { return shown_; }
  // Shows the counts as they are now (what the display clock does while the
  // counts change); while the engine is in use, once it is free again.
  void Refresh();
  // The exports, to a path given (the buttons ask for one); an error is
  // shown and false returned.
  bool ExportPng(const QString& path);
  bool ExportSvg(const QString& path);
  bool ExportCsv(const QString& path);

  static constexpr int kRefreshMs = 250;
  static constexpr QSize kExportSize{960, 640};
  static constexpr QSize kFloatingSize{680, 600};

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Retranslate();
  void CreateCharts(QWidget& content, QVBoxLayout& layout);
  void CreateExportButtons(QWidget& content, QVBoxLayout& layout);
  void FollowTheRun();
  void PlaceBeside(MainWindow& main);
  void AddPageKeys();
  StatisticsChart* CurrentChart() const;
  void TakeCopy();
  QString AskExportPath(const QString& title, const QString& suffix, const QString& filter);
  void ShowError(const QString& text);

  qz::Engine& e_;
  MainWindow& main_;
  qz::RunStatsSink sink_;
  qz::RunStats shown_;
  qz::ResultSinks::Registration joined_;  // leaves before sink_ goes
  QTimer refreshTimer_;
  int64_t shownResults_ = -1;
  bool placed_ = false;      // placed clear of the main window once
  bool refreshDue_ = false;  // the clock struck while the engine was in use
  QLabel* summaryLabel = nullptr;
  QTabWidget* chartTabs = nullptr;
  QLabel* hexagramSetLabel = nullptr;
  QComboBox* hexagramSetBox = nullptr;
  std::vector<StatisticsChart*> charts_;
  QPushButton* pngButton = nullptr;
  QPushButton* svgButton = nullptr;
  QPushButton* csvButton = nullptr;
};
