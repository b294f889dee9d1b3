// The physics layer's contract, on tiny scenes: a floor, a box or two,
// a hinge. Steps go through World::stepFrame like the game's.
#include "platform/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/fields.h"

namespace fm {
namespace {

// Layer numbers serve two purposes: they index the collision matrix and, through bit(), they build
// masks. The tests rely on all four being different.
constexpr int kBlue = 8;
constexpr int kBlueWeapon = 9;
constexpr int kGround = 10;
constexpr int kRed = 11;

// Turns a layer number into its mask bit, so kGround (10) gives 1024. The layer must be from 0 to
// 31, since shifting a 32-bit value further is undefined.
std::uint32_t bit(int layer) { return 1u << layer; }

// One hook call, copied out as plain values. Names and tags are kept as strings rather than
// pointers, so an entry can still be read after the other object has been hidden or destroyed.
struct Seen {
  std::string kind;
  std::string otherName;
  std::string otherTag;
  int otherLayer = -1;
  // False for scenery that has only a collider, such as makeFloor's floor, and true when a
  // Rigidbody stands behind the shape.
  bool otherHasBody = false;
  std::vector<Vec2> points;
  Vec2 relativeVelocity;
  Vec2 normal;
  // World step count at the moment the hook ran. Comparing neighbouring entries shows whether
  // events came on consecutive steps.
  std::int64_t step = 0;
};

// Records every contact and trigger hook it receives.
class Recorder : public Component {
  FM_COMPONENT(Recorder)
 public:
  std::vector<Seen> seen;
  // Counts entries whose kind equals the given string, adding each comparison as 0 or 1. The
  // string must match one passed to add() below exactly: a misspelt kind gives 0, and a check that
  // expects zero would then pass for the wrong reason.
  int count(const std::string& kind) const {
    int n = 0;
    for (auto& s : seen) n += s.kind == kind;
    return n;
  }
  void onContactBegin(const Contact& c) override { add("begin", c); }
  void onContactEnd(const Contact& c) override { add("end", c); }
  void onTriggerEnter(const Contact& c) override { add("enter", c); }
  void onTriggerStay(const Contact& c) override { add("stay", c); }
  void onTriggerExit(const Contact& c) override { add("exit", c); }

 private:
  // Shared by the five hooks, which differ only in the kind they pass. It appends, so the order of
  // seen is the order in which the hooks ran.
  void add(const char* kind, const Contact& c) {
    Seen s;
    s.kind = kind;
    // A contact without an other object is logged with an empty name instead of being
    // dereferenced.
    s.otherName = c.otherObject ? c.otherObject->name() : "";
    s.otherTag = c.otherTag();
    s.otherLayer = c.otherLayer();
    s.otherHasBody = c.otherBody != nullptr;
    s.points = c.points;
    s.relativeVelocity = c.relativeVelocity;
    s.normal = c.normal;
    s.step = world().time().stepCount;
    seen.push_back(std::move(s));
  }
};

// GoogleTest builds a new fixture for each test, so every test starts with its own empty world and
// nothing carries over from the one before.
class PhysicsTest : public ::testing::Test {
 protected:
  World world;
  // Must stay declared after world: members are initialised in declaration order, and this
  // reference is taken from world.
  PhysicsWorld& physics = world.physics();

  // A static floor whose top is at y = 0.5.
  GameObject& makeFloor() {
    // The floor gets no Rigidbody, so it stays put as scenery. It is 40 wide to keep bodies that
    // slide or roll from reaching an edge.
    auto& o = world.create("Floor");
    o.setLayer(kGround);
    o.setTag("sol");
    o.add<BoxCollider>().setSize({40, 1});
    return o;
  }

  // Makes a dynamic box. A unit box comes to rest on the floor with its centre at y = 1.0 (floor
  // top 0.5 plus half height 0.5), the height many tests below expect.
  GameObject& makeBox(const std::string& name, Vec2 pos, int layer = kBlue, Vec2 size = {1, 1}) {
    auto& o = world.create(name);
    o.setPosition(Vec3(pos, 0));
    o.setLayer(layer);
    o.add<Rigidbody>();
    o.add<BoxCollider>().setSize(size);
    return o;
  }

