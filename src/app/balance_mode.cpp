/*
 * Turns a --balance command line into a round robin of computer matches and writes the outcome as
 * a Markdown report and a heat map. extractBalance parses the options, and runBalance then carries
 * them through schedule, play, tally, report and picture in that order. The vector of BalanceMatch
 * is the thread between the stages: balanceSchedule fills in weapons and seed, playBalance adds
 * the results, and tallyBalance reads both. Schedule and table both take their weapons from
 * weaponsOf, and a weapon's position in that list is its row and column everywhere after, so one
 * set of options must serve the whole run.
 */
#include "app/balance_mode.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "app/child_pool.h"
#include "app/flag_values.h"
#include "platform/render.h"
#include "platform/services.h"
#include "scenes/arenas.h"
#include "weapons/catalog.h"

namespace fm {

namespace {

using flag_values::gotText;
using flag_values::parseOnOff;
using flag_values::parseRanged;
using flag_values::shown;
using flag_values::splitFlag;
using flag_values::takeValue;
using flag_values::wholeNumber;

// Lies inside the 0 to 31 range that kRanged accepts for --arena, so extractBalance turns it down
// in a check of its own.
constexpr int kRandomArena = 21;

// One row per flag that takes a bounded int. The member pointer says where the value goes, so a
// single loop can parse these flags without a branch for each.
struct Ranged {
  const char* flag;
  int lo;
  int hi;
  const char* what;
  int BalanceOptions::*field;
};

// Read twice: isBalanceFlag uses it to recognise a flag and extractBalance to parse one. A new row
// is enough for both, but balanceUsage and commandLine name their flags by hand.
constexpr Ranged kRanged[] = {
    {"--seeds", 1, 100, "a number of seeds", &BalanceOptions::seeds},
    {"--arena", 0, 31, "an arena number", &BalanceOptions::arena},
    {"--level", 1, 10, "a computer level", &BalanceOptions::level},
    {"--time", 1, 600, "a match length in seconds", &BalanceOptions::matchSeconds},
    {"--jobs", 1, 64, "a number of parallel matches", &BalanceOptions::jobs},
};

// The flags spelled out here have no row in kRanged. Each needs its own branch in extractBalance,
// because the table loop there passes over a flag it does not find without an error.
bool isBalanceFlag(const std::string& flag) {
  if (flag == "--balance" || flag == "--weapons" || flag == "--seed" || flag == "--health" ||
      flag == "--out")
    return true;
  for (const Ranged& r : kRanged)
    if (flag == r.flag) return true;
  return false;
}

// "1,4,7-9": weapon numbers and ranges, each weapon once.
std::string parseWeaponList(const std::optional<std::string>& value, std::vector<int>& out) {
  // Built up front because each malformed form below gives the same message.
  const std::string error =
      "--weapons needs weapon numbers from 1 to 30 like 1,4,7-9" + gotText(value);
  if (!value || value->empty()) return error;
  // The list is rebuilt from nothing. After an error it may hold part of the input, which does no
  // harm since the caller then drops its options.
  out.clear();
  std::stringstream list(*value);
  std::string item;
  while (std::getline(list, item, ',')) {
    int lo = 0, hi = 0;
    // "7-9" splits into 7 and 9; an item without a dash, such as "4", becomes the range 4 to 4.
    const std::size_t dash = item.find('-');
    if (dash == std::string::npos) {
      if (!wholeNumber(item, lo)) return error;
      hi = lo;
    } else if (!wholeNumber(item.substr(0, dash), lo) || !wholeNumber(item.substr(dash + 1), hi)) {
      return error;
    }
    // Checked before the range is expanded, so the loop below runs at most kCount times however
    // large the typed numbers are. A backward range such as 9-7 is an error, not an empty one.
    if (lo < 1 || hi > weapon_catalog::kCount || lo > hi) return error;
    // Weapons keep the order of first mention: "7-9,8,1" gives 7, 8, 9, 1. That order becomes the
    // order of the schedule and of the table rows.
    for (int n = lo; n <= hi; ++n)
      if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
  }
  // getline yields no empty item after a final comma, so the loop alone would accept "1,4,".
  if (value->back() == ',') return error;
  // Counted after duplicates are dropped, so "4,4" is refused too: one weapon makes no pair.
  if (out.size() < 2) return "--weapons needs at least two weapons" + gotText(value);
  return {};
}

// The weapons that take part, in table order. Schedule and tally both call this, which makes their
// indices agree.
std::vector<int> weaponsOf(const BalanceOptions& o) {
  if (!o.weapons.empty()) return o.weapons;
  std::vector<int> all;
  for (const WeaponEntry& e : weapon_catalog::all()) all.push_back(e.number);
  return all;
}

// A number without a catalog entry still gets a readable name, so the report and the picture need
// no check of their own.
std::string weaponName(int number) {
  const WeaponEntry* e = weapon_catalog::find(number);
  if (!e) return "weapon " + std::to_string(number);
  return std::string(e->label) + " " + e->component;
}

std::string arenaName(int number) {
  const ArenaLayout* a = arenaLayout(number);
  return std::to_string(number) + (a ? " " + a->title : std::string());
}

// A match's result as one line between processes: "red fall-out 812".
std::string encodeResult(const DemoResult& r) {
  // The seed is not sent, since the parent knows it from the schedule. decodeResult splits the
  // line at white space, so neither the winner nor an ending name may contain a space.
  return r.winner + " " + demoEndingName(r.ending) + " " + std::to_string(r.steps);
}

// Reads back what encodeResult wrote. r is touched only once the whole line has been accepted, and
// its seed not at all.
bool decodeResult(const std::string& line, DemoResult& r) {
  std::istringstream in(line);
  std::string winner, ending;
  std::int64_t steps = -1;
  if (!(in >> winner >> ending >> steps) || steps < 0) return false;
  if (winner != "blue" && winner != "red" && winner != "none") return false;
  // Compared through demoEndingName, so writer and reader share one spelling. An ending added to
  // the enum must be listed here too, or its results count as unreadable.
  const DemoEnding endings[] = {DemoEnding::FallOut, DemoEnding::Health, DemoEnding::Time};
  for (DemoEnding e : endings)
    if (ending == demoEndingName(e)) {
      r.winner = winner;
      r.ending = e;
      r.steps = steps;
      return true;
    }
  return false;
}

// Rounds to whole percents, so 0.754 prints as "75 %" although it lies above the 75 % limit of the
// report's band.
std::string percent(double share) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.0f %%", share * 100.0);
  return buf;
}

std::string seconds(double s) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.1f s", s);
  return buf;
}

