// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine.h"

#include "notation.h"

namespace qz {

namespace {
EngineView& SilentView() {
  static EngineView view;
  return view;
}

// Every setting and derived value to its default, the notation installed
// (the Ru notation and its default deck); touches no file.
void ApplyDefaults(Engine& e) {
  e.deck = DeckInfo{};
  e.settings = Settings{};
  UseNotation(e.settings, e.deck, Notation::kRu);
  UseDefaultDeck(e.settings, e.deck);
  e.UpdateTaskCaption();
  e.settings.lineAssignment = DefaultLineAssignment();
  e.deck.lineAssignmentValid = 1;
  e.run = RunState{};
  e.grid.taskComplete = false;
}

}  // namespace

Engine::Engine() : view(&SilentView()) {
  ApplyDefaults(*this);
  ParseCards(settings, deck, preparedChain, StripBlanks(deck.deckText));
}

void Engine::SetView(EngineView* v) { view = v ? v : &SilentView(); }

}  // namespace qz
