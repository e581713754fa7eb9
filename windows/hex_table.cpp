// SPDX-License-Identifier: GPL-3.0-or-later
#include "hex_table.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "hexagram.h"

namespace {

// Draws the 64 hexagrams as a grid in a fixed-size dialog and lets the user pick one. A child
// widget paints the grid and turns mouse moves and keys into calls on the dialog, which holds the
// pointed cell as a 0-based column and row. Picking stores that cell's number and accepts the
// dialog. Showing the dialog resets both, so a caller must read the number before the next
// showing.
constexpr int kClientWidth = 492;
constexpr int kClientHeight = 473;

int Round(double v) { return int(std::lround(v)); }

}  // namespace

// The table itself; the window only keeps the pick.
class HexTablePaintBox : public QWidget {
 public:
  explicit HexTablePaintBox(HexTable* table) : QWidget(table), table_(table) {
    setObjectName("PaintBox1");
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseMoveEvent(QMouseEvent* event) override {
    const QPoint p = event->position().toPoint();
    table_->PointAt(p.x(), p.y());
  }
  // The release position is not read: the pick is the cell last pointed at, by mouse or keys, and
  // without one nothing happens.
  void mouseReleaseEvent(QMouseEvent*) override { table_->PickPointed(); }
  void keyPressEvent(QKeyEvent* event) override {
    // Arrows and Enter on the keypad carry this modifier and are let through; with Shift, Ctrl or
    // Alt held the key goes to the base class.
    if (event->modifiers() & ~Qt::KeypadModifier) return QWidget::keyPressEvent(event);
    switch (event->key()) {
      case Qt::Key_Left:
        return table_->PointNext(-1, 0);
      case Qt::Key_Right:
        return table_->PointNext(1, 0);
      case Qt::Key_Up:
        return table_->PointNext(0, -1);
      case Qt::Key_Down:
        return table_->PointNext(0, 1);
      case Qt::Key_Home:
        return table_->PointNext(-8, 0);
      case Qt::Key_End:
        return table_->PointNext(8, 0);
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Space:
        return table_->PickPointed();
      default:
        return QWidget::keyPressEvent(event);
    }
  }
  void focusInEvent(QFocusEvent*) override { update(); }
  void focusOutEvent(QFocusEvent*) override { update(); }

 private:
  HexTable* table_;
};

void HexTablePaintBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Window));
  const QColor text = palette().color(QPalette::WindowText);
  // A number stands 12 pixels above its hexagram: the font must fit there.
  QFont f = font();
  f.setPixelSize(11);
  p.setFont(f);
  for (int i = 1; i <= 8; ++i) {
    for (int j = 1; j <= 8; ++j) {
      const double x = 20 + 60 * (i - 1);
      const double top = 16 + 58.8 * (j - 1);
      p.setPen(text);
      p.drawText(QRect(Round(x), Round(top - 12), 40, 14), Qt::AlignLeft | Qt::AlignTop,
                 "#" + QString::number(HexTable::CellHexagram(i, j)));
      // Lines 0..2 are the column's (upper) trigram, 3..5 the row's (lower)
      // one, each from its top line (bit 4) down to its bottom line (bit 1).
      for (int k = 0; k < 6; ++k) {
        // With k = 4 this takes the row's trigram, and the bit is 4 >> 1 = 2, its middle line.
        const int code = qz::TrigramOrder[k < 3 ? i - 1 : j - 1];
        const int bit = 4 >> (k % 3);
        const int xl = Round(x);
        const int y = Round(top + 7 * k);
        if (code & bit) {
          p.fillRect(xl, y, 30, 5, Qt::black);
        } else {
          p.fillRect(xl, y, 12, 5, Qt::black);
          p.fillRect(xl + 18, y, 12, 5, Qt::black);
        }
      }
    }
  }
  // The cell the keyboard points at, while the table has the focus.
  const QRect cell = table_->PointedCell();
  if (hasFocus() && !cell.isEmpty()) {
    p.setPen(QPen(palette().color(QPalette::Highlight), 2));
    // The inset keeps the two-pixel pen inside the cell instead of spilling over its neighbours.
    p.drawRect(cell.adjusted(1, 1, -1, -1));
  }
}

HexTable::HexTable(QWidget* parent) : QDialog(parent), hexTable(new HexTablePaintBox(this)) {
  setObjectName("Form3");
  setWindowTitle(tr("Hex Table"));
  setFixedSize(kClientWidth, kClientHeight);
  hexTable->setGeometry(0, 0, kClientWidth, kClientHeight);
}

// The numbers are stored row by row: column 3 of row 2 is index 1 * 8 + 2 = 10. The arguments are
// not range-checked.
int HexTable::CellHexagram(int column, int row) { return qz::HexagramNumbers[(row - 1) * 8 + (column - 1)]; }

void HexTable::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) setWindowTitle(tr("Hex Table"));
  QDialog::changeEvent(event);
}

void HexTable::showEvent(QShowEvent* event) {
  column_ = -1;
  row_ = -1;
  chosenHexagram_ = -1;
  QDialog::showEvent(event);
  hexTable->setFocus();
}

static bool InTable(int c, int w) { return c >= 0 && c <= 7 && w >= 0 && w <= 7; }

// Cells are 492 / 8 = 61 wide and 473 / 8 = 59 high, so (130, 60) gives column 2, row 1. The
// pixels left over at the right and bottom (x from 488, y = 472) give index 8, which counts as no
// cell.
void HexTable::PointAt(int x, int y) {
  // C++ division truncates towards zero, as the cell rule wants.
  column_ = x / (hexTable->width() / 8);
  row_ = y / (hexTable->height() / 8);
  if (InTable(column_, row_)) ShowPointed();
}

void HexTable::ShowPointed() {
  setWindowTitle(tr("Hex Table  (Hex #%1)").arg(CellHexagram(column_ + 1, row_ + 1)));
  hexTable->update();
}

void HexTable::PointNext(int columns, int rows) {
  // With no cell pointed, also after the mouse went past the last cell, the step is dropped and
  // pointing starts at the top left.
  if (!InTable(column_, row_)) {
    column_ = 0;
    row_ = 0;
  } else {
    column_ = std::clamp(column_ + columns, 0, 7);
    row_ = std::clamp(row_ + rows, 0, 7);
  }
  ShowPointed();
}

QRect HexTable::PointedCell() const {
  if (!InTable(column_, row_)) return {};
  const int w = hexTable->width() / 8, h = hexTable->height() / 8;
  return {column_ * w, row_ * h, w, h};
}

void HexTable::PickPointed() {
  if (!InTable(column_, row_)) return;
  chosenHexagram_ = CellHexagram(column_ + 1, row_ + 1);
  accept();
}
