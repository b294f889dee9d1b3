// The balance round robin: its command line, how results are counted,
// the report kept across rewrites, the child processes, and a short
// seeded run on the real fight scene.
#include "app/balance_mode.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/child_pool.h"
#include "platform/render.h"

namespace fm {
namespace {

// Covers three cases in turn: no balance flag, every flag given, and the defaults. The argument
// list is passed by reference, and its size afterwards shows what was consumed.
TEST(BalanceFlags, ReadsItsFlags) {
  std::vector<std::string> args = {"--demo", "--blue", "3"};
  std::optional<BalanceOptions> o;
  EXPECT_EQ(extractBalance(args, o), "");
  EXPECT_FALSE(o) << "without --balance nothing is taken";
  EXPECT_EQ(args.size(), 3u);

  // The list mixes both spellings, `--seeds=2` and a flag followed by its value. In the weapon
  // list 7-9 expands to three numbers and the second 4 is dropped, which leaves five weapons.
  args = {"--balance", "--weapons", "1,4,7-9,4", "--seeds=2", "--seed",   "40",
          "--arena",   "6",         "--level",   "7",         "--health", "off",
          "--time",    "90",        "--jobs",    "6",         "--out",    "/tmp/x"};
  ASSERT_EQ(extractBalance(args, o), "");
  ASSERT_TRUE(o);
  EXPECT_EQ(o->weapons, (std::vector<int>{1, 4, 7, 8, 9}));
  EXPECT_EQ(o->seeds, 2);
  EXPECT_EQ(o->seed, 40u);
  EXPECT_EQ(o->arena, 6);
  EXPECT_EQ(o->level, 7);
  EXPECT_FALSE(o->healthBars);
  EXPECT_EQ(o->matchSeconds, 90);
  EXPECT_EQ(o->jobs, 6);
  EXPECT_EQ(o->outDir, "/tmp/x");
  EXPECT_TRUE(args.empty());

  // `o` still holds the values of the full command line here, so these checks also prove that a
  // new call starts from the defaults instead of merging.
  args = {"--balance"};
  ASSERT_EQ(extractBalance(args, o), "");
  EXPECT_TRUE(o->weapons.empty()) << "all thirty";
  EXPECT_EQ(o->arena, 0);
  EXPECT_EQ(o->level, 10);
  EXPECT_TRUE(o->healthBars);
  EXPECT_EQ(o->jobs, 1);
  EXPECT_EQ(o->outDir, "docs");
  // Each of the 30 weapons plays blue against the 29 others, which makes 870 matches per seed.
  EXPECT_EQ(balanceSchedule(*o).size(), 30u * 29u * static_cast<unsigned>(o->seeds));
}

// The wording is compared in full, so changing an error message means changing its row here.
TEST(BalanceFlags, RefusesBadValuesWithALineThatNamesTheFlag) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  const char* weaponsError = "--weapons needs weapon numbers from 1 to 30 like 1,4,7-9, got ";
  // A row whose error starts with a quote holds only the refused value; the loop puts the common
  // weapons message in front of it. The two rows with 3 and 3,3 have their own message, because a
  // repeated number still leaves a single weapon.
  const Case cases[] = {
      {{"--balance", "--weapons", "1,31"}, "\"1,31\""},
      {{"--balance", "--weapons", "0-3"}, "\"0-3\""},
      {{"--balance", "--weapons", "5-2"}, "\"5-2\""},
      {{"--balance", "--weapons", "1,,2"}, "\"1,,2\""},
      {{"--balance", "--weapons", "1,2,"}, "\"1,2,\""},
      {{"--balance", "--weapons", "x"}, "\"x\""},
      {{"--balance", "--weapons", "3"}, "--weapons needs at least two weapons, got \"3\""},
      {{"--balance", "--weapons", "3,3"}, "--weapons needs at least two weapons, got \"3,3\""},
      {{"--balance", "--arena", "21"},
       "--arena 21 is the random arena; the round robin needs one arena for every match"},
      {{"--balance", "--jobs", "0"},
       "--jobs needs a number of parallel matches from 1 to 64, got \"0\""},
      {{"--balance", "--seeds", "101"},
       "--seeds needs a number of seeds from 1 to 100, got \"101\""},
      {{"--balance", "--health", "yes"}, "--health needs on or off, got \"yes\""},
      {{"--balance", "--out"}, "--out needs a folder"},
      {{"--balance", "--seeds", "1", "--seeds", "2"}, "--seeds given twice"},
      {{"--balance", "--blue", "3"}, "unknown flag --blue for --balance"},
      {{"--balance=1"}, "--balance takes no value"},
  };
  for (const Case& k : cases) {
    std::vector<std::string> args = k.args;
    // A fresh optional for each row, so that the check for emptiness below cannot be affected by
    // an earlier row.
    std::optional<BalanceOptions> o;
    const std::string want =
        k.error[0] == '"' ? std::string(weaponsError) + k.error : std::string(k.error);
    EXPECT_EQ(extractBalance(args, o), want) << k.args.back();
    EXPECT_FALSE(o);
  }
}

TEST(BalanceSchedule, EveryPairMeetsOnBothSidesOverEachSeed) {
  BalanceOptions o;
  o.weapons = {2, 5, 9};
  o.seeds = 2;
  o.seed = 7;
  const std::vector<BalanceMatch> s = balanceSchedule(o);
  // Three weapons make 6 ordered pairs, and two seeds make 12 matches. Together with the count of
  // exactly one per combination below, this total leaves no room for extra matches.
  ASSERT_EQ(s.size(), 12u);
  for (int a : o.weapons)
    for (int b : o.weapons) {
      if (a == b) continue;
      // Seeds run upwards from the first one: a start of 7 with two seeds gives 7 and 8.
      for (std::uint64_t seed : {7u, 8u}) {
        int n = 0;
        for (const BalanceMatch& m : s) n += m.blue == a && m.red == b && m.seed == seed;
        EXPECT_EQ(n, 1) << a << " blue against " << b << " red, seed " << seed;
      }
    }
}

// Builds a finished match by hand, so the tally and report tests need no fight scene.
DemoResult result(const char* winner, DemoEnding e, std::int64_t steps) {
  DemoResult r;
  r.winner = winner;
  r.ending = e;
  r.steps = steps;
  return r;
}

// Six invented matches let every total be checked by hand. Each match counts once for both of its
// weapons, so the three records add up to twelve matches while the table itself counts six.
TEST(BalanceTally, CountsWinsDrawsEndingsAndPairsFromEitherSide) {
  BalanceOptions o;
  o.weapons = {3, 8, 12};
  o.seeds = 1;
  const std::vector<BalanceMatch> matches = {
      {3, 8, 1, result("blue", DemoEnding::Health, 100)},    // 3 beats 8
      {8, 3, 1, result("blue", DemoEnding::FallOut, 300)},   // 8 beats 3
      {3, 12, 1, result("red", DemoEnding::Health, 200)},    // 12 beats 3
      {12, 3, 1, result("none", DemoEnding::Time, 3000)},    // a draw
      {8, 12, 1, result("red", DemoEnding::Health, 50)},     // 12 beats 8
      {12, 8, 1, result("blue", DemoEnding::FallOut, 150)},  // 12 beats 8
  };
  const BalanceTable t = tallyBalance(o, matches);
  ASSERT_EQ(t.records.size(), 3u);
  const WeaponRecord &w3 = t.records[0], &w8 = t.records[1], &w12 = t.records[2];
  EXPECT_EQ(w3.matches, 4);
  EXPECT_EQ(w3.wins, 1);
  EXPECT_EQ(w3.draws, 1);
  EXPECT_EQ(w3.losses, 2);
  // Endings tell how a match finished, not who won it. Weapon 3's fall-out is its loss to 8, and
  // its two knock-outs are one win and one loss.
  EXPECT_EQ(w3.fallOuts, 1);
  EXPECT_EQ(w3.healthKnockouts, 2);
  EXPECT_EQ(w3.timeOuts, 1);
  // Every match of weapon 3 adds its length, whatever the outcome: 100 + 300 + 200 + 3000.
  EXPECT_EQ(w3.steps, 3600);
  EXPECT_EQ(w8.wins, 1);
  EXPECT_EQ(w8.losses, 3);
  EXPECT_EQ(w12.wins, 3);
  EXPECT_EQ(w12.draws, 1);
  // Three wins in four matches. The draw adds nothing to the rate; counted as half a win it would
  // give 0.875.
  EXPECT_DOUBLE_EQ(w12.winRate(), 0.75);
  // The pair tables are indexed by position in `o.weapons`, not by weapon number: 0 is weapon 3, 1
  // is weapon 8 and 2 is weapon 12. The row is the winner.
  EXPECT_EQ(t.pairWins[0][1], 1);  // 3 over 8
  EXPECT_EQ(t.pairWins[1][0], 1);
  EXPECT_EQ(t.pairWins[2][0], 1);
  // Weapon 3 lost one match to 12 and drew the other, and a draw is a win for neither side.
  EXPECT_EQ(t.pairWins[0][2], 0);
  // Weapon 12 beat 8 once as red and once as blue, and both wins land in the same cell.
  EXPECT_EQ(t.pairWins[2][1], 2);
  EXPECT_EQ(t.pairMatches[0][2], 2);
  EXPECT_EQ(t.pairMatches[2][0], 2);
  EXPECT_EQ(t.pairTimeOuts[0][2], 1);
  EXPECT_EQ(t.matches, 6);
  EXPECT_EQ(t.timeOuts, 1);

  // 75 % exactly is inside the band; 25 % for 8 too.
  const std::string md = balanceReport(o, t);
  EXPECT_NE(md.find("| 12 | "), std::string::npos);
  EXPECT_NE(md.find("Every weapon wins between a quarter and three quarters"), std::string::npos)
      << md;
  // One in six is 16.7 %, which the report rounds to 17. The pair is listed once, with the draws
  // of both sides taken together.
  EXPECT_NE(
      md.find("1 of 6 matches (17 %) ended by time. Pairs with the most draws: 3–12 (1 of 2)"),
      std::string::npos)
      << md;
}

TEST(BalanceReport, HandWrittenNotesSurviveARewrite) {
  BalanceOptions o;
  o.weapons = {1, 2};
  const BalanceTable t = tallyBalance(o, {{1, 2, 1, result("red", DemoEnding::Health, 10)},
                                          {2, 1, 1, result("red", DemoEnding::Health, 10)}});
  const std::string first = balanceReport(o, t);
  // Red wins both matches, so weapon 1 loses as blue and wins as red: two matches, one win, no
  // draw, one loss.
  EXPECT_NE(first.find("| 1 | 剑 Sword | 2 | 1 | 0 | 1 | 50 % |"), std::string::npos) << first;
  // The marker has to close a fresh report, because whatever follows it is treated as notes.
  // Generated text after the marker would be kept as notes and repeated at the next rewrite.
  ASSERT_EQ(first.substr(first.size() - std::string(kBalanceNotesMarker).size() - 1),
            std::string(kBalanceNotesMarker) + "\n");
  const std::string edited = first + "\n## Tuning\n\nThe hammer hit harder.\n";
  const std::string second = balanceReport(o, t, keptNotes(edited));
  // Comparing the whole text also shows that repeated rewrites neither add nor lose blank lines
  // around the notes.
  EXPECT_EQ(second, edited);
  EXPECT_EQ(keptNotes("# no marker\n"), "");
}

TEST(BalanceHeatMap, EachCellIsColouredByTheRowWeaponsShare) {
  BalanceOptions o;
  o.weapons = {4, 9};
  // 4 wins both against 9.
  const BalanceTable t = tallyBalance(o, {{4, 9, 1, result("blue", DemoEnding::Health, 10)},
                                          {9, 4, 1, result("red", DemoEnding::FallOut, 10)}});
  const std::string path =
      (std::filesystem::temp_directory_path() / "fraymark_balance_cells.png").string();
  std::string error;
  ASSERT_TRUE(writeBalanceHeatMap(t, path, error)) << error;
  std::vector<std::uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(readPng(path, rgba, w, h));
  std::filesystem::remove(path);
  // Near the top-left corner of each cell (the grid starts at 236, 96 in
  // cells of 32), away from the number written in its middle.
  auto cell = [&](int row, int column) {
    // Pixels are stored row by row with four bytes each. For row 0, column 1 the sample is at x =
    // 236 + 32 + 4 = 272 and y = 96 + 4 = 100, so the offset is (100 * w + 272) * 4.
    const std::size_t at =
        (static_cast<std::size_t>(96 + row * 32 + 4) * static_cast<std::size_t>(w) +
         static_cast<std::size_t>(236 + column * 32 + 4)) *
        4;
    return std::array<int, 3>{rgba[at], rgba[at + 1], rgba[at + 2]};
  };
  // The row is the weapon whose share is shown, so (0, 1) is weapon 4 against 9 and (1, 0) is the
  // same pair seen from 9.
  const auto won = cell(0, 1), lost = cell(1, 0), self = cell(0, 0);
  // The checks compare channels with a wide margin, so the exact shades can change as long as blue
  // and red stay clearly apart.
  EXPECT_GT(won[2], won[0] + 80) << "a weapon that won every match is blue";
  EXPECT_GT(lost[0], lost[2] + 80) << "its opponent's cell is red";
  EXPECT_NEAR(self[0], self[2], 12) << "the diagonal is grey";
  EXPECT_NEAR(self[0], 107, 12);
}

TEST(ChildPool, ResultsComeBackInJobOrderAndACrashIsReportedNotLost) {
  std::vector<int> ended;
  const std::vector<ChildJobResult> r = runInChildren(
      6, 3,
      [](int i) {
        // SIGKILL cannot be caught, and _Exit skips destructors and exit handlers, so both jobs
        // end without returning a text. One stands for a killed process, the other for one that
        // exits with an error status.
        if (i == 2) std::raise(SIGKILL);
        if (i == 4) std::_Exit(7);
        return "job " + std::to_string(i * i);
      },
      [&](int n) { ended.push_back(n); });
  ASSERT_EQ(r.size(), 6u);
  for (int i : {0, 1, 3, 5}) {
    EXPECT_TRUE(r[static_cast<std::size_t>(i)].ok)
        << i << ": " << r[static_cast<std::size_t>(i)].text;
    // The square in the text ties each result to its job: slot 3 must hold "job 9" and slot 5 "job
    // 25", in whatever order the children finish.
    EXPECT_EQ(r[static_cast<std::size_t>(i)].text, "job " + std::to_string(i * i));
  }
  EXPECT_FALSE(r[2].ok);
  EXPECT_NE(r[2].text.find("signal 9"), std::string::npos) << r[2].text;
  EXPECT_FALSE(r[4].ok);
  EXPECT_EQ(r[4].text, "the job's process exited with status 7");
  // The callback receives a running count of ended jobs, not a job index. The two failed jobs are
  // counted as well, so the count still reaches six.
  EXPECT_EQ(ended, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

// A handful of real matches: in this process one after another, and in
// child processes side by side, give the same table; the report and the
// heat map have their shape.
TEST(BalanceRun, TheSameSeedGivesTheSameTableHoweverTheMatchesAreSpread) {
  BalanceOptions o;
  o.weapons = {1, 2, 22};
  o.seeds = 1;
  o.seed = 3;
  std::ostringstream log;
  std::string error;
  // playBalance writes the results into the list it is given, so each run needs its own copy of
  // the schedule.
  std::vector<BalanceMatch> alone = balanceSchedule(o);
  o.jobs = 1;
  ASSERT_TRUE(playBalance(o, alone, log, error)) << error;
  std::vector<BalanceMatch> spread = balanceSchedule(o);
  o.jobs = 3;
  ASSERT_TRUE(playBalance(o, spread, log, error)) << error;
  ASSERT_EQ(alone.size(), 6u);
  for (std::size_t i = 0; i < alone.size(); ++i) {
    // Both calls pass the same first argument, so a difference in the text can only come from the
    // results.
    EXPECT_EQ(formatDemoResult(1, alone[i].result), formatDemoResult(1, spread[i].result))
        << alone[i].blue << " against " << alone[i].red;
    // Two lists that matched because nothing was played would pass the comparison above; a
    // positive length rules that out.
    EXPECT_GT(alone[i].result.steps, 0);
  }
  const BalanceTable t = tallyBalance(o, alone);
  EXPECT_EQ(balanceReport(o, t), balanceReport(o, tallyBalance(o, spread)));
  int wins = 0, draws = 0;
  for (const WeaponRecord& r : t.records) {
    // With three weapons, each one meets two others on both sides over one seed: four matches.
    EXPECT_EQ(r.matches, 4);
    EXPECT_EQ(r.wins + r.draws + r.losses, r.matches);
    EXPECT_EQ(r.fallOuts + r.healthKnockouts + r.timeOuts, r.matches);
    wins += r.wins;
    draws += r.draws;
  }
  // A decided match adds one win and a drawn one adds two draws, one per weapon. Four decided and
  // two drawn matches would give 4 + 4 / 2 = 6.
  EXPECT_EQ(wins + draws / 2, 6);

  const std::string path =
      (std::filesystem::temp_directory_path() / "fraymark_balance_test.png").string();
  ASSERT_TRUE(writeBalanceHeatMap(t, path, error)) << error;
  std::vector<std::uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(readPng(path, rgba, w, h));
  // Three cells of 32 pixels are the least the grid can take up; the exact size, with its margins
  // and labels, is left open.
  EXPECT_GE(w, 3 * 32);
  EXPECT_GE(h, 3 * 32);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace fm
