// SPDX-License-Identifier: GPL-3.0-or-later
#include "config.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <optional>

#include "chain.h"
#include "file_io.h"
#include "notation.h"
#include "platform.h"
#include "task.h"
#include "typed_number.h"

namespace qz {

namespace {

// The keys in the order of the file; the reader compares them upper-cased.
enum Key {
  kValencies,
  kDefs,
  kV2L,
  kRqMt,
  kRqMs,
  kRqDs,
  kRnT,
  kSdT,
  kGM,
  kRV,
  kRqLf,
  kLfT,
  kRqSm,
  kSm1,
  kSm2,
  kSm3,
  kSm4,
  kRqAsa,
  kRqAsf,
  kRqRnc,
  kRqHb,
  kHb,
  kRqSms,
  kKeyCount
};
constexpr std::array<std::string_view, kKeyCount> kKeyNames = {
    "Valencies", "Defs", "V2L", "rq_mt", "rq_ms", "rq_ds",  "rn_t",   "sd_t",   "GM",    "RV", "rq_lf", "lf_t",
    "rq_sm",     "sm1",  "sm2", "sm3",   "sm4",   "rq_asa", "rq_asf", "rq_rnc", "rq_hb", "hb", "rq_sms"};

constexpr char kCtrlZ = 26;
// The program writes lines of a few dozen bytes; a file with longer lines,
// or one this large, is not its configuration.
constexpr size_t kMaxLine = 1024;
constexpr size_t kMaxFile = 1024 * 1024;

constexpr std::string_view kRuFaces = "\xC2\xC4\xCA\xD2";
constexpr std::string_view kEnFaces = "JQKA";

Text UpperLatin(std::string_view s) {
  Text t(s);
  for (char& c : t)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return t;
}

int KeyOf(const Text& upperKey) {
  for (int k = 0; k < kKeyCount; ++k)
    if (UpperLatin(kKeyNames[size_t(k)]) == upperKey) return k;
  return -1;
}

// Why the content cannot be a configuration file; empty when it can.
std::string RefusalOf(std::string_view content) {
  size_t length = 0;
  for (char c : content) {
    const auto b = static_cast<unsigned char>(c);
    if (c == kCtrlZ) break;
    if (c == '\r' || c == '\n') {
      length = 0;
      continue;
    }
    if (b < 0x20 && c != '\t') return "The configuration file holds binary data; it was not read";
    if (++length > kMaxLine) return "The configuration file has a line longer than 1024 characters; it was not read";
  }
  return {};
}

uint8_t Switch(const Text& value) { return value == "1" ? 1 : 0; }

// L(F) <= is one byte: a number outside it is refused rather than cut to its
// low bits, which would set another limit than the one written.
constexpr int32_t kLargestTransitLimit = 255;

Text NotATransitLimitMessage(const Text& value) {
  return "'" + value + "' is not a whole number from 0 to " + Decimal(kLargestTransitLimit);
}

bool HoldsControlCharacter(std::string_view value) {
  for (char c : value)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  return false;
}

// The valency number of a rank letter: its place in the scale, which is the
// same in both notations.
int32_t ValencyOf(const DeckInfo& deck, char letter) {
  if (int v = LetterPosition(letter, deck.valencyScale)) return v;
  if (int v = LetterPosition(letter, kRuValencyScale)) return v;
  return LetterPosition(letter, kEnValencyScale);
}

struct Reader {
  Settings& settings;
  DeckInfo& deck;
  ConfigOutcome& out;
  std::optional<Notation> named;  // the notation the file named last, if any

  // Acts on one line; false stops the reading.
  bool Line(std::string_view raw) {
    Text line(raw);
    TrimBlanks(line);
    if (line.empty()) return true;
    line = UpperLatin(line);
    const size_t blank = line.find(' ');
    const Text key = blank == Text::npos ? Text() : line.substr(0, blank);
    Text value = blank == Text::npos ? line : line.substr(blank + 1);
    if (const size_t eq = value.find('='); eq != Text::npos) value.erase(0, eq + 1);
    TrimBlanks(value);
    if (value.empty()) return true;
    const int k = KeyOf(key);
    return k < 0 || Act(k, value);
  }

