// Values from outside that used to break a line, a replay or the memory:
// names with control characters in messages, window sizes a replay
// refuses, and text sizes far beyond any screen.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/physics.h"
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

// ------------------------------------------------------ physics values

void buildCrate(World& w) {
  GameObject& floor = w.create("Floor");
  floor.setPosition(Vec2{0, -1});
  floor.add<BoxCollider>().setSize({20, 1});
  GameObject& crate = w.create("Crate");
  crate.setPosition(Vec2{0, 2});
  crate.add<Rigidbody>();
  crate.add<BoxCollider>();
}

RunnerOptions crateOptions() {
  RunnerOptions o;
  o.registerScenes = [](World& w) { w.registerScene(0, "Crate", buildCrate); };
  return o;
}

TEST(PhysicsValues, FieldsRefuseWhatTheSimulationCannotTakeAndSayTheRange) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"set Crate body mass 1e20", "bad value for body.mass: expected a mass from 0 to 1e+06"},
      {"set Crate body velocity (3.4e38, 0)",
       "bad value for body.velocity: expected each component from -10000 to 10000"},
      {"set Crate body gravityScale 3.4e38",
       "bad value for body.gravityScale: expected from -1000 to 1000"},
      {"set Crate body angularVelocity -3.4e38",
       "bad value for body.angularVelocity: expected from -1e+06 to 1e+06"},
  };
  for (const auto& c : cases) {
    ScriptResult r = runScript(std::string("step 1\n") + c.line + "\nstep 5\n", crateOptions());
    EXPECT_EQ(r.status, 2) << c.line;
    EXPECT_EQ(r.err, std::string("script:2: ") + c.message + "\n") << c.line;
  }
  // Inside the ranges the values are taken.
  ScriptResult r =
      runScript("set Crate body mass 1000000\nset Crate body velocity (10000, -10000)\nstep 5\n",
                crateOptions());
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(PhysicsValues, GameCodeGetsALoggedRefusalAndTheOldValueStays) {
  World w;
  w.registerScene(0, "Crate", buildCrate);
  w.loadSceneNow(0);
  Rigidbody& body = *w.find("Crate")->get<Rigidbody>();
  body.setMass(3.0f);
  body.setMass(1e20f);
  body.setGravityScale(3.4e38f);
  body.setVelocity({3.4e38f, 0.0f});
  body.movePosition({1e38f, 0.0f});
  for (int i = 0; i < 5; ++i) w.stepFrame();
  EXPECT_EQ(body.mass(), 3.0f);
  EXPECT_EQ(body.gravityScale(), 1.0f);
  const Vec2 p = w.find("Crate")->position().xy();
  EXPECT_TRUE(std::isfinite(p.x) && std::fabs(p.x) < 10.0f) << p.x;
  const Log& log = w.services().log;
  EXPECT_TRUE(log.containsText("body on \"Crate\": refused mass 1e+20 (accepted from 0 to 1e+06)"));
  EXPECT_TRUE(log.containsText("refused gravity scale"));
  EXPECT_TRUE(log.containsText("refused velocity"));
  EXPECT_TRUE(log.containsText("refused move to"));
}

TEST(PhysicsValues, ABodyBeyondTheWorldBoundIsHiddenNotSimulated) {
  // Each once aborted or stalled the step inside the physics library.
  const char* lines[] = {
      "set Crate transform position (1e38, 0, 0)",
      "set Crate transform position (1e20, -3.4e38, 0)",
      "set Crate transform position (100001, 0, 0)",
  };
  for (const char* line : lines) {
    ScriptResult r =
        runScript(std::string("step 1\n") + line + "\nstep 5\nprint Crate transform active\n",
                  crateOptions());
    EXPECT_EQ(r.status, 0) << line << r.err;
    EXPECT_NE(r.out.find("Crate.transform.active = false"), std::string::npos) << line << r.out;
    EXPECT_NE(r.out.find("log> body \"Crate\" left the world at ("), std::string::npos) << r.out;
  }
  World w;
  w.registerScene(0, "Crate", buildCrate);
  w.loadSceneNow(0);
  GameObject& crate = *w.find("Crate");
  crate.setPosition(Vec2{0, 99999});  // inside: simulated
  w.stepFrame();
  EXPECT_TRUE(crate.activeSelf());
  EXPECT_EQ(w.physics().bodiesLeftWorld(), 0);
  crate.setPosition(Vec2{0, -3e5f});
  w.stepFrame();
  EXPECT_FALSE(crate.activeSelf());
  EXPECT_EQ(w.physics().bodiesLeftWorld(), 1);
}

TEST(PhysicsValues, ShapesLargerThanTheWorldAreNotBuilt) {
  const char* lines[] = {
      "set Crate transform scale (1e19, 1e19, 1)",
      "set Floor collider size (1e20, 1)",
  };
  for (const char* line : lines) {
    ScriptResult r = runScript(std::string("step 1\n") + line + "\nstep 5\n", crateOptions());
    EXPECT_EQ(r.status, 0) << line << r.err;
  }
}

}  // namespace
}  // namespace fm
