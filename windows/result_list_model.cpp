#include "result_list_model.h"

#include <climits>

#include "qt_text.h"
#include "result_list.h"

ResultListModel::ResultListModel(const qz::ResultList& list, QObject* parent)
    : QAbstractListModel(parent), list_(list) {
  rows_ = int(std::min<int64_t>(list_.size(), INT_MAX));
}

int ResultListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

// Between two refreshes the list has grown on top by lines the rows do not
// show yet: row r is the list's line r + that growth, so the rows keep their
// content until the growth is announced. After an emptying the old rows have
// no lines; the few the list holds again are shown until the reset.
QVariant ResultListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  const int64_t live = list_.size();
  const int64_t line = index.row() + std::max<int64_t>(live - rows_, 0);
  if (line >= live) return QString();
  return ToQ(list_.line(line));
}

void ResultListModel::Refresh(bool emptied) {
  const int live = int(std::min<int64_t>(list_.size(), INT_MAX));
  if (emptied || live < rows_) {
    beginResetModel();
    rows_ = live;
    endResetModel();
  } else if (live > rows_) {
    beginInsertRows(QModelIndex(), 0, live - rows_ - 1);
    rows_ = live;
    endInsertRows();
  }
}

QSize ResultLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return QSize(option.fontMetrics.horizontalAdvance(QLatin1Char('0')) * kLineChars + 8, kRowHeight);
}
