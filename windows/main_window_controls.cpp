// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's controls and menus, built once, and their texts in the
// language shown.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <utility>
#include <vector>

#include "about_box.h"
#include "break_confirmation.h"
#include "captions.h"
#include "card_grid.h"
#include "card_grid_keys.h"
#include "config.h"
#include "engine.h"
#include "filter.h"
#include "filter_dialog.h"
#include "main_window.h"
#include "mode_names.h"
#include "notation.h"
#include "options.h"
#include "options_dialog.h"
#include "progress_window.h"
#include "qt_text.h"
#include "result_list.h"
#include "result_list_model.h"
#include "run_control.h"
#include "run_plan.h"
#include "start_up.h"
#include "task_check.h"
#include "task_file.h"
#include "version.h"
#include "window_state.h"

namespace {

// The filter summary shows five lines without scrolling; the top panel is as
// high as that needs.
constexpr int kSummaryListHeight = 92;
constexpr int kTaskGroupHeight = 56;
constexpr int kStatusMs = 250;

QPushButton* MakeButton(const char* name, QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->setObjectName(name);
  return button;
}

QCheckBox* MakeCheckBox(const char* name, bool checked, QWidget* parent) {
  auto* box = new QCheckBox(parent);
  box->setObjectName(name);
  box->setChecked(checked);
  return box;
}

QListView* MakeResultView(const char* name, QAbstractItemModel* model, QWidget* parent) {
  auto* view = new QListView(parent);
  view->setObjectName(name);
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPixelSize(11);
  view->setFont(font);
  view->setUniformItemSizes(true);
  view->setItemDelegate(new ResultLineDelegate(view));
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setModel(model);
  view->viewport()->setMouseTracking(true);
  // The bars change with every refresh of a running list; the plain style draws
  // them with a few flat rectangles where the default one fills gradients.
  static QStyle* const plainBars = QStyleFactory::create("Windows");
  if (plainBars) {
    view->verticalScrollBar()->setStyle(plainBars);
    view->horizontalScrollBar()->setStyle(plainBars);
  }
  return view;
}

}  // namespace

// ---------------------------------------------------------------------------
// Controls

