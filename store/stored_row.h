// SPDX-License-Identifier: GPL-3.0-or-later
// One result on its way into the results table. The thread that files the
// result only copies what the columns are made of (CapturedResult, and the
// block's text into the batch); the store's writer thread makes the columns
// from it (StoredRow), so that storing takes little from the run itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "chain.h"
#include "hexagram.h"
#include "result_text.h"

namespace qz {
struct Engine;
struct FiledResult;
}  // namespace qz

namespace qz::store {

// The values of a filed result that its columns come from, copied as they
// are: the cards and transits of the chain, the hexagram sets the analysis
// made, the filter's verdict, and where its block lies in the batch's text.
struct CapturedResult {
  int64_t number = 0;  // RN, for a block whose head line cannot be read
  uint8_t cards = 0;
  uint8_t rank[kMaxCards] = {};
  uint8_t suit[kMaxCards] = {};
  uint8_t transit[kMaxCards] = {};
  uint8_t transitCount = 0;
  uint8_t rows = 0;        // suits with a hexagram (at most 4)
  bool hexagrams = false;  // the line assignment is complete
  bool second = false;     // there is a second set
  bool filtered = false;
  uint8_t rejectedBy = 0;
  HexagramSet sets[2];
  uint32_t blockOffset = 0;
  uint32_t blockSize = 0;
  // Made by the store from every result the run filed, stored or not: the
  // numbering of the result's number (Numbering), and its tick and place
  // within the tick (tick < 0: a run of no seed, no identity).
  int64_t numbering = 0;
  int64_t tick = -1;
  int64_t place = 0;
};

// Copies what the columns of `result` need into `out`, and appends its block
// (windows-1251, CR LF) to `blocks`.
void CaptureResult(const FiledResult& result, CapturedResult& out, std::string& blocks);

// The codes of the hex balance and the weights (result_columns.h) of a set,
// counted from its lines: what BalanceCode and WeightCode give for the marks
// and weights the analysis shows, without making and reading those texts.
int64_t BalanceCodeOf(const HexagramSet& set);
int64_t WeightCodeOf(const HexagramSet& set, int suit);

// What one row stores, made from a captured result: the values the table
// keeps, the codes, and the chain and F(n) only where the block does not
// give them back (BindStoredForm decides the same for a copied row).
struct StoredRow {
  BlockHead head;  // the number and search fields of the head line
  int64_t lf = 0;
  int64_t transits = 0;
  int rows = 0;
  bool hexagrams = false;
  bool second = false;
  int64_t h[2][kMaxSuits] = {};  // first set, second set
  int64_t hbCode[2] = {};
  int64_t pCode = 0;
  bool filtered = false;
  int64_t rejectedBy = 0;
  std::string_view block;  // in the batch's text
  // UTF-8; made and kept only when the block's chain line does not give it.
  std::string chain;
  bool keepChain = false;
  std::string f;
  bool keepF = false;

  // The strings keep their buffers from one row to the next.
  void Fill(const CapturedResult& result, std::string_view blocks);

 private:
  std::string chainOfBlock_;
  std::string cards_;
};

}  // namespace qz::store
