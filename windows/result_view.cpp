// SPDX-License-Identifier: GPL-3.0-or-later
#include "result_view.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "dock_placement.h"
#include "engine.h"
#include "main_window.h"
#include "qt_text.h"
#include "result_list_model.h"
#include "result_painter.h"
#include "svg_labels.h"

// Shows the picked result in a dock and lets the user walk through its fold, copy it or save it. A
// new current row in either watched list marks the view stale, and the picture is built from the
// engine's data once the view is visible and the engine free. The slider holds the current step:
// buttons and canvas clicks move it, and its change refreshes labels, buttons and canvas. The
// canvas only borrows the view's picture. Screen, image and SVG share one paint routine, but only
// the screen is scaled to the room available.
ResultCanvas::ResultCanvas(QWidget* parent) : QWidget(parent) { setObjectName("resultCanvas"); }

// The pointer is kept, not the picture, so the picture must outlive its use here; null shows the
// hint text. The size is fitted again even for the same pointer, because the view rebuilds its
// picture in place.
void ResultCanvas::SetPicture(const qz::ResultPicture* picture, int step) {
  picture_ = picture;
  step_ = step;
  Fit();
  update();
}

void ResultCanvas::SetRoom(int width) {
  if (width == room_) return;
  room_ = width;
  Fit();
}

// Shrinks, never enlarges. A drawing 996 wide in a room of 800 gets a scale of about 0.8; in a
// room of 400 it stops at 0.5, is 498 wide and has to be scrolled. The width is rounded down to
// stay within the room, the height up so that the bottom is not cut.
void ResultCanvas::Fit() {
  const QSize own = picture_ ? ResultPictureSize(*picture_) : QSize(420, 60);
  scale_ = picture_ && room_ > 0 && own.width() > room_ ? std::max(kSmallestScale, double(room_) / own.width()) : 1.0;
  setFixedSize(int(own.width() * scale_), int(std::ceil(own.height() * scale_)));
  update();
}

QSize ResultCanvas::sizeHint() const {
  const QSize own = picture_ ? ResultPictureSize(*picture_) : QSize(420, 60);
  return QSize(int(own.width() * scale_), int(std::ceil(own.height() * scale_)));
}

void ResultCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (picture_) {
    painter.fillRect(rect(), Qt::white);
    painter.scale(scale_, scale_);
    PaintResultPicture(painter, *picture_, step_);
    return;
  }
  painter.fillRect(rect(), Qt::white);
  painter.drawText(rect().adjusted(12, 0, 0, 0), Qt::AlignVCenter, tr("Select a result in a list to draw it here."));
}

void ResultCanvas::mousePressEvent(QMouseEvent* event) {
  if (!picture_) return;
  // The click comes in widget pixels; dividing by the scale returns it to the coordinates the
  // trace rows are laid out in.
  const QPoint at = (event->position() / scale_).toPoint();
  if (const int step = TraceStepAt(*picture_, at); step >= 0) emit stepClicked(step);
}

namespace {

QToolButton* MakeStepButton(const char* name, const QString& text, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(text);
  // Holding the button down goes on stepping, as each repeat sends another click.
  button->setAutoRepeat(true);
  return button;
}

QPushButton* MakeButton(const char* name, QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->setObjectName(name);
  return button;
}

}  // namespace

