// SPDX-License-Identifier: GPL-3.0-or-later
// What each fuzz target checks on one input. The libFuzzer targets abort on a
// failed check; the corpus replay test runs the same checks with the normal
// build. Each check returns an empty text when every invariant held, else
// the first one that failed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "card_grid.h"
#include "chain.h"
#include "config.h"
#include "deck_checks.h"
#include "engine.h"
#include "generator.h"
#include "notation.h"
#include "task.h"
#include "task_file.h"
#include "tries.h"
#include "variants.h"

namespace qz::fuzz {

#define QZ_FUZZ_EXPECT(cond)                                                                 \
  do {                                                                                       \
    if (!(cond)) return std::string(__func__) + ":" + std::to_string(__LINE__) + ": " #cond; \
  } while (false)
#define QZ_FUZZ_RETURN_IF_FAILED(call)    \
  do {                                    \
    std::string failed_ = (call);         \
    if (!failed_.empty()) return failed_; \
  } while (false)

// Stops a fuzz run on a failed check, so that libFuzzer saves the input.
inline void AbortOnFailure(const std::string& failure) {
  if (failure.empty()) return;
  std::fprintf(stderr, "invariant failed: %s\n", failure.c_str());
  std::abort();
}

// ---------------------------------------------------------------------------
// The configuration reader.

// Every derived value agrees with the settings, and every setting is one the
// program can hold.
inline std::string CheckSettingsConsistent(const Engine& e) {
  const Settings& s = e.settings;
  const DeckInfo& d = e.deck;
  const bool en = s.notation == Notation::kEn;
  QZ_FUZZ_EXPECT(s.notation == Notation::kRu || en);
  QZ_FUZZ_EXPECT(d.valencyScale == (en ? kEnValencyScale : kRuValencyScale));
  QZ_FUZZ_EXPECT(d.suitScale == (en ? kEnSuitScale : kRuSuitScale));
  QZ_FUZZ_EXPECT(d.suitsInUse == d.suitScale);
  QZ_FUZZ_EXPECT(!s.rankLetters.empty() && s.rankLetters.size() <= 12);
  for (size_t i = 0; i < s.rankLetters.size(); ++i) {
    QZ_FUZZ_EXPECT(d.valencyScale.find(s.rankLetters[i]) != Text::npos);
    QZ_FUZZ_EXPECT(s.rankLetters.find(s.rankLetters[i]) == i);
  }
  QZ_FUZZ_EXPECT(d.rankCount == int(s.rankLetters.size()));
  QZ_FUZZ_EXPECT(d.suitCount == 4 && d.deckSize == 4 * d.rankCount && d.deckSize <= kMaxCards);
  Text deck;
  for (char suit : d.suitsInUse)
    for (char rank : s.rankLetters) deck += Text{rank, suit, ' '};
  QZ_FUZZ_EXPECT(d.deckText == deck);
  QZ_FUZZ_EXPECT(ChainCards(e.preparedChain) == deck);
  int filled = 0;
  bool firsts = true;
  for (const auto& line : s.lineAssignment) {
    for (int32_t v : line) QZ_FUZZ_EXPECT(v >= 0 && v <= 12);
    filled += (line[0] != 0) + (line[1] != 0);
    firsts = firsts && line[0] != 0;
  }
  QZ_FUZZ_EXPECT(d.lineAssignmentValid == (firsts && filled == d.rankCount ? 1 : 0));
  for (int v : {s.markTransits, s.deleteSpaces, int(s.transitFilterOn), int(s.smFilterOn), int(s.autosaveAll),
                int(s.autosaveFiltered), int(s.clearAtThreshold), int(s.hexBalanceFilterOn), int(s.patternSearchOn)})
    QZ_FUZZ_EXPECT(v == 0 || v == 1);
  QZ_FUZZ_EXPECT(s.markStatic >= 0 && s.markStatic <= 2);
  for (uint8_t h : s.hexBalanceLines) QZ_FUZZ_EXPECT(h <= 1);
  for (const auto& row : s.smPattern)
    for (uint8_t cell : row) QZ_FUZZ_EXPECT(cell <= 2);
  QZ_FUZZ_EXPECT(s.variantMode == VariantMode::kOne || s.variantMode == VariantMode::kMany);
  QZ_FUZZ_EXPECT(s.generatorMethod == GeneratorMethod::kRandom);
  return {};
}

inline bool SameDeck(const Engine& a, const Engine& b) {
  return a.settings == b.settings && a.deck.valencyScale == b.deck.valencyScale &&
         a.deck.suitScale == b.deck.suitScale && a.deck.suitsInUse == b.deck.suitsInUse &&
         a.deck.deckText == b.deck.deckText && a.deck.lineAssignmentValid == b.deck.lineAssignmentValid;
}

inline std::string CheckConfig(std::string_view input) {
  Engine e;
  const ConfigOutcome out = e.ReadConfigurationText(input);
  if (!out.io) {
    // Refused whole: nothing changed.
    const Engine fresh;
    QZ_FUZZ_EXPECT(SameDeck(e, fresh));
    QZ_FUZZ_EXPECT(out.message.empty());
    return {};
  }
  QZ_FUZZ_RETURN_IF_FAILED(CheckSettingsConsistent(e));
  if (!out.message.empty()) {
    QZ_FUZZ_EXPECT(out.message.front() == '\'');
    QZ_FUZZ_EXPECT(out.message.ends_with("' is not a valid integer value") ||
                   out.message.ends_with("' is not a whole number from 0 to 255"));
  }
  // What the program writes it reads back: 23 lines, and the same lines again.
  const Text written = ConfigurationText(e.settings, e.deck);
  QZ_FUZZ_EXPECT(std::count(written.begin(), written.end(), '\n') == 23);
  QZ_FUZZ_EXPECT(written.ends_with("\r\n"));
  Engine f;
  const ConfigOutcome again = f.ReadConfigurationText(written);
  QZ_FUZZ_EXPECT(again.io && again.message.empty());
  QZ_FUZZ_RETURN_IF_FAILED(CheckSettingsConsistent(f));
  QZ_FUZZ_EXPECT(ConfigurationText(f.settings, f.deck) == written);
  Engine g;
  g.ReadConfigurationText(ConfigurationText(f.settings, f.deck));
  QZ_FUZZ_EXPECT(SameDeck(f, g));
  return {};
}

// ---------------------------------------------------------------------------
// The card grid under any task text.

// The deck of an input: byte 0 picks the notation, bytes 1 and 2 the ranks.
inline void UseDeck(Engine& e, std::string_view head) {
  const bool en = !head.empty() && (head[0] & 1);
  unsigned mask = head.size() >= 3 ? (unsigned(uint8_t(head[1])) | unsigned(uint8_t(head[2])) << 8) & 0xFFF : 0;
  if (mask == 0) mask = 0xFF8;  // 6 to ace
  UseNotation(e.settings, e.deck, en ? Notation::kEn : Notation::kRu);
  e.deck.suitsInUse = e.deck.suitScale;
  Text ranks;
  for (int k = 0; k < 12; ++k)
    if (mask & (1u << k)) ranks += e.deck.valencyScale[size_t(k)];
  e.settings.rankLetters = ranks;
  RecountDeck(e.settings, e.deck);
  BuildDeckText(e.settings, e.deck);
  e.BuildCardGrid(true);
}

inline std::vector<Text> TaskTokens(const Text& task) {
  std::vector<Text> tokens;
  for (size_t i = 0; i + 1 < task.size(); i += 3) tokens.push_back(task.substr(i, 2));
  return tokens;
}

inline std::string CheckGrid(Engine& e) {
  const CardGrid& g = e.grid;
  const Text& ranks = e.settings.rankLetters;
  const Text& suits = e.deck.suitsInUse;
  const int R = e.deck.rankCount, S = e.deck.suitCount, D = e.deck.deckSize;
  QZ_FUZZ_EXPECT(g.lastKey == R * S + R + S + 1 && g.lastKey < kGridKeys);
  QZ_FUZZ_EXPECT(g.rankCount == R);
  // The layout: captions, places and visibility.
  for (int r = 1; r <= R; ++r) {
    for (int s = 1; s <= S; ++s) {
      const GridKey& k = g.keys[size_t((r - 1) * S + s)];
      QZ_FUZZ_EXPECT(k.caption == (Text{ranks[size_t(r - 1)], suits[size_t(s - 1)]}));
      QZ_FUZZ_EXPECT(k.kind == KeyKind::kCard && k.rank == r && k.suit == s);
    }
    const GridKey& k = g.keys[size_t(R * S + r)];
    QZ_FUZZ_EXPECT(k.caption == (Text{ranks[size_t(r - 1)], '?'}));
    QZ_FUZZ_EXPECT(k.kind == KeyKind::kRank && k.rank == r);
  }
  for (int s = 1; s <= S; ++s) {
    const GridKey& k = g.keys[size_t(R * S + R + s)];
    QZ_FUZZ_EXPECT(k.caption == (Text{'?', suits[size_t(s - 1)]}));
    QZ_FUZZ_EXPECT(k.kind == KeyKind::kSuit && k.suit == s);
  }
  QZ_FUZZ_EXPECT(g.keys[0].kind == KeyKind::kGap && g.keys[size_t(g.lastKey)].kind == KeyKind::kAny);
  QZ_FUZZ_EXPECT(g.keys[0].caption == "**" && g.keys[size_t(g.lastKey)].caption == "??");
  for (int i = 0; i < kGridKeys; ++i) QZ_FUZZ_EXPECT(g.keys[size_t(i)].shown == (i <= g.lastKey));
  // The task: tokens each followed by one blank, each a caption of a key in use.
  QZ_FUZZ_EXPECT(e.task.size() % 3 == 0);
  const std::vector<Text> tokens = TaskTokens(e.task);
  int fixed = 0;
  bool star = false;
  for (size_t k = 0; k < tokens.size(); ++k) {
    QZ_FUZZ_EXPECT(e.task[3 * k + 2] == ' ');
    const int key = FindKeyByCaption(e.grid, tokens[k]);
    QZ_FUZZ_EXPECT(key >= 0);
    if (tokens[k] == "**") {
      star = true;
    } else {
      ++fixed;
      if (key >= 1 && key <= D) QZ_FUZZ_EXPECT(!g.keys[size_t(key)].enabled);  // a card is used once
    }
  }
  QZ_FUZZ_EXPECT(g.taskComplete == (star || fixed == D));
  const int shown = e.task.empty() ? 0 : star ? D : fixed;
  QZ_FUZZ_EXPECT(g.taskLength == (TaskLength{shown, D}));
  bool allClosed = true;
  for (int i = 0; i <= g.lastKey; ++i) allClosed = allClosed && !g.keys[size_t(i)].enabled;
  if (!tokens.empty() && tokens.back() == "**") QZ_FUZZ_EXPECT(!g.keys[0].enabled);
  if (!g.keys[size_t(g.lastKey)].enabled || fixed >= D) QZ_FUZZ_EXPECT(allClosed);
  // The refresh has reached its fixed point.
  const CardGrid before = g;
  e.RefreshCardGrid();
  for (int i = 0; i <= g.lastKey; ++i) QZ_FUZZ_EXPECT(g.keys[size_t(i)].enabled == before.keys[size_t(i)].enabled);
  QZ_FUZZ_EXPECT(ChainCards(e.preparedChain) == e.deck.deckText);
  QZ_FUZZ_EXPECT(!e.run.variantsReady);
  // Whatever the task, its template stays within its tables.
  if (!ParseTaskTemplate(e.task, e.taskTemplate)) {
    QZ_FUZZ_EXPECT(e.taskTemplate.tokenCount <= kMaxTokens && e.taskTemplate.gapCount <= kMaxTokens);
    QZ_FUZZ_EXPECT(e.taskTemplate.tokenCount == std::min(fixed, kMaxTokens));
  }
  return {};
}

// The tokens left by deleting a selection: every token that has a character
// inside it goes, and so does the token the caret stands in (at the very
// start, the first token); runs of "**" shrink to one.
inline Text AfterDeletion(const Text& task, long long start, long long length) {
  const long long size = static_cast<long long>(task.size());
  start = std::clamp(start, 0LL, size);
  length = std::clamp(length, 0LL, size - start);
  Text left;
  Text previous;
  const std::vector<Text> tokens = TaskTokens(task);
  for (size_t k = 0; k < tokens.size(); ++k) {
    const long long a = 3 * static_cast<long long>(k), b = a + 1;
    const bool touched = length > 0 ? (a < start + length && b >= start) : start == a + 1 || start + a == 0;
    if (touched || (tokens[k] == "**" && previous == "**")) continue;
    left += tokens[k] + " ";
    previous = tokens[k];
  }
  return left;
}

inline std::string CheckTaskText(std::string_view input) {
  const std::string_view head = input.substr(0, std::min<size_t>(5, input.size()));
  const Text text(input.substr(head.size()));
  Engine e;
  UseDeck(e, head);
  e.LoadTaskText(text);
  QZ_FUZZ_RETURN_IF_FAILED(CheckGrid(e));
  // Pressing the keys one by one gives the same grid as the load.
  const std::vector<Text> tokens = TaskTokens(e.task);
  if (tokens.size() <= 150) {
    Engine pressed;
    UseDeck(pressed, head);
    for (const Text& t : tokens) pressed.CardKeyClick(FindKeyByCaption(pressed.grid, t));
    QZ_FUZZ_EXPECT(pressed.task == e.task);
    QZ_FUZZ_EXPECT(pressed.grid.taskComplete == e.grid.taskComplete);
    QZ_FUZZ_EXPECT(pressed.grid.taskLength == e.grid.taskLength);
    for (int i = 0; i <= e.grid.lastKey; ++i)
      QZ_FUZZ_EXPECT(pressed.grid.keys[size_t(i)].enabled == e.grid.keys[size_t(i)].enabled);
  }
  // A selection from bytes 3 and 4.
  if (head.size() == 5) {
    const int start = uint8_t(head[3]) % 64, length = uint8_t(head[4]) % 64;
    const Text expected = AfterDeletion(e.task, start, length);
    e.DeleteSelection(start, length);
    QZ_FUZZ_EXPECT(e.task == expected);
    QZ_FUZZ_RETURN_IF_FAILED(CheckGrid(e));
  }
  return {};
}

// ---------------------------------------------------------------------------
// The line a task file gives.

// The rule read plainly: split at LF, drop one CR before it, trim a copy.
inline Text ReferenceTaskLine(std::string_view content) {
  std::string all(content);
  if (all.rfind("\xEF\xBB\xBF", 0) == 0) all.erase(0, 3);
  std::istringstream in(all);
  std::string line1, line2;
  std::getline(in, line1);
  std::getline(in, line2);
  for (std::string* l : {&line1, &line2})
    if (!l->empty() && l->back() == '\r') l->pop_back();
  Text trimmed = line1;
  TrimBlanks(trimmed);
  const bool second = trimmed.empty() || trimmed.find('.') == trimmed.size() - 1;
  const std::string& used = second ? line2 : line1;
  return LooksLikeUtf8(used) ? Utf8ToCp1251(used) : used;
}

inline std::string CheckTaskLine(std::string_view input) {
  const Text line = ChooseTaskLine(input);
  QZ_FUZZ_EXPECT(line.find('\n') == Text::npos);
  QZ_FUZZ_EXPECT(line.size() <= input.size());
  QZ_FUZZ_EXPECT(line == ReferenceTaskLine(input));
  // A line the program saved comes back as it was.
  Text saved(input.substr(0, std::min<size_t>(input.find_first_of("\r\n"), input.size())));
  Text trimmed = saved;
  TrimBlanks(trimmed);
  if (!LooksLikeUtf8(saved) && saved.rfind("\xEF\xBB\xBF", 0) != 0 && !trimmed.empty() &&
      trimmed.find('.') != trimmed.size() - 1)
    QZ_FUZZ_EXPECT(ChooseTaskLine(saved + "\r\n" + Text(input)) == saved);
  return {};
}

// ---------------------------------------------------------------------------
// The fold against a plain reference that restarts its scan from the left.

struct ReferenceFold {
  std::vector<Entry> cards;
  uint8_t foldCount[kMaxEntries] = {};
  uint8_t transit[kMaxEntries] = {};
  int transitCount = 0;

