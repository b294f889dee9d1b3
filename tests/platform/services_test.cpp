// Log, random numbers, the preference store and the application
// services.
#include "platform/services.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/app_services.h"

namespace fm {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- Log

TEST(Log, KeepsItsLatestLinesOnlyHoweverLongItRuns) {
  Log log;
  int heard = 0;
  log.listener = [&heard](const std::string&) { ++heard; };
  // Five times the limit plus 17 forces the log to drop old lines, and ends off a whole multiple
  // of the limit, so the checks do not depend on where a trim falls.
  const int total = static_cast<int>(Log::kKeptLines) * 5 + 17;
  for (int i = 0; i < total; ++i) log.write("line " + std::to_string(i));
  EXPECT_EQ(heard, total) << "every line is still heard as it is written";
  // The size may float between one and two times the limit, so the log is free to trim in batches.
  // The lower bound guarantees that at least the newest kKeptLines survive a trim.
  EXPECT_GE(log.lines().size(), Log::kKeptLines);
  EXPECT_LT(log.lines().size(), 2 * Log::kKeptLines);
  EXPECT_EQ(log.lines().back(), "line " + std::to_string(total - 1));
  // With total lines numbered from 0, the newest kKeptLines start at total - kKeptLines. This is
  // the oldest line the log still owes its reader.
  EXPECT_TRUE(log.contains("line " + std::to_string(total - static_cast<int>(Log::kKeptLines))));
  EXPECT_FALSE(log.contains("line 0"));
}

TEST(Log, KeepsLinesInOrderAndTellsListeners) {
  Log log;
  std::vector<std::string> heard;
  log.listener = [&](const std::string& l) { heard.push_back(l); };
  log.write("第一行");
  log.write("second line");
  // Repeated on purpose: equal lines are neither merged nor moved, which the order check and the
  // count of 2 below rely on.
  log.write("第一行");
  ASSERT_EQ(log.lines(), (std::vector<std::string>{"第一行", "second line", "第一行"}));
  EXPECT_EQ(heard, log.lines());
  EXPECT_EQ(log.count("第一行"), 2);
  EXPECT_TRUE(log.contains("second line"));
  EXPECT_FALSE(log.contains("second"));  // whole lines only
  EXPECT_TRUE(log.containsText("second"));
  EXPECT_TRUE(log.containsText("一行"));
  log.clear();
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(log.contains("第一行"));
}

TEST(Log, EchoesToStderrOnlyWhenAsked) {
  Log log;
  // Capturing starts before the first write, so an echo of "quiet" would show up in the exact
  // comparison below.
  testing::internal::CaptureStderr();
  log.write("quiet");
  log.echoToStderr = true;
  log.write("炸弹 loud");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "炸弹 loud\n");
}

// ------------------------------------------------------------- Random

TEST(Random, SameSeedSameSequenceDifferentSeedDifferent) {
  // The generators are drawn in turn, so any state shared between instances would make sa and sb
  // differ even though their seeds match.
  Random a(42), b(42), c(43);
  std::vector<std::uint64_t> sa, sb, sc;
  for (int i = 0; i < 200; ++i) {
    sa.push_back(a.next());
    sb.push_back(b.next());
    sc.push_back(c.next());
  }
  EXPECT_EQ(sa, sb);
  EXPECT_NE(sa, sc);
  // Reseeding restarts the sequence, whatever was drawn before.
  a.setSeed(42);
  EXPECT_EQ(a.seed(), 42u);
  EXPECT_EQ(a.next(), sa[0]);
  // Mixed draws replay too.
  Random m1(7), m2(7);
  // Whole and fractional draws alternate on one stream. Replay holds only if both generators
  // consume the same raw numbers for the same calls in the same order.
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(m1.range(-5, 5), m2.range(-5, 5));
    EXPECT_EQ(m1.range(0.0f, 3.0f), m2.range(0.0f, 3.0f));
  }
}

// Some generator designs stay at zero forever when their state is zero. Fifty distinct values show
// that seed 0 does not get stuck or fall into a short cycle.
TEST(Random, SeedZeroStillProduces) {
  Random r(0);
  std::set<std::uint64_t> seen;
  for (int i = 0; i < 50; ++i) seen.insert(r.next());
  EXPECT_EQ(seen.size(), 50u);
}

TEST(Random, WholeRangesIncludeBothEnds) {
  struct Case {
    int lo, hi;
  };
  // {5, 5} has a single possible value and {9, 4} gives its ends in reverse, which range must
  // accept as 4..9.
  const Case cases[] = {{3, 7}, {-2, 2}, {0, 1}, {5, 5}, {9, 4}, {-10, -8}};
  Random r(1234);
  for (const auto& c : cases) {
    const int lo = std::min(c.lo, c.hi), hi = std::max(c.lo, c.hi);
    std::set<int> seen;
    // The widest case has six values, so 2000 draws miss one of them with negligible chance, and
    // the fixed seed makes the outcome repeatable.
    for (int i = 0; i < 2000; ++i) {
      int v = r.range(c.lo, c.hi);
      ASSERT_GE(v, lo) << c.lo << ".." << c.hi;
      ASSERT_LE(v, hi) << c.lo << ".." << c.hi;
      seen.insert(v);
    }
    // Both ends count, hence the + 1: {3, 7} must show 5 distinct values, {5, 5} one and {9, 4}
    // six.
    EXPECT_EQ(static_cast<int>(seen.size()), hi - lo + 1) << c.lo << ".." << c.hi;
  }
}

