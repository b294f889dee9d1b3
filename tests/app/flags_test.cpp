// The start flags of the command line: a recording's replay line carries
// them, so what startFlags writes must parse back to the same start.
#include "app/flags.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace fm {
namespace {

// Splitting on whitespace drops the blank that startFlags puts in front of its text and turns an
// empty string into no arguments. A flag value that contained a space would come back as two
// words.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Compares only what chooses the start; a seed or a recording path may differ unnoticed. The
// has_value check must come before the dereferences: it leaves this helper when just one side has
// a quick start, and the caller's loop goes on.
void expectSameStart(const AppOptions& a, const AppOptions& b, const std::string& what) {
  EXPECT_EQ(a.engineDemo, b.engineDemo) << what;
  ASSERT_EQ(a.quickStart.has_value(), b.quickStart.has_value()) << what;
  if (!a.quickStart) return;
  const QuickStartOptions& x = *a.quickStart;
  const QuickStartOptions& y = *b.quickStart;
  EXPECT_EQ(x.mode, y.mode) << what;
  EXPECT_EQ(x.blueWeapon, y.blueWeapon) << what;
  EXPECT_EQ(x.redWeapon, y.redWeapon) << what;
  EXPECT_EQ(x.arena, y.arena) << what;
  EXPECT_EQ(x.level, y.level) << what;
  EXPECT_EQ(x.health, y.health) << what;
  EXPECT_EQ(x.leftHanded, y.leftHanded) << what;
  EXPECT_EQ(x.outline, y.outline) << what;
}

TEST(StartFlags, ParseBackToTheSameStart) {
  const char* cases[] = {
      "--seed 4",
      "--engine-demo --seed 7",
      "--fight",
      "--fight --mode 2p --arena 0 --blue 1 --red=1 --health on",
      "--record x.fmk --fight --mode survival2p --outline off --left-handed",
      "--fight --mode 1p --level 10 --arena 21 --health off --blue 0",
      "--fight --mode survival --red 30 --outline on",
  };
  // Each line makes a round trip: parsed into given, written out by startFlags, parsed again into
  // replayed. The mix covers both spellings of a value, "--blue 1" and "--red=1", and flags such
  // as --record that are not part of the start.
  for (const char* c : cases) {
    AppOptions given;
    ASSERT_EQ(parseAppArgs(words(c), given), "") << c;
    const std::string flags = startFlags(given);
    EXPECT_TRUE(flags.empty() || flags[0] == ' ') << c << " -> " << flags;
    AppOptions replayed;
    ASSERT_EQ(parseAppArgs(words(flags), replayed), "") << c << " -> " << flags;
    expectSameStart(given, replayed, std::string(c) + " -> " + flags);
  }
}

// The seed and the screen size parse without error but do not choose a first scene, so nothing is
// written for them.
TEST(StartFlags, TheMenuStartHasNone) {
  AppOptions o;
  ASSERT_EQ(parseAppArgs({"--seed", "3", "--screen", "640", "480"}, o), "");
  EXPECT_EQ(startFlags(o), "");
}

TEST(StartFlags, OnlyOneStartAtATime) {
  AppOptions o;
  EXPECT_EQ(parseAppArgs({"--fight", "--engine-demo"}, o),
            "--engine-demo and --fight both choose the first scene; give one of them");
  EXPECT_EQ(parseAppArgs({"--level", "3"}, o), "--level needs --fight");
}

}  // namespace
}  // namespace fm
