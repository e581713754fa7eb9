// SPDX-License-Identifier: GPL-3.0-or-later
#include "result_painter.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

#include "qt_text.h"
#include "result_picture.h"
#include "svg_labels.h"

namespace {

// The drawing's texts, in the language shown.
class ResultPictureText {
  // Supplies a static tr() with ResultPictureText as its translation context, which the free
  // functions below need because they have no QObject of their own.
  Q_DECLARE_TR_FUNCTIONS(ResultPictureText)
};

constexpr int kMargin = 12;
constexpr int kCardWidth = 24;
constexpr int kCardHeight = 34;
constexpr int kCardStep = 27;  // card width and the gap after it
constexpr int kCaption = 18;   // height of a caption line
constexpr int kTraceRow = 6;
constexpr int kHexWidth = 44;
constexpr int kHexLine = 5;
constexpr int kHexLineStep = 9;
constexpr int kHexColumn = 72;
constexpr int kBalanceColumn = 30;  // the balance marks, left of a set

const QColor kStaticGround(0xf4, 0xe3, 0xa1);
const QColor kRemovedColour(0xc6, 0x28, 0x28);
const QColor kMiddleColour(0x1e, 0x3a, 0x8a);
const QColor kTransitColour(0x2e, 0x7d, 0x32);
const QColor kTaskColour(0x15, 0x65, 0xc0);

QString Letter(char c) { return ToQ(std::string_view(&c, 1)); }

bool RedSuit(const qz::PictureCard& card) { return card.suitOfScale == 2 || card.suitOfScale == 4; }

// Each top is where the cards, rows or lines of a band begin. The band's caption goes kCaption
// above it, so a top already includes the room for that caption.
struct Layout {
  int chainTop, foldTop, traceTop, hexTop, width, height;
};

// Stacks the bands downwards, each top derived from the one before. With 36 cards, 34 steps and
// complete lines the tops are 48, 114, 174 and 406, and the size is 996 by 534. Sizing, painting
// and hit testing all call this, so a change here moves all three together.
Layout LayoutOf(const qz::ResultPicture& p) {
  Layout l{};
  l.chainTop = kMargin + kCaption * 2;
  // The 14 pixels hold what DrawChain puts under the cards: the bracket at 5 and the transit dot,
  // which reaches down to 12.
  l.foldTop = l.chainTop + kCardHeight + 14 + kCaption;
  l.traceTop = l.foldTop + kCardHeight + 8 + kCaption;
  l.hexTop = l.traceTop + int(p.steps.size()) * kTraceRow + 10 + kCaption;
  const int setWidth = kBalanceColumn + 4 * kHexColumn;
  // Two hexagram sets need 24 + 636 + 20 = 680 pixels, so the chain sets the width only from 25
  // cards on (24 + 25 * 27 = 699).
  l.width = std::max({2 * kMargin + int(p.cards.size()) * kCardStep, 2 * kMargin + 2 * setWidth + 20, 560});
  // Under the six lines come three captions: the hexagram's name, its weight and the legend of the
  // red dot. Without complete lines a single caption replaces the whole band.
  l.height = l.hexTop + (p.linesComplete ? 6 * kHexLineStep + 3 * kCaption + 8 : kCaption) + kMargin;
  return l;
}

int CardX(int position) { return kMargin + position * kCardStep; }

// Leaves its own pen, brush and font set on the painter, so whatever is drawn next has to set
// those it depends on.
void DrawCard(QPainter& painter, const qz::PictureCard& card, QPoint at, bool faded) {
  // The half pixel puts the one-pixel outline on pixel centres; on whole coordinates antialiasing
  // would smear it over two rows.
  const QRectF box(at.x() + 0.5, at.y() + 0.5, kCardWidth - 1, kCardHeight - 1);
  painter.setPen(QPen(faded ? Qt::lightGray : Qt::black, 1));
  painter.setBrush(card.isStatic ? kStaticGround : QColor(Qt::white));
  painter.drawRoundedRect(box, 3, 3);
  QColor ink = RedSuit(card) ? QColor(0xc0, 0x10, 0x10) : QColor(Qt::black);
  if (faded) ink = Qt::lightGray;
  painter.setPen(ink);
  QFont font = painter.font();
  font.setPixelSize(14);
  font.setBold(true);
  painter.setFont(font);
  DrawLabel(painter, QRect(at.x(), at.y() + 2, kCardWidth, 16), Qt::AlignCenter, Letter(card.rank));
  font.setBold(false);
  font.setPixelSize(12);
  painter.setFont(font);
  DrawLabel(painter, QRect(at.x(), at.y() + 17, kCardWidth, 14), Qt::AlignCenter, Letter(card.suit));
  if (card.fixedByTask) {
    // A corner tab: the task names this card here.
    QPainterPath tab;
    tab.moveTo(at.x() + 1, at.y() + 1);
    tab.lineTo(at.x() + 9, at.y() + 1);
    tab.lineTo(at.x() + 1, at.y() + 9);
    tab.closeSubpath();
    painter.fillPath(tab, kTaskColour);
  }
}

// `y` is the top of the caption line, and the text is placed 13 pixels below it. Size, weight and
// pen are set on each call because the other drawing helpers leave theirs behind.
void DrawCaption(QPainter& painter, int x, int y, const QString& text, bool bold = false) {
  QFont font = painter.font();
  font.setPixelSize(12);
  font.setBold(bold);
  painter.setFont(font);
  painter.setPen(Qt::black);
  DrawLabel(painter, QPoint(x, y + 13), text);
}

void DrawChain(QPainter& painter, const qz::ResultPicture& p, const Layout& l) {
  int n = 0;
  for (const qz::PictureCard& c : p.cards) n += c.isStatic ? 1 : 0;
  DrawCaption(
      painter, kMargin, l.chainTop - kCaption,
      ResultPictureText::tr("Chain: %1 cards, %2 static (shaded), %3 mobile; fold segments end at the transits (green)")
          .arg(p.cards.size())
          .arg(n)
          .arg(int(p.cards.size()) - n));
  // First card of the segment still open. With transits at positions 4 and 9 the brackets span 0
  // to 4 and 5 to 9; cards after the last transit get no bracket.
  int segmentStart = 0;
  for (int i = 0; i < int(p.cards.size()); ++i) {
    const qz::PictureCard& card = p.cards[size_t(i)];
    DrawCard(painter, card, QPoint(CardX(i), l.chainTop), false);
    if (!card.transit) continue;
    // The segment's bracket under its cards, closed by the transit.
    const int y = l.chainTop + kCardHeight + 5;
    painter.setPen(QPen(kTransitColour, 2));
    painter.drawLine(CardX(segmentStart) + 2, y, CardX(i) + kCardWidth - 2, y);
    painter.drawLine(CardX(segmentStart) + 2, y, CardX(segmentStart) + 2, y - 3);
    painter.drawLine(CardX(i) + kCardWidth - 2, y, CardX(i) + kCardWidth - 2, y - 5);
    painter.setBrush(kTransitColour);
    painter.drawEllipse(QPoint(CardX(i) + kCardWidth / 2, l.chainTop + kCardHeight + 10), 2, 2);
    segmentStart = i + 1;
  }
}

}  // namespace

