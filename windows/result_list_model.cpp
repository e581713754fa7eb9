// SPDX-License-Identifier: GPL-3.0-or-later
#include "result_list_model.h"

#include <QPainter>
#include <algorithm>
#include <climits>

#include "qt_text.h"
#include "result_list.h"

ResultListModel::ResultListModel(const qz::ResultList& list, QObject* parent)
    : QAbstractListModel(parent), list_(list) {
  shownSize_ = list_.size();
  rows_ = int(std::min<int64_t>(shownSize_, INT_MAX));
}

int ResultListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

// The view asks for an index per row whenever it lays out: kept to a range test.
QModelIndex ResultListModel::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid() || column != 0 || row < 0 || row >= rows_) return {};
  return createIndex(row, 0);
}

// Between two refreshes the list has grown on top by lines the rows do not
// show yet: row r is the list's line r + that growth, so the rows keep their
// content until the growth is announced. After an emptying the old rows have
// no lines; the few the list holds again are shown until the reset.
QVariant ResultListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  if (tail_) return tailLines_.value(index.row());
  const int64_t line = LineOfRow(index.row());
  if (line < 0) return QString();
  return ToQ(list_.line(line));
}

int64_t ResultListModel::LineOfRow(int row) const {
  const int64_t live = list_.size();
  const int64_t line = row + std::max<int64_t>(live - shownSize_, 0);
  return row < 0 || line >= live ? -1 : line;
}

void ResultListModel::Refresh(bool emptied, bool tail) {
  const int64_t live = list_.size();
  const int64_t limit = tail ? kTailRows : INT_MAX;
  const int shown = int(std::min(live, limit));
  if (emptied || tail != tail_ || live < shownSize_ || (tail && live != shownSize_)) {
    beginResetModel();
    tail_ = tail;
    shownSize_ = live;
    rows_ = shown;
    tailLines_.clear();
    if (tail_)
      for (int row = 0; row < rows_; ++row) tailLines_ << ToQ(list_.line(row));
    endResetModel();
  } else if (live > shownSize_) {
    beginInsertRows(QModelIndex(), 0, shown - rows_ - 1);
    shownSize_ = live;
    rows_ = shown;
    endInsertRows();
  }
}

QSize ResultLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return QSize(option.fontMetrics.horizontalAdvance(QLatin1Char('0')) * kLineChars + 8, kRowHeight);
}

void ResultLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const bool selected = option.state & QStyle::State_Selected;
  if (selected) painter->fillRect(option.rect, option.palette.brush(QPalette::Highlight));
  painter->setFont(option.font);
  painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
  const int baseline =
      option.rect.top() + (option.rect.height() + option.fontMetrics.ascent() - option.fontMetrics.descent()) / 2;
  painter->drawText(QPoint(option.rect.left() + 3, baseline), index.data().toString());
}
