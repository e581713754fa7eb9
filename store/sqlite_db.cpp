// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqlite_db.h"

#include <sqlite3.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <utility>

namespace qz::store {

std::string PlainFileName(const std::string& path) {
  // Debian's SQLite reads "file:" names as URIs (query parameters, other
  // VFSs) whatever the open flags say; "./file:x" is the file itself.
  if (path.size() >= 5 && (path.compare(0, 5, "file:") == 0 || path.compare(0, 5, "FILE:") == 0)) return "./" + path;
  return path;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement::Statement(Statement&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)), db_(std::exchange(other.db_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(stmt_);
    stmt_ = std::exchange(other.stmt_, nullptr);
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

void Statement::Bind(int index, int64_t value) { sqlite3_bind_int64(stmt_, index, value); }
void Statement::Bind(int index, double value) { sqlite3_bind_double(stmt_, index, value); }
void Statement::BindText(int index, std::string_view utf8, bool kept) {
  sqlite3_bind_text64(stmt_, index, utf8.data(), utf8.size(), kept ? SQLITE_STATIC : SQLITE_TRANSIENT, SQLITE_UTF8);
}
void Statement::BindBlob(int index, std::string_view bytes, bool kept) {
  sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), kept ? SQLITE_STATIC : SQLITE_TRANSIENT);
}
void Statement::BindNull(int index) { sqlite3_bind_null(stmt_, index); }
void Statement::BindColumn(int index, const Statement& from, int column) {
  sqlite3_bind_value(stmt_, index, sqlite3_column_value(from.stmt_, column));
}

bool Statement::Step(Status& status) {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) status = db_->Failure(rc);
  return false;
}

Status Statement::Run() {
  Status status;
  while (Step(status)) {
  }
  Reset();
  return status;
}

void Statement::Reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

int64_t Statement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

double Statement::Real(int column) const { return sqlite3_column_double(stmt_, column); }

std::string Statement::String(int column) const {
  const void* bytes = sqlite3_column_blob(stmt_, column);
  const int size = sqlite3_column_bytes(stmt_, column);
  if (bytes == nullptr || size <= 0) return {};
  return {static_cast<const char*>(bytes), size_t(size)};
}

bool Statement::IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

Database::~Database() { Close(); }

namespace {

// SQLite keeps a count of its memory under a lock of the whole process at
// each allocation and release, a few of them for every row stored; the
// program never reads it. The setting only takes before SQLite starts, so
// it is made before the process's first connection.
void LeaveMemoryUncounted() {
  static const int once = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  (void)once;
}

}  // namespace

Status Database::Open(const std::string& path, bool create, bool readOnly) {
  // No SQLITE_OPEN_URI: a name such as "file:x?vfs=..." stays a file name.
  int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  if (create && !readOnly) flags |= SQLITE_OPEN_CREATE;
  return OpenAs(path, PlainFileName(path), flags | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE);
}

Status Database::OpenAs(const std::string& path, const std::string& name, int flags) {
  LeaveMemoryUncounted();
  Close();
  path_ = path;
  saidWaiting_ = false;
  const int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    Status failed = db_ ? Failure(rc) : Status::FailMessage(path, sqlite3_errstr(rc));
    sqlite3_close(db_);
    db_ = nullptr;
    return failed;
  }
  // Another program holding the file for a moment (a reader, a checkpoint)
  // is waited for instead of failing at once.
  sqlite3_busy_handler(db_, &Database::Busy, this);
  return {};
}

// Up to the lock limit in steps of 10 ms, unless interrupted. SQLite counts
// the calls of one wait from 0; the time is measured from that call, so that
// the limit holds however long each step takes on a loaded machine.
int Database::Busy(void* self, int tries) {
  auto* db = static_cast<Database*>(self);
  const auto now = std::chrono::steady_clock::now();
  if (tries == 0) db->waitBegan_ = now;
  if (now - db->waitBegan_ >= db->lockLimit_ || (db->interrupt_ && db->interrupt_->load()) ||
      (db->giveUp_ && db->giveUp_()))
    return 0;
  if (db->waiting_ && !db->saidWaiting_ && now - db->waitBegan_ >= std::chrono::seconds(1)) {
    db->saidWaiting_ = true;
    db->waiting_(db->path_);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return 1;
}

namespace {

// `path` as an SQLite URI naming that very file: absolute, every byte but
// the unreserved ones and the separators escaped.
std::string FileUri(const std::string& path) {
  std::error_code ec;
  std::string absolute = std::filesystem::absolute(std::filesystem::path(path), ec).generic_string();
  if (ec) absolute = path;
  if (absolute.empty() || absolute.front() != '/') absolute.insert(0, "/");  // "C:/x" as "/C:/x"
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const char c : absolute) {
    const auto u = uint8_t(c);
    if (std::isalnum(u) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~' || c == ':') {
      uri += c;
    } else {
      uri += '%';
      uri += kHex[u >> 4];
      uri += kHex[u & 15];
    }
  }
  return uri + "?immutable=1";
}

}  // namespace

Status Database::OpenImmutable(const std::string& path) {
  return OpenAs(path, FileUri(path),
                SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE);
}

bool Database::IsReadOnly() const { return db_ && sqlite3_db_readonly(db_, "main") == 1; }

Status Database::Close() {
  if (!db_) return {};
  const int rc = sqlite3_close(db_);
  Status status = rc == SQLITE_OK ? Status() : Failure(rc);
  if (rc != SQLITE_OK) sqlite3_close_v2(db_);
  db_ = nullptr;
  return status;
}

Status Database::Exec(const char* sql) {
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  return rc == SQLITE_OK ? Status() : Failure(rc);
}

Status Database::ExecWaiting(const char* sql) {
  for (int tries = 0;; ++tries) {
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return {};
    if ((rc & 0xff) != SQLITE_BUSY || Busy(this, tries) == 0) return Failure(rc);
  }
}

Status Database::Prepare(std::string_view sql, Statement& statement) {
  sqlite3_stmt* stmt = nullptr;
  const int rc = sqlite3_prepare_v3(db_, sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
  if (rc != SQLITE_OK) return Failure(rc);
  statement = Statement(stmt, this);
  return {};
}

Status Database::QueryInt(std::string_view sql, int64_t& value) {
  Statement query;
  Status status = Prepare(sql, query);
  if (status && query.Step(status)) value = query.Int(0);
  return status;
}

int64_t Database::LastInsertId() const { return sqlite3_last_insert_rowid(db_); }

bool Database::InTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

void Database::TrackLogSize(int* frames) {
  sqlite3_wal_hook(
      db_,
      [](void* size, sqlite3*, const char*, int pages) {
        *static_cast<int*>(size) = pages;
        return SQLITE_OK;
      },
      frames);
}

Status Database::Failure(int code) const {
  std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
  if (message.empty()) message = sqlite3_errstr(code);
  // A full disk shows as "disk I/O error" or "database or disk is full": the
  // system's own words say which.
  const int primary = code & 0xff;
  const int system = db_ ? sqlite3_system_errno(db_) : 0;
  if ((primary == SQLITE_IOERR || primary == SQLITE_FULL) && system > 0)
    message = std::string(std::strerror(system)) + " (" + message + ")";
  else if (primary == SQLITE_IOERR || primary == SQLITE_FULL)
    message = "cannot write, the disk may be full (" + message + ")";
  return Status::FailMessage(path_, message);
}

}  // namespace qz::store