  // Each step is 0.02 s, so 50 steps make one second of simulated time.
  void steps(int n) {
    for (int i = 0; i < n; ++i) world.stepFrame();
  }
};

// ------------------------------------------------------------------ basics

TEST_F(PhysicsTest, BoxFallsOntoTheFloorAndTheObjectFollows) {
  makeFloor();
  auto& box = makeBox("Box", {0, 3});
  box.setPosition(Vec3(0, 3, 2.5f));  // depth is the object's own
  EXPECT_EQ(physics.gravity(), Vec2(0, -9.81f));
  EXPECT_EQ(physics.velocityIterations(), 8);
  EXPECT_EQ(physics.positionIterations(), 3);
  // Falling the 2 units from y = 3 to y = 1 takes about 0.64 s, or 32 steps; the rest of the 100
  // lets the box settle before its speed is checked.
  steps(100);
  EXPECT_NEAR(box.position().y, 1.0f, 0.05f);
  EXPECT_NEAR(box.position().x, 0.0f, 1e-3f);
  EXPECT_FLOAT_EQ(box.position().z, 2.5f);
  EXPECT_NEAR(box.get<Rigidbody>()->velocity().y, 0.0f, 0.05f);
}

// The parent is moved and turned so that local and world coordinates differ clearly. If the body's
// pose were stored as a local one, a part resting at (0, 1) would show up near (9.5, 0.87)
// instead.
TEST_F(PhysicsTest, ChildBodiesAreWrittenBackInWorldSpace) {
  makeFloor();
  auto& root = world.create("Perso");
  root.setPosition(Vec3(10, 0, 0));
  root.setRotation(30);
  auto& part = world.create("Part", &root);
  part.setPosition(Vec3(0, 3, 0));
  part.setRotation(0);
  part.add<Rigidbody>();
  part.add<BoxCollider>();
  steps(100);
  EXPECT_NEAR(part.position().x, 0.0f, 0.05f);
  EXPECT_NEAR(part.position().y, 1.0f, 0.05f);
  // A square may come to rest on any of its faces, so only the distance to the nearest quarter
  // turn counts: 89.8 degrees leaves -0.2 and passes.
  EXPECT_NEAR(std::remainder(part.rotation(), 90.0f), 0.0f, 0.5f);
  EXPECT_NEAR(part.get<Rigidbody>()->position().x, part.position().x, 1e-4f);
}

TEST_F(PhysicsTest, CodeMovingAnObjectTeleportsItsBody) {
  makeFloor();
  auto& box = makeBox("Box", {0, 1});
  steps(20);
  // Sets the object, not the body. The two reads below happen before any step, so the body has to
  // take over the new pose when it is read and not only when the world advances.
  box.setPosition(Vec2(5, 4));
  box.setRotation(45);
  auto* rb = box.get<Rigidbody>();
  EXPECT_NEAR(rb->position().x, 5.0f, 1e-5f);  // read picks up the move
  EXPECT_NEAR(rb->rotation(), 45.0f, 1e-3f);
  steps(1);
  EXPECT_NEAR(box.position().x, 5.0f, 0.01f);
  // One step of gravity gives 0.196 units/s and moves the box down about 0.004, so y must be just
  // under 4. A body still at its old place would leave y near 1.
  EXPECT_LT(box.position().y, 4.0f);
  EXPECT_GT(box.position().y, 3.9f);
}

// Runs one scene twice in separate worlds and compares the floats exactly, without a tolerance.
// Any dependence on addresses, leftover state or unordered iteration that reaches the results
// makes it fail.
TEST_F(PhysicsTest, SameScriptGivesTheSameRun) {
  auto run = [] {
    World w;
    auto& floor = w.create("Floor");
    floor.add<BoxCollider>().setSize({40, 1});
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 6; ++i) {
      auto& b = w.create("B");
      // Neighbours start about 1.14 apart while their radii add up to 0.8, so nothing overlaps at
      // first. The sideways shift makes the circles land off centre on each other and roll, which
      // makes the result sensitive to contact order.
      b.setPosition(Vec3(0.3f * static_cast<float>(i), 2.0f + 1.1f * static_cast<float>(i), 0));
      b.setRotation(7.0f * static_cast<float>(i));
      b.add<Rigidbody>();
      b.add<CircleCollider>().setRadius(0.4f);
      boxes.push_back(&b);
    }
    for (int i = 0; i < 150; ++i) w.stepFrame();
    std::vector<float> out;
    for (auto* b : boxes) {
      out.push_back(b->position().x);
      out.push_back(b->position().y);
      out.push_back(b->rotation());
    }
    return out;
  };
  EXPECT_EQ(run(), run());
}

// ---------------------------------------------------------- the matrix

struct MatrixCase {
  // The pair given to setLayersCollide. The box is on kBlue and the floor on kGround in every
  // case, so only a pair naming both of them may change the outcome.
  int a, b;
  bool collide;
  bool boxRests;
};

// Each case builds its own World because the matrix belongs to the world, and a pair switched off
// in one case would otherwise stay off in the next.
TEST_F(PhysicsTest, CollisionMatrixDecidesWhatPassesThrough) {
  const MatrixCase cases[] = {
      {kBlue, kGround, true, true},
      {kBlue, kGround, false, false},
      {kGround, kBlue, false, false},  // symmetric
      {kBlue, kRed, false, true},      // another pair leaves this one alone
  };
  for (const auto& c : cases) {
    World w;
    w.physics().setLayersCollide(c.a, c.b, c.collide);
    // Asks with the layers swapped, so a matrix that stored only one direction would fail here.
    EXPECT_EQ(w.physics().layersCollide(c.b, c.a), c.collide);
    auto& floor = w.create("Floor");
    floor.setLayer(kGround);
    floor.add<BoxCollider>().setSize({40, 1});
    auto& box = w.create("Box");
    box.setLayer(kBlue);
    box.setPosition(Vec2(0, 2));
    box.add<Rigidbody>();
    box.add<BoxCollider>();
    for (int i = 0; i < 60; ++i) w.stepFrame();
    if (c.boxRests) {
      EXPECT_NEAR(box.position().y, 1.0f, 0.05f) << c.a << "/" << c.b;
    } else {
      // In 1.2 s of free fall the box drops about 7 units from y = 2, far below -1, so a box
      // merely slowed by the floor cannot pass for one that went through.
      EXPECT_LT(box.position().y, -1.0f) << c.a << "/" << c.b;
    }
  }
}

TEST_F(PhysicsTest, MatrixAndLayerChangesApplyToShapesAlreadyTouching) {
  makeFloor();
  auto& box = makeBox("Box", {0, 1});
  steps(100);
  // The sleep check is a precondition: with the box asleep, the changes below have to wake it and
  // drop the existing contact, otherwise it would stay hanging at y = 1.
  ASSERT_FALSE(box.get<Rigidbody>()->isAwake());  // resting bodies sleep
  physics.setLayersCollide(kRed, kGround, false);
  box.setLayer(kRed);  // now on a layer that passes through the floor
  steps(40);
  // Falling freely for 40 steps (0.8 s) covers about 3.1 units, so from y = 1 the box ends near
  // -2.
  EXPECT_LT(box.position().y, -1.0f);
  EXPECT_EQ(physics.collisionMask(kRed) & bit(kGround), 0u);
}

TEST_F(PhysicsTest, MovingSceneryWakesWhatRestsOnIt) {
  makeFloor();
  auto& shelf = world.create("Shelf");
  shelf.setPosition(Vec2(0, 3));
  // The shelf's top is at 3.1, exactly the bottom of a unit box at 3.6, so the box starts out
  // resting and has time to fall asleep.
  shelf.add<BoxCollider>().setSize({2, 0.2f});
  auto& box = makeBox("Box", {0, 3.6f});
  steps(100);
  ASSERT_FALSE(box.get<Rigidbody>()->isAwake());
  shelf.setPosition(Vec2(5, 3));  // pulled away by code
  // The drop from 3.6 to 1.0 takes about 0.73 s, or 37 steps. If moving the shelf did not wake the
  // box, it would still be at 3.6.
  steps(60);
  EXPECT_NEAR(box.position().y, 1.0f, 0.05f);
  // The shelf now spans y = 0.9 to 1.1, inside a box that spans 0.5 to 1.5. Resting on top of it
  // puts the box centre at 1.1 + 0.5 = 1.6, hence the check for more than 1.5.
  shelf.setPosition(Vec2(0, 1.0f));  // pushed into the resting box
  steps(30);
  EXPECT_GT(box.position().y, 1.5f);
}

// -------------------------------------------------------------- contacts

TEST_F(PhysicsTest, ContactBeginCarriesTheOtherSidePointsAndVelocity) {
  auto& floor = makeFloor();
  // Both sides get a recorder, because one contact has to be reported to each object with the
  // other one's data.
  auto& floorLog = floor.add<Recorder>();
  auto& box = makeBox("Box", {0, 2});
  box.setTag("membre");
  auto& boxLog = box.add<Recorder>();
  steps(60);
  ASSERT_EQ(boxLog.count("begin"), 1);
  ASSERT_EQ(floorLog.count("begin"), 1);
  const Seen& b = boxLog.seen.front();
  EXPECT_EQ(b.otherName, "Floor");
  EXPECT_EQ(b.otherTag, "sol");
  EXPECT_EQ(b.otherLayer, kGround);
  EXPECT_FALSE(b.otherHasBody);
  // A box landing flat touches along its lower edge, which is described by two points, one near
  // each corner at x = -0.5 and 0.5. The limit of 0.55 leaves room for the solver's slack.
  ASSERT_EQ(b.points.size(), 2u);
  for (Vec2 p : b.points) {
    EXPECT_NEAR(p.y, 0.5f, 0.05f);
    EXPECT_LE(std::fabs(p.x), 0.55f);
  }
  // After falling 1 unit the box moves at about 4.4 units/s. Reading more than 3 shows that the
  // velocity dates from before the impact was resolved, since afterwards it would be near zero.
  EXPECT_GT(b.relativeVelocity.y, 3.0f);  // floor minus falling box: upward
  EXPECT_NEAR(b.normal.y, -1.0f, 1e-3f);  // from the box toward the floor
  const Seen& f = floorLog.seen.front();
  EXPECT_EQ(f.otherName, "Box");
  EXPECT_EQ(f.otherTag, "membre");
  EXPECT_TRUE(f.otherHasBody);
  // Each side measures the other relative to itself, so the two records hold the same speed with
  // opposite signs.
  EXPECT_FLOAT_EQ(f.relativeVelocity.y, -b.relativeVelocity.y);
  EXPECT_EQ(boxLog.count("enter"), 0);
  // The box still rests on the floor here, so no end may have been sent; the one expected further
  // down has to come from the lift.
  EXPECT_EQ(boxLog.count("end"), 0);

  box.setPosition(Vec2(0, 6));  // lifted clear
  steps(2);
  EXPECT_EQ(boxLog.count("end"), 1);
  EXPECT_EQ(floorLog.count("end"), 1);
}

// The body object has no collider of its own. Its only shape sits on a child, and both the child
// and the object that owns the body must hear of the contact, once each.
TEST_F(PhysicsTest, ChildColliderEventsReachTheBodyObjectToo) {
  makeFloor();
  auto& body = world.create("Body");
  body.setPosition(Vec2(0, 3));
  body.add<Rigidbody>();
  auto& bodyLog = body.add<Recorder>();
  auto& foot = world.create("Foot", &body);
  foot.setLocalPosition(Vec3(0, -1, 0));
  foot.add<CircleCollider>().setRadius(0.25f);
  auto& footLog = foot.add<Recorder>();
  // Checked before any step: a collider with no Rigidbody on its own object attaches to the one on
  // its parent.
  EXPECT_EQ(foot.get<CircleCollider>()->attachedBody(), body.get<Rigidbody>());
  steps(80);
  EXPECT_EQ(footLog.count("begin"), 1);
  EXPECT_EQ(bodyLog.count("begin"), 1);
  // The height adds up as floor top 0.5, circle radius 0.25 and the foot's offset of 1, so the
  // body rests at 1.75.
  EXPECT_NEAR(body.position().y, 0.5f + 0.25f + 1.0f, 0.05f);
}

TEST_F(PhysicsTest, TriggerEnterStayExitInOrder) {
  makeFloor();
  auto& zone = world.create("Zone");
  // The zone spans y = 5 to 7. A unit box dropped from 9 enters when its centre passes 7.5 and is
  // out again below 4.5, well before it lands at 1.
  zone.setPosition(Vec2(0, 6));
  zone.setLayer(kGround);
  auto& zc = zone.add<BoxCollider>();
  zc.setSize({4, 2});
  zc.setTrigger(true);
  auto& zoneLog = zone.add<Recorder>();
  auto& box = makeBox("Box", {0, 9});
  auto& boxLog = box.add<Recorder>();
  steps(120);
  EXPECT_EQ(zoneLog.count("enter"), 1);
  EXPECT_EQ(zoneLog.count("exit"), 1);
  EXPECT_EQ(boxLog.count("enter"), 1);
  EXPECT_EQ(boxLog.count("exit"), 1);
  EXPECT_EQ(boxLog.count("begin"), 1);  // the floor, not the trigger
  EXPECT_NEAR(box.position().y, 1.0f, 0.05f);
  // enter, stays on each following step, exit.
  std::vector<Seen> z;
  // Keeps only the trigger events, in the order they came, so that first, middle and last entries
  // can be checked by position.
  for (auto& s : zoneLog.seen)
    if (s.kind != "begin") z.push_back(s);
  // At least three entries are needed: with fewer, the loop below would have no stay to look at
  // and would pass without checking anything.
  ASSERT_GE(z.size(), 3u);
  EXPECT_EQ(z.front().kind, "enter");
  EXPECT_EQ(z.back().kind, "exit");
  EXPECT_TRUE(z.front().points.empty());
  // Skips the first and last entries, which are the enter and the exit. Comparing each stay with
  // the entry before it also ties the first stay to the step right after the enter.
  for (size_t i = 1; i + 1 < z.size(); ++i) {
    EXPECT_EQ(z[i].kind, "stay");
    EXPECT_EQ(z[i].step, z[i - 1].step + 1);
  }
  EXPECT_EQ(z.front().otherName, "Box");
}

TEST_F(PhysicsTest, HidingOneSideEndsItsContactOnTheOther) {
  auto& floor = makeFloor();
  auto& floorLog = floor.add<Recorder>();
  auto& box = makeBox("Box", {0, 1.2f});
  steps(20);
  ASSERT_EQ(floorLog.count("begin"), 1);
  // The box itself can no longer take part in a step, but the floor still has to be told that the
  // contact ended.
  box.setActive(false);
  steps(1);
  EXPECT_EQ(floorLog.count("end"), 1);
  box.setActive(true);
  // Showing the box makes a new contact, not a continuation of the old one, so the floor counts a
  // second begin.
  steps(5);
  EXPECT_EQ(floorLog.count("begin"), 2);
}

// A component that removes things from inside its contact hook.
class Wrecker : public Component {
  FM_COMPONENT(Wrecker)
 public:
  enum Mode { DestroySelf, DestroyOther, HideOther, HideSelf };
  // Chosen by the test after add(), before the first step. It decides which side goes and whether
  // it is destroyed or only hidden.
  Mode mode = DestroySelf;
  int hits = 0;
  void onContactBegin(const Contact& c) override {
    // Counted before the switch, because the cases may remove the very object this component
    // belongs to; after the switch no member is touched.
    ++hits;
    switch (mode) {
      case DestroySelf:
        world().destroy(object());
        break;
      case DestroyOther:
        world().destroy(*c.otherObject);
        break;
      case HideOther:
        c.otherObject->setActive(false);
        break;
      case HideSelf:
        object().setActive(false);
        break;
    }
  }
};

// Runs each mode in a fresh world and checks both the state left behind and the events sent. The
// main point is that the event loop survives objects disappearing while it is still delivering.
TEST_F(PhysicsTest, HooksMayDestroyOrHideEitherSide) {
  const Wrecker::Mode modes[] = {Wrecker::DestroySelf, Wrecker::DestroyOther, Wrecker::HideOther,
                                 Wrecker::HideSelf};
  for (auto mode : modes) {
    World w;
    auto& floor = w.create("Floor");
    floor.add<BoxCollider>().setSize({40, 1});
    auto& floorLog = floor.add<Recorder>();
    // Two boxes land in the same step, so events for a removed object are
    // still queued behind the one that removed it.
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 2; ++i) {
      auto& b = w.create("Box" + std::to_string(i));
      // Same height and size but 3 units apart, so the boxes land together without touching each
      // other.
      b.setPosition(Vec2(3.0f * static_cast<float>(i), 1.5f));
      b.add<Rigidbody>();
      b.add<BoxCollider>();
      b.add<Wrecker>().mode = mode;
      b.add<Recorder>();
      boxes.push_back(&b);
    }
    // Taken while floor and boxes all exist. A collider without a Rigidbody has a static body of
    // its own, so destroying the floor lowers the count by one and destroying both boxes lowers it
    // by two.
    int before = w.physics().bodyCount();
    for (int i = 0; i < 60; ++i) w.stepFrame();
    switch (mode) {
      case Wrecker::DestroySelf:
        EXPECT_EQ(w.physics().bodyCount(), before - 2);
        // The pointers in boxes are stale in this mode, so the check goes by name. The floor's
        // recorder must still have heard both landings although each box destroyed itself on
        // contact.
        EXPECT_EQ(w.find("Box0"), nullptr);
        EXPECT_EQ(floorLog.count("begin"), 2);
        break;
      case Wrecker::DestroyOther:
        // The floor is gone here, and its recorder with it, so this case must not read floor or
        // floorLog.
        EXPECT_EQ(w.find("Floor"), nullptr);
        EXPECT_EQ(w.physics().bodyCount(), before - 1);
        EXPECT_LT(boxes[0]->position().y, -1.0f);  // nothing to stand on
        break;
      case Wrecker::HideOther:
        // A hidden floor still exists, unlike a destroyed one, so its reference may be used.
        EXPECT_FALSE(floor.activeSelf());
        EXPECT_LT(boxes[1]->position().y, -1.0f);
        break;
      case Wrecker::HideSelf:
        EXPECT_FALSE(boxes[0]->activeSelf());
        EXPECT_FALSE(boxes[1]->activeSelf());
        // The floor gets an end for each box that hid itself, even though the hiding happened
        // inside the begin hook.
        EXPECT_EQ(floorLog.count("end"), 2);
        EXPECT_EQ(w.physics().overlapPoint(boxes[0]->position().xy()), nullptr);
        break;
    }
  }
}

