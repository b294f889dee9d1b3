// The teleport projectiles on a real fighter: the owner is made
// intangible, gathered where the projectile has flown and made solid
// again on the exact steps; parts with a lifetime of their own stay out;
// a projectile hidden early never leaves the owner intangible; a landing
// outside the arena or inside the floor keeps the fighter whole.
#include "weapons/ranged/teleport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fighter/destroy_in_time.h"
#include "scenes/arenas.h"
#include "weapons/ranged/teleport_rig.h"
#include "weapons/weapon_fixture.h"

namespace fm {
namespace {

using testing::Duel;
using testing::mountOf;
using testing::steps;

// Right after a gathering every part is within this of the chest.
constexpr float kGathered = 2.5f;

// Colliders of the fighter that are shown, split by their state.
struct ColliderCount {
  int on = 0;
  int off = 0;
};

ColliderCount countColliders(GameObject& root) {
  ColliderCount n;
  carry::forEachUnder<Collider>(root, [&](Collider& c) {
    if (!c.object().activeInHierarchy()) return;
    if (c.enabled())
      ++n.on;
    else
      ++n.off;
  });
  return n;
}

// The largest distance of any shown body part from the chest.
float spread(GameObject& root, GameObject& chest) {
  float d = 0.0f;
  carry::forEachUnder<Rigidbody>(root, [&](Rigidbody& b) {
    if (b.object().activeInHierarchy())
      d = std::max(d, distance(b.position(), chest.position().xy()));
  });
  return d;
}

// The mass-weighted velocity of the shown parts.
Vec2 meanVelocity(GameObject& root) {
  Vec2 momentum;
  float mass = 0.0f;
  carry::forEachUnder<Rigidbody>(root, [&](Rigidbody& b) {
    if (!b.object().activeInHierarchy()) return;
    momentum += b.velocity() * b.mass();
    mass += b.mass();
  });
  return mass > 0.0f ? momentum / mass : Vec2{};
}

class TeleportTest : public ::testing::Test {
 protected:
  Duel duel{true, false, -3.0f, 3.0f};
  World& w = duel.w;
  GameObject* holder = nullptr;
  GameObject* projectile = nullptr;

  void SetUp() override {
    testing::buildSettings(w);
    steps(w, 30);  // the fighter settles on the floor
  }

  GameObject& make(bool knife, Vec2 velocityAfter = {}) {
    WeaponMount m = mountOf(duel.blue, false, duel.arena);
    holder = &teleport_rig::poolHolder(w, m, "Teleportation");
    holder->setActive(true);
    projectile =
        &teleport_rig::buildTeleportProjectile(w, m, *holder, "teleport", knife, velocityAfter);
    // Held still where the test puts it.
    projectile->get<Rigidbody>()->setBodyType(BodyType::Kinematic);
    return *projectile;
  }

  void throwTo(Vec2 at) {
    projectile->setPosition(at);
    projectile->setActive(true);
  }

