// The hammer on a tiny scene: its own handling push outside a dash, the
// spinning dash in its own axes, and the legs held until the gauge is
// full again.
#include "weapons/melee/hammer.h"

#include <gtest/gtest.h>

#include "fighter/jambe.h"
#include "platform/fields.h"
#include "platform/render.h"
#include "weapons/weapon_bench.h"

namespace fm {
namespace {

constexpr float kStep = 0.02f;
constexpr float kMass = 2.0f;
constexpr float kManiment = 400.0f;
constexpr float kSpeed2 = 1000.0f;

// Sets up a hammer with its charge line, gas, knock-back ring and one leg. The gauge is
// Propulsion, which runs down to -3.4 when full, and RecupHit is the dash counter, 0 when no dash
// was started.
class HammerTest : public testing_bench::WeaponBench {
 protected:
  Hammer* hammer = nullptr;
  Rigidbody* body = nullptr;
  LineRenderer* line = nullptr;
  GameObject* gaz = nullptr;
  Jambe* leg1 = nullptr;
  RadialForceField* field = nullptr;
  CircleCollider* area = nullptr;

  // The rotation is given before the body is added, so the body starts at that angle. The hammer
  // is shown last, after its fields are set.
  void build(float rotation = 0.0f) {
    leg1 = &w.create("Jambe1").add<Jambe>();
    GameObject& o = hiddenObject("Marteau1");
    o.setRotation(rotation);
    body = &freeBody(o, kMass);
    line = &w.create("SwordCharge", &o).add<LineRenderer>();
    line->setPointCount(2);
    gaz = &w.create("Gaz", &o);
    gaz->setActive(false);
    GameObject& ring = w.create("Marteau11", &o);
    field = &ring.add<RadialForceField>();
    area = &ring.add<CircleCollider>();
    area->setTrigger(true);
    hammer = &o.add<Hammer>();
    hammer->leftJoystick = left;
    hammer->rightJoystick = right;
    hammer->rbSword = body;
    hammer->maniment = kManiment;
    hammer->speed2 = kSpeed2;
    hammer->SwordCharge = line;
    hammer->Gaz = gaz;
    hammer->Jambe1 = &leg1->object();
    hammer->KnockBack = field;
    hammer->KnockBackTaille = area;
    hammer->PowerAbility = Clip::Jump;
    o.setActive(true);
  }
  // Waits for the full gauge and for timeFirsAtt to pass 101, giving up after 400 steps. The gauge
  // is compared for exact equality, so it has to stop at -3.4f itself and not just near it.
  void charge() {
    for (int i = 0; i < 400 && !(hammer->Propulsion == -3.4f && hammer->timeFirsAtt > 101); ++i)
      w.stepFrame();
    ASSERT_EQ(hammer->Propulsion, -3.4f);
  }
  // Zeroes both speeds, so that the velocity read after the next step is that step's push alone.
  void stopBody() {
    body->setVelocity({});
    body->setAngularVelocity(0.0f);
  }
};

TEST_F(HammerTest, SetUpSetsTheKnockBackFieldAndDrawsTheLineInFront) {
  build();
  EXPECT_FLOAT_EQ(field->magnitude(), 1035.0f);
  EXPECT_FLOAT_EQ(area->radius(), 1.1f);
  EXPECT_EQ(line->drawingLayer, "Foreground");
  // The fixture gives the hammer the leg's object and nothing more; the hammer looks up the Jambe
  // component itself.
  EXPECT_EQ(hammer->Jambecode1.get(), leg1);
  Fields f;
  hammer->describe(f);
  for (const char* name : {"maniment", "KnockBack", "KnockBackTaille", "Propulsion", "RecupHit"})
    EXPECT_NE(f.find(name), nullptr) << name;
}

// Unlike the axe, the hammer pushes its own body and needs no earlier step of aim: the first step
// already gives 400 × 0.02 × 0.02 / 2 = 0.08.
TEST_F(HammerTest, HandlingPushUsesThisStepsAim) {
  build();
  stick(0, Vec2{0, 0.25f});
  w.stepFrame();
  // One step of aim × maniment × step length on the hammer's body.
  EXPECT_NEAR(body->velocity().y, kManiment * kStep * kStep / kMass, 1e-4f);
  EXPECT_NEAR(body->velocity().x, 0.0f, 1e-6f);
}

TEST_F(HammerTest, DashPushesSidewaysInItsOwnAxesTowardTheAim) {
  struct Case {
    float aimX;
    float rotation;
    Vec2 worldPush;  // direction of the dash push in the world
  };
  // Aim left: +y of the hammer; aim right: −y of the hammer.
  const Case cases[] = {
      {-1, 0, {0, 1}},
      {1, 0, {0, -1}},
      {1, 90, {1, 0}},
      {-1, 90, {-1, 0}},
  };
  // The push is fixed in the hammer's axes, so its world direction turns with it. Aiming right
  // pushes along the hammer's -y, which is down at 0 degrees and right at 90.
  for (const Case& c : cases) {
    SCOPED_TRACE("aim " + std::to_string(c.aimX) + " rotation " + std::to_string(c.rotation));
    build(c.rotation);
    charge();
    pushAndRelease({c.aimX * 0.25f, 0});
    ASSERT_EQ(hammer->RecupHit, 100);
    EXPECT_TRUE(gaz->activeSelf());
    EXPECT_EQ(sounds(Clip::Jump), 1);
    body->setAngularVelocity(0.0f);
    stopBody();
    // The dash has already begun to spin the hammer, and the push follows its axes, so the angle
    // of the case is put back before the measured step.
    body->moveRotation(c.rotation);
    w.stepFrame();
    // No handling push during the dash: only the side push acts.
    const Vec2 expected = c.worldPush * (kSpeed2 * kStep * kStep / kMass);
    // The expected speed is 1000 × 0.02 × 0.02 / 2 = 0.2 along the direction of the case. A
    // handling push would add 0.08 along the aim and show up here.
    EXPECT_NEAR(body->velocity().x, expected.x, 2e-3f);
    EXPECT_NEAR(body->velocity().y, expected.y, 2e-3f);
    // The sound count above expects exactly one jump clip, so the clips of this case are cleared
    // before the next.
    w.services().audio->clearPlayed();
    w.destroy(hammer->object());
    w.destroy(leg1->object());
    w.stepFrame();
  }
}

TEST_F(HammerTest, ReleaseWithoutAFullGaugeDoesNotSwingAndZeroesTheAimForThatStep) {
  build();
  steps(150);
  ASSERT_GT(hammer->Propulsion, -3.4f);
  stick(0, Vec2{0.25f, 0});
  w.stepFrame();
  ASSERT_TRUE(hammer->PowerhitReady);
  stick(0, std::nullopt);
  // Removes the speed gained while aiming. Any speed after the release step would then mean that
  // the hammer still pushed with the old aim.
  stopBody();
  w.stepFrame();
  EXPECT_EQ(hammer->RecupHit, 0);
  EXPECT_EQ(hammer->direction, Vec2());
  EXPECT_FALSE(gaz->activeSelf());
  EXPECT_NEAR(body->velocity().length(), 0.0f, 1e-6f);
  stick(0, Vec2{0.25f, 0});
  w.stepFrame();
  EXPECT_EQ(hammer->direction, Vec2(1, 0));
}

TEST_F(HammerTest, LegsGetNothingFromTheEndOfADashUntilTheGaugeIsFull) {
  build();
  charge();
  pushAndRelease({0.25f, 0});
  stick(0, Vec2{0.25f, 0});
  while (!hammer->zeroAtteintGaz) w.stepFrame();
  // Unlike the sword, the hold lasts past −3.1, down to a full gauge.
  bool pastHoldLevel = false;
  for (int i = 0; i < 600 && hammer->zeroAtteintGaz; ++i) {
    w.stepFrame();
    // This also runs on the step that clears zeroAtteintGaz, so the leg still gets nothing then.
    // Its push comes back one step later, as half of the aim: 0.5 for an aim of 1.
    ASSERT_EQ(leg1->WeaponMoove, Vec2()) << "gauge " << hammer->Propulsion;
    pastHoldLevel = pastHoldLevel || hammer->Propulsion <= -3.1f;
  }
  // Shows that the hold was really watched beyond -3.1; a hold that ended sooner would pass the
  // checks in the loop unnoticed.
  EXPECT_TRUE(pastHoldLevel);
  ASSERT_FALSE(hammer->zeroAtteintGaz);
  w.stepFrame();
  EXPECT_EQ(leg1->WeaponMoove, Vec2(0.5f, 0));
}

}  // namespace
}  // namespace fm
