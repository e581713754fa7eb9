// SPDX-License-Identifier: GPL-3.0-or-later
// Where the window places the card grid's keys: a column per rank and a row
// per suit for the cards, the rank keys under them, the suit keys, "??" and
// "**" to their right; and the width of the group box around them.
#include "card_grid_keys.h"

#include <QTest>

#include "engine.h"

class CardGridKeysTest : public QObject {
  Q_OBJECT

 private slots:
  void keysOfNineRanks();
  void groupWidthFollowsTheRanks();
};

// The default deck: nine ranks, four suits, keys 0..50.
void CardGridKeysTest::keysOfNineRanks() {
  qz::Engine e;
  e.BuildCardGrid(true);
  const qz::CardGrid& g = e.grid;
  QCOMPARE(g.lastKey, 50);
  const struct {
    int index, left, top;
  } cases[] = {
      {0, 256, 100},                                               // gap key
      {1, 8, 16},     {4, 8, 76},     {5, 32, 16}, {36, 200, 76},  // card keys
      {37, 8, 108},   {45, 200, 108},                              // rank keys
      {46, 248, 16},  {49, 248, 76},                               // suit keys
      {50, 232, 100},                                              // any-card key
  };
  for (const auto& c : cases) QCOMPARE(KeyRect(g.keys[size_t(c.index)], g.rankCount), QRect(c.left, c.top, 24, 16));
  for (int i = 0; i <= g.lastKey; ++i) QCOMPARE(KeyRect(g.keys[size_t(i)], g.rankCount).size(), QSize(24, 16));
  QCOMPARE(CardsGroupWidth(g), 288);
}

void CardGridKeysTest::groupWidthFollowsTheRanks() {
  const struct { int ranks, width; } cases[] = {{5, 192}, {9, 288}, {12, 360}};
  for (const auto& c : cases) {
    qz::CardGrid g;
    g.rankCount = c.ranks;
    QCOMPARE(CardsGroupWidth(g), c.width);
  }
}

QTEST_MAIN(CardGridKeysTest)
#include "card_grid_keys_test.moc"
