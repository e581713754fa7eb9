#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <pcg_random.hpp>
#include <string>
#include <vector>

#include "config.h"
#include "engine.h"
#include "test_util.h"

namespace qz {
namespace {

using test::R;
using test::U;

struct RecordingView : EngineView {
  std::vector<Text> messages;
  int settingsChanged = 0;
  void Message(const Text& t) override { messages.push_back(t); }
  void SettingsChanged() override { ++settingsChanged; }
};

// Everything the file decides, settings and the deck derived from them.
void ExpectSameState(const Engine& a, const Engine& b, const std::string& what) {
  EXPECT_TRUE(a.settings == b.settings) << what;
  EXPECT_EQ(U(a.settings.Valencies), U(b.settings.Valencies)) << what;
  EXPECT_EQ(a.settings.Defs, b.settings.Defs) << what;
  EXPECT_EQ(U(a.deck.ValencyScale), U(b.deck.ValencyScale)) << what;
  EXPECT_EQ(U(a.deck.SuitScale), U(b.deck.SuitScale)) << what;
  EXPECT_EQ(U(a.deck.SuitsInUse), U(b.deck.SuitsInUse)) << what;
  EXPECT_EQ(a.deck.RankCount, b.deck.RankCount) << what;
  EXPECT_EQ(a.deck.DeckSize, b.deck.DeckSize) << what;
  EXPECT_EQ(a.deck.DeckText, b.deck.DeckText) << what;
  EXPECT_EQ(a.deck.LineAssignmentValid, b.deck.LineAssignmentValid) << what;
  EXPECT_EQ(a.deck.workRanks, b.deck.workRanks) << what;
  EXPECT_EQ(a.deck.workSuits, b.deck.workSuits) << what;
}

TEST(ConfigText, DefaultFileIsGolden) {
  const Engine e;
  EXPECT_EQ(U(ConfigurationText(e)),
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
  e.settings.Valencies = "6X\xD2";  // 6, X, ace
  RecountDeck(e);
  e.settings.V2L = {};
  e.settings.V2L[2][1] = 8;   // X: target 2 of line 3
  e.settings.V2L[5][0] = 12;  // ace: line 6
  e.settings.V2L[0][0] = 7;   // 9, not in use: written nowhere
  e.settings.sm[1][0] = 2;
  e.settings.sm[1][2] = 1;
  e.settings.sm[1][5] = 2;  // beyond the ranks in use
  e.settings.hb[4] = 1;
  const Text text = ConfigurationText(e);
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
    outcome = ReadConfigurationText(e, text);
  }
};

TEST(ConfigRead, LinesAreSplitIntoKeyAndValueLeniently) {
  EXPECT_EQ(Read({"rq_mt=1"}).e.settings.rq_mt, 0);  // no blank: the key is empty
  for (const char* line : {"rq_mt 1", "RQ_MT   =   1", "  rq_mt = 1  ", "rq_mt junk = 1"})
    EXPECT_EQ(Read({line}).e.settings.rq_mt, 1) << line;
  EXPECT_EQ(Read({"rq_mt\t= 1"}).e.settings.rq_mt, 0);  // a tab is no blank
  EXPECT_EQ(Read({"rq_mt = = 1"}).e.settings.rq_mt, 0);  // only the first "=" goes: the value is "= 1"
  EXPECT_EQ(Read({"rq_mt = 1", "rq_mt = 2"}).e.settings.rq_mt, 0);  // the later line wins; not "1" is 0
  EXPECT_EQ(Read({"rq_ms = 2", "rq_ms = 3"}).e.settings.rq_ms, 2);  // 3 leaves it
  EXPECT_EQ(Read({"rq_ms = 1"}).e.settings.rq_ms, 1);
  EXPECT_EQ(Read({"rn_t = 7", "rn_t ="}).e.settings.rn_t, 7);       // an empty value is skipped
  EXPECT_EQ(Read({"rv = many"}).e.settings.RV, "Many");
  EXPECT_EQ(Read({"RV = Many", "RV = some"}).e.settings.RV, "Many");
  EXPECT_EQ(Read({"RV = Many", "RV = one"}).e.settings.RV, "One");
  EXPECT_EQ(Read({"GM = Other"}).e.settings.GM, "Random");
  EXPECT_EQ(Read({"unknown = 1", "= 1", "rq_mtx = 1"}).e.settings, Engine().settings);
  EXPECT_EQ(Read({"lf_t = 300"}).e.settings.lf_t, 44);   // the low 8 bits
  EXPECT_EQ(Read({"lf_t = -1"}).e.settings.lf_t, 255);
  EXPECT_EQ(Read({"sd_t = -2147483648"}).e.settings.sd_t, INT32_MIN);
  EXPECT_EQ(Read({"rn_t = +12"}).e.settings.rn_t, 12);
  EXPECT_EQ(Read({"rn_t = 0042"}).e.settings.rn_t, 42);
  const Read switches({"rq_ds = 1", "rq_lf = 1", "rq_sm = 0", "rq_asa = 1", "rq_asf = 0", "rq_rnc = 0", "rq_hb = 1",
                       "rq_sms = 1"});
  const Settings& s = switches.e.settings;
  EXPECT_EQ((std::vector<int>{s.rq_ds, s.rq_lf, s.rq_sm, s.rq_asa, s.rq_asf, s.rq_rnc, s.rq_hb, s.rq_sms}),
            (std::vector<int>{1, 1, 0, 1, 0, 0, 1, 1}));
  EXPECT_EQ(switches.view.settingsChanged, 1);
}

TEST(ConfigRead, LineEnds) {
  Engine e;
  ReadConfigurationText(e, "rq_mt = 1\nrq_ds = 1\rrq_lf = 1\r\n\r\nrq_hb = 1");
  EXPECT_EQ((std::vector<int>{e.settings.rq_mt, e.settings.rq_ds, e.settings.rq_lf, e.settings.rq_hb}),
            (std::vector<int>{1, 1, 1, 1}));
  Engine z;
  ReadConfigurationText(z, "rq_mt = 1\r\n\x1Arq_ds = 1\r\n");  // Ctrl+Z ends the file
  EXPECT_EQ(z.settings.rq_mt, 1);
  EXPECT_EQ(z.settings.rq_ds, 0);
  Engine mid;
  ReadConfigurationText(mid, "rq_mt = 1\x1A\r\nrq_ds = 1\r\n");
  EXPECT_EQ(mid.settings.rq_mt, 1);
  EXPECT_EQ(mid.settings.rq_ds, 0);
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
      const Text expected = "'" + Text(bad == std::string("12a") ? "12A" : bad == std::string("0x10") ? "0X10" : bad) +
                            "' is not a valid integer value";
      EXPECT_EQ(r.outcome.message, expected) << line;
      EXPECT_EQ(r.view.messages, std::vector<Text>{expected}) << line;
      EXPECT_TRUE(r.outcome.io);
      EXPECT_EQ(r.e.settings.rq_mt, 1) << line;  // before: read
      EXPECT_EQ(r.e.settings.rq_ds, 0) << line;  // after: not
      EXPECT_EQ(r.e.settings.rn_t, 5000);
      EXPECT_EQ(r.e.settings.sd_t, 1000);
      EXPECT_EQ(r.e.settings.lf_t, 8);
    }
  }
}