  explicit ReferenceFold(const Chain& chain) : cards(chain.cards, chain.cards + (chain.last + 1)) {
    int m = 0;
    for (;;) {
      size_t i = 1;
      while (i + 1 < cards.size() && cards[i - 1].suit != cards[i + 1].suit && cards[i - 1].rank != cards[i + 1].rank)
        ++i;
      if (cards.size() < 3 || i + 1 >= cards.size()) break;
      if (cards[i + 1].slot > m) {
        m = cards[i + 1].slot;
        ++transit[m];
        ++transitCount;
      }
      ++foldCount[cards[i].slot];
      cards.erase(cards.begin() + long(i) - 1);
    }
    if (chain.last >= 0) foldCount[chain.last] = 1;
  }
};

inline bool SameCards(const Chain& c, const std::vector<Entry>& cards) {
  if (c.last + 1 != int(cards.size())) return false;
  for (size_t i = 0; i < cards.size(); ++i)
    if (c.cards[i].rank != cards[i].rank || c.cards[i].suit != cards[i].suit || c.cards[i].slot != cards[i].slot)
      return false;
  return true;
}

inline std::string CheckFold(std::string_view input) {
  Engine e;
  ParseCards(e.settings, e.deck, e.triedChain, Text(input));
  const Chain original = e.triedChain;
  QZ_FUZZ_EXPECT(e.triedChain.last == std::min<int>(int(input.size() / 2), kMaxEntries) - 1);
  const ReferenceFold ref(e.triedChain);
  Chain work = e.triedChain;
  const bool converged = FoldChain(work);
  QZ_FUZZ_EXPECT(SameCards(work, ref.cards));
  QZ_FUZZ_EXPECT(converged == (ref.cards.size() == 2));
  FoldTest(e.triedChain, e.foldCopy);
  QZ_FUZZ_EXPECT(SameCards(e.foldCopy, ref.cards));
  QZ_FUZZ_EXPECT(Converged(e.foldCopy) == converged);
  TraceFold(e.triedChain, e.foldCopy);
  QZ_FUZZ_EXPECT(SameCards(e.foldCopy, ref.cards));
  const Chain& t = e.triedChain;
  QZ_FUZZ_EXPECT(t.transitCount == uint8_t(ref.transitCount));
  for (int s = 0; s <= t.last && s < kMaxCards; ++s) {
    QZ_FUZZ_EXPECT(t.foldCount[s] == ref.foldCount[s]);
    QZ_FUZZ_EXPECT(t.transit[s] == ref.transit[s]);
    QZ_FUZZ_EXPECT(t.transit[s] <= 1);
  }
  // The fold leaves the chain's cards alone.
  QZ_FUZZ_EXPECT(SameCards(t, std::vector<Entry>(original.cards, original.cards + (original.last + 1))));
  return {};
}

// ---------------------------------------------------------------------------
// The variants build and the pick on any task.

// Stops the build after a number of steps, as Break does, so that a task with
// millions of placements costs no more than a small one.
class CappedBuildView : public EngineView {
 public:
  CappedBuildView(Engine& e, int steps) : e_(e), left_(steps) {}
  void WorkProgressed() override {
    if (--left_ <= 0) e_.run.Request(StopScope::kBuild);
  }

