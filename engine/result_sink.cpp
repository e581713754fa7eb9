// SPDX-License-Identifier: GPL-3.0-or-later
#include "result_sink.h"

#include <algorithm>
#include <utility>

namespace qz {

// The source is left with null pointers, so its destructor takes nothing off the list.
ResultSinks::Registration::Registration(Registration&& other) noexcept
    : list_(std::exchange(other.list_, nullptr)), sink_(std::exchange(other.sink_, nullptr)) {}

ResultSinks::Registration& ResultSinks::Registration::operator=(Registration&& other) noexcept {
  // Without this test a self-assignment would take the sink off its list. The old entry has to
  // leave before the pointers are overwritten, or nothing could remove it later.
  if (this != &other) {
    Reset();
    list_ = std::exchange(other.list_, nullptr);
    sink_ = std::exchange(other.sink_, nullptr);
  }
  return *this;
}

void ResultSinks::Registration::Reset() {
  if (!list_) return;
  auto& sinks = list_->sinks_;
  // This registration's own entry: the same sink may have joined twice.
  if (const auto it = std::find(sinks.begin(), sinks.end(), sink_); it != sinks.end()) sinks.erase(it);
  list_ = nullptr;
  sink_ = nullptr;
}

ResultSinks::Registration ResultSinks::Add(ResultSink& sink) {
  sinks_.push_back(&sink);
  return Registration(*this, sink);
}

void ResultSinks::Tell(const FiledResult& result) const {
  // The loop walks sinks_ itself, so a sink must not join or leave the list from within
  // ResultFiled.
  for (ResultSink* sink : sinks_) sink->ResultFiled(result);
}

}  // namespace qz