TEST(Random, FullIntRangeDoesNotOverflow) {
  Random r(5);
  bool negative = false, positive = false;
  for (int i = 0; i < 200; ++i) {
    // This span holds 2^32 values. That count overflows int and wraps to 0 in 32 unsigned bits, so
    // range has to work it out in a wider type. A broken span would tend to give one sign or a
    // constant, which the two flags detect.
    int v = r.range(INT_MIN, INT_MAX);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative);
  EXPECT_TRUE(positive);
}

TEST(Random, SmallRangesAreUnbiased) {
  // 60000 draws over three values: each count lies within 5 standard
  // deviations (about 1.8%) of 20000; a biased reduction drifts further.
  Random r(99);
  int counts[3] = {0, 0, 0};
  long sum = 0;
  for (int i = 0; i < 60000; ++i) {
    int v = r.range(-1, 1);
    // Shifts the values -1, 0 and 1 to the indexes 0, 1 and 2.
    ++counts[v + 1];
    sum += v;
  }
  // The deviation of one count is sqrt(60000 * 1/3 * 2/3), about 115.5. Five of them make 577,
  // rounded up to 580.
  for (int c : counts) EXPECT_NEAR(c, 20000, 580);
  EXPECT_NEAR(static_cast<double>(sum) / 60000.0, 0.0, 0.02);
  // A coin.
  int heads = 0;
  for (int i = 0; i < 40000; ++i) heads += r.range(0, 1);
  // For 40000 fair tosses the deviation is sqrt(40000 / 4) = 100, so 500 is again five deviations.
  EXPECT_NEAR(heads, 20000, 500);
}

TEST(Random, FractionsCoverTheClosedInterval) {
  // The top 24 bits decide these cases, as many as a float's significand holds. All 24 set give
  // exactly 1 even with the low 40 clear, one step less stays below 1, and 1 << 40, the lowest of
  // the 24, is already above 0.
  EXPECT_EQ(Random::toUnit(0), 0.0f);
  EXPECT_EQ(Random::toUnit(~0ull), 1.0f);
  EXPECT_EQ(Random::toUnit(0xFFFFFF0000000000ull), 1.0f);
  EXPECT_LT(Random::toUnit(0xFFFFFE0000000000ull), 1.0f);
  EXPECT_GT(Random::toUnit(1ull << 40), 0.0f);

  Random r(3);
  double sum = 0;
  // Each extreme starts at the opposite end of the interval, so the draws themselves have to push
  // it outwards.
  float lo = 1, hi = 0;
  for (int i = 0; i < 20000; ++i) {
    float u = r.unit();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
    lo = std::min(lo, u);
    hi = std::max(hi, u);
    sum += u;
  }
  // The mean of 20000 uniform draws deviates by about 0.289 / sqrt(20000) = 0.002, so 0.01 leaves
  // nearly five deviations.
  EXPECT_NEAR(sum / 20000, 0.5, 0.01);
  // The chance that 20000 draws all miss the lowest thousandth is 0.999^20000, about 2 in a
  // billion. The same holds for the top end.
  EXPECT_LT(lo, 0.001f);
  EXPECT_GT(hi, 0.999f);

  for (int i = 0; i < 5000; ++i) {
    float v = r.range(-2.5f, 4.0f);
    ASSERT_GE(v, -2.5f);
    ASSERT_LE(v, 4.0f);
    float w = r.range(4.0f, -2.5f);  // swapped ends
    ASSERT_GE(w, -2.5f);
    ASSERT_LE(w, 4.0f);
  }
  EXPECT_EQ(r.range(1.5f, 1.5f), 1.5f);
}

// -------------------------------------------------------------- Prefs

class PrefsTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/fraymark-prefs-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    path_ = (fs::path(dir_) / "prefs.txt").string();
  }
  void TearDown() override {
    // The overload with an error code does not throw for file errors, so a failed cleanup cannot
    // raise an exception out of the teardown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string readFile(const std::string& p) {
    // Binary mode returns the bytes unchanged. A file that cannot be opened reads as an empty
    // string, not as an error.
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  void writeFile(const std::string& p, const std::string& data) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << data;
  }
  // Loads the file with a warning counter.
  std::unique_ptr<Prefs> load(std::vector<std::string>& warnings) {
    // The constructor has already read the file before a listener can be attached, so reload reads
    // it again with the counter in place. The callback refers to the caller's vector, which must
    // therefore outlive the store.
    auto p = std::make_unique<Prefs>(path_);
    p->warn = [&warnings](const std::string& l) { warnings.push_back(l); };
    p->reload();
    return p;
  }
  std::string dir_;
  std::string path_;
};

