// The balance round robin: the computer plays every pair of weapons
// against each other, headless, and writes what it found.
//   fraymark --balance [--weapons LIST] [--seeds N] [--seed S] [--arena N]
//                      [--level L] [--health on|off] [--time SECONDS]
//                      [--jobs N] [--out DIR]
// Each pair of different weapons meets over --seeds seeds (S, S+1, ...)
// with each weapon once on each side per seed; every match is one demo
// match (playDemoMatch) from its seed, so it replays alone. DIR/balance.md
// gets the table and DIR/balance.png the heat map of pair win rates.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/demo_mode.h"

namespace fm {

struct BalanceOptions {
  std::vector<int> weapons;  // the weapons that take part, 1–30; empty = all thirty
  int seeds = 4;             // seeds per pair and side
  std::uint64_t seed = 1;    // the first seed
  int arena = 0;             // a duel arena, never the random 21
  int level = 10;            // the computer on both sides
  bool healthBars = true;
  int matchSeconds = 60;  // a match nobody has won by then is a draw
  int jobs = 1;           // matches played at once, each in its own process
  std::string outDir = "docs";
};

// Takes the balance flags out of `args` when "--balance" is among them
// and sets `out`; any argument left over is an error. Without "--balance"
// nothing is taken. Returns an empty string, else a one-line error that
// names the flag (exit status 2).
std::string extractBalance(std::vector<std::string>& args, std::optional<BalanceOptions>& out);
std::string balanceUsage();

struct BalanceMatch {
  int blue = 0;
  int red = 0;
  std::uint64_t seed = 0;
  DemoResult result;
};

// Every match of the round robin in play order, results unset.
std::vector<BalanceMatch> balanceSchedule(const BalanceOptions& o);
// The demo options one match of the round robin plays with.
DemoOptions balanceMatchOptions(const BalanceOptions& o, int blue, int red);

// Plays the schedule, o.jobs matches at a time. Progress lines go to
// `log`. False with `error` set when a match could not be played (its
// process crashed): the line says which, and how to replay it.
bool playBalance(const BalanceOptions& o, std::vector<BalanceMatch>& matches, std::ostream& log,
                 std::string& error);

// One weapon's record over all its matches.
struct WeaponRecord {
  int weapon = 0;
  int matches = 0;
  int wins = 0;
  int losses = 0;
  int draws = 0;
  int fallOuts = 0;  // how its matches ended, whoever won
  int healthKnockouts = 0;
  int timeOuts = 0;
  std::int64_t steps = 0;
  double winRate() const { return matches ? static_cast<double>(wins) / matches : 0.0; }
};

struct BalanceTable {
  std::vector<int> weapons;
  std::vector<WeaponRecord> records;  // in the order of `weapons`
  // [row][column]: the row weapon's wins and the matches of the pair.
  std::vector<std::vector<int>> pairWins;
  std::vector<std::vector<int>> pairMatches;
  std::vector<std::vector<int>> pairTimeOuts;
  int matches = 0;
  int timeOuts = 0;
  float fixedStep = 0.02f;
};
BalanceTable tallyBalance(const BalanceOptions& o, const std::vector<BalanceMatch>& matches);

// The report's text. `kept` is appended after the generated part (the
// hand-written notes of an earlier report, see keptNotes).
std::string balanceReport(const BalanceOptions& o, const BalanceTable& t,
                          const std::string& kept = {});
// The part of an earlier report from its notes marker on; empty without one.
std::string keptNotes(const std::string& oldReport);
constexpr const char* kBalanceNotesMarker =
    "<!-- notes below are kept when the report is rewritten -->";

// Draws the heat map of pair win rates as a PNG. False with `error` set.
bool writeBalanceHeatMap(const BalanceTable& t, const std::string& path, std::string& error);

// --balance: plays, writes DIR/balance.md and DIR/balance.png, prints a
// summary. Returns 0, or 1 with a line on `err`.
int runBalance(const BalanceOptions& o, std::ostream& out, std::ostream& err);

}  // namespace fm