// Builds the widgets without their translated texts, then connects them, and leaves the texts to
// Retranslate at the end, when all the widgets it touches exist.
ResultView::ResultView(qz::Engine& engine, MainWindow& main, WindowHooks hooks)
    : QDockWidget(&main), e_(engine), main_(main), hooks_(std::move(hooks)) {
  hooks_.Complete();
  setObjectName("ResultView");
  auto* body = new QWidget(this);
  body->setObjectName("resultViewBody");
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(4, 4, 4, 4);

  auto* controls = new QHBoxLayout();
  headLabel = new QLabel(body);
  headLabel->setObjectName("headLabel");
  firstStepButton = MakeStepButton("firstStepButton", "|<", body);
  previousStepButton = MakeStepButton("previousStepButton", "<", body);
  foldSlider = new QSlider(Qt::Horizontal, body);
  foldSlider->setObjectName("foldSlider");
  foldSlider->setMinimumWidth(160);
  foldSlider->setPageStep(5);
  nextStepButton = MakeStepButton("nextStepButton", ">", body);
  lastStepButton = MakeStepButton("lastStepButton", ">|", body);
  copyPictureButton = MakeButton("copyPictureButton", body);
  savePngButton = MakeButton("savePngButton", body);
  saveSvgButton = MakeButton("saveSvgButton", body);
  controls->addWidget(headLabel);
  controls->addSpacing(12);
  // The casts give the list a single element type, which the loop needs to deduce it.
  for (QWidget* w : {static_cast<QWidget*>(firstStepButton), static_cast<QWidget*>(previousStepButton),
                     static_cast<QWidget*>(foldSlider), static_cast<QWidget*>(nextStepButton),
                     static_cast<QWidget*>(lastStepButton)})
    controls->addWidget(w);
  controls->addStretch(1);
  controls->addWidget(copyPictureButton);
  controls->addWidget(savePngButton);
  controls->addWidget(saveSvgButton);
  column->addLayout(controls);

  stepLabel = new QLabel(body);
  stepLabel->setObjectName("stepLabel");
  column->addWidget(stepLabel);

  canvasScroll = new QScrollArea(body);
  canvasScroll->setObjectName("canvasScroll");
  canvasScroll->setBackgroundRole(QPalette::Base);
  canvas = new ResultCanvas(canvasScroll);
  // The scroll area is not set to resize its widget, so the canvas keeps the fixed size Fit gives
  // it.
  canvasScroll->setWidget(canvas);
  canvasScroll->installEventFilter(this);
  column->addWidget(canvasScroll, 1);
  setWidget(body);

  // The one path to a redraw on a step change: the buttons and the canvas only set the slider's
  // value.
  connect(foldSlider, &QSlider::valueChanged, this, &ResultView::ShowStep);
  connect(firstStepButton, &QToolButton::clicked, this, [this] { SetStep(0); });
  connect(previousStepButton, &QToolButton::clicked, this, [this] { SetStep(Step() - 1); });
  connect(nextStepButton, &QToolButton::clicked, this, [this] { SetStep(Step() + 1); });
  connect(lastStepButton, &QToolButton::clicked, this, [this] { SetStep(foldSlider->maximum()); });
  connect(canvas, &ResultCanvas::stepClicked, this, &ResultView::SetStep);
  connect(copyPictureButton, &QPushButton::clicked, this, &ResultView::CopyToClipboard);
  connect(savePngButton, &QPushButton::clicked, this, [this] { SaveAs(false); });
  connect(saveSvgButton, &QPushButton::clicked, this, [this] { SaveAs(true); });
  connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
    // Selections made while the view was hidden are drawn now, and only the last of them.
    if (visible && stale_) Rebuild();
    // Once the window system has placed it.
    if (visible && isFloating() && !placed_) QTimer::singleShot(0, this, &ResultView::PlaceBesideMain);
  });

  // A pick made while the engine was in use is drawn once it is free.
  connect(&main, &MainWindow::engineFree, this, [this] {
    if (stale_ && isVisible()) Rebuild();
  });
  Watch(main.AllResultsList());
  Watch(main.FilteredResultsList());

  main.addDockWidget(Qt::BottomDockWidgetArea, this);
  // The drawing of a whole chain is wider than the main window: the view
  // starts as a window of its own, and docks at the bottom when dragged there.
  setFloating(true);
  resize(1040, 660);
  hide();
  QAction* toggle = toggleViewAction();
  toggle->setObjectName("ResultView1");
  // Opened from the menu, the view takes the focus: its keys work at once.
  connect(toggle, &QAction::triggered, this, [this](bool shown) {
    // triggered comes from the user's choice, not from code that shows the dock, so the focus is
    // not taken in other cases. The timer waits until the event loop runs again, after the dock
    // has been shown.
    if (shown)
      QTimer::singleShot(0, this, [this] {
        activateWindow();
        foldSlider->setFocus(Qt::OtherFocusReason);
      });
  });
  main.ViewMenu()->addAction(toggle);
  Retranslate();
}

