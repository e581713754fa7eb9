// SPDX-License-Identifier: GPL-3.0-or-later
// The generation and variant modes as the windows name them: the settings'
// own words in English, translated in the other languages, and the filter
// summary's lines with those names in them.
#pragma once

#include <QString>
#include <QStringList>

#include "settings.h"
#include "text.h"

// The shown name of a generation mode ("Random", "Directed") or of a variant
// mode ("One", "Many").
QString ModeName(qz::GeneratorMethod method);
QString ModeName(qz::VariantMode mode);
// The lines of the filter summary, the modes named in the language shown.
QStringList ShownFilterSummary(const qz::Settings& settings, const qz::DeckInfo& deck);
