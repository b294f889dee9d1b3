// What the engine keeps between frames to stay cheap (world poses, the
// main camera, the per-hook component lists) must always read as if it
// were worked out afresh.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace fm {
namespace {

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The same hierarchy built again in `fresh` from the local values.
const GameObject& copyChain(World& fresh, const GameObject& o) {
  std::vector<const GameObject*> chain;
  for (const GameObject* x = &o; x; x = x->parent()) chain.insert(chain.begin(), x);
  GameObject* parent = nullptr;
  for (const GameObject* x : chain) {
    GameObject& copy = fresh.create(x->name(), parent);
    copy.setLocalPosition(x->localPosition());
    copy.setLocalRotation(x->localRotation());
    copy.setLocalScale(x->localScale());
    parent = &copy;
  }
  return *parent;
}

// The world pose of `o` and a point taken into its frame, checked bit for
// bit against copies of the hierarchy that are read once (nothing kept;
// one copy only maps from world to local, the other only the other way).
void expectFreshPose(const GameObject& o) {
  const Vec2 probe{2.5f, -1.25f};
  World freshLocal, freshPose;
  const Vec2 wantLocal = copyChain(freshLocal, o).toLocal(probe);
  const GameObject& copy = copyChain(freshPose, o);
  Vec3 want = copy.position(), got = o.position();
  EXPECT_TRUE(sameBits(got.x, want.x) && sameBits(got.y, want.y) && sameBits(got.z, want.z))
      << o.path() << " position (" << got.x << ", " << got.y << ", " << got.z << ") want ("
      << want.x << ", " << want.y << ", " << want.z << ")";
  const Vec2 gotLocal = o.toLocal(probe);
  EXPECT_TRUE(sameBits(gotLocal.x, wantLocal.x) && sameBits(gotLocal.y, wantLocal.y))
      << o.path() << " toLocal";
  EXPECT_TRUE(sameBits(o.rotation(), copy.rotation())) << o.path() << " rotation";
  Vec3 ws = copy.lossyScale(), gs = o.lossyScale();
  EXPECT_TRUE(sameBits(gs.x, ws.x) && sameBits(gs.y, ws.y) && sameBits(gs.z, ws.z))
      << o.path() << " scale";
}

TEST(KeptPoses, EveryChangeUpTheChainReachesTheChild) {
  struct Case {
    const char* what;
    std::function<void(GameObject& root, GameObject& mid, GameObject& leaf, World& w)> change;
  };
  const Case cases[] = {
      {"root moved",
       [](GameObject& r, GameObject&, GameObject&, World&) {
         r.setLocalPosition({3, -1, 2});
       }},
      {"root turned",
       [](GameObject& r, GameObject&, GameObject&, World&) { r.setLocalRotation(33); }},
      {"root scaled",
       [](GameObject& r, GameObject&, GameObject&, World&) {
         r.setLocalScale({2, 0.5f, 3});
       }},
      {"middle placed in world axes",
       [](GameObject&, GameObject& m, GameObject&, World&) {
         m.setPosition(Vec3{-4, 7, 1});
       }},
      {"middle turned in world axes",
       [](GameObject&, GameObject& m, GameObject&, World&) { m.setRotation(-120); }},
      {"middle translated",
       [](GameObject&, GameObject& m, GameObject&, World&) {
         m.translate({1, 2}, true);
       }},
      {"leaf moved to another parent",
       [](GameObject&, GameObject&, GameObject& l, World& w) {
         GameObject& other = w.create("Other");
         other.setLocalPosition({100, 50, 0});
         other.setLocalRotation(10);
         l.setParent(&other, false);
       }},
      {"leaf moved to the root level keeping its pose",
       [](GameObject&, GameObject&, GameObject& l, World&) { l.setParent(nullptr, true); }},
      {"middle placed by the physics write-back",
       [](GameObject&, GameObject& m, GameObject&, World&) {
         m.setPose({-2, 5}, 80);
       }},
      {"leaf placed by the write-back under a middle just turned",
       [](GameObject&, GameObject& m, GameObject& l, World&) {
         m.setLocalRotation(5);
         GameObject::Pose back = l.setPose({1, 1}, 30);
         EXPECT_TRUE(sameBits(back.position.x, l.position().x) &&
                     sameBits(back.position.y, l.position().y));
         EXPECT_TRUE(sameBits(back.rotation, l.rotation()));
       }},
      {"middle moved and read, then root scaled",
       [](GameObject& r, GameObject& m, GameObject& l, World&) {
         m.setLocalPosition({5, 5, 2});
         expectFreshPose(l);
         r.setLocalScale({0.25f, 2, 4});
       }},
      {"middle moved under the leaf's sibling",
       [](GameObject& r, GameObject& m, GameObject&, World& w) {
         GameObject& side = w.create("Side", &r);
         side.setLocalPosition({0, 9, 0});
         m.setParent(&side, false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    GameObject& root = w.create("Root");
    root.setLocalPosition({1, 2, 0.5f});
    root.setLocalRotation(15);
    root.setLocalScale({1.5f, 1.5f, 1});
    GameObject& mid = w.create("Mid", &root);
    mid.setLocalPosition({0.3f, -2, 1});
    mid.setLocalRotation(-40);
    GameObject& leaf = w.create("Leaf", &mid);
    leaf.setLocalPosition({2, 0.25f, 0});
    leaf.setLocalRotation(7);
    // Read first, so every pose is kept before the change.
    expectFreshPose(leaf);
    expectFreshPose(mid);
    c.change(root, mid, leaf, w);
    expectFreshPose(leaf);
    expectFreshPose(mid);
    // A second read gives the kept value, still the same.
    expectFreshPose(leaf);
  }
}

TEST(KeptPoses, ACopyStartsFromTheOriginalsWorldPose) {
  World w;
  GameObject& root = w.create("Root");
  root.setLocalRotation(30);
  GameObject& arm = w.create("Arm", &root);
  arm.setLocalPosition({2, 0, 0});
  GameObject& hand = w.create("Hand", &arm);
  hand.setLocalPosition({1, 0, 0});
  expectFreshPose(hand);
  GameObject& copy = w.instantiate(arm);
  ASSERT_EQ(copy.children().size(), 1u);
  expectFreshPose(*copy.children()[0]);
  root.setLocalRotation(-60);  // the copy is a root of its own now
  expectFreshPose(*copy.children()[0]);
  expectFreshPose(hand);
}

// ---------------------------------------------------------------- Hooks

int& counter(const std::string& key) {
  static std::unordered_map<std::string, int> m;
  return m[key];
}

class FrameOnly : public Component {
  FM_COMPONENT(FrameOnly)
 public:
  void onFrame() override { ++counter("frame-only frame"); }
};

// A subclass without FM_COMPONENT of its own: its hooks must still run.
class StepsToo : public FrameOnly {
 public:
  void onFixedStep() override { ++counter("steps-too step"); }
};

class StartAndStep : public Component {
  FM_COMPONENT(StartAndStep)
 public:
  std::vector<std::string>* log = nullptr;
  void onStart() override { log->push_back("start"); }
  void onFixedStep() override { log->push_back("step"); }
};

TEST(HookLists, TypesRecordTheHooksTheyOverride) {
  FrameOnly frameOnly;
  StepsToo stepsToo;
  EXPECT_EQ(frameOnly.overriddenHooks(), unsigned{detail::kHookFrame});
  EXPECT_EQ(stepsToo.overriddenHooks(), unsigned{detail::kAllHooks});
  Camera camera;  // an engine component: no per-step hook
  EXPECT_EQ(camera.overriddenHooks(), 0u);
}

TEST(HookLists, ASubclassWithoutItsOwnDeclarationStillGetsEveryHook) {
  World w;
  counter("steps-too step") = 0;
  counter("frame-only frame") = 0;
  w.create("A").add<StepsToo>();
  w.create("B").add<FrameOnly>();
  for (int i = 0; i < 3; ++i) w.stepFrame();
  EXPECT_EQ(counter("steps-too step"), 3);
  EXPECT_EQ(counter("frame-only frame"), 6);  // both objects, three frames
}

TEST(HookLists, AComponentShownLaterStartsBeforeItsFirstStep) {
  World w;
  std::vector<std::string> log;
  w.create("Always").add<FrameOnly>();
  GameObject& late = w.create("Late");
  late.setActive(false);
  auto& s = late.add<StartAndStep>();
  s.log = &log;
  auto& disabled = w.create("Disabled").add<StartAndStep>();
  disabled.log = &log;
  disabled.setEnabled(false);
  for (int i = 0; i < 3; ++i) w.stepFrame();
  EXPECT_TRUE(log.empty());
  late.setActive(true);
  w.stepFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"start", "step"}));
  log.clear();
  disabled.setEnabled(true);
  w.stepFrame();
  // The late one steps on; the enabled one starts first.
  EXPECT_EQ(log, (std::vector<std::string>{"start", "step", "step"}));
}

// On its step, hides, shows and destroys others further on in the list.
class Stepper : public Component {
  FM_COMPONENT(Stepper)
 public:
  std::vector<std::string>* log = nullptr;
  GameObject* hides = nullptr;
  GameObject* shows = nullptr;
  Component* destroys = nullptr;
  void onFixedStep() override {
    log->push_back(object().name());
    if (hides) hides->setActive(false);
    if (shows) shows->setActive(true);
    if (destroys) world().destroy(*destroys);
    hides = shows = nullptr;
    destroys = nullptr;
  }
};

// What a hook does to components further on in the same walk counts at
// once: a component hidden or destroyed is passed over, one shown is
// called; and the next walk, with the list made again, agrees.
TEST(HookLists, AWalkSeesShowsHidesAndDestroysMadeDuringIt) {
  World w;
  std::vector<std::string> log;
  auto stepper = [&](const char* name) -> Stepper& {
    auto& s = w.create(name).add<Stepper>();
    s.log = &log;
    return s;
  };
  Stepper& a = stepper("A");
  Stepper& hidden = stepper("Hidden");
  Stepper& shown = stepper("Shown");
  Stepper& destroyed = stepper("Destroyed");
  stepper("Last");
  shown.object().setActive(false);
  w.stepFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"A", "Hidden", "Destroyed", "Last"}));
  log.clear();
  a.hides = &hidden.object();
  a.shows = &shown.object();
  a.destroys = &destroyed;
  w.stepFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"A", "Shown", "Last"}));
  log.clear();
  w.create("New").add<Stepper>().log = &log;  // the lists are made again
  hidden.object().setActive(true);
  w.stepFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"A", "Hidden", "Shown", "Last", "New"}));
}