void ResultView::Retranslate() {
  setWindowTitle(tr("Result"));
  headLabel->setToolTip(tr("The result drawn: the one selected in the list of all results or the filtered one"));
  firstStepButton->setToolTip(tr("The whole chain, before the first step (Home)"));
  previousStepButton->setToolTip(tr("One step back (Left arrow on the slider)"));
  foldSlider->setToolTip(tr("The fold step shown; arrow keys, Page Up/Down, Home and End move it"));
  nextStepButton->setToolTip(tr("One step on (Right arrow on the slider)"));
  lastStepButton->setToolTip(tr("The chain after the last step (End)"));
  copyPictureButton->setText(tr("Copy"));
  copyPictureButton->setToolTip(tr("Copy the drawing to the clipboard as an image"));
  savePngButton->setText(tr("Save PNG..."));
  savePngButton->setToolTip(tr("Save the drawing as a PNG image"));
  saveSvgButton->setText(tr("Save SVG..."));
  saveSvgButton->setToolTip(tr("Save the drawing as an SVG image"));
  stepLabel->setToolTip(tr("The step shown in the middle row of the drawing"));
  canvas->setToolTip(tr("Click a row of the whole fold to show that step"));
  QAction* toggle = toggleViewAction();
  toggle->setText(tr("&Result"));
  toggle->setToolTip(tr("Show or hide the drawing of the selected result"));
  // The head and step labels are built from translated text too, so they are written again at the
  // current step.
  ShowStep();
  canvas->update();
}

void ResultView::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) Retranslate();
  QDockWidget::changeEvent(event);
}

bool ResultView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == canvasScroll && event->type() == QEvent::Resize) {
    // Room kept for the vertical scroll bar, so that its coming and going
    // does not change the scale it came from.
    const int bar = canvasScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, canvasScroll);
    // For example, a scroll area 1000 wide with a frame of 1 and a bar of 17 leaves a room of 981,
    // whether or not the bar is showing.
    canvas->SetRoom(canvasScroll->width() - 2 * canvasScroll->frameWidth() - bar);
  }
  return QDockWidget::eventFilter(watched, event);
}

void ResultView::PlaceBesideMain() {
  // Checked again because the call is deferred: the view may have been hidden or docked since the
  // timer was set.
  if (placed_ || !isFloating() || !isVisible()) return;
  placed_ = true;
  // Shown for the first time over the main window: moved beside it.
  MoveBeside(*this, main_, {main_.findChild<QWidget*>("StatisticsView")});
}

// Listens to the selection model the list has at this moment, so the list needs its model first,
// and a later setModel would need another Watch. An invalid current row is ignored, which leaves
// the last drawing in place when a list is emptied.
void ResultView::Watch(QAbstractItemView* list) {
  connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this, list](const QModelIndex& current) {
    if (current.isValid()) SelectionMoved(list);
  });
}

void ResultView::SelectionMoved(QAbstractItemView* list) {
  source_ = list;
  stale_ = true;
  if (isVisible()) Rebuild();
}

// Reads the engine's settings, deck, task and lists, so it gives up while the engine is in use.
// The stale mark then stays set, and the engineFree signal brings it back here.
void ResultView::Rebuild() {
  if (main_.EngineInUse()) return;  // stays stale
  stale_ = false;
  if (!source_) return;
  const auto* model = qobject_cast<const ResultListModel*>(source_->model());
  const QModelIndex current = source_->currentIndex();
  if (!model || !current.isValid()) return;
  const qz::ResultList& list = source_ == main_.AllResultsList() ? e_.allResults : e_.filteredResults;
  ++builds_;
  // The model turns the row into a line of the list. False means the line belongs to no result,
  // and ShowStep then clears the drawing.
  hasPicture_ = qz::PictureOfListLine(e_.settings, e_.deck, e_.task, list, model->LineOfRow(current.row()), picture_);
  // Changing range and value could each call ShowStep through valueChanged, with the slider only
  // half set up. Blocked, it is called once below, also when the value was 0 already and no signal
  // would come.
  const QSignalBlocker block(foldSlider);
  foldSlider->setRange(0, hasPicture_ ? int(picture_.steps.size()) : 0);
  foldSlider->setValue(0);
  ShowStep();
}