// `step` counts the steps already done, so it must not be negative, and the text names the step
// that comes next. From the number of steps upwards it describes the end of the fold instead.
QString ResultStepText(const qz::ResultPicture& p, int step) {
  const int n = int(p.steps.size());
  if (n == 0) return ResultPictureText::tr("No step: the chain does not fold.");
  // Each step removes one card, so 36 cards after 34 steps leave 2. That number is also passed to
  // tr() to choose the plural form, and one arg(n) fills both places of %1.
  if (step >= n)
    return ResultPictureText::tr("After step %1 of %1: %2 cards left%3.", nullptr, int(p.cards.size()) - n)
        .arg(n)
        .arg(int(p.cards.size()) - n)
        .arg(p.converged ? ResultPictureText::tr(", the chain converged") : QString());
  const qz::FoldStep& s = p.steps[size_t(step)];
  auto name = [&](int slot) { return Letter(p.cards[size_t(slot)].rank) + Letter(p.cards[size_t(slot)].suit); };
  // The three names go in with one call, which fills %3, %4 and both places of %4's card, so text
  // inside a name is not taken for a marker.
  return ResultPictureText::tr("Step %1 of %2: %3 between %4 and %5, %4 removed%6.")
      .arg(step + 1)
      .arg(n)
      .arg(name(s.middle), name(s.left), name(s.right))
      .arg(s.transit ? ResultPictureText::tr(", %1 becomes a transit").arg(name(s.right)) : QString());
}