TEST_F(PrefsTest, ValuesSurviveARestartWithAnyText) {
  // Key and value hold what the file format itself uses: the equals sign, line ends and
  // backslashes. The value has both a real newline and a backslash followed by n, which must come
  // back as different things, so backslashes need escaping too.
  const std::string oddKey = "键=值\nline two\\ end\r";
  const std::string oddValue = "a=b\n\\n literal, 中文, emoji 🎮, \r\n trailing\\";
  {
    // The inner scope destroys this store before the file is loaded, so the values below can only
    // come from disk.
    Prefs p(path_);
    p.setInt("HighScore", 1234);
    p.setInt("neg", INT_MIN);
    p.setFloat("Volume", 0.1f);
    p.setFloat("tiny", 1e-30f);
    p.setString(oddKey, oddValue);
    p.setString("empty", "");
    p.setString("", "empty key");
  }
  std::vector<std::string> warnings;
  auto p = load(warnings);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(p->getInt("HighScore"), 1234);
  EXPECT_EQ(p->getInt("neg"), INT_MIN);
  // Exact comparison is intended: the text form must carry enough digits to rebuild the same
  // float, for 0.1f as for 1e-30f.
  EXPECT_EQ(p->getFloat("Volume"), 0.1f);
  EXPECT_EQ(p->getFloat("tiny"), 1e-30f);
  EXPECT_EQ(p->getString(oddKey), oddValue);
  EXPECT_TRUE(p->hasKey("empty"));
  // A stored empty string is a value, so it wins over the default.
  EXPECT_EQ(p->getString("empty", "default"), "");
  EXPECT_EQ(p->getString(""), "empty key");
  // The file keeps one record per line despite the newlines inside.
  std::string text = readFile(path_);
  // One header, seven records and one trailer make 9 line ends. A newline written unescaped from
  // oddKey or oddValue would raise the count.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9);
}

TEST_F(PrefsTest, DefaultsForMissingKeysAndOtherTypes) {
  Prefs p(path_);
  EXPECT_EQ(p.getInt("skin", 7), 7);
  EXPECT_EQ(p.getFloat("skin", 2.5f), 2.5f);
  EXPECT_EQ(p.getString("skin", "x"), "x");
  EXPECT_FALSE(p.hasKey("skin"));
  p.setInt("skin", 3);
  EXPECT_EQ(p.getInt("skin", 7), 3);
  EXPECT_EQ(p.getFloat("skin", 2.5f), 2.5f);  // stored as a whole number
  EXPECT_EQ(p.getString("skin", "x"), "x");
  p.setFloat("skin", 0.5f);  // a new type replaces the old value
  EXPECT_EQ(p.getInt("skin", 7), 7);
  EXPECT_EQ(p.getFloat("skin"), 0.5f);
  // A NaN is stored as 0 and the key then exists, so the read gives 0 and not the default 9.
  p.setFloat("nan", std::nanf(""));
  EXPECT_EQ(p.getFloat("nan", 9.0f), 0.0f);
}

TEST_F(PrefsTest, EveryWriteReachesTheFileAtOnce) {
  Prefs writer(path_);
  // The writer stays alive throughout, while each check opens a second store on the same path.
  // Saving only in the destructor would fail here.
  writer.setInt("hasRated", 1);
  EXPECT_EQ(Prefs(path_).getInt("hasRated"), 1);
  writer.setInt("hasRated", 2);
  EXPECT_EQ(Prefs(path_).getInt("hasRated"), 2);
  writer.deleteKey("hasRated");
  EXPECT_FALSE(Prefs(path_).hasKey("hasRated"));
  EXPECT_FALSE(fs::exists(path_ + ".tmp"));
}

TEST_F(PrefsTest, MemoryOnlyStoreWritesNothing) {
  Prefs p;
  p.setInt("a", 1);
  EXPECT_EQ(p.getInt("a"), 1);
  EXPECT_TRUE(p.path().empty());
}

TEST_F(PrefsTest, MissingDirectoriesAreCreated) {
  // Still below dir_, so the teardown removes the created directories as well.
  path_ = (fs::path(dir_) / "deep" / "er" / "prefs.txt").string();
  Prefs p(path_);
  p.setString("Player1Skin3", "on");
  EXPECT_TRUE(fs::is_regular_file(path_));
  EXPECT_EQ(Prefs(path_).getString("Player1Skin3"), "on");
}

TEST_F(PrefsTest, AMissingFileIsAQuietFirstRun) {
  std::vector<std::string> warnings;
  auto p = load(warnings);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(p->getInt("skin", 4), 4);
}

