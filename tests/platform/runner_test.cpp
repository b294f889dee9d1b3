// The scripted runner against a tiny scene: addressing, frames, input,
// field values, host calls, dumps, screenshots, errors, and the
// recorder's scripts replaying what was recorded.
#include "platform/runner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/fields.h"
#include "platform/physics.h"
#include "platform/recorder.h"
#include "platform/render.h"
#include "platform/services.h"

namespace fm {
namespace {

// Records what it sees every frame, and exposes fields of every kind.
class Probe : public Component {
  FM_COMPONENT(Probe)
 public:
  // The tests print and dump these starting values, so changing one means changing the expected
  // text too.
  bool flag = false;
  int count = 0;
  float ratio = 0.5f;
  std::string label = "start";
  Vec2 point{1, 2};
  Vec3 spot{1, 2, 3};
  Color tint{1, 0, 0, 1};
  ObjectRef target;
  std::vector<int> numbers{1, 2};
  std::vector<ObjectRef> friends;
  // Counts fixed steps, which lets a test compare the runner's frame count with what a component
  // really received.
  int frames = 0;
  std::vector<std::string> seen;  // one entry per frame: touches and sticks

  // The order of registration is the order in which the dump writes the fields, and the dump test
  // compares that text literally.
  void describe(Fields& f) override {
    f.add("flag", flag);
    f.add("count", count);
    f.add("ratio", ratio);
    f.add("label", label);
    f.add("point", point);
    f.add("spot", spot);
    f.add("tint", tint);
    f.add("target", target);
    f.add("numbers", numbers);
    f.add("friends", friends);
    // Registered with a getter and no setter, so a script can print the value but `set` fails with
    // "Probe.frames is read-only".
    f.addProperty("frames", FieldKind::Int, [this] { return Value(frames); });
  }
  void onCreate() override {
    // Drawing a random number at creation puts the seed into the output, which is how the seed
    // test tells two runs apart.
    world().services().log.write("probe created with " +
                                 std::to_string(world().services().random.range(0, 1000000)));
    // The handler captures `this`, so it must not outlive the component; it is registered with the
    // component as owner and ends with it.
    HostInbox::listen(*this, "Rename", [this](const std::string& a) {
      label = a;
      world().services().log.write("renamed to " + a);
    });
  }
  void onFixedStep() override {
    ++frames;
    std::string s;
    const Input& in = world().services().input;
    for (const auto& t : in.touches()) {
      // Moved and Stationary both come out as "?", so a touch that lasts longer than its begin and
      // end frames shows up in the comparison.
      s += t.phase == TouchPhase::Began ? "B" : t.phase == TouchPhase::Ended ? "E" : "?";
      s += "(" + std::to_string(static_cast<int>(t.position.x)) + "," +
           std::to_string(static_cast<int>(t.position.y)) + ")";
    }
    // Side 0 is left and 1 is right. Sticks follow the touches, so a frame with both reads
    // "B(100,200)L(0.125, -0.0625)". A stick that isn't held adds nothing.
    for (int side = 0; side < 2; ++side)
      if (auto v = in.forcedStick(side)) s += (side ? "R" : "L") + formatValue(Value(*v));
    // A quiet frame adds an empty string, which keeps `seen[i]` in step with the i-th frame since
    // creation.
    seen.push_back(s);
  }
};

// Calls the host on every frame when asked to.
class Caller : public Component {
  FM_COMPONENT(Caller)
 public:
  bool armed = false;
  void describe(Fields& f) override { f.add("armed", armed); }
  void onFixedStep() override {
    if (!armed) return;
    // Cleared before the call, so arming it once gives one call and not one per frame.
    armed = false;
    // The log line comes right before the call so that a test can check that log and host output
    // keep their order.
    world().services().log.write("calling");
    world().services().host->call("Ping", {"a", "two words"});
  }
};

// Rings once its count, set by a script, runs out; rests meanwhile.
class Alarm : public Component {
  FM_COMPONENT(Alarm)
 public:
  int left = 0;
  void describe(Fields& f) override { f.add("left", left); }
  void onFixedStep() override {
    // With `left` at 2 the first step leaves 1 and the second reaches 0 and rings. At 0 the first
    // test fails, so it neither rings again nor goes negative.
    if (left > 0 && --left == 0) world().services().log.write("ring");
    // Also reached on the first step after creation, since `left` starts at 0. From then on the
    // component rests until a script writes the field.
    if (left == 0) pauseFixedStep();
  }
};

// Creation order matters here: lookups by name, tag and `*` take the first match, and the dump
// follows the same order. Alpha therefore has to come before Beta Two, and its Kid before the
// other Kid.
void buildTiny(World& w) {
  GameObject& cam = w.create("Main Camera");
  auto& c = cam.add<Camera>();
  // Ten units from top to bottom, so a 720 pixel high screen has 72 pixels per unit, which the tap
  // test relies on.
  c.halfHeight = 5;
  GameObject& a = w.create("Alpha");
  a.add<Probe>();
  a.setTag("Hero");
  // This Kid is hidden and has no Probe, yet shares its name and tag with the one below Beta Two.
  // It makes a wrong choice by name or tag visible.
  GameObject& hiddenKid = w.create("Kid", &a);
  hiddenKid.setActive(false);
  hiddenKid.setTag("Hero");
  GameObject& b = w.create("Beta Two");
  GameObject& kid = w.create("Kid", &b);
  kid.add<Probe>().label = "beta kid";
  kid.setTag("Hero");
  kid.setPosition(Vec2{2, 1});
  w.create("Gamma").add<Caller>();
  w.create("Clock").add<Alarm>();
  GameObject& t = w.create("Target");
  t.setPosition(Vec2{-2, -1});
  t.setLocalScale({2, 2, 1});
  t.add<BoxCollider>().setOffset({0.5f, 0.5f});
}

void buildOther(World& w) { w.create("Lonely"); }

// Scene 0 is the one the runner loads by itself; scene 1 is reached only through `load 1`.
RunnerOptions tinyOptions() {
  RunnerOptions o;
  o.registerScenes = [](World& w) {
    w.registerScene(0, "Tiny", buildTiny);
    w.registerScene(1, "Other", buildOther);
  };
  return o;
}

// The options are taken by value, so the move empties this function's copy and a caller can use
// the same options for several runs.
ScriptResult run(const std::string& script, RunnerOptions o = tinyOptions()) {
  return runScript(script, std::move(o));
}

// ------------------------------------------------------------ parsing

TEST(ScriptParse, CommentsQuotesAndTags) {
  std::vector<ScriptCommand> cmds;
  ASSERT_EQ(parseScript("# a comment\n"
                        "  #indented comment\n"
                        "step 5 # settle\n"
                        "tap #Hero\n"
                        "tap \"Tete (3)\"  # the red head\n"
                        "set \"A # B\" probe label \"x # y\"\n"
                        "tap #\"two words\"\n"
                        "\n",
                        cmds),
            "");
  ASSERT_EQ(cmds.size(), 5u);
  EXPECT_EQ(cmds[0].verb, "step");
  EXPECT_EQ(cmds[0].line, 3);
  // After the verb, "#" joined to a word or a quote marks a tag and is dropped from the text.
  // Followed by a space it starts a comment, as after `step 5`.
  EXPECT_EQ(cmds[1].args[0].text, "Hero");
  EXPECT_TRUE(cmds[1].args[0].tag);
  EXPECT_EQ(cmds[2].args[0].text, "Tete (3)");
  EXPECT_TRUE(cmds[2].args[0].quoted);
  EXPECT_EQ(cmds[3].args[0].text, "A # B");
  // `rest` keeps the raw text of the value, quotes included, because its meaning depends on the
  // kind of field, known only when the command runs. The "#" inside the quotes starts no comment.
  EXPECT_EQ(cmds[3].rest, "\"x # y\"");
  EXPECT_TRUE(cmds[4].args[0].tag);
  EXPECT_EQ(cmds[4].args[0].text, "two words");
}

TEST(ScriptParse, MalformedLinesNameTheirLine) {
  struct Case {
    const char* script;
    const char* error;
  };
  const Case cases[] = {
      {"step 1\nwiggle 3\n", "script:2: unknown command \"wiggle\""},
      {"step\n", "script:1: step: missing arguments (usage: step N)"},
      {"step 2 3\n", "script:1: step: unexpected \"3\" (usage: step N)"},
      {"step -1\n", "script:1: step: expected a frame count from 0 to 10000000, got \"-1\""},
      {"step 1.5\n", "script:1: step: expected a frame count from 0 to 10000000, got \"1.5\""},
      {"\n\nstick up 0 0\n", "script:3: stick: expected left or right, got \"up\""},
      {"stick left x 0\n", "script:1: stick: expected a number for X, got \"x\""},
      {"touch 1 nan\n", "script:1: touch: expected a pixel Y, got \"nan\""},
      {"screen 0 10\n", "script:1: screen: expected a size in pixels from 1 to 8192, got \"0\""},
      {"seed -4\n", "script:1: seed: expected a seed (a whole number from 0), got \"-4\""},
      {"print \"Alpha probe count\n", "script:1: print: unterminated string"},
      {"print Alpha probe\n",
       "script:1: print: missing arguments (usage: print OBJECT COMPONENT FIELD)"},
      {"set Alpha probe count\n",
       "script:1: set: missing value (usage: set OBJECT COMPONENT FIELD VALUE)"},
      {"screenshot out.txt\n", "script:1: screenshot: expected a file name ending in .png"},
      {"grant now\n", "script:1: grant: unexpected \"now\" (usage: grant)"},
      {"step 1 #later\n", "script:1: step: unexpected \"#later\" (usage: step N)"},
  };
  for (const auto& c : cases) {
    std::vector<ScriptCommand> cmds;
    EXPECT_EQ(parseScript(c.script, cmds), c.error) << c.script;
  }
}

TEST(ScriptParse, AMalformedScriptRunsNothing) {
  // The first line is valid on its own. That it prints nothing shows the whole script is parsed
  // before any command runs.
  auto r = run("print Alpha Probe count\nbogus\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "script:2: unknown command \"bogus\"\n");
  EXPECT_EQ(r.out, "");  // not even the scene's start-up lines
}

// ------------------------------------------------------------- frames

TEST(ScriptRunner, SceneZeroIsLoadedBeforeTheFirstCommand) {
  // Loading runs no fixed step, so the counter still reads 0. The `rfind` with position 0 below
  // can match only at the very start, which makes it a test for a prefix.
  auto r = run("print Alpha Probe frames\nprint * time scene\n");
  EXPECT_EQ(r.status, 0) << r.err;
  // The creation hook's log line comes before any command's output.
  EXPECT_EQ(r.out.rfind("log> probe created with ", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("Alpha.Probe.frames = 0\n*.time.scene = \"Tiny\"\n"), std::string::npos)
      << r.out;
}

TEST(ScriptRunner, EveryFrameIsOneFixedStep) {
  // The component's own count, the step count and the frame count must agree after three steps.
  // `step 0` is accepted and advances nothing.
  auto r =
      run("step 3\nprint Alpha Probe frames\nprint * time step\nprint * time frame\n"
          "step 0\nprint * time frame\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Alpha.Probe.frames = 3\n*.time.step = 3\n*.time.frame = 3\n"
                       "*.time.frame = 3\n"),
            std::string::npos)
      << r.out;
}

TEST(ScriptRunner, LoadRunsOneFrameAndSwitchesTheScene) {
  // An unknown scene is found only when the command runs, not while parsing, so the output of the
  // four lines before it is kept. Printing a field of Lonely succeeds only in the new scene.
  auto r =
      run("load 1\nprint * time scene\nprint * time frame\nprint Lonely transform name\n"
          "load 7\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("*.time.scene = \"Other\"\n*.time.frame = 1\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "script:5: unknown scene 7\n");
}

// -------------------------------------------------------------- input

TEST(ScriptRunner, TouchBeginsThisFrameAndEndsTheNext) {
  ScriptResult r;
  std::ostringstream out, err;
  // The runner is used directly here, not through `run`, because its world must still exist
  // afterwards for the Probe to be examined.
  ScriptRunner runner(tinyOptions(), out, err);
  // Both touches are given before a step, so they begin in the same frame. The three steps then
  // cover the begin, the end and a frame with no touch at all.
  ASSERT_EQ(runner.run("step 1\ntouch 10 20\ntouch 30 40\nstep 3\n"), 0) << err.str();
  auto* p = runner.world().find("Alpha")->get<Probe>();
  ASSERT_EQ(p->seen.size(), 4u);
  EXPECT_EQ(p->seen[0], "");
  EXPECT_EQ(p->seen[1], "B(10,20)B(30,40)");
  EXPECT_EQ(p->seen[2], "E(10,20)E(30,40)");
  EXPECT_EQ(p->seen[3], "");
  EXPECT_TRUE(runner.world().services().input.touches().empty());
}

TEST(ScriptRunner, SticksHoldUntilReleased) {
  std::ostringstream out, err;
  ScriptRunner runner(tinyOptions(), out, err);
  // Each command takes effect at the next step. The left stick stays held while the right one is
  // added, and releasing one side leaves the other alone.
  ASSERT_EQ(runner.run("stick left 0.1 -0.2\nstep 1\nstick right 0 0.25\nstep 1\n"
                       "release left\nstep 1\nrelease right\nstep 1\n"),
            0)
      << err.str();
  auto* p = runner.world().find("Alpha")->get<Probe>();
  ASSERT_EQ(p->seen.size(), 4u);
  EXPECT_EQ(p->seen[0], "L(0.1, -0.2)");
  EXPECT_EQ(p->seen[1], "L(0.1, -0.2)R(0, 0.25)");
  EXPECT_EQ(p->seen[2], "R(0, 0.25)");
  EXPECT_EQ(p->seen[3], "");
}

TEST(ScriptRunner, TapHitsTheObjectOnScreen) {
  std::ostringstream out, err;
  ScriptRunner runner(tinyOptions(), out, err);
  // "Beta Two/Kid" sits at (2, 1): 72 pixels per unit on a 720 screen.
  ASSERT_EQ(runner.run("screen 1280 720\ntap \"Beta Two/Kid\"\nstep 1\n"), 0) << err.str();
  // Looked up once and used after the second `run` as well: a further script continues in the same
  // world, so `seen` grows instead of starting over.
  auto* p = runner.world().find("Alpha")->get<Probe>();
  ASSERT_EQ(p->seen.size(), 1u);
  // From the screen's centre (640, 360): 640 + 2 * 72 = 784, and 360 - 1 * 72 = 288, since pixels
  // count downwards while world y points up.
  EXPECT_EQ(p->seen[0], "B(784,288)");
  // A collider's centre wins over the position: offset (0.5, 0.5) at
  // scale 2 from (-2, -1) is (-1, 0).
  ASSERT_EQ(runner.run("tap Target\nstep 1\n"), 0) << err.str();
  ASSERT_EQ(p->seen.size(), 2u);
  // The first tap ends in this frame.
  EXPECT_EQ(p->seen[1], "E(784,288)B(568,360)");
}

// ------------------------------------------------------ object names

TEST(ScriptRunner, ObjectsByNamePathTagAndStar) {
  auto r =
      run("print Kid transform active\n"          // the first Kid: hidden, below Alpha
          "print \"Beta Two/Kid\" Probe label\n"  // the Kid below Beta Two
          "print #Hero transform name\n"          // first shown with the tag
          "print Kid Probe label\n"               // the first Kid has no Probe
      );
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("Kid.transform.active = false\n"
                       "Beta Two/Kid.Probe.label = \"beta kid\"\n"
                       "#Hero.transform.name = \"Alpha\"\n"),
            std::string::npos)
      << r.out;
  // A name settles on the first object that bears it, and a missing component is then an error.
  // The search doesn't go on to the second Kid, which does have a Probe.
  EXPECT_EQ(r.err, "script:4: unknown component \"Probe\" on \"Kid\"\n");

  // `*` takes the first object carrying the component, hidden ones too.
  r = run("set Alpha transform active false\nprint * Probe label\n");
  // The label "start" belongs to the hidden Alpha; skipping hidden objects would have given "beta
  // kid".
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("*.Probe.label = \"start\"\n"), std::string::npos) << r.out;
}

TEST(ScriptRunner, TagSkipsHiddenObjects) {
  // Alpha and its kid are hidden: the kid below Beta Two is the first
  // shown object with the tag.
  auto r = run("set Alpha transform active false\nprint #Hero Probe label\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("#Hero.Probe.label = \"beta kid\""), std::string::npos) << r.out;
}

// ------------------------------------------------------------- values

TEST(ScriptRunner, SetAndPrintEveryKindOfValue) {
  struct Case {
    const char* field;
    const char* value;
    const char* printed;
  };
  // Printing isn't an exact echo. A float is cut to seven significant digits, 0.1234567891
  // becoming 0.1234568, and a reference set by path prints the object's name alone. References may
  // be given bare or quoted, but print quoted.
  const Case cases[] = {
      {"flag", "true", "true"},
      {"count", "-42", "-42"},
      {"ratio", "0.1234567891", "0.1234568"},
      {"label", "\"say \\\"hi\\\" # now\"", "\"say \\\"hi\\\" # now\""},
      {"label", "\"物理演示\"", "\"物理演示\""},
      {"point", "(1.5, -2)", "(1.5, -2)"},
      {"spot", "(1, 2, 3.25)", "(1, 2, 3.25)"},
      {"tint", "(0, 0.5, 1, 0.25)", "(0, 0.5, 1, 0.25)"},
      {"target", "\"Beta Two\"", "\"Beta Two\""},
      {"target", "\"Beta Two/Kid\"", "\"Kid\""},
      {"target", "null", "null"},
      {"numbers", "[3, 4, 5]", "[3, 4, 5]"},
      {"numbers", "[]", "[]"},
      {"friends", "[Gamma, null, \"Beta Two\"]", "[\"Gamma\", null, \"Beta Two\"]"},
  };
  for (const auto& c : cases) {
    // The value is pasted in unchanged, so each case must already hold the quotes and escapes a
    // script would need.
    std::string script = std::string("set Alpha Probe ") + c.field + " " + c.value +
                         "\nprint Alpha Probe " + c.field + "\n";
    auto r = run(script);
    EXPECT_EQ(r.status, 0) << script << r.err;
    EXPECT_NE(r.out.find(std::string("Alpha.Probe.") + c.field + " = " + c.printed + "\n"),
              std::string::npos)
        << script << r.out;
  }
}

TEST(ScriptRunner, BadValuesStopTheRun) {
  struct Case {
    const char* line;
    const char* error;
  };
  // These lines all parse; they fail when they run, since only then are the objects, components
  // and field kinds known.
  const Case cases[] = {
      {"set Alpha Probe count 1.5",
       "bad value for Probe.count: expected a whole number, got '1.5'"},
      {"set Alpha Probe flag yes", "bad value for Probe.flag: expected true or false, got 'yes'"},
      {"set Alpha Probe point (1, 2, 3)", "bad value for Probe.point: expected (x, y)"},
      {"set Alpha Probe label unquoted",
       "bad value for Probe.label: expected a quoted string, got 'unquoted'"},
      {"set Alpha Probe target Nobody", "bad value for Probe.target: unknown object Nobody"},
      {"set Alpha Probe frames 3", "Probe.frames is read-only"},
      {"set Nobody Probe count 1", "unknown object \"Nobody\""},
      {"set Alpha Nothing count 1", "unknown component \"Nothing\" on \"Alpha\""},
      {"set Alpha Probe missing 1", "unknown field \"missing\" of Probe"},
      {"print * Nothing x", "no object carries the component \"Nothing\""},
      {"print #Villain transform name", "no shown object has the tag \"Villain\""},
  };
  for (const auto& c : cases) {
    // The line before runs; the line after does not.
    auto r = run(std::string("print Alpha Probe count\n") + c.line + "\nprint Alpha Probe flag\n");
    // Output from before the failing line is kept and nothing after it runs, so a failed run can
    // still have printed something.
    EXPECT_EQ(r.status, 2) << c.line;
    EXPECT_EQ(r.err, std::string("script:2: ") + c.error + "\n") << c.line;
    EXPECT_NE(r.out.find("Alpha.Probe.count = 0\n"), std::string::npos) << c.line;
    EXPECT_EQ(r.out.find("Alpha.Probe.flag"), std::string::npos) << c.line;
  }
}

// --------------------------------------------------------- host calls

TEST(ScriptRunner, HostCallsInBothDirectionsPrintInOrder) {
  // No step stands between `host` and `print`, so the message is delivered within the command
  // itself. Quotes around a single argument are removed, while unquoted words arrive as one text,
  // "plain words".
  auto r =
      run("host Rename \"new name\"\nprint Alpha Probe label\n"
          "host Rename plain words\nprint Alpha Probe label\n"
          "set Gamma Caller armed true\nstep 1\nprint Alpha Probe frames\n"
          "host Nobody x\n");
  EXPECT_EQ(r.status, 0) << r.err;
  // Both probes answer "Rename".
  const std::string expected =
      "log> renamed to new name\n"
      "log> renamed to new name\n"
      "Alpha.Probe.label = \"new name\"\n"
      "log> renamed to plain words\n"
      "log> renamed to plain words\n"
      "Alpha.Probe.label = \"plain words\"\n"
      "log> calling\n"
      "host> Ping a \"two words\"\n"
      "Alpha.Probe.frames = 1\n"
      "log> host call Nobody has no receiver\n";
  // Searching for the lines as one block checks that log, host and print output share one order. A
  // message without a receiver is logged and leaves the status at 0.
  EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
}

// A component that paused its steps still sees what a script writes.
TEST(ScriptRunner, AFieldWriteWakesAPausedComponent) {
  // In the first three steps Alarm finds nothing to count and pauses. Writing 2 wakes it: one step
  // leaves 1, which is printed, and the next rings. Had it stayed asleep, the print would show 2.
  auto r = run("step 3\nset Clock Alarm left 2\nstep 1\nprint Clock Alarm left\nstep 3\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Clock.Alarm.left = 1\nlog> ring\n"), std::string::npos) << r.out;
}

TEST(ScriptRunner, HostMessagesNamingAnObjectReachOnlyIt) {
  std::ostringstream out, err;
  ScriptRunner runner(tinyOptions(), out, err);
  World& w = runner.world();
  // `post` only queues the message, and `deliverPending` hands it out. The three parts are the
  // object's name, the message and its argument.
  w.services().host->post({"Kid", "Rename", "kid only"});
  HostInbox::deliverPending(w);
  EXPECT_EQ(w.find("Alpha")->get<Probe>()->label, "start");
  // The first Kid has no listener, yet the message arrives here: sharing a name with an earlier
  // object doesn't block it.
  EXPECT_EQ(w.find("Beta Two")->child("Kid")->get<Probe>()->label, "kid only");
}

TEST(ScriptRunner, HandlersEndWithTheirComponent) {
  std::ostringstream out, err;
  ScriptRunner runner(tinyOptions(), out, err);
  World& w = runner.world();
  w.destroy(*w.find("Alpha"));
  ASSERT_EQ(runner.run("step 1\nhost Rename x\n"), 0) << err.str();
  // Only the kid's Probe is left to answer.
  EXPECT_EQ(w.find("Beta Two")->child("Kid")->get<Probe>()->label, "x");
  // First and last position are equal when the text occurs at most once. Together with the label
  // check above, that means exactly one answer.
  EXPECT_EQ(out.str().find("renamed to x"), out.str().rfind("renamed to x"));
}

class GrantingHost : public RecordingHost, public RewardGranting {
 public:
  // One reward to give: the first grant takes it, and the second returns false, which the runner
  // turns into an error.
  int pending = 1;
  bool grantOldestPendingReward() override {
    if (pending == 0) return false;
    --pending;
    // The empty object name addresses no one in particular, so the message goes to whoever listens
    // for "Rename".
    post({"", "Rename", "rewarded"});
    return true;
  }
};

TEST(ScriptRunner, GrantNeedsAPendingVideo) {
  auto r = run("step 1\ngrant\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "script:2: no rewarded video is pending\n");

  RunnerOptions o = tinyOptions();
  // `configure` swaps in the new host for this run. The reward reaches Alpha's label with no step
  // in between, so `grant` delivers the message too.
  o.configure = [](World& w) { w.services().host = std::make_unique<GrantingHost>(); };
  r = run("grant\nprint Alpha Probe label\ngrant\n", o);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("Alpha.Probe.label = \"rewarded\""), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "script:3: no rewarded video is pending\n");
}

// ------------------------------------------------------------- seeds

TEST(ScriptRunner, TheSeedDecidesTheRun) {
  RunnerOptions a = tinyOptions(), b = tinyOptions(), c = tinyOptions();
  a.seed = 7;
  b.seed = 7;
  c.seed = 8;
  // Same seed, same output, down to the numbers the Probes log when created. Those lines are also
  // what makes seeds 7 and 8 differ.
  auto ra = run("step 2\n", a), rb = run("step 2\n", b), rc = run("step 2\n", c);
  EXPECT_EQ(ra.out, rb.out);
  EXPECT_NE(ra.out, rc.out);
  // `seed` reseeds from there on: two runs that reseed alike agree after.
  std::ostringstream o1, e1, o2, e2;
  ScriptRunner r1(a, o1, e1), r2(c, o2, e2);
  ASSERT_EQ(r1.run("seed 99\n"), 0);
  ASSERT_EQ(r2.run("seed 99\n"), 0);
  // The runners started from seeds 7 and 8, so equal numbers here can come only from the `seed`
  // command.
  EXPECT_EQ(r1.world().services().random.next(), r2.world().services().random.next());
}

// ------------------------------------------------------ dump and shots

TEST(ScriptRunner, DumpListsEveryObjectInSceneOrder) {
  // Alpha's target is set so that the dump has a reference to write; it appears as an object with
  // an id, not as a bare name.
  auto r = run("set Alpha Probe target Gamma\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // Cuts off the log lines from scene creation, which come before the dump in the same output.
  std::string d = r.out.substr(r.out.find("{\"scene\""));
  EXPECT_EQ(d.rfind("{\"scene\": \"Tiny\", \"objects\": [\n", 0), 0u) << d;
  const char* order[] = {"\"path\": \"Main Camera\"",  "\"path\": \"Alpha\"",
                         "\"path\": \"Alpha/Kid\"",    "\"path\": \"Beta Two\"",
                         "\"path\": \"Beta Two/Kid\"", "\"path\": \"Gamma\"",
                         "\"path\": \"Target\""};
  // Each search starts at the previous match, so a path that came too early would not be found.
  // The expected order puts a parent right before its children.
  std::size_t at = 0;
  for (const char* p : order) {
    std::size_t next = d.find(p, at);
    ASSERT_NE(next, std::string::npos) << p << "\n" << d;
    at = next;
  }
  EXPECT_NE(d.find("\"name\": \"Kid\", \"path\": \"Alpha/Kid\", \"id\": "), std::string::npos);
  EXPECT_NE(d.find("\"active\": false, \"layer\": 0, \"tag\": \"Hero\""), std::string::npos);
  // The position is the one given to the Kid below Beta Two, filled up with a z of 0.
  EXPECT_NE(d.find("\"position\": [2, 1, 0], \"rotation\": 0, \"scale\": [1, 1, 1]"),
            std::string::npos);
  EXPECT_NE(d.find("\"components\": {\"Probe\": {\"flag\": false, \"count\": 0, \"ratio\": 0.5, "
                   "\"label\": \"start\", \"point\": [1, 2], \"spot\": [1, 2, 3], "
                   "\"tint\": [1, 0, 0, 1], \"target\": {\"id\": "),
            std::string::npos)
      << d;
  EXPECT_NE(d.find("\"camera\": {"), std::string::npos);
  EXPECT_EQ(d.find("\"body\""), std::string::npos);  // colliders, but no body
  EXPECT_EQ(d.substr(d.size() - 4), "\n]}\n");
}

TEST(ScriptRunner, DumpAndScreenshotWriteFiles) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("fm_runner_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The paths go into the script through `quoteScriptString`, because a temporary directory may
  // contain characters that would otherwise split or end the argument.
  std::string json = (dir / "scene.json").string(), png = (dir / "shot.png").string();
  auto r = run("screen 320 200\ndump " + quoteScriptString(json) + "\nscreenshot " +
               quoteScriptString(png) + "\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::ifstream in(json);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str().rfind("{\"scene\": \"Tiny\"", 0), 0u);
  std::vector<std::uint8_t> rgba;
  int w = 0, h = 0;
  // Reading the picture back shows that `screen 320 200` sets the size of the screenshot, with no
  // real window needed.
  ASSERT_TRUE(readPng(png, rgba, w, h));
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 200);

  // Missing directories aren't created, so the write fails and the script stops with status 2.
  // Only the start of the message is compared, as the rest holds the path of this run.
  r = run("screenshot " + quoteScriptString((dir / "no" / "such" / "dir.png").string()) + "\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.rfind("script:1: cannot write \"", 0), 0u) << r.err;
  fs::remove_all(dir);
}

