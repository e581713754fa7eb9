// SPDX-License-Identifier: GPL-3.0-or-later
// The charts of the run's statistics, painted with QPainter alike on the
// screen, into a PNG image and into an SVG file.
#pragma once

#include <QRectF>
#include <QString>

#include "run_stats.h"

class QPainter;

enum class StatsChartKind { kLf, kTries, kHexagrams, kStaticCards, kRejections };

struct StatsChartOptions {
  bool secondSet = false;  // hexagrams: the second set (H2) instead of the first (H)
};

// Paints the chart on `area` (its own white background, dark text).
void PaintStatsChart(QPainter& p, const QRectF& area, const qz::RunStats& stats, StatsChartKind kind,
                     const StatsChartOptions& options);

// The chart's title, and a file name stem for its exports.
QString StatsChartTitle(StatsChartKind kind, const StatsChartOptions& options);
QString StatsChartFileStem(StatsChartKind kind, const StatsChartOptions& options);

// What the pointer is over at `pos` in a chart painted on `area` (a bar, a
// cell), as a tooltip text; empty over nothing.
QString StatsChartToolTip(const QRectF& area, const QPointF& pos, const qz::RunStats& stats, StatsChartKind kind,
                          const StatsChartOptions& options);
