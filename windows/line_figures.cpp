// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_figures.h"

#include <QPainter>

namespace figures {

// Draws a line's state as a bar or a circle in the colours LineLook picks; both figures first fill
// their background with the face colour, so a new state covers the old one, and restore the
// painter's settings afterwards.
QColor InactiveCaption() { return QColor(0x9D, 0xB9, 0xD3); }
QColor Grey() { return QColor(0x80, 0x80, 0x80); }

Look LineLook(bool active, const QColor& face) {
  if (active) return {Qt::black, InactiveCaption(), face};
  return {InactiveCaption(), Grey(), face};
}

void DrawBar(QPainter& p, int x, int y, int state, const Look& look) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(x, y, 50, 8, look.face);
  if (state == kSolid) {
    p.fillRect(x, y, 50, 8, look.fill);
  } else if (state == kBroken) {
    // 40 % piece, 20 % gap, 40 % piece.
    p.fillRect(x, y, 20, 8, look.fill);
    p.fillRect(x + 30, y, 20, 8, look.fill);
  } else {
    // Any state other than solid or broken is drawn as open: an outline over the face colour.
    p.setPen(look.outline);
    p.setBrush(Qt::NoBrush);
    p.drawRect(x, y, 49, 7);  // a pen rectangle covers one more pixel each way
  }
  p.restore();
}

void DrawCircle(QPainter& p, int x, int y, int state, const Look& look) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(x - 8, y, 24, 8, look.face);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QPointF centre(x + 0.5, y + 4.0);
  p.setBrush(Qt::NoBrush);
  if (state == kSolid) {
    p.setPen(Qt::NoPen);
    p.setBrush(look.fill);
    p.drawEllipse(centre, 4.0, 4.0);
  } else if (state == kBroken) {
    p.setPen(QPen(look.fill, 1.0));
    // One-pixel pens at radii 3.5 and 2.5 touch, covering 2 to 4 from the centre: one ring two
    // pixels thick.
    p.drawEllipse(centre, 3.5, 3.5);
    p.drawEllipse(centre, 2.5, 2.5);
  } else {
    p.setPen(QPen(look.outline, 1.0));
    p.drawEllipse(centre, 3.5, 3.5);
  }
  p.restore();
}

}  // namespace figures
