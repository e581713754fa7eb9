// SPDX-License-Identifier: GPL-3.0-or-later
// The language of the windows: English, the texts written in the code, or
// Russian, a translation built into the program; Qt's own dialogs follow.
#pragma once

#include <QString>
#include <cstdint>

class QMenu;

// The language chosen in View > Language: "en", "ru", or empty for the
// system's language. Kept with what the window remembers.
QString SavedLanguage();
// Installs the translations of `language` ("en", "ru"; empty: the system
// locale's), replacing those installed before. Every window retranslates
// itself on the language change event that follows.
void UseLanguage(const QString& language);
// The language the windows show: "ru" while the Russian translation is
// installed, "en" otherwise.
QString ShownLanguage();
// View > Language: English and Русский, each named in itself; a choice is
// applied at once and remembered.
void AddLanguageMenu(QMenu& viewMenu);

// The count a plural form is chosen by: `n` where it fits an int, otherwise a
// number with the same last six digits (all plural rules look at the last two).
int PluralCount(int64_t n);

// A number as the windows show it: in Russian by the Russian locale's rules
// (2 678 586, 8,4); in English as the English windows always had it, with
// or without the group separators.
QString ShownNumber(int64_t n, bool englishGrouped);
QString ShownDecimal(double value, int digits);
