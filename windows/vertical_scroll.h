// SPDX-License-Identifier: GPL-3.0-or-later
// A scroll area that scrolls only up and down: as wide as its content needs
// to show its texts whole, and low enough to dock under the main window's
// lists on a small screen, where the content scrolls.
#pragma once

#include <QScrollArea>

class VerticalScroll : public QScrollArea {
  Q_OBJECT

 public:
  // Holds `content`, which follows the area's width and height, never lower
  // than its minimum.
  VerticalScroll(QWidget* content, QWidget* parent);
  // The content's minimum width with room for the scroll bar; kMinimumHeight high.
  QSize minimumSizeHint() const override;

  static constexpr int kMinimumHeight = 140;

 protected:
  // The content's texts changed (a language switch): the area's own hints
  // follow, which a scroll area does not pass on by itself.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Fit();
};
