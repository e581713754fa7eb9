// SPDX-License-Identifier: GPL-3.0-or-later
// The worked example of the result text: a converged 36-card chain in the En
// notation, shared by the analysis, list and filter tests.
#pragma once

#include "chain.h"
#include "engine.h"
#include "settings.h"
#include "task.h"

namespace qz::test {

inline constexpr char kExampleChain[] =
    "7d Jc 7h Ah Js Kd Kh Qh Jd 6c Ks Jh Qd Xd 6d Qc 8h Xs 8c Qs Xh 8s 6h 8d "
    "Ac 7s 9s 6s 9h 9d Xc 7c 9c As Kc Ad";

// The En notation with its nine default ranks and four suits.
inline void UseEnNotation(Engine& e) {
  e.settings.notation = Notation::kEn;
  e.deck.valencyScale = kEnValencyScale;
  e.deck.suitScale = kEnSuitScale;
  e.deck.suitsInUse = kEnSuitScale;
  e.settings.rankLetters = "6789XJQKA";
  BuildDeckText(e.settings, e.deck);
  RecountDeck(e.settings, e.deck);
  CheckLineAssignment(e.settings, e.deck);
}

// triedChain := the cards, folded with its trace.
inline void LoadTracedChain(Engine& e, const char* cards) {
  ParseCards(e.settings, e.deck, e.triedChain, StripBlanks(cards));
  TraceFold(e.triedChain, e.foldCopy);
}

// The engine set up as for the worked example: En notation, transits marked,
// static elements in brackets, spaces kept, RN = 1.
inline void SetUpExample(Engine& e) {
  UseEnNotation(e);
  e.settings.markTransits = 1;
  e.settings.markStatic = 2;
  e.settings.deleteSpaces = 0;
  e.run.RN = 1;
  LoadTracedChain(e, kExampleChain);
}

}  // namespace qz::test