TEST_F(PrefsTest, DamagedFilesGiveDefaultsAndOneWarning) {
  {
    Prefs p(path_);
    p.setInt("skin", 5);
    p.setFloat("Eu", 1.5f);
    p.setString("name", "蓝色");
  }
  const std::string good = readFile(path_);
  // Each row pairs a label for failure messages with the file's full text. The rows break the
  // header, the trailer, an escape or a number, or add data after the end.
  std::vector<std::pair<std::string, std::string>> damaged = {
      {"empty", ""},
      {"garbage", std::string{'\0', '\xff', '\x13'} + " not a prefs file\n"},
      {"wrong header", "fraymark-prefs 2" + good.substr(good.find('\n'))},
      {"data after end", good + "i extra=1\n"},
      {"second end", good + good.substr(good.rfind("end "))},
      {"bad escape", "fraymark-prefs 1\ns a=\\x\nend 1 0000000000000000\n"},
      {"bad int", "fraymark-prefs 1\ni a=12z\nend 1 0000000000000000\n"},
  };
  // Every possible truncation and every single flipped bit in a byte.
  for (std::size_t n = 0; n < good.size(); ++n)
    damaged.push_back({"cut at " + std::to_string(n), good.substr(0, n)});
  // Flipping the lowest bit can leave a well-formed record: the '5' of skin=5 (0x35) becomes '4'
  // (0x34). Only the checksum can tell that such a file is damaged.
  for (std::size_t i = 0; i < good.size(); ++i) {
    std::string d = good;
    d[i] = static_cast<char>(d[i] ^ 0x01);
    damaged.push_back({"flip at " + std::to_string(i), d});
  }
  for (const auto& [what, text] : damaged) {
    writeFile(path_, text);
    std::vector<std::string> warnings;
    auto p = load(warnings);
    // One warning per file, however many checks it fails. The defaults differ from the stored 5
    // and "蓝色", so a store that kept the records read before the damage would fail here.
    EXPECT_EQ(warnings.size(), 1u) << what;
    EXPECT_EQ(p->getInt("skin", -1), -1) << what;
    EXPECT_EQ(p->getString("name", "none"), "none") << what;
  }
  // A write after damage keeps the damaged file beside a sound new one.
  writeFile(path_, "junk");
  std::vector<std::string> warnings;
  auto p = load(warnings);
  p->setInt("skin", 8);
  EXPECT_EQ(readFile(path_ + ".damaged"), "junk");
  // The first load has already put its warning in this vector, and the second load reports to the
  // same one.
  warnings.clear();
  auto again = load(warnings);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(again->getInt("skin"), 8);
}

// A store file with a sound checksum around the given records.
std::string storeFile(const std::string& records) {
  // The checksum covers the header and the records but not the trailer that carries it.
  std::string body = "fraymark-prefs 1\n" + records;
  std::uint64_t h = 0xcbf29ce484222325ull;
  // This is 64-bit FNV-1a: XOR the byte, then multiply, wrapping modulo 2^64. The bytes must be
  // unsigned, because a negative char would be sign-extended and change the upper bits, for
  // instance with Chinese text.
  for (unsigned char c : body) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  char trailer[64];
  // Each record ends in one newline, so the newlines count the records: the six in the next test
  // give a trailer starting "end 6".
  const auto n = static_cast<std::size_t>(std::count(records.begin(), records.end(), '\n'));
  std::snprintf(trailer, sizeof trailer, "end %zu %016llx\n", n,
                static_cast<unsigned long long>(h));
  return body + trailer;
}

TEST_F(PrefsTest, NumbersTheGameCannotUseAreIgnoredAsIfMissing) {
  // The checksum and count are right here, so the file is accepted and refusal happens record by
  // record. 1e39 exceeds the largest float, about 3.4e38, and 99999999999 exceeds INT_MAX. With
  // nan and inf that makes the four warnings.
  writeFile(path_, storeFile("f HighScore=nan\nf Volume=inf\nf huge=1e39\ni skin=99999999999\n"
                             "i hasRated=1\nf ok=2.5\n"));
  std::vector<std::string> warnings;
  auto p = load(warnings);
  EXPECT_EQ(warnings.size(), 4u);
  EXPECT_FALSE(p->hasKey("HighScore"));
  EXPECT_EQ(p->getFloat("HighScore", 0.0f), 0.0f);
  EXPECT_FALSE(p->hasKey("Volume"));
  EXPECT_FALSE(p->hasKey("huge"));
  EXPECT_EQ(p->getInt("skin", 1), 1);
  EXPECT_EQ(p->getInt("hasRated"), 1) << "the sound keys stay";
  EXPECT_EQ(p->getFloat("ok"), 2.5f);
}