// ----------------------------------------------------------------- query

TEST_F(PhysicsTest, PointQueryFindsTheColliderAtAPoint) {
  // No step is taken anywhere in this test, so every answer has to come from shapes that are up to
  // date as soon as they are added or moved.
  auto& floor = makeFloor();
  auto& box = makeBox("Box", {0, 5});
  box.get<Rigidbody>()->setBodyType(BodyType::Kinematic);
  auto& zone = world.create("Zone");
  zone.setPosition(Vec2(10, 5));
  zone.add<CircleCollider>().setTrigger(true);

  EXPECT_EQ(physics.overlapPoint({3, 0}), floor.get<Collider>());
  // The box spans x from -0.5 to 0.5 and y from 4.5 to 5.5, so this point lies just inside its
  // upper right corner.
  EXPECT_EQ(physics.overlapPoint({0.4f, 5.4f}), box.get<Collider>());
  EXPECT_EQ(physics.overlapPoint({10.3f, 5}), zone.get<Collider>());  // triggers count
  EXPECT_EQ(physics.overlapPoint({0, 3}), nullptr);
  // All layers but the floor's: the point is inside the floor, yet the mask leaves nothing to
  // find.
  EXPECT_EQ(physics.overlapPoint({3, 0}, kAllLayers & ~bit(kGround)), nullptr);

  // Moved by code, no step in between (the menu runs with time stopped).
  zone.setPosition(Vec2(-10, 5));
  EXPECT_EQ(physics.overlapPoint({-10, 5}), zone.get<Collider>());
  EXPECT_EQ(physics.overlapPoint({10, 5}), nullptr);
}

