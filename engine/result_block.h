// SPDX-License-Identifier: GPL-3.0-or-later
// A result block read back from its text (a log, a saved result, a list), and
// the block the analysis gives for it: what the results database imports and
// what the result view draws.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "chain.h"
#include "result_text.h"

namespace qz {

struct ReadBlock {
  BlockHead head;
  Chain chain;  // the cards of the chain line, traced by the fold rule
};

// Reads the head line and the chain line (its marks and blanks dropped) of a
// block under the settings' ranks and the deck's suits in use; false when they are no result block: a head line of
// another shape, a card whose rank or suit is not in use, a card twice, fewer
// than two cards.
bool ReadResultBlock(const Settings& settings, const DeckInfo& deck, std::span<const std::string_view> lines,
                     ReadBlock& block);
// The head line alone ("12." or "12 (3-5-7)."); false for any other shape.
bool ReadHeadLine(std::string_view line, BlockHead& head);

// The record the engine files for `block` under these settings. A block read
// back is what was filed when its lines equal it.
void WriteResultBlock(const Settings& settings, const DeckInfo& deck, const ReadBlock& block, ResultRecord& out);

}  // namespace qz
