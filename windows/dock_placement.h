// Where a view that opens as a window of its own goes the first time it is
// shown: beside the main window, never over its controls.
#pragma once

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
BesidePlacement PlaceBeside(const QRect& main, const QSize& view, const QRect& free, int minimum);

// Moves `view` (a floating dock or a window) beside `main` as PlaceBeside
// says, when it stands over `main` now; false when it was left where it is.
bool MoveBeside(QWidget& view, QWidget& main);
