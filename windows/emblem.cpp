// SPDX-License-Identifier: GPL-3.0-or-later
#include "emblem.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// Paints the emblem in layers, each over the ones before: a gradient, six fanned cards, a dashed
// arc, a hexagram and a caption. Every position is a fixed pixel offset, so a change to the
// pixmap's size does not move or scale what stands on it.
constexpr int kWidth = 176;
constexpr int kHeight = 122;

void DrawCard(QPainter& p, QRectF r, const QString& face, const QColor& ink, bool lit) {
  QPainterPath path;
  path.addRoundedRect(r, 3, 3);
  p.fillPath(path, lit ? QColor(255, 250, 230) : QColor(236, 236, 228));
  p.setPen(QPen(lit ? QColor(200, 150, 30) : QColor(90, 90, 90), lit ? 1.6 : 1.0));
  p.drawPath(path);
  QFont font("DejaVu Sans");
  font.setPixelSize(11);
  font.setBold(true);
  p.setFont(font);
  p.setPen(ink);
  p.drawText(r.adjusted(3, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop, face);
}

// Line 1 at the bottom; true = solid.
void DrawHexagram(QPainter& p, QPointF origin, const bool (&solid)[6]) {
  const double width = 46, height = 6, step = 10;
  for (int i = 0; i < 6; ++i) {
    const double y = origin.y() - i * step;
    const QColor fill(235, 200, 90);
    if (solid[i]) {
      p.fillRect(QRectF(origin.x(), y, width, height), fill);
    } else {
      p.fillRect(QRectF(origin.x(), y, width * 0.42, height), fill);
      p.fillRect(QRectF(origin.x() + width * 0.58, y, width * 0.42, height), fill);
    }
  }
}

}  // namespace

QPixmap DrawEmblem() {
  QPixmap pixmap(kWidth, kHeight);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);

  QLinearGradient sky(0, 0, 0, kHeight);
  sky.setColorAt(0, QColor(18, 70, 62));
  sky.setColorAt(1, QColor(8, 34, 40));
  // Covers the whole pixmap, whose pixels are undefined until painted.
  p.fillRect(pixmap.rect(), sky);

  // A fanned chain of cards; the two that remain after the fold are lit.
  const QString faces[] = {"6\u2660", "9\u2665", "Q\u2666", "7\u2663", "K\u2660", "A\u2665"};
  const QColor red(190, 30, 40), black(20, 20, 20);
  for (int i = 0; i < 6; ++i) {
    const bool lit = i == 0 || i == 5;
    const QColor ink = faces[i].endsWith(QChar(0x2665)) || faces[i].endsWith(QChar(0x2666)) ? red : black;
    p.save();
    // Moving before rotating turns each card about its own top left corner: card 0 at (14, 70) by
    // -12 degrees, card 5 at (84, 35) by 8.
    p.translate(14 + i * 14, 70 - i * 7);
    p.rotate(-12 + i * 4);
    DrawCard(p, QRectF(0, 0, 26, 36), faces[i], ink, lit);
    p.restore();
  }

  // The fold, as an arc from the first card to the last.
  p.setPen(QPen(QColor(235, 200, 90, 180), 1.4, Qt::DashLine));
  QPainterPath arc(QPointF(24, 110));
  arc.cubicTo(QPointF(50, 122), QPointF(100, 112), QPointF(98, 84));
  p.drawPath(arc);

  const bool lines[6] = {true, false, true, true, false, true};
  DrawHexagram(p, QPointF(120, 92), lines);

  QFont font("DejaVu Sans");
  font.setPixelSize(10);
  font.setBold(true);
  p.setFont(font);
  p.setPen(QColor(235, 200, 90));
  p.drawText(QRectF(112, 100, 62, 16), Qt::AlignCenter, "QZ");
  return pixmap;
}
