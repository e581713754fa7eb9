// SPDX-License-Identifier: GPL-3.0-or-later
#include "config.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <pcg_random.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine.h"
#include "notation.h"
#include "system_faults.h"
#include "test_util.h"

namespace qz {
namespace {

using test::R;
using test::U;

struct RecordingView : EngineView {
  int settingsChanged = 0;
  void SettingsChanged() override { ++settingsChanged; }
};

// Everything the file decides, settings and the deck derived from them.
void ExpectSameState(const Engine& a, const Engine& b, const std::string& what) {
  EXPECT_TRUE(a.settings == b.settings) << what;
  EXPECT_EQ(U(a.settings.rankLetters), U(b.settings.rankLetters)) << what;
  EXPECT_EQ(a.settings.notation, b.settings.notation) << what;
  EXPECT_EQ(U(a.deck.valencyScale), U(b.deck.valencyScale)) << what;
  EXPECT_EQ(U(a.deck.suitScale), U(b.deck.suitScale)) << what;
  EXPECT_EQ(U(a.deck.suitsInUse), U(b.deck.suitsInUse)) << what;
  EXPECT_EQ(a.deck.rankCount, b.deck.rankCount) << what;
  EXPECT_EQ(a.deck.deckSize, b.deck.deckSize) << what;
  EXPECT_EQ(a.deck.deckText, b.deck.deckText) << what;
  EXPECT_EQ(a.deck.lineAssignmentValid, b.deck.lineAssignmentValid) << what;
}

TEST(ConfigText, DefaultFileIsGolden) {
  const Engine e;
  EXPECT_EQ(U(ConfigurationText(e.settings, e.deck)),
            "Valencies = 6789XВДКТ\r\n"
            "Defs = Ru\r\n"
            "V2L = 2AB13D456\r\n"
            "rq_mt = 0\r\n"
            "rq_ms = 0\r\n"
            "rq_ds = 0\r\n"
            "rn_t = 5000\r\n"
            "sd_t = 1000\r\n"
            "GM = Random\r\n"
            "RV = One\r\n"
            "rq_lf = 0\r\n"
            "lf_t = 8\r\n"
            "rq_sm = 1\r\n"
            "sm1 = 000000000\r\n"
            "sm2 = 000000000\r\n"
            "sm3 = 000000000\r\n"
            "sm4 = 000000000\r\n"
            "rq_asa = 0\r\n"
            "rq_asf = 1\r\n"
            "rq_rnc = 1\r\n"
            "rq_hb = 0\r\n"
            "hb = 000000\r\n"
            "rq_sms = 0\r\n");
}

TEST(ConfigText, AssignmentAndPatternFollowTheRanksInUse) {
  Engine e;
  e.settings.rankLetters = "6X\xD2";  // 6, X, ace
  RecountDeck(e.settings, e.deck);
  e.settings.lineAssignment = {};
  e.settings.lineAssignment[2][1] = 8;   // X: target 2 of line 3
  e.settings.lineAssignment[5][0] = 12;  // ace: line 6
  e.settings.lineAssignment[0][0] = 7;   // 9, not in use: written nowhere
  e.settings.smPattern[1][0] = 2;
  e.settings.smPattern[1][2] = 1;
  e.settings.smPattern[1][5] = 2;  // beyond the ranks in use
  e.settings.hexBalanceLines[4] = 1;
  const Text text = ConfigurationText(e.settings, e.deck);
  EXPECT_NE(text.find("\r\nV2L = -C6\r\n"), Text::npos) << text;
  EXPECT_NE(text.find("\r\nsm2 = 201\r\n"), Text::npos);
  EXPECT_NE(text.find("\r\nsm1 = 000\r\n"), Text::npos);
  EXPECT_NE(text.find("\r\nhb = 000010\r\n"), Text::npos);
}

// Reads the lines (joined with CR LF) into a fresh engine.
struct Read {
  Engine e;
  RecordingView view;
  ConfigOutcome outcome;
  explicit Read(const std::vector<std::string>& lines, const std::function<void(Engine&)>& before = {}) {
    e.SetView(&view);
    if (before) before(e);
    Text text;
    for (const std::string& l : lines) text += R(l.c_str()) + "\r\n";
    outcome = e.ReadConfigurationText(text);
  }
};

TEST(ConfigRead, LinesAreSplitIntoKeyAndValueLeniently) {
  EXPECT_EQ(Read({"rq_mt=1"}).e.settings.markTransits, 0);  // no blank: the key is empty
  for (const char* line : {"rq_mt 1", "RQ_MT   =   1", "  rq_mt = 1  ", "rq_mt junk = 1"})
    EXPECT_EQ(Read({line}).e.settings.markTransits, 1) << line;
  EXPECT_EQ(Read({"rq_mt\t= 1"}).e.settings.markTransits, 0);   // a tab is no blank
  EXPECT_EQ(Read({"rq_mt = = 1"}).e.settings.markTransits, 0);  // only the first "=" goes: the value is "= 1"
  EXPECT_EQ(Read({"rq_mt = 1", "rq_mt = 2"}).e.settings.markTransits, 0);  // the later line wins; not "1" is 0
  EXPECT_EQ(Read({"rq_ms = 2", "rq_ms = 3"}).e.settings.markStatic, 2);    // 3 leaves it
  EXPECT_EQ(Read({"rq_ms = 1"}).e.settings.markStatic, 1);
  EXPECT_EQ(Read({"rn_t = 7", "rn_t ="}).e.settings.clearThreshold, 7);  // an empty value is skipped
  EXPECT_EQ(Read({"rv = many"}).e.settings.variantMode, VariantMode::kMany);
  EXPECT_EQ(Read({"RV = Many", "RV = some"}).e.settings.variantMode, VariantMode::kMany);
  EXPECT_EQ(Read({"RV = Many", "RV = one"}).e.settings.variantMode, VariantMode::kOne);
  EXPECT_EQ(Read({"GM = Other"}).e.settings.generatorMethod, GeneratorMethod::kRandom);
  EXPECT_EQ(Read({"gm = directed"}).e.settings.generatorMethod, GeneratorMethod::kDirected);
  EXPECT_EQ(Read({"GM = Directed", "GM = Random"}).e.settings.generatorMethod, GeneratorMethod::kRandom);
  EXPECT_EQ(Read({"GM = Directed", "GM = Other"}).e.settings.generatorMethod, GeneratorMethod::kDirected);  // unchanged
  EXPECT_EQ(Read({"unknown = 1", "= 1", "rq_mtx = 1"}).e.settings, Engine().settings);
  EXPECT_EQ(Read({"lf_t = 255"}).e.settings.transitLimit, 255);
  EXPECT_EQ(Read({"lf_t = 0"}).e.settings.transitLimit, 0);
  EXPECT_EQ(Read({"sd_t = -2147483648"}).e.settings.shuffleDepth, INT32_MIN);
  EXPECT_EQ(Read({"rn_t = +12"}).e.settings.clearThreshold, 12);
  EXPECT_EQ(Read({"rn_t = 0042"}).e.settings.clearThreshold, 42);
  const Read switches(
      {"rq_ds = 1", "rq_lf = 1", "rq_sm = 0", "rq_asa = 1", "rq_asf = 0", "rq_rnc = 0", "rq_hb = 1", "rq_sms = 1"});
  const Settings& s = switches.e.settings;
  EXPECT_EQ((std::vector<int>{s.deleteSpaces, s.transitFilterOn, s.smFilterOn, s.autosaveAll, s.autosaveFiltered,
                              s.clearAtThreshold, s.hexBalanceFilterOn, s.patternSearchOn}),
            (std::vector<int>{1, 1, 0, 1, 0, 0, 1, 1}));
  EXPECT_EQ(switches.view.settingsChanged, 1);
}

TEST(ConfigRead, LineEnds) {
  Engine e;
  e.ReadConfigurationText("rq_mt = 1\nrq_ds = 1\rrq_lf = 1\r\n\r\nrq_hb = 1");
  EXPECT_EQ((std::vector<int>{e.settings.markTransits, e.settings.deleteSpaces, e.settings.transitFilterOn,
                              e.settings.hexBalanceFilterOn}),
            (std::vector<int>{1, 1, 1, 1}));
  Engine z;
  z.ReadConfigurationText("rq_mt = 1\r\n\x1Arq_ds = 1\r\n");  // Ctrl+Z ends the file
  EXPECT_EQ(z.settings.markTransits, 1);
  EXPECT_EQ(z.settings.deleteSpaces, 0);
  Engine mid;
  mid.ReadConfigurationText("rq_mt = 1\x1A\r\nrq_ds = 1\r\n");
  EXPECT_EQ(mid.settings.markTransits, 1);
  EXPECT_EQ(mid.settings.deleteSpaces, 0);
}

// L(F) <= is one byte: a number it cannot hold is not cut to its low bits
// (300 would set 44, -1 would set 255) but stops the reading as a number
// that is no integer does, with the settings before it kept.
TEST(ConfigRead, ATransitLimitOutsideAByteStopsTheReading) {
  for (const char* bad : {"256", "300", "-1", "2147483647"}) {
    const Read r({"rq_mt = 1", std::string("lf_t = ") + bad, "rq_ds = 1"});
    EXPECT_EQ(r.outcome.message, "'" + Text(bad) + "' is not a whole number from 0 to 255") << bad;
    EXPECT_TRUE(r.outcome.io);
    EXPECT_EQ(r.e.settings.transitLimit, 8) << bad;
    EXPECT_EQ(r.e.settings.markTransits, 1) << bad;
    EXPECT_EQ(r.e.settings.deleteSpaces, 0) << bad;
  }
}

TEST(ConfigRead, ANumberThatIsNoIntegerStopsTheReading) {
  for (const char* bad : {"12a", "2147483648", "-", "1 2", "0x10", ""}) {
    for (const char* key : {"rn_t", "sd_t", "lf_t"}) {
      const std::string line = std::string(key) + " = " + bad;
      const Read r({"rq_mt = 1", line, "rq_ds = 1"});
      if (*bad == '\0') {  // an empty value is skipped, not wrong
        EXPECT_TRUE(r.outcome.message.empty());
        continue;
      }
      const Text expected = "'" +
                            Text(bad == std::string("12a")    ? "12A"
                                 : bad == std::string("0x10") ? "0X10"
                                                              : bad) +
                            "' is not a valid integer value";
      EXPECT_EQ(r.outcome.message, expected) << line;
      EXPECT_TRUE(r.outcome.io);
      EXPECT_EQ(r.e.settings.markTransits, 1) << line;  // before: read
      EXPECT_EQ(r.e.settings.deleteSpaces, 0) << line;  // after: not
      EXPECT_EQ(r.e.settings.clearThreshold, 5000);
      EXPECT_EQ(r.e.settings.shuffleDepth, 1000);
      EXPECT_EQ(r.e.settings.transitLimit, 8);
    }
  }
}

TEST(ConfigRead, PatternRowsAndHexBalance) {
  auto preset = [](Engine& e) {
    for (auto& row : e.settings.smPattern)
      for (auto& cell : row) cell = 2;
    for (auto& h : e.settings.hexBalanceLines) h = 1;
  };
  const Read r({"sm2 = 0120", "hb = 101", "sm3 = 1x91", "sm4 = 1111111111111111"}, preset);
  const auto& sm = r.e.settings.smPattern;
  EXPECT_EQ(std::vector<int>(sm[1], sm[1] + 12), (std::vector<int>{0, 1, 2, 0, 2, 2, 2, 2, 2, 2, 2, 2}));
  EXPECT_EQ(std::vector<int>(sm[0], sm[0] + 12), std::vector<int>(12, 2));
  // Only 0, 1 and 2 are cell values; other characters leave the cell.
  EXPECT_EQ(std::vector<int>(sm[2], sm[2] + 4), (std::vector<int>{1, 2, 2, 1}));
  EXPECT_EQ(std::vector<int>(sm[3], sm[3] + 12), std::vector<int>(12, 1));
  const auto& hb = r.e.settings.hexBalanceLines;
  EXPECT_EQ(std::vector<int>(hb, hb + 6), (std::vector<int>{1, 0, 1, 1, 1, 1}));
}

TEST(ConfigRead, ValenciesChooseRanksAndNotation) {
  {
    const Read r({"Valencies = 6789XJQKA"});
    EXPECT_EQ(r.e.settings.notation, Notation::kEn);
    EXPECT_EQ(r.e.settings.rankLetters, "6789XJQKA");
    EXPECT_EQ(r.e.deck.suitsInUse, "sdch");
    EXPECT_EQ(r.e.deck.suitScale, "sdch");
    EXPECT_EQ(r.e.deck.valencyScale, "3456789XJQKA");
    EXPECT_EQ(r.e.deck.deckSize, 36);
    EXPECT_EQ(r.e.deck.deckText.substr(0, 6), "6s 7s ");
    EXPECT_EQ(ChainCards(r.e.preparedChain), r.e.deck.deckText);
  }
  {
    const Read r({"valencies = 6789x"});
    EXPECT_EQ(r.e.settings.notation, Notation::kRu);
    EXPECT_EQ(r.e.settings.rankLetters, "6789X");
    EXPECT_EQ(r.e.deck.rankCount, 5);
    EXPECT_EQ(r.e.deck.deckSize, 20);
    EXPECT_EQ(U(r.e.deck.deckText.substr(0, 6)), "6п 7п ");
    // 9 of the default assignment's ranks are no longer in use.
    EXPECT_EQ(r.e.deck.lineAssignmentValid, 0);
  }
  {
    // Face letters of both notations end the reading there.
    const Read r({"rq_mt = 1", "Valencies = 6789XВJ", "rq_ds = 1", "Defs = En"});
    EXPECT_EQ(r.e.settings.markTransits, 1);
    EXPECT_EQ(r.e.settings.deleteSpaces, 0);
    EXPECT_EQ(r.e.settings.notation, Notation::kRu);
    EXPECT_EQ(r.e.settings.rankLetters, Engine().settings.rankLetters);
    EXPECT_TRUE(r.outcome.io);
    EXPECT_TRUE(r.outcome.message.empty());
  }
  // Only scale letters are kept, in the file's order, each once.
  EXPECT_EQ(U(Read({"Valencies = Т-6,6 9;X"}).e.settings.rankLetters), "Т69X");
  EXPECT_EQ(Read({"Valencies = 2 1 0 Z"}).e.settings.rankLetters, Engine().settings.rankLetters);
  // Upper-casing touches Latin letters only: Cyrillic small letters are no ranks.
  EXPECT_EQ(Read({"Valencies = 6789xвдкт"}).e.settings.rankLetters, "6789X");
  EXPECT_EQ(Read({"Valencies = 3456789XJQKA66"}).e.deck.deckSize, 48);
}

TEST(ConfigRead, TheNotationNamedLastWinsWhole) {
  struct Case {
    std::vector<std::string> lines;
    const char* defs;
    const char* ranks;  // UTF-8
  };
  for (const Case& c : std::vector<Case>{
           {{"defs = en"}, "En", "6789XJQKA"},
           {{"Valencies = 6789X", "Defs = En"}, "En", "6789X"},
           {{"Valencies = 6QKA", "Defs = Ru"}, "Ru", "6ДКТ"},
           {{"Defs = En", "Valencies = 6789XВДКТ"}, "Ru", "6789XВДКТ"},
           {{"Defs = En", "Valencies = 9X"}, "En", "9X"},
           {{"Defs = En", "Defs = Xx"}, "En", "6789XJQKA"},
       }) {
    const Read r(c.lines);
    const bool en = std::string(c.defs) == "En";
    EXPECT_STREQ(NameOf(r.e.settings.notation), c.defs) << c.lines[0];
    EXPECT_EQ(U(r.e.settings.rankLetters), c.ranks) << c.lines[0];
    EXPECT_EQ(r.e.deck.valencyScale, en ? kEnValencyScale : kRuValencyScale) << c.lines[0];
    EXPECT_EQ(r.e.deck.suitScale, en ? kEnSuitScale : kRuSuitScale) << c.lines[0];
    EXPECT_EQ(r.e.deck.suitsInUse, r.e.deck.suitScale) << c.lines[0];
    EXPECT_EQ(r.e.deck.deckText.substr(1, 1), r.e.deck.suitScale.substr(0, 1));
  }
}

TEST(ConfigRead, LineAssignment) {
  {
    const Read r({"V2L = 2AB13D456"});
    EXPECT_EQ(r.e.settings.lineAssignment, DefaultLineAssignment());
    EXPECT_EQ(r.e.deck.lineAssignmentValid, 1);
  }
  EXPECT_EQ(Read({"v2l = 2ab13d456"}).e.settings.lineAssignment, DefaultLineAssignment());
  {
    const Read r({"V2L = 2AB13D45-"});
    LineAssignment expected = DefaultLineAssignment();
    expected[5][0] = 0;
    EXPECT_EQ(r.e.settings.lineAssignment, expected);
    EXPECT_EQ(r.e.deck.lineAssignmentValid, 0);
  }
  {
    // Characters beyond the ranks in use are ignored; a later rank takes an
    // occupied target; the ranks are those of the VALENCIES line read before.
    const Read r({"Valencies = 3QKA", "V2L = 1A2A3456"});
    LineAssignment expected{};
    expected[0][0] = 1;   // 3
    expected[0][1] = 12;  // A took target 2 of line 1 from Q
    expected[1][0] = 11;  // K
    EXPECT_EQ(r.e.settings.lineAssignment, expected);
    EXPECT_EQ(r.e.deck.lineAssignmentValid, 0);
  }
  {
    // A hand-edited file whose letters and DEFS disagree still decodes the
    // ranks by their valency numbers.
    const Read r({"Valencies = 6789XВДКТ", "Defs = En", "V2L = 2AB13D456"});
    EXPECT_EQ(r.e.settings.lineAssignment, DefaultLineAssignment());
    EXPECT_EQ(r.e.settings.rankLetters, "6789XJQKA");
    EXPECT_EQ(r.e.deck.lineAssignmentValid, 1);
  }
}

TEST(ConfigRead, RefusedContentChangesNothing) {
  const Engine fresh;
  std::string garbage;
  pcg32 rng(7);
  for (int i = 0; i < 4096; ++i) garbage += char(rng(256));
  for (char& c : garbage)
    if (c == '\x1A') c = '\0';  // no Ctrl+Z, which would end the file before the garbage
  garbage += "\r\nrq_mt = 1\r\n";
  for (const std::string& content :
       {garbage, "rq_mt = 1\r\n" + std::string(2000, 'x') + "\r\n", std::string("rq_mt = 1\0\r\n", 12)}) {
    Engine e;
    const ConfigOutcome out = e.ReadConfigurationText(content, "qzc.cfg");
    EXPECT_FALSE(out.io);
    EXPECT_EQ(out.io.error.path, "qzc.cfg");
    EXPECT_FALSE(out.io.error.message.empty());
    ExpectSameState(e, fresh, content.substr(0, 20));
  }
  // After Ctrl+Z anything may follow.
  Engine e;
  EXPECT_TRUE(e.ReadConfigurationText("rq_mt = 1\r\n\x1A" + garbage).io);
  EXPECT_EQ(e.settings.markTransits, 1);
}

class ConfigFile : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::string path = dir.file("qzc.cfg");
};

TEST_F(ConfigFile, MissingFileChangesNothing) {
  Engine e;
  RecordingView view;
  e.SetView(&view);
  e.settings.markTransits = 1;
  const ConfigOutcome out = e.ReadConfiguration(path);
  EXPECT_TRUE(out.io);
  EXPECT_TRUE(out.message.empty());
  EXPECT_EQ(e.settings.markTransits, 1);
  EXPECT_EQ(view.settingsChanged, 0);
}

TEST_F(ConfigFile, UnreadableFilesAreReported) {
  const Engine fresh;
  Engine e;
  std::filesystem::create_directory(path);
  ConfigOutcome out = e.ReadConfiguration(path);
  EXPECT_FALSE(out.io);
  EXPECT_EQ(out.io.error.code, EISDIR);
  EXPECT_EQ(out.io.error.path, path);
  const Status written = WriteConfiguration(e.settings, e.deck, path);
  EXPECT_FALSE(written);
  EXPECT_EQ(written.error.code, EISDIR);
  EXPECT_TRUE(std::filesystem::is_directory(path));
  std::filesystem::remove(path);

  // Larger than any configuration: refused without reading it all.
  std::string huge(3u << 20, '\n');
  huge += "rq_mt = 1\r\n";
  test::WriteFile(path, huge);
  out = e.ReadConfiguration(path);
  EXPECT_FALSE(out.io);
  EXPECT_EQ(out.io.error.path, path);
  ExpectSameState(e, fresh, "large");
}

TEST_F(ConfigFile, WriteReplacesTheFileWhole) {
  Engine e;
  test::WriteFile(path, "old");
  ASSERT_TRUE(WriteConfiguration(e.settings, e.deck, path));
  EXPECT_EQ(test::ReadFile(path), ConfigurationText(e.settings, e.deck));
  EXPECT_FALSE(std::filesystem::exists(path + ".new"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// A write that fails half way (the file size limit stands in for a full disk)
// leaves the previous file as it was.
TEST_F(ConfigFile, AFailedWriteKeepsThePreviousFile) {
  test::WriteFile(path, "rq_mt = 1\r\n");
  Engine e;
  Status written;
  {
    QZ_NEEDS_POSIX("a file size limit");
    test::DiskFullAfter full(64);
    written = WriteConfiguration(e.settings, e.deck, path);
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(written.error.code, EFBIG);
  EXPECT_EQ(written.error.path, path);
  EXPECT_EQ(test::ReadFile(path), "rq_mt = 1\r\n");
  EXPECT_FALSE(std::filesystem::exists(path + ".new"));
  // A directory that does not exist: nothing created.
  EXPECT_FALSE(WriteConfiguration(e.settings, e.deck, dir.file("none/qzc.cfg")));
}

TEST_F(ConfigFile, ReadsWhatItWrote) {
  Engine e;
  e.settings.patternSearchOn = 1;
  e.settings.rankLetters = "789X";
  RecountDeck(e.settings, e.deck);
  BuildDeckText(e.settings, e.deck);
  // The Options dialog takes ranks no longer in use off their targets.
  for (auto& line : e.settings.lineAssignment)
    for (auto& target : line)
      if (RankOfValency(e.settings, e.deck, target) == 0) target = 0;
  CheckLineAssignment(e.settings, e.deck);
  ASSERT_TRUE(WriteConfiguration(e.settings, e.deck, path));
  Engine f;
  RecordingView view;
  f.SetView(&view);
  const ConfigOutcome out = f.ReadConfiguration(path);
  EXPECT_TRUE(out.io);
  ExpectSameState(f, e, "file");
  EXPECT_EQ(view.settingsChanged, 1);
}

// Another editor's UTF-8 save of the program's own file, with or without a
// byte order mark, reads as the file it was; what the program writes back is
// windows-1251 again, byte for byte the default file.
TEST_F(ConfigFile, ReadsAFileSavedAsUtf8) {
  const Engine fresh;
  const Text cp1251 = ConfigurationText(fresh.settings, fresh.deck);
  ASSERT_NE(cp1251.find(R("Valencies = 6789XВДКТ\r\n")), Text::npos);
  const std::string utf8 = U(cp1251);
  for (const std::string& content : {utf8, "\xEF\xBB\xBF" + utf8, cp1251}) {
    Engine e;
    test::WriteFile(path, content);
    const ConfigOutcome out = e.ReadConfiguration(path);
    ASSERT_TRUE(out.io) << out.io.error.message;
    EXPECT_TRUE(out.backup.empty());
    ExpectSameState(e, fresh, content.substr(0, 8));
    EXPECT_EQ(e.deck.rankCount, 9);
    EXPECT_EQ(e.deck.deckSize, 36);
    ASSERT_TRUE(WriteConfiguration(e.settings, e.deck, path));
    EXPECT_EQ(test::ReadFile(path), cp1251);
  }
  // Ru face letters alone, in UTF-8, LF line ends.
  Engine e;
  test::WriteFile(path, "Defs = Ru\nValencies = \xD0\x92\xD0\x94\xD0\x9A\xD0\xA2\n");  // "ВДКТ"
  ASSERT_TRUE(e.ReadConfiguration(path).io);
  EXPECT_EQ(U(e.settings.rankLetters), "ВДКТ");
  EXPECT_EQ(e.deck.rankCount, 4);
}

// A file that is there but was not read is never replaced unseen: the reader
// names a backup, and the writer keeps the old bytes under it.
TEST_F(ConfigFile, AFileThatWasNotReadIsKeptAsBak) {
  const Engine fresh;
  const struct {
    const char* what;
    std::string content;
  } cases[] = {
      {"binary", std::string("rq_mt = 1\r\n\x01\x02\x00\x7F", 15)},
      {"overlong line", "rq_mt = 1\r\n" + std::string(1500, '7') + "\r\n"},
      {"larger than 1 MB", std::string((1u << 20) + 10, '\n') + "rq_mt = 1\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::WriteFile(path, c.content);
    Engine e;
    const ConfigOutcome out = e.ReadConfiguration(path);
    EXPECT_FALSE(out.io);
    EXPECT_EQ(out.backup, path + ".bak");
    ExpectSameState(e, fresh, c.what);
    // A write that fails (the file size limit stands in for a full disk)
    // moves nothing; the Retry that follows keeps the file.
    Status failed;
    {
      QZ_NEEDS_POSIX("a file size limit");
      test::DiskFullAfter full(64);
      failed = WriteConfiguration(e.settings, e.deck, path, out.backup);
    }
    EXPECT_FALSE(failed);
    EXPECT_TRUE(test::ReadFile(path) == c.content);
    EXPECT_FALSE(std::filesystem::exists(path + ".bak"));
    ASSERT_TRUE(WriteConfiguration(e.settings, e.deck, path, out.backup));
    EXPECT_TRUE(test::ReadFile(path + ".bak") == c.content);
    EXPECT_EQ(test::ReadFile(path), ConfigurationText(e.settings, e.deck));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
    std::filesystem::remove(path + ".bak");
  }
  // A file that was read, or none at all: nothing to keep.
  Engine e;
  EXPECT_TRUE(e.ReadConfiguration(path).backup.empty());
  std::filesystem::remove(path);
  EXPECT_TRUE(e.ReadConfiguration(path).backup.empty());
  // A number that stops the reading still counts as read.
  test::WriteFile(path, "rn_t = 12a\r\n");
  const ConfigOutcome stopped = e.ReadConfiguration(path);
  EXPECT_TRUE(stopped.io);
  EXPECT_TRUE(stopped.backup.empty());
}

// A file the reader may not open (permissions). Root reads anything, so the
// reading and writing happen in a child that gives up root first.
TEST_F(ConfigFile, AnUnreadableFileIsKeptAsBak) {
  const std::string content = "rq_mt = 1\r\nrn_t = 77\r\n";
  test::WriteFile(path, content);
  QZ_NEEDS_POSIX("file modes that refuse reading, and fork");
  ASSERT_TRUE(test::SetMode(path, 0));
  ASSERT_TRUE(test::SetMode(dir.path().string(), 0777));
  const std::int64_t child = test::StartChild([&] {
    if (!test::LeaveRoot()) return 10;
    Engine e;
    const ConfigOutcome out = e.ReadConfiguration(path);
    if (out.io || out.io.error.code != EACCES) return 11;
    if (out.backup != path + ".bak") return 12;
    if (e.settings.markTransits != 0 || e.settings.clearThreshold != 5000) return 13;
    return WriteConfiguration(e.settings, e.deck, path, out.backup) ? 0 : 14;
  });
  ASSERT_GE(child, 0);
  EXPECT_EQ(test::WaitChild(child), 0);
  // The backup keeps the file's mode: readable again for a test run by a
  // user who is not root.
  ASSERT_TRUE(test::SetMode(path + ".bak", 0644));
  EXPECT_EQ(test::ReadFile(path + ".bak"), content);
  EXPECT_EQ(test::ReadFile(path), ConfigurationText(Engine().settings, Engine().deck));
}

// A link is written through: the link stays, its target gets the file, and
// the temporary file lies beside the target. A file behind a link that was not
// read is kept beside its target.
TEST_F(ConfigFile, ALinkIsWrittenThroughToItsTarget) {
  namespace fs = std::filesystem;
  fs::create_directory(dir.file("real"));
  const std::string target = dir.file("real/settings.cfg");
  Engine e;
  e.settings.clearThreshold = 321;
  const struct {
    const char* what;
    std::string link;
    std::string to;
  } cases[] = {
      {"relative", path, "real/settings.cfg"},
      {"absolute", path, target},
      {"chain", path, "second.cfg"},
  };
  QZ_MAKE_SYMLINK("real/settings.cfg", dir.file("second.cfg"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QZ_MAKE_SYMLINK(c.to, c.link);
    fs::remove(target);  // a dangling link gets its target created
    ASSERT_TRUE(WriteConfiguration(e.settings, e.deck, path));
    EXPECT_TRUE(test::IsSymlink(path));
    EXPECT_EQ(test::SymlinkTarget(path), c.to);
    EXPECT_EQ(test::ReadFile(target), ConfigurationText(e.settings, e.deck));
    test::WriteFile(target, "old");
    ASSERT_TRUE(WriteConfiguration(e.settings, e.deck, path));  // over an existing target
    EXPECT_TRUE(test::IsSymlink(path));
    EXPECT_EQ(test::ReadFile(target), ConfigurationText(e.settings, e.deck));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("real")), {}), 1);
    fs::remove(path);
  }
  QZ_MAKE_SYMLINK("real/settings.cfg", path);
  test::WriteFile(target, std::string("\x01\x02", 2));
  Engine f;
  const ConfigOutcome out = f.ReadConfiguration(path);
  EXPECT_FALSE(out.io);
  EXPECT_EQ(out.backup, target + ".bak");
  ASSERT_TRUE(WriteConfiguration(f.settings, f.deck, path, out.backup));
  EXPECT_TRUE(test::IsSymlink(path));
  EXPECT_EQ(test::ReadFile(target + ".bak"), std::string("\x01\x02", 2));
  EXPECT_EQ(test::ReadFile(target), ConfigurationText(f.settings, f.deck));
}

// Runs `work` and fails instead of hanging when it does not end in a few
// seconds; `release` then unblocks it.
void WithinSeconds(const std::function<void()>& work, const std::function<void()>& release) {
  auto done = std::async(std::launch::async, work);
  if (done.wait_for(std::chrono::seconds(3)) == std::future_status::timeout) {
    ADD_FAILURE() << "blocked";
    release();
  }
  done.wait();
}

// A pipe under the name: refused at once by the reader with a clear message
// (opening it would wait for a writer), and a write that nobody reads fails at
// once instead of waiting for a reader.
TEST_F(ConfigFile, APipeIsRefusedWithoutBlocking) {
  const Engine fresh;
  QZ_NEEDS_POSIX("FIFOs");
  ASSERT_TRUE(test::MakeFifo(path));
  // A partner on the other end lets a call blocked on the pipe return.
  auto partner = [&](unsigned mode) {
    sys::FileHandle file = sys::kNoFile;
    if (sys::OpenFile(path, mode | sys::kNoWait, file) == 0) (void)sys::CloseFile(file);
  };
  Engine e;
  ConfigOutcome out;
  WithinSeconds([&] { out = e.ReadConfiguration(path); }, [&] { partner(sys::kWrite); });
  EXPECT_FALSE(out.io);
  EXPECT_EQ(out.io.error.message, "The configuration file is not a regular file; it was not read");
  EXPECT_EQ(out.io.error.path, path);
  EXPECT_TRUE(out.backup.empty());
  ExpectSameState(e, fresh, "pipe");
  // Devices are refused the same way: only a regular file is a configuration.
  EXPECT_FALSE(e.ReadConfiguration("/dev/null").io);

  Status written;
  WithinSeconds([&] { written = WriteConfiguration(e.settings, e.deck, path); }, [&] { partner(sys::kRead); });
  EXPECT_FALSE(written);
  EXPECT_EQ(written.error.code, ENXIO);
  sys::FileInfo info;
  ASSERT_EQ(sys::LinkInfoAt(path, info), 0);
  EXPECT_EQ(info.kind, sys::FileKind::kPipe);
}

// Temporary files that no writer holds are removed, whatever process has the
// number in their name now (the system gives it to new processes); those that
// running writers hold locked, and other files, are not.
TEST_F(ConfigFile, LeftoversOfEndedWritersAreRemoved) {
  const std::string left = path + ".new.2147483600.0";  // no such process
  const std::string reused = path + ".new." + std::to_string(sys::ProcessId()) + ".0";
  const std::string running = path + ".new." + std::to_string(sys::ProcessId()) + ".4000000000";
  const std::string running2 = path + ".new.1.0";
  const std::string others[] = {path + ".new", path + ".new.x.0", path + ".newer", dir.file("other.cfg.new.1.0")};
  for (const std::string& f : {left, reused, running, running2}) test::WriteFile(f, "partial");
  for (const std::string& f : others) test::WriteFile(f, "partial");
  const test::HeldFile writer(running), writer2(running2);
  ASSERT_TRUE(writer.locked() && writer2.locked());
  Engine e;
  ASSERT_TRUE(WriteConfiguration(e.settings, e.deck, path));
  EXPECT_FALSE(std::filesystem::exists(left));
  EXPECT_FALSE(std::filesystem::exists(reused));
  EXPECT_TRUE(std::filesystem::exists(running));
  EXPECT_TRUE(std::filesystem::exists(running2));
  for (const std::string& f : others) EXPECT_TRUE(std::filesystem::exists(f)) << f;
  EXPECT_EQ(test::ReadFile(path), ConfigurationText(e.settings, e.deck));
}

// Two writers at once, each in its own process, with files of different
// lengths: every time, the file is one writer's whole file and both succeed.
TEST_F(ConfigFile, ConcurrentWritersLeaveOneWholeFile) {
  Engine a, b;
  a.settings.clearThreshold = 5;
  b.settings.clearThreshold = 1234567890;
  b.settings.rankLetters = "6789";
  const Text textA = ConfigurationText(a.settings, a.deck), textB = ConfigurationText(b.settings, b.deck);
  ASSERT_NE(textA.size(), textB.size());
  QZ_NEEDS_POSIX("fork");
  int mixed = 0, failed = 0, ofA = 0, ofB = 0;
  for (int round = 0; round < 300; ++round) {
    std::int64_t writers[2];
    for (int w = 0; w < 2; ++w) {
      writers[w] = test::StartChild(
          [&] { return WriteConfiguration((w == 0 ? a : b).settings, (w == 0 ? a : b).deck, path) ? 0 : 1; });
      ASSERT_GE(writers[w], 0);
    }
    for (const std::int64_t writer : writers) failed += test::WaitChild(writer) != 0;
    const std::string now = test::ReadFile(path);
    mixed += now != textA && now != textB;
    ofA += now == textA;
    ofB += now == textB;
  }
  EXPECT_EQ(mixed, 0) << "of 300";
  EXPECT_EQ(failed, 0);
  EXPECT_GT(ofA + ofB, 0);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// Two writers at once in one process (two windows' engines, a window and its
// worker): the same, each writer's temporary file kept from the other's
// clearing by its lock.
TEST_F(ConfigFile, ConcurrentWritersInOneProcessLeaveOneWholeFile) {
  Engine a, b;
  a.settings.clearThreshold = 5;
  b.settings.clearThreshold = 1234567890;
  b.settings.rankLetters = "6789";
  const Text textA = ConfigurationText(a.settings, a.deck), textB = ConfigurationText(b.settings, b.deck);
  int mixed = 0, failed = 0;
  for (int round = 0; round < 300; ++round) {
    Status byA, byB;
    std::thread other([&] { byB = WriteConfiguration(b.settings, b.deck, path); });
    byA = WriteConfiguration(a.settings, a.deck, path);
    other.join();
    failed += !byA + !byB;
    const std::string now = test::ReadFile(path);
    mixed += now != textA && now != textB;
  }
  EXPECT_EQ(mixed, 0) << "of 300";
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// A state the dialogs can reach: a notation, a subset of the ranks in scale
// order, each rank in use in at most one target, any switches and values.
void RandomReachableState(Engine& e, pcg32& rng) {
  const bool en = rng(2) != 0;
  e.settings.notation = en ? Notation::kEn : Notation::kRu;
  e.deck.valencyScale = en ? kEnValencyScale : kRuValencyScale;
  e.deck.suitScale = en ? kEnSuitScale : kRuSuitScale;
  e.deck.suitsInUse = e.deck.suitScale;
  Text ranks;
  while (ranks.empty())
    for (char c : e.deck.valencyScale)
      if (rng(3) != 0) ranks += c;
  e.settings.rankLetters = ranks;
  RecountDeck(e.settings, e.deck);
  BuildDeckText(e.settings, e.deck);
  Settings& s = e.settings;
  s.lineAssignment = {};
  std::vector<int> targets(12);
  for (int i = 0; i < 12; ++i) targets[size_t(i)] = i;
  for (int i = 11; i > 0; --i) std::swap(targets[size_t(i)], targets[rng(uint32_t(i + 1))]);
  size_t next = 0;
  for (char r : ranks)
    if (rng(5) != 0) {
      const int t = targets[next++];
      s.lineAssignment[size_t(t / 2)][size_t(t % 2)] = LetterPosition(r, e.deck.valencyScale);
    }
  s.markTransits = int32_t(rng(2));
  s.markStatic = int32_t(rng(3));
  s.deleteSpaces = int32_t(rng(2));
  s.clearThreshold = int32_t(rng.operator()());
  s.shuffleDepth = int32_t(rng(3) == 0 ? rng(1u << 31) : rng(1001));
  s.variantMode = rng(2) ? VariantMode::kOne : VariantMode::kMany;
  s.transitFilterOn = uint8_t(rng(2));
  s.transitLimit = uint8_t(rng(256));
  s.smFilterOn = uint8_t(rng(2));
  for (auto& row : s.smPattern)
    for (int c = 0; c < 12; ++c) row[c] = c < e.deck.rankCount ? uint8_t(rng(3)) : 0;
  s.autosaveAll = uint8_t(rng(2));
  s.autosaveFiltered = uint8_t(rng(2));
  s.clearAtThreshold = uint8_t(rng(2));
  s.hexBalanceFilterOn = uint8_t(rng(2));
  for (auto& h : s.hexBalanceLines) h = uint8_t(rng(2));
  s.patternSearchOn = uint8_t(rng(2));
  CheckLineAssignment(e.settings, e.deck);
}

TEST(ConfigRoundTrip, EveryReachableStateReadsBack) {
  pcg32 rng(1234567);
  int complete = 0, en = 0;
  for (int round = 0; round < 3000; ++round) {
    Engine e;
    RandomReachableState(e, rng);
    const Text text = ConfigurationText(e.settings, e.deck);
    Engine f;
    const ConfigOutcome out = f.ReadConfigurationText(text);
    ASSERT_TRUE(out.io);
    ASSERT_TRUE(out.message.empty()) << out.message;
    ExpectSameState(f, e, U(text));
    ASSERT_EQ(ConfigurationText(f.settings, f.deck), text);
    if (::testing::Test::HasFailure()) break;
    complete += e.deck.lineAssignmentValid;
    en += e.settings.notation == Notation::kEn;
  }
  // The generator reaches both notations and both kinds of assignment.
  EXPECT_GT(complete, 10);
  EXPECT_GT(en, 1000);
}

}  // namespace
}  // namespace qz