 private:
  Engine& e_;
  int left_;
};

// C(n, k), saturated far above any count a capped build can reach.
inline int64_t SaturatedBinomial(int n, int k) {
  constexpr int64_t kTop = int64_t(1) << 40;
  int64_t c = 1;
  for (int i = 1; i <= k; ++i) {
    c = c * (n - k + i) / i;  // exact: C(n - k + i, i) at every step
    if (c > kTop) return kTop;
  }
  return c;
}

inline std::string ReadWhole(const std::string& path) {
  std::string content;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return content;
  char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) content.append(buffer, got);
  std::fclose(f);
  return content;
}

// The starts of one line of the file, or an empty vector when the line is not
// `records` fields of two digits and a blank each, ended by CR LF.
inline std::vector<int> LineStarts(const Engine& e, std::string_view line, int records) {
  const TaskTemplate& tt = e.taskTemplate;
  if (line.size() != size_t(records) * 9 + 2 || !line.ends_with("\r\n")) return {};
  std::vector<int> starts;
  for (int g = 0; g < records; ++g) {
    int value[3];
    for (int f = 0; f < 3; ++f) {
      const std::string_view field = line.substr(size_t(g * 9 + f * 3), 3);
      if (field[0] < '0' || field[0] > '9' || field[1] < '0' || field[1] > '9' || field[2] != ' ') return {};
      value[f] = (field[0] - '0') * 10 + (field[1] - '0');
    }
    if (value[0] != g || value[2] != tt.segmentLength[g]) return {};
    starts.push_back(value[1]);
  }
  return starts;
}

