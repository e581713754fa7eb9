#include "card_grid.h"

#include "engine.h"

namespace qz {

void UpdateTaskCaption(Engine& e) {
  int n = 0;
  if (e.task.find('*') != Text::npos) {
    n = e.deck.DeckSize;
  } else {
    for (char c : e.task) n += c != ' ';
    n /= 2;
  }
  e.grid.taskCaption = "Task ( L = " + Decimal(n) + " / " + Decimal(e.deck.DeckSize) + " )";
  e.view->TaskCaptionChanged(e.grid.taskCaption);
}

}  // namespace qz