  bool Act(int key, const Text& value) {
    Settings& s = settings;
    switch (key) {
      case kDefs:
        if (value == "RU" || value == "EN") Name(value == "EN" ? Notation::kEn : Notation::kRu, false);
        return true;
      case kValencies:
        return Valencies(value);
      case kV2L:
        V2L(value);
        return true;
      case kRqMt:
        s.markTransits = Switch(value);
        return true;
      case kRqMs:
        if (value == "0" || value == "1" || value == "2") s.markStatic = value[0] - '0';
        return true;
      case kRqDs:
        s.deleteSpaces = Switch(value);
        return true;
      case kRnT:
        return Integer(value, s.clearThreshold);
      case kSdT:
        return Integer(value, s.shuffleDepth);
      case kGM:
        if (value == "RANDOM") s.generatorMethod = GeneratorMethod::kRandom;
        if (value == "DIRECTED") s.generatorMethod = GeneratorMethod::kDirected;
        return true;
      case kRV:
        if (value == "ONE") s.variantMode = VariantMode::kOne;
        if (value == "MANY") s.variantMode = VariantMode::kMany;
        return true;
      case kRqLf:
        s.transitFilterOn = Switch(value);
        return true;
      case kLfT: {
        int32_t v = 0;
        if (!Integer(value, v)) return false;
        if (v < 0 || v > kLargestTransitLimit) {
          out.message = NotATransitLimitMessage(value);
          return false;
        }
        s.transitLimit = uint8_t(v);
        return true;
      }
      case kRqSm:
        s.smFilterOn = Switch(value);
        return true;
      case kSm1:
      case kSm2:
      case kSm3:
      case kSm4: {
        // A cell holds 0, 1 or 2; any other character leaves it as it was.
        uint8_t* row = s.smPattern[key - kSm1];
        for (size_t c = 0; c < value.size() && c < size_t(kMaxRanks); ++c)
          if (value[c] >= '0' && value[c] <= '2') row[c] = uint8_t(value[c] - '0');
        return true;
      }
      case kRqAsa:
        s.autosaveAll = Switch(value);
        return true;
      case kRqAsf:
        s.autosaveFiltered = Switch(value);
        return true;
      case kRqRnc:
        s.clearAtThreshold = Switch(value);
        return true;
      case kRqHb:
        s.hexBalanceFilterOn = Switch(value);
        return true;
      case kHb:
        for (size_t c = 0; c < value.size() && c < size_t(kHexagramLines); ++c)
          s.hexBalanceLines[c] = value[c] == '1' ? 1 : 0;
        return true;
      case kRqSms:
        s.patternSearchOn = Switch(value);
        return true;
      default:
        return true;
    }
  }

  bool Integer(const Text& value, int32_t& field) {
    if (ParseTypedInteger(value, field)) return true;
    out.message = NotAnIntegerMessage(value);
    return false;
  }

  // A notation named by the DEFS line, or by the letters of the VALENCIES
  // line, which also puts the notation's suits in use.
  void Name(Notation notation, bool byLetters) {
    named = notation;
    UseNotation(settings, deck, notation);
    if (byLetters) deck.suitsInUse = deck.suitScale;
  }

  bool Valencies(const Text& value) {
    int ru = 0, en = 0;
    Text kept;
    for (char c : value) {
      ru += kRuFaces.find(c) != std::string_view::npos;
      en += kEnFaces.find(c) != std::string_view::npos;
      const bool rank = Text(kRuValencyScale).find(c) != Text::npos || Text(kEnValencyScale).find(c) != Text::npos;
      // A repeated letter would put a card in the deck twice.
      if (rank && kept.find(c) == Text::npos) kept += c;
    }
    if (ru > 0 && en > 0) return false;
    if (kept.empty()) return true;
    if (ru > 0) Name(Notation::kRu, true);
    if (en > 0) Name(Notation::kEn, true);
    settings.rankLetters = kept;
    RecountDeck(settings, deck);
    BuildDeckText(settings, deck);
    return true;
  }

  void V2L(const Text& value) {
    LineAssignment& a = settings.lineAssignment;
    for (auto& line : a) line = {0, 0};
    const Text& ranks = settings.rankLetters;
    for (size_t i = 0; i < value.size() && i < ranks.size(); ++i) {
      const char c = value[i];
      const int32_t v = ValencyOf(deck, ranks[i]);
      if (c >= '1' && c <= '6') a[size_t(c - '1')][0] = v;
      if (c >= 'A' && c <= 'F') a[size_t(c - 'A')][1] = v;
    }
  }

