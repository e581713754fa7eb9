#include "Unit6.h"

#include "engine.h"

TForm6::TForm6(qz::Engine& engine, QWidget* parent) : QDialog(parent), e_(engine) { setWindowTitle("Options"); }
