// Values from outside that used to break a line, a replay or the memory:
// names with control characters in messages, window sizes a replay
// refuses, and text sizes far beyond any screen.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "platform/physics.h"
#include "platform/quote.h"
#include "platform/recorder.h"
#include "platform/render.h"
#include "platform/runner.h"

namespace fm {
namespace {

// Feeds control characters, out-of-range sizes and huge or non-finite numbers to the quoting,
// script, recorder, text and physics code, and checks that they are escaped, refused, clamped or
// kept out of the simulation. Script tests call runScript with options that register a small scene
// at index 0, then read status, out and err; other tests work on a World or call the functions
// directly. A field refused in a script ends it with status 2, while a setter called from game
// code keeps the old value and logs the refusal. Scripts find objects by the names the build
// functions give, so both must change together.
TEST(QuoteName, EscapesWhatWouldBreakTheLine) {
  struct Case {
    std::string name, shown;
  };
  // Control characters without a short escape come out as \x and two hex digits, while bytes of a
  // non-ASCII name pass unchanged. The name holding a zero byte needs its length of 8 spelled out,
  // because a string built from a plain literal would stop at that byte.
  const Case cases[] = {
      {"Perso", "\"Perso\""},
      {"a\nb", "\"a\\nb\""},
      {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
      {"tab\tcr\r", "\"tab\\tcr\\r\""},
      {std::string("nul\0esc\x1b", 8), "\"nul\\x00esc\\x1b\""},
      {"剑", "\"剑\""},
  };
  for (const auto& c : cases) EXPECT_EQ(quoteName(c.name), c.shown) << c.shown;
  // escapeControls writes out the newline but leaves double quotes alone and adds none around the
  // text, unlike quoteName.
  EXPECT_EQ(escapeControls("dir/a\nb \"x\""), "dir/a\\nb \"x\"");
}

// The first object's name holds a real newline, which the scripts write as backslash n. Label
// carries the text that the size and scale tests change.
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
  // The doubled backslash puts the two characters \n in the script, so each command stays on one
  // script line and the newline exists only as an escape inside a quoted word.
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
    // Must stop the test on an empty message: find would give npos and size() - 1 would wrap to
    // the same value, so the one-line check below would pass on no message at all.
    ASSERT_FALSE(r.err.empty()) << s;
    // One line, ending in its new line, with the escape written out.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    // Rules out a message that stays on one line merely because the newline was dropped.
    EXPECT_NE(r.err.find("\\n"), std::string::npos) << r.err;
  }
}

TEST(RecordedScreen, SizesBeyondWhatAReplayTakesAreClampedAndNoted) {
  struct Case {
    Vec2 window;
    const char* line;
    bool noted;
  };
  // Width and height are clamped separately to 1 to 8192: 9000 x 720 becomes 8192 x 720 with the
  // height untouched, and 0 x 0 becomes 1 x 1.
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
    // Finish the recording before reading the stream, so that the text checked and parsed below is
    // the complete script.
    rec.finish();
    const std::string text = out.str();
    // The added newline makes the match cover the whole number; without it "screen 8192 720" would
    // also be found in "screen 8192 7200".
    EXPECT_NE(text.find(std::string(c.line) + "\n"), std::string::npos) << text;
    // Compares both ways: the note has to be there for a clamped size and absent for one that
    // fits.
    EXPECT_EQ(text.find("# the window was ") != std::string::npos, c.noted) << text;
    // What was recorded replays.
    std::vector<ScriptCommand> cmds;
    // parseScript returns its error text, so an empty string means the recording was accepted,
    // including any note about the clamped window.
    EXPECT_EQ(parseScript(text, cmds), "") << text;
  }
}

TEST(TextSize, TheFieldRefusesSizesBeyondTheBound) {
  ScriptResult r = runScript("set Label text size 60000\n", namedOptions());
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("expected a text size from 0 to 4096"), std::string::npos) << r.err;
  // 4096 itself is accepted, so the upper bound is inclusive; printing the field shows that the
  // value was stored and not just let through.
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
  // Reaching the end with status 0 is the main evidence, since a run that tried to rasterise the
  // whole quad could not get the memory for it.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(shot));
  // Removed so that a file left by this run cannot satisfy the exists check of the next one.
  std::filesystem::remove(shot);
}

// ------------------------------------------------------ physics values