// Overlapping colliders are ranked by the z of their objects, and the smaller z wins: -1 is nearer
// the viewer than 5.
TEST_F(PhysicsTest, PointQueryPrefersTheColliderNearestTheViewer) {
  auto& back = world.create("Back");
  back.setPosition(Vec3(0, 0, 5));
  back.add<BoxCollider>().setSize({4, 4});
  auto& front = world.create("Front");
  front.setPosition(Vec3(0, 0, -1));
  front.add<BoxCollider>().setSize({2, 2});
  EXPECT_EQ(physics.overlapPoint({0, 0}), front.get<Collider>());
  // x = 1.5 lies beyond the front box's half width of 1 but within the back box's half width of 2.
  EXPECT_EQ(physics.overlapPoint({1.5f, 0}), back.get<Collider>());
  auto all = physics.overlapPointAll({0, 0});
  ASSERT_EQ(all.size(), 2u);
  // The list runs from nearest to farthest, so the back box comes second.
  EXPECT_EQ(all[1], back.get<Collider>());
  front.get<Collider>()->setEnabled(false);
  EXPECT_EQ(physics.overlapPoint({0, 0}), back.get<Collider>());
}

// ----------------------------------------------------------- constraints

struct FreezeCase {
  // Input bits, followed by what should still be free to move. The flags are compared with whether
  // the object really moved, so a wrongly frozen axis fails just like a wrongly free one.
  int bits;
  bool xMoves, yMoves, turns;
};

TEST_F(PhysicsTest, ConstraintsHoldEachFrozenAxisUnderForce) {
  const FreezeCase cases[] = {
      {constraint::kNone, true, true, true},
      {constraint::kFreezeX, false, true, true},
      {constraint::kFreezeY, true, false, true},
      {constraint::kFreezePosition, false, false, true},
      {constraint::kFreezeRotation, true, true, false},
      {constraint::kFreezeX | constraint::kFreezeRotation, false, true, false},
      {constraint::kFreezeAll, false, false, false},
  };
  for (const auto& c : cases) {
    World w;
    // Without gravity the velocity and forces set here are the only causes of movement, so both
    // axes can be judged alike.
    w.physics().setGravity({0, 0});
    auto& o = w.create("Box");
    o.setPosition(Vec2(1, 2));
    auto& rb = o.add<Rigidbody>();
    o.add<BoxCollider>();
    rb.setConstraints(c.bits);
    EXPECT_EQ(rb.constraints(), c.bits);  // written at once
    rb.setVelocity({1, 1});               // a frozen axis ignores it
    for (int i = 0; i < 30; ++i) {
      rb.addForce({5, 0});
      // The offset is added in world axes to the current position, so the lever arm stays 0.5 to
      // the right as the box moves and turns. The torque is 0.5 * 5 = 2.5, counter-clockwise.
      rb.addForceAtPosition({0, 5}, rb.position() + Vec2(0.5f, 0));  // also turns it
      w.stepFrame();
    }
    std::string label = "bits " + std::to_string(c.bits);
    EXPECT_EQ(std::fabs(o.position().x - 1.0f) > 0.1f, c.xMoves) << label;
    EXPECT_EQ(std::fabs(o.position().y - 2.0f) > 0.1f, c.yMoves) << label;
    EXPECT_EQ(std::fabs(o.rotation()) > 1.0f, c.turns) << label;
    // The 0.1 threshold above only tells moving from not moving. A frozen axis must also show no
    // slow drift, so its coordinate is compared at float precision.
    if (!c.xMoves) {
      EXPECT_FLOAT_EQ(o.position().x, 1.0f) << label;
    }
    if (!c.yMoves) {
      EXPECT_FLOAT_EQ(o.position().y, 2.0f) << label;
    }
  }
}

TEST_F(PhysicsTest, FrozenAnchorHoldsAHangingBodyThenLetsGo) {
  auto& anchorObj = world.create("Anchor");
  anchorObj.setPosition(Vec2(0, 5));
  auto& anchor = anchorObj.add<Rigidbody>();
  anchorObj.add<CircleCollider>().setRadius(0.2f);
  anchor.setConstraints(constraint::kFreezeAll);
  auto& arm = world.create("Arm");
  arm.setPosition(Vec2(1, 5));
  arm.add<Rigidbody>().setMass(5);
  arm.add<BoxCollider>().setSize({1.6f, 0.2f});
  auto& hinge = arm.add<HingeJoint>();
  // The anchor is in the arm's own axes: from a centre at (1, 5), (-1, 0) gives the world point
  // (0, 5), which is the centre of the anchor object.
  hinge.setAnchor({-1, 0});
  hinge.setConnectedBody(&anchor);
  steps(100);
  EXPECT_FLOAT_EQ(anchorObj.position().x, 0.0f);
  EXPECT_FLOAT_EQ(anchorObj.position().y, 5.0f);
  EXPECT_LT(arm.position().y, 4.5f);  // swung down
  // The arm's centre starts 1 unit from the pin and has to stay on that circle while it swings.
  EXPECT_NEAR(distance(arm.position().xy(), {0, 5}), 1.0f, 0.05f);
  anchor.setConstraints(constraint::kNone);
  steps(30);
  EXPECT_LT(anchorObj.position().y, 3.0f);  // falls with the arm
}

TEST_F(PhysicsTest, MovingAFrozenBodyByCodeHoldsItAtTheNewPlace) {
  world.physics().setGravity({0, -9.81f});
  auto& o = world.create("Box");
  o.setPosition(Vec2(0, 5));
  auto& rb = o.add<Rigidbody>();
  o.add<BoxCollider>();
  // Only y is frozen, so gravity pulls against the hold throughout. Nothing pushes along x, which
  // is why x can be checked too.
  rb.setConstraints(constraint::kFreezeY);
  steps(10);
  EXPECT_FLOAT_EQ(o.position().y, 5.0f);
  // The held height has to move with the object. If the body remembered 5 as its place, it would
  // be pulled back there during the next steps.
  o.setPosition(Vec2(2, 8));
  steps(10);
  EXPECT_FLOAT_EQ(o.position().y, 8.0f);
  EXPECT_FLOAT_EQ(o.position().x, 2.0f);
}

struct PushCase {
  const char* what;
  float mass;
  float rotation;
  // When true, the push is given in the body's own axes and turns with its rotation; otherwise it
  // is in world axes.
  bool bodyAxes;
  bool impulse;
  Vec2 push;
  Vec2 velocityAfter;  // after one step of 0.02 s
};

