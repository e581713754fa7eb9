// SPDX-License-Identifier: GPL-3.0-or-later
// A thin owner of an SQLite connection and its prepared statements: every
// value goes in as a bound parameter, every failure comes back as an Status
// naming the database file and SQLite's own message.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "status.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qz::store {

class Database;

// `path` as SQLite must be given it to open that very file, never a URI.
std::string PlainFileName(const std::string& path);

class Statement {
 public:
  Statement() = default;
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  explicit operator bool() const { return stmt_ != nullptr; }

  // Parameters are numbered from 1, as in SQL's "?1".
  void Bind(int index, int64_t value);
  void Bind(int index, double value);
  // The bytes are copied, unless `kept`: then they must stay as they are
  // until the statement is reset.
  void BindText(int index, std::string_view utf8, bool kept = false);
  void BindBlob(int index, std::string_view bytes, bool kept = false);
  void BindNull(int index);
  // Binds column `column` of the row `from` stands on, as it is (any type).
  void BindColumn(int index, const Statement& from, int column);

  // One step: true while a row is there to read, false when done; a failure
  // leaves `status` failed.
  bool Step(Status& status);
  // Steps to the end (an INSERT, an UPDATE).
  Status Run();
  void Reset();

  int64_t Int(int column) const;
  double Real(int column) const;
  std::string String(int column) const;  // text or blob bytes
  bool IsNull(int column) const;

 private:
  friend class Database;
  Statement(sqlite3_stmt* stmt, const Database* db) : stmt_(stmt), db_(db) {}
  sqlite3_stmt* stmt_ = nullptr;
  const Database* db_ = nullptr;
};

class Database {
 public:
  Database() = default;
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens (and with `create`, creates) the file under its plain name: no URI
  // is interpreted, whatever the name looks like.
  Status Open(const std::string& path, bool create, bool readOnly = false);
  // Opens the file for reading a file nobody writes: no lock is taken and
  // nothing is made beside it (no -shm), and a write-ahead log beside it is
  // not read. For a file whose every commit is in the file itself.
  Status OpenImmutable(const std::string& path);
  Status Close();
  bool isOpen() const { return db_ != nullptr; }
  const std::string& path() const { return path_; }
  // Whether SQLite opened the file for reading only (it does so, unasked,
  // with a file the program may not write).
  bool IsReadOnly() const;
  // A wait for another program's lock ends early once `*interrupt` is set.
  void SetInterrupt(const std::atomic<bool>* interrupt) { interrupt_ = interrupt; }
  // Likewise once `giveUp()` holds (asked on the thread that waits).
  void SetGiveUp(std::function<bool()> giveUp) { giveUp_ = std::move(giveUp); }
  // How long a statement waits for another program's lock before it fails
  // with "database is locked" (five seconds unless set). `waiting`, when
  // given, is called the first time a wait has lasted a second, on the
  // thread that waits; once for the connection.
  void SetLockWait(std::chrono::milliseconds limit, std::function<void(const std::string&)> waiting = {}) {
    lockLimit_ = limit;
    waiting_ = std::move(waiting);
  }

  // Statements without parameters (the schema, the pragmas, BEGIN/COMMIT).
  Status Exec(const char* sql);
  // Exec, tried again while another program holds the file (as long as the
  // busy wait): for what SQLite gives up at once instead of waiting, such
  // as entering WAL mode while another connection reads the file.
  Status ExecWaiting(const char* sql);
  Status Prepare(std::string_view sql, Statement& statement);
  // A query of one integer; `value` is left alone when there is no row.
  Status QueryInt(std::string_view sql, int64_t& value);
  int64_t LastInsertId() const;
  bool InTransaction() const;
  // From now on, each commit leaves in `*frames` the pages its write-ahead log
  // then holds. This takes the place of SQLite's automatic checkpoints.
  void TrackLogSize(int* frames);

  // The status of a failed call with SQLite code `code`.
  Status Failure(int code) const;

 private:
  // Opens `name` (a file name or a URI, as `flags` say) as the file `path`,
  // waiting out other programs' locks.
  Status OpenAs(const std::string& path, const std::string& name, int flags);
  static int Busy(void* self, int tries);
  sqlite3* db_ = nullptr;
  std::string path_;
  const std::atomic<bool>* interrupt_ = nullptr;
  std::chrono::milliseconds lockLimit_{5000};
  std::function<void(const std::string&)> waiting_;
  std::function<bool()> giveUp_;
  bool saidWaiting_ = false;
  std::chrono::steady_clock::time_point waitBegan_;
};

}  // namespace qz::store