TEST(ConfigRead, PatternRowsAndHexBalance) {
  auto preset = [](Engine& e) {
    for (auto& row : e.settings.sm)
      for (auto& cell : row) cell = 2;
    for (auto& h : e.settings.hb) h = 1;
  };
  const Read r({"sm2 = 0120", "hb = 101", "sm3 = 1x91", "sm4 = 1111111111111111"}, preset);
  const auto& sm = r.e.settings.sm;
  EXPECT_EQ(std::vector<int>(sm[1], sm[1] + 12), (std::vector<int>{0, 1, 2, 0, 2, 2, 2, 2, 2, 2, 2, 2}));
  EXPECT_EQ(std::vector<int>(sm[0], sm[0] + 12), std::vector<int>(12, 2));
  // Only 0, 1 and 2 are cell values; other characters leave the cell.
  EXPECT_EQ(std::vector<int>(sm[2], sm[2] + 4), (std::vector<int>{1, 2, 2, 1}));
  EXPECT_EQ(std::vector<int>(sm[3], sm[3] + 12), std::vector<int>(12, 1));
  const auto& hb = r.e.settings.hb;
  EXPECT_EQ(std::vector<int>(hb, hb + 6), (std::vector<int>{1, 0, 1, 1, 1, 1}));
}

TEST(ConfigRead, ValenciesChooseRanksAndNotation) {
  {
    const Read r({"Valencies = 6789XJQKA"});
    EXPECT_EQ(r.e.settings.Defs, "En");
    EXPECT_EQ(r.e.settings.Valencies, "6789XJQKA");
    EXPECT_EQ(r.e.deck.SuitsInUse, "sdch");
    EXPECT_EQ(r.e.deck.SuitScale, "sdch");
    EXPECT_EQ(r.e.deck.ValencyScale, "3456789XJQKA");
    EXPECT_EQ(r.e.deck.DeckSize, 36);
    EXPECT_EQ(r.e.deck.DeckText.substr(0, 6), "6s 7s ");
    EXPECT_EQ(r.e.deck.workRanks, "6789XJQKA");
    EXPECT_EQ(r.e.deck.workSuits, "sdch");
    EXPECT_EQ(ChainCards(r.e.preparedChain), r.e.deck.DeckText);
  }
  {
    const Read r({"valencies = 6789x"});
    EXPECT_EQ(r.e.settings.Defs, "Ru");
    EXPECT_EQ(r.e.settings.Valencies, "6789X");
    EXPECT_EQ(r.e.deck.RankCount, 5);
    EXPECT_EQ(r.e.deck.DeckSize, 20);
    EXPECT_EQ(U(r.e.deck.DeckText.substr(0, 6)), "6п 7п ");
    // 9 of the default assignment's ranks are no longer in use.
    EXPECT_EQ(r.e.deck.LineAssignmentValid, 0);
  }
  {
    // Face letters of both notations end the reading there.
    const Read r({"rq_mt = 1", "Valencies = 6789XВJ", "rq_ds = 1", "Defs = En"});
    EXPECT_EQ(r.e.settings.rq_mt, 1);
    EXPECT_EQ(r.e.settings.rq_ds, 0);
    EXPECT_EQ(r.e.settings.Defs, "Ru");
    EXPECT_EQ(r.e.settings.Valencies, Engine().settings.Valencies);
    EXPECT_TRUE(r.outcome.io);
    EXPECT_TRUE(r.outcome.message.empty());
  }
  // Only scale letters are kept, in the file's order, each once.
  EXPECT_EQ(U(Read({"Valencies = Т-6,6 9;X"}).e.settings.Valencies), "Т69X");
  EXPECT_EQ(Read({"Valencies = 2 1 0 Z"}).e.settings.Valencies, Engine().settings.Valencies);
  // Upper-casing touches Latin letters only: Cyrillic small letters are no ranks.
  EXPECT_EQ(Read({"Valencies = 6789xвдкт"}).e.settings.Valencies, "6789X");
  EXPECT_EQ(Read({"Valencies = 3456789XJQKA66"}).e.deck.DeckSize, 48);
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
    EXPECT_EQ(r.e.settings.Defs, c.defs) << c.lines[0];
    EXPECT_EQ(U(r.e.settings.Valencies), c.ranks) << c.lines[0];
    EXPECT_EQ(r.e.deck.ValencyScale, en ? kEnValencyScale : kRuValencyScale) << c.lines[0];
    EXPECT_EQ(r.e.deck.SuitScale, en ? kEnSuitScale : kRuSuitScale) << c.lines[0];
    EXPECT_EQ(r.e.deck.SuitsInUse, r.e.deck.SuitScale) << c.lines[0];
    EXPECT_EQ(r.e.deck.workRanks, r.e.settings.Valencies);
    EXPECT_EQ(r.e.deck.DeckText.substr(1, 1), r.e.deck.SuitScale.substr(0, 1));
  }
}

