// SPDX-License-Identifier: GPL-3.0-or-later
#include "statistics_view.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "directed_run.h"
#include "dock_placement.h"
#include "engine.h"
#include "file_io.h"
#include "language.h"
#include "main_window.h"
#include "run_stats_csv.h"
#include "svg_labels.h"
#include "vertical_scroll.h"
#include "window_view.h"

StatisticsChart::StatisticsChart(const qz::RunStats& stats, StatsChartKind kind, QWidget* parent)
    : QWidget(parent), stats_(stats), kind_(kind) {
  setMinimumSize(320, 240);
  // Qt does not clear the widget before paintEvent with this attribute, so PaintStatsChart has to
  // cover the whole rectangle, which its own white background does.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// Paints on the full widget rectangle. The tooltip lookup in event() must pass the same rectangle,
// or the bars and cells it finds would not be those under the pointer.
void StatisticsChart::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PaintStatsChart(p, QRectF(rect()), stats_, kind_, options);
}

// Answers tooltip events from the chart's content. They end here even when the pointer is over
// nothing, so QWidget::event does not put up a tooltip of its own; other events go on to the base
// class.
bool StatisticsChart::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = StatsChartToolTip(QRectF(rect()), help->pos(), stats_, kind_, options);
    if (tip.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), tip, this);
    return true;
  }
  return QWidget::event(event);
}

namespace {

// The charts' pages: the chart's objectName, the tab's title and the tooltip.
struct Page {
  StatsChartKind kind;
  const char* name;
  const char* tab;
  const char* tip;
};
// The order is a contract: an entry's index is also its tab index, its index in charts_ and, plus
// one, the digit of its Alt shortcut. The texts are only marked for translation here; tr() looks
// them up in Retranslate, so the context given must stay "StatisticsView".
constexpr Page kPages[] = {
    {StatsChartKind::kLf, "LfChart", QT_TRANSLATE_NOOP("StatisticsView", "L(F)"),
     QT_TRANSLATE_NOOP("StatisticsView", "Results by L(F), the number of transits")},
    {StatsChartKind::kTries, "TriesChart", QT_TRANSLATE_NOOP("StatisticsView", "Tries"),
     QT_TRANSLATE_NOOP("StatisticsView",
                       "Converged chains by the tries drawn since the previous converged chain (powers of two)")},
    {StatsChartKind::kHexagrams, "HexagramChart", QT_TRANSLATE_NOOP("StatisticsView", "Hexagrams"),
     QT_TRANSLATE_NOOP("StatisticsView", "How often each suit had each hexagram, in the cells of the hex table")},
    {StatsChartKind::kStaticCards, "StaticChart", QT_TRANSLATE_NOOP("StatisticsView", "Static elements"),
     QT_TRANSLATE_NOOP("StatisticsView", "The share of the results in which each card was a static element")},
    {StatsChartKind::kRejections, "RejectionChart", QT_TRANSLATE_NOOP("StatisticsView", "Rejections"),
     QT_TRANSLATE_NOOP("StatisticsView", "How often each switched-on filter condition rejected a result")},
};

}  // namespace

StatisticsView::StatisticsView(qz::Engine& engine, MainWindow& main) : QDockWidget(&main), e_(engine), main_(main) {
  setObjectName("StatisticsView");
  sink_.Reset(e_.settings, e_.deck, e_.run);
  joined_ = e_.resultSinks.Add(sink_);

  auto* content = new QWidget(this);
  auto* layout = new QVBoxLayout(content);
  summaryLabel = new QLabel(content);
  summaryLabel->setObjectName("StatsSummary");
  summaryLabel->setWordWrap(true);
  layout->addWidget(summaryLabel);

  CreateCharts(*content, *layout);
  AddPageKeys();
  CreateExportButtons(*content, *layout);
  // Docked on a small screen the view may be lower than its charts: they
  // scroll rather than push the main window off the screen.
  setWidget(new VerticalScroll(content, this));
  FollowTheRun();
  PlaceBeside(main);
  Retranslate();
}

