// SPDX-License-Identifier: GPL-3.0-or-later
// The windows in Russian: every text a user reads in every window is
// translated, with nothing left in English but the notation, numbers and file
// names; View > Language switches the running program's language and back.
#include "language.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

#include "about_box.h"
#include "filter_dialog.h"
#include "hex_table.h"
#include "progress_window.h"
#include "run_status.h"
#include "statistics_charts.h"
#include "window_session.h"

namespace {

// The Latin a Russian window may show: the notation's abbreviations and
// values, the rank X, key names, formats and file names, the program's name
// and version, the licence's GNU, and the languages named in themselves.
const QRegularExpression kAllowedLatin(
    R"(L\(F\)|\b(?:GNU|RN|CN|GM|RV|HB|SM|H2?|P2?|L|QZC?|PNG|SVG|CSV|Ctrl|Alt|Tab|Home|End|Page Up/Down|F5|F6|)"
    R"(Ru|En|English)\b|UTF-8|chart,row,column,count|\bresultsf?\.log\b|\*\.\w+|)"
    R"(\bX(?=[пбкч?]|\b)|\bv\d[\w.-]*)");
const QRegularExpression kLatin("[A-Za-z]");

struct Shown {
  QString where;
  QString text;
  bool required;  // a caption that must not be empty
};

// The text without its mnemonic marks and the Latin it may show.
QString Plain(QString text) { return text.remove('&').remove(kAllowedLatin); }

void CollectActions(const QString& where, const QList<QAction*>& actions, QList<Shown>& out) {
  for (QAction* action : actions) {
    if (action->isSeparator()) continue;
    const QString name = where + "/" + action->objectName();
    out << Shown{name, action->text(), true} << Shown{name + " tooltip", action->toolTip(), false}
        << Shown{name + " status tip", action->statusTip(), false};
    if (QMenu* menu = action->menu()) CollectActions(name, menu->actions(), out);
  }
}

// Every text of `window` and its controls a user can see or point at.
QList<Shown> Collect(QWidget* window) {
  QList<Shown> out;
  const QString at = window->objectName();
  out << Shown{at + " title", window->windowTitle(), false};
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(window) && !qobject_cast<QMenu*>(w)) continue;
    const QString name = at + "/" + w->objectName() + "(" + w->metaObject()->className() + ")";
    out << Shown{name + " tooltip", w->toolTip(), false};
    if (auto* label = qobject_cast<QLabel*>(w)) out << Shown{name, label->text(), false};
    // Check boxes may leave their caption to a label beside them.
    if (auto* button = qobject_cast<QAbstractButton*>(w))
      out << Shown{name, button->text(), qobject_cast<QPushButton*>(w) || qobject_cast<QRadioButton*>(w)};
    if (auto* group = qobject_cast<QGroupBox*>(w)) out << Shown{name, group->title(), false};
    if (auto* dock = qobject_cast<QDockWidget*>(w)) out << Shown{name + " title", dock->windowTitle(), true};
    if (auto* list = qobject_cast<QListWidget*>(w))
      for (int i = 0; i < list->count(); ++i) out << Shown{name + " line", list->item(i)->text(), false};
    if (auto* combo = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < combo->count(); ++i) out << Shown{name + " item", combo->itemText(i), false};
    if (auto* pages = qobject_cast<QTabWidget*>(w))
      for (int i = 0; i < pages->count(); ++i)
        out << Shown{name + " tab", pages->tabText(i), true} << Shown{name + " tab tip", pages->tabToolTip(i), false};
    if (auto* menu = qobject_cast<QMenu*>(w)) CollectActions(name, menu->actions(), out);
  }
  if (auto* main = qobject_cast<QMainWindow*>(window))
    CollectActions(at + "/menu bar", main->menuBar()->actions(), out);
  return out;
}

// The texts left in English (or empty where a caption is needed), one per line.
QStringList Untranslated(const QList<Shown>& shown) {
  QStringList bad;
  for (const Shown& s : shown) {
    if (s.required && s.text.trimmed().isEmpty()) bad << s.where + ": empty";
    if (Plain(s.text).contains(kLatin)) bad << s.where + ": " + s.text;
  }
  return bad;
}

