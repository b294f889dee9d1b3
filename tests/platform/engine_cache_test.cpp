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
