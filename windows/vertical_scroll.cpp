// SPDX-License-Identifier: GPL-3.0-or-later
#include "vertical_scroll.h"

#include <QEvent>
#include <QScrollBar>
#include <QStyle>

VerticalScroll::VerticalScroll(QWidget* content, QWidget* parent) : QScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidgetResizable(true);
  setWidget(content);
  content->installEventFilter(this);
}

bool VerticalScroll::eventFilter(QObject* watched, QEvent* event) {
  if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
  return QScrollArea::eventFilter(watched, event);
}

QSize VerticalScroll::minimumSizeHint() const {
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
  const int frame = 2 * frameWidth();
  return {widget()->minimumSizeHint().width() + bar + frame, kMinimumHeight};
}