// The placement of every segment lies in the deck, in order, without overlap;
// the first at 0 and, when the task ends with a fixed token, the last at the end.
inline std::string CheckPlacement(const Engine& e, const std::vector<int>& starts) {
  const TaskTemplate& tt = e.taskTemplate;
  const int n = e.deck.deckSize, m = tt.gapCount;
  QZ_FUZZ_EXPECT(starts.size() == size_t(m + 1));
  // A task without gaps has one segment, put at the end like any last one.
  if (m > 0) QZ_FUZZ_EXPECT(starts[0] == 0);
  if (tt.segmentLength[m] != 0) QZ_FUZZ_EXPECT(starts[size_t(m)] == n - tt.segmentLength[m]);
  int end = 0;
  for (int g = 0; g <= m; ++g) {
    const int length = tt.segmentLength[g];
    if (length == 0) continue;
    QZ_FUZZ_EXPECT(starts[size_t(g)] >= end);
    end = starts[size_t(g)] + length;
    QZ_FUZZ_EXPECT(end <= n);
  }
  return {};
}

// A try on the picked placement: the chain stays a permutation of the deck and
// every card token lands on its position (a card asked for twice, once).
inline std::string CheckTryOnPlacement(Engine& e) {
  const TaskTemplate& tt = e.taskTemplate;
  Generator g(e.drawInput, e.run, e.view);
  g.random = e.random;
  g.tried = e.preparedChain;
  RunTries(g, 2);
  QZ_FUZZ_EXPECT(test::DeckPermutationFault(e, g.tried).empty());
  std::vector<Text> placed;
  for (int k = 1; k <= tt.tokenCount; ++k) {
    const Text card{tt.tokens[k][0], tt.tokens[k][1]};
    if (card[0] == '?' || card[1] == '?' || LetterPosition(card[0], e.settings.rankLetters) == 0 ||
        LetterPosition(card[1], e.deck.suitsInUse) == 0 ||
        std::find(placed.begin(), placed.end(), card) != placed.end())
      continue;
    placed.push_back(card);
    const Entry& at = g.tried.cards[tt.tokenPosition[k]];
    QZ_FUZZ_EXPECT(at.rank == uint8_t(card[0]) && at.suit == uint8_t(card[1]));
  }
  return {};
}

