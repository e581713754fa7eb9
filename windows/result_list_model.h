// SPDX-License-Identifier: GPL-3.0-or-later
// A result list of the engine as a list model. The engine changes its lists
// inside a tick, far faster than a view can follow; the model catches up when
// asked (Refresh), on the window's display clock.
#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QStyledItemDelegate>
#include <cstdint>

namespace qz {
class ResultList;
}

class ResultListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  ResultListModel(const qz::ResultList& list, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // Brings the rows in line with the list. New lines stand on top, so growth
  // is announced as rows inserted at 0; `emptied` says that the list was
  // cleared since the last refresh, which needs a reset. With `tail` only the
  // newest kTailRows lines are shown: a list view lays out every row again
  // after each change, which a Run adding thousands of lines a second must not
  // pay for a long list; the whole list comes back with the first refresh
  // without `tail`. Meanwhile the tail's lines are shown from a copy taken
  // here: the engine may be filing on its worker when the view paints.
  void Refresh(bool emptied, bool tail);
  // The rows are shown from the copy of the tail, not from the list.
  bool ShowsCopies() const { return tail_; }
  // The index in the list of the line shown at `row`; -1 when none is.
  int64_t LineOfRow(int row) const;

  static constexpr int kTailRows = 2000;

 private:
  const qz::ResultList& list_;
  int rows_ = 0;
  int64_t shownSize_ = 0;  // the list's size at the last refresh
  bool tail_ = false;
  QStringList tailLines_;  // the rows' text while `tail_`
};

// Every result line is one row of the same height (13 pixels) and wide enough
// for the longest line a result can have, so the view never measures rows.
// Rows are plain text, drawn without the style's item machinery: a running
// list is redrawn many times a second.
class ResultLineDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  static constexpr int kRowHeight = 13;
  static constexpr int kLineChars = 150;
};
