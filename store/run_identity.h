// SPDX-License-Identifier: GPL-3.0-or-later
// The identity of a run: a text that no other run has, given when the run's
// row is made and kept wherever the row is copied (merge, import), so that a
// run already present is recognised and not stored twice.
#pragma once

#include <string>
#include <string_view>

namespace qz::store {

// A random identity in the form of a UUID (version 4): "3f2a...-....".
std::string NewRunUid();

// An identity derived from `content` (its SHA-256): the same content always
// gives the same identity. Used for what is not random by nature: a log
// imported under given settings, a run written before identities existed.
std::string DerivedRunUid(std::string_view content);

// The SHA-256 digest of `bytes`, 32 bytes.
std::string Sha256(std::string_view bytes);

}  // namespace qz::store
