#include "Unit2.h"

#include "Unit3.h"
#include "engine.h"

TForm2::TForm2(qz::Engine& engine, TForm3* hexTable, QWidget* parent)
    : QDialog(parent), e_(engine), hexTable_(hexTable) {
  setWindowTitle("Filtering Settings");
}

void TForm2::RebuildPatternEditor() {}
void TForm2::ResetHexagramLabels() {}
void TForm2::HideCardLabels() {}
