// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's reading of the configuration: the settings and deck read, then
// what follows from them.
#include "config.h"
#include "engine.h"

namespace qz {

namespace {

// After a configuration was read: the chain drawn from is the new deck's, and
// the view shows the new settings.
void TakeSettingsRead(Engine& e, const ConfigOutcome& out) {
  if (!out.read) return;
  ParseCards(e.settings, e.deck, e.preparedChain, StripBlanks(e.deck.deckText));
  e.view->SettingsChanged();
}

}  // namespace

ConfigOutcome Engine::ReadConfiguration(const std::string& path) {
  ConfigOutcome out = qz::ReadConfiguration(settings, deck, path);
  TakeSettingsRead(*this, out);
  return out;
}

ConfigOutcome Engine::ReadConfigurationText(std::string_view content, const std::string& source) {
  ConfigOutcome out = qz::ReadConfigurationText(settings, deck, content, source);
  TakeSettingsRead(*this, out);
  return out;
}

}  // namespace qz
