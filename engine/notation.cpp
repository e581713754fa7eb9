// SPDX-License-Identifier: GPL-3.0-or-later
#include "notation.h"

#include <algorithm>

#include "card_grid.h"

namespace qz {

namespace {

// Whether a key of the grid in use has `caption`.
bool NamesKey(const CardGrid& grid, const Text& caption) {
  for (int i = 0; i <= grid.lastKey; ++i)
    if (grid.keys[size_t(i)].caption == caption) return true;
  return false;
}

}  // namespace

const char* ValencyScaleOf(Notation n) { return n == Notation::kEn ? kEnValencyScale : kRuValencyScale; }

const char* SuitScaleOf(Notation n) { return n == Notation::kEn ? kEnSuitScale : kRuSuitScale; }

const char* DefaultRanksOf(Notation n) { return n == Notation::kEn ? kEnDefaultRanks : kRuDefaultRanks; }

const char* NameOf(Notation n) { return n == Notation::kEn ? "En" : "Ru"; }

void UseNotation(Settings& settings, DeckInfo& deck, Notation n) {
  settings.notation = n;
  deck.valencyScale = ValencyScaleOf(n);
  deck.suitScale = SuitScaleOf(n);
}

void UseDefaultDeck(Settings& settings, DeckInfo& deck) {
  settings.rankLetters = DefaultRanksOf(settings.notation);
  deck.suitsInUse = deck.suitScale;
  BuildDeckText(settings, deck);
  RecountDeck(settings, deck);
}

char ConvertRankLetter(char letter, Notation to) {
  static constexpr char kEn[] = "JQKA";
  static constexpr char kRu[] = "\xC2\xC4\xCA\xD2";
  const char* from = to == Notation::kRu ? kEn : kRu;
  const char* into = to == Notation::kRu ? kRu : kEn;
  for (int k = 0; k < 4; ++k)
    if (from[k] == letter) return into[k];
  return letter;
}

uint8_t RankPosition(const Settings& settings, char letter) {
  const Text& v = settings.rankLetters;
  for (size_t p = 0; p < v.size(); ++p)
    if (ConvertRankLetter(letter, Notation::kRu) == v[p] || ConvertRankLetter(letter, Notation::kEn) == v[p])
      return uint8_t(p + 1);
  return 255;
}

Text ConvertTaskText(const Settings& settings, const DeckInfo& deck, const Text& text) {
  const Notation other = settings.notation == Notation::kRu ? Notation::kEn : Notation::kRu;
  const Text oldRanks = DefaultRanksOf(other);
  const Text oldSuits = SuitScaleOf(other);
  const Text& newRanks = settings.rankLetters;
  const Text& newSuits = deck.suitsInUse;
  Text out = text;
  for (size_t i = 0; i < out.size(); ++i) {
    const size_t phase = i % 3;  // 0: rank place, 1: suit place, 2: blank
    if (phase == 2) continue;
    const Text& from = phase == 0 ? oldRanks : oldSuits;
    const Text& to = phase == 0 ? newRanks : newSuits;
    // Each old letter j in turn may rewrite the character, the next j looking
    // at the rewritten one; a place beyond the letters in use is left alone.
    for (size_t j = 0; j < from.size(); ++j)
      if (out[i] == from[j] && j < to.size()) out[i] = to[j];
  }
  return out;
}

TaskNotation ReadTaskNotation(const Settings& settings, const DeckInfo& deck, const CardGrid& grid, const Text& text) {
  TaskNotation out;
  out.text = text;
  const Notation theirs = settings.notation == Notation::kRu ? Notation::kEn : Notation::kRu;
  const Text& ownRanks = deck.valencyScale;
  const Text& ownSuits = deck.suitScale;
  const Text otherRanks = ValencyScaleOf(theirs);
  const Text otherSuits = SuitScaleOf(theirs);
  auto has = [](const Text& letters, char c) { return letters.find(c) != Text::npos; };
  // A letter of the other notation, as the same rank or suit in the one in use;
  // 0 for a character that is neither.
  auto own = [&](char c) -> char {
    if (c == '*' || c == '?' || has(ownRanks, c) || has(ownSuits, c)) return c;
    if (const size_t r = otherRanks.find(c); r != Text::npos && r < ownRanks.size()) return ownRanks[r];
    if (const size_t s = otherSuits.find(c); s != Text::npos && s < ownSuits.size()) return ownSuits[s];
    return 0;
  };
  // As the task loader does: only what follows the first ".".
  const size_t dot = text.find('.');
  const Text body = dot == Text::npos ? text : text.substr(dot + 1);
  const bool other = std::any_of(body.begin(), body.end(), [&](char c) {
    return (has(otherRanks, c) && !has(ownRanks, c)) || (has(otherSuits, c) && !has(ownSuits, c));
  });

  // Every word is read, in the notation in use as well: a word the loader
  // would drop in part or whole (a look-alike letter of another alphabet, a
  // card not in the deck) refuses the text instead of changing the task.
  Text converted;
  for (size_t at = 0; at < body.size();) {
    const size_t end = std::min(body.find_first_of(" \t\r\n", at), body.size());
    const Text word = body.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    // The marks of a saved result's chain go; any other character is a letter.
    Text kept;
    bool meaningful = true;
    for (char c : word) {
      if (Text("<>[]!").find(c) != Text::npos) continue;
      const char k = own(c);
      meaningful = meaningful && k != 0;
      kept += k;
    }
    if (kept.empty()) continue;
    meaningful = meaningful && kept.size() % 2 == 0;
    for (size_t i = 0; meaningful && i < kept.size(); i += 2) meaningful = NamesKey(grid, kept.substr(i, 2));
    if (!meaningful) {
      out.meaningless.push_back(word);
      continue;
    }
    for (size_t i = 0; i < kept.size(); i += 2) converted += kept.substr(i, 2) + ' ';
  }
  if (!out.meaningless.empty()) {
    out.kind = TaskNotation::Kind::kRefused;
    out.from = NameOf(other ? theirs : settings.notation);
  } else if (other) {
    out.kind = TaskNotation::Kind::kConverted;
    out.from = NameOf(theirs);
    out.text = converted;
  }
  return out;
}

std::string RefusedWordsNamed(const TaskNotation& notation) {
  // A binary file read as a task has any number of words, of any length.
  constexpr size_t kWordsNamed = 5, kLongestWord = 24;
  std::string words;
  for (size_t k = 0; k < notation.meaningless.size() && k < kWordsNamed; ++k) {
    const Text& word = notation.meaningless[k];
    const bool cut = word.size() > kLongestWord;
    words += (k == 0 ? "\"" : ", \"") + EscapeControls(Cp1251ToUtf8(cut ? word.substr(0, kLongestWord) : word)) +
             (cut ? "...\"" : "\"");
  }
  if (notation.meaningless.size() > kWordsNamed)
    words += " and " + std::to_string(notation.meaningless.size() - kWordsNamed) + " more words";
  return words;
}

std::string DescribeRefusal(const TaskNotation& notation) {
  return "the task is written in the " + notation.from + " notation, and " + RefusedWordsNamed(notation) +
         (notation.meaningless.size() == 1 ? " means" : " mean") + " nothing in either notation";
}

bool SameLineAssignment(const LineAssignment& a, const LineAssignment& b) {
  for (int t = 0; t < 2; ++t)
    for (int line = 0; line < kHexagramLines; ++line)
      if (a[size_t(line)][size_t(t)] != b[size_t(line)][size_t(t)]) return false;
  return true;
}

}  // namespace qz
