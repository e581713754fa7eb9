// SPDX-License-Identifier: GPL-3.0-or-later
#include "vertical_scroll.h"

#include <QEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

VerticalScroll::VerticalScroll(QWidget* content, QWidget* parent) : QScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Sized here rather than by the scroll area, which takes a content of
  // wrapped texts to need its preferred height, and scrolls where it fits.
  setWidgetResizable(false);
  setWidget(content);
  content->installEventFilter(this);
  viewport()->installEventFilter(this);
}

bool VerticalScroll::eventFilter(QObject* watched, QEvent* event) {
  if (watched == widget() && event->type() == QEvent::LayoutRequest) {
    updateGeometry();
    Fit();
  }
  if (watched == viewport() && event->type() == QEvent::Resize) Fit();
  return QScrollArea::eventFilter(watched, event);
}

// As wide as the area, and as high as it or the content's minimum.
void VerticalScroll::Fit() {
  QWidget* content = widget();
  const QSize size(viewport()->width(), std::max(viewport()->height(), content->minimumSizeHint().height()));
  if (content->size() != size) content->resize(size);
}

QSize VerticalScroll::minimumSizeHint() const {
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
  const int frame = 2 * frameWidth();
  return {widget()->minimumSizeHint().width() + bar + frame, kMinimumHeight};
}