// Rebuilds the command that gives the same matches. --jobs and --out are left out because neither
// is passed to a match, and --weapons appears only when a list was given.
std::string commandLine(const BalanceOptions& o) {
  std::string c = "fraymark --balance";
  if (!o.weapons.empty()) {
    c += " --weapons ";
    for (std::size_t i = 0; i < o.weapons.size(); ++i) {
      if (i) c += ',';
      c += std::to_string(o.weapons[i]);
    }
  }
  c += " --seeds " + std::to_string(o.seeds) + " --seed " + std::to_string(o.seed);
  c += " --arena " + std::to_string(o.arena) + " --level " + std::to_string(o.level);
  c += std::string(" --health ") + (o.healthBars ? "on" : "off");
  c += " --time " + std::to_string(o.matchSeconds);
  return c;
}

// Gives v.size() for a number that is not in the list; tallyBalance tests for that before it uses
// the result as an index.
std::size_t indexOf(const std::vector<int>& v, int x) {
  return static_cast<std::size_t>(std::find(v.begin(), v.end(), x) - v.begin());
}

}  // namespace

// ------------------------------------------------------------ flags

std::string balanceUsage() {
  return "  fraymark --balance [--weapons LIST] [--seeds N] [--seed S] [--arena N]\n"
         "          [--level L] [--health on|off] [--time SECONDS] [--jobs N] [--out DIR]\n"
         "      Round robin of the computer against itself, every pair of weapons (LIST\n"
         "      like 1,4,7-9; all thirty by default) over N seeds (4) from S (1), each\n"
         "      weapon on both sides; arena 0 (flat), level 10, health bars on, 60 s\n"
         "      matches; --jobs matches at once. Writes DIR/balance.md and\n"
         "      DIR/balance.png (DIR: docs).\n";
}

