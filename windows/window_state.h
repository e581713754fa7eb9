// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's geometry and the state of its docks (which are shown,
// where), kept in the user's Qt settings between sessions, apart from the
// program's own settings file. A process that names no organisation (the
// tests) keeps none.
#pragma once

#include <QString>

class QMainWindow;

// Restores what SaveWindowState kept; nothing when nothing was kept. Every
// dock must exist (with its objectName) before this is called.
void RestoreWindowState(QMainWindow& window);
// Keeps the window's geometry and dock state.
void SaveWindowState(const QMainWindow& window);

// The task of the last session in the working directory, as it was shown;
// empty when none was kept. Each folder keeps its own, as it keeps its own
// results database.
QString RememberedTask();
// Keeps `task` for the working directory (an empty one forgets it).
void RememberTask(const QString& task);
