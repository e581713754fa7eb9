// SPDX-License-Identifier: GPL-3.0-or-later
#include "dock_placement.h"

#include <QDockWidget>
#include <QLayout>
#include <QMainWindow>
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
  const QRect free = screen->availableGeometry();
  const int minimum = std::max(kMinimumWidth, view.minimumSizeHint().width()) + margins.width();
  // No room for it whole or narrowed beside the main window and the view
  // shown: the two share the column beside the main window, one above the
  // other, rather than one covering the other.
  QWidget* other = nullptr;
  for (QWidget* w : others)
    if (w && w != &view && w->isVisible() && w->isWindow()) other = w;
  if (other && shown.size() == 1 && !ClearPlace(main.frameGeometry(), frame.size(), free, minimum, shown)) {
    // The main window goes to the screen's left edge when that makes the room.
    if (free.right() - main.frameGeometry().right() < minimum && main.frameGeometry().left() > free.left() &&
        free.width() - main.frameGeometry().width() >= minimum)
      main.move(free.left(), main.frameGeometry().top());
    const QRect column(QPoint(main.frameGeometry().right() + 1, free.top()), free.bottomRight());
    const int half = column.height() / 2;
    const QSize otherMargins = other->frameGeometry().size() - other->size();
    if (column.width() >= minimum && half >= view.minimumSizeHint().height() + margins.height() &&
        half >= other->minimumSizeHint().height() + otherMargins.height()) {
      other->resize(QSize(column.width(), half) - otherMargins);
      other->move(column.topLeft());
      view.resize(QSize(column.width(), column.height() - half) - margins);
      view.move(column.left(), column.top() + half);
      return true;
    }
  }
  const BesidePlacement p = PlaceBeside(main.frameGeometry(), frame.size(), free, minimum, shown);
  // A screen with no room beside the main window: a dock view docks into
  // it rather than cover its lists.
  // Under the lists, as a tab beside another view docked there: the views
  // share one place, and the main window grows no wider.
  auto* dock = qobject_cast<QDockWidget*>(&view);
  auto* window = qobject_cast<QMainWindow*>(&main);
  if (dock && window && (p.view.intersects(p.main) || std::any_of(shown.begin(), shown.end(), [&](const QRect& r) {
                           return r.intersects(p.view);
                         }))) {
    QDockWidget* docked = nullptr;
    for (QWidget* w : others)
      if (auto* d = qobject_cast<QDockWidget*>(w); d && d != dock && d->isVisible() && !d->isFloating()) docked = d;
    // Only where it fits: no wider than the main window, and the main window
    // no taller than the screen with it.
    const QSize frameMargins = main.frameGeometry().size() - main.size();
    const int height =
        window->minimumSizeHint().height() + frameMargins.height() +
        (docked ? std::max(0, dock->minimumSizeHint().height() - docked->height()) : dock->minimumSizeHint().height());
    if (dock->minimumSizeHint().width() <= window->width() && height <= free.height()) {
      const QSize before = window->size();
      // The view opened has the focus: it keeps it when it docks.
      QWidget* focused = dock->focusWidget();
      dock->setFloating(false);
      if (docked)
        window->tabifyDockWidget(docked, dock);
      else
        window->addDockWidget(Qt::BottomDockWidgetArea, dock);
      dock->show();
      dock->raise();
      // The dock takes its room from the lists, not from the screen: the
      // main window keeps its size, which docking would widen to the view's.
      window->layout()->activate();
      window->resize(before);
      if (focused) {
        window->activateWindow();
        focused->setFocus(Qt::OtherFocusReason);
      }
      return true;
    }
  }
  if (p.main.topLeft() != main.frameGeometry().topLeft()) main.move(p.main.topLeft());
  view.resize(p.view.size() - margins);
  view.move(p.view.topLeft());
  return true;
}
