// The ice cream on two real fighters: the scoop thrown along the cone's
// own axis, its life, the cue's flavours and the state drawn anew on
// every firing.
#include "weapons/melee/ice_cream.h"

#include <set>

#include "fighter/destroy_in_time.h"
#include "melee_fixture.h"
#include "platform/render.h"
#include "weapons/melee/ice_cream_rig.h"

namespace fm {
namespace {

using testing_melee::MeleeDuel;

class IceCreamTest : public MeleeDuel {
 protected:
  IceCream& cone(bool isRed) {
    GameObject* o = w.find(isRed ? "IceCream2" : "IceCream1");
    EXPECT_NE(o, nullptr);
    return *o->get<IceCream>();
  }
};

TEST_F(IceCreamTest, TheScoopFliesOutAlongTheConeOnBothSides) {
  choose(10, 10);
  for (bool isRed : {false, true}) {
    SCOPED_TRACE(isRed ? "red" : "blue");
    IceCream& c = cone(isRed);
    warmUp(c);
    EXPECT_EQ(c.symboleUlt->color, isRed ? IceCream::kRedReady : kBlueReadyColor);
    fire(c, isRed ? 1 : 0, {isRed ? -1.0f : 1.0f, 0.3f});
    EXPECT_EQ(c.Cooldown, IceCream::kCooldown);
    EXPECT_EQ(c.symboleUlt->color, Color(1, 1, 1, 1));
    GameObject* scoop = c.Montagne.get();
    ASSERT_NE(scoop, nullptr);
    ASSERT_TRUE(scoop->activeSelf());
    EXPECT_EQ(scoop->parent(), nullptr);
    // Thrown along the cone's +y, turned half a turn from it.
    const Vec2 axis = c.object().up();
    const Vec2 v = scoop->get<Rigidbody>()->velocity();
    EXPECT_NEAR(v.dot(axis), IceCream::kThrowImpulse / ice_cream_rig::kScoopMass, 1.5f);
    EXPECT_LT(scoop->up().dot(axis), -0.95f);
    for (int i = 0; i < ice_cream_rig::kScoopSteps + 2 && scoop->activeSelf(); ++i) w.stepFrame();
    EXPECT_FALSE(scoop->activeSelf());
  }
  EXPECT_EQ(played(Clip::Pluck), 2);
}

TEST_F(IceCreamTest, EveryFiringDrawsTheStateAgainAndAllThreeComeUp) {
  choose(10, 1);
  IceCream& c = cone(false);
  warmUp(c);
  std::set<int> seen{c.StatePower};
  for (int i = 0; i < 30; ++i) {
    c.Cooldown = 0;
    fire(c, 0, {1, 0});
    ASSERT_GE(c.StatePower, 0);
    ASSERT_LE(c.StatePower, 2);
    seen.insert(c.StatePower);
  }
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(IceCreamTest, TheScoopHurtsTheRedFighter) {
  choose(10, 31);
  IceCream& c = cone(false);
  warmUp(c);
  // Aim until the cone points at red, then let go.
  stick(0, Vec2{0.25f, 0.0f});
  for (int i = 0; i < 40 && c.object().up().x < 0.95f; ++i) w.stepFrame();
  ASSERT_GT(c.object().up().x, 0.8f);
  stick(0, std::nullopt);
  w.stepFrame();
  ASSERT_TRUE(c.Montagne->activeSelf());
  for (int i = 0; i < 60 && redBar->Hp == 1.0f; ++i) w.stepFrame();
  EXPECT_LT(redBar->Hp, 1.0f);
}

}  // namespace
}  // namespace fm
