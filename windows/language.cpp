// SPDX-License-Identifier: GPL-3.0-or-later
#include "language.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QSettings>
#include <QTranslator>
#include <memory>

namespace {

// Switches the windows between the texts in the code and a built-in translation, and formats
// numbers to match. A menu choice is saved where settings are kept, then passed to UseLanguage,
// which swaps the installed translators; the language change event that follows makes the menu
// rename itself and move its check mark. The pointer to the program's own translator is the shared
// state: the functions that report the language or format a number test it, and non-null means
// Russian.
constexpr char kLanguageKey[] = "MainWindow/language";
constexpr char kOwnTranslations[] = ":/i18n";

// The settings are kept only where the program named itself (not in tests).
bool Kept() { return !QCoreApplication::organizationName().isEmpty(); }

// The translators installed now, owned by the application.
QTranslator* own = nullptr;
QTranslator* qtOwn = nullptr;

// Taken by reference so that the shared pointer is null once the translator is gone; a null one is
// left alone, as at the first UseLanguage call.
void Remove(QTranslator*& translator) {
  if (!translator) return;
  QCoreApplication::removeTranslator(translator);
  delete translator;
  translator = nullptr;
}

// The menu's actions follow the language shown, however it was chosen.
class LanguageMenu : public QMenu {
 public:
  explicit LanguageMenu(QWidget* parent) : QMenu(parent) {
    setObjectName("Language1");
    auto* group = new QActionGroup(this);
    english_ = AddChoice(group, "LanguageEnglish", QStringLiteral("English"), "en");
    russian_ = AddChoice(group, "LanguageRussian", QStringLiteral("Русский"), "ru");
    Retranslate();
  }

 protected:
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::LanguageChange) Retranslate();
    QMenu::changeEvent(event);
  }

 private:
  QAction* AddChoice(QActionGroup* group, const char* name, const QString& text, const QString& language) {
    QAction* action = addAction(text);
    action->setObjectName(name);
    action->setCheckable(true);
    group->addAction(action);
    // The language is captured by value, since the parameter's reference may not outlive this
    // call.
    connect(action, &QAction::triggered, this, [language] {
      if (Kept()) QSettings().setValue(kLanguageKey, language);
      UseLanguage(language);
    });
    return action;
  }

  void Retranslate() {
    setTitle(QCoreApplication::translate("LanguageMenu", "&Language"));
    const QString tip = QCoreApplication::translate(
        "LanguageMenu", "The language of the windows; a choice is applied at once and kept for the next start");
    menuAction()->setStatusTip(tip);
    menuAction()->setToolTip(tip);
    // setChecked does not emit triggered, so this neither saves a choice nor calls UseLanguage
    // again.
    english_->setChecked(ShownLanguage() == QLatin1String("en"));
    russian_->setChecked(ShownLanguage() == QLatin1String("ru"));
  }

  QAction* english_;
  QAction* russian_;
};

}  // namespace

QString SavedLanguage() {
  if (!Kept()) return QString();
  const QString language = QSettings().value(kLanguageKey).toString();
  // Any other stored value counts as no choice, for which UseLanguage takes the system's locale.
  return language == QLatin1String("en") || language == QLatin1String("ru") ? language : QString();
}

void UseLanguage(const QString& language) {
  Remove(own);
  Remove(qtOwn);
  const QLocale locale = language.isEmpty() ? QLocale::system() : QLocale(language);
  auto ownTranslator = std::make_unique<QTranslator>(QCoreApplication::instance());
  // English is the text of the code: no translation is looked for.
  if (locale.language() == QLocale::English ||
      !ownTranslator->load(locale, QStringLiteral("qzc"), QStringLiteral("_"), kOwnTranslations))
    return;  // a translator removed above has told the windows already
  // Set before the install call, so that ShownLanguage already answers "ru" when the windows hear
  // of the change.
  own = ownTranslator.release();
  QCoreApplication::installTranslator(own);
  // The buttons and texts of Qt's own dialogs; without the package they stay English.
  auto qtTranslator = std::make_unique<QTranslator>(QCoreApplication::instance());
  if (qtTranslator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    qtOwn = qtTranslator.release();
    QCoreApplication::installTranslator(qtOwn);
  }
}

QString ShownLanguage() { return own ? QStringLiteral("ru") : QStringLiteral("en"); }

void AddLanguageMenu(QMenu& viewMenu) {
  viewMenu.addSeparator();
  viewMenu.addMenu(new LanguageMenu(&viewMenu));
}

int PluralCount(int64_t n) {
  if (n >= 0 && n <= INT32_MAX) return int(n);
  // 5000000021 becomes 21 + 1000000 = 1000021. The added million keeps 3000000001 from turning
  // into a plain 1, which would pick the English singular. A negative n gets a negative million,
  // so its last digits stay the same too.
  return int(n % 1000000 + 1000000 * (n < 0 ? -1 : 1));
}

QString ShownNumber(int64_t n, bool englishGrouped) {
  // Russian numbers are grouped whatever englishGrouped says.
  if (own) return QLocale(QLocale::Russian).toString(qlonglong(n));
  return englishGrouped ? QLocale(QLocale::English).toString(qlonglong(n)) : QString::number(n);
}

QString ShownDecimal(double value, int digits) {
  if (own) return QLocale(QLocale::Russian).toString(value, 'f', digits);
  return QString::number(value, 'f', digits);
}