// Starts, and on its start shows objects, makes one, or does nothing.
class Starter : public Component {
  FM_COMPONENT(Starter)
 public:
  std::vector<std::string>* log = nullptr;
  std::vector<GameObject*> shows;
  bool makes = false;
  void onStart() override {
    log->push_back(object().name() + " start");
    for (GameObject* o : shows) o->setActive(true);
    if (makes) {
      auto& made = world().create("Made").add<Starter>();
      made.log = log;
    }
  }
  void onFixedStep() override { log->push_back(object().name() + " step"); }
};

// Starts run in scene order, each before the component's first step. What
// a start shows further on in that order starts in the same pass; what it
// shows behind it, or makes, starts in a second pass, still before the
// step.
TEST(HookLists, StartsFollowSceneOrderAndReachWhatAStartShowsLater) {
  World w;
  std::vector<std::string> log;
  auto starter = [&](const char* name, bool hidden) -> Starter& {
    GameObject& o = w.create(name);
    if (hidden) o.setActive(false);
    auto& s = o.add<Starter>();
    s.log = &log;
    return s;
  };
  Starter& before = starter("Before", true);
  Starter& a = starter("A", false);
  starter("B", false);
  Starter& after = starter("After", true);
  a.shows = {&after.object(), &before.object()};
  a.makes = true;
  w.stepFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"A start", "B start", "After start", "Before start",
                                           "Made start", "Before step", "A step", "B step",
                                           "After step", "Made step"}));
  log.clear();
  w.stepFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"Before step", "A step", "B step", "After step",
                                           "Made step"}));
}