  // Whenever reading ends: the notation named last wins whole, so the
  // alphabets, the suits in use and the rank letters agree; then the deck and
  // the assignment's validity follow what was read.
  void Finish() {
    if (named) {
      const Notation notation = *named;
      UseNotation(settings, deck, notation);
      deck.suitsInUse = deck.suitScale;
      for (char& c : settings.rankLetters) c = ConvertRankLetter(c, notation);
    }
    RecountDeck(settings, deck);
    BuildDeckText(settings, deck);
    CheckLineAssignment(settings, deck);
  }
};

// The name a regular file under `path` that was not read is kept under.
std::string BackupName(const std::string& path) {
  const std::string target = ResolveLinks(path);
  sys::FileInfo info;
  if (sys::InfoAt(target, info) != 0 || info.kind != sys::FileKind::kRegular) return {};
  return target + ".bak";
}

// lineAssignment: for each rank in use, where it stands.
Text EncodeV2L(const Settings& settings, const DeckInfo& deck) {
  const Text& ranks = settings.rankLetters;
  Text out;
  for (char r : ranks) {
    char c = '-';
    for (int line = 0; line < kHexagramLines && c == '-'; ++line)
      for (int t = 0; t < 2 && c == '-'; ++t) {
        const int p = RankOfValency(settings, deck, settings.lineAssignment[size_t(line)][size_t(t)]);
        if (p != 0 && ranks[size_t(p - 1)] == r) c = char((t == 0 ? '1' : 'A') + line);
      }
    out += c;
  }
  return out;
}

}  // namespace

void TrimBlanks(Text& text) {
  const size_t b = text.find_first_not_of(' ');
  if (b == Text::npos) {
    text.clear();
    return;
  }
  text.erase(text.find_last_not_of(' ') + 1);
  text.erase(0, b);
}

ConfigOutcome ReadConfigurationText(Settings& settings, DeckInfo& deck, std::string_view content,
                                    const std::string& source) {
  ConfigOutcome out;
  // Another editor may have saved the file as UTF-8, with or without a byte
  // order mark; the keys and line ends are the same bytes in both code pages,
  // and the program's own windows-1251 file is never valid UTF-8 with
  // non-ASCII characters (its Cyrillic capitals are never followed by a
  // continuation byte). What follows Ctrl+Z is not part of the file.
  constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
  if (content.substr(0, kUtf8Bom.size()) == kUtf8Bom) content.remove_prefix(kUtf8Bom.size());
  Text decoded;
  if (const std::string_view used = content.substr(0, content.find(kCtrlZ)); LooksLikeUtf8(used)) {
    decoded = Utf8ToCp1251(used);
    content = decoded;
  }
  if (std::string refusal = RefusalOf(content); !refusal.empty()) {
    out.io = Status::FailMessage(source, std::move(refusal));
    return out;
  }
  out.read = true;
  Reader reader{settings, deck, out, {}};
  size_t i = 0;
  while (i < content.size() && content[i] != kCtrlZ) {
    size_t end = i;
    while (end < content.size() && content[end] != '\r' && content[end] != '\n' && content[end] != kCtrlZ) ++end;
    const bool going = reader.Line(content.substr(i, end - i));
    if (end < content.size() && content[end] == '\r') ++end;
    if (end < content.size() && content[end] == '\n') ++end;
    i = end;
    if (!going) break;
  }
  reader.Finish();
  return out;
}

ConfigOutcome ReadConfiguration(Settings& settings, DeckInfo& deck, const std::string& path) {
  ConfigOutcome out;
  // Read it whole before anything is set, so that a failed read changes nothing.
  const FileContent file = ReadWholeFile(path, kMaxFile);
  if (file.missing) return out;
  out.io = file.io;
  if (file.notRegular) {
    out.io = Status::FailMessage(path, "The configuration file is not a regular file; it was not read");
  } else if (file.overLimit && file.bytes.find(kCtrlZ) == std::string::npos) {
    out.io = Status::FailMessage(path, "The configuration file is larger than 1 MB; it was not read");
  }
  if (out.io) out = ReadConfigurationText(settings, deck, file.bytes, path);
  // A file that was not read must not be replaced by the defaults unseen.
  if (!out.io) out.backup = BackupName(path);
  return out;
}

namespace {

// Why the file's reader would not take `value` (upper-cased, windows-1251)
// whole for `key`; empty when it would.
std::string ValueRefusal(int key, const Text& value) {
  const auto only = [&value](std::string_view allowed, size_t longest) {
    return value.size() <= longest && value.find_first_not_of(allowed) == Text::npos;
  };
  int32_t number = 0;
  switch (key) {
    case kValencies: {
      const bool ru = value.find_first_of(kRuFaces) != Text::npos;
      const bool en = value.find_first_of(kEnFaces) != Text::npos;
      if (ru && en) return "mixes the face letters of both notations";
      return only(std::string(kRuValencyScale) + kEnValencyScale, 12) ? "" : "takes rank letters only";
    }
    case kDefs:
      return value == "RU" || value == "EN" ? "" : "takes RU or EN";
    case kV2L:
      return only("123456ABCDEF-", 12) ? "" : "takes a line (1 to 6, A to F, or -) for each rank";
    case kRqMs:
      return only("012", 1) ? "" : "takes 0, 1 or 2";
    case kRnT:
    case kSdT:
      return ParseTypedInteger(value, number) ? Text() : NotAnIntegerMessage(value);
    case kLfT:
      if (!ParseTypedInteger(value, number)) return NotAnIntegerMessage(value);
      return number >= 0 && number <= kLargestTransitLimit ? Text() : NotATransitLimitMessage(value);
    case kGM:
      return value == "RANDOM" || value == "DIRECTED" ? "" : "takes Random or Directed";
    case kRV:
      return value == "ONE" || value == "MANY" ? "" : "takes One or Many";
    case kSm1:
    case kSm2:
    case kSm3:
    case kSm4:
      return only("012", 12) ? "" : "takes a cell (0, 1 or 2) for each rank";
    case kHb:
      return only("01", 6) ? "" : "takes six lines, each 0 or 1";
    default:
      return only("01", 1) ? "" : "takes 0 or 1";
  }
}

}  // namespace

Text ConfigurationSettingLine(std::string_view setting, std::string& refusal) {
  const size_t eq = setting.find('=');
  Text key(setting.substr(0, eq));
  TrimBlanks(key);
  const int k = KeyOf(UpperLatin(key));
  if (eq == std::string_view::npos || key.empty()) {
    refusal = "a setting is given as KEY=VALUE, such as rq_lf=1";
    return {};
  }
  if (k < 0) {
    refusal = "the configuration file has no key '" + key + "'; its keys are";
    for (const std::string_view name : kKeyNames) refusal += " " + std::string(name);
    return {};
  }
  const std::string_view given = setting.substr(eq + 1);
  Text value = LooksLikeUtf8(given) ? Utf8ToCp1251(given) : Text(given);
  TrimBlanks(value);
  const std::string name(kKeyNames[size_t(k)]);
  if (value.empty()) {
    refusal = name + " is given no value";
    return {};
  }
  // The file holds no control characters in a value: a line break would
  // start a line no check has seen, and binary data makes the reader refuse
  // every setting given.
  if (HoldsControlCharacter(value)) {
    refusal = name + " takes no control characters (line breaks, tabs and the like)";
    return {};
  }
  if (std::string why = ValueRefusal(k, UpperLatin(value)); !why.empty()) {
    refusal = name + " " + why + ", not '" + Cp1251ToUtf8(value) + "'";
    if (why.front() == '\'') refusal = name + ": " + why;
    return {};
  }
  return name + " = " + value + "\r\n";
}

Text ConfigurationText(const Settings& settings, const DeckInfo& deck) {
  const Settings& s = settings;
  Text out;
  auto line = [&out](Key k, const Text& value) {
    out += kKeyNames[size_t(k)];
    out += " = ";
    out += value;
    out += "\r\n";
  };
  auto row = [&](int r) {
    Text cells;
    for (int c = 0; c < deck.rankCount && c < kMaxRanks; ++c) cells += Decimal(s.smPattern[r][c]);
    return cells;
  };
  Text hb;
  for (uint8_t h : s.hexBalanceLines) hb += h != 0 ? '1' : '0';
  line(kValencies, s.rankLetters);
  line(kDefs, NameOf(s.notation));
  line(kV2L, EncodeV2L(settings, deck));
  line(kRqMt, Decimal(s.markTransits));
  line(kRqMs, Decimal(s.markStatic));
  line(kRqDs, Decimal(s.deleteSpaces));
  line(kRnT, Decimal(s.clearThreshold));
  line(kSdT, Decimal(s.shuffleDepth));
  line(kGM, Text(GeneratorMethodName(s.generatorMethod)));
  line(kRV, Text(VariantModeName(s.variantMode)));
  line(kRqLf, Decimal(s.transitFilterOn));
  line(kLfT, Decimal(s.transitLimit));
  line(kRqSm, Decimal(s.smFilterOn));
  for (int r = 0; r < kMaxSuits; ++r) line(Key(kSm1 + r), row(r));
  line(kRqAsa, Decimal(s.autosaveAll));
  line(kRqAsf, Decimal(s.autosaveFiltered));
  line(kRqRnc, Decimal(s.clearAtThreshold));
  line(kRqHb, Decimal(s.hexBalanceFilterOn));
  line(kHb, hb);
  line(kRqSms, Decimal(s.patternSearchOn));
  return out;
}

Status WriteConfiguration(const Settings& settings, const DeckInfo& deck, const std::string& path,
                          const std::string& keepAs) {
  return ReplaceFile(path, ConfigurationText(settings, deck), keepAs);
}

}  // namespace qz
