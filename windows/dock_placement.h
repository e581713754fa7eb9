// SPDX-License-Identifier: GPL-3.0-or-later
// Where a view that opens as a window of its own goes the first time it is
// shown: beside the main window, never over its controls.
#pragma once

#include <QList>
#include <QRect>

class QWidget;

struct BesidePlacement {
  QRect view;  // the view's frame
  QRect main;  // the main window's frame, moved aside when the screen needed it
};

// Places a frame of `view`'s size beside `main` on the screen's free area
// `free`: to the right when there is room, else to the left; when neither
// side has room, `main` moves towards the left edge to make it, and the view
// is narrowed (not below `minimum` wide) and shortened to the room there is,
// staying on the screen.
// The views already open (`others`) are kept clear of as well: the view goes
// beside the main window or beside one of them where it fits whole or
// narrowed to `minimum`, before the main window is moved for it.
BesidePlacement PlaceBeside(const QRect& main, const QSize& view, const QRect& free, int minimum,
                            const QList<QRect>& others = {});

// Moves `view` (a floating dock or a window) beside `main` as PlaceBeside
// says, when it stands over `main` or over one of `others` that is shown
// now; false when it was left where it is.
bool MoveBeside(QWidget& view, QWidget& main, const QList<QWidget*>& others = {});