// Looks for --balance first and parses in a second pass, so the flags may stand in any order
// around it. out is set and args emptied only after the last check has passed.
std::string extractBalance(std::vector<std::string>& args, std::optional<BalanceOptions>& out) {
  out.reset();
  bool balance = false;
  // Compared after splitFlag, so a --balance with a value attached still selects this mode and
  // gets the fitting error below.
  for (const std::string& a : args) balance = balance || splitFlag(a).flag == "--balance";
  if (!balance) return {};
  BalanceOptions options;
  std::vector<std::string> seen;
  for (std::size_t i = 0; i < args.size(); ++i) {
    auto [flag, inlineValue] = splitFlag(args[i]);
    if (!isBalanceFlag(flag)) return "unknown flag " + shown(args[i]) + " for --balance";
    if (std::find(seen.begin(), seen.end(), flag) != seen.end()) return flag + " given twice";
    seen.push_back(flag);
    if (flag == "--balance") {
      if (inlineValue) return flag + " takes no value";
      continue;
    }
    // A value that stands as its own argument has to be stepped over here, or the next round would
    // take it for a flag.
    const std::optional<std::string> value = takeValue(args, i, inlineValue);
    if (flag == "--weapons") {
      if (std::string e = parseWeaponList(value, options.weapons); !e.empty()) return e;
    } else if (flag == "--seed") {
      if (!value || !wholeNumber(*value, options.seed))
        return "--seed needs a whole number from 0" + gotText(value);
    } else if (flag == "--health") {
      if (std::string e = parseOnOff(flag, value, options.healthBars); !e.empty()) return e;
    } else if (flag == "--out") {
      if (!value || value->empty()) return "--out needs a folder";
      options.outDir = *value;
    } else {
      // isBalanceFlag has let the flag through and the branches above did not take it, so one row
      // matches.
      for (const Ranged& r : kRanged) {
        if (flag != r.flag) continue;
        if (std::string e = parseRanged(flag, r.what, r.lo, r.hi, value, options.*(r.field));
            !e.empty())
          return e;
      }
    }
  }
  if (options.arena == kRandomArena)
    return "--arena 21 is the random arena; the round robin needs one arena for every match";
  // Nothing is lost by this: an argument that was neither a known flag nor its value has already
  // ended the function with an error.
  args.clear();
  out = options;
  return {};
}

// ------------------------------------------------------------ playing

std::vector<BalanceMatch> balanceSchedule(const BalanceOptions& o) {
  // Two matches per pair and seed, with the sides swapped. Thirty weapons make 435 pairs, so four
  // seeds give 435 * 4 * 2 = 3480 matches.
  const std::vector<int> weapons = weaponsOf(o);
  std::vector<BalanceMatch> out;
  for (std::size_t a = 0; a < weapons.size(); ++a)
    for (std::size_t b = a + 1; b < weapons.size(); ++b)
      for (int k = 0; k < o.seeds; ++k) {
        // Consecutive seeds, the same ones for each pair: seed 1 with four seeds gives 1, 2, 3 and
        // 4.
        const std::uint64_t seed = o.seed + static_cast<std::uint64_t>(k);
        // Both sides of the swap use the same seed, so the two matches differ in who holds which
        // weapon and not in the starting seed. The result stays at its defaults until playBalance.
        out.push_back({weapons[a], weapons[b], seed, {}});
        out.push_back({weapons[b], weapons[a], seed, {}});
      }
  return out;
}

// The seed is not part of these options; playDemoMatch takes it as a separate argument.
DemoOptions balanceMatchOptions(const BalanceOptions& o, int blue, int red) {
  DemoOptions d;
  d.blueWeapon = blue;
  d.redWeapon = red;
  d.arena = o.arena;
  d.level = o.level;
  d.headless = true;
  d.healthBars = o.healthBars;
  d.matchSeconds = static_cast<float>(o.matchSeconds);
  return d;
}

