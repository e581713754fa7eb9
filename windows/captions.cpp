// SPDX-License-Identifier: GPL-3.0-or-later
#include "captions.h"

#include <QCoreApplication>

#include "language.h"

namespace {

// Turns counts into translated caption strings and touches no widget. Counts pass through Number,
// while the clear threshold goes in directly.
QString Number(int64_t n) { return ShownNumber(n, false); }

}  // namespace

QString ResultsCaptionText(int64_t rn, int64_t cn) {
  // One arg call fills both places in a single pass, so the text put in for %1 is not searched
  // again.
  return QCoreApplication::translate("Caption", "Results: ( RN / CN = %1 / %2 )").arg(Number(rn), Number(cn));
}

QString FilteredCaptionText(int64_t filtered) {
  return QCoreApplication::translate("Caption", "Filtered: %1").arg(Number(filtered));
}

QString TaskCaptionText(const qz::TaskLength& length) {
  return QCoreApplication::translate("Caption", "Task ( L = %1 / %2 )")
      .arg(Number(length.placed), Number(length.deckSize));
}

QString VariantsLabelText(bool ready, int64_t count) {
  // Only staleness empties the label; a ready count of 0 is still shown.
  if (!ready) return {};
  return QCoreApplication::translate("Caption", "Variants : %1").arg(Number(count));
}

// The threshold is a setting typed beside the box: its digits as typed, in
// either language.
QString ClearCaptionText(int64_t threshold) {
  return QCoreApplication::translate("Caption", "Clear at RN > %1").arg(threshold);
}