void MainWindow::CreateControls() {
  mainPanel = new QFrame(this);
  mainPanel->setObjectName("Panel1");
  mainPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setCentralWidget(mainPanel);
  auto* layout = new QVBoxLayout(mainPanel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  // The keys are the window's own children, placed in its client area over
  // "Cards"; made first, the grid is the first stop of the Tab order.
  keys_ = new CardGridKeys(e_.grid, mainPanel);
  connect(keys_, &CardGridKeys::keyClicked, this, &MainWindow::CardKeyClick);
  layout->addWidget(CreateTopPanel());
  layout->addWidget(CreateResultsGroup(), 1);

  // A Run's ticks run one after another on the worker; between two of them
  // the window handles what came meanwhile (the timer fires as soon as the
  // event loop has nothing else to do) and reads the engine.
  runTimer = new QTimer(this);
  runTimer->setObjectName("Timer1");
  runTimer->setInterval(0);
  runTimer->setSingleShot(true);
  connect(runTimer, &QTimer::timeout, this, &MainWindow::StartTick);
  connect(&worker_, &EngineWorker::finished, this, &MainWindow::WorkerFinished);

  // The status line and its own clock: a few times a second is enough for a
  // pace and a size, and it keeps going through a listing of the placements
  // (whose count the listing publishes as it goes).
  statusLine = new QLabel(this);
  statusLine->setObjectName("StatusLine");
  statusBar()->addWidget(statusLine, 1);
  statusTimer = new QTimer(this);
  statusTimer->setObjectName("StatusTimer");
  statusTimer->setInterval(kStatusMs);
  connect(statusTimer, &QTimer::timeout, this, &MainWindow::RefreshStatus);
  statusTimer->start();

  listMenu = new QMenu(this);
  listMenu->setObjectName("PopupMenu1");
  saveResultAction = listMenu->addAction(QString(), this, &MainWindow::SavePickedResult);
  saveResultAction->setObjectName("Save2");
  saveAllResultsAction = listMenu->addAction(QString(), this, &MainWindow::SaveAllResultsOfList);
  saveAllResultsAction->setObjectName("Saveallresults1");
}

QWidget* MainWindow::CreateTopPanel() {
  topPanel = new QWidget(mainPanel);
  topPanel->setObjectName("Panel3");
  topPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* column = new QVBoxLayout(topPanel);
  column->setContentsMargins(1, 1, 1, 0);
  column->setSpacing(2);
  auto* row = new QHBoxLayout;
  row->setSpacing(2);
  column->addLayout(row, 1);

  cardsGroup = new QGroupBox(topPanel);
  cardsGroup->setObjectName("GroupBox1");
  cardsGroup->setFixedWidth(CardsGroupWidth(e_.grid));
  row->addWidget(cardsGroup);

  filterGroup = new QGroupBox(topPanel);
  filterGroup->setObjectName("GroupBox3");
  row->addWidget(filterGroup, 1);
  auto* filterColumn = new QVBoxLayout(filterGroup);
  filterColumn->setContentsMargins(4, 2, 4, 4);
  filterColumn->setSpacing(2);
  filterSummaryList = new QListWidget(filterGroup);
  filterSummaryList->setObjectName("ListBox3");
  filterSummaryList->setFocusPolicy(Qt::NoFocus);
  filterSummaryList->setFixedHeight(kSummaryListHeight);
  filterColumn->addWidget(filterSummaryList, 1);
  auto* variantsRow = new QHBoxLayout;
  filterColumn->addLayout(variantsRow);
  variantsPanel = new QFrame(filterGroup);
  variantsPanel->setObjectName("Panel2");
  variantsPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  auto* panel2Layout = new QHBoxLayout(variantsPanel);
  panel2Layout->setContentsMargins(4, 1, 4, 1);
  variantsLabel = new QLabel(variantsPanel);
  variantsLabel->setObjectName("Label2");
  panel2Layout->addWidget(variantsLabel);
  variantsRow->addWidget(variantsPanel, 1);
  changeFilterButton = MakeButton("BtChange", filterGroup);
  variantsRow->addWidget(changeFilterButton);

  taskGroup = new QGroupBox(topPanel);
  taskGroup->setObjectName("GroupBox2");
  taskGroup->setFixedHeight(kTaskGroupHeight);
  column->addWidget(taskGroup);
  auto* taskRow = new QHBoxLayout(taskGroup);
  taskRow->setContentsMargins(6, 2, 6, 6);
  taskEdit = new QLineEdit(taskGroup);
  taskEdit->setObjectName("Edit1");
  taskEdit->setReadOnly(true);
  taskEdit->installEventFilter(this);
  taskRow->addWidget(taskEdit, 1);
  deleteSelectedButton = MakeButton("BtDelSel", taskGroup);
  deleteSelectedButton->setEnabled(false);
  deleteSelectedButton->setFocusPolicy(Qt::NoFocus);  // pressing it must not clear the selection it acts on
  stepButton = MakeButton("BtStep", taskGroup);
  stepButton->setEnabled(false);
  runButton = MakeButton("BtRun", taskGroup);
  runButton->setEnabled(false);
  clearTaskButton = MakeButton("BtClearTask", taskGroup);
  for (QPushButton* button : {deleteSelectedButton, stepButton, runButton, clearTaskButton}) taskRow->addWidget(button);

  connect(changeFilterButton, &QPushButton::clicked, this, &MainWindow::ChangeFilter);
  connect(deleteSelectedButton, &QPushButton::clicked, this, &MainWindow::DeleteSelectedTokens);
  // "delete selected" follows the selection however it is made: the mouse,
  // the keyboard, or the task text replaced after a deletion.
  connect(taskEdit, &QLineEdit::selectionChanged, this, &MainWindow::FollowTaskSelection);
  connect(stepButton, &QPushButton::clicked, this, &MainWindow::StepOrStop);
  connect(runButton, &QPushButton::clicked, this, &MainWindow::RunOrStop);
  // Run / Stop on F5 and a step on F6, wherever the focus is in the program
  // (the progress window, a view) but in a modal dialog; a key does what a
  // click on the button would, and nothing while it is off.
  for (auto [key, button] : {std::pair{Qt::Key_F5, runButton}, std::pair{Qt::Key_F6, stepButton}}) {
    auto* shortcut = new QShortcut(QKeySequence(key), this);
    shortcut->setContext(Qt::ApplicationShortcut);
    connect(shortcut, &QShortcut::activated, button, [target = button] {
      if (target->isEnabled()) target->click();
    });
  }
  connect(clearTaskButton, &QPushButton::clicked, this, &MainWindow::ClearTask);
  return topPanel;
}

QWidget* MainWindow::CreateResultsGroup() {
  resultsGroup = new QGroupBox(mainPanel);
  resultsGroup->setObjectName("GroupBox6");
  auto* layout = new QVBoxLayout(resultsGroup);
  layout->setContentsMargins(4, 2, 4, 4);
  resultsSplitter = new QSplitter(Qt::Vertical, resultsGroup);
  resultsSplitter->setObjectName("Splitter1");
  resultsSplitter->setChildrenCollapsible(false);
  layout->addWidget(resultsSplitter);

  allGroup = new QGroupBox(resultsSplitter);
  allGroup->setObjectName("GroupBox4");
  auto* allColumn = new QVBoxLayout(allGroup);
  allColumn->setContentsMargins(4, 2, 4, 4);
  allColumn->setSpacing(2);
  allModel_ = new ResultListModel(e_.allResults, this);
  allList = MakeResultView("ListBox1", allModel_, allGroup);
  allColumn->addWidget(allList, 1);
  auto* switches = new QHBoxLayout;
  allColumn->addLayout(switches);
  clearAtThresholdBox = MakeCheckBox("CheckBox4", true, allGroup);
  autosaveLabel = new QLabel(allGroup);
  autosaveLabel->setObjectName("Label1");
  autosaveAllBox = MakeCheckBox("CheckBox2", false, allGroup);
  autosaveFilteredBox = MakeCheckBox("CheckBox3", true, allGroup);
  clearResultsButton = MakeButton("BtClearResults", allGroup);
  switches->addWidget(clearAtThresholdBox);
  switches->addSpacing(16);
  switches->addWidget(autosaveLabel);
  switches->addWidget(autosaveAllBox);
  switches->addWidget(autosaveFilteredBox);
  switches->addStretch(1);
  switches->addWidget(clearResultsButton);

  filteredGroup = new QGroupBox(resultsSplitter);
  filteredGroup->setObjectName("GroupBox5");
  auto* filteredColumn = new QVBoxLayout(filteredGroup);
  filteredColumn->setContentsMargins(4, 2, 4, 4);
  filteredModel_ = new ResultListModel(e_.filteredResults, this);
  filteredList = MakeResultView("ListBox2", filteredModel_, filteredGroup);
  filteredColumn->addWidget(filteredList);
  resultsSplitter->setStretchFactor(0, 1);
  resultsSplitter->setStretchFactor(1, 1);

  for (QListView* list : {allList, filteredList}) {
    list->viewport()->installEventFilter(this);
    list->installEventFilter(this);
  }
  connect(autosaveAllBox, &QCheckBox::toggled, this, [this](bool on) { qz::SetAutosaveAll(e_.settings, on); });
  connect(autosaveFilteredBox, &QCheckBox::toggled, this,
          [this](bool on) { qz::SetAutosaveFiltered(e_.settings, on); });
  connect(clearAtThresholdBox, &QCheckBox::toggled, this,
          [this](bool on) { qz::SetClearAtThreshold(e_.settings, on); });
  connect(clearResultsButton, &QPushButton::clicked, this, &MainWindow::ClearResults);
  return resultsGroup;
}

void MainWindow::CreateMenus() {
  // Mnemonics for the menus and their items, the standard keys for Open,
  // Save and Quit.
  QMenu* file = fileMenu = menuBar()->addMenu(QString());
  file->setObjectName("File1");
  openAction = file->addAction(QString(), this, &MainWindow::OpenTask);
  openAction->setShortcut(QKeySequence::Open);
  openAction->setObjectName("Open1");
  file->addSeparator();
  saveAction = file->addAction(QString(), this, &MainWindow::SaveTask);
  saveAction->setShortcut(QKeySequence::Save);
  saveAction->setObjectName("Save1");
  file->addSeparator();
  quitAction = file->addAction(QString(), this, &MainWindow::Quit);
  quitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  quitAction->setObjectName("Quit1");
  // The menu title itself is the command.
  optionsAction = menuBar()->addAction(QString(), this, &MainWindow::ShowOptions);
  optionsAction->setObjectName("Options1");
  viewMenu = menuBar()->addMenu(QString());
  viewMenu->setObjectName("View1");
  QMenu* help = helpMenu = menuBar()->addMenu(QString());
  help->setObjectName("Help1");
  aboutAction = help->addAction(QString(), this, &MainWindow::ShowAbout);
  aboutAction->setObjectName("About1");
}

// Every text of the window in the language shown; the captions the engine
// gives are shown again, translated.
void MainWindow::Retranslate() {
  setWindowTitle(tr("QZ calculator v%1").arg(qz::kVersion));
  statusLine->setToolTip(tr("While working: the pace, the time run and the sizes of the logs"));
  saveResultAction->setText(tr("Save result..."));
  saveAllResultsAction->setText(tr("Save all results..."));
  cardsGroup->setTitle(tr("Cards"));
  filterGroup->setTitle(tr("Filtering Settings"));
  changeFilterButton->setText(tr("Change"));
  deleteSelectedButton->setText(tr("delete selected"));
  // Run and step show what a click does now: start or stop.
  runButton->setText(e_.run.InRun() ? tr("Stop") : tr("Run"));
  stepButton->setText(e_.run.InStep() ? tr("stop") : tr("step"));
  runButton->setToolTip(tr("Start drawing chains, or stop the Run (F5)"));
  stepButton->setToolTip(tr("Draw until one chain converges, once (F6)"));
  clearTaskButton->setText(tr("Clear Task"));
  allGroup->setTitle(tr("All"));
  autosaveLabel->setText(tr("Autosave:"));
  autosaveAllBox->setText(tr("all"));
  autosaveFilteredBox->setText(tr("filtered"));
  clearResultsButton->setText(tr("Clear Results"));
  fileMenu->setTitle(tr("&File"));
  openAction->setText(tr("&Open"));
  saveAction->setText(tr("&Save"));
  quitAction->setText(tr("&Quit"));
  optionsAction->setText(tr("O&ptions"));
  viewMenu->setTitle(tr("&View"));
  helpMenu->setTitle(tr("&Help"));
  aboutAction->setText(tr("&About"));
  // The counters and the label are the worker's while it runs: its next
  // return shows them in the new language.
  if (!EngineInUse()) {
    ShowResultsCaption(ResultsCaptionText(e_.run.RN, e_.run.CN));
    ShowFilteredCaption(FilteredCaptionText(e_.run.filteredCount));
    ShowVariantsLabel(VariantsLabelText(!e_.variants.label.empty(), e_.variants.variantCount));
    RefreshSummary();  // the modes' names
  }
  ShowTaskCaption(TaskCaptionText(e_.grid.taskLength));
  ShowClearCaption(clearThreshold_);
  keys_->RetranslateToolTips();
  RefreshStatus();
}