// Fills in the results in place, by index. One job plays in this process; more go through child
// processes and come back as text, in the same order.
bool playBalance(const BalanceOptions& o, std::vector<BalanceMatch>& matches, std::ostream& log,
                 std::string& error) {
  const int count = static_cast<int>(matches.size());
  // About twenty progress lines for a long run: 3480 matches report after each 174. With fewer
  // than 40 matches the step is 1 and each match gets a line.
  const int every = std::max(1, count / 20);
  auto progress = [&](int done) {
    if (done % every == 0 || done == count)
      log << "balance: " << done << " of " << count << " matches played" << std::endl;
  };
  // Returns the result instead of storing it, because with several jobs this runs in a child,
  // where a write to matches would never reach the parent.
  auto play = [&](int i) {
    const BalanceMatch& m = matches[static_cast<std::size_t>(i)];
    return playDemoMatch(balanceMatchOptions(o, m.blue, m.red), m.seed);
  };
  // No text round trip is needed here, and this branch has no failure to report.
  if (o.jobs <= 1) {
    for (int i = 0; i < count; ++i) {
      matches[static_cast<std::size_t>(i)].result = play(i);
      matches[static_cast<std::size_t>(i)].result.seed = matches[static_cast<std::size_t>(i)].seed;
      progress(i + 1);
    }
    return true;
  }
  // The encoding runs in the child, while progress runs in the parent and counts jobs as they end,
  // failed ones included, in whatever order that happens.
  const std::vector<ChildJobResult> lines = runInChildren(
      count, o.jobs, [&](int i) { return encodeResult(play(i)); }, progress);
  // The lines come back in job order, so line i belongs to match i even when matches finished out
  // of turn.
  for (int i = 0; i < count; ++i) {
    BalanceMatch& m = matches[static_cast<std::size_t>(i)];
    const ChildJobResult& line = lines[static_cast<std::size_t>(i)];
    m.result.seed = m.seed;
    // When ok is false the text holds the reason instead of a result. The first bad match in
    // schedule order ends the loop, so later matches keep empty results and the caller must not
    // tally them.
    if (!line.ok || !decodeResult(line.text, m.result)) {
      error = "the match blue " + std::to_string(m.blue) + " against red " + std::to_string(m.red) +
              " from seed " + std::to_string(m.seed) + " was not played: " +
              (line.ok ? "unreadable result \"" + shown(line.text) + "\"" : line.text);
      return false;
    }
  }
  return true;
}

// ------------------------------------------------------------ the table

BalanceTable tallyBalance(const BalanceOptions& o, const std::vector<BalanceMatch>& matches) {
  // A match counts once in the totals of the table but twice in the records, once for each weapon.
  // The matches of all records therefore add up to twice t.matches.
  BalanceTable t;
  t.weapons = weaponsOf(o);
  const std::size_t n = t.weapons.size();
  t.records.resize(n);
  for (std::size_t i = 0; i < n; ++i) t.records[i].weapon = t.weapons[i];
  t.pairWins.assign(n, std::vector<int>(n, 0));
  t.pairMatches.assign(n, std::vector<int>(n, 0));
  t.pairTimeOuts.assign(n, std::vector<int>(n, 0));
  for (const BalanceMatch& m : matches) {
    const std::size_t b = indexOf(t.weapons, m.blue), r = indexOf(t.weapons, m.red);
    // Guards the indexing below: a weapon outside the list has no row.
    if (b >= n || r >= n) continue;
    ++t.matches;
    const DemoResult& res = m.result;
    t.timeOuts += res.ending == DemoEnding::Time;
    // Runs once from each weapon's point of view. If blue 4 loses to red 7 by fall-out, 7 gets a
    // win and pairWins[7][4] rises, 4 gets a loss, and both get a fall-out.
    for (auto [self, other, side] : {std::tuple{b, r, "blue"}, std::tuple{r, b, "red"}}) {
      WeaponRecord& rec = t.records[self];
      ++rec.matches;
      rec.steps += res.steps;
      if (res.winner == side) {
        ++rec.wins;
        ++t.pairWins[self][other];
      } else if (res.winner == "none") {
        ++rec.draws;
      } else {
        ++rec.losses;
      }
      // The comparisons add 0 or 1. They stand outside the win branches because the endings count
      // for both weapons.
      rec.fallOuts += res.ending == DemoEnding::FallOut;
      rec.healthKnockouts += res.ending == DemoEnding::Health;
      rec.timeOuts += res.ending == DemoEnding::Time;
      // Raised in both directions, so the matrix is symmetric. Its diagonal stays 0, which the
      // heat map takes as not played.
      ++t.pairMatches[self][other];
      t.pairTimeOuts[self][other] += res.ending == DemoEnding::Time;
    }
  }
  return t;
}

