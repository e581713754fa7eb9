// SPDX-License-Identifier: GPL-3.0-or-later
#include "text.h"

#include <cstdint>

namespace qz {
namespace {

// Unicode code points of windows-1251 bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F.
constexpr char16_t kHigh[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  //
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  //
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  //
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  //
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  //
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  //
};

// The table is read only for 0x80..0xBF, which keeps the index within kHigh's 64 entries; the
// other two ranges are computed. Byte 0xE0, for instance, gives 0x0410 + 0x20 = U+0430.
char32_t CodePoint(unsigned char b) {
  if (b < 0x80) return b;
  if (b >= 0xC0) return char32_t(0x0410 + (b - 0xC0));
  return kHigh[b - 0x80];
}

// Three bytes are the longest form written, so `c` must not exceed U+FFFF; what CodePoint returns
// stays below that. U+0410 takes the middle branch: 0xC0 | 0x10 and 0x80 | 0x10, the bytes D0 90.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// Decodes one UTF-8 sequence at `i`; returns false on a malformed one.
bool DecodeUtf8(std::string_view s, size_t& i, char32_t& c) {
  // The caller must ensure i < s.size(). On failure `i` stays where it was, so the caller decides
  // how to go on, while `c` may hold a partial value.
  const auto b0 = static_cast<unsigned char>(s[i]);
  int extra = 0;
  if (b0 < 0x80) {
    c = b0;
  } else if ((b0 & 0xE0) == 0xC0 && b0 >= 0xC2) {
    // Lead bytes C0 and C1 are refused because they could only spell ASCII in two bytes.
    c = b0 & 0x1F;
    extra = 1;
  } else if ((b0 & 0xF0) == 0xE0) {
    c = b0 & 0x0F;
    extra = 2;
  } else if ((b0 & 0xF8) == 0xF0 && b0 <= 0xF4) {
    c = b0 & 0x07;
    extra = 3;
  } else {
    return false;
  }
  // `i + extra` is the last byte of the sequence; without this check a text cut inside a character
  // would be read past its end.
  if (extra > 0 && i + extra >= s.size()) return false;
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return false;
    c = (c << 6) | (b & 0x3F);
  }
  // Three- and four-byte overlong forms, surrogates and values past U+10FFFF show only once all
  // bits are in: E0 80 80 would otherwise pass as U+0000.
  if ((extra == 2 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) || (extra == 3 && (c < 0x10000 || c > 0x10FFFF)))
    return false;
  i += size_t(extra) + 1;
  return true;
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  AppendAsUtf8(out, bytes);
  return out;
}

void AppendAsUtf8(std::string& out, std::string_view bytes) {
  for (char ch : bytes) AppendUtf8(out, CodePoint(static_cast<unsigned char>(ch)));
}

Text Utf8ToCp1251(std::string_view utf8) {
  Text out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t c = 0;
    if (!DecodeUtf8(utf8, i, c)) {
      // Only one byte is skipped, so a valid character right after a broken one survives: D0 41
      // becomes "?A".
      out += '?';
      ++i;
      continue;
    }
    if (c < 0x80) {
      out += char(c);
    } else if (c >= 0x0410 && c <= 0x044F) {
      out += char(0xC0 + (c - 0x0410));
    } else {
      char mapped = '?';
      // The table is searched from character to byte: U+0401 stands at index 40 and gives 0xA8.
      // U+FFFD is excluded, or it would come out as byte 0x98.
      for (int k = 0; k < 64; ++k)
        if (kHigh[k] == c && c != 0xFFFD) mapped = char(0x80 + k);
      out += mapped;
    }
  }
  return out;
}

bool LooksLikeUtf8(std::string_view bytes) {
  bool nonAscii = false;
  size_t i = 0;
  while (i < bytes.size()) {
    char32_t c = 0;
    if (!DecodeUtf8(bytes, i, c)) return false;
    if (c >= 0x80) nonAscii = true;
  }
  // Pure ASCII and empty input give false: ASCII reads the same in both encodings, so nothing
  // needs converting.
  return nonAscii;
}

std::string EscapeControls(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  auto escape = [&](uint8_t byte) {
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = uint8_t(text[i]);
    // U+0080..U+009F in UTF-8: the 8-bit forms of the control characters.
    const bool c1 = byte == 0xC2 && i + 1 < text.size() && uint8_t(text[i + 1]) >= 0x80 && uint8_t(text[i + 1]) <= 0x9F;
    if (text[i] == '\\') {
      out += "\\\\";
    } else if (byte < 0x20 || byte == 0x7F) {
      escape(byte);
    } else if (c1) {
      escape(byte);
      // The pair's second byte is consumed here, or the next pass would copy it raw: C2 9B becomes
      // \xC2\x9B, whereas C2 A9 is copied unchanged.
      escape(uint8_t(text[++i]));
    } else {
      out += text[i];
    }
  }
  return out;
}

Text Decimal(long long value) { return std::to_string(value); }

}  // namespace qz
