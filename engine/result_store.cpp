// Storage of a result list: the text of every line once, in 1 MiB chunks, and
// an index of (offset, length) in blocks, both only ever appended to. The
// newest line is the last appended, so "insert at the top" is an append and
// index i counts from the end.
#include <algorithm>
#include <cstring>
#include <vector>

#include "result_list.h"

namespace qz {

namespace {
constexpr size_t kChunkBytes = size_t(1) << 20;
constexpr size_t kBlockEntries = size_t(1) << 16;
constexpr size_t kMaxLine = 0xFFFF;  // longer lines are cut (a result line is ~120 bytes)
}  // namespace

struct ResultList::Impl {
  std::vector<std::unique_ptr<char[]>> chunks;
  size_t used = kChunkBytes;  // bytes used in the last chunk
  std::vector<std::unique_ptr<uint64_t[]>> blocks;
  int64_t count = 0;

  // entry: chunk number << 36 | offset in chunk << 16 | length
  void Append(std::string_view s) {
    const size_t len = std::min(s.size(), kMaxLine);
    if (used + len > kChunkBytes) {
      chunks.push_back(std::make_unique_for_overwrite<char[]>(kChunkBytes));
      used = 0;
    }
    std::memcpy(chunks.back().get() + used, s.data(), len);
    const uint64_t entry = (uint64_t(chunks.size() - 1) << 36) | (uint64_t(used) << 16) | len;
    used += len;
    if (size_t(count) % kBlockEntries == 0) blocks.push_back(std::make_unique_for_overwrite<uint64_t[]>(kBlockEntries));
    blocks.back()[size_t(count) % kBlockEntries] = entry;
    ++count;
  }

  std::string_view At(int64_t k) const {
    const uint64_t entry = blocks[size_t(k) / kBlockEntries][size_t(k) % kBlockEntries];
    const char* base = chunks[size_t(entry >> 36)].get();
    return {base + ((entry >> 16) & 0xFFFFF), size_t(entry & 0xFFFF)};
  }
};

ResultList::ResultList() : impl_(std::make_unique<Impl>()) {}
ResultList::~ResultList() = default;
ResultList::ResultList(ResultList&&) noexcept = default;
ResultList& ResultList::operator=(ResultList&&) noexcept = default;

int64_t ResultList::size() const { return impl_->count; }

std::string_view ResultList::line(int64_t index) const {
  if (index < 0 || index >= impl_->count) return {};
  return impl_->At(impl_->count - 1 - index);
}

int ResultList::InsertTop(const Text* lines, int count) {
  int inserted = 0;
  for (int k = count - 1; k >= 0; --k) {
    if (lines[k].empty()) continue;
    impl_->Append(lines[k]);
    ++inserted;
  }
  return inserted;
}

void ResultList::InsertTopFrom(const ResultList& from, int64_t count) {
  if (count > from.size()) count = from.size();
  for (int64_t k = count - 1; k >= 0; --k) impl_->Append(from.line(k));
}

void ResultList::Clear() { impl_ = std::make_unique<Impl>(); }

size_t ResultList::MemoryBytes() const {
  return impl_->chunks.size() * kChunkBytes + impl_->blocks.size() * kBlockEntries * sizeof(uint64_t);
}

}  // namespace qz