// A force changes velocity by force / mass * step time: 10 / 2 * 0.02 = 0.1, or 0.025 at mass 8.
// An impulse leaves out the time: 3 / 2 = 1.5. In body axes, a turn of 90 degrees sends (10, 0) to
// (0, 10), and 180 degrees flips the sign.
TEST_F(PhysicsTest, ForcesAndImpulsesScaleWithMassAndAxes) {
  const PushCase cases[] = {
      {"force, world axes", 2, 0, false, false, {10, 0}, {0.1f, 0}},
      {"force, body axes", 2, 90, true, false, {10, 0}, {0, 0.1f}},
      {"force on a heavier body", 8, 0, false, false, {10, 0}, {0.025f, 0}},
      {"impulse, world axes", 2, 0, false, true, {3, 0}, {1.5f, 0}},
      {"impulse, body axes", 2, 180, true, true, {3, 0}, {-1.5f, 0}},
  };
  for (const auto& c : cases) {
    World w;
    w.physics().setGravity({0, 0});
    auto& o = w.create("Box");
    o.setRotation(c.rotation);
    auto& rb = o.add<Rigidbody>();
    rb.setAngularDrag(0);
    o.add<BoxCollider>();
    rb.setMass(c.mass);
    if (c.impulse)
      rb.addImpulse(c.push, c.bodyAxes);
    else
      rb.addForce(c.push, c.bodyAxes);
    w.stepFrame();
    EXPECT_NEAR(rb.velocity().x, c.velocityAfter.x, 1e-4f) << c.what;
    EXPECT_NEAR(rb.velocity().y, c.velocityAfter.y, 1e-4f) << c.what;
    w.stepFrame();  // a force lasts one step; the velocity it gave stays
    EXPECT_NEAR(rb.velocity().x, c.velocityAfter.x, 1e-4f) << c.what;
    EXPECT_NEAR(rb.velocity().y, c.velocityAfter.y, 1e-4f) << c.what;
  }
}

// Four boxes, 5 units apart so that they never touch, each show one setting alone.
TEST_F(PhysicsTest, GravityScaleDragAndTorqueShapeTheMotion) {
  auto& floating = makeBox("Floating", {0, 5});
  floating.get<Rigidbody>()->setGravityScale(0);
  auto& heavy = makeBox("Falling", {5, 5});
  heavy.get<Rigidbody>()->setGravityScale(2);
  auto& dragged = makeBox("Dragged", {10, 5});
  dragged.get<Rigidbody>()->setGravityScale(0);
  dragged.get<Rigidbody>()->setDrag(5);
  dragged.get<Rigidbody>()->setVelocity({4, 0});
  auto& spun = makeBox("Spun", {15, 5});
  spun.get<Rigidbody>()->setGravityScale(0);
  spun.get<Rigidbody>()->addTorque(30);
  steps(1);
  EXPECT_EQ(floating.get<Rigidbody>()->velocity(), Vec2(0, 0));
  // Gravity scale 2 for one step gives -2 * 9.81 * 0.02, about -0.392.
  EXPECT_NEAR(heavy.get<Rigidbody>()->velocity().y, -2 * 9.81f * 0.02f, 1e-4f);
  // Drag divides the velocity by 1 + step time * drag, here 1.1, on every step: 4 becomes about
  // 3.64 after the first.
  EXPECT_NEAR(dragged.get<Rigidbody>()->velocity().x, 4.0f / (1.0f + 0.02f * 5.0f), 1e-4f);
  EXPECT_GT(spun.get<Rigidbody>()->angularVelocity(), 1.0f);  // counter-clockwise
  steps(24);
  EXPECT_FLOAT_EQ(floating.position().y, 5.0f);
  // One step plus 24 more makes 25 divisions by 1.1, which leaves about 0.37 of the original 4.
  EXPECT_NEAR(dragged.get<Rigidbody>()->velocity().x, 4.0f / std::pow(1.1f, 25.0f), 1e-3f);
  EXPECT_GT(spun.rotation(), 5.0f);
}

// ---------------------------------------------------------------- moves

TEST_F(PhysicsTest, KinematicMoveArrivesOnTheNextStepAndStops) {
  auto& o = world.create("Platform");
  o.setPosition(Vec2(0, 5));
  auto& rb = o.add<Rigidbody>();
  rb.setBodyType(BodyType::Kinematic);
  o.add<BoxCollider>();
  // Only stores a target. Covering this distance within a single 0.02 s step would take about 112
  // units/s, while the half-unit move further down needs 25, so the test covers both a long and a
  // short move.
  rb.movePosition({2, 6});
  rb.moveRotation(90);
  EXPECT_EQ(o.position().xy(), Vec2(0, 5));  // nothing before the step
  steps(1);
  EXPECT_NEAR(o.position().x, 2.0f, 1e-4f);
  EXPECT_NEAR(o.position().y, 6.0f, 1e-4f);
  EXPECT_NEAR(o.rotation(), 90.0f, 1e-3f);
  // Whatever speed carried the body there must be gone after the step; the three idle steps that
  // follow would otherwise take it past the target.
  EXPECT_EQ(rb.velocity(), Vec2(0, 0));
  EXPECT_EQ(rb.angularVelocity(), 0.0f);
  steps(3);
  EXPECT_NEAR(o.position().x, 2.0f, 1e-4f);
  rb.movePosition({2.5f, 6});  // a short move goes by velocity
  steps(1);
  EXPECT_NEAR(o.position().x, 2.5f, 1e-4f);
  EXPECT_EQ(rb.velocity(), Vec2(0, 0));
}

TEST_F(PhysicsTest, DynamicMoveArrivesAndKeepsItsVelocity) {
  auto& o = world.create("Point");
  o.setPosition(Vec2(0, 5));
  auto& rb = o.add<Rigidbody>();
  o.add<CircleCollider>();
  rb.setVelocity({1, 0});
  rb.setDrag(2);
  // The body's own velocity of 1 would cover only 0.02 in a step, so reaching 0.5 has to come from
  // the move.
  rb.movePosition({0.5f, 5});
  steps(1);
  EXPECT_NEAR(o.position().x, 0.5f, 1e-4f);
  EXPECT_NEAR(o.position().y, 5.0f, 1e-4f);  // gravity skipped on a moved step
  // Compared exactly: drag 2 would have slowed the body to about 0.96. Both the velocity and the
  // drag setting must read as they did before the move.
  EXPECT_EQ(rb.velocity(), Vec2(1, 0));
  EXPECT_EQ(rb.drag(), 2.0f);
  // Steering every step: it goes where it is sent and never falls.
  for (int i = 0; i < 50; ++i) {
    // Each target builds on the last position reached, so 50 moves of 0.1 from 0.5 end at 5.5. A
    // move that fell short would add its error every time.
    rb.movePosition(rb.position() + Vec2(0.1f, 0));
    steps(1);
  }
  EXPECT_NEAR(o.position().x, 5.5f, 1e-3f);
  EXPECT_NEAR(o.position().y, 5.0f, 1e-3f);
  steps(10);
  EXPECT_LT(o.position().y, 5.0f);  // free again: falls
}

// ------------------------------------------------------------ force fields

class FieldTest : public PhysicsTest {
 protected:
  // With gravity off, a body that gains speed got it from a field.
  void SetUp() override { physics.setGravity({0, 0}); }
  // A radial field at the origin reaching 3 units.
  RadialForceField& makeRadial(std::uint32_t mask, float magnitude) {
    // The circle's radius is the field's reach, and being a trigger it detects bodies without
    // blocking them.
    auto& o = world.create("Field");
    o.setLayer(kBlueWeapon);
    o.add<CircleCollider>().setRadius(3);
    o.get<CircleCollider>()->setTrigger(true);
    auto& f = o.add<RadialForceField>();
    f.setMask(mask);
    f.setMagnitude(magnitude);
    return f;
  }
};

TEST_F(FieldTest, RadialFieldPushesOnlyLayersInItsMask) {
  auto& field = makeRadial(bit(kRed), 20);
  auto& red = makeBox("Red", {1, 0}, kRed, {0.5f, 0.5f});
  auto& blue = makeBox("Blue", {-1, 0}, kBlue, {0.5f, 0.5f});
  // Red and blue sit on either side of the centre within the radius of 3; this one has the right
  // layer but lies 6 units away.
  auto& far = makeBox("Far", {0, 6}, kRed, {0.5f, 0.5f});
  // The matrix says the field's layer and red never meet: the mask rules.
  physics.setLayersCollide(kBlueWeapon, kRed, false);
  steps(10);
  EXPECT_GT(red.get<Rigidbody>()->velocity().x, 0.5f);
  EXPECT_NEAR(red.get<Rigidbody>()->velocity().y, 0.0f, 1e-4f);
  EXPECT_EQ(blue.get<Rigidbody>()->velocity(), Vec2(0, 0));
  EXPECT_EQ(far.get<Rigidbody>()->velocity(), Vec2(0, 0));

  // Blue is already inside the field when the mask changes, so the push has to begin without it
  // leaving and entering again.
  field.setMask(bit(kBlue));
  EXPECT_TRUE(field.affectsLayer(kBlue));
  // Saved so that it can be compared exactly: with no gravity and no push, five more steps must
  // not alter it.
  Vec2 redV = red.get<Rigidbody>()->velocity();
  steps(5);
  EXPECT_LT(blue.get<Rigidbody>()->velocity().x, -0.2f);  // pushed away to -x
  EXPECT_EQ(red.get<Rigidbody>()->velocity(), redV);      // no longer pushed
}