QAction* LanguageAction(WindowSession& s, const char* name) {
  auto* action = s.window().findChild<QAction*>(name);
  if (!action) qFatal("no action %s", name);
  return action;
}

}  // namespace

class LanguageTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { UseLanguage("en"); }
  void theAllowedLatinIsOnlyThatOfTheNotation();
  void everyWindowIsRussianUnderTheRussianTranslation();
  void qtsOwnDialogTextsFollow();
  void viewLanguageSwitchesTheRunningWindowsAndBack();
  void pluralFormsFollowTheCount();
  void numbersFollowTheLanguageShown();
  void modesAreNamedInTheLanguageShown();
  void chartNumbersFollowTheLanguageShown();
};

// The check itself: English captions are caught, the notation is let through.
void LanguageTest::theAllowedLatinIsOnlyThatOfTheNotation() {
  const struct {
    const char* text;
    bool english;
  } cases[] = {
      {"Cards", true},
      {"Карты", false},
      {"Результаты: ( RN / CN = 0 / 0 )", false},
      {"Задача ( L = 3 / 36 )", false},
      {"Xп Вч ?к **", false},
      {"Калькулятор QZ v1.4.0", false},
      {"Записывает каждый результат в results.log", false},
      {"Экспорт P&NG...", false},
      {"Stop", true},
      {"Отменить Cancel", true},
      {"Xylophone", true},
  };
  for (const auto& c : cases) QVERIFY2(Plain(QString::fromUtf8(c.text)).contains(kLatin) == c.english, c.text);
}

// Started in Russian, as at a start under a Russian locale: each window shown
// in turn, every caption, title, menu item, tooltip and status tip checked.
void LanguageTest::everyWindowIsRussianUnderTheRussianTranslation() {
  UseLanguage("ru");
  QCOMPARE(ShownLanguage(), QString("ru"));
  WindowSession s(7);
  Forms& f = s.forms;
  QList<Shown> shown = Collect(&s.window());
  QCOMPARE(s.button("BtRun")->text(), QString::fromUtf8("Пуск"));

  for (QWidget* dialog :
       std::initializer_list<QWidget*>{f.filterDialog, f.hexTable, f.aboutBox, f.optionsDialog, f.breakConfirmation}) {
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    shown += Collect(dialog);
    dialog->hide();
  }
  f.progressWindow->Start(0, 35);
  shown += Collect(f.progressWindow);
  f.progressWindow->Finish();
  for (const char* dock : {"StatisticsView", "ResultView"}) {
    auto* view = s.window().findChild<QDockWidget*>(dock);
    QVERIFY(view);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view));
    shown += Collect(view);
  }
  // The charts' own titles are drawn, not shown by a widget.
  for (StatsChartKind kind :
       {StatsChartKind::kTries, StatsChartKind::kHexagrams, StatsChartKind::kStaticCards, StatsChartKind::kRejections})
    shown << Shown{"chart title", StatsChartTitle(kind, {}), true};

  QVERIFY(shown.size() > 300);
  const QStringList bad = Untranslated(shown);
  QVERIFY2(bad.isEmpty(), qPrintable(bad.join('\n')));
}

// The buttons of Qt's own dialogs come from Qt's translations.
void LanguageTest::qtsOwnDialogTextsFollow() {
  UseLanguage("ru");
  QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("Отмена"));
  UseLanguage("en");
  QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Cancel"));
}