void buildCrate(World& w) {
  // The floor has a collider but no Rigidbody, while the crate and the ball have both. It is 20
  // wide and centred on x = 0, so it reaches from -10 to 10 and lies under the crate at 0 and the
  // ball at 3.
  GameObject& floor = w.create("Floor");
  floor.setPosition(Vec2{0, -1});
  floor.add<BoxCollider>().setSize({20, 1});
  GameObject& crate = w.create("Crate");
  crate.setPosition(Vec2{0, 2});
  crate.add<Rigidbody>();
  crate.add<BoxCollider>();
  GameObject& ball = w.create("Ball");
  ball.setPosition(Vec2{3, 2});
  ball.add<Rigidbody>();
  ball.add<CircleCollider>().setRadius(0.5f);
}

RunnerOptions crateOptions() {
  RunnerOptions o;
  o.registerScenes = [](World& w) { w.registerScene(0, "Crate", buildCrate); };
  return o;
}

// A `set` line the runner refuses, and the message it gives.
struct Refusal {
  const char* line;
  const char* message;
};

// Each line, run after a first step, stops the script with its message.
void expectRefused(const std::vector<Refusal>& cases, const RunnerOptions& options) {
  for (const auto& c : cases) {
    // The leading step puts the tested line second, which is where the "script:2:" in the expected
    // message comes from. Adding a line before it would change that number.
    ScriptResult r = runScript(std::string("step 1\n") + c.line + "\nstep 5\n", options);
    EXPECT_EQ(r.status, 2) << c.line;
    // Compares the whole error text, so a second message, for instance from the step after the
    // refused line, would fail the test too.
    EXPECT_EQ(r.err, std::string("script:2: ") + c.message + "\n") << c.line;
  }
}

TEST(PhysicsValues, FieldsRefuseWhatTheSimulationCannotTakeAndSayTheRange) {
  expectRefused(
      {
          {"set Crate body mass 1e20", "bad value for body.mass: expected a mass from 0 to 1e+06"},
          {"set Crate body velocity (3.4e38, 0)",
           "bad value for body.velocity: expected each component from -10000 to 10000"},
          {"set Crate body gravityScale 3.4e38",
           "bad value for body.gravityScale: expected from -1000 to 1000"},
          {"set Crate body angularVelocity -3.4e38",
           "bad value for body.angularVelocity: expected from -1e+06 to 1e+06"},
      },
      crateOptions());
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
  // Sets a valid mass of 3 first, so that the check below can tell a kept value from a reset one.
  // The gravity scale is not set beforehand, so its expected 1 is the starting value.
  body.setMass(3.0f);
  body.setMass(1e20f);
  body.setGravityScale(3.4e38f);
  body.setVelocity({3.4e38f, 0.0f});
  body.movePosition({1e38f, 0.0f});
  // Steps the world after the refusals, so that a bad velocity or move that had slipped through
  // would show in the crate's position.
  for (int i = 0; i < 5; ++i) w.stepFrame();
  EXPECT_EQ(body.mass(), 3.0f);
  EXPECT_EQ(body.gravityScale(), 1.0f);
  const Vec2 p = w.find("Crate")->position().xy();
  // Being finite is not enough, because a crate moved to 1e38 would still be finite. The bound of
  // 10 catches that; only x is checked, as the crate is free to fall.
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
  // The transform accepts these positions, so the script ends with status 0. The physics step is
  // what deactivates the crate and logs that it left, even at 100001, just past the bound.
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
  // Takes the same bound from both sides in one world: at 99999 the crate stays active and the
  // count is 0, at -300000 the next step hides it and the count becomes 1.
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
  // The first line leaves the collider's own size alone and makes the shape too large through the
  // object's scale; the others change the collider itself. The negative radius shows that
  // magnitude counts, not just large positive values.
  const char* lines[] = {
      "set Crate transform scale (1e19, 1e19, 1)",
      "set Floor collider size (1e20, 1)",
      "set Ball collider radius 1e20",
      "set Ball collider radius -3.4e38",
  };
  for (const char* line : lines) {
    ScriptResult r = runScript(std::string("step 1\n") + line + "\nstep 5\n", crateOptions());
    // These settings are not refused as the field ranges above are: the script has to run through
    // its five steps and end with status 0.
    EXPECT_EQ(r.status, 0) << line << r.err;
  }
}

// ------------------------------------------------------ joint values

