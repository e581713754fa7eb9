/*
 * Gathers the files a Run would write under the current settings into a RunFilePlan and returns
 * the plan's objection as text for the window.
 */
#include "run_files_check.h"

#include <QFile>

#include "engine.h"
#include "run_files.h"

QString RunFilesClash(const qz::Engine& e, const QString& database) {
  qz::RunFilePlan plan;
  if (e.settings.autosaveAll != 0)
    plan.Add("the log of all results (Autosave: all)", e.paths.allLog, qz::FileUse::kWrite);
  if (e.settings.autosaveFiltered != 0)
    plan.Add("the log of filtered results (Autosave: filtered)", e.paths.filteredLog, qz::FileUse::kWrite);
  plan.Add("the placements file", e.paths.variants, qz::FileUse::kWrite);
  plan.Add("the settings file", e.paths.config, qz::FileUse::kWrite);
  // With no database in use there is no file to compare, so no entry is made.
  if (!database.isEmpty())
    plan.Add("the results database", QFile::encodeName(database).toStdString(), qz::FileUse::kWriteDatabase);
  QString clash = QFile::decodeName(QByteArray::fromStdString(plan.Check()));
  // An empty answer has no first letter to raise.
  if (!clash.isEmpty()) clash[0] = clash[0].toUpper();
  return clash;
}
