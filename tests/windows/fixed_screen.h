// SPDX-License-Identifier: GPL-3.0-or-later
// A test program on a desktop of a given size: the offscreen platform made
// with one screen of that size, before the application starts.
#pragma once

#include <QApplication>
#include <QFile>
#include <QSize>
#include <QTemporaryDir>
#include <QtTest>

// Runs the tests of `T` on one 96-dpi screen of `screen` pixels.
template <class T>
int RunOnScreen(QSize screen, int argc, char* argv[]) {
  QTemporaryDir dir;
  const QString config = dir.filePath("screen.json");
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly)) return 1;
  file.write(QString(R"({"screens": [{"name": "Desktop", "x": 0, "y": 0, "width": %1, "height": %2,
                        "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                 .arg(screen.width())
                 .arg(screen.height())
                 .toUtf8());
  file.close();
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
  QApplication app(argc, argv);
  T test;
  return QTest::qExec(&test, argc, argv);
}