// A bob hung from a fixed point of the world by a hinge, a weight on a
// rope from the bob, and an arm hinged below it.
void buildPendulum(World& w) {
  GameObject& bob = w.create("Bob");
  bob.setPosition(Vec2{0, 2});
  bob.add<Rigidbody>();
  bob.add<BoxCollider>();
  HingeJoint& hinge = bob.add<HingeJoint>();
  // Local to the bob at (0, 2), so the hinge point lies at (0, 3) in the world.
  hinge.setAnchor({0.0f, 1.0f});
  GameObject& weight = w.create("Weight");
  weight.setPosition(Vec2{2, 2});
  weight.add<Rigidbody>();
  weight.add<CircleCollider>().setRadius(0.3f);
  DistanceJoint& rope = weight.add<DistanceJoint>();
  // The bob and its Rigidbody have to exist before this line and before the arm connects to it.
  // The rope's length of 2 equals the starting distance from (2, 2) to (0, 2), so the joint starts
  // without a jump.
  rope.setConnectedBody(bob.get<Rigidbody>());
  rope.setDistance(2.0f);
  GameObject& arm = w.create("Arm");
  arm.setPosition(Vec2{0, 1});
  arm.add<Rigidbody>();
  arm.add<BoxCollider>().setSize({0.2f, 1.0f});
  HingeJoint& elbow = arm.add<HingeJoint>();
  elbow.setConnectedBody(bob.get<Rigidbody>());
  // Half the arm's height of 1, so the arm hangs from its top end, at (0, 1.5) in the world.
  elbow.setAnchor({0.0f, 0.5f});
}

RunnerOptions pendulumOptions() {
  RunnerOptions o;
  o.registerScenes = [](World& w) { w.registerScene(0, "Pendulum", buildPendulum); };
  return o;
}

// Must match the names in buildPendulum; settledWithin returns false for a part it cannot find.
const char* const kPendulumParts[] = {"Bob", "Weight", "Arm"};

bool settledWithin(const World& w, float bound) {
  for (const char* name : kPendulumParts) {
    const GameObject* o = w.find(name);
    if (!o) return false;
    const Vec2 p = o->position().xy();
    // The finite checks are needed beside the bound, because comparing NaN with the bound is false
    // and would let it pass.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > bound ||
        std::fabs(p.y) > bound)
      return false;
  }
  return true;
}

TEST(JointValues, FieldsRefuseWhatTheSimulationCannotTakeAndSayTheRange) {
  expectRefused(
      {
          {"set Bob hinge anchor (1e20, 0)",
           "bad value for hinge.anchor: expected each component from -100000 to 100000"},
          {"set Bob hinge connectedAnchor (0, -3.4e38)",
           "bad value for hinge.connectedAnchor: expected each component from -100000 to 100000"},
          {"set Bob hinge lowerAngle 3.4e38",
           "bad value for hinge.lowerAngle: expected from -1e+06 to 1e+06"},
          {"set Bob hinge upperAngle -1e30",
           "bad value for hinge.upperAngle: expected from -1e+06 to 1e+06"},
          {"set Bob hinge motorSpeed 3.4e38",
           "bad value for hinge.motorSpeed: expected from -1e+06 to 1e+06"},
          {"set Bob hinge maxMotorTorque 1e20",
           "bad value for hinge.maxMotorTorque: expected a torque from 0 to 1e+09"},
          {"set Bob hinge maxMotorTorque -1",
           "bad value for hinge.maxMotorTorque: expected a torque from 0 to 1e+09"},
          {"set Weight distance distance 1e20",
           "bad value for distance.distance: expected a length from 0 to 100000"},
          {"set Weight distance anchor (-1e20, 0)",
           "bad value for distance.anchor: expected each component from -100000 to 100000"},
      },
      pendulumOptions());
  // The ends of the ranges are taken, and the pendulum stays a pendulum.
  ScriptResult r = runScript(
      "set Bob hinge lowerAngle -1000000\nset Bob hinge upperAngle 1000000\n"
      "set Bob hinge useLimits true\nset Bob hinge maxMotorTorque 1000000000\n"
      "set Bob hinge motorSpeed 1000000\nset Bob hinge useMotor true\n"
      "set Weight distance distance 100000\nstep 100\n"
      "print Bob hinge motorSpeed\nprint Weight distance distance\nprint Bob body simulated\n",
      pendulumOptions());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Bob.hinge.motorSpeed = 1000000"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Weight.distance.distance = 100000"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Bob.body.simulated = true"), std::string::npos) << r.out;
}