// The summary's charts, one tab each; the hexagrams' with its choice of set.
void StatisticsView::CreateCharts(QWidget& content, QVBoxLayout& layout) {
  chartTabs = new QTabWidget(&content);
  // Every tab whole: the view is never narrower than its tab bar.
  chartTabs->setUsesScrollButtons(false);
  chartTabs->setObjectName("StatsTabs");
  for (const Page& page : kPages) {
    auto* chart = new StatisticsChart(shown_, page.kind, chartTabs);
    chart->setObjectName(page.name);
    charts_.push_back(chart);
    if (page.kind != StatsChartKind::kHexagrams) {
      chartTabs->addTab(chart, QString());
      continue;
    }
    auto* hexPage = new QWidget(chartTabs);
    auto* hexLayout = new QVBoxLayout(hexPage);
    hexLayout->setContentsMargins(0, 4, 0, 0);
    auto* row = new QHBoxLayout;
    hexagramSetLabel = new QLabel(hexPage);
    hexagramSetBox = new QComboBox(hexPage);
    hexagramSetBox->setObjectName("HexagramSetBox");
    hexagramSetBox->addItems({QString(), QString()});
    hexagramSetLabel->setBuddy(hexagramSetBox);
    row->addWidget(hexagramSetLabel);
    row->addWidget(hexagramSetBox);
    row->addStretch();
    hexLayout->addLayout(row);
    hexLayout->addWidget(chart, 1);
    chartTabs->addTab(hexPage, QString());
    connect(hexagramSetBox, &QComboBox::currentIndexChanged, chart, [chart](int index) {
      chart->options.secondSet = index == 1;
      chart->update();
    });
  }
  layout.addWidget(chartTabs, 1);
}

void StatisticsView::CreateExportButtons(QWidget& content, QVBoxLayout& layout) {
  auto* buttons = new QHBoxLayout;
  pngButton = new QPushButton(&content);
  pngButton->setObjectName("ExportPng");
  svgButton = new QPushButton(&content);
  svgButton->setObjectName("ExportSvg");
  csvButton = new QPushButton(&content);
  csvButton->setObjectName("ExportCsv");
  buttons->addWidget(pngButton);
  buttons->addWidget(svgButton);
  buttons->addWidget(csvButton);
  buttons->addStretch();
  layout.addLayout(buttons);

  connect(pngButton, &QPushButton::clicked, this, [this] {
    const QString path = AskExportPath(tr("Export the chart as PNG"), "png", tr("PNG images (*.png)"));
    if (!path.isEmpty()) ExportPng(path);
  });
  connect(svgButton, &QPushButton::clicked, this, [this] {
    const QString path = AskExportPath(tr("Export the chart as SVG"), "svg", tr("SVG drawings (*.svg)"));
    if (!path.isEmpty()) ExportSvg(path);
  });
  connect(csvButton, &QPushButton::clicked, this, [this] {
    const QString path = AskExportPath(tr("Export the statistics as CSV"), "csv", tr("CSV files (*.csv)"));
    if (!path.isEmpty()) ExportCsv(path);
  });
}

// The counts follow the Run's results and start again at "Clear Results".
void StatisticsView::FollowTheRun() {
  // "Clear Results" starts the counts again (after the engine has cleared
  // the lists: this connection is made after the main window's own).
  if (auto* clear = main_.findChild<QPushButton*>("BtClearResults"))
    connect(clear, &QPushButton::clicked, this, [this] {
      sink_.Reset(e_.settings, e_.deck, e_.run);
      shownResults_ = -1;
      Refresh();
    });

  // The display clock: redrawn only while shown, and only when results came.
  refreshTimer_.setInterval(kRefreshMs);
  // The counts are the filing's, which is the worker's while it runs: a
  // redraw that falls then waits for the engine to be free.
  connect(&refreshTimer_, &QTimer::timeout, this, [this] {
    refreshDue_ = main_.EngineInUse();
    if (!refreshDue_ && isVisible() && stats().results != shownResults_) Refresh();
  });
  connect(&main_, &MainWindow::engineFree, this, [this] {
    if (std::exchange(refreshDue_, false) && isVisible() && stats().results != shownResults_) Refresh();
  });
  refreshTimer_.start();
}

