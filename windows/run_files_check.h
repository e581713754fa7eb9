// The files a Run or step of the window writes, checked before any is opened.
#pragma once

#include <QString>

namespace qz {
struct Engine;
}

// Empty when the logs the Run writes (as the autosave switches say), the
// placements file, the settings file and the results database in use
// (`database`, empty when none) are all different files; else why not, as a
// message naming both.
QString RunFilesClash(const qz::Engine& e, const QString& database);
