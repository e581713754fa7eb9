/*
 * Builds the hexagram table dialog and gives it its window title.
 */
#include "Unit3.h"

TForm3::TForm3(QWidget* parent) : QDialog(parent) { setWindowTitle("Hex Table"); }