// A window of its own beside the main window at first, in the View menu.
void StatisticsView::PlaceBeside(MainWindow& main) {
  main.addDockWidget(Qt::RightDockWidgetArea, this);
  // The charts want more room than a side of the main window can give without
  // squeezing its controls: the view starts as a window of its own beside
  // it, and docks when dragged onto it.
  setFloating(true);
  resize(kFloatingSize);
  hide();
  connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
    if (visible && isFloating() && !placed_)
      QTimer::singleShot(0, this, [this] {
        if (placed_ || !isFloating() || !isVisible()) return;
        placed_ = true;
        MoveBeside(*this, main_, {main_.findChild<QWidget*>("ResultView")});
      });
  });
  QAction* toggle = toggleViewAction();
  toggle->setObjectName("StatisticsViewAction");
  // Opened from the menu, the view takes the focus: Alt+1..5 work at once.
  connect(toggle, &QAction::triggered, this, [this](bool shown) {
    if (shown)
      QTimer::singleShot(0, this, [this] {
        activateWindow();
        chartTabs->tabBar()->setFocus(Qt::OtherFocusReason);
      });
  });
  main.ViewMenu()->addAction(toggle);
}

// Each page has a shortcut of its own (Alt+1 to Alt+5) and Ctrl+Tab moves
// between them from anywhere in the view; a page so chosen, or a tab clicked,
// leaves the focus on the tabs, where the arrow keys go on from.
void StatisticsView::AddPageKeys() {
  chartTabs->tabBar()->setFocusPolicy(Qt::StrongFocus);
  auto show = [this](int page) {
    // Adding the count before the remainder wraps both ways. With five tabs, stepping on from page
    // 4 gives (5 + 5) % 5 = 0, and back from page 0 gives (-1 + 5) % 5 = 4, where -1 % 5 alone
    // would be -1.
    chartTabs->setCurrentIndex((page + chartTabs->count()) % chartTabs->count());
    chartTabs->tabBar()->setFocus(Qt::ShortcutFocusReason);
  };
  auto add = [this](const QKeySequence& keys, auto&& slot) {
    auto* shortcut = new QShortcut(keys, this);
    // Limits the keys to when the focus is inside this view, so that a docked view does not take
    // them from the rest of the main window.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, slot);
  };
  // Page 0 gets Alt+1, page 1 Alt+2 and so on. The slots capture show by value because they
  // outlive this function.
  for (int page = 0; page < int(std::size(kPages)); ++page)
    add(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + page)), [show, page] { show(page); });
  add(QKeySequence(Qt::CTRL | Qt::Key_Tab), [this, show] { show(chartTabs->currentIndex() + 1); });
  add(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), [this, show] { show(chartTabs->currentIndex() - 1); });
}

// Sets every visible text, at the end of construction and again on a language change. It touches
// all the widgets, so they must exist before the first call.
void StatisticsView::Retranslate() {
  setWindowTitle(tr("Statistics"));
  chartTabs->setToolTip(
      tr("The charts of the results since the last \"Clear Results\"; Ctrl+Tab moves between them, Alt+1 to Alt+5 "
         "show one"));
  for (size_t i = 0; i < std::size(kPages); ++i) {
    chartTabs->setTabText(int(i), tr(kPages[i].tab));
    chartTabs->setTabToolTip(int(i), tr("%1 (Alt+%2)").arg(tr(kPages[i].tip)).arg(i + 1));
    charts_[i]->setToolTip(tr(kPages[i].tip));
  }
  hexagramSetLabel->setText(tr("He&xagram set:"));
  hexagramSetBox->setItemText(0, tr("H (first set)"));
  hexagramSetBox->setItemText(1, tr("H2 (second set)"));
  hexagramSetBox->setToolTip(
      tr("The hexagrams of the H line, or of the H2 line of the results that have a second set"));
  pngButton->setText(tr("Export P&NG..."));
  pngButton->setToolTip(tr("Save the chart shown as a PNG image"));
  svgButton->setText(tr("Export SV&G..."));
  svgButton->setToolTip(tr("Save the chart shown as an SVG drawing"));
  csvButton->setText(tr("Export &CSV..."));
  csvButton->setToolTip(tr("Save the numbers of every chart as CSV (UTF-8): chart,row,column,count"));
  // QDockWidget sets this action's text from the window title, so the text with its mnemonic has
  // to be set after setWindowTitle above.
  QAction* toggle = toggleViewAction();
  toggle->setText(tr("&Statistics"));
  toggle->setToolTip(tr("Show or hide the charts of the run's statistics"));
  Refresh();
}

void StatisticsView::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) Retranslate();
  QDockWidget::changeEvent(event);
}