// A start waits while its component is hidden again before its turn, and
// runs once it is shown again; it never runs twice.
TEST(HookLists, AStartWaitsWhileHiddenAndRunsOnce) {
  World w;
  std::vector<std::string> log;
  GameObject& o = w.create("O");
  auto& s = o.add<Starter>();
  s.log = &log;
  o.setActive(false);
  o.setActive(true);
  o.setActive(false);
  w.stepFrame();
  EXPECT_TRUE(log.empty());
  o.setActive(true);
  o.setActive(false);
  o.setActive(true);
  w.stepFrame();
  o.setActive(false);
  o.setActive(true);
  w.stepFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"O start", "O step", "O step"}));
}

// Counts down `left` on its steps and pauses them at zero; counts frames
// too, which a pause leaves alone. Another one can wake it on its step.
class Countdown : public Component {
  FM_COMPONENT(Countdown)
 public:
  std::vector<std::string>* log = nullptr;
  int left = 0;
  int frames = 0;
  Countdown* wakes = nullptr;
  void onFixedStep() override {
    log->push_back(object().name());
    if (wakes) {
      wakes->left = 1;
      wakes->resumeFixedStep();
      wakes = nullptr;
    }
    if (left > 0) --left;
    if (left == 0) pauseFixedStep();
  }
  void onFrame() override { ++frames; }
};