// Chosen in the menu, the language is applied to the windows already shown,
// the dialogs and the captions the engine gives; English comes back whole.
void LanguageTest::viewLanguageSwitchesTheRunningWindowsAndBack() {
  UseLanguage("");  // the system's: English under the C locale the tests run in
  QCOMPARE(ShownLanguage(), QString("en"));
  WindowSession s(7);
  auto* cards = s.find<QGroupBox>("GroupBox1");
  auto* results = s.find<QGroupBox>("GroupBox6");
  auto* change = s.button("BtChange");
  auto* fileMenu = s.find<QMenu>("File1");
  const QList<Shown> english = Collect(&s.window()) + Collect(s.forms.optionsDialog);
  QCOMPARE(s.button("BtRun")->text(), QString("Run"));
  QVERIFY(LanguageAction(s, "LanguageEnglish")->isChecked());

  LanguageAction(s, "LanguageRussian")->trigger();
  QTRY_COMPARE(s.button("BtRun")->text(), QString::fromUtf8("Пуск"));
  QCOMPARE(cards->title(), QString::fromUtf8("Карты"));
  QCOMPARE(results->title(), QString::fromUtf8("Результаты: ( RN / CN = 0 / 0 )"));
  QCOMPARE(change->toolTip(), QString::fromUtf8("Открывает настройки фильтра"));
  QCOMPARE(fileMenu->title(), QString::fromUtf8("&Файл"));
  QCOMPARE(s.forms.filterDialog->windowTitle(), QString::fromUtf8("Настройки фильтра"));
  QCOMPARE(s.find<QCheckBox>("CheckBox4")->text(), QString::fromUtf8("Очищать при RN > 5000"));
  QVERIFY(LanguageAction(s, "LanguageRussian")->isChecked());
  QVERIFY(!LanguageAction(s, "LanguageEnglish")->isChecked());
  const QStringList bad = Untranslated(Collect(&s.window()) + Collect(s.forms.optionsDialog));
  QVERIFY2(bad.isEmpty(), qPrintable(bad.join('\n')));

  LanguageAction(s, "LanguageEnglish")->trigger();
  QTRY_COMPARE(s.button("BtRun")->text(), QString("Run"));
  QCOMPARE(results->title(), QString("Results: ( RN / CN = 0 / 0 )"));
  QCOMPARE(s.find<QCheckBox>("CheckBox4")->text(), QString("Clear at RN > 5000"));
  QVERIFY(LanguageAction(s, "LanguageEnglish")->isChecked());
  // Every text as before the switch.
  const QList<Shown> again = Collect(&s.window()) + Collect(s.forms.optionsDialog);
  QCOMPARE(again.size(), english.size());
  for (qsizetype i = 0; i < english.size(); ++i)
    QCOMPARE(again[i].where + ": " + again[i].text, english[i].where + ": " + english[i].text);
}

// A count chooses the Russian form of the word after it; English keeps its
// one text.
void LanguageTest::pluralFormsFollowTheCount() {
  const struct {
    int64_t count;
    const char* russian;
  } cases[] = {
      {1, "1 результат"},
      {3, "3 результата"},
      {11, "11 результатов"},
      {21, "21 результат"},
      {5000000001, "5000000001 результат"},  // beyond an int: the last digits decide
  };
  UseLanguage("ru");
  for (const auto& c : cases)
    QCOMPARE(QCoreApplication::translate("StatsChartText", "%1 results", nullptr, PluralCount(c.count)).arg(c.count),
             QString::fromUtf8(c.russian));
  UseLanguage("en");
  QCOMPARE(QCoreApplication::translate("StatsChartText", "%1 results", nullptr, PluralCount(1)).arg(1),
           QString("1 results"));
}

QTEST_MAIN(LanguageTest)
// Numbers in the Russian windows are written by the Russian locale's rules
// (groups of three, a decimal comma); the English windows keep theirs.
void LanguageTest::numbersFollowTheLanguageShown() {
  qz::Engine e;
  e.variants.listed = 20130726;
  e.variants.total = 30260340;
  RunStatus status(e);
  const QChar group = QLocale(QLocale::Russian).groupSeparator().at(0);
  QVERIFY(group.isSpace());
  const struct {
    const char* language;
    QString listing, grouped, plain, decimal;
  } cases[] = {
      {"en", "Listing placements: 20,130,726 of 30,260,340", "2,678,586", "216729", "123.9"},
      {"ru", QString::fromUtf8("Перечисление размещений: 20_130_726 из 30_260_340").replace('_', group),
       QString("2_678_586").replace('_', group), QString("216_729").replace('_', group), "123,9"},
  };
  for (const auto& c : cases) {
    UseLanguage(c.language);
    QCOMPARE(ShownLanguage(), QString(c.language));
    QCOMPARE(status.Line(true), c.listing);
    QCOMPARE(ShownNumber(2678586, true), c.grouped);
    QCOMPARE(ShownNumber(216729, false), c.plain);
    QCOMPARE(ShownDecimal(123.94, 1), c.decimal);
  }
  // The statistics' summary: the average after a fraction takes the
  // genitive singular, the passed count stands apart from the verb.
  UseLanguage("ru");
  WindowSession s(3);
  auto* view = s.window().findChild<QDockWidget*>("StatisticsView");
  view->toggleViewAction()->trigger();
  auto* summary = view->findChild<QLabel*>("StatsSummary");
  QVERIFY(
      summary->text().startsWith(QString::fromUtf8("0 результатов с нажатия «Очистить результаты», прошли фильтр: 0")));
}