// The input: byte 0 the notation (bit 0) and whether the text is the task as
// it stands, bypassing the grid (bit 1); bytes 1 and 2 the ranks; byte 3 the
// steps the build may take; byte 4 the seed; the rest the task text.
inline std::string CheckVariants(std::string_view input, const std::string& path) {
  const std::string_view head = input.substr(0, std::min<size_t>(5, input.size()));
  const Text text(input.substr(head.size()));
  Engine e;
  UseDeck(e, head);
  const bool raw = !head.empty() && (head[0] & 2);
  const int steps = head.size() > 3 ? 1 + uint8_t(head[3]) : 64;
  e.random.Seed(head.size() > 4 ? uint8_t(head[4]) : 0);
  e.settings.shuffleDepth = 20;
  e.paths.variants = path;
  // Every placement listed, however many: the steps cap the listing.
  e.variants.listingBound = kListEverything;
  std::remove(path.c_str());
  if (raw)
    e.task = text;
  else
    e.LoadTaskText(text);
  ParseCards(e.settings, e.deck, e.preparedChain, StripBlanks(e.deck.deckText));
  CappedBuildView view(e, steps);
  e.SetView(&view);
  const Status built = e.BuildVariants();
  QZ_FUZZ_EXPECT(!e.run.IsBusy());

  // What the build should make of the task, counted here on its own.
  const Text tokens = CollapseGaps(StripBlanks(e.task));
  int fixed = 0, gaps = 0;
  for (size_t i = 0; i + 1 < tokens.size(); i += 2) (tokens[i] == '*' && tokens[i + 1] == '*' ? gaps : fixed) += 1;
  const int n = e.deck.deckSize;
  if (tokens.empty()) {
    QZ_FUZZ_EXPECT(built && !e.run.variantsReady);
    QZ_FUZZ_EXPECT(ReadWhole(path).empty());
    return {};
  }
  const TaskTemplate& tt = e.taskTemplate;
  QZ_FUZZ_EXPECT(tt.tokenCount == std::min(fixed, kMaxTokens) && tt.gapCount == std::min(gaps, kMaxTokens));
  if (fixed > n) {
    // Refused before the file is made.
    // A refusal names no file.
    QZ_FUZZ_EXPECT(!built && !e.run.variantsReady && built.error.path.empty() && !built.error.message.empty());
    QZ_FUZZ_EXPECT(ReadWhole(path).empty());
    return {};
  }
  QZ_FUZZ_EXPECT(built && e.run.variantsReady);
  const int m = tt.gapCount;
  const VariantsState& vs = e.variants;
  QZ_FUZZ_EXPECT(vs.recordCount == m + 1 && vs.lineLength == 9 * (m + 1) + 2);
  QZ_FUZZ_EXPECT(vs.label == "Variants : " + std::to_string(vs.variantCount));
  const std::string file = ReadWhole(path);
  QZ_FUZZ_EXPECT(vs.variantCount >= 1);
  QZ_FUZZ_EXPECT(file.size() == size_t(vs.variantCount) * size_t(vs.lineLength));
  // Every placement once, in ascending order of the segments' starts.
  std::vector<std::vector<int>> lines;
  for (size_t at = 0; at < file.size(); at += size_t(vs.lineLength)) {
    std::vector<int> starts = LineStarts(e, std::string_view(file).substr(at, size_t(vs.lineLength)), m + 1);
    QZ_FUZZ_EXPECT(!starts.empty());
    QZ_FUZZ_RETURN_IF_FAILED(CheckPlacement(e, starts));
    if (!lines.empty()) QZ_FUZZ_EXPECT(lines.back() < starts);
    lines.push_back(std::move(starts));
  }
  // A build that ran to its end has them all: C(F + s, s).
  int movable = 0;
  for (int g = 1; g <= m; ++g) movable += tt.segmentLength[g] != 0 && !(g == m && tt.segmentLength[m] != 0);
  if (!e.run.BuildBroken())
    QZ_FUZZ_EXPECT(vs.variantCount == SaturatedBinomial(n - tt.tokenCount + movable, movable));
  else
    QZ_FUZZ_EXPECT(vs.variantCount <= steps + 1);

  for (int pick = 0; pick < 6; ++pick) {
    if (pick > 0) QZ_FUZZ_EXPECT(e.PickVariant());
    QZ_FUZZ_EXPECT(vs.chosenVariant >= 1 && vs.chosenVariant <= vs.variantCount);
    const std::vector<int>& starts = lines[size_t(vs.chosenVariant - 1)];
    for (int k = 1; k <= tt.tokenCount; ++k) {
      const int position = tt.tokenPosition[k];
      QZ_FUZZ_EXPECT(position == starts[size_t(tt.tokenSegment[k])] + tt.tokenOffset[k]);
      QZ_FUZZ_EXPECT(position >= 0 && position < n);
      if (k > 1) QZ_FUZZ_EXPECT(position > tt.tokenPosition[k - 1]);
    }
    QZ_FUZZ_RETURN_IF_FAILED(CheckTryOnPlacement(e));
  }
  return {};
}

#undef QZ_FUZZ_EXPECT
#undef QZ_FUZZ_RETURN_IF_FAILED

}  // namespace qz::fuzz