namespace {

// `k` is the place in the row and `slot` the card's index in p.cards. The remaining cards close up
// to the left, so a card's x here differs from its x in the chain once a card before it is gone.
void DrawFold(QPainter& painter, const qz::ResultPicture& p, const Layout& l, int step) {
  DrawCaption(painter, kMargin, l.foldTop - kCaption, ResultStepText(p, step));
  const std::vector<int> left = qz::CardsAfterStep(p, step);
  // Null after the last step: the cards are then drawn without any marks.
  const qz::FoldStep* next = step < int(p.steps.size()) ? &p.steps[size_t(step)] : nullptr;
  for (int k = 0; k < int(left.size()); ++k) {
    const int slot = left[size_t(k)];
    const QPoint at(CardX(k), l.foldTop);
    DrawCard(painter, p.cards[size_t(slot)], at, false);
    if (!next) continue;
    // A default QColor is invalid, which stands for a card outside the next step's triple.
    QColor mark;
    if (slot == next->left) mark = kRemovedColour;
    if (slot == next->middle) mark = kMiddleColour;
    if (slot == next->right) mark = next->transit ? kTransitColour : kMiddleColour;
    if (!mark.isValid()) continue;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(mark, slot == next->middle ? 3 : 2, slot == next->right ? Qt::DashLine : Qt::SolidLine));
    painter.drawRoundedRect(QRect(at.x() - 2, at.y() - 2, kCardWidth + 3, kCardHeight + 3), 4, 4);
    if (slot == next->left) {
      painter.setPen(QPen(kRemovedColour, 2));
      painter.drawLine(at.x() + 3, at.y() + 3, at.x() + kCardWidth - 3, at.y() + kCardHeight - 3);
      painter.drawLine(at.x() + kCardWidth - 3, at.y() + 3, at.x() + 3, at.y() + kCardHeight - 3);
    }
  }
}

// Cards keep their chain position in all rows, so a column follows one card down the fold until
// the step that removes it.
void DrawTrace(QPainter& painter, const qz::ResultPicture& p, const Layout& l, int step) {
  DrawCaption(
      painter, kMargin, l.traceTop - kCaption,
      ResultPictureText::tr("Whole fold, a row per step: removed (red), middle (blue), right card (green when a "
                            "transit); L(F) = %1")
          .arg(p.transitCount));
  const int n = int(p.steps.size());
  // With `step` equal to the number of steps there is no next step and no row is highlighted.
  if (step < n)
    painter.fillRect(
        QRect(kMargin - 4, l.traceTop + step * kTraceRow, CardX(int(p.cards.size())) - kMargin + 4, kTraceRow),
        QColor(0xe3, 0xf2, 0xfd));
  for (int k = 0; k < n; ++k) {
    const qz::FoldStep& s = p.steps[size_t(k)];
    const int y = l.traceTop + k * kTraceRow;
    for (int i = 0; i < int(p.cards.size()); ++i) {
      const int removed = p.cards[size_t(i)].removedAt;
      // removedAt counts from 1, with 0 for a card that stays. A card with removedAt 3 is drawn in
      // rows 0 to 2, the last being the row that removes it, and skipped from row 3 on.
      if (removed != 0 && removed <= k) continue;  // gone before this step
      const int x = CardX(i);
      QColor c(0xcf, 0xd8, 0xdc);  // a card still in the chain
      if (i == s.left) c = kRemovedColour;
      if (i == s.middle) c = kMiddleColour;
      if (i == s.right) c = s.transit ? kTransitColour : QColor(0x90, 0xa4, 0xae);
      // The triple gets bars 20 pixels wide, other cards a 4 pixel tick; both are centred in the
      // card's column.
      const int w = i == s.left || i == s.middle || i == s.right ? kCardWidth - 4 : 4;
      painter.fillRect(QRect(x + (kCardWidth - w) / 2, y + 1, w, kTraceRow - 2), c);
    }
  }
}

void DrawHexagram(QPainter& painter, const qz::PictureHexagram& h, int x, int y) {
  for (int n = 0; n < 6; ++n) {
    const int ly = y + (5 - n) * kHexLineStep;  // line 1 at the bottom
    if (h.lines[size_t(n)]) {
      painter.fillRect(QRect(x, ly, kHexWidth, kHexLine), Qt::black);
    } else {
      // Integer division gives two pieces of 44 * 2 / 5 = 17 pixels, leaving a gap of 10 in the
      // middle.
      painter.fillRect(QRect(x, ly, kHexWidth * 2 / 5, kHexLine), Qt::black);
      painter.fillRect(QRect(x + kHexWidth - kHexWidth * 2 / 5, ly, kHexWidth * 2 / 5, kHexLine), Qt::black);
    }
    if (h.changeable[size_t(n)]) {
      // Its second rank's card is static: the line can be turned over.
      painter.setPen(Qt::NoPen);
      painter.setBrush(kRemovedColour);
      painter.drawEllipse(QPoint(x + kHexWidth + 5, ly + kHexLine / 2), 2, 2);
    }
  }
}