TEST(JointValues, GameCodeGetsALoggedRefusalAndTheOldValueStays) {
  World w;
  w.registerScene(0, "Pendulum", buildPendulum);
  w.loadSceneNow(0);
  HingeJoint& hinge = *w.find("Bob")->get<HingeJoint>();
  DistanceJoint& rope = *w.find("Weight")->get<DistanceJoint>();
  hinge.setLimits(-30.0f, 30.0f);
  hinge.setAnchor({1e20f, 0.0f});
  hinge.setConnectedAnchor({0.0f, std::nanf("")});
  // One bad end refuses the pair, so the upper angle stays at 30. Setting the upper angle alone is
  // judged as a pair too, which is why its log line names (-30, -inf).
  hinge.setLimits(-30.0f, 3.4e38f);
  hinge.setUpperAngle(-std::numeric_limits<float>::infinity());
  hinge.setMotorSpeed(3.4e38f);
  hinge.setMaxMotorTorque(-5.0f);
  rope.setDistance(1e20f);
  rope.setAnchor({0.0f, -1e38f});
  for (int i = 0; i < 50; ++i) w.stepFrame();
  EXPECT_EQ(hinge.anchor(), (Vec2{0.0f, 1.0f}));
  EXPECT_EQ(hinge.upperAngle(), 30.0f);
  // Neither the motor speed nor the torque was set to a valid value here, so 0 and 10000 are the
  // hinge's starting values.
  EXPECT_EQ(hinge.motorSpeed(), 0.0f);
  EXPECT_EQ(hinge.maxMotorTorque(), 10000.0f);
  EXPECT_EQ(rope.distance(), 2.0f);
  EXPECT_EQ(rope.anchor(), (Vec2{0.0f, 0.0f}));
  EXPECT_TRUE(hinge.isConnected() && rope.isConnected());
  // The bob hangs 1 below the hinge point at (0, 3) and the rope is 2 long, so a sound pendulum
  // stays well inside 10 on both axes.
  EXPECT_TRUE(settledWithin(w, 10.0f));
  const Log& log = w.services().log;
  EXPECT_TRUE(
      log.contains("hinge on \"Bob\": refused anchor (1e+20, 0) (accepted from -100000 to "
                   "100000)"));
  EXPECT_TRUE(log.containsText("hinge on \"Bob\": refused connected anchor (0, nan)"));
  EXPECT_TRUE(log.containsText("refused limits (-30, 3.4e+38)"));
  EXPECT_TRUE(log.containsText("refused limits (-30, -inf)"));
  EXPECT_TRUE(log.containsText("refused motor speed 3.4e+38"));
  EXPECT_TRUE(log.containsText("refused motor torque -5 (accepted from 0 to 1e+09)"));
  EXPECT_TRUE(log.containsText("distance on \"Weight\": refused distance 1e+20"));
  EXPECT_TRUE(log.containsText("distance on \"Weight\": refused anchor (0, -1e+38)"));
}

TEST(JointValues, AnAnchorThatAScaleCarriesBeyondTheWorldIsNotBuilt) {
  // Within the bound as written, 10^10 units out once scaled: the joint
  // would pull its bodies to NaN positions.
  ScriptResult r = runScript(
      "set Arm transform scale (1, 100000, 1)\nset Arm hinge anchor (0, 100000)\nstep 60\n"
      "print Arm hinge anchor\nprint Arm transform position\nprint Bob transform position\n",
      pendulumOptions());
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string line = "log> hinge on \"Arm\": anchor beyond the world; not simulated\n";
  const std::size_t at = r.out.find(line);
  // Has to stop the test when the line is missing, because npos + 1 wraps to 0 and the search for
  // a second copy would start over.
  ASSERT_NE(at, std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(line, at + 1), std::string::npos) << "said once, not every step";
  // The field keeps the anchor as written, since 100000 is within its range; the joint is left out
  // of the simulation without changing the value.
  EXPECT_NE(r.out.find("Arm.hinge.anchor = (0, 100000)"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("nan"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("left the world"), std::string::npos) << r.out;
  // Back within the world, it holds again.
  World w;
  w.registerScene(0, "Pendulum", buildPendulum);
  w.loadSceneNow(0);
  GameObject& arm = *w.find("Arm");
  HingeJoint& hinge = *arm.get<HingeJoint>();
  arm.setLocalScale({1, 100000, 1});
  hinge.setAnchor({0.0f, 100000.0f});
  // Whether the joint is connected is checked after a step each time, so that the step can act on
  // the new anchor.
  w.stepFrame();
  EXPECT_FALSE(hinge.isConnected());
  // Scaled by 100000 this anchor is 100 units from the arm's centre, far inside the bound.
  hinge.setAnchor({0.0f, 0.001f});
  w.stepFrame();
  EXPECT_TRUE(hinge.isConnected());
}

}  // namespace
}  // namespace fm