TEST_F(FieldTest, NegativeMagnitudePullsAndAreaFieldPushesAlongItsAngle) {
  auto& field = makeRadial(kAllLayers, -20);
  auto& a = makeBox("A", {2, 0}, kRed, {0.5f, 0.5f});
  auto& zoneObj = world.create("Wind");
  // Placed 20 units away, beyond the radial field's reach of 3, so the two fields cannot act on
  // each other's box.
  zoneObj.setPosition(Vec2(20, 0));
  zoneObj.setRotation(90);
  auto& zc = zoneObj.add<BoxCollider>();
  zc.setSize({4, 4});
  zc.setTrigger(true);
  auto& wind = zoneObj.add<AreaForceField>();
  wind.setMagnitude(10);
  wind.setAngle(0);  // object axes: the object is turned to point up
  auto& b = makeBox("B", {20, 0}, kBlue, {0.5f, 0.5f});
  steps(5);
  // The box lies at +x from the centre, so being pulled in means a negative x velocity.
  EXPECT_LT(a.get<Rigidbody>()->velocity().x, -0.2f);
  EXPECT_NEAR(b.get<Rigidbody>()->velocity().x, 0.0f, 1e-4f);
  EXPECT_GT(b.get<Rigidbody>()->velocity().y, 0.5f);
  (void)field;
}

TEST_F(FieldTest, FieldTriggersFollowTheMaskAndSolidShapesTheMatrix) {
  // Magnitude 0 keeps the field from moving anything, which leaves only its events to check.
  auto& field = makeRadial(bit(kRed), 0);
  GameObject& fo = field.object();
  fo.setPosition(Vec2(0, 0.8f));
  fo.add<Rigidbody>().setBodyType(BodyType::Kinematic);
  // The object now has two shapes, the trigger circle and this solid box, and the recorder hears
  // of both: the circle as enter, the box as begin.
  fo.add<BoxCollider>().setSize({0.5f, 0.5f});  // the field object's solid part
  auto& log = fo.add<Recorder>();
  // Mask and matrix disagree on both layers.
  physics.setLayersCollide(kBlueWeapon, kRed, false);
  makeBox("Red", {1, 0.8f}, kRed, {0.5f, 0.5f});
  makeBox("Blue", {-1, 0.8f}, kBlue, {0.5f, 0.5f});
  // Its top is at 0.57 and the solid part's bottom at 0.55, so the two overlap by 0.02. Red and
  // Blue are inside the circle but leave a gap of 0.5 to the solid part.
  makeBox("Under", {0, 0.32f}, kBlue, {0.5f, 0.5f});  // touches the solid part
  steps(3);
  std::vector<std::string> entered;
  for (auto& s : log.seen)
    if (s.kind == "enter") entered.push_back(s.otherName);
  // Blue and Under are inside the circle too, and the matrix would let them through, but the mask
  // names red alone.
  EXPECT_EQ(entered, (std::vector<std::string>{"Red"}));
  ASSERT_EQ(log.count("begin"), 1);  // the solid part meets blue by the matrix
  for (auto& s : log.seen) {
    if (s.kind == "begin") {
      EXPECT_EQ(s.otherName, "Under");
    }
  }
}

// ---------------------------------------------------------------- joints

class HingeTest : public PhysicsTest {
 protected:
  // A bar pinned to the world by its left end at (0, 5), level at first.
  HingeJoint& makePendulum() {
    // The bar is 2 long with its centre at (1, 5), so the local anchor (-1, 0) is its left end at
    // (0, 5). No connected body is set, which pins it to the world.
    auto& bar = world.create("Bar");
    bar.setPosition(Vec2(1, 5));
    bar.add<Rigidbody>();
    bar.add<BoxCollider>().setSize({2, 0.2f});
    auto& h = bar.add<HingeJoint>();
    h.setAnchor({-1, 0});
    return h;
  }
};

TEST_F(HingeTest, LimitsHoldAndCanBeChangedWhileRunning) {
  auto& h = makePendulum();
  h.setUseLimits(true);
  h.setLimits(-30, 30);
  steps(100);
  ASSERT_TRUE(h.isConnected());
  EXPECT_NEAR(h.angle(), -30.0f, 2.0f);  // falls clockwise onto the lower limit
  EXPECT_NEAR(h.object().rotation(), h.angle(), 0.01f);
  // The lower limit goes first so that the range is never inverted: -30..30 becomes -60..30, then
  // -60..-50. Setting the upper one first would pass through -30..-50.
  h.setLowerAngle(-60);
  h.setUpperAngle(-50);
  EXPECT_FLOAT_EQ(h.lowerAngle(), -60.0f);
  steps(100);
  EXPECT_GE(h.angle(), -62.0f);
  EXPECT_LE(h.angle(), -48.0f);
  // Without limits the bar is free to fall past -60 toward hanging straight down at -90.
  h.setUseLimits(false);
  steps(100);
  EXPECT_LT(h.angle(), -70.0f);
  // The pin never moves.
  Vec2 pin = h.object().toWorld({-1, 0});
  EXPECT_NEAR(pin.x, 0.0f, 0.02f);
  EXPECT_NEAR(pin.y, 5.0f, 0.02f);
}

TEST_F(HingeTest, MotorTurnsAtItsSpeed) {
  physics.setGravity({0, 0});
  auto& h = makePendulum();
  h.setUseMotor(true);
  h.setMotorSpeed(90);
  // A torque large enough to bring the bar up to speed almost at once; a slow start would leave it
  // short of 90 degrees after the second.
  h.setMaxMotorTorque(1000);
  steps(50);  // one second
  EXPECT_NEAR(h.angle(), 90.0f, 3.0f);
  EXPECT_NEAR(h.angularSpeed(), 90.0f, 1.0f);
}

// Both bodies start turned by 20 degrees, so the joint must read 0, not 20. After the limb is
// spun, the angle has to equal the difference between the two rotations.
TEST_F(HingeTest, AngleIsRelativeToTheConnectedBody) {
  physics.setGravity({0, 0});
  auto& base = world.create("Base");
  base.setPosition(Vec2(0, 0));
  base.setRotation(20);
  auto& baseRb = base.add<Rigidbody>();
  base.add<BoxCollider>();
  auto& limb = world.create("Limb");
  limb.setPosition(Vec2(0, 2));
  limb.setRotation(20);
  auto& limbRb = limb.add<Rigidbody>();
  limb.add<BoxCollider>();
  auto& h = limb.add<HingeJoint>();
  h.setAnchor({0, -1});
  h.setConnectedBody(&baseRb);
  EXPECT_EQ(h.connectedBody(), &baseRb);
  steps(1);
  EXPECT_NEAR(h.angle(), 0.0f, 0.01f);
  limbRb.setAngularVelocity(45);
  steps(20);
  EXPECT_NEAR(h.angle(), limb.rotation() - base.rotation(), 0.05f);
  // At 45 degrees/s for 0.4 s the limb could gain at most 18 degrees, and the base takes part of
  // the spin through the joint, so the check asks only for more than 5.
  EXPECT_GT(h.angle(), 5.0f);
}