void DrawHexSet(QPainter& painter, const qz::PictureHexSet& set, const char* suffix, bool weighted, int x, int y) {
  QStringList marks;
  for (const qz::Text& m : set.balanceMarks) marks << ToQ(m);
  DrawCaption(painter, x, y - kCaption, QString("HB%1: (%2)").arg(suffix, marks.join('/')), true);
  // The balance mark of each position, left of the lines.
  QFont font = painter.font();
  font.setPixelSize(10);
  // The font was copied after the bold heading was drawn, so the weight has to be reset for the
  // marks.
  font.setBold(false);
  for (int n = 0; n < 6; ++n) {
    painter.setFont(font);
    painter.setPen(set.solid[size_t(n)] == 2 ? kTransitColour : kRemovedColour);
    DrawLabel(painter, QRect(x, y + (5 - n) * kHexLineStep - 3, kBalanceColumn - 8, 11),
              Qt::AlignRight | Qt::AlignVCenter, ToQ(set.balanceMarks[size_t(n)]));
  }
  // Weights are indexed in step with the rows, so a weighted set needs one for each row. The
  // layout reserves four columns per set.
  for (size_t s = 0; s < set.rows.size(); ++s) {
    const qz::PictureHexagram& h = set.rows[s];
    const int hx = x + kBalanceColumn + int(s) * kHexColumn;
    DrawHexagram(painter, h, hx, y);
    const int ty = y + 6 * kHexLineStep;
    DrawCaption(painter, hx, ty, QString("H%1(%2) #%3").arg(suffix, Letter(h.suit)).arg(h.number));
    if (weighted) DrawCaption(painter, hx, ty + kCaption - 3, QString("P%1 %2").arg(suffix, ToQ(set.weights[s])));
  }
}

void DrawHexagrams(QPainter& painter, const qz::ResultPicture& p, const Layout& l) {
  if (!p.linesComplete) {
    DrawCaption(painter, kMargin, l.hexTop - kCaption,
                ResultPictureText::tr("No hexagrams: the line assignment is incomplete."));
    return;
  }
  // Weights appear under one set only: the second when there is one, otherwise the first.
  DrawHexSet(painter, p.first, "", !p.second, kMargin, l.hexTop);
  const int secondX = kMargin + kBalanceColumn + 4 * kHexColumn + 20;
  if (p.second)
    DrawHexSet(painter, *p.second, "2", true, secondX, l.hexTop);
  else
    DrawCaption(painter, secondX, l.hexTop - kCaption, ResultPictureText::tr("No second set: the balancing failed."));
  DrawCaption(painter, kMargin, l.hexTop + 6 * kHexLineStep + 2 * kCaption,
              ResultPictureText::tr("Red dot: a changeable line (its second rank's card is static)."));
}

}  // namespace

QSize ResultPictureSize(const qz::ResultPicture& picture) {
  const Layout l = LayoutOf(picture);
  return {l.width, l.height};
}

// Works in the drawing's own coordinates from (0, 0); a caller that wants another size scales the
// painter beforehand. The save and restore keep the helpers' pens, brushes and fonts from reaching
// the caller.
void PaintResultPicture(QPainter& painter, const qz::ResultPicture& p, int step) {
  const Layout l = LayoutOf(p);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.fillRect(QRect(0, 0, l.width, l.height), Qt::white);
  DrawCaption(painter, kMargin, kMargin,
              ResultPictureText::tr("Result %1   L(F) = %2   %3")
                  .arg(ToQ(p.headLine), QString::number(p.transitCount), ToQ(p.foldSegments)),
              true);
  DrawChain(painter, p, l);
  DrawFold(painter, p, l, std::clamp(step, 0, int(p.steps.size())));
  DrawTrace(painter, p, l, step);
  DrawHexagrams(painter, p, l);
  painter.restore();
}

// Expects a point in the drawing's unscaled coordinates. With traceTop at 174, a y of 187 gives 13
// / 6, row 2. Points above the top are refused first, since integer division would round the
// nearest of them to row 0.
int TraceStepAt(const qz::ResultPicture& picture, QPoint point) {
  const Layout l = LayoutOf(picture);
  if (point.y() < l.traceTop || point.x() < kMargin - 4 || point.x() > CardX(int(picture.cards.size()))) return -1;
  const int row = (point.y() - l.traceTop) / kTraceRow;
  return row < int(picture.steps.size()) ? row : -1;
}
