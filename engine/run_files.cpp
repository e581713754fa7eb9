// SPDX-License-Identifier: GPL-3.0-or-later
#include "run_files.h"

#include <filesystem>

#include "file_io.h"
#include "platform.h"

namespace qz {

namespace {

namespace fs = std::filesystem;

// SQLite keeps a database of its own beside the file while it is open.
constexpr const char* kDatabaseCompanions[] = {"-wal", "-shm", "-journal"};

bool Written(FileUse use) {
  return use == FileUse::kWrite || use == FileUse::kWriteLog || use == FileUse::kWriteDatabase;
}

bool IsDatabase(FileUse use) { return use == FileUse::kReadDatabase || use == FileUse::kWriteDatabase; }

// The path a name comes to once its links are followed (a dangling link to
// the file it would create) and "." and ".." are taken out.
fs::path Spelled(const std::string& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(ResolveLinks(path), ec);
  if (ec) return path;
  // weakly_canonical resolves the part of the path that exists and keeps the rest, so a file still
  // to be created can be compared too.
  const fs::path canonical = fs::weakly_canonical(absolute, ec);
  return ec ? absolute.lexically_normal() : canonical;
}

std::string Clash(const RunFile& a, const RunFile& b) {
  const std::string what = a.role + " and " + b.role + " name the same file";
  return a.path == b.path ? what + " " + a.path : what + ": " + a.path + " and " + b.path;
}

}  // namespace

void RunFilePlan::Add(const std::string& role, const std::string& path, FileUse use) {
  files_.push_back(RunFile{role, path, use});
  if (path.empty()) return;
  // The cut bytes of a log's last block go beside it, under the name given.
  if (use == FileUse::kWriteLog) files_.push_back(RunFile{"the .cut file of " + role, path + ".cut", FileUse::kWrite});
  if (use != FileUse::kWriteDatabase) return;
  // SQLite keeps its companions beside the file the name leads to.
  const std::string real = ResolveLinks(path);
  for (const char* suffix : kDatabaseCompanions)
    files_.push_back(RunFile{"the " + std::string(suffix) + " file of " + role, real + suffix, FileUse::kWrite});
}

std::string RunFilePlan::CheckFolders() const {
  for (const RunFile& file : files_) {
    if (!Written(file.use) || file.path.empty()) continue;
    const fs::path folder = fs::path(ResolveLinks(file.path)).parent_path();
    std::error_code ec;
    if (folder.empty() || fs::is_directory(folder, ec)) continue;
    return file.role + " " + file.path + ": no folder " + folder.string();
  }
  return {};
}

std::string RunFilePlan::Check() const {
  for (const RunFile& file : files_)
    if (IsDatabase(file.use))
      if (std::string wrong = CheckDatabaseName(file.role, file.path); !wrong.empty()) return wrong;
  // j starts after i: each pair is looked at once, and the earliest clash in order of adding is
  // reported.
  for (size_t i = 0; i < files_.size(); ++i)
    for (size_t j = i + 1; j < files_.size(); ++j) {
      const RunFile &a = files_[i], &b = files_[j];
      if (!Written(a.use) && !Written(b.use)) continue;
      if (SameFile(a.path, b.path)) return Clash(a, b);
    }
  return {};
}

bool SameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return a == b;
  if (a == b || Spelled(a) == Spelled(b)) return true;
  sys::FileInfo ia, ib;
  // A file that cannot be looked up counts as different here.
  return sys::InfoAt(a, ia) == 0 && sys::InfoAt(b, ib) == 0 && ia.kind == sys::FileKind::kRegular &&
         ib.kind == sys::FileKind::kRegular && sys::SameFile(ia, ib);
}

std::string CheckDatabaseName(const std::string& role, const std::string& path) {
  const std::string named = role + " \"" + path + "\": ";
  if (path.empty()) return named + "no file name (the results would go to a temporary database, lost at the end)";
  if (path == ":memory:") return named + "no file name (the results would be kept in memory, lost at the end)";
  std::error_code ec;
  // back() needs the empty path to have returned above; a path that does not exist yet passes.
  if (sys::IsPathSeparator(path.back()) || fs::is_directory(path, ec))
    return named + "a directory; a results database is a file";
  return {};
}

}  // namespace qz
