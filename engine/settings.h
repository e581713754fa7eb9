// The settings record, its defaults and the values derived from it.
#pragma once

#include <array>
#include <cstdint>

#include "text.h"

namespace qz {

struct Engine;

// Six hexagram lines (index 0 = line 1, the bottom), two targets each; a target
// holds a valency number 1..12 (position in ValencyScale) or 0 for empty.
using LineAssignment = std::array<std::array<int32_t, 2>, 6>;

LineAssignment DefaultLineAssignment();

// Field names follow the keys of qzc.cfg. `sm[k]` is the row that the file
// calls sm1..sm4.
struct Settings {
  Text Valencies = "6789X\xC2\xC4\xCA\xD2";
  Text Defs = "Ru";
  LineAssignment V2L = DefaultLineAssignment();
  int32_t rq_mt = 0;
  int32_t rq_ms = 0;
  int32_t rq_ds = 0;
  int32_t rn_t = 5000;
  int32_t sd_t = 1000;
  Text GM = "Random";
  Text RV = "One";
  uint8_t rq_lf = 0;
  uint8_t lf_t = 8;
  uint8_t rq_sm = 1;
  uint8_t sm[4][12] = {};
  uint8_t rq_asa = 0;
  uint8_t rq_asf = 1;
  uint8_t rq_rnc = 1;
  uint8_t rq_hb = 0;
  uint8_t hb[6] = {};
  uint8_t rq_sms = 0;

  bool operator==(const Settings&) const = default;
};

// Alphabets of the two notations (windows-1251).
inline constexpr char kRuValencyScale[] = "3456789X\xC2\xC4\xCA\xD2";
inline constexpr char kEnValencyScale[] = "3456789XJQKA";
inline constexpr char kRuSuitScale[] = "\xEF\xE1\xEA\xF7";
inline constexpr char kEnSuitScale[] = "sdch";

// Values derived from the settings, and the notation's letters.
struct DeckInfo {
  Text ValencyScale = kRuValencyScale;
  Text SuitScale = kRuSuitScale;
  Text SuitsInUse = kRuSuitScale;
  int RankCount = 9;
  int SuitCount = 4;
  int DeckSize = 36;
  Text DeckText;
  uint8_t LineAssignmentValid = 1;
  // The Options dialog's working copies of the ranks and suits in use.
  Text workRanks = "6789X\xC2\xC4\xCA\xD2";
  Text workSuits = kRuSuitScale;
  bool firstNotationCall = true;
};

// 1-based position of the first occurrence of the letter, 0 when absent.
int LetterPosition(char letter, const Text& text);
// Place among the ranks in use of the rank with valency number v; 0 if none.
int RankOfValency(const Engine& e, int v);
void RecountDeck(Engine& e);
void BuildDeckText(Engine& e);
void CheckLineAssignment(Engine& e);

// Every setting and derived value to its default, the notation installed
// (SetNotation(1)); touches no file.
void ApplyDefaults(Engine& e);

}  // namespace qz