// ------------------------------------------------------------ prefs

TEST(ScriptRunner, DamagedPreferencesAreLoggedAndIgnored) {
  namespace fs = std::filesystem;
  fs::path file = fs::temp_directory_path() / ("fm_prefs_" + std::to_string(::getpid()) + ".txt");
  {
    // The inner block closes the stream, so the text is on disk before the runner opens the file.
    std::ofstream f(file);
    f << "garbage\x01\x02 not prefs\n";
  }
  RunnerOptions o = tinyOptions();
  o.prefsPath = file.string();
  auto r = run("step 1\n", o);
  // Bad preferences must not stop a run: the status stays 0 and the log line is the only trace.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("log> preferences file " + file.string() + " unreadable"), std::string::npos)
      << r.out;
  fs::remove(file);
}

// ----------------------------------------------------------- recorder

TEST(ScriptRecorder, ReplaysTheRecordedInput) {
  std::ostringstream script;
  // The second argument is the length of one fixed step. Recorded frame times are converted into
  // whole steps of that length.
  ScriptRecorder rec(script, 0.02f);
  RecordedFrame f;
  f.screen = {1280, 720};
  f.dt = 0.02f;
  rec.frame(f);  // nothing held
  f.sticks[0] = Vec2{0.125f, -0.0625f};
  f.taps = {{100, 200}};
  rec.frame(f);  // finger lands: stick and a tap
  // The same frame object is reused, so the tap has to be removed or it would be recorded again
  // with the next frame.
  f.taps.clear();
  f.dt = 0.05f;  // a long frame: two and a half steps
  rec.frame(f);
  f.dt = 0.01f;  // the half carried over makes a third
  rec.frame(f);
  f.sticks[0].reset();
  f.dt = 0.02f;
  rec.frame(f);
  // Steps are gathered until something changes, so the last ones are still unwritten; `finish`
  // writes them.
  rec.finish();
  // The frames of 0.02, 0.05 and 0.01 seconds give 1, 2 and 1 steps, the third using the 0.01 left
  // over from the second. With no input change between them they merge into "step 4".
  EXPECT_EQ(script.str(),
            "screen 1280 720\n"
            "step 1\n"
            "stick left 0.125 -0.0625\n"
            "touch 100 200\n"
            "step 4\n"
            "release left\n"
            "step 1\n");

  std::ostringstream out, err;
  ScriptRunner runner(tinyOptions(), out, err);
  ASSERT_EQ(runner.run(script.str()), 0) << err.str();
  auto* p = runner.world().find("Alpha")->get<Probe>();
  // Six entries for 1 + 4 + 1 steps. The tap ends one frame after it begins, while the stick stays
  // held through all four middle frames.
  const std::vector<std::string> expected = {"",
                                             "B(100,200)L(0.125, -0.0625)",
                                             "E(100,200)L(0.125, -0.0625)",
                                             "L(0.125, -0.0625)",
                                             "L(0.125, -0.0625)",
                                             ""};
  EXPECT_EQ(p->seen, expected);
}

TEST(ScriptRecorder, WritesScreenChangesAndExactFloats) {
  std::ostringstream script;
  ScriptRecorder rec(script, 0.02f);
  RecordedFrame f;
  f.screen = {800, 600};
  // No time passes, so no `step` line is written, but changes of stick and screen still are.
  f.dt = 0.0f;  // frames shorter than a step run no runner frame
  // Neither value is exact in binary. Each is written with just enough digits to be read back as
  // the same float.
  f.sticks[1] = Vec2{0.1f, 1.0f / 3.0f};
  rec.frame(f);
  // Only the size changes, so the second frame adds a `screen` line and does not repeat the stick.
  f.screen = {1024, 600};
  rec.frame(f);
  rec.finish();
  EXPECT_EQ(script.str(), "screen 800 600\nstick right 0.1 0.33333334\nscreen 1024 600\n");
  float y = 0;
  ASSERT_TRUE(script::parseFloat("0.33333334", y));
  // Compared exactly and not within a tolerance, because a replay should feed the game the same
  // bits that were recorded.
  EXPECT_EQ(y, 1.0f / 3.0f);
}

}  // namespace
}  // namespace fm
