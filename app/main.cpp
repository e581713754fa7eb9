// SPDX-License-Identifier: GPL-3.0-or-later
// The program block: the application, the engine, the windows, the event loop.
#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "draw_threads.h"
#include "engine.h"
#include "forms.h"
#include "language.h"
#include "main_window.h"
#include "platform.h"
#include "run_control.h"
#include "version.h"

namespace {

// The command line's options, for the parser of either application.
struct CommandLine {
  QCommandLineParser parser;
  QCommandLineOption threads{"threads",
                             "Threads that draw chains during a Run (default: one per CPU the program may use; 1: "
                             "one engine)",
                             "N"};
  QCommandLineOption seed{"seed", "Seed of every Run (default: each Run takes one from the clock)", "S"};
  QCommandLineOption version{"version", "Print the version and the licence, then exit"};

  CommandLine() {
    parser.setApplicationDescription("QZ calculator: card chains that fold down to two cards");
    parser.addHelpOption();
    parser.addOption(version);
    parser.addOption(threads);
    parser.addOption(seed);
    parser.addPositionalArgument("file", "A task file, saved result or log to open, as File > Open would", "[file]");
  }
};

QStringList Arguments(int argc, char* argv[]) {
  QStringList args;
  for (int k = 0; k < argc; ++k) args << QString::fromLocal8Bit(argv[k]);
  return args;
}

// --help and --version are answered without windows, so without a display:
// under a plain application. An option they do not know (one of Qt's own,
// "-platform offscreen") does not keep them from their answer.
int AnswerWithoutWindows(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("qzc");
  CommandLine line;
  (void)line.parser.parse(QCoreApplication::arguments());
  if (line.parser.isSet(line.version)) {
    std::printf("qzc %s\n%s", qz::kVersion, qz::kLicenceLines);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  // As showHelp prints it, but returning: the application ends as usual.
  std::fputs(qPrintable(line.parser.helpText()), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Before any file is opened: none may take the number of a closed stream.
  qz::sys::PrepareStandardStreams();
  {
    CommandLine early;
    (void)early.parser.parse(Arguments(argc, argv));
    if (early.parser.isSet(early.version) || early.parser.isSet("help") || early.parser.isSet("help-all"))
      return AnswerWithoutWindows(argc, argv);
  }
  QApplication app(argc, argv);
  // Tied to qzc.desktop (a Wayland compositor finds the menu entry and its
  // icon by this name), and the same icon on every window.
  QGuiApplication::setDesktopFileName("qzc");
  QIcon icon;
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) icon.addFile(QString(":/icons/qzc-%1.png").arg(size));
  QApplication::setWindowIcon(icon);
  // Where QSettings keeps what the window remembers (not the qzc.cfg settings).
  QCoreApplication::setOrganizationName("qzc");
  QCoreApplication::setApplicationName("qzc");
  CommandLine line;
  QCommandLineParser& parser = line.parser;
  const QCommandLineOption& threads = line.threads;
  const QCommandLineOption& seed = line.seed;
  // The toolkit has taken its own options (-platform, -style) out already.
  if (!parser.parse(QCoreApplication::arguments())) {
    std::fprintf(stderr, "qzc: %s\n", qPrintable(parser.errorText()));
    return 2;
  }
  // The windows' language: View > Language's choice, else the system's.
  UseLanguage(SavedLanguage());
  qz::Engine engine;
  if (parser.isSet(threads)) {
    bool number = false;
    const int n = parser.value(threads).toInt(&number);
    if (!number || n < qz::kMinDrawThreads || n > qz::kMaxDrawThreads) {
      std::fprintf(stderr, "qzc: --threads must be a whole number from %d to %d, not %s\n", qz::kMinDrawThreads,
                   qz::kMaxDrawThreads, qPrintable(parser.value(threads)));
      return 2;
    }
    engine.UseDrawThreads(n);
  } else {
    engine.UseDrawThreads(0);
  }
  std::optional<uint64_t> runSeed;
  if (parser.isSet(seed)) {
    bool number = false;
    const qulonglong s = parser.value(seed).toULongLong(&number);
    if (!number || parser.value(seed).startsWith('-') || parser.value(seed).startsWith('+')) {
      std::fprintf(stderr, "qzc: --seed must be a whole number from 0 to 18446744073709551615, not %s\n",
                   qPrintable(parser.value(seed)));
      return 2;
    }
    runSeed = uint64_t(s);
  }
  Forms forms = CreateForms(engine);
  forms.mainWindow->UseSeed(runSeed);
  forms.mainWindow->show();
  if (const QStringList files = parser.positionalArguments(); !files.isEmpty())
    forms.mainWindow->OpenTaskFile(files.first());
  return QApplication::exec();
}