TEST(ConfigRead, LineAssignment) {
  {
    const Read r({"V2L = 2AB13D456"});
    EXPECT_EQ(r.e.settings.V2L, DefaultLineAssignment());
    EXPECT_EQ(r.e.deck.LineAssignmentValid, 1);
  }
  EXPECT_EQ(Read({"v2l = 2ab13d456"}).e.settings.V2L, DefaultLineAssignment());
  {
    const Read r({"V2L = 2AB13D45-"});
    LineAssignment expected = DefaultLineAssignment();
    expected[5][0] = 0;
    EXPECT_EQ(r.e.settings.V2L, expected);
    EXPECT_EQ(r.e.deck.LineAssignmentValid, 0);
  }
  {
    // Characters beyond the ranks in use are ignored; a later rank takes an
    // occupied target; the ranks are those of the VALENCIES line read before.
    const Read r({"Valencies = 3QKA", "V2L = 1A2A3456"});
    LineAssignment expected{};
    expected[0][0] = 1;   // 3
    expected[0][1] = 12;  // A took target 2 of line 1 from Q
    expected[1][0] = 11;  // K
    EXPECT_EQ(r.e.settings.V2L, expected);
    EXPECT_EQ(r.e.deck.LineAssignmentValid, 0);
  }
  {
    // A hand-edited file whose letters and DEFS disagree still decodes the
    // ranks by their valency numbers.
    const Read r({"Valencies = 6789XВДКТ", "Defs = En", "V2L = 2AB13D456"});
    EXPECT_EQ(r.e.settings.V2L, DefaultLineAssignment());
    EXPECT_EQ(r.e.settings.Valencies, "6789XJQKA");
    EXPECT_EQ(r.e.deck.LineAssignmentValid, 1);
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
    const ConfigOutcome out = ReadConfigurationText(e, content, "qzc.cfg");
    EXPECT_FALSE(out.io);
    EXPECT_EQ(out.io.error.path, "qzc.cfg");
    EXPECT_FALSE(out.io.error.message.empty());
    ExpectSameState(e, fresh, content.substr(0, 20));
  }
  // After Ctrl+Z anything may follow.
  Engine e;
  EXPECT_TRUE(ReadConfigurationText(e, "rq_mt = 1\r\n\x1A" + garbage).io);
  EXPECT_EQ(e.settings.rq_mt, 1);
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
  e.settings.rq_mt = 1;
  const ConfigOutcome out = ReadConfiguration(e, path);
  EXPECT_TRUE(out.io);
  EXPECT_TRUE(out.message.empty());
  EXPECT_EQ(e.settings.rq_mt, 1);
  EXPECT_EQ(view.settingsChanged, 0);
}

