// SPDX-License-Identifier: GPL-3.0-or-later
// What the Windows sources of the platform layer share: UTF-8 and UTF-16
// names, and the errno value of a system error code.
#pragma once

#include <string>

namespace qz::sys {

std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& utf16);
// The errno value a POSIX system gives for the same cause; EIO for one it has none for.
int ErrnoFromWin32(unsigned long error);

}  // namespace qz::sys