// The marker itself is part of what is returned. The new report therefore carries it again, and
// the notes survive the next rewrite as well.
std::string keptNotes(const std::string& oldReport) {
  const std::size_t at = oldReport.find(kBalanceNotesMarker);
  return at == std::string::npos ? std::string() : oldReport.substr(at);
}

// Builds the text and touches no file, so the caller must pass in the notes of the earlier report.
std::string balanceReport(const BalanceOptions& o, const BalanceTable& t, const std::string& kept) {
  std::ostringstream md;
  md << "# Weapon balance\n\n";
  md << "Written by `" << commandLine(o) << "` (`src/app/balance_mode.cpp`). ";
  md << "Each pair of different weapons meets over " << o.seeds << " seed"
     << (o.seeds == 1 ? "" : "s") << " (" << o.seed << " to " << o.seed + o.seeds - 1
     << "), each weapon once on each side per seed: " << t.matches << " matches on arena "
     << arenaName(o.arena) << ", the computer at level " << o.level
     << " on both sides, health bars " << (o.healthBars ? "on" : "off") << ", a draw after "
     << o.matchSeconds << " s. A match replays alone with "
     << "`fraymark --balance --weapons A,B --seeds 1 --seed S` (with the other settings "
        "above).\n\n";

  md << "## Weapons\n\n";
  md << "Win rate: the share of its matches the weapon won (draws are not wins). "
        "Endings count all its matches, whoever won. Outside the band: a win rate over 75 % "
        "or under 25 %.\n\n";
  md << "| No. | Weapon | Matches | Won | Drawn | Lost | Win rate | Fall-out | Health | Time | "
        "Mean length | |\n";
  md << "|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|\n";
  std::vector<const WeaponRecord*> outside;
  for (const WeaponRecord& r : t.records) {
    const double rate = r.winRate();
    // Both limits are strict: a weapon at exactly 75 % or 25 % is inside the band. Without the
    // test of matches, a weapon that never played would have rate 0 and be listed as under.
    const bool high = r.matches && rate > 0.75, low = r.matches && rate < 0.25;
    // Points into t.records, which stays unchanged while the report is built.
    if (high || low) outside.push_back(&r);
    // Steps times the step length, spread over the matches: 1624 steps in 2 matches at 0.02 s give
    // 16.24, printed as "16.2 s".
    const double mean = r.matches ? static_cast<double>(r.steps) * t.fixedStep / r.matches : 0.0;
    md << "| " << r.weapon << " | " << weaponName(r.weapon) << " | " << r.matches << " | " << r.wins
       << " | " << r.draws << " | " << r.losses << " | " << percent(rate) << " | " << r.fallOuts
       << " | " << r.healthKnockouts << " | " << r.timeOuts << " | " << seconds(mean) << " | "
       << (high  ? "over"
           : low ? "under"
                 : "")
       << " |\n";
  }

  md << "\n## Pair win rates\n\n";
  md << "![Heat map of pair win rates](balance.png)\n\n";
  md << "Row: the weapon; column: its opponent (both by the numbers of the table above); "
        "cell: the share of their matches the row weapon won, both sides and all seeds "
        "together, written in the cell. Blue: the row weapon wins, red: it loses, white: "
        "even; the grey diagonal is a weapon against itself, which is not played. "
        "A cell and its mirror add up to 100 % less the draws.\n\n";

  md << "## Draws\n\n";
  md << t.timeOuts << " of " << t.matches << " matches ("
     << percent(t.matches ? static_cast<double>(t.timeOuts) / t.matches : 0.0)
     << ") ended by time.";
  struct PairDraws {
    int a, b, draws, matches;
  };
  std::vector<PairDraws> drawn;
  // Only the half above the diagonal is read, since the mirrored cells hold the same counts and
  // would list each pair twice.
  for (std::size_t i = 0; i < t.weapons.size(); ++i)
    for (std::size_t j = i + 1; j < t.weapons.size(); ++j)
      if (t.pairTimeOuts[i][j] > 0)
        drawn.push_back({t.weapons[i], t.weapons[j], t.pairTimeOuts[i][j], t.pairMatches[i][j]});
  // Pairs with equally many draws stay in table order, so the same results give the same text.
  std::stable_sort(drawn.begin(), drawn.end(),
                   [](const PairDraws& x, const PairDraws& y) { return x.draws > y.draws; });
  if (!drawn.empty()) {
    md << " Pairs with the most draws:";
    for (std::size_t k = 0; k < drawn.size() && k < 10; ++k)
      md << (k ? "," : "") << " " << drawn[k].a << "–" << drawn[k].b << " (" << drawn[k].draws
         << " of " << drawn[k].matches << ")";
    md << ".";
  }
  md << "\n\n## Outside the band\n\n";
  if (outside.empty())
    md << "Every weapon wins between a quarter and three quarters of its matches.\n";
  for (const WeaponRecord* r : outside)
    md << "- " << r->weapon << " " << weaponName(r->weapon) << ": " << percent(r->winRate())
       << "\n";
  md << "\n";
  // A first report gets the bare marker, so that notes written below it are found next time. Kept
  // notes begin with the marker already and are added as they are.
  if (kept.empty())
    md << kBalanceNotesMarker << "\n";
  else
    md << kept;
  return md.str();
}

