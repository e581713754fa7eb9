// The program block: the application, the engine, the windows, the event loop.
#include <QApplication>

#include "Unit1.h"
#include "engine.h"
#include "forms.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  qz::Engine engine;
  Forms forms = CreateForms(engine);
  forms.form1->show();
  return QApplication::exec();
}