// A paused component misses fixed steps only; resumed by a component
// before it in the walk it steps in the same walk, after it in the next
// one; hidden and shown again, or in a list made again, it stays paused.
TEST(HookLists, APausedComponentSkipsOnlyItsStepsUntilResumed) {
  World w;
  std::vector<std::string> log;
  auto make = [&](const char* name, int left) -> Countdown& {
    auto& c = w.create(name).add<Countdown>();
    c.log = &log;
    c.left = left;
    return c;
  };
  Countdown& early = make("Early", 100);
  Countdown& sleeper = make("Sleeper", 1);
  Countdown& late = make("Late", 100);
  w.stepFrame();
  EXPECT_TRUE(sleeper.fixedStepPaused());
  log.clear();
  w.stepFrame();
  sleeper.object().setActive(false);
  sleeper.object().setActive(true);
  w.create("New");  // the lists are made again
  w.stepFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"Early", "Late", "Early", "Late"}));
  EXPECT_EQ(sleeper.frames, 3);
  log.clear();
  early.wakes = &sleeper;
  w.stepFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"Early", "Sleeper", "Late"}));
  EXPECT_EQ(sleeper.left, 0);
  log.clear();
  late.wakes = &sleeper;
  w.stepFrame();
  w.stepFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"Early", "Late", "Early", "Sleeper", "Late"}));
  EXPECT_TRUE(sleeper.fixedStepPaused());
}

// A final type that has no FM_COMPONENT of its own shares its base's
// key: a lookup of it must still find only objects of exactly that type.
class KeyedBase : public Component {
  FM_COMPONENT(KeyedBase)
};
class UnkeyedFinal final : public KeyedBase {};
class KeyedFinal final : public Component {
  FM_COMPONENT(KeyedFinal)
};

TEST(TypeLookups, FinalTypesMatchExactlyWithOrWithoutTheirOwnKey) {
  World w;
  GameObject& base = w.create("Base");
  base.add<KeyedBase>();
  GameObject& sub = w.create("Sub");
  auto& unkeyed = sub.add<UnkeyedFinal>();
  auto& keyed = sub.add<KeyedFinal>();
  EXPECT_EQ(base.get<UnkeyedFinal>(), nullptr);
  EXPECT_EQ(base.get<KeyedFinal>(), nullptr);
  EXPECT_EQ(sub.get<UnkeyedFinal>(), &unkeyed);
  EXPECT_EQ(sub.get<KeyedFinal>(), &keyed);
  EXPECT_EQ(sub.get<KeyedBase>(), &unkeyed);
  EXPECT_EQ(w.all<KeyedBase>().size(), 2u);
  EXPECT_EQ(w.all<UnkeyedFinal>().size(), 1u);
  EXPECT_EQ(w.all<KeyedFinal>().size(), 1u);
  // A copy gets the key again when it is attached.
  GameObject& copy = w.instantiate(sub);
  EXPECT_NE(copy.get<KeyedFinal>(), nullptr);
  EXPECT_NE(copy.get<KeyedFinal>(), &keyed);
}

