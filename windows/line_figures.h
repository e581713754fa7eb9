// SPDX-License-Identifier: GPL-3.0-or-later
// The hexagram line figures shared by the pattern editor and the Options
// dialog: a bar for a line's first target, a small circle for its second.
#pragma once

#include <QColor>

class QPainter;

namespace figures {

// Cell states: 0 open (either), 1 broken (static element), 2 solid (mobile element).
inline constexpr int kOpen = 0;
inline constexpr int kBroken = 1;
inline constexpr int kSolid = 2;

QColor InactiveCaption();
QColor Grey();

struct Look {
  QColor fill, outline, face;
};
// Black on the inactive-caption outline while the editor is on; pale when off.
Look LineLook(bool active, const QColor& face);

// Bar of 50 x 8 with its top-left corner at (x, y).
void DrawBar(QPainter& p, int x, int y, int state, const Look& look);
// Circle of radius 4 centred at (x, y + 4).
void DrawCircle(QPainter& p, int x, int y, int state, const Look& look);

}  // namespace figures
