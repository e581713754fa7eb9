// The main window's geometry and the state of its docks (which are shown,
// where), kept in the user's Qt settings between sessions, apart from the
// program's own settings file. A process that names no organisation (the
// tests) keeps none.
#pragma once

class QMainWindow;

// Restores what SaveWindowState kept; nothing when nothing was kept. Every
// dock must exist (with its objectName) before this is called.
void RestoreWindowState(QMainWindow& window);
// Keeps the window's geometry and dock state.
void SaveWindowState(const QMainWindow& window);