  GameObject& root() { return *duel.blue.root.get(); }
  GameObject& chest() { return *duel.blue.body.get(); }
};

// The two projectiles differ only in their timings and how far beyond
// themselves they gather the owner.
struct Timing {
  bool knife;
  int intangibleAt;
  int moveAt;
  int solidAt;
  float beyond;  // the fraction of (projectile − chest) added past the projectile
};

class TeleportTimingTest : public TeleportTest, public ::testing::WithParamInterface<Timing> {};

TEST_P(TeleportTimingTest, OwnerPassesThroughThenArrivesBeyondTheProjectileAndComesBackSolid) {
  const Timing t = GetParam();
  make(t.knife, {5.5f, 11.0f});
  const ColliderCount before = countColliders(root());
  ASSERT_GT(before.on, 10);
  ASSERT_EQ(before.off, 0);
  const Vec2 target{4.0f, 3.0f};
  throwTo(target);
  Vec2 chestBeforeMove;
  for (int step = 1; step <= t.solidAt; ++step) {
    if (step == t.moveAt) chestBeforeMove = chest().position().xy();
    w.fixedStep();
    const ColliderCount now = countColliders(root());
    if (step < t.intangibleAt) {
      EXPECT_EQ(now.off, 0) << "still solid on step " << step;
    } else if (step < t.solidAt) {
      EXPECT_EQ(now.on, 0) << "intangible on step " << step;
    }
    if (step == t.moveAt) {
      // Every body is sent to one point beyond the projectile.
      const Vec2 expected = target + (target - chestBeforeMove) * t.beyond;
      EXPECT_LT(distance(chest().position().xy(), expected), 0.35f)
          << "gathered at " << chest().position().x << ", " << chest().position().y;
      // The joints start pulling the limbs back into shape in the same
      // step; a part left behind would be several units away.
      EXPECT_LT(spread(root(), chest()), kGathered) << "all parts arrive together";
    }
  }
  EXPECT_EQ(countColliders(root()).off, 0);
  EXPECT_EQ(countColliders(root()).on, before.on);
  EXPECT_FALSE(projectile->activeSelf()) << "the projectile hides itself";
  // Every part took the set velocity (divided by 1.1); the joints only
  // trade it between parts, so the fighter as a whole keeps it.
  const Vec2 v = meanVelocity(root());
  EXPECT_NEAR(v.x, 5.0f, 0.1f);
  EXPECT_NEAR(v.y, 10.0f, 0.7f);  // less one step of gravity and drag
}

INSTANTIATE_TEST_SUITE_P(Projectiles, TeleportTimingTest,
                         ::testing::Values(Timing{false, 33, 34, 35, 0.1f},
                                           Timing{true, 1, 8, 15, 0.5f}),
                         [](const auto& param) {
                           return std::string(param.param.knife ? "Knife" : "WandSpell");
                         });

TEST_F(TeleportTest, PartsWithALifetimeOfTheirOwnStayBehindAndSolid) {
  // The block bubble carries a lifetime: the wand's teleport leaves it.
  GameObject* bubble = duel.blue.shield.get();
  ASSERT_NE(bubble, nullptr);
  ASSERT_NE(bubble->get<DestroyInTime>(), nullptr);
  bubble->get<DestroyInTime>()->timeToDesactive = 1000;
  bubble->setActive(true);
  const Vec2 bubbleAt = bubble->position().xy();
  make(false);
  throwTo({6, 3});
  for (int i = 0; i < teleport::kIntangibleAt; ++i) w.fixedStep();
  EXPECT_TRUE(bubble->get<Collider>()->enabled());
  w.fixedStep();
  EXPECT_LT(distance(bubble->position().xy(), bubbleAt), 1.0f);
}

TEST_F(TeleportTest, KnifeKeepsTheSliceTeleportationPartSolid) {
  GameObject& slice = w.create(teleportKnife::kStaysSolid, &root());
  slice.setLayer(8);
  slice.add<BoxCollider>().setSize({0.2f, 0.2f});
  make(true);
  throwTo({4, 3});
  steps(w, 3);
  EXPECT_TRUE(slice.get<Collider>()->enabled());
  EXPECT_EQ(countColliders(root()).on, 1);
}

TEST_F(TeleportTest, HiddenBeforeItsEndTheProjectileGivesTheBodyBack) {
  for (bool knife : {false, true}) {
    SCOPED_TRACE(knife ? "knife" : "wand spell");
    if (projectile) {
      projectile->setActive(false);
      w.destroy(*holder);
      w.stepFrame();
    }
    make(knife);
    throwTo({4, 3});
    const int intangibleAt = knife ? 1 : teleport::kIntangibleAt;
    for (int i = 0; i < intangibleAt + 1; ++i) w.fixedStep();
    ASSERT_EQ(countColliders(root()).on, 0);
    projectile->setActive(false);
    EXPECT_EQ(countColliders(root()).off, 0) << "no part stays intangible";
  }
}

TEST_F(TeleportTest, AColliderSwitchedOffBeforeStaysOffAfterward) {
  // A collider another component had switched off is not switched on by
  // the carry.
  GameObject& held = w.create("held off", &root());
  held.setLayer(8);
  auto& c = held.add<BoxCollider>();
  c.setEnabled(false);
  make(false);
  throwTo({4, 3});
  for (int i = 0; i < teleport::kSolidFrom; ++i) w.fixedStep();
  EXPECT_FALSE(c.enabled());
  EXPECT_EQ(countColliders(root()).off, 1);
}

TEST_F(TeleportTest, LandingBeyondTheArenaKeepsTheFighterInsideTheFallOutZones) {
  GameObject& frame = w.create("LimiteDeLaMap");
  for (const BoundaryBox& b : kBoundaryFrame)
    buildBoundaryZone(w, &frame, b.name, b.centre, b.size);
  make(false);
  throwTo({90, 40});  // far beyond the right zone
  for (int i = 0; i < teleport::kMoveAt; ++i) w.fixedStep();
  EXPECT_LE(chest().position().x, 37.0f);
  EXPECT_GE(chest().position().x, 29.0f) << "sent into the right fall-out zone";
  EXPECT_LT(chest().position().y, 74.0f);
  EXPECT_LT(spread(root(), chest()), kGathered);
  w.fixedStep();
  EXPECT_EQ(countColliders(root()).off, 0);
}

TEST_F(TeleportTest, LandingInsideTheFloorLiftsTheFighterAboveIt) {
  make(false);
  throwTo({6, -0.3f});  // inside the floor (its top is at 0)
  for (int i = 0; i < teleport::kSolidFrom; ++i) w.fixedStep();
  EXPECT_GT(chest().position().y, 1.5f);
  steps(w, 150);
  // Every part stands on the floor, none was left under it, and the
  // fighter is whole again.
  carry::forEachUnder<Rigidbody>(root(), [&](Rigidbody& b) {
    if (!b.object().activeInHierarchy()) return;
    EXPECT_GT(b.position().y, -0.05f) << b.object().name() << " is under the floor";
  });
  EXPECT_LT(spread(root(), chest()), 3.5f);
  EXPECT_EQ(countColliders(root()).off, 0);
}

TEST_F(TeleportTest, SafeLandingLeavesOpenAirAlone) {
  const Vec2 p = carry::safeLanding(w, {2, 8}, carry::ArenaBox{});
  EXPECT_FLOAT_EQ(p.x, 2.0f);
  EXPECT_FLOAT_EQ(p.y, 8.0f);
}

}  // namespace
}  // namespace fm