TEST_F(PrefsTest, ALoopOfLinksIsAnErrorAndIsNeverOverwritten) {
  // Opening such a link fails with a loop error and not with "no such file", so the store can tell
  // it from a first run.
  fs::create_symlink(path_, path_);  // the path names itself
  std::vector<std::string> warnings;
  auto p = load(warnings);
  ASSERT_EQ(warnings.size(), 1u) << "not a quiet first run";
  p->setInt("skin", 2);
  EXPECT_EQ(warnings.size(), 2u);
  EXPECT_TRUE(fs::is_symlink(path_)) << "left as it was";
  EXPECT_EQ(p->getInt("skin"), 2) << "kept in memory";
}

TEST_F(PrefsTest, TwoGamesWritingAtOnceLeaveOneWholeFileEvenWhenKilled) {
  // Two children rewrite the store through the same path as fast as they
  // can; in half the rounds both are killed at random moments. The file
  // is always there and whole, and every save of a finished child
  // succeeded.
  for (int round = 0; round < 8; ++round) {
    fs::remove(path_);
    {
      // Written before the fork, so the file exists from the start. The children never set "round"
      // themselves; they must carry it through their rewrites, which lets the check at the end
      // detect a lost file.
      Prefs seed(path_);
      seed.setInt("round", round);
    }
    // Odd rounds kill the writers. The name hides the kill function in this scope, hence ::kill
    // below.
    const bool kill = round % 2 == 1;
    pid_t pids[2];
    for (int c = 0; c < 2; ++c) {
      pids[c] = fork();
      ASSERT_GE(pids[c], 0);
      if (pids[c] == 0) {
        // Opened after the fork, so each child has its own store and they share only the file.
        Prefs p(path_);
        int failures = 0;
        p.warn = [&failures](const std::string&) { ++failures; };
        // In a kill round the condition stays true and the child writes until the signal comes;
        // otherwise it stops after 300 saves.
        for (int i = 1; kill || i <= 300; ++i)
          p.setString("blob", std::to_string(c) + std::string(20000, 'x'));
        // _exit leaves at once, without running exit handlers or flushing output buffers copied
        // from the parent, and keeps the child from going on into the rest of the test.
        _exit(failures == 0 ? 0 : 1);
      }
    }
    if (kill) {
      // The delay grows with the round, from 17 ms in round 1 to 59 ms in round 7, so the kills
      // land at different points of a save.
      usleep(static_cast<useconds_t>(10000 + round * 7000));
      for (pid_t pid : pids) ::kill(pid, SIGKILL);
    }
    // Both children are collected before the file is read, so no writer is still active during the
    // checks.
    for (pid_t pid : pids) {
      int status = 0;
      waitpid(pid, &status, 0);
      if (!kill) {
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "a save failed in round " << round;
      }
    }
    std::vector<std::string> warnings;
    auto p = load(warnings);
    ASSERT_TRUE(warnings.empty()) << "round " << round << ": " << warnings.front();
    EXPECT_EQ(p->getInt("round", -1), round) << "the file was lost in round " << round;
    // The blob may be missing when the kill came before either child's first save. Otherwise it is
    // one digit for the child plus 20000 letters, 20001 in all.
    if (const std::string blob = p->getString("blob"); !blob.empty()) {
      EXPECT_EQ(blob.size(), 20001u) << "a torn value in round " << round;
    }
  }
  // Four rounds kill two writers each, so without cleanup leftovers could pile up across rounds.
  // Two allows for the writers killed in the last round.
  std::size_t temps = 0;
  for (const auto& e : fs::directory_iterator(dir_))
    temps += e.path().filename().string().find(".tmp") != std::string::npos;
  EXPECT_LE(temps, 2u) << "killed writers' temporary files are cleaned up";
}

TEST_F(PrefsTest, AnUnreadablePathGivesDefaultsAndWarnings) {
  fs::create_directory(path_);  // a folder where the file should be
  std::vector<std::string> warnings;
  auto p = load(warnings);
  EXPECT_EQ(warnings.size(), 1u);
  p->setInt("skin", 2);  // cannot replace a folder: reported, kept in memory
  EXPECT_EQ(warnings.size(), 2u);
  EXPECT_EQ(p->getInt("skin"), 2);
}

TEST_F(PrefsTest, AKillDuringWritesLeavesOldOrNewValues) {
  // A child rewrites a large store as fast as it can and is killed at
  // random moments; every file it leaves behind must parse, with the
  // counter and the blob from the same or adjacent writes.
  for (int round = 0; round < 6; ++round) {
    fs::remove(path_);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Prefs p(path_);
      for (int i = 1;; ++i) {
        // Each set saves the whole store, so the file passes through counter i with blob i - 1,
        // then counter i with blob i. The order matters: the check below allows the blob to lag by
        // one, never to lead.
        p.setInt("counter", i);
        p.setString("blob", std::to_string(i) + std::string(200000, 'x'));
      }
    }
    usleep(static_cast<useconds_t>(20000 + round * 15000));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // Confirms that the child died from the signal; a child that ended by itself would not have
    // tested an interrupted write.
    ASSERT_TRUE(WIFSIGNALED(status));

    std::vector<std::string> warnings;
    auto p = load(warnings);
    ASSERT_TRUE(warnings.empty()) << warnings.front();
    // A store without a file loads quietly, so the lack of the counter is the only sign that
    // nothing was saved yet.
    if (!p->hasKey("counter")) continue;  // killed before the first rename
    const int counter = p->getInt("counter");
    const std::string blob = p->getString("blob");
    // atoi stops at the first 'x', so "17xxx" gives 17. No blob counts as 0, which fits counter 1
    // saved before the first blob.
    const int blobNumber = blob.empty() ? 0 : std::atoi(blob.c_str());
    EXPECT_TRUE(blobNumber == counter || blobNumber == counter - 1)
        << "counter " << counter << " blob " << blobNumber;
    if (!blob.empty()) {
      EXPECT_EQ(blob.size(), std::to_string(blobNumber).size() + 200000);
    }
  }
}

