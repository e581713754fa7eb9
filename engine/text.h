// SPDX-License-Identifier: GPL-3.0-or-later
// Texts of the calculator: 8-bit windows-1251 strings, as its files hold them.
#pragma once

#include <string>
#include <string_view>

namespace qz {

using Text = std::string;

// windows-1251 bytes to UTF-8 and back. Bytes with no character in the code
// page (0x98) map to U+FFFD; characters outside it become '?'.
std::string Cp1251ToUtf8(std::string_view bytes);
Text Utf8ToCp1251(std::string_view utf8);
// Appends windows-1251 bytes to `out` as UTF-8.
void AppendAsUtf8(std::string& out, std::string_view bytes);

// True when the bytes are well-formed UTF-8 and hold at least one non-ASCII
// character: windows-1251 task text with Cyrillic letters never is.
bool LooksLikeUtf8(std::string_view bytes);

// UTF-8 text from a file made safe to print on a terminal: control
// characters (escape sequences begin with one), the 8-bit ones too, as \xNN
// byte by byte, and a backslash as \\ so that no escape can be forged;
// everything else as it is.
std::string EscapeControls(std::string_view text);

// Decimal text of a value, no leading zeros.
Text Decimal(long long value);

}  // namespace qz
