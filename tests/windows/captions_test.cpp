// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's captions, made of the engine's counts: in English exactly
// as the window always wrote them, digits ungrouped; in Russian translated,
// the counts grouped as the Russian locale groups them, the typed threshold not.
#include "captions.h"

#include <QLocale>
#include <QTest>

#include "language.h"

class CaptionsTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { UseLanguage("en"); }
  void englishCaptions();
  void russianCaptions();
};

void CaptionsTest::englishCaptions() {
  UseLanguage("en");
  const struct {
    QString made, expected;
  } cases[] = {
      {ResultsCaptionText(0, 0), "Results: ( RN / CN = 0 / 0 )"},
      {ResultsCaptionText(12, 3000000000), "Results: ( RN / CN = 12 / 3000000000 )"},
      {FilteredCaptionText(5), "Filtered: 5"},
      {FilteredCaptionText(1234567), "Filtered: 1234567"},
      {TaskCaptionText({0, 36}), "Task ( L = 0 / 36 )"},
      {TaskCaptionText({300, 36}), "Task ( L = 300 / 36 )"},
      {VariantsLabelText(true, 32247603683100), "Variants : 32247603683100"},
      {VariantsLabelText(false, 630), ""},
      {ClearCaptionText(5000), "Clear at RN > 5000"},
      {ClearCaptionText(-5), "Clear at RN > -5"},
  };
  for (const auto& c : cases) QCOMPARE(c.made, c.expected);
}

void CaptionsTest::russianCaptions() {
  UseLanguage("ru");
  QCOMPARE(ShownLanguage(), QString("ru"));
  const QString group = QLocale(QLocale::Russian).groupSeparator();
  const struct {
    QString made, expected;
  } cases[] = {
      {ResultsCaptionText(12, 3000), "Результаты: ( RN / CN = 12 / 3" + group + "000 )"},
      {FilteredCaptionText(5), "Отфильтровано: 5"},
      {TaskCaptionText({2, 36}), "Задача ( L = 2 / 36 )"},
      {VariantsLabelText(true, 630), "Варианты: 630"},
      {VariantsLabelText(false, 630), ""},
      {ClearCaptionText(7000), "Очищать при RN > 7000"},
  };
  for (const auto& c : cases) QCOMPARE(c.made, c.expected);
}

QTEST_MAIN(CaptionsTest)
#include "captions_test.moc"
