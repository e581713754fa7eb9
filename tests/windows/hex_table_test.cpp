// SPDX-License-Identifier: GPL-3.0-or-later
// The hex table: numbering of the cells, the caption under the pointer, the pick.
#include "hex_table.h"

#include <QTest>
#include <QTimer>
#include <cmath>

#include "hexagram.h"

class HexTableTest : public QObject {
  Q_OBJECT

 private:
  // Centre of the hit cell in column c, row w (0-based).
  static QPoint CellCentre(QWidget* box, int c, int w) {
    return {c * (box->width() / 8) + 30, w * (box->height() / 8) + 29};
  }

 private slots:
  void clientSizeAndCorners() {
    HexTable form;
    QCOMPARE(form.size(), QSize(492, 473));
    QCOMPARE(HexTable::CellHexagram(1, 1), 1);
    QCOMPARE(HexTable::CellHexagram(2, 1), 43);
    QCOMPARE(HexTable::CellHexagram(8, 8), 2);
    // Every hexagram stands in exactly one cell.
    QSet<int> seen;
    for (int i = 1; i <= 8; ++i)
      for (int j = 1; j <= 8; ++j) seen.insert(HexTable::CellHexagram(i, j));
    QCOMPARE(seen.size(), 64);
  }

  void pickColumnTwoRowOne() {
    HexTable form;
    form.show();
    QWidget* box = form.findChild<QWidget*>("PaintBox1");
    QVERIFY(box);
    QTest::mouseMove(box, CellCentre(box, 1, 0));
    QCOMPARE(form.windowTitle(), QString("Hex Table  (Hex #43)"));
    QTest::mouseClick(box, Qt::LeftButton, {}, CellCentre(box, 1, 0));
    QCOMPARE(form.ChosenHexagram(), 43);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Accepted));
  }

  // From the keyboard: the first arrow points at the top-left cell, the
  // arrows move by one cell and stop at the edges, Return or Space picks.
  void arrowsPointAndReturnPicks_data() {
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::newRow("first press") << QList<int>{Qt::Key_Down, Qt::Key_Return} << 1 << 1;
    QTest::newRow("right, down") << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Return} << 2 << 2;
    QTest::newRow("edges") << QList<int>{Qt::Key_Up,  Qt::Key_Left,  Qt::Key_Left, Qt::Key_Up,
                                         Qt::Key_End, Qt::Key_Right, Qt::Key_Space}
                           << 8 << 1;
    QTest::newRow("enter") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Home, Qt::Key_Enter} << 1 << 2;
  }
  void arrowsPointAndReturnPicks() {
    QFETCH(QList<int>, keys);
    QFETCH(int, column);
    QFETCH(int, row);
    HexTable form;
    QWidget* box = form.findChild<QWidget*>("PaintBox1");
    bool focused = false;
    QString title;
    QTimer::singleShot(0, &form, [&] {
      focused = form.focusWidget() == box;
      for (int key : keys) {
        if (key == keys.back()) title = form.windowTitle();
        QTest::keyClick(box, Qt::Key(key));
      }
      if (form.isVisible()) form.reject();
    });
    QCOMPARE(form.exec(), int(QDialog::Accepted));
    QVERIFY(focused);
    QCOMPARE(title, QString("Hex Table  (Hex #%1)").arg(HexTable::CellHexagram(column, row)));
    QCOMPARE(form.ChosenHexagram(), HexTable::CellHexagram(column, row));
  }

  void releaseBeforeAnyMovePicksNothing() {
    HexTable form;
    form.show();
    form.PickPointed();
    QCOMPARE(form.ChosenHexagram(), -1);
    QVERIFY(form.isVisible());
  }

  void closeBoxGivesMinusOneAndCaptionStays() {
    HexTable form;
    form.show();
    QWidget* box = form.findChild<QWidget*>("PaintBox1");
    QTest::mouseMove(box, CellCentre(box, 7, 7));
    QCOMPARE(form.windowTitle(), QString("Hex Table  (Hex #2)"));
    // Outside the table (the last pixels beyond eight cells) the caption stays.
    form.PointAt(box->width() - 1, 8 * (box->height() / 8) + 1);
    QCOMPARE(form.windowTitle(), QString("Hex Table  (Hex #2)"));
    form.PickPointed();
    QVERIFY(form.isVisible());
    form.close();
    QCOMPARE(form.ChosenHexagram(), -1);
    // A new opening forgets the previous pick but keeps the caption.
    form.show();
    form.PointAt(40, 40);
    form.PickPointed();
    QCOMPARE(form.ChosenHexagram(), 1);
    form.show();
    QCOMPARE(form.ChosenHexagram(), -1);
    QCOMPARE(form.windowTitle(), QString("Hex Table  (Hex #1)"));
  }

  // The drawing: hexagram 43 (column 2, row 1) has a broken top line and five
  // solid ones; the bottom-right hexagram 2 is all broken.
  void linesAreDrawnWhereTheCellSays() {
    HexTable form;
    form.show();
    const QImage img = form.findChild<QWidget*>("PaintBox1")->grab().toImage();
    auto black = [&](int x, int y) { return img.pixelColor(x, y) == QColor(Qt::black); };
    // Column 2: x from 80 to 110; row 1 lines at y 16, 23, ... 51.
    QVERIFY(black(81, 18) && !black(95, 18) && black(108, 18));  // line 6 broken
    for (int k = 1; k < 6; ++k) QVERIFY2(black(95, 18 + 7 * k), qPrintable(QString::number(k)));
    // Hexagram 2: every line has its gap; row 8 starts at 16 + 58.8 * 7 = 427.6.
    for (int k = 0; k < 6; ++k) {
      const int y = int(std::lround(16 + 58.8 * 7 + 7 * k)) + 2;
      QVERIFY(black(441, y) && !black(455, y) && black(468, y));
    }
    // The gap between two lines stays clear.
    QVERIFY(!black(95, 22));
    const QByteArray dir = qgetenv("QZ_SCREENSHOT_DIR");
    if (!dir.isEmpty()) QVERIFY(form.grab().save(QString(dir) + "/hex-table.png"));
  }
};

QTEST_MAIN(HexTableTest)
#include "hex_table_test.moc"