// ------------------------------------------------------------ heat map

namespace {

// The layout below is in pixels: a cell is kCell square, and the other constants are the margins
// around the grid.
constexpr int kCell = 32;
constexpr int kLeft = 236;   // row labels
constexpr int kTop = 96;     // title and column numbers
constexpr int kBottom = 76;  // the colour scale
constexpr int kRight = 24;

// Two straight blends that meet at white. A rate of 0.25 gives k = 0.5, halfway from red to white,
// and 0.5 falls into the second half with k = 0, exactly white.
Color rateColour(double rate) {
  // Red (losing) through white (even) to blue (winning).
  const Color lose{0.84f, 0.19f, 0.16f, 1}, even{0.97f, 0.97f, 0.95f, 1},
      win{0.17f, 0.36f, 0.80f, 1};
  // Outside 0 to 1 the blend would run past its end colours.
  const float s = static_cast<float>(std::clamp(rate, 0.0, 1.0));
  const Color& a = s < 0.5f ? lose : even;
  const Color& b = s < 0.5f ? even : win;
  const float k = s < 0.5f ? s * 2.0f : (s - 0.5f) * 2.0f;
  return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, 1};
}

// The picture is laid out in pixels: x right, y down from the top left.
struct Canvas {
  // Boxes and labels become objects in this world; nothing is drawn until the renderer gets the
  // finished world. The world must outlive the canvas.
  World& world;
  void box(Vec2 topLeft, Vec2 size, Color c) {
    GameObject& o = world.create("cell");
    // An object is placed by its centre and world y points up, hence the half size and the minus
    // sign. A 30 pixel box with its corner at (237, 97) is centred at (252, -112).
    o.setPosition(Vec2{topLeft.x + size.x / 2, -(topLeft.y + size.y / 2)});
    o.add<Sprite>(Shape::Rect, size, c);
  }
  void text(Vec2 at, const std::string& s, float size, Color c, TextAlign align) {
    GameObject& o = world.create("label");
    o.setPosition(Vec2{at.x, -at.y});
    auto& t = o.add<TextLabel>(s, size, c);
    t.alignment = align;
    // Keeps a number in front of the cell it stands on.
    t.sortingOrder = 1;
  }
};

}  // namespace

