// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's side of the card grid: the keys built for the deck and the
// task they compose.
#include <algorithm>
#include <string_view>
#include <vector>

#include "card_grid.h"
#include "chain.h"
#include "engine.h"
#include "task.h"
#include "variants.h"

namespace qz {

namespace {

constexpr std::string_view kGapToken = "**";
constexpr std::string_view kAnyToken = "??";

// The task cut into two-character tokens, blanks removed; a last single
// character is ignored.
std::vector<std::string_view> Tokens(const Text& stripped) {
  std::vector<std::string_view> tokens;
  tokens.reserve(stripped.size() / 2);
  for (size_t i = 0; i + 1 < stripped.size(); i += 2) tokens.emplace_back(stripped.data() + i, 2);
  return tokens;
}

bool IsCardToken(std::string_view t) { return t != kGapToken && t.find('?') == std::string_view::npos; }

void SetAllInUse(CardGrid& g, bool enabled) {
  for (int i = 0; i <= g.lastKey; ++i) g.keys[size_t(i)].enabled = enabled;
}

// Disables every enabled key among 1..lastKey whose caption has `letter` at
// `place` (0 = rank, 1 = suit); returns how many it disabled.
int CloseKeys(CardGrid& g, char letter, size_t place) {
  int closed = 0;
  for (int i = 1; i <= g.lastKey; ++i) {
    GridKey& k = g.keys[size_t(i)];
    if (k.enabled && k.caption.size() == 2 && k.caption[place] == letter) {
      k.enabled = false;
      ++closed;
    }
  }
  return closed;
}

// Card keys (1..D) that are disabled and carry `letter` at `place`.
int DisabledCards(const CardGrid& g, int deckSize, char letter, size_t place) {
  int n = 0;
  for (int i = 1; i <= deckSize && i <= g.lastKey; ++i) {
    const GridKey& k = g.keys[size_t(i)];
    if (!k.enabled && k.caption.size() == 2 && k.caption[place] == letter) ++n;
  }
  return n;
}

// Closes ranks and suits whose tokens claim all that is
// left of them, until a pass closes nothing. Only ever disables keys.
void CloseExhausted(Engine& e, const std::vector<std::string_view>& tokens, int fixedCount) {
  CardGrid& g = e.grid;
  const int deckSize = e.deck.deckSize;
  const Text& ranks = e.settings.rankLetters;
  const Text& suits = e.deck.suitsInUse;
  std::vector<int> rankClaims(ranks.size()), suitClaims(suits.size());
  for (std::string_view t : tokens) {
    if (t[1] == '?' && t[0] != '?')
      for (size_t r = 0; r < ranks.size(); ++r) rankClaims[r] += ranks[r] == t[0];
    if (t[0] == '?' && t[1] != '?')
      for (size_t s = 0; s < suits.size(); ++s) suitClaims[s] += suits[s] == t[1];
  }
  for (;;) {
    bool allCardsClosed = true;
    for (int i = 1; i <= deckSize && i <= g.lastKey; ++i) allCardsClosed = allCardsClosed && !g.keys[size_t(i)].enabled;
    if (allCardsClosed || fixedCount >= deckSize) SetAllInUse(g, false);
    int closed = 0;
    for (size_t r = 0; r < ranks.size(); ++r) {
      const int left = e.deck.suitCount - DisabledCards(g, deckSize, ranks[r], 0);
      if (rankClaims[r] >= left) closed += CloseKeys(g, ranks[r], 0);
    }
    for (size_t s = 0; s < suits.size(); ++s) {
      const int left = e.deck.rankCount - DisabledCards(g, deckSize, suits[s], 1);
      if (suitClaims[s] >= left) closed += CloseKeys(g, suits[s], 1);
    }
    if (closed == 0) break;
  }
}

void Place(GridKey& k, Text caption, KeyKind kind, int rank, int suit) {
  k.caption = std::move(caption);
  k.kind = kind;
  k.rank = rank;
  k.suit = suit;
  k.bold = kind == KeyKind::kCard;
}

}  // namespace

void Engine::BuildCardGrid(bool creating) {
  CardGrid& g = grid;
  // A grid that was never made (or was freed) can only be made afresh.
  if (!g.created) creating = true;
  // The keys of the previous layout hidden.
  if (!creating)
    for (int i = 0; i <= g.lastKey; ++i) g.keys[size_t(i)].shown = false;
  // The 66 keys made.
  if (creating) {
    g.keys = {};
    g.created = true;
  }
  // The keys in use placed. The reader keeps at most 12 distinct
  // ranks and the suits are always 4, so they fit the 66 keys; the clamps
  // only guard the array.
  const Text& ranks = settings.rankLetters;
  const Text& suits = deck.suitsInUse;
  const int R = int(std::min<size_t>(ranks.size(), 12));
  const int S = int(std::min<size_t>(suits.size(), 4));
  const Text& scale = deck.valencyScale;
  g.lastKey = R * S + R + S + 1;
  for (int r = 1; r <= R; ++r) {
    const char x = ranks[size_t(r - 1)];
    const bool shown = scale.find(x) != Text::npos;
    for (int s = 1; s <= S; ++s) {
      GridKey& k = g.keys[size_t(r - 1) * size_t(S) + size_t(s)];
      Place(k, Text{x, suits[size_t(s - 1)]}, KeyKind::kCard, r, s);
      k.shown = shown;
    }
    GridKey& k = g.keys[size_t(R) * size_t(S) + size_t(r)];
    Place(k, Text{x, '?'}, KeyKind::kRank, r, 0);
    k.shown = shown;
  }
  for (int s = 1; s <= S; ++s) {
    GridKey& k = g.keys[size_t(R) * size_t(S) + size_t(R) + size_t(s)];
    Place(k, Text{'?', suits[size_t(s - 1)]}, KeyKind::kSuit, 0, s);
    k.shown = true;
  }
  Place(g.keys[0], Text(kGapToken), KeyKind::kGap, 0, 0);
  g.keys[0].shown = true;
  Place(g.keys[size_t(g.lastKey)], Text(kAnyToken), KeyKind::kAny, 0, 0);
  g.keys[size_t(g.lastKey)].shown = true;
  // New keys start enabled, those beyond the keys in use too, so that a
  // larger deck later finds its keys usable.
  if (creating)
    for (GridKey& k : g.keys) k.enabled = true;
  g.rankCount = R;
  UpdateTaskCaption();
  view->GridChanged();
}

namespace {

// The task's text changed: the placements are stale and the prepared chain is
// made again. The view is told once, by the operation that made the change.
void TaskEdited(Engine& e) {
  e.MarkVariantsStale();
  ParseCards(e.settings, e.deck, e.preparedChain, StripBlanks(e.deck.deckText));
}

// One notification of each kind per operation: the window syncs its task
// field and its keys once per key press, not once per step of the press.
void NotifyGridAndTask(Engine& e) {
  e.view->GridChanged();
  e.view->TaskChanged();
}

// The keys enabled as the task allows, the caption and taskComplete.
void UpdateGrid(Engine& e) {
  CardGrid& g = e.grid;
  const Text stripped = StripBlanks(e.task);
  const std::vector<std::string_view> tokens = Tokens(stripped);
  int fixedCount = 0;
  bool star = false;
  for (std::string_view t : tokens) {
    if (t == kGapToken)
      star = true;
    else
      ++fixedCount;
  }
  // "**" never twice in a row.
  if (g.lastKey >= 0) g.keys[0].enabled = stripped.empty() || stripped.back() != '*';
  // A card is used once.
  for (std::string_view t : tokens)
    if (IsCardToken(t))
      if (int k = FindKeyByCaption(e.grid, Text(t)); k >= 0) g.keys[size_t(k)].enabled = false;
  // A task is complete with a gap or every card fixed.
  e.UpdateTaskCaption();
  g.taskComplete = star || fixedCount == e.deck.deckSize;
  CloseExhausted(e, tokens, fixedCount);
}

// An empty task and every key enabled.
void ResetTask(Engine& e) {
  e.task.clear();
  TaskEdited(e);
  SetAllInUse(e.grid, true);
  e.UpdateTaskCaption();
  e.run.variantsReady = false;
  e.grid.taskComplete = false;
}

}  // namespace

void Engine::CardKeyClick(int key) {
  if (key < 0 || key > grid.lastKey) return;
  task += grid.keys[size_t(key)].caption;
  task += ' ';
  TaskEdited(*this);
  UpdateGrid(*this);
  NotifyGridAndTask(*this);
}

void Engine::RefreshCardGrid() {
  UpdateGrid(*this);
  NotifyGridAndTask(*this);
}

void Engine::TaskChanged() {
  TaskEdited(*this);
  view->TaskChanged();
}

void Engine::SetTaskText(const Text& text) {
  task = text;
  TaskChanged();
}

void Engine::ClearTask() {
  ResetTask(*this);
  NotifyGridAndTask(*this);
}

void Engine::LoadTaskText(const Text& text) {
  ResetTask(*this);
  // After the first ".", blanks removed, only the letters that
  // can form a caption.
  const size_t dot = text.find('.');
  const size_t from = dot == Text::npos ? 0 : dot + 1;
  Text kept;
  for (size_t i = from; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '*' || c == '?' || settings.rankLetters.find(c) != Text::npos || deck.suitsInUse.find(c) != Text::npos)
      kept += c;
  }
  // Every token that is a key's caption is pressed, enabled or not.
  // A press only disables keys (the "**" key aside, which follows the last
  // token), by rules that hold more often the more tokens there are; so one
  // refresh after all presses leaves the grid as a refresh after each would,
  // and a long text costs one pass instead of one per token.
  bool pressed = false;
  for (size_t i = 0; i + 1 < kept.size(); i += 2) {
    const Text token = kept.substr(i, 2);
    if (FindKeyByCaption(grid, token) < 0) continue;
    task += token;
    task += ' ';
    pressed = true;
  }
  if (pressed) {
    TaskEdited(*this);
    UpdateGrid(*this);
  }
  NotifyGridAndTask(*this);
}

