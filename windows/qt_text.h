// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's windows-1251 texts as Qt strings and back.
#pragma once

#include <QString>

#include "text.h"

inline QString ToQ(const qz::Text& text) { return QString::fromStdString(qz::Cp1251ToUtf8(text)); }
inline QString ToQ(std::string_view text) { return QString::fromStdString(qz::Cp1251ToUtf8(text)); }
inline qz::Text FromQ(const QString& text) { return qz::Utf8ToCp1251(text.toStdString()); }