// Lays the picture out as a world of boxes and labels, then renders it off screen and saves it.
bool writeBalanceHeatMap(const BalanceTable& t, const std::string& path, std::string& error) {
  const int n = static_cast<int>(t.weapons.size());
  // Wide enough for the title however few weapons take part.
  const int width = std::max(kLeft + n * kCell + kRight, 560);
  // Thirty weapons give 1220 by 1132 pixels. Two would be 324 wide, where the minimum of 560 takes
  // over.
  const int height = kTop + n * kCell + kBottom;
  OffscreenRenderer renderer(width, height);
  if (!renderer.ok()) {
    error = "cannot draw the heat map: " + renderer.error();
    return false;
  }
  World world;
  world.services().input.setScreenSize(Vec2{static_cast<float>(width), static_cast<float>(height)});
  GameObject& cam = world.create("Main Camera");
  // Centred on the picture with half its height in view, so one world unit is one pixel and the
  // world's origin is the top left corner.
  cam.setPosition(Vec3{width / 2.0f, -height / 2.0f, -10.0f});
  auto& camera = cam.add<Camera>();
  camera.halfHeight = height / 2.0f;
  camera.background = Color{0.13f, 0.14f, 0.17f, 1};
  Canvas c{world};
  const Color ink{0.92f, 0.92f, 0.92f, 1}, dark{0.1f, 0.1f, 0.1f, 1}, light{1, 1, 1, 1};
  c.text({width / 2.0f, 22}, "Pair win rates: row weapon against column weapon", 20, ink,
         TextAlign::Center);
  const float gridLeft = kLeft, gridTop = kTop;
  for (int i = 0; i < n; ++i) {
    const float y = gridTop + static_cast<float>(i * kCell);
    const float x = gridLeft + static_cast<float>(i * kCell);
    c.text({kLeft - 8.0f, y + kCell / 2.0f},
           weaponName(t.weapons[static_cast<std::size_t>(i)]) + "  " +
               std::to_string(t.weapons[static_cast<std::size_t>(i)]),
           14, ink, TextAlign::Right);
    c.text({x + kCell / 2.0f, gridTop - 14.0f},
           std::to_string(t.weapons[static_cast<std::size_t>(i)]), 14, ink, TextAlign::Center);
    for (int j = 0; j < n; ++j) {
      // One pixel in from each edge, which leaves a gap of two pixels between neighbouring cells.
      const Vec2 at{gridLeft + static_cast<float>(j * kCell) + 1, y + 1};
      const Vec2 size{kCell - 2.0f, kCell - 2.0f};
      const int played = t.pairMatches[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
      // Covers the diagonal, and keeps the division below from running on zero matches.
      if (played == 0) {
        c.box(at, size, Color{0.42f, 0.43f, 0.46f, 1});
        continue;
      }
      const double rate =
          static_cast<double>(
              t.pairWins[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]) /
          played;
      c.box(at, size, rateColour(rate));
      // Near both ends of the scale the cell is too dark for dark digits. At exactly 0.2 or 0.8
      // they are still dark.
      const bool strong = rate < 0.2 || rate > 0.8;
      // Whole percents without the sign, to fit the cell: 1 win in 8 is 12.5 and is written as 13.
      c.text({at.x + size.x / 2, at.y + size.y / 2},
             std::to_string(static_cast<int>(std::lround(rate * 100))), 12, strong ? light : dark,
             TextAlign::Center);
    }
  }
  // The colour scale.
  const float scaleTop = gridTop + static_cast<float>(n * kCell) + 22;
  // As wide as a small grid but at most 360 pixels, and centred under the grid. With thirty
  // weapons it starts at 236 + (960 - 360) / 2 = 536.
  const float scaleWidth = std::min(360.0f, static_cast<float>(n * kCell));
  const float scaleLeft = gridLeft + (static_cast<float>(n * kCell) - scaleWidth) / 2;
  constexpr int kSteps = 40;
  // The strips are half a pixel too wide so that no seams show between them. Dividing by kSteps -
  // 1 makes the last strip reach a rate of exactly 1.
  for (int k = 0; k < kSteps; ++k)
    c.box({scaleLeft + scaleWidth * k / kSteps, scaleTop}, {scaleWidth / kSteps + 0.5f, 16},
          rateColour(static_cast<double>(k) / (kSteps - 1)));
  c.text({scaleLeft, scaleTop + 32}, "0 % won", 13, ink, TextAlign::Left);
  c.text({scaleLeft + scaleWidth / 2, scaleTop + 32}, "50 %", 13, ink, TextAlign::Center);
  c.text({scaleLeft + scaleWidth, scaleTop + 32}, "100 %", 13, ink, TextAlign::Right);
  renderer.draw(world);
  if (!renderer.screenshot(path)) {
    error = "cannot write " + path + ": " + renderer.error();
    return false;
  }
  return true;
}

// ------------------------------------------------------------ the mode

int runBalance(const BalanceOptions& o, std::ostream& out, std::ostream& err) {
  namespace fs = std::filesystem;
  // The folder is made before the first match, so a bad path fails at once and not after a long
  // run.
  const fs::path dir(o.outDir);
  std::error_code ec;
  fs::create_directories(dir, ec);
  // An existing folder is no error. The second test catches a path at which something other than a
  // folder stands.
  if (ec || !fs::is_directory(dir, ec)) {
    err << "fraymark: cannot make the folder " << o.outDir << ": " << ec.message() << '\n';
    return 1;
  }
  const auto started = std::chrono::steady_clock::now();
  std::vector<BalanceMatch> matches = balanceSchedule(o);
  out << "balance: " << matches.size() << " matches, " << o.jobs << " at a time" << std::endl;
  std::string error;
  // A failed run stops before anything is written, so an earlier report stays as it was.
  if (!playBalance(o, matches, out, error)) {
    err << "fraymark: " << error << '\n';
    return 1;
  }
  const BalanceTable table = tallyBalance(o, matches);
  const fs::path mdPath = dir / "balance.md";
  std::string old;
  {
    // Read before the new report is built, for its notes, and in binary so that they come back
    // byte for byte. Without an old file the text stays empty and no notes are kept.
    std::ifstream in(mdPath, std::ios::binary);
    if (in) {
      std::ostringstream buf;
      buf << in.rdbuf();
      old = buf.str();
    }
  }
  const std::string report = balanceReport(o, table, keptNotes(old));
  // Written beside and renamed over, so a failed write leaves the old report whole.
  const fs::path tmp = dir / "balance.md.new";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f << report;
    // Closed before the test because buffered text may not reach the disk until then; a full disk
    // could otherwise go unnoticed.
    f.close();
    if (!f) {
      err << "fraymark: cannot write " << tmp.string() << '\n';
      return 1;
    }
  }
  // Both paths are in the same folder, so this is a plain replacement of the old report and no
  // copy between file systems.
  fs::rename(tmp, mdPath, ec);
  if (ec) {
    err << "fraymark: cannot write " << mdPath.string() << ": " << ec.message() << '\n';
    return 1;
  }
  if (!writeBalanceHeatMap(table, (dir / "balance.png").string(), error)) {
    err << "fraymark: " << error << '\n';
    return 1;
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  out << "balance: wrote " << mdPath.string() << " and " << (dir / "balance.png").string() << " ("
      << table.timeOuts << " of " << table.matches << " matches ended by time; "
      << static_cast<int>(wall) << " s)" << std::endl;
  // Uses the same strict limits as the band in balanceReport; the two must change together or the
  // summary and the report will disagree.
  for (const WeaponRecord& r : table.records)
    if (r.matches && (r.winRate() > 0.75 || r.winRate() < 0.25))
      out << "balance: weapon " << r.weapon << " wins " << percent(r.winRate()) << '\n';
  return 0;
}

}  // namespace fm
