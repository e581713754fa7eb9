// SPDX-License-Identifier: GPL-3.0-or-later
#include "statistics_charts.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "hex_table.h"
#include "language.h"
#include "qt_text.h"
#include "svg_labels.h"

namespace {

// The charts' texts, in the language shown.
class StatsChartText {
  Q_DECLARE_TR_FUNCTIONS(StatsChartText)
};

const QColor kBackground(255, 255, 255);
const QColor kInk(33, 33, 33);
const QColor kGrid(224, 224, 224);
const QColor kBar(49, 130, 189);
const QColor kEmptyCell(240, 240, 240);

// A rectangle of the chart and what it shows, for the tooltips.
struct Item {
  // In the same coordinates as the area given to Paint, so a mouse position can be tested against
  // it directly.
  QRectF rect;
  QString tip;
};

// One bar chart, ready to draw. labels, values and tips run in parallel, one entry per bar:
// PaintBars takes the number of bars from values and uses the same index for the other two, so
// whoever fills it must push to all three together.
struct BarData {
  QString title;
  QString subtitle;
  QString xTitle;
  std::vector<QString> labels;
  std::vector<int64_t> values;
  std::vector<QString> tips;
};

// One grid of cells. shades, texts and tips each hold rows * columns entries, and the cell in row
// r, column c (from 0) is at r * columns + c: with 8 columns, row 2 and column 3 is entry 19.
struct HeatPanel {
  QString title;
  int rows = 0;
  int columns = 0;
  std::vector<QString> rowLabels;
  std::vector<QString> columnLabels;
  std::vector<double> shades;  // 0..1 per cell, row by row; < 0: nothing counted
  std::vector<QString> texts;  // shown in the cells
  std::vector<QString> tips;
};

// The panels share one title, one legend and one colour scale.
struct HeatData {
  QString title;
  QString subtitle;
  QString legendLow;
  QString legendHigh;
  std::vector<HeatPanel> panels;
};

// A dash stands in when there is nothing to take a share of, which also avoids dividing by zero.
QString Percent(int64_t part, int64_t whole) {
  return whole > 0 ? ShownDecimal(100.0 * double(part) / double(whole), 1) + " %" : QStringLiteral("–");
}

// Takes each letter to be a single char, at the same position as its row or column in the counts.
QString Letter(const qz::Text& letters, size_t k) { return ToQ(std::string_view(letters).substr(k, 1)); }

// A round step for about five grid lines up to `top`.
double NiceStep(double top) {
  // Keeps zero away from the logarithm below.
  if (top <= 0) return 1;
  const double raw = top / 5;
  // The power of ten at or below the raw step. For a top of 120 the raw step is 24 and the
  // magnitude 10, and the first factor large enough is 2.5, so the step is 25.
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  // The factors must stay in rising order, since the first that fits is taken. The result is at
  // least 1 because the charts count whole things: a top of 3 has a raw step of 0.6 and still gets
  // 1.
  for (const double f : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (raw <= f * magnitude) return std::max(1.0, f * magnitude);
  return std::max(1.0, 10 * magnitude);
}

// Light blue to dark blue.
QColor Shade(double t) {
  t = std::clamp(t, 0.0, 1.0);
  const QColor low(222, 235, 247), mid(107, 174, 214), high(8, 48, 107);
  const auto mix = [](const QColor& a, const QColor& b, double u) {
    return QColor(int(a.red() + (b.red() - a.red()) * u), int(a.green() + (b.green() - a.green()) * u),
                  int(a.blue() + (b.blue() - a.blue()) * u));
  };
  // Two straight ramps that meet in the middle blue at 0.5. A t of 0.25 is halfway along the
  // first, which gives a red of 164 between 222 and 107.
  return t < 0.5 ? mix(low, mid, t * 2) : mix(mid, high, (t - 0.5) * 2);
}

// Returns the part of the area left under the two title lines. The heights are measured even
// without a painter, so that the tooltip pass gets the same layout as the painted chart.
QRectF DrawTitles(QPainter* p, const QRectF& area, const QString& title, const QString& subtitle) {
  QFont titleFont;
  titleFont.setPointSizeF(11);
  titleFont.setBold(true);
  QFont small;
  small.setPointSizeF(8.5);
  const double titleHeight = QFontMetricsF(titleFont).height() + 4;
  const double subtitleHeight = QFontMetricsF(small).height() + 6;
  if (p) {
    p->setFont(titleFont);
    p->setPen(kInk);
    DrawLabel(*p, QRectF(area.left(), area.top() + 4, area.width(), titleHeight), Qt::AlignHCenter | Qt::AlignTop,
              title);
    p->setFont(small);
    DrawLabel(*p, QRectF(area.left(), area.top() + 4 + titleHeight, area.width(), subtitleHeight),
              Qt::AlignHCenter | Qt::AlignTop, subtitle);
  }
  return area.adjusted(0, 8 + titleHeight + subtitleHeight, 0, 0);
}

// Lays the chart out once for two uses: with a painter it draws, with items it collects the
// tooltip rectangles, and either may be null. Anything that affects positions therefore has to
// stay outside the painter's branches, or the tooltips would no longer lie over the bars.
void PaintBars(QPainter* p, const QRectF& area, const BarData& d, std::vector<Item>* items) {
  const QRectF body = DrawTitles(p, area, d.title, d.subtitle);
  QFont small;
  small.setPointSizeF(8);
  const QFontMetricsF fm(small);
  // max_element returns the end of an empty range, which must not be read.
  const int64_t top = d.values.empty() ? 0 : *std::max_element(d.values.begin(), d.values.end());
  const double step = NiceStep(double(top));
  // The axis ends on a whole number of steps and is at least one step high, so the divisions by
  // yMax are sound even when each count is zero. A top of 120 with a step of 25 gives 125.
  const double yMax = std::max(step, std::ceil(double(top) / step) * step);
  // Measured on the largest number of the axis, before the plot is placed, because the plot's left
  // edge depends on it.
  const double yLabelWidth = fm.horizontalAdvance(ShownNumber(int64_t(yMax), false)) + 10;
  // The space kept at the bottom holds two lines of text: the bars' labels and the axis title.
  const QRectF plot = body.adjusted(yLabelWidth + 8, 4, -12, -(2 * fm.height() + 14));
  // In an area too small for a plot only the titles are drawn, and no tooltip is collected.
  if (plot.width() < 20 || plot.height() < 20) return;
  if (p) {
    p->setFont(small);
    // The half step of slack keeps the top line from being lost when the repeated additions round
    // slightly upwards.
    for (double y = 0; y <= yMax + step / 2; y += step) {
      const double py = plot.bottom() - plot.height() * y / yMax;
      p->setPen(kGrid);
      p->drawLine(QPointF(plot.left(), py), QPointF(plot.right(), py));
      p->setPen(kInk);
      DrawLabel(*p, QRectF(body.left(), py - fm.height() / 2, yLabelWidth, fm.height()),
                Qt::AlignRight | Qt::AlignVCenter, ShownNumber(int64_t(y), false));
    }
    p->setPen(kInk);
    p->drawLine(plot.bottomLeft(), plot.bottomRight());
    DrawLabel(*p, QRectF(plot.left(), plot.bottom() + fm.height() + 8, plot.width(), fm.height() + 4), Qt::AlignHCenter,
              d.xTitle);
  }
  const size_t n = d.values.size();
  // An empty chart still has its axes by now; going on would divide by zero.
  if (n == 0) return;
  const double slot = plot.width() / double(n);
  double widest = 0;
  for (const QString& label : d.labels) widest = std::max(widest, fm.horizontalAdvance(label) + 6);
  // Thins out the labels so that neighbours do not run into each other: with a widest label of 45
  // and a slot of 20, each third bar is labelled, starting with the first.
  const size_t every = std::max<size_t>(1, size_t(std::ceil(widest / slot)));
  // Decided by the largest count, so that the bars' values are shown or left out together rather
  // than bar by bar.
  const bool showValues = slot >= fm.horizontalAdvance(ShownNumber(top, false)) + 2;
  for (size_t k = 0; k < n; ++k) {
    const double h = plot.height() * double(d.values[k]) / yMax;
    const QRectF bar(plot.left() + slot * double(k) + slot * 0.12, plot.bottom() - h, slot * 0.76, h);
    // The tooltip's rectangle spans the full height of the plot, so a very short or empty bar can
    // still be pointed at.
    if (items) items->push_back({QRectF(bar.left(), plot.top(), bar.width(), plot.height()), d.tips[k]});
    if (!p) continue;
    p->fillRect(bar, kBar);
    p->setPen(kInk);
    // The box reaches one slot past the bar on both sides, which leaves the centred number room
    // beyond a narrow bar.
    if (showValues && d.values[k] > 0)
      DrawLabel(*p, QRectF(bar.left() - slot, bar.top() - fm.height() - 1, bar.width() + 2 * slot, fm.height()),
                Qt::AlignHCenter | Qt::AlignBottom, ShownNumber(d.values[k], false));
    if (k % every == 0)
      DrawLabel(*p, QRectF(plot.left() + slot * double(k) - widest, plot.bottom() + 3, slot + 2 * widest, fm.height()),
                Qt::AlignHCenter | Qt::AlignTop, d.labels[k]);
  }
}

// Draws the panels and their common legend, or collects one tooltip rectangle per cell, under the
// same rule as PaintBars: the layout is computed alike with and without a painter.
void PaintHeat(QPainter* p, const QRectF& area, const HeatData& d, std::vector<Item>* items) {
  QRectF body = DrawTitles(p, area, d.title, d.subtitle);
  QFont small;
  small.setPointSizeF(8);
  const QFontMetricsF fm(small);
  // The legend: a shaded bar under the panels.
  const double legendHeight = fm.height() + 12;
  const QRectF legend(body.center().x() - 100, body.bottom() - legendHeight + 2, 200, 8);
  // Takes the legend's strip off the body before the panels are laid out, so they cannot cover it.
  body.setBottom(body.bottom() - legendHeight - 4);
  if (p) {
    QLinearGradient gradient(legend.topLeft(), legend.topRight());
    // Eleven stops are set because Shade is not one straight ramp: with the two ends alone, the
    // bar would miss the middle blue that the cells use.
    for (int k = 0; k <= 10; ++k) gradient.setColorAt(k / 10.0, Shade(k / 10.0));
    p->fillRect(legend, gradient);
    p->setFont(small);
    p->setPen(kInk);
    DrawLabel(*p, QRectF(legend.left() - 160, legend.top() - 4, 154, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
              d.legendLow);
    DrawLabel(*p, QRectF(legend.right() + 6, legend.top() - 4, 200, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
              d.legendHigh);
  }
  const int count = int(d.panels.size());
  if (count == 0) return;
  // Panels side by side when the area is wide, else two by two.
  const int across = count <= 2 || body.width() > 2.4 * body.height() ? count : 2;
  // Rounds up, so that an odd panel gets a row of its own: three panels, two across, need two
  // rows.
  const int down = (count + across - 1) / across;
  const double pw = body.width() / across, ph = body.height() / down;
  for (int k = 0; k < count; ++k) {
    const HeatPanel& panel = d.panels[size_t(k)];
    const int row = k / across, column = k % across;
    const QRectF box(body.left() + pw * column, body.top() + ph * row, pw, ph);
    double rowLabelWidth = 0;
    for (const QString& label : panel.rowLabels) rowLabelWidth = std::max(rowLabelWidth, fm.horizontalAdvance(label));
    const double titleHeight = panel.title.isEmpty() ? 0 : fm.height() + 4;
    const QRectF cellsArea = box.adjusted(rowLabelWidth + 10, titleHeight + fm.height() + 6, -8, -6);
    // Cells are square, so the tighter of the two directions sets their size.
    const double cell = std::min(cellsArea.width() / panel.columns, cellsArea.height() / panel.rows);
    // Skips just this panel, with its tooltips; the others may have narrower row labels and still
    // fit.
    if (cell < 2) continue;
    // Centred across the space left beside the row labels, but kept at the top, close to the
    // column labels.
    const QRectF grid(cellsArea.left() + (cellsArea.width() - cell * panel.columns) / 2, cellsArea.top(),
                      cell * panel.columns, cell * panel.rows);
    if (p) {
      p->setFont(small);
      p->setPen(kInk);
      if (!panel.title.isEmpty())
        DrawLabel(*p, QRectF(grid.left(), box.top(), grid.width(), titleHeight), Qt::AlignHCenter | Qt::AlignBottom,
                  panel.title);
      for (int c = 0; c < panel.columns; ++c)
        DrawLabel(*p, QRectF(grid.left() + cell * c, grid.top() - fm.height() - 3, cell, fm.height()),
                  Qt::AlignHCenter | Qt::AlignBottom, panel.columnLabels[size_t(c)]);
      for (int r = 0; r < panel.rows; ++r)
        DrawLabel(*p, QRectF(grid.left() - rowLabelWidth - 6, grid.top() + cell * r, rowLabelWidth, cell),
                  Qt::AlignRight | Qt::AlignVCenter, panel.rowLabels[size_t(r)]);
    }
    QFont cellFont = small;
    // The text grows with the cell within limits: a cell of 16 gets 5 points, and from 28.8
    // upwards it stays at 9.
    cellFont.setPointSizeF(std::clamp(cell / 3.2, 4.0, 9.0));
    for (int r = 0; r < panel.rows; ++r)
      for (int c = 0; c < panel.columns; ++c) {
        const size_t i = size_t(r) * size_t(panel.columns) + size_t(c);
        const QRectF rect(grid.left() + cell * c, grid.top() + cell * r, cell, cell);
        if (items) items->push_back({rect, panel.tips[i]});
        if (!p) continue;
        const double shade = panel.shades[i];
        // The half unit taken off each side lets the background show between cells as thin lines.
        // The tooltip's rectangle keeps the full size, so it leaves no gaps.
        p->fillRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), shade < 0 ? kEmptyCell : Shade(shade));
        // Smaller cells show their colour only; their figures are still in the tooltips.
        if (cell >= 12) {
          p->setFont(cellFont);
          // Dark ink would be hard to read on the darker half of the scale.
          p->setPen(shade > 0.55 ? QColor(Qt::white) : kInk);
          DrawLabel(*p, rect, Qt::AlignCenter, panel.texts[i]);
        }
      }
  }
}

// Counts the results by L(F), the index into s.lf. Zero counts before the first and after the last
// used value are cut off, while gaps between them stay as empty bars, so the axis remains evenly
// spaced.
BarData LfBars(const qz::RunStats& s) {
  BarData d;
  d.title = StatsChartText::tr("L(F): results by the number of transits");
  d.xTitle = QStringLiteral("L(F)");
  // Starting past the end and at 0 leaves first above last when a non-empty lf holds only zeros,
  // which is how the empty chart is recognised further down.
  size_t first = s.lf.size(), last = 0;
  int64_t weighted = 0;
  for (size_t n = 0; n < s.lf.size(); ++n)
    if (s.lf[n] != 0) {
      first = std::min(first, n);
      last = n;
      // The sum for the mean: two results with L(F) 5 and one with 8 add up to 18, and 18 / 3 is
      // 6.
      weighted += int64_t(n) * s.lf[n];
    }
  d.subtitle = StatsChartText::tr("%1 results", nullptr, PluralCount(s.results)).arg(ShownNumber(s.results, false));
  if (s.results > 0)
    d.subtitle += StatsChartText::tr(", mean L(F) %1").arg(ShownDecimal(double(weighted) / double(s.results), 2));
  if (first > last) return d;
  for (size_t n = first; n <= last; ++n) {
    d.labels.push_back(ShownNumber(n, false));
    d.values.push_back(s.lf[n]);
    d.tips.push_back(StatsChartText::tr("L(F) = %1: %2 results (%3)", nullptr, PluralCount(s.lf[n]))
                         .arg(ShownNumber(n, false), ShownNumber(s.lf[n], false), Percent(s.lf[n], s.results)));
  }
  return d;
}

// Works like LfBars, but on bins that may each cover a range of tries. The mean comes from the
// exact totals chainTries and chains, not from the bins.
BarData TriesBars(const qz::RunStats& s) {
  BarData d;
  d.title = StatsChartText::tr("Tries per converged chain");
  d.xTitle = StatsChartText::tr("tries from one converged chain to the next");
  d.subtitle =
      StatsChartText::tr("%1 converged chains", nullptr, PluralCount(s.chains)).arg(ShownNumber(s.chains, false));
  if (s.chains > 0)
    d.subtitle += StatsChartText::tr(", mean %1 tries (min %2, max %3)")
                      .arg(ShownDecimal(double(s.chainTries) / double(s.chains), 1), ShownNumber(s.triesMin, false),
                           ShownNumber(s.triesMax, false));
  // With no bin filled, first stays above last and the loop that adds the bars does not run.
  int first = qz::kTriesBins, last = -1;
  for (int b = 0; b < qz::kTriesBins; ++b)
    if (s.triesBins[size_t(b)] != 0) {
      first = std::min(first, b);
      last = b;
    }
  for (int b = first; b <= last; ++b) {
    const int64_t from = qz::TriesBinFirst(b), to = qz::TriesBinLast(b);
    // A bin that covers a single number is labelled with that number alone, not as a range.
    const QString range =
        from == to ? ShownNumber(from, false) : ShownNumber(from, false) + "–" + ShownNumber(to, false);
    d.labels.push_back(range);
    d.values.push_back(s.triesBins[size_t(b)]);
    d.tips.push_back(
        StatsChartText::tr("%1 tries: %2 chains (%3)", nullptr, PluralCount(s.triesBins[size_t(b)]))
            .arg(range, ShownNumber(s.triesBins[size_t(b)], false), Percent(s.triesBins[size_t(b)], s.chains)));
  }
  return d;
}

// One bar for each condition switched on, then one for the results that did not pass. The last is
// counted from results and passed rather than by adding up the bars, since a result failing two
// conditions is in both of their bars.
BarData RejectionBars(const qz::RunStats& s) {
  BarData d;
  d.title = StatsChartText::tr("Rejections by filter condition");
  d.subtitle = StatsChartText::tr("%1 results, %2 passed the filter", nullptr, PluralCount(s.results))
                   .arg(ShownNumber(s.results, false), ShownNumber(s.passed, false));
  d.xTitle = StatsChartText::tr("a result failing several conditions counts for each");
  // The order is fixed: a name's position is also its condition's bit in conditionsOn and its
  // index in rejectedBy. A new filter condition needs a name here too, or the loop would read past
  // the end.
  const QString names[] = {StatsChartText::tr("L(F) limit"), StatsChartText::tr("static/mobile pattern"),
                           StatsChartText::tr("hex balance")};
  for (int c = 0; c < qz::kFilterConditions; ++c) {
    // For example, a conditionsOn of 5 has bits 0 and 2 set, so the first and third names get bars
    // and the second is left out.
    if (!((s.conditionsOn >> c) & 1U)) continue;  // a condition switched off rejects nothing
    d.labels.push_back(names[c]);
    d.values.push_back(s.rejectedBy[size_t(c)]);
    d.tips.push_back(
        StatsChartText::tr("%1: rejected %2 results (%3)", nullptr, PluralCount(s.rejectedBy[size_t(c)]))
            .arg(names[c], ShownNumber(s.rejectedBy[size_t(c)], false), Percent(s.rejectedBy[size_t(c)], s.results)));
  }
  d.labels.push_back(StatsChartText::tr("any (not passed)"));
  d.values.push_back(s.results - s.passed);
  d.tips.push_back(StatsChartText::tr("Not passed: %1 results (%2)", nullptr, PluralCount(s.results - s.passed))
                       .arg(ShownNumber(s.results - s.passed, false), Percent(s.results - s.passed, s.results)));
  return d;
}

// Builds one 8 by 8 panel per suit from either the first or the second set of hexagrams. Counts,
// total and name are switched together, so the percentages refer to the results that have that
// set.
HeatData HexagramHeat(const qz::RunStats& s, bool second) {
  HeatData d;
  const auto& counts = second ? s.hexagrams2 : s.hexagrams;
  const int64_t results = second ? s.secondSetResults : s.hexagramResults;
  const QString name = second ? QStringLiteral("H2") : QStringLiteral("H");
  d.title = StatsChartText::tr("Hexagrams %1 per suit (cells in the order of the hex table)").arg(name);
  d.subtitle = (second ? StatsChartText::tr("%1 results with a second set", nullptr, PluralCount(results))
                       : StatsChartText::tr("%1 results with hexagram lines", nullptr, PluralCount(results)))
                   .arg(ShownNumber(results, false)) +
               StatsChartText::tr("; rows: lower trigram, columns: upper trigram");
  // The largest count over all suits, not per panel, so that the same blue means the same count in
  // each panel and one legend serves them all.
  int64_t top = 0;
  for (size_t row = 0; row < s.suits.size(); ++row)
    for (const int64_t c : counts[row]) top = std::max(top, c);
  d.legendLow = QStringLiteral("0");
  d.legendHigh = StatsChartText::tr("%1 results", nullptr, PluralCount(top)).arg(ShownNumber(top, false));
  for (size_t row = 0; row < s.suits.size(); ++row) {
    HeatPanel panel;
    const QString suit = Letter(s.suits, row);
    panel.title = name + "(" + suit + ")";
    panel.rows = panel.columns = 8;
    for (int k = 0; k < 8; ++k) {
      // The trigrams in the table's (Fu Xi) order: U+2630 onwards.
      panel.rowLabels.emplace_back(QChar(0x2630 + k));
      panel.columnLabels.emplace_back(QChar(0x2630 + k));
    }
    for (int r = 1; r <= 8; ++r)
      for (int c = 1; c <= 8; ++c) {
        // CellHexagram takes the column first and counts both from 1. The numbers it returns start
        // at 1 as well, hence the subtraction for the index.
        const int number = HexTable::CellHexagram(c, r);
        const int64_t n = counts[row][size_t(number - 1)];
        // A hexagram that did not occur gets the empty cell's grey instead of the lightest blue.
        // With a top of 40, a count of 10 is shaded 0.25.
        panel.shades.push_back(n == 0 || top == 0 ? -1.0 : double(n) / double(top));
        panel.texts.push_back(ShownNumber(number, false));
        panel.tips.push_back(
            StatsChartText::tr("%1(%2) = #%3: %4 results (%5)", nullptr, PluralCount(n))
                .arg(name, suit, ShownNumber(number, false), ShownNumber(n, false), Percent(n, results)));
      }
    d.panels.push_back(std::move(panel));
  }
  return d;
}

// A single panel with suits as rows and ranks as columns, matching the index order of staticCards.
HeatData StaticHeat(const qz::RunStats& s) {
  HeatData d;
  d.title = StatsChartText::tr("Static elements: share of the results in which each card is static");
  d.subtitle = StatsChartText::tr("%1 results", nullptr, PluralCount(s.results)).arg(ShownNumber(s.results, false));
  d.legendLow = QStringLiteral("0 %");
  d.legendHigh = QStringLiteral("100 %");
  HeatPanel panel;
  panel.rows = int(s.suits.size());
  panel.columns = int(s.ranks.size());
  for (size_t r = 0; r < s.suits.size(); ++r) panel.rowLabels.push_back(Letter(s.suits, r));
  for (size_t c = 0; c < s.ranks.size(); ++c) panel.columnLabels.push_back(Letter(s.ranks, c));
  for (size_t r = 0; r < s.suits.size(); ++r)
    for (size_t c = 0; c < s.ranks.size(); ++c) {
      const int64_t n = s.staticCards[r][c];
      const double share = s.results > 0 ? double(n) / double(s.results) : 0;
      // The share itself is the shade, without scaling to the largest, so colours can be compared
      // between runs. A card that is never static is therefore light blue; grey appears only when
      // there are no results at all.
      panel.shades.push_back(s.results == 0 ? -1.0 : share);
      panel.texts.push_back(s.results > 0 ? ShownNumber(int(std::lround(share * 100)), false) + "%" : QString());
      panel.tips.push_back(StatsChartText::tr("%1 static in %2 of %3 results (%4)", nullptr, PluralCount(s.results))
                               .arg(Letter(s.ranks, c) + Letter(s.suits, r), ShownNumber(n, false),
                                    ShownNumber(s.results, false), Percent(n, s.results)));
    }
  d.panels.push_back(std::move(panel));
  return d;
}

// The one way from statistics to chart, for drawing and tooltips alike: a builder turns the counts
// into texts and values, and PaintBars or PaintHeat lays them out. The data is built anew at each
// call, so nothing has to be kept in step with a Run. A new kind needs a case here and in the
// title and file stem functions.
void Paint(QPainter* p, const QRectF& area, const qz::RunStats& s, StatsChartKind kind,
           const StatsChartOptions& options, std::vector<Item>* items) {
  switch (kind) {
    case StatsChartKind::kLf:
      PaintBars(p, area, LfBars(s), items);
      break;
    case StatsChartKind::kTries:
      PaintBars(p, area, TriesBars(s), items);
      break;
    case StatsChartKind::kRejections:
      PaintBars(p, area, RejectionBars(s), items);
      break;
    case StatsChartKind::kHexagrams:
      PaintHeat(p, area, HexagramHeat(s, options.secondSet), items);
      break;
    case StatsChartKind::kStaticCards:
      PaintHeat(p, area, StaticHeat(s), items);
      break;
  }
}

}  // namespace

void PaintStatsChart(QPainter& p, const QRectF& area, const qz::RunStats& stats, StatsChartKind kind,
                     const StatsChartOptions& options) {
  // The fonts, pens and render hint set while drawing are undone by the restore, so the caller's
  // painter comes back as it was.
  p.save();
  // Without smoothing, the edges of bars and cells stay sharp when they fall between pixels.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(area, kBackground);
  Paint(&p, area, stats, kind, options, nullptr);
  p.restore();
}

QString StatsChartTitle(StatsChartKind kind, const StatsChartOptions& options) {
  switch (kind) {
    case StatsChartKind::kLf:
      return QStringLiteral("L(F)");
    case StatsChartKind::kTries:
      return StatsChartText::tr("Tries");
    case StatsChartKind::kHexagrams:
      return options.secondSet ? StatsChartText::tr("Hexagrams H2") : StatsChartText::tr("Hexagrams H");
    case StatsChartKind::kStaticCards:
      return StatsChartText::tr("Static elements");
    case StatsChartKind::kRejections:
      return StatsChartText::tr("Rejections");
  }
  // Reached only by a value outside the enumeration; each kind returns above.
  return {};
}

// Unlike the titles, the stems are not translated, so a chart's file has the same name in every
// language. The two hexagram sets differ in their stems, which keeps one from overwriting the
// other.
QString StatsChartFileStem(StatsChartKind kind, const StatsChartOptions& options) {
  switch (kind) {
    case StatsChartKind::kLf:
      return QStringLiteral("stats-lf");
    case StatsChartKind::kTries:
      return QStringLiteral("stats-tries");
    case StatsChartKind::kHexagrams:
      return options.secondSet ? QStringLiteral("stats-hexagrams2") : QStringLiteral("stats-hexagrams");
    case StatsChartKind::kStaticCards:
      return QStringLiteral("stats-static");
    case StatsChartKind::kRejections:
      return QStringLiteral("stats-rejections");
  }
  return {};
}

// Runs the chart's layout without a painter and looks up the position among the rectangles
// collected. The area, kind and options must be those the chart was painted with, or the tip
// belongs to another bar or cell.
QString StatsChartToolTip(const QRectF& area, const QPointF& pos, const qz::RunStats& stats, StatsChartKind kind,
                          const StatsChartOptions& options) {
  std::vector<Item> items;
  Paint(nullptr, area, stats, kind, options, &items);
  // Neighbouring cells share an edge, and contains counts edges as inside; on such an edge the
  // cell collected first gives the tip.
  for (const Item& item : items)
    if (item.rect.contains(pos)) return item.tip;
  // Titles, axes, legend and the gaps between bars have no tip.
  return {};
}
