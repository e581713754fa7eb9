// SPDX-License-Identifier: GPL-3.0-or-later
#include "mode_names.h"

#include <QCoreApplication>

#include "directed_run.h"
#include "filter_summary.h"
#include "qt_text.h"

namespace {

// The settings' values and their names, translated in the "ModeNames" context.
struct Name {
  const char* value;
  const char* shown;
};
constexpr Name kNames[] = {
    {qz::kRandomMode, QT_TRANSLATE_NOOP("ModeNames", "Random")},
    {qz::kDirectedMode, QT_TRANSLATE_NOOP("ModeNames", "Directed")},
    {"One", QT_TRANSLATE_NOOP("ModeNames", "One")},
    {"Many", QT_TRANSLATE_NOOP("ModeNames", "Many")},
};

}  // namespace

QString ModeName(const qz::Text& mode) {
  for (const Name& name : kNames)
    if (mode == name.value) return QCoreApplication::translate("ModeNames", name.shown);
  return ToQ(mode);
}

QStringList ShownFilterSummary(const qz::Engine& e) {
  QStringList lines;
  for (const qz::Text& line : qz::FormatFilterSummary(e)) lines << ToQ(line);
  qz::FilterSummaryHead head = qz::SummaryHead(e);
  head.generatorMethod = FromQ(ModeName(head.generatorMethod));
  head.variantMode = FromQ(ModeName(head.variantMode));
  if (!lines.isEmpty()) lines.front() = ToQ(qz::FormatSummaryHead(head));
  return lines;
}
