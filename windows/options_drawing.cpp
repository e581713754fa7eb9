// SPDX-License-Identifier: GPL-3.0-or-later
#include "options_drawing.h"

#include <QPainter>

#include "line_figures.h"

// Paints the rank-and-suit tick grid and the picture of the six lines. Both widgets keep a
// reference to the same OptionsWork and read it at each paint, so that object must outlive them
// and a change to it shows only after a repaint.
TickGridBox::TickGridBox(const qz::OptionsWork& work, QWidget* parent) : QWidget(parent), work_(work) {
  setObjectName("PaintBox1");
}

void TickGridBox::paintEvent(QPaintEvent*) {
  // Drawn whole on the page's own background: a tick that goes is not painted.
  QPainter p(this);
  p.setPen(QPen(Qt::black, 1));
  for (int j = 1; j <= 5; ++j) p.drawLine(37, 20 * j + 22, 277, 20 * j + 22);
  for (int j = 1; j <= 13; ++j) p.drawLine(20 * j + 17, 42, 20 * j + 17, 122);
  for (int s = 1; s <= 4; ++s)
    for (int k = 1; k <= 12; ++k) {
      if (!work_.rankInUse[size_t(k - 1)] || !work_.suitInUse[size_t(s - 1)]) continue;
      // The loops count from 1: k = 1, s = 1 gives x = 47, y = 55, the low point of a tick inside
      // the cell from (37, 42) to (57, 62).
      const int x = 20 * k + 27;
      const int y = 20 * s + 35;
      const QPoint tick[3] = {{x - 3, y - 5}, {x, y}, {x + 5, y - 10}};
      p.drawPolyline(tick, 3);
    }
}

AssignmentImage::AssignmentImage(const qz::OptionsWork& work, QWidget* parent) : QWidget(parent), work_(work) {
  setObjectName("Image1");
}

void AssignmentImage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const figures::Look look = figures::LineLook(complete_, Qt::transparent);
  for (int i = 1; i <= 6; ++i) {
    const int y = 12 * (6 - i) + 25;
    figures::DrawBar(p, 18, y, qz::TargetHeld(work_, i, 1) ? figures::kSolid : figures::kOpen, look);
    figures::DrawCircle(p, 78, y, qz::TargetHeld(work_, i, 2) ? figures::kSolid : figures::kOpen, look);
  }
  // Connector i joins the target cells at the page edges to line 7 - i.
  const int w = width();
  p.setPen(QPen(Qt::black, 1));
  for (int i = 1; i <= 6; ++i) {
    const QPoint left[3] = {{17, 12 * i + 17}, {4, 20 * i - 10}, {0, 20 * i - 10}};
    const QPoint right[3] = {{82, 12 * i + 17}, {w - 4, 20 * i - 10}, {w, 20 * i - 10}};
    p.drawPolyline(left, 3);
    p.drawPolyline(right, 3);
  }
}
