// Values from outside that used to break a line, a replay or the memory:
// names with control characters in messages, window sizes a replay
// refuses, and text sizes far beyond any screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "platform/quote.h"
#include "platform/recorder.h"
#include "platform/render.h"
#include "platform/runner.h"

namespace fm {
namespace {

TEST(QuoteName, EscapesWhatWouldBreakTheLine) {
  struct Case {
    std::string name, shown;
  };
  const Case cases[] = {
      {"Perso", "\"Perso\""},
      {"a\nb", "\"a\\nb\""},
      {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
      {"tab\tcr\r", "\"tab\\tcr\\r\""},
      {std::string("nul\0esc\x1b", 8), "\"nul\\x00esc\\x1b\""},
      {"剑", "\"剑\""},
  };
  for (const auto& c : cases) EXPECT_EQ(quoteName(c.name), c.shown) << c.shown;
  EXPECT_EQ(escapeControls("dir/a\nb \"x\""), "dir/a\\nb \"x\"");
}

void buildNamed(World& w) {
  w.create("line\nbreak");
  w.create("Label").add<TextLabel>("界限", 24.0f, Color{1, 1, 1, 1});
  w.create("Camera").add<Camera>();
}

RunnerOptions namedOptions() {
  RunnerOptions o;
  o.registerScenes = [](World& w) { w.registerScene(0, "Named", buildNamed); };
  return o;
}

TEST(HostileNames, ErrorsQuotingANameStayOnOneLine) {
  const char* scripts[] = {
      "tap \"no\\nsuch\"\n",
      "print \"line\\nbreak\" \"no\\ncomponent\" x\n",
      "print \"line\\nbreak\" transform \"no\\nfield\"\n",
      "\"bad\\nverb\"\n",
      "print #\"tag\\nname\" transform position\n",
  };
  for (const char* s : scripts) {
    ScriptResult r = runScript(s, namedOptions());
    EXPECT_EQ(r.status, 2) << s;
    ASSERT_FALSE(r.err.empty()) << s;
    // One line, ending in its new line, with the escape written out.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_NE(r.err.find("\\n"), std::string::npos) << r.err;
  }
}

TEST(RecordedScreen, SizesBeyondWhatAReplayTakesAreClampedAndNoted) {
  struct Case {
    Vec2 window;
    const char* line;
    bool noted;
  };
  const Case cases[] = {
      {{1280, 720}, "screen 1280 720", false},
      {{9000, 720}, "screen 8192 720", true},
      {{8192, 40000}, "screen 8192 8192", true},
      {{0, 0}, "screen 1 1", true},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    ScriptRecorder rec(out, 0.02f);
    RecordedFrame f;
    f.dt = 0.02f;
    f.screen = c.window;
    rec.frame(f);
    rec.finish();
    const std::string text = out.str();
    EXPECT_NE(text.find(std::string(c.line) + "\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("# the window was ") != std::string::npos, c.noted) << text;
    // What was recorded replays.
    std::vector<ScriptCommand> cmds;
    EXPECT_EQ(parseScript(text, cmds), "") << text;
  }
}

TEST(TextSize, TheFieldRefusesSizesBeyondTheBound) {
  ScriptResult r = runScript("set Label text size 60000\n", namedOptions());
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("expected a text size from 0 to 4096"), std::string::npos) << r.err;
  r = runScript("set Label text size 4096\nprint Label text size\n", namedOptions());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Label.text.size = 4096"), std::string::npos) << r.out;
}

TEST(TextSize, AHugeTextIsDrawnOnlyWhereItIsOnScreen) {
  // A scale of a million on a line of text: its quad is 10^7 pixels
  // across. Only the screen's part is rasterised, so this stays small
  // (the whole quad would need terabytes).
  const std::string shot =
      (std::filesystem::temp_directory_path() / "fraymark_huge_text.png").string();
  ScriptResult r = runScript(
      "set Label transform scale (1000000, 1000000, 1)\nstep 1\nscreenshot " + shot + "\n",
      namedOptions());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(shot));
  std::filesystem::remove(shot);
}

}  // namespace
}  // namespace fm