int ResultView::Step() const { return foldSlider->value(); }

// The clamp lets the buttons ask for one step too many: Step() - 1 at step 0 stays at 0.
void ResultView::SetStep(int step) { foldSlider->setValue(std::clamp(step, 0, foldSlider->maximum())); }

// Brings everything but the slider's own value in line with the picture and the step. Without a
// picture all controls are disabled and the canvas lets go of its pointer.
void ResultView::ShowStep() {
  const bool on = hasPicture_;
  for (QWidget* w : {static_cast<QWidget*>(firstStepButton), static_cast<QWidget*>(previousStepButton),
                     static_cast<QWidget*>(foldSlider), static_cast<QWidget*>(nextStepButton),
                     static_cast<QWidget*>(lastStepButton), static_cast<QWidget*>(copyPictureButton),
                     static_cast<QWidget*>(savePngButton), static_cast<QWidget*>(saveSvgButton)})
    w->setEnabled(on);
  if (!on) {
    headLabel->setText(source_ ? tr("The selected line belongs to no result") : tr("No result selected"));
    stepLabel->clear();
    canvas->SetPicture(nullptr, 0);
    return;
  }
  const int steps = int(picture_.steps.size());
  headLabel->setText(tr("Result %1  L(F) = %2").arg(ToQ(picture_.headLine)).arg(picture_.transitCount));
  stepLabel->setText(ResultStepText(picture_, Step()));
  firstStepButton->setEnabled(Step() > 0);
  previousStepButton->setEnabled(Step() > 0);
  // The slider runs from 0 to the number of steps, both included, so a fold of 34 steps has 35
  // positions and the last shows the chain that is left.
  nextStepButton->setEnabled(Step() < steps);
  lastStepButton->setEnabled(Step() < steps);
  canvas->SetPicture(&picture_, Step());
}

// Twice the drawing's size in pixels with a ratio of 2, so painting still uses the drawing's own
// coordinates: 996 by 534 becomes 1992 by 1068 pixels. The scale on screen plays no part. Without
// a picture the image is null, which the callers test for.
QImage ResultView::RenderImage() const {
  if (!hasPicture_) return {};
  const QSize size = ResultPictureSize(picture_);
  QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(2);
  image.fill(Qt::white);
  QPainter painter(&image);
  PaintResultPicture(painter, picture_, Step());
  return image;
}

bool ResultView::SavePng(const QString& path) const {
  const QImage image = RenderImage();
  return !image.isNull() && image.save(path, "PNG");
}

bool ResultView::SaveSvg(const QString& path) const {
  if (!hasPicture_) return false;
  // The drawing goes out at its own size and at the step now shown, as in the PNG.
  return WriteSvg(path, ResultPictureSize(picture_), tr("Result %1").arg(ToQ(picture_.headLine)),
                  [this](QPainter& painter) { PaintResultPicture(painter, picture_, Step()); });
}

void ResultView::CopyToClipboard() const {
  const QImage image = RenderImage();
  if (!image.isNull()) QApplication::clipboard()->setImage(image);
}

void ResultView::SaveAs(bool svg) {
  QFileDialog dialog(this, svg ? tr("Save the drawing as SVG") : tr("Save the drawing as PNG"), ".");
  dialog.setObjectName("SavePictureDialog");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(svg ? tr("SVG images (*.svg)") : tr("PNG images (*.png)"));
  dialog.setDefaultSuffix(svg ? "svg" : "png");
  const QString path = hooks_.runFileDialog(dialog);
  // An empty path means that no file was chosen, so nothing is written and no message appears.
  if (path.isEmpty()) return;
  if (!(svg ? SaveSvg(path) : SavePng(path))) hooks_.showMessage(this, tr("Cannot write %1").arg(path));
}
