#include "dock_placement.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

constexpr int kMinimumWidth = 360;

}  // namespace

BesidePlacement PlaceBeside(const QRect& main, const QSize& view, const QRect& free, int minimum) {
  BesidePlacement p{QRect(QPoint(), view), main};
  const int right = free.right() - main.right();
  const int left = main.left() - free.left();
  if (right < view.width() && left >= view.width()) {
    p.view.moveRight(main.left() - 1);
  } else {
    if (right < view.width()) {
      // Make room on the right by moving the main window left, as far as the
      // screen lets it; what is still missing comes off the view's width.
      p.main.moveLeft(std::max(free.left(), free.right() - view.width() - main.width()));
      p.view.setWidth(std::max(minimum, free.right() - p.main.right()));
    }
    // On the screen, over the main window when that leaves no room.
    p.view.moveLeft(std::min(p.main.right() + 1, free.right() - p.view.width() + 1));
  }
  p.view.setHeight(std::min(p.view.height(), free.height()));
  p.view.moveTop(std::clamp(p.main.top(), free.top(), free.bottom() - p.view.height() + 1));
  return p;
}

bool MoveBeside(QWidget& view, QWidget& main) {
  const QScreen* screen = main.screen();
  if (!screen || !view.frameGeometry().intersects(main.frameGeometry())) return false;
  const QRect frame = view.frameGeometry();
  const QSize margins = frame.size() - view.size();  // the title bar and borders
  const BesidePlacement p = PlaceBeside(main.frameGeometry(), frame.size(), screen->availableGeometry(),
                                        std::max(kMinimumWidth, view.minimumSizeHint().width()) + margins.width());
  if (p.main.topLeft() != main.frameGeometry().topLeft()) main.move(p.main.topLeft());
  view.resize(p.view.size() - margins);
  view.move(p.view.topLeft());
  return true;
}
