// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-file operations shared by the configuration, task files, logs, saved
// results and the variants file: write everything, replace atomically, append
// whole blocks, read a whole file. Each returns a status; the caller reports it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform.h"
#include "status.h"

namespace qz {

// Writes all of `bytes` to `file`, going on after a short or interrupted
// write. A failure carries the system's code and no path: the caller names
// the file.
Status WriteAll(sys::FileHandle file, std::string_view bytes);

// The file a name stands for: links followed to their end, a relative target
// taken from the link's directory. A dangling link names the file it would
// create.
std::string ResolveLinks(std::string path);

// Replaces the file `path` names (links followed) with `bytes`. The new file is
// made complete in a temporary file of this writer's own beside the target,
// synced, and only then renamed onto it, so a full disk or a failing write
// leaves the old file as it was and two writers at once never share a file;
// temporary files that writers no longer running left behind are removed
// first. With `keepAs` set, the old file is first renamed to it. A device or a
// pipe under the name is written through instead (a rename would replace the
// device itself); a pipe that no process reads fails at once. Errors carry
// `path`.
Status ReplaceFile(const std::string& path, std::string_view bytes, const std::string& keepAs = {});

// Appends `blocks` to `file` (opened appending), where block k ends
// at blockEnds[k]. Each write starts with the block that crosses the next page
// boundary and ends with the last block ending before the boundary after it, so
// a kill can cut at most one block, in the little time its first page takes. A
// short write is tried again; if the file cannot grow, what this write put in
// is cut off again, so the file ends where the last whole block did. Errors
// carry `path`; after one, the caller closes the file.
Status AppendBlocks(sys::FileHandle file, std::string_view blocks, const std::vector<size_t>& blockEnds,
                    const std::string& path);

// Removes the regular file `path` if no process holds a lock on it: writers
// keep their temporary and working files locked until they are done, so a file
// that can be locked was left over by one that crashed or was killed (a process
// id would not say so, since the system gives it to a new process). The file
// is removed while this call holds the lock, so that no writer takes it
// meanwhile. Returns whether it was removed.
bool RemoveLeftover(const std::string& path);

// Creates the file empty when missing; an existing one is left as it is.
Status CreateIfMissing(const std::string& path);

// A file read whole. Opening never waits (a pipe without a writer would), and
// only a regular file is read; the file is closed before the call returns.
struct FileContent {
  Status io;                // failures to open, read or close; EISDIR for a directory
  bool missing = false;     // no file of that name (io holds ENOENT)
  bool notRegular = false;  // a pipe, device or socket: not read (io fails)
  bool overLimit = false;   // longer than the limit: `bytes` holds the beginning only
  std::string bytes;
};
// Reads up to a little more than `limit` bytes: the reading stops as soon as it
// holds more than `limit`.
FileContent ReadWholeFile(const std::string& path, size_t limit);

// Writes a file through a large buffer, in few big writes. The first failure is
// kept; later writes do nothing and Close returns it.
class BufferedFileWriter {
 public:
  // Creates or empties the file (an open that fails is kept as the status).
  explicit BufferedFileWriter(const std::string& path);
  // Writes to `file`, which the writer then owns; errors name `path`.
  BufferedFileWriter(sys::FileHandle file, const std::string& path);
  ~BufferedFileWriter();
  BufferedFileWriter(const BufferedFileWriter&) = delete;
  BufferedFileWriter& operator=(const BufferedFileWriter&) = delete;

  // False once a write has failed.
  bool Put(std::string_view bytes);
  // Hands the buffer to the system; false once a write has failed.
  bool Drain();
  // Drains and closes: the first failure, or the close's.
  Status Close();
  const Status& status() const { return status_; }

 private:
  static constexpr size_t kCapacity = size_t(1) << 20;
  sys::FileHandle file_ = sys::kNoFile;
  std::string path_;
  std::string buffer_;
  Status status_;
};

}  // namespace qz
