// SPDX-License-Identifier: GPL-3.0-or-later
#include "mode_names.h"

#include <QCoreApplication>

#include "filter_summary.h"
#include "qt_text.h"

// Turns the two mode enums into translated words and puts them in the filter summary, whose first
// line is rebuilt from its head while later lines stay as FormatFilterSummary gave them.
QString ModeName(qz::GeneratorMethod method) {
  return method == qz::GeneratorMethod::kDirected ? QCoreApplication::translate("ModeNames", "Directed")
                                                  : QCoreApplication::translate("ModeNames", "Random");
}

QString ModeName(qz::VariantMode mode) {
  // Any value other than kMany reads as "One".
  return mode == qz::VariantMode::kMany ? QCoreApplication::translate("ModeNames", "Many")
                                        : QCoreApplication::translate("ModeNames", "One");
}

QStringList ShownFilterSummary(const qz::Settings& settings, const qz::DeckInfo& deck) {
  QStringList lines;
  for (const qz::Text& line : qz::FormatFilterSummary(settings, deck)) lines << ToQ(line);
  const qz::FilterSummaryHead head = qz::SummaryHead(settings);
  // front() needs at least one line, so an empty summary is returned empty, without a head.
  if (!lines.isEmpty())
    lines.front() =
        ToQ(qz::FormatSummaryHead(head, FromQ(ModeName(head.generatorMethod)), FromQ(ModeName(head.variantMode))));
  return lines;
}
