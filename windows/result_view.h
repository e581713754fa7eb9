// SPDX-License-Identifier: GPL-3.0-or-later
// The result view: a dock that draws the result selected in either result
// list — its chain, its fold step by step and as a whole, its hexagrams — and
// copies or saves the drawing.
#pragma once

#include <QDockWidget>
#include <QPointer>

#include "result_picture.h"
#include "window_hooks.h"

class QAbstractItemView;
class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class QToolButton;
class MainWindow;

namespace qz {
struct Engine;
}

// The drawing itself; a click on a row of the trace diagram picks that step.
class ResultCanvas : public QWidget {
  Q_OBJECT

 public:
  explicit ResultCanvas(QWidget* parent = nullptr);
  void SetPicture(const qz::ResultPicture* picture, int step);
  QSize sizeHint() const override;
  // The width the drawing has to fit in: a chain wider than that is drawn
  // smaller, down to kSmallestScale, so that it is seen whole (0: no limit).
  void SetRoom(int width);
  // The scale the drawing is shown at (1: its own size).
  double Scale() const { return scale_; }

  static constexpr double kSmallestScale = 0.5;

 signals:
  void stepClicked(int step);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void Fit();

  const qz::ResultPicture* picture_ = nullptr;
  int step_ = 0;
  int room_ = 0;
  double scale_ = 1;
};

class ResultView : public QDockWidget {
  Q_OBJECT

 public:
  // Docked at the bottom of `main`, hidden; its action goes to main's View menu.
  ResultView(qz::Engine& engine, MainWindow& main, WindowHooks hooks);

  const qz::ResultPicture& Picture() const { return picture_; }
  bool HasPicture() const { return hasPicture_; }
  int Step() const;
  void SetStep(int step);
  // How many times a picture was built (it is built on selection only).
  int Builds() const { return builds_; }

  // The drawing as an image, and written as PNG or SVG; false when there is
  // no result drawn or the file could not be written.
  QImage RenderImage() const;
  bool SavePng(const QString& path) const;
  bool SaveSvg(const QString& path) const;
  void CopyToClipboard() const;

 protected:
  void changeEvent(QEvent* event) override;
  // The drawing's room follows the width of its scroll area.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Retranslate();
  void Watch(QAbstractItemView* list);
  void SelectionMoved(QAbstractItemView* list);
  void Rebuild();
  void ShowStep();
  void SaveAs(bool svg);
  void PlaceBesideMain();

  qz::Engine& e_;
  MainWindow& main_;
  WindowHooks hooks_;
  QPointer<QAbstractItemView> source_;  // the list whose selection is drawn
  bool stale_ = false;                  // the selection moved while the view was hidden
  bool placed_ = false;                 // placed clear of the main window once
  qz::ResultPicture picture_;
  bool hasPicture_ = false;
  int builds_ = 0;

  QLabel* headLabel;
  QLabel* stepLabel;
  QSlider* foldSlider;
  QToolButton* firstStepButton;
  QToolButton* previousStepButton;
  QToolButton* nextStepButton;
  QToolButton* lastStepButton;
  QPushButton* copyPictureButton;
  QPushButton* savePngButton;
  QPushButton* saveSvgButton;
  QScrollArea* canvasScroll;
  ResultCanvas* canvas;
};