TEST_F(HingeTest, AWholeTurnSetByCodeDoesNotWindTheJoint) {
  physics.setGravity({0, 0});
  auto& base = world.create("Base");
  auto& baseRb = base.add<Rigidbody>();
  base.add<BoxCollider>();
  auto& limb = world.create("Limb");
  limb.setPosition(Vec2(0, 2));
  limb.add<Rigidbody>();
  limb.add<BoxCollider>();
  auto& h = limb.add<HingeJoint>();
  h.setAnchor({0, -1});
  h.setConnectedBody(&baseRb);
  // The narrow limits make a mistake visible: if the joint counted the base's whole turn, it would
  // see 360 degrees against a limit of 10 and swing the limb around to correct it.
  h.setUseLimits(true);
  h.setLimits(-10, 10);
  steps(2);
  base.setRotation(base.rotation() - 360.0f);  // the same pose, as atan2 gives it
  steps(20);
  EXPECT_NEAR(h.angle(), 0.0f, 1.0f);
  // The limb may end up at 0 or a full turn away, both the same pose, so whole turns are removed
  // before comparing.
  EXPECT_NEAR(std::remainder(limb.rotation(), 360.0f), 0.0f, 1.0f);
  EXPECT_NEAR(limb.position().y, 2.0f, 0.01f);
}

TEST_F(HingeTest, JointsSurviveHideAndShow) {
  auto& h = makePendulum();
  GameObject& bar = h.object();
  steps(30);
  int joints = physics.jointCount();
  bar.setActive(false);
  steps(10);
  // Hiding the bar leaves the joint count as it was, so showing it again must not add a second
  // joint beside the first.
  EXPECT_EQ(physics.jointCount(), joints);
  bar.setActive(true);
  steps(30);
  EXPECT_TRUE(h.isConnected());
  EXPECT_NEAR(distance(bar.position().xy(), {0, 5}), 1.0f, 0.05f);
  h.setEnabled(false);  // a disabled joint lets go
  EXPECT_FALSE(h.isConnected());
  steps(30);
  EXPECT_LT(bar.position().y, 3.0f);
}

// A joint that cannot be made yet (its connected body is hidden) is
// tried again each step and made once that body shows, however long it
// waited; one whose body goes is made again on the next body.
TEST_F(HingeTest, AJointWaitingForItsConnectedBodyIsMadeOnceItShows) {
  auto& h = makePendulum();
  auto& post = world.create("Post");
  post.setPosition(Vec2(0, 5));
  auto& postBody = post.add<Rigidbody>();
  // The post stands exactly at the bar's pin, so the hinge can move from the world to the post
  // without a jump.
  postBody.setBodyType(BodyType::Static);
  post.add<BoxCollider>().setSize({0.2f, 0.2f});
  steps(5);
  // Hidden before it is connected, so the joint cannot be made at the moment setConnectedBody is
  // called.
  post.setActive(false);
  h.setConnectedBody(&postBody);
  steps(20);
  EXPECT_FALSE(h.isConnected());
  post.setActive(true);
  steps(1);
  EXPECT_TRUE(h.isConnected());
  // The bar's body goes, and the joint with it; a new body takes it back.
  GameObject& bar = h.object();
  // Destroys the Rigidbody component alone; the bar, its collider and its hinge stay, so h may
  // still be used.
  world.destroy(*bar.get<Rigidbody>());
  steps(3);
  EXPECT_FALSE(h.isConnected());
  bar.add<Rigidbody>();
  steps(1);
  EXPECT_TRUE(h.isConnected());
  // Taken after the joint is back, as the reference for the next 30 steps. Without a joint the bar
  // would drop about 1.8 units in that time.
  const Vec2 pinned = bar.toWorld({-1, 0});
  steps(30);
  EXPECT_LT(distance(bar.toWorld({-1, 0}), pinned), 0.05f) << "the bar hangs from the post";
}

TEST_F(PhysicsTest, DistanceJointKeepsItsLengthOrActsAsARope) {
  for (bool rope : {false, true}) {
    World w;
    auto& top = w.create("Top");
    top.setPosition(Vec2(0, 10));
    auto& topRb = top.add<Rigidbody>();
    topRb.setBodyType(BodyType::Static);
    auto& ball = w.create("Ball");
    ball.setPosition(Vec2(0, 8));
    ball.add<Rigidbody>();
    ball.add<CircleCollider>().setRadius(0.2f);
    auto& d = ball.add<DistanceJoint>();
    d.setMaxDistanceOnly(rope);
    d.setConnectedBody(&topRb);
    // No length is ever set: it comes from the gap between the ball at y = 8 and the top at y = 10
    // when the two are connected.
    EXPECT_FLOAT_EQ(d.distance(), 2.0f);
    // In 10 steps a free ball rises about 1.4, which brings it within 0.6 of the top. A rope
    // allows that, since it limits only the greatest distance, while a fixed length holds the ball
    // at 2.
    ball.get<Rigidbody>()->setVelocity({0, 8});  // thrown up
    for (int i = 0; i < 10; ++i) w.stepFrame();
    if (rope) {
      EXPECT_LT(distance(ball.position().xy(), {0, 10}), 1.5f);
    } else {
      EXPECT_NEAR(distance(ball.position().xy(), {0, 10}), 2.0f, 0.05f);
    }
  }
}

// -------------------------------------------------------------- colliders

TEST_F(PhysicsTest, CollidersFollowTheObjectsScaleWithoutEndingContacts) {
  makeFloor();
  auto& box = makeBox("Box", {0, 1});
  auto& log = box.add<Recorder>();
  steps(30);
  ASSERT_EQ(log.count("begin"), 1);
  // Grows the box from 1.1 to 2.0 times its size, a little each step, while it rests on the floor.
  // The contact has to last through every new size, so the end count must still be 0 afterwards.
  for (int i = 1; i <= 10; ++i) {
    float s = 1.0f + 0.1f * static_cast<float>(i);
    box.setLocalScale({s, s, 1});
    steps(1);
  }
  steps(30);
  EXPECT_NEAR(box.position().y, 0.5f + 1.0f, 0.05f);  // a 2x2 box now
  EXPECT_EQ(log.count("end"), 0);
  // 0.9 from the centre is inside the grown box's half width of 1 but would be outside the
  // original 0.5.
  EXPECT_EQ(physics.overlapPoint(box.position().xy() + Vec2(0.9f, 0)), box.get<Collider>());

  box.setLocalScale({0, 0, 1});  // no size, no shape
  steps(1);
  EXPECT_FALSE(box.get<Collider>()->hasShape());
  // The collider has to come back by itself once the scale is usable again, without being
  // re-enabled or added anew.
  box.setLocalScale({1, 1, 1});
  steps(1);
  EXPECT_TRUE(box.get<Collider>()->hasShape());
}

TEST_F(PhysicsTest, CircleRadiusAndOffsetScaleWithTheParent) {
  auto& root = world.create("Root");
  // Unequal scales tell the rules apart: the offset follows its own axis (1 * 2 = 2) while the
  // radius takes the larger scale (1 * 3 = 3). A radius scaled by x would end at 4 and miss the
  // point at 4.9.
  root.setLocalScale({2, 3, 1});
  auto& o = world.create("Ball", &root);
  o.setLocalPosition(Vec3(0, 0, 0));
  auto& c = o.add<CircleCollider>();
  c.setRadius(1);
  c.setOffset({1, 0});
  // Centre at x = 2, radius 3 (the larger scale).
  EXPECT_EQ(physics.overlapPoint({4.9f, 0}), &c);
  EXPECT_EQ(physics.overlapPoint({5.2f, 0}), nullptr);
  EXPECT_EQ(physics.overlapPoint({2, 2.9f}), &c);
}

