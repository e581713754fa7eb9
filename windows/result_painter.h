// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing of a result picture: the chain, the fold at one step, the whole
// trace, the hexagrams. One paint routine for the screen, PNG, SVG and the
// clipboard.
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>

class QPainter;

namespace qz {
struct ResultPicture;
}

// The size the drawing of `picture` takes.
QSize ResultPictureSize(const qz::ResultPicture& picture);
// Draws `picture` with its fold shown before step `step` + 1 (the chain after
// `step` steps, the next step's triple marked), on a white ground.
void PaintResultPicture(QPainter& painter, const qz::ResultPicture& picture, int step);
// What the fold row shows at `step`: the next step's triple and removal, or
// the chain left after the last step.
QString ResultStepText(const qz::ResultPicture& picture, int step);
// The step whose row of the trace diagram holds `point`; -1 outside it.
int TraceStepAt(const qz::ResultPicture& picture, QPoint point);
