// The boots on two real fighters: fast legs, the jump kick straight up,
// the blast at the first contact after it (either boot), a kick spent
// silently while the blast is still out, and a kick that never touches
// anything.
#include "weapons/melee/boot.h"

#include "fighter/jambe.h"
#include "melee_fixture.h"
#include "platform/render.h"

namespace fm {
namespace {

using testing_melee::MeleeDuel;

class BootTest : public MeleeDuel {
 protected:
  Boot& boots(bool isRed) {
    GameObject* o = w.find(isRed ? "Chaussure2" : "Chaussure1");
    EXPECT_NE(o, nullptr);
    return *o->get<Boot>();
  }
  GameObject& blast(Boot& b) { return *b.ExplosionYoyo; }
};

TEST_F(BootTest, TheLegsTurnFastWhileTheBootsAreWorn) {
  Jambe* leg1 = blue.legs[0]->get<Jambe>();
  Jambe* leg2 = blue.legs[1]->get<Jambe>();
  const float own = leg1->revSpeed;
  choose(11, 1);
  Boot& b = boots(false);
  ASSERT_NE(w.find("Chaussure11"), nullptr);
  EXPECT_EQ(b.object().parent(), blue.feet[0].get());
  EXPECT_EQ(b.object().layer(), 18);
  EXPECT_FLOAT_EQ(leg1->revSpeed, Boot::kLegSpeed);
  EXPECT_FLOAT_EQ(leg2->revSpeed, Boot::kLegSpeed);
  EXPECT_FLOAT_EQ(b.KnockBack->magnitude(), 1045.0f);
  EXPECT_FLOAT_EQ(b.KnockBackTaille->radius(), 1.61f);
  b.object().setActive(false);
  EXPECT_FLOAT_EQ(leg1->revSpeed, own);
  EXPECT_FLOAT_EQ(leg2->revSpeed, own);
  b.object().setActive(true);
  EXPECT_FLOAT_EQ(leg1->revSpeed, Boot::kLegSpeed);
}

TEST_F(BootTest, TheKickGoesStraightUpAndTheNextContactExplodes) {
  choose(11, 11);
  for (bool isRed : {false, true}) {
    SCOPED_TRACE(isRed ? "red" : "blue");
    Boot& b = boots(isRed);
    warmUp(b);
    EXPECT_EQ(b.TrailYOYO->startColor, isRed ? kRedReadyColor : kBlueReadyColor);
    Rigidbody* chest = (isRed ? red : blue).body->get<Rigidbody>();
    // Aimed sideways; the kick goes up all the same.
    const int side = isRed ? 1 : 0;
    stick(side, Vec2{isRed ? -0.25f : 0.25f, 0.0f});
    steps(3);
    ASSERT_TRUE(b.PowerhitReady);
    const Vec2 before = chest->velocity();
    const int explosions = played(Clip::Explosion);
    stick(side, std::nullopt);
    w.stepFrame();
    EXPECT_EQ(b.Cooldown, Boot::kCooldown);
    EXPECT_EQ(b.yoyoPower, SlingWeapon::kPowerCount);
    EXPECT_GT(chest->velocity().y - before.y, 5.0f);
    EXPECT_EQ(b.TrailYOYO->startColor, Color(1, 1, 1, 1));
    EXPECT_EQ(b.otherTrail->startColor, Color(1, 1, 1, 1));
    // The next contact may come in the firing step itself (a foot
    // bobbing on the ground).
    for (int i = 0; i < 150 && b.GoOn; ++i) w.stepFrame();
    EXPECT_FALSE(b.GoOn) << "a boot came down somewhere";
    EXPECT_TRUE(blast(b).activeSelf());
    EXPECT_EQ(played(Clip::Explosion), explosions + 1);
    EXPECT_EQ(b.KnockBack->object().parent(), nullptr);
  }
  EXPECT_EQ(played(Clip::Jump), 2);
}

TEST_F(BootTest, EitherBootSetsItOffAndABlastStillOutSpendsTheKickSilently) {
  choose(11, 1);
  Boot& b = boots(false);
  GameObject* second = w.find("Chaussure11");
  auto* relay = second->get<BootRelay>();
  ASSERT_EQ(relay->boots.get(), &b);
  Contact c;
  b.GoOn = true;
  relay->onContactBegin(c);
  EXPECT_FALSE(b.GoOn);
  EXPECT_TRUE(blast(b).activeSelf());
  EXPECT_LT(distance(blast(b).position().xy(), second->position().xy()), 1e-4f);
  EXPECT_EQ(played(Clip::Explosion), 1);
  // A second kick while that blast is still out is spent, silently.
  b.GoOn = true;
  b.onContactBegin(c);
  EXPECT_FALSE(b.GoOn);
  EXPECT_EQ(played(Clip::Explosion), 1);
  // Not live: contacts do nothing.
  blast(b).setActive(false);
  b.onContactBegin(c);
  EXPECT_FALSE(blast(b).activeSelf());
}

TEST_F(BootTest, AKickThatNeverTouchesAnythingIsSpentWhenTheCooldownEnds) {
  choose(11, 1);
  Boot& b = boots(false);
  warmUp(b);
  w.destroy(*w.find("Floor"));  // nothing left to land on
  fire(b, 0, {0.25f, 0.0f});
  ASSERT_TRUE(b.GoOn);
  while (b.Cooldown > 1) {
    w.stepFrame();
    ASSERT_TRUE(b.GoOn) << "Cooldown " << b.Cooldown;
  }
  w.stepFrame();
  EXPECT_FALSE(b.GoOn);
  EXPECT_FALSE(blast(b).activeSelf());
  EXPECT_EQ(played(Clip::Explosion), 0);
  EXPECT_EQ(b.TrailYOYO->startColor, kBlueReadyColor);
}

TEST_F(BootTest, TheComputerKicksWithTheRedBoots) {
  computerPlaysRed();
  choose(1, 11);
  Boot& b = boots(true);
  computerFires(b);
  EXPECT_EQ(b.Cooldown, Boot::kCooldown);
  EXPECT_TRUE(b.GoOn);
}

}  // namespace
}  // namespace fm