TEST_F(PhysicsTest, ABodyAddedLaterTakesOverTheObjectsColliders) {
  makeFloor();
  auto& o = world.create("Crate");
  o.setPosition(Vec2(0, 3));
  auto& c = o.add<BoxCollider>();
  // Already includes the static body that the lone collider stands on, so adding a Rigidbody must
  // replace that body and leave the total unchanged.
  int bodies = physics.bodyCount();
  steps(5);
  EXPECT_EQ(c.attachedBody(), nullptr);
  EXPECT_FLOAT_EQ(o.position().y, 3.0f);  // static scenery stays
  auto& rb = o.add<Rigidbody>();
  EXPECT_EQ(c.attachedBody(), &rb);
  EXPECT_EQ(physics.bodyCount(), bodies);  // its own static body went
  steps(60);
  EXPECT_NEAR(o.position().y, 1.0f, 0.05f);
  // Removes only the Rigidbody. The collider loses its attached body but keeps a shape, and so
  // becomes scenery again.
  world.destroy(rb);
  steps(1);
  EXPECT_EQ(c.attachedBody(), nullptr);
  EXPECT_TRUE(c.hasShape());
}

// ---------------------------------------------------------- show and hide

TEST_F(PhysicsTest, HiddenBodyLeavesTheWorldAndComesBackWhereTheObjectIs) {
  makeFloor();
  auto& box = makeBox("Box", {0, 1});
  auto* rb = box.get<Rigidbody>();
  steps(20);
  // Given just before hiding so that a leftover would show: at 3 units/s the box would drift 3.6
  // units sideways during the last 60 steps.
  rb->setVelocity({3, 0});
  box.setActive(false);
  EXPECT_FALSE(rb->simulated());
  EXPECT_EQ(physics.overlapPoint({0, 1}), nullptr);
  // Moved while hidden, so on showing, the body has to be placed from the object and not from
  // where it was last simulated.
  box.setPosition(Vec2(6, 4));
  steps(10);
  EXPECT_EQ(box.position().xy(), Vec2(6, 4));  // hidden: not stepped
  box.setActive(true);
  EXPECT_TRUE(rb->simulated());
  EXPECT_EQ(rb->velocity(), Vec2(0, 0));  // a fresh start
  EXPECT_EQ(physics.overlapPoint({6, 4}), box.get<Collider>());
  steps(60);
  EXPECT_NEAR(box.position().x, 6.0f, 0.01f);
  EXPECT_NEAR(box.position().y, 1.0f, 0.05f);
}

TEST_F(PhysicsTest, TemplatesHaveNoBodiesAndCopiesGetTheirOwn) {
  makeFloor();
  auto& tpl = world.createTemplate("Shot");
  tpl.add<Rigidbody>().setGravityScale(0.5f);
  tpl.add<CircleCollider>().setRadius(0.3f);
  // Counted after the template is complete; the two steps that follow also give the world a chance
  // to make bodies for it, which it must not do.
  int bodies = physics.bodyCount();
  steps(2);
  EXPECT_EQ(physics.bodyCount(), bodies);
  EXPECT_FALSE(tpl.get<Rigidbody>()->simulated());
  auto& a = world.instantiate(tpl, Vec3(0, 4, 0), 0);
  // Copies the first copy instead of the template, so duplicating a live object must also produce
  // a separate body with the same settings.
  auto& b = world.instantiate(a, Vec3(3, 4, 0), 0);
  EXPECT_EQ(physics.bodyCount(), bodies + 2);
  EXPECT_FLOAT_EQ(b.get<Rigidbody>()->gravityScale(), 0.5f);
  steps(200);
  // Circles of radius 0.3 rest at 0.5 + 0.3 = 0.8. Half gravity makes the fall slower, about 57
  // steps, which the 200 steps cover.
  EXPECT_NEAR(a.position().y, 0.8f, 0.05f);
  EXPECT_NEAR(b.position().x, 3.0f, 0.01f);
  EXPECT_NEAR(b.position().y, 0.8f, 0.05f);
}

TEST_F(PhysicsTest, CopiedHingeConnectsToTheCopiedBody) {
  auto& rig = world.createTemplate("Rig");
  auto& upper = world.create("Upper", &rig);
  auto& upperRb = upper.add<Rigidbody>();
  upperRb.setBodyType(BodyType::Static);
  auto& lower = world.create("Lower", &rig);
  lower.setLocalPosition(Vec3(1, 0, 0));
  lower.add<Rigidbody>();
  lower.add<BoxCollider>().setSize({2, 0.2f});
  // The link points at a body inside the template. After copying it has to lead to the copy's own
  // Upper, not back to the template's, which has no simulated body to hold anything.
  lower.add<HingeJoint>().setConnectedBody(&upperRb);
  auto& copy = world.instantiate(rig, Vec3(0, 5, 0), 0);
  auto* h = copy.child("Lower")->get<HingeJoint>();
  ASSERT_NE(h->connectedBody(), nullptr);
  EXPECT_EQ(&h->connectedBody()->object(), copy.child("Upper"));
  steps(50);
  EXPECT_TRUE(h->isConnected());
  // Lower starts 1 unit to the right of Upper, which stands at (0, 5), and must keep that distance
  // if the joint really holds.
  EXPECT_NEAR(distance(copy.child("Lower")->position().xy(), {0, 5}), 1.0f, 0.05f);
}

// ---------------------------------------------------------------- fields

TEST_F(PhysicsTest, RegistryFieldsReadAndWriteTheLiveBody) {
  auto& box = makeBox("Box", {0, 3});
  Fields f;
  ASSERT_TRUE(describeByType(box, "body", f));
  // set() returns an empty string on success and a non-empty one when it refuses a value. The
  // reads below go to the component itself, so the field must write through to the body and not to
  // a copy.
  EXPECT_EQ(f.find("constraints")->set(Value(7)), "");
  EXPECT_TRUE(box.get<Rigidbody>()->freezeRotation());
  EXPECT_EQ(f.find("freezeY")->get(), Value(true));
  // A refused value must also change nothing: the axes are still frozen when the velocity is
  // written further down.
  EXPECT_NE(f.find("constraints")->set(Value(9)), "");
  EXPECT_EQ(f.find("bodyType")->set(Value("kinematic")), "");
  EXPECT_TRUE(box.get<Rigidbody>()->isKinematic());
  EXPECT_NE(f.find("bodyType")->set(Value("floating")), "");
  EXPECT_NE(f.find("mass")->set(Value("heavy")), "");
  EXPECT_EQ(f.find("velocity")->set(Value(Vec2(1, 2))), "");
  EXPECT_EQ(box.get<Rigidbody>()->velocity(), Vec2(0, 0));  // frozen axes
  Fields c;
  ASSERT_TRUE(describeByType(box, "collider", c));
  EXPECT_EQ(c.find("size")->set(Value(Vec2(3, 1))), "");
  EXPECT_EQ(box.get<BoxCollider>()->size(), Vec2(3, 1));
  // With the new width of 3 the box reaches x = 1.5. The old half width of 0.5 would miss this
  // point, so the shape must have been rebuilt without a step.
  EXPECT_EQ(physics.overlapPoint({1.4f, 3}), box.get<Collider>());
  EXPECT_EQ(c.find("enabled")->set(Value(false)), "");
  EXPECT_FALSE(box.get<Collider>()->hasShape());
}

TEST_F(HingeTest, HingeFieldsIncludeAReadOnlyAngle) {
  auto& h = makePendulum();
  Fields f;
  ASSERT_TRUE(describeByType(h.object(), "hinge", f));
  EXPECT_TRUE(f.find("angle")->readOnly);
  EXPECT_EQ(f.find("useLimits")->set(Value(true)), "");
  // The limits are set through fields alone, so the bar stopping at -10 shows that they reach the
  // running joint.
  EXPECT_EQ(f.find("lowerAngle")->set(Value(-10.0f)), "");
  EXPECT_EQ(f.find("upperAngle")->set(Value(10.0f)), "");
  steps(60);
  // std::get throws if the value holds another type, so this also checks that the angle is given
  // as a float.
  EXPECT_NEAR(std::get<float>(f.find("angle")->get().v), -10.0f, 2.0f);
}

}  // namespace
}  // namespace fm
