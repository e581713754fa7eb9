#include "engine.h"

namespace qz {

namespace {
EngineView& SilentView() {
  static EngineView view;
  return view;
}
}  // namespace

Paths Paths::In(const std::string& dir) {
  Paths p;
  const std::string prefix = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  p.config = prefix + p.config;
  p.allLog = prefix + p.allLog;
  p.filteredLog = prefix + p.filteredLog;
  p.variants = prefix + p.variants;
  return p;
}

Engine::Engine() : view(&SilentView()) {
  ApplyDefaults(*this);
  ParseCards(*this, preparedChain, StripBlanks(deck.DeckText));
}

void Engine::SetView(EngineView* v) { view = v ? v : &SilentView(); }

}  // namespace qz
