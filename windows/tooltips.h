// SPDX-License-Identifier: GPL-3.0-or-later
// The tooltips of the windows' controls: one table, by window and control
// name, in the program's own words.
#pragma once

class QWidget;

// Gives the controls of `window` their tooltips now and each time the window
// is shown again (a dialog that rebuilt some of its controls meanwhile gets
// them too). A tooltip a control set itself is kept.
void AttachToolTips(QWidget& window);
