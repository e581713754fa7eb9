/*
 * Draws the 64 hexagrams as an 8 x 8 table and turns the mouse position into a pick. The paint box
 * hands moves to PointAt, which records the cell, and a button release to PickPointed, which
 * stores that cell's hexagram and accepts the dialog. Showing the window clears the last cell and
 * pick, so a caller reads the result after the dialog ends and before it is shown again. Drawing,
 * title and pick share one cell lookup and therefore agree on the numbers.
 */
#include "hex_table.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "hexagram.h"

namespace {

constexpr int kClientWidth = 492;
constexpr int kClientHeight = 473;

int Round(double v) { return int(std::lround(v)); }

}  // namespace

// The table itself; the window only keeps the pick.
class HexTablePaintBox : public QWidget {
 public:
  explicit HexTablePaintBox(HexTable* table) : QWidget(table), table_(table) {
    setObjectName("PaintBox1");
    // Without tracking, moves arrive only while a button is held, and a plain click would find no
    // cell recorded.
    setMouseTracking(true);
  }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseMoveEvent(QMouseEvent* event) override {
    const QPoint p = event->position().toPoint();
    table_->PointAt(p.x(), p.y());
  }
  // Whichever button is released picks the cell recorded by the last move; the event's own
  // position is not read.
  void mouseReleaseEvent(QMouseEvent*) override { table_->PickPointed(); }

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
      // Column 3, row 2 gives x = 140 and top = 74.8: the first line is drawn at y = 75 and the
      // number at y = 63.
      const double top = 16 + 58.8 * (j - 1);
      p.setPen(text);
      p.drawText(QRect(Round(x), Round(top - 12), 40, 14), Qt::AlignLeft | Qt::AlignTop,
                 "#" + QString::number(HexTable::CellHexagram(i, j)));
      // Lines 0..2 are the column's (upper) trigram, 3..5 the row's (lower)
      // one, each from its top line (bit 4) down to its bottom line (bit 1).
      for (int k = 0; k < 6; ++k) {
        const int code = qz::TrigramOrder[k < 3 ? i - 1 : j - 1];
        // k % 3 of 0, 1, 2 selects bits 4, 2, 1, so a code of 6 draws solid, solid, broken from
        // the top.
        const int bit = 4 >> (k % 3);
        const int xl = Round(x);
        const int y = Round(top + 7 * k);
        if (code & bit) {
          p.fillRect(xl, y, 30, 5, Qt::black);
        } else {
          p.fillRect(xl, y, 12, 5, Qt::black);
          // 12 + 6 + 12 pixels: a broken line is as wide as a solid one.
          p.fillRect(xl + 18, y, 12, 5, Qt::black);
        }
      }
    }
  }
}

HexTable::HexTable(QWidget* parent) : QDialog(parent), hexTable(new HexTablePaintBox(this)) {
  setObjectName("Form3");
  setWindowTitle(tr("Hex Table"));
  // The painted positions are constants while PointAt divides the widget's size, so the two match
  // only at a fixed size.
  setFixedSize(kClientWidth, kClientHeight);
  hexTable->setGeometry(0, 0, kClientWidth, kClientHeight);
}

// The numbers lie row by row: column 3, row 2 reads index 10. The range is not checked here, so
// callers must keep to 1..8.
int HexTable::CellHexagram(int column, int row) { return qz::HexagramNumbers[(row - 1) * 8 + (column - 1)]; }

void HexTable::changeEvent(QEvent* event) {
  // The plain title returns, without a hexagram number, until the next move inside the table.
  if (event->type() == QEvent::LanguageChange) setWindowTitle(tr("Hex Table"));
  QDialog::changeEvent(event);
}

void HexTable::showEvent(QShowEvent* event) {
  column_ = -1;
  row_ = -1;
  chosenHexagram_ = -1;
  QDialog::showEvent(event);
}

static bool InTable(int c, int w) { return c >= 0 && c <= 7 && w >= 0 && w <= 7; }

void HexTable::PointAt(int x, int y) {
  // C++ division truncates towards zero, as the cell rule wants.
  column_ = x / (hexTable->width() / 8);
  // At 492 x 473 a cell is 61 x 59 pixels, so (130, 70) is column 2, row 1, counted from 0. The
  // pixels left over at the right and bottom give 8, which InTable refuses: the title stays, but a
  // release there picks nothing.
  row_ = y / (hexTable->height() / 8);
  if (InTable(column_, row_)) setWindowTitle(tr("Hex Table  (Hex #%1)").arg(CellHexagram(column_ + 1, row_ + 1)));
}

void HexTable::PickPointed() {
  if (!InTable(column_, row_)) return;
  // Stored before accept(), so the pick is in place when the caller's exec() returns.
  chosenHexagram_ = CellHexagram(column_ + 1, row_ + 1);
  accept();
}
