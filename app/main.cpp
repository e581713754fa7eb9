// The program block: the application, the engine, the windows, the event loop.
#include <QApplication>
#include <QCommandLineParser>

#include "Unit1.h"
#include "engine.h"
#include "forms.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription("QZ calculator: card chains that fold down to two cards");
  parser.addHelpOption();
  parser.addPositionalArgument("file", "A task file, saved result or log to open, as File > Open would");
  parser.process(app);
  qz::Engine engine;
  Forms forms = CreateForms(engine);
  forms.form1->show();
  if (const QStringList files = parser.positionalArguments(); !files.isEmpty())
    forms.form1->OpenTaskFile(files.first());
  return QApplication::exec();
}
