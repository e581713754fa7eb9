// SPDX-License-Identifier: GPL-3.0-or-later
// Storage of a result list: an index of (chunk, offset, length) entries in
// blocks, appended to, and the text of the lines in 2 MiB chunks of a text
// store. The newest line is the last appended, so "insert at the top" is an
// append and index i counts from the end.
//
// A list takes a few hundred bytes per result and grows for every converged
// chain, so first touches of fresh memory are a large part of its cost:
// - chunks are asked for as huge pages where the system has them;
// - emptying the lists keeps a few chunks for the next results (the threshold
//   clearing empties them every few thousand results);
// - the filtered list copies its lines from the list of all results, so an
//   empty list that copies from another joins that list's text store and from
//   then on copies index entries only. A store is emptied when the last list
//   holding lines in it is emptied (the two lists are always cleared together).
#include "result_list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "platform.h"

namespace qz {

namespace {

constexpr size_t kChunkBytes = size_t(1) << 21;
constexpr size_t kBlockEntries = size_t(1) << 16;
constexpr size_t kMaxLine = 0xFFFF;  // longer lines are cut (a result line is ~120 bytes)
constexpr size_t kSpareChunks = 4;

// Entry bits: chunk number << 37 | offset in chunk << 16 | length.
constexpr int kOffsetShift = 16;
constexpr int kChunkShift = 37;
constexpr uint64_t kOffsetMask = (uint64_t(1) << (kChunkShift - kOffsetShift)) - 1;
static_assert(kChunkBytes - 1 <= kOffsetMask);

struct FreeDeleter {
  void operator()(char* p) const { sys::FreeAligned(p); }
};
using ChunkPtr = std::unique_ptr<char[], FreeDeleter>;

ChunkPtr NewChunk() {
  void* p = sys::AllocateAligned(kChunkBytes, kChunkBytes);
  if (!p) throw std::bad_alloc();
  sys::AdviseLargePages(p, kChunkBytes);  // a hint: the list works without it
  return ChunkPtr(static_cast<char*>(p));
}

struct TextStore {
  std::vector<ChunkPtr> chunks;
  std::vector<ChunkPtr> spare;  // emptied chunks kept for reuse
  size_t used = kChunkBytes;    // bytes used in the last chunk
  int users = 0;                // lists holding lines here

  uint64_t Add(std::string_view s) {
    const size_t len = std::min(s.size(), kMaxLine);
    if (used + len > kChunkBytes) {
      if (spare.empty()) {
        chunks.push_back(NewChunk());
      } else {
        chunks.push_back(std::move(spare.back()));
        spare.pop_back();
      }
      used = 0;
    }
    std::memcpy(chunks.back().get() + used, s.data(), len);
    const uint64_t entry = (uint64_t(chunks.size() - 1) << kChunkShift) | (uint64_t(used) << kOffsetShift) | len;
    used += len;
    return entry;
  }

  std::string_view Text(uint64_t entry) const {
    const char* base = chunks[size_t(entry >> kChunkShift)].get();
    return {base + ((entry >> kOffsetShift) & kOffsetMask), size_t(entry & 0xFFFF)};
  }

  void Reset() {
    for (auto& c : chunks) {
      if (spare.size() >= kSpareChunks) break;
      spare.push_back(std::move(c));
    }
    chunks.clear();
    used = kChunkBytes;
  }

  size_t Bytes() const { return (chunks.size() + spare.size()) * kChunkBytes; }
};

}  // namespace

struct ResultList::Impl {
  std::shared_ptr<TextStore> store = std::make_shared<TextStore>();
  std::vector<std::unique_ptr<uint64_t[]>> blocks;
  int64_t count = 0;

  void Push(uint64_t entry) {
    if (count == 0) ++store->users;
    const size_t block = size_t(count) / kBlockEntries;
    if (block == blocks.size()) blocks.push_back(std::make_unique_for_overwrite<uint64_t[]>(kBlockEntries));
    blocks[block][size_t(count) % kBlockEntries] = entry;
    ++count;
  }

  uint64_t Entry(int64_t k) const { return blocks[size_t(k) / kBlockEntries][size_t(k) % kBlockEntries]; }

  // Empties the list, keeping the first index block.
  void Reset() {
    if (count > 0 && --store->users == 0) store->Reset();
    if (blocks.size() > 1) blocks.resize(1);
    count = 0;
  }
};

ResultList::ResultList() : impl_(std::make_unique<Impl>()) {}
ResultList::~ResultList() {
  if (impl_) impl_->Reset();
}
ResultList::ResultList(ResultList&&) noexcept = default;
ResultList& ResultList::operator=(ResultList&& other) noexcept {
  if (impl_) impl_->Reset();
  impl_ = std::move(other.impl_);
  return *this;
}

int64_t ResultList::size() const { return impl_->count; }

std::string_view ResultList::line(int64_t index) const {
  if (index < 0 || index >= impl_->count) return {};
  return impl_->store->Text(impl_->Entry(impl_->count - 1 - index));
}

int ResultList::InsertTop(const Text* lines, int count) {
  int inserted = 0;
  for (int k = count - 1; k >= 0; --k) {
    if (lines[k].empty()) continue;
    impl_->Push(impl_->store->Add(lines[k]));
    ++inserted;
  }
  return inserted;
}

void ResultList::InsertTopFrom(const ResultList& from, int64_t count) {
  count = std::min(count, from.size());
  Impl& to = *impl_;
  const Impl& src = *from.impl_;
  if (to.count == 0 && to.store != src.store) to.store = src.store;
  const int64_t end = src.count;  // `from` may be this list
  for (int64_t k = end - count; k < end; ++k) {
    const uint64_t entry = src.Entry(k);
    to.Push(to.store == src.store ? entry : to.store->Add(src.store->Text(entry)));
  }
}

void ResultList::Clear() { impl_->Reset(); }

size_t ResultList::MemoryBytes() const {
  return impl_->store->Bytes() + impl_->blocks.size() * kBlockEntries * sizeof(uint64_t);
}

}  // namespace qz