void Engine::DeleteSelection(int start, int length) {
  const Text& t = task;
  const long long L = static_cast<long long>(t.size());
  const long long s = std::clamp<long long>(start, 0, L);
  const long long n = std::clamp<long long>(length, 0, L - s);
  // Positions are 1-based; position 0 (before the text) is no blank.
  auto blankAt = [&](long long p) { return p >= 1 && p <= L && t[size_t(p - 1)] == ' '; };
  // Back to the start of the token; a selection that starts on the
  // blank after a token leaves that token.
  long long first = 3 * (s / 3);
  if (s - first == 2) first += 3;
  // Forward to the blank that ends the last token touched.
  long long last = s + n;
  while (last != L && !(blankAt(last) && !blankAt(last - 1))) ++last;
  // The text outside the tokens touched.
  Text kept;
  for (long long p = 1; p <= L; ++p)
    if (p < first || p > last) kept += t[size_t(p - 1)];
  // The remaining tokens, a run of "**" reduced to one.
  const Text stripped = StripBlanks(kept);
  Text joined;
  std::string_view previous;
  for (std::string_view token : Tokens(stripped)) {
    if (!(token == kGapToken && previous == kGapToken)) joined += token;
    previous = token;
  }
  LoadTaskText(joined);
}

void Engine::FreeCardGrid() {
  grid.keys = {};
  grid.lastKey = -1;
  grid.created = false;
  view->GridChanged();
}

void Engine::UpdateTaskCaption() {
  grid.taskLength = TaskLengthOf(task, deck.deckSize);
  view->TaskCaptionChanged(grid.taskLength);
}

}  // namespace qz