// ---------------------------------------------------------------- Shapes

// A shape on a child of a moving body is built again when anything it
// depends on changes, though the body itself moves every step.
TEST(KeptShapes, AShapeFollowsChangesBelowItsBodyAndScalesAboveIt) {
  struct Case {
    const char* what;
    std::function<void(GameObject& rig, GameObject& shape)> change;
    Vec2 probe;  // world offset from the shape's centre that must hit it after the change
    bool hitBefore;
  };
  const Case cases[] = {
      {"shape moved within its body",
       [](GameObject&, GameObject& s) {
         s.setLocalPosition({-3, 1, 0});
       },
       {0, 0},
       true},
      {"shape turned",
       [](GameObject&, GameObject& s) { s.setLocalRotation(90); },
       {0, 1.2f},
       false},
      {"rig above the body scaled",
       [](GameObject& r, GameObject&) {
         r.setLocalScale({2, 2, 1});
       },
       {2.5f, 0},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    GameObject& rig = w.create("Rig");
    GameObject& body = w.create("Body", &rig);
    auto& rb = body.add<Rigidbody>();
    rb.setGravityScale(0);
    rb.setVelocity({1, 0});
    GameObject& shape = w.create("Shape", &body);
    shape.setLocalPosition({2, 0, 0});
    auto& box = shape.add<BoxCollider>();
    box.setSize({3, 0.5f});
    for (int i = 0; i < 5; ++i) w.stepFrame();
    Vec2 before = shape.position().xy();
    ASSERT_EQ(w.physics().overlapPoint(before), &box);
    EXPECT_EQ(w.physics().overlapPoint(before + c.probe) == &box, c.hitBefore);
    c.change(rig, shape);
    w.stepFrame();
    EXPECT_EQ(w.physics().overlapPoint(shape.position().xy() + c.probe), &box);
    w.stepFrame();  // and it stays built while the body moves on
    EXPECT_EQ(w.physics().overlapPoint(shape.position().xy() + c.probe), &box);
  }
}

// --------------------------------------------------------------- Camera

TEST(KeptMainCamera, FollowsEveryChangeThatDecidesIt) {
  World w;
  GameObject& holder = w.create("Holder");
  Camera& inner = w.create("Inner", &holder).add<Camera>();
  Camera& plain = w.create("Plain").add<Camera>();
  EXPECT_EQ(mainCamera(w), &inner);  // first in scene order
  GameObject& named = w.create("Main");
  Camera& main = named.add<Camera>();
  EXPECT_EQ(mainCamera(w), &inner);
  named.setName("Main Camera");
  EXPECT_EQ(mainCamera(w), &main);
  named.setName("Main");
  EXPECT_EQ(mainCamera(w), &inner);
  holder.setActive(false);
  EXPECT_EQ(mainCamera(w), &plain);
  holder.setActive(true);
  inner.setEnabled(false);
  EXPECT_EQ(mainCamera(w), &plain);
  // Moved in front of the others in scene order.
  GameObject& front = w.create("Front");
  Camera& moved = w.create("Moved", &front).add<Camera>();
  EXPECT_EQ(mainCamera(w), &plain);
  w.destroy(plain);  // gone at once for lookups, freed at the end of the frame
  EXPECT_EQ(mainCamera(w), &main);
  w.stepFrame();
  EXPECT_EQ(mainCamera(w), &main);
  moved.object().setParent(&holder);
  EXPECT_EQ(mainCamera(w), &moved);
  w.destroy(holder);
  w.stepFrame();
  EXPECT_EQ(mainCamera(w), &main);
  // A copy of a camera, and a camera on a template, count only when shown.
  GameObject& stencil = w.createTemplate("Stencil");
  stencil.add<Camera>();
  named.setActive(false);
  EXPECT_EQ(mainCamera(w), nullptr);
  GameObject& copy = w.instantiate(stencil);
  EXPECT_EQ(mainCamera(w), copy.get<Camera>());
}

}  // namespace
}  // namespace fm
