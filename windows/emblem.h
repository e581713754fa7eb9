// SPDX-License-Identifier: GPL-3.0-or-later
// The program's emblem for the About box, drawn at start-up.
#pragma once

#include <QPixmap>

// 176 x 122: a chain of cards folding down to two beside a hexagram.
QPixmap DrawEmblem();
