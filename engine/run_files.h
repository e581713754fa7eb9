// SPDX-License-Identifier: GPL-3.0-or-later
// Every file a run writes or reads, known before any of them is opened: one
// file under two names (the same name, "./" before it, a symbolic link, a hard
// link) would have one writer destroy what the other keeps.
#pragma once

#include <string>
#include <vector>

namespace qz {

// What the run does with a file.
enum class FileUse {
  kRead,           // only read: kept as it is (the configuration, a task file, a log to import)
  kWrite,          // written or appended to (the statistics, the placements)
  kWriteLog,       // a log written or appended to, with "<log>.cut", where a cut block's bytes go
  kReadDatabase,   // a results database only read: a plain file name
  kWriteDatabase,  // the results database written: a plain file name, with its companion files
};

struct RunFile {
  std::string role;  // the name users know it by: "--stats", or the window's "the all-results log"
  std::string path;  // as given
  FileUse use = FileUse::kRead;
};

class RunFilePlan {
 public:
  void Add(const std::string& role, const std::string& path, FileUse use);
  const std::vector<RunFile>& files() const { return files_; }

  // Empty when the run may open its files; else why not, naming the roles:
  // "--stats and --all name the same file results.log", or a database name
  // that is no plain file ("--db \":memory:\" ..."). Two files only read never
  // clash; a written file clashes with any other of the same file, whether it
  // exists yet or not. A database's companions are those of the file its
  // name leads to (SQLite follows links), a log's "<log>.cut" is its own.
  std::string Check() const;
  // Empty when the folder of every file written exists; else what is
  // missing, naming the role: nothing is created before that is known.
  std::string CheckFolders() const;

 private:
  std::vector<RunFile> files_;
};

// Whether `a` and `b` name one file: the same name, "./" or another spelling
// of one path, a symbolic link (dangling ones too), or, for existing regular
// files, one device and inode (hard links).
bool SameFile(const std::string& a, const std::string& b);

// Empty when `path` can name a database file of its own; else what is wrong,
// after `role`: an empty name and ":memory:" (SQLite keeps such a database
// only while it is open), a name ending in "/" or naming a directory.
std::string CheckDatabaseName(const std::string& role, const std::string& path);

}  // namespace qz