TEST_F(PrefsTest, DefaultPathFollowsTheEnvironment) {
  // The optional keeps "unset" apart from "set but empty", and the string is a copy because later
  // setenv calls may invalidate getenv's pointer.
  auto keep = [](const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  auto restore = [](const char* name, const std::optional<std::string>& v) {
    if (v)
      setenv(name, v->c_str(), 1);
    else
      unsetenv(name);
  };
  // The environment belongs to the whole process, so later tests would see these changes. The
  // checks use EXPECT and not ASSERT, so a failed one still reaches the restore calls.
  auto oldData = keep("FRAYMARK_DATA_DIR"), oldXdg = keep("XDG_DATA_HOME"), oldHome = keep("HOME");

  setenv("FRAYMARK_DATA_DIR", dir_.c_str(), 1);
  setenv("XDG_DATA_HOME", "/xdg", 1);
  // FRAYMARK_DATA_DIR wins over XDG_DATA_HOME and is used as it stands, while the XDG directory
  // gets a "fraymark" folder of its own.
  EXPECT_EQ(Prefs::defaultPath(), dir_ + "/prefs.txt");
  unsetenv("FRAYMARK_DATA_DIR");
  EXPECT_EQ(Prefs::defaultPath(), "/xdg/fraymark/prefs.txt");
  // A relative XDG_DATA_HOME is treated like an unset one, so both remaining checks expect the
  // path under HOME.
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  setenv("HOME", "/home/player", 1);
  EXPECT_EQ(Prefs::defaultPath(), "/home/player/.local/share/fraymark/prefs.txt");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(Prefs::defaultPath(), "/home/player/.local/share/fraymark/prefs.txt");

  restore("FRAYMARK_DATA_DIR", oldData);
  restore("XDG_DATA_HOME", oldXdg);
  restore("HOME", oldHome);
}

// ----------------------------------------------------------- Services

TEST(Services, StartHeadlessAndRouteStoreWarningsToTheLog) {
  Services s;
  ASSERT_TRUE(s.prefs && s.audio && s.app && s.host);
  s.prefs->setInt("k", 1);  // memory only
  EXPECT_EQ(s.prefs->getInt("k"), 1);
  s.audio->play(Clip::Hit, 0.5f);
  ASSERT_EQ(s.audio->played().size(), 1u);

  char tmpl[] = "/tmp/fraymark-svc-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string path = std::string(tmpl) + "/prefs.txt";
  { std::ofstream(path) << "broken"; }
  // The store read the broken file while being constructed, before the services could listen to
  // it. The log must still end up with exactly one line, naming the path.
  s.setPrefs(std::make_unique<Prefs>(path));
  EXPECT_EQ(s.log.lines().size(), 1u);
  EXPECT_TRUE(s.log.containsText(path));
  EXPECT_EQ(s.prefs->getInt("skin", 3), 3);
  fs::remove_all(tmpl);
}

TEST(Clips, NamesRoundTrip) {
  std::set<std::string> names;
  // Pluck serves as the highest value, so a clip added after it is tested only once this bound
  // moves.
  for (int i = 0; i <= static_cast<int>(Clip::Pluck); ++i) {
    Clip c = static_cast<Clip>(i);
    names.insert(clipName(c));
    EXPECT_EQ(clipFromName(clipName(c)), c);
  }
  // A set drops duplicates, so the full size proves that no two clips share a name.
  EXPECT_EQ(names.size(), static_cast<std::size_t>(Clip::Pluck) + 1);
  EXPECT_EQ(clipFromName("no such clip"), Clip::None);
  EXPECT_EQ(clipFromName("Explosion"), Clip::None);  // names are exact
}

// ---------------------------------------------------- Application

TEST(AppServices, LanguageFromLocaleTable) {
  struct Case {
    const char* locale;
    const char* language;
  };
  // Encoding (".UTF-8") and modifier ("@euro") do not affect the language. For Chinese the region
  // picks the script, unless the locale names one: zh-Hant-CN is Traditional despite CN, and
  // zh-Hans-HK Simplified despite HK.
  const Case cases[] = {
      {"fr_FR.UTF-8", "French"},
      {"fr_CA", "French"},
      {"en", "English"},
      {"en_US.UTF-8", "English"},
      {"C", "English"},
      {"C.UTF-8", "English"},
      {"POSIX", "English"},
      {"", "English"},
      {"zh_CN.UTF-8", "ChineseSimplified"},
      {"zh_SG", "ChineseSimplified"},
      {"zh", "ChineseSimplified"},
      {"zh_TW.Big5", "ChineseTraditional"},
      {"zh_HK.UTF-8", "ChineseTraditional"},
      {"zh-Hant-CN", "ChineseTraditional"},
      {"zh-Hans-HK", "ChineseSimplified"},
      {"de_DE@euro", "German"},
      {"ja_JP.eucJP", "Japanese"},
      {"ko_KR", "Korean"},
      {"pt_BR", "Portuguese"},
      {"es_419", "Spanish"},
      {"ru_RU.KOI8-R", "Russian"},
      {"nb_NO", "Norwegian"},
      {"sr_RS@latin", "SerboCroatian"},
      {"iw_IL", "Hebrew"},
      {"xx_YY", "Unknown"},
      {"1234", "Unknown"},
      {"é_FR", "Unknown"},
  };
  for (const auto& c : cases) EXPECT_EQ(languageFromLocale(c.locale), c.language) << c.locale;
}

TEST(AppServices, RegionFromLocale) {
  EXPECT_EQ(regionFromLocale("fr_FR.UTF-8"), "FR");
  // Lower case is raised, three-digit areas are accepted and a script such as Hant is skipped. A
  // malformed region gives an empty string, not a part of it.
  EXPECT_EQ(regionFromLocale("pt_br"), "BR");
  EXPECT_EQ(regionFromLocale("es_419"), "419");
  EXPECT_EQ(regionFromLocale("zh-Hant-TW"), "TW");
  EXPECT_EQ(regionFromLocale("en"), "");
  EXPECT_EQ(regionFromLocale("en_U$"), "");
  EXPECT_EQ(regionFromLocale("C.UTF-8"), "");
}

TEST(AppServices, DesktopLanguageAndRegionFromTheEnvironment) {
  std::map<std::string, std::string> env;
  // The map is captured by reference and the app asks again on each call, so editing env between
  // checks is enough. A missing name yields nullopt, which differs from an entry holding an empty
  // string.
  auto lookup = [&env](const char* name) -> std::optional<std::string> {
    auto it = env.find(name);
    if (it == env.end()) return std::nullopt;
    return it->second;
  };
  DesktopApp app(lookup);
  EXPECT_EQ(app.language(), "English");
  EXPECT_EQ(app.region(), "US");

  env["LANG"] = "de_AT.UTF-8";
  EXPECT_EQ(app.language(), "German");
  EXPECT_EQ(app.region(), "AT");
  // LC_MESSAGES outranks LANG, and a non-empty LC_ALL outranks both.
  env["LC_MESSAGES"] = "fr_BE";
  EXPECT_EQ(app.language(), "French");
  env["LC_ALL"] = "";  // empty counts as unset
  EXPECT_EQ(app.language(), "French");
  env["LC_ALL"] = "zh_TW.UTF-8";
  EXPECT_EQ(app.language(), "ChineseTraditional");
  EXPECT_EQ(app.region(), "TW");

  // The override takes a language name in any letter case or a locale such as ja_JP.
  env["FRAYMARK_LANGUAGE"] = "English";
  EXPECT_EQ(app.language(), "English");
  env["FRAYMARK_LANGUAGE"] = "chinesesimplified";
  EXPECT_EQ(app.language(), "ChineseSimplified");
  env["FRAYMARK_LANGUAGE"] = "ja_JP";
  EXPECT_EQ(app.language(), "Japanese");
  env["FRAYMARK_LANGUAGE"] = "Klingon; rm -rf /";  // not a language: the locale decides
  EXPECT_EQ(app.language(), "ChineseTraditional");

  env["FRAYMARK_REGION"] = "fr";
  EXPECT_EQ(app.region(), "FR");
  env["FRAYMARK_REGION"] = "../../x";
  EXPECT_EQ(app.region(), "TW");
  // "C" has no region, and the lookup then goes to the default US instead of trying fr_BE or de_AT
  // in the variables ranked lower.
  env["LC_ALL"] = "C";
  env.erase("FRAYMARK_REGION");
  EXPECT_EQ(app.region(), "US");
}

TEST(AppServices, OnlyPlainWebAndStoreAddressesOpen) {
  struct Case {
    std::string url;
    bool ok;
  };
  const Case cases[] = {
      {"https://example.com/privacy", true},
      {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM/A?b=1&c=2#top", true},
      {"market://details?id=com.example.game", true},
      {"https://example.com/a;b=$(x)'q'", true},  // harmless without a shell
      {"", false},
      {"example.com", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"-https://example.com", false},
      {"https://", false},
      {"https:///path-only", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--help", false},
      {"https://example.com/\tx", false},
      {std::string("https://example.com/\0x", 22), false},
      {"https://example.com/\x7f", false},
      {"https://example.com/\"q\"", false},
      {"https://example.com/a|b", false},
      {"https://example.com/\\", false},
      {"https://例子.com/", false},  // raw non-ASCII must be encoded
      {"https://example.com/" + std::string(5000, 'a'), false},
  };
  for (const auto& c : cases) EXPECT_EQ(isOpenableUrl(c.url), c.ok) << c.url;
}

class OpenUrlTest : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/fraymark-open-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // A stand-in opener that records its arguments, one per line.
    opener_ = dir_ + "/opener";
    // The script prints the argument count and then each argument on its own line. It writes to
    // args.tmp and renames that to args, so a reader that sees args finds it complete. The stream
    // is a temporary and closes at the end of this statement, before the script is run.
    std::ofstream(opener_) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << dir_
                           << "/args.tmp\"\nmv \"" << dir_ << "/args.tmp\" \"" << dir_
                           << "/args\"\n";
    chmod(opener_.c_str(), 0755);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string waitForArgs() {
    // The opener runs as a separate process, so its result is polled for: 500 waits of 10 ms,
    // about 5 seconds. If it never comes, the returned string is empty and the caller's comparison
    // fails.
    for (int i = 0; i < 500 && !fs::exists(dir_ + "/args"); ++i) usleep(10000);
    std::ifstream in(dir_ + "/args");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::string dir_, opener_;
};

TEST_F(OpenUrlTest, TheAddressArrivesAsOneArgumentUntouched) {
  DesktopApp app(processEnvironment(), opener_);
  // Characters a shell would act on; addresses may hold them.
  const std::string tricky =
      "https://example.com/a?x=1&y=$(touch$IFS$9pwned);touch$IFS$9pwned&z=*'!$HOME";
  ASSERT_TRUE(app.openUrl(tricky));
  // The leading 1 is the argument count: the address was not split at any of its special
  // characters.
  EXPECT_EQ(waitForArgs(), "1\n" + tricky + "\n");
  EXPECT_FALSE(fs::exists(dir_ + "/pwned"));
  // The file name in the address has no directory, so a shell acting on it would create the file
  // in the working directory.
  EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(OpenUrlTest, StoreAddressesOpenTheStorePageOnDesktop) {
  DesktopApp app(processEnvironment(), opener_);
  ASSERT_TRUE(app.openUrl("market://details?id=com.example.game"));
  EXPECT_EQ(waitForArgs(), "1\nhttps://play.google.com/store/apps/details?id=com.example.game\n");
}

TEST_F(OpenUrlTest, RefusalsAndMissingOpenerAreReported) {
  std::vector<std::string> warnings;
  DesktopApp missing(processEnvironment(), dir_ + "/no-such-opener");
  missing.warn = [&](const std::string& l) { warnings.push_back(l); };
  // A valid address with no program to open it: the failure to start must be known before openUrl
  // returns. The next call is refused for its scheme instead, and each adds one warning.
  EXPECT_FALSE(missing.openUrl("https://example.com"));
  EXPECT_FALSE(missing.openUrl("file:///etc/passwd"));
  EXPECT_EQ(warnings.size(), 2u);
  EXPECT_FALSE(missing.quitRequested());
  missing.quit();
  EXPECT_TRUE(missing.quitRequested());
}

TEST(AppServices, FakeAppRecordsAcceptedAddresses) {
  FakeApp app;
  EXPECT_TRUE(app.openUrl("https://example.com/privacy"));
  EXPECT_FALSE(app.openUrl("file:///etc/passwd"));
  app.failOpen = true;
  EXPECT_FALSE(app.openUrl("https://example.com/other"));
  app.quit();
  // Of the three addresses only the first is recorded; neither the refused scheme nor the
  // simulated failure leaves an entry.
  EXPECT_EQ(app.openedUrls, std::vector<std::string>{"https://example.com/privacy"});
  EXPECT_EQ(app.quitCalls, 1);
}

TEST(AppServices, FakeAppTakesTheLanguageOverride) {
  const char* old = std::getenv("FRAYMARK_LANGUAGE");
  // Copied before the first setenv, which may invalidate the pointer from getenv.
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  setenv("FRAYMARK_LANGUAGE", "french", 1);
  EXPECT_EQ(FakeApp().language(), "French");
  setenv("FRAYMARK_LANGUAGE", "not a language", 1);
  EXPECT_EQ(FakeApp().language(), "English");
  unsetenv("FRAYMARK_LANGUAGE");
  EXPECT_EQ(FakeApp().language(), "English");
  EXPECT_EQ(FakeApp().region(), "US");
  // If nothing was saved, the unsetenv above has already put the variable back as it was.
  if (saved) setenv("FRAYMARK_LANGUAGE", saved->c_str(), 1);
}

}  // namespace
}  // namespace fm