TEST_F(ConfigFile, UnreadableFilesAreReported) {
  const Engine fresh;
  Engine e;
  std::filesystem::create_directory(path);
  ConfigOutcome out = ReadConfiguration(e, path);
  EXPECT_FALSE(out.io);
  EXPECT_EQ(out.io.error.code, EISDIR);
  EXPECT_EQ(out.io.error.path, path);
  const IoStatus written = WriteConfiguration(e, path);
  EXPECT_FALSE(written);
  EXPECT_EQ(written.error.code, EISDIR);
  EXPECT_TRUE(std::filesystem::is_directory(path));
  std::filesystem::remove(path);

  // Larger than any configuration: refused without reading it all.
  std::string huge(3u << 20, '\n');
  huge += "rq_mt = 1\r\n";
  test::WriteFile(path, huge);
  out = ReadConfiguration(e, path);
  EXPECT_FALSE(out.io);
  EXPECT_EQ(out.io.error.path, path);
  ExpectSameState(e, fresh, "large");
}

TEST_F(ConfigFile, WriteReplacesTheFileWhole) {
  Engine e;
  test::WriteFile(path, "old");
  ASSERT_TRUE(WriteConfiguration(e, path));
  EXPECT_EQ(test::ReadFile(path), ConfigurationText(e));
  EXPECT_FALSE(std::filesystem::exists(path + ".new"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// A write that fails half way (the file size limit stands in for a full disk)
// leaves the previous file as it was.
TEST_F(ConfigFile, AFailedWriteKeepsThePreviousFile) {
  test::WriteFile(path, "rq_mt = 1\r\n");
  Engine e;
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const IoStatus written = WriteConfiguration(e, path);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written);
  EXPECT_EQ(written.error.code, EFBIG);
  EXPECT_EQ(written.error.path, path);
  EXPECT_EQ(test::ReadFile(path), "rq_mt = 1\r\n");
  EXPECT_FALSE(std::filesystem::exists(path + ".new"));
  // A directory that does not exist: nothing created.
  EXPECT_FALSE(WriteConfiguration(e, dir.file("none/qzc.cfg")));
}

TEST_F(ConfigFile, ReadsWhatItWrote) {
  Engine e;
  e.settings.rq_sms = 1;
  e.settings.Valencies = "789X";
  e.deck.workRanks = "789X";
  RecountDeck(e);
  BuildDeckText(e);
  // The Options dialog takes ranks no longer in use off their targets.
  for (auto& line : e.settings.V2L)
    for (auto& target : line)
      if (RankOfValency(e, target) == 0) target = 0;
  CheckLineAssignment(e);
  ASSERT_TRUE(WriteConfiguration(e, path));
  Engine f;
  RecordingView view;
  f.SetView(&view);
  const ConfigOutcome out = ReadConfiguration(f, path);
  EXPECT_TRUE(out.io);
  ExpectSameState(f, e, "file");
  EXPECT_EQ(view.settingsChanged, 1);
}

// A state the dialogs can reach: a notation, a subset of the ranks in scale
// order, each rank in use in at most one target, any switches and values.
void RandomReachableState(Engine& e, pcg32& rng) {
  const bool en = rng(2) != 0;
  e.settings.Defs = en ? "En" : "Ru";
  e.deck.ValencyScale = en ? kEnValencyScale : kRuValencyScale;
  e.deck.SuitScale = en ? kEnSuitScale : kRuSuitScale;
  e.deck.SuitsInUse = e.deck.SuitScale;
  Text ranks;
  while (ranks.empty())
    for (char c : e.deck.ValencyScale)
      if (rng(3) != 0) ranks += c;
  e.settings.Valencies = ranks;
  e.deck.workRanks = ranks;
  e.deck.workSuits = e.deck.SuitsInUse;
  RecountDeck(e);
  BuildDeckText(e);
  Settings& s = e.settings;
  s.V2L = {};
  std::vector<int> targets(12);
  for (int i = 0; i < 12; ++i) targets[size_t(i)] = i;
  for (int i = 11; i > 0; --i) std::swap(targets[size_t(i)], targets[rng(uint32_t(i + 1))]);
  size_t next = 0;
  for (char r : ranks)
    if (rng(5) != 0) {
      const int t = targets[next++];
      s.V2L[size_t(t / 2)][size_t(t % 2)] = LetterPosition(r, e.deck.ValencyScale);
    }
  s.rq_mt = int32_t(rng(2));
  s.rq_ms = int32_t(rng(3));
  s.rq_ds = int32_t(rng(2));
  s.rn_t = int32_t(rng.operator()());
  s.sd_t = int32_t(rng(3) == 0 ? rng(1u << 31) : rng(1001));
  s.RV = rng(2) ? "One" : "Many";
  s.rq_lf = uint8_t(rng(2));
  s.lf_t = uint8_t(rng(256));
  s.rq_sm = uint8_t(rng(2));
  for (auto& row : s.sm)
    for (int c = 0; c < 12; ++c) row[c] = c < e.deck.RankCount ? uint8_t(rng(3)) : 0;
  s.rq_asa = uint8_t(rng(2));
  s.rq_asf = uint8_t(rng(2));
  s.rq_rnc = uint8_t(rng(2));
  s.rq_hb = uint8_t(rng(2));
  for (auto& h : s.hb) h = uint8_t(rng(2));
  s.rq_sms = uint8_t(rng(2));
  CheckLineAssignment(e);
}

TEST(ConfigRoundTrip, EveryReachableStateReadsBack) {
  pcg32 rng(1234567);
  int complete = 0, en = 0;
  for (int round = 0; round < 3000; ++round) {
    Engine e;
    RandomReachableState(e, rng);
    const Text text = ConfigurationText(e);
    Engine f;
    const ConfigOutcome out = ReadConfigurationText(f, text);
    ASSERT_TRUE(out.io);
    ASSERT_TRUE(out.message.empty()) << out.message;
    ExpectSameState(f, e, U(text));
    ASSERT_EQ(ConfigurationText(f), text);
    if (::testing::Test::HasFailure()) break;
    complete += e.deck.LineAssignmentValid;
    en += e.settings.Defs == "En";
  }
  // The generator reaches both notations and both kinds of assignment.
  EXPECT_GT(complete, 10);
  EXPECT_GT(en, 1000);
}

}  // namespace
}  // namespace qz