StatisticsView::~StatisticsView() = default;

// The timer skips a hidden view, so the counts may have moved on since the last refresh.
void StatisticsView::showEvent(QShowEvent* event) {
  QDockWidget::showEvent(event);
  Refresh();
}

void StatisticsView::Refresh() {
  if (main_.EngineInUse()) {
    refreshDue_ = true;
    return;
  }
  TakeCopy();
  const qz::RunStats& s = shown_;
  shownResults_ = s.results;
  QString summary = tr("%1 results since \"Clear Results\", %2 passed the filter", nullptr, PluralCount(s.results))
                        .arg(ShownNumber(s.results, false), ShownNumber(s.passed, false));
  // In the Directed mode the chains are its hits and the tries its trials
  // (the view is refreshed while the engine is not in use).
  const bool directed = qz::DrawsDirected(e_.settings, e_.deck);
  if (s.chains > 0 && directed)
    summary += tr("; Directed: %1 hits, %2 directed trials each on average, ending of %3 cards", nullptr,
                  PluralCount(s.chains))
                   .arg(ShownNumber(s.chains, false), ShownDecimal(double(s.chainTries) / double(s.chains), 1))
                   .arg(e_.run.directedEnding);
  else if (s.chains > 0)
    summary += tr("; %1 converged chains, %2 tries each on average", nullptr, PluralCount(s.chains))
                   .arg(ShownNumber(s.chains, false), ShownDecimal(double(s.chainTries) / double(s.chains), 1));
  summaryLabel->setText(summary);
  for (StatisticsChart* chart : charts_) chart->update();
}

// The one place the window's thread reads the filed counts, while the worker
// cannot be filing.
void StatisticsView::TakeCopy() {
  if (!main_.EngineInUse()) shown_ = sink_.stats();
}

// A tab's widget is either the chart itself or, for the hexagrams, the chart's parent, so both are
// compared. The first chart is the fallback when neither matches.
StatisticsChart* StatisticsView::CurrentChart() const {
  QWidget* page = chartTabs->currentWidget();
  for (StatisticsChart* chart : charts_)
    if (chart == page || chart->parentWidget() == page) return chart;
  return charts_.front();
}

// Returns the chosen path; the callers take an empty one to mean that nothing is to be written.
// The CSV holds the numbers of every chart, so its suggested name is "stats.csv" whichever tab is
// open, while images are named after the current chart.
QString StatisticsView::AskExportPath(const QString& title, const QString& suffix, const QString& filter) {
  QFileDialog dialog(this, title, ".");
  dialog.setObjectName("StatsExportDialog");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(suffix);
  dialog.setNameFilter(filter);
  const QString stem =
      suffix == "csv" ? QStringLiteral("stats") : StatsChartFileStem(CurrentChart()->kind(), CurrentChart()->options);
  dialog.selectFile(stem + "." + suffix);
  return main_.Hooks().runFileDialog(dialog);
}

void StatisticsView::ShowError(const QString& text) { main_.Hooks().showMessage(this, text); }

bool StatisticsView::ExportPng(const QString& path) {
  TakeCopy();
  const StatisticsChart* chart = CurrentChart();
  QImage image(kExportSize, QImage::Format_RGB32);
  {
    QPainter p(&image);
    PaintStatsChart(p, QRectF(QPointF(0, 0), QSizeF(kExportSize)), shown_, chart->kind(), chart->options);
  }
  if (image.save(path, "PNG")) return true;
  ShowError(tr("The chart could not be written to %1").arg(path));
  return false;
}

bool StatisticsView::ExportSvg(const QString& path) {
  TakeCopy();
  const StatisticsChart* chart = CurrentChart();
  if (WriteSvg(path, kExportSize, StatsChartTitle(chart->kind(), chart->options), [&](QPainter& p) {
        PaintStatsChart(p, QRectF(QPointF(0, 0), QSizeF(kExportSize)), shown_, chart->kind(), chart->options);
      }))
    return true;
  ShowError(tr("The chart could not be written to %1").arg(path));
  return false;
}

bool StatisticsView::ExportCsv(const QString& path) {
  TakeCopy();
  const qz::Status written = qz::ReplaceFile(QFile::encodeName(path).toStdString(), qz::RunStatsCsv(shown_));
  if (written) return true;
  ShowError(FileErrorText(written.error));
  return false;
}
