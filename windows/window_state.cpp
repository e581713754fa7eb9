// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QMainWindow>
#include <QSettings>

namespace {

constexpr char kGeometryKey[] = "MainWindow/geometry";
constexpr char kStateKey[] = "MainWindow/state";
// Raised when the docks change in a way an older state cannot describe
// (2: the statistics view floats beside the main window at first).
constexpr int kStateVersion = 2;
// Holds one map from folder path to task, not a key for each folder.
constexpr char kTasksKey[] = "MainWindow/tasks";

// Asked first by all four functions below, because a default QSettings finds its storage by the
// organisation's name.
bool Kept() { return !QCoreApplication::organizationName().isEmpty(); }

}  // namespace

void RestoreWindowState(QMainWindow& window) {
  if (!Kept()) return;
  const QSettings settings;
  const QByteArray geometry = settings.value(kGeometryKey).toByteArray();
  if (!geometry.isEmpty()) window.restoreGeometry(geometry);
  const QByteArray state = settings.value(kStateKey).toByteArray();
  // A state saved under another version number is refused and the docks stay as they were built,
  // so saving must pass the same number.
  if (!state.isEmpty()) window.restoreState(state, kStateVersion);
}

void SaveWindowState(const QMainWindow& window) {
  if (!Kept()) return;
  QSettings settings;
  settings.setValue(kGeometryKey, window.saveGeometry());
  settings.setValue(kStateKey, window.saveState(kStateVersion));
}

QString RememberedTask() {
  if (!Kept()) return {};
  // A missing key, map entry or folder gives an empty string at each step.
  return QSettings().value(kTasksKey).toMap().value(QDir::currentPath()).toString();
}

void RememberTask(const QString& task) {
  if (!Kept()) return;
  QSettings settings;
  // The whole map is read, changed and written back, which keeps the tasks of other folders.
  // Blanks alone count as empty, but a kept task is stored untrimmed.
  QVariantMap byFolder = settings.value(kTasksKey).toMap();
  if (task.trimmed().isEmpty())
    byFolder.remove(QDir::currentPath());
  else
    byFolder.insert(QDir::currentPath(), task);
  settings.setValue(kTasksKey, byFolder);
}
