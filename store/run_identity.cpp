// SPDX-License-Identifier: GPL-3.0-or-later
#include "run_identity.h"

#include <array>
#include <cstdint>
#include <random>

namespace qz::store {

namespace {

// Computes SHA-256 digests and writes 16 bytes as UUID text, the bytes being either random or the
// first half of a digest. Sha256 passes the whole 64-byte blocks and then the padded tail through
// Compress, in input order, since each block starts from the state the last one left. Both
// identity functions end in UuidText, which overwrites six of their 128 bits.
constexpr std::array<uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// `n` must stay within 1 to 31: a shift by 32 is undefined for a 32-bit value.
constexpr uint32_t Rotate(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// One 64-byte block into the state.
void Compress(std::array<uint32_t, 8>& state, const uint8_t* block) {
  std::array<uint32_t, 64> w{};
  for (size_t i = 0; i < 16; ++i)
    w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 | uint32_t(block[4 * i + 2]) << 8 |
           uint32_t(block[4 * i + 3]);
  // Each word needs those 2, 7, 15 and 16 places before it, so the schedule can only be filled
  // upwards.
  for (size_t i = 16; i < 64; ++i) {
    const uint32_t s0 = Rotate(w[i - 15], 7) ^ Rotate(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const uint32_t s1 = Rotate(w[i - 2], 17) ^ Rotate(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  std::array<uint32_t, 8> v = state;
  for (size_t i = 0; i < 64; ++i) {
    const uint32_t s1 = Rotate(v[4], 6) ^ Rotate(v[4], 11) ^ Rotate(v[4], 25);
    const uint32_t choice = (v[4] & v[5]) ^ (~v[4] & v[6]);
    const uint32_t t1 = v[7] + s1 + choice + kRound[i] + w[i];
    const uint32_t s0 = Rotate(v[0], 2) ^ Rotate(v[0], 13) ^ Rotate(v[0], 22);
    const uint32_t majority = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
    // The braces build a whole new array from the old values before it is assigned, so no element
    // is overwritten while still needed.
    v = {t1 + s0 + majority, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6]};
  }
  for (size_t i = 0; i < 8; ++i) state[i] += v[i];
}

// 16 bytes as a UUID's text, with its version and variant bits set.
std::string UuidText(std::array<uint8_t, 16> bytes, uint8_t version) {
  // With version 4, a byte 0xab becomes 0x4b; below, 0xff becomes 0xbf.
  bytes[6] = uint8_t((bytes[6] & 0x0f) | (version << 4));
  bytes[8] = uint8_t((bytes[8] & 0x3f) | 0x80);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Groups of 8, 4, 4, 4 and 12 digits, 36 characters in all.
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kHex[bytes[i] >> 4];
    text += kHex[bytes[i] & 15];
  }
  return text;
}

}  // namespace

std::string Sha256(std::string_view bytes) {
  std::array<uint32_t, 8> state = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                   0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  // Rounded down to full blocks: 150 bytes give 128, leaving 22 for the tail.
  size_t whole = bytes.size() / 64 * 64;
  for (size_t at = 0; at < whole; at += 64) Compress(state, data + at);
  // The tail, the 0x80 mark and the length in bits fill one or two blocks.
  std::array<uint8_t, 128> tail{};
  const size_t rest = bytes.size() - whole;
  for (size_t i = 0; i < rest; ++i) tail[i] = data[whole + i];
  tail[rest] = 0x80;
  // The mark takes one byte and the length eight, so 55 left-over bytes just fill one block and 56
  // need a second.
  const size_t end = rest < 56 ? 64 : 128;
  const uint64_t bits = uint64_t(bytes.size()) * 8;
  // Highest byte first: a 3-byte input ends in 24.
  for (size_t i = 0; i < 8; ++i) tail[end - 1 - i] = uint8_t(bits >> (8 * i));
  for (size_t at = 0; at < end; at += 64) Compress(state, tail.data() + at);
  std::string digest;
  // The digest is raw bytes, not hex, and may hold zeros.
  for (const uint32_t word : state)
    for (int shift = 24; shift >= 0; shift -= 8) digest += char(uint8_t(word >> shift));
  return digest;
}

std::string NewRunUid() {
  std::random_device device;
  std::array<uint8_t, 16> bytes{};
  for (size_t i = 0; i < bytes.size(); i += 4) {
    const uint32_t word = device();
    for (size_t k = 0; k < 4; ++k) bytes[i + k] = uint8_t(word >> (8 * k));
  }
  return UuidText(bytes, 4);
}

std::string DerivedRunUid(std::string_view content) {
  const std::string digest = Sha256(content);
  std::array<uint8_t, 16> bytes{};
  // Taking other bytes here would give the same content a new identity, and runs already stored
  // would no longer be recognised.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(digest[i]);
  // Version 8: an identity of this program's own making.
  return UuidText(bytes, 8);
}

}  // namespace qz::store
