#include "dock_placement.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <optional>

namespace {

constexpr int kMinimumWidth = 360;

}  // namespace

namespace {

// A place beside `main` or one of `others` where a frame of `view`'s size,
// or narrowed down to `minimum`, stands on `free` clear of all of them.
std::optional<QRect> ClearPlace(const QRect& main, const QSize& view, const QRect& free, int minimum,
                                const QList<QRect>& others) {
  QList<QRect> taken{main};
  taken += others;
  const int height = std::min(view.height(), free.height());
  for (const QRect& next : taken) {
    const int top = std::clamp(next.top(), free.top(), free.bottom() - height + 1);
    // To the right of it, then to its left; as wide as the room there.
    for (const bool right : {true, false}) {
      const int room = right ? free.right() - next.right() : next.left() - free.left();
      const int width = std::min(view.width(), room);
      if (width < minimum) continue;
      QRect place(0, top, width, height);
      if (right)
        place.moveLeft(next.right() + 1);
      else
        place.moveRight(next.left() - 1);
      if (std::none_of(taken.begin(), taken.end(), [&](const QRect& r) { return r.intersects(place); })) return place;
    }
  }
  return std::nullopt;
}

}  // namespace

BesidePlacement PlaceBeside(const QRect& main, const QSize& view, const QRect& free, int minimum,
                            const QList<QRect>& others) {
  BesidePlacement p{QRect(QPoint(), view), main};
  // Whole beside the main window or another view first: only a view that
  // fits nowhere moves the main window.
  if (const auto whole = ClearPlace(main, view, free, view.width(), others)) return {*whole, main};
  if (!others.isEmpty())
    if (const auto narrowed = ClearPlace(main, view, free, minimum, others)) return {*narrowed, main};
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

bool MoveBeside(QWidget& view, QWidget& main, const QList<QWidget*>& others) {
  const QScreen* screen = main.screen();
  QList<QRect> shown;
  for (const QWidget* other : others)
    if (other && other != &view && other->isVisible() && other->isWindow()) shown << other->frameGeometry();
  const QRect frame = view.frameGeometry();
  const bool over = frame.intersects(main.frameGeometry()) ||
                    std::any_of(shown.begin(), shown.end(), [&](const QRect& r) { return r.intersects(frame); });
  if (!screen || !over) return false;
  const QSize margins = frame.size() - view.size();  // the title bar and borders
  const BesidePlacement p =
      PlaceBeside(main.frameGeometry(), frame.size(), screen->availableGeometry(),
                  std::max(kMinimumWidth, view.minimumSizeHint().width()) + margins.width(), shown);
  if (p.main.topLeft() != main.frameGeometry().topLeft()) main.move(p.main.topLeft());
  view.resize(p.view.size() - margins);
  view.move(p.view.topLeft());
  return true;
}