// The filter dialog's modes and the main window's summary of them name the
// modes in the language shown; the English windows keep the settings' words.
void LanguageTest::modesAreNamedInTheLanguageShown() {
  const struct {
    const char* language;
    int generator, variant;
    bool transits;
    const char* summary;
    const char* generatorItem;
    const char* variantItem;
  } cases[] = {
      {"en", 0, 0, false, "GM:Random, RV:One", "Random", "One"},
      {"en", 1, 1, true, "GM:Directed, RV:Many; L(F) <=8", "Directed", "Many"},
      {"ru", 0, 0, false, "GM:Случайный, RV:Одно", "Случайный", "Одно"},
      {"ru", 1, 1, true, "GM:Направленный, RV:Много; L(F) <=8", "Направленный", "Много"},
  };
  for (const auto& c : cases) {
    UseLanguage(c.language);
    WindowSession s(5);
    FilterDialog* dialog = s.forms.filterDialog;
    auto* generator = dialog->findChild<QComboBox*>("ComboBox1");
    auto* variant = dialog->findChild<QComboBox*>("ComboBox2");
    generator->setCurrentIndex(c.generator);
    variant->setCurrentIndex(c.variant);
    dialog->findChild<QCheckBox*>("CheckBox1")->setChecked(c.transits);
    // The choices reach the engine by value, whatever the items are called.
    QCOMPARE(s.e().settings.generatorMethod,
             c.generator == 0 ? qz::GeneratorMethod::kRandom : qz::GeneratorMethod::kDirected);
    QCOMPARE(s.e().settings.variantMode, c.variant == 0 ? qz::VariantMode::kOne : qz::VariantMode::kMany);
    QCOMPARE(generator->currentText(), QString::fromUtf8(c.generatorItem));
    QCOMPARE(variant->currentText(), QString::fromUtf8(c.variantItem));
    dialog->accept();
    auto* summary = s.find<QListWidget>("ListBox3");
    QTRY_VERIFY(summary->count() > 0);
    QCOMPARE(summary->item(0)->text(), QString::fromUtf8(c.summary));
  }
}

// The charts' counts and shares are written by the language's rules too:
// the tooltip of a bar of the L(F) chart, whichever bar it is.
void LanguageTest::chartNumbersFollowTheLanguageShown() {
  qz::RunStats stats;
  stats.results = 2678586;
  stats.passed = 2678586;
  stats.lf[3] = 2678586;
  const QRectF area(0, 0, 960, 640);
  const QChar group = QLocale(QLocale::Russian).groupSeparator().at(0);
  const struct {
    const char* language;
    QString count, share;
  } cases[] = {
      {"en", "2678586", "100.0 %"},
      {"ru", QString("2_678_586").replace('_', group), "100,0 %"},
  };
  for (const auto& c : cases) {
    UseLanguage(c.language);
    QStringList tips;
    for (double x = area.left(); x < area.right(); x += 2) {
      const QString tip = StatsChartToolTip(area, QPointF(x, area.center().y()), stats, StatsChartKind::kLf, {});
      if (!tip.isEmpty() && !tips.contains(tip)) tips << tip;
    }
    QVERIFY(!tips.isEmpty());
    const QStringList bar = tips.filter(c.count);
    QVERIFY2(bar.size() == 1, qPrintable(tips.join('\n')));
    QVERIFY2(bar.front().contains(c.share), qPrintable(bar.front()));
  }
}

#include "language_test.moc"
