// Balance, legs, feet, skin facing and the small part companions, each
// in a tiny world of its own.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "fighter/bouclier_ability.h"
#include "fighter/colide_reset_jump.h"
#include "fighter/destroy_in_time.h"
#include "fighter/distance_correction.h"
#include "fighter/equilibre.h"
#include "fighter/jambe.h"
#include "fighter/pied.h"
#include "fighter/player_direction.h"
#include "fighter/skin_orientation.h"
#include "fighter_fixture.h"

namespace fm {
namespace {

using testing::buildScene;
using testing::steps;

// Adds a rigidbody free of gravity and drag and a box 0.3 wide and 1 high, so that the body moves
// only by what a component or the test itself gives it. The reference lets the caller set
// velocities or read the pose later.
Rigidbody& weightless(GameObject& o, float mass = 1.0f) {
  auto& rb = o.add<Rigidbody>();
  rb.setGravityScale(0.0f);
  rb.setDrag(0.0f);
  rb.setAngularDrag(0.0f);
  rb.setMass(mass);
  o.add<BoxCollider>().setSize({0.3f, 1.0f});
  return rb;
}

// A steering component that does not run: the tests write its direction.
PlayerDirection& idleSteering(World& w) {
  GameObject& o = w.create("bout");
  auto& pd = o.add<PlayerDirection>();
  // Disabled steering keeps the direction and ColTime that a test or a foot writes, because its
  // own step cannot overwrite them.
  pd.setEnabled(false);
  return pd;
}

// ---------------------------------------------------------------- Balance

class Tilted : public ::testing::TestWithParam<float> {};

TEST_P(Tilted, TurnsBackAtARateThatGrowsWithTheTilt) {
  World w;
  Rigidbody* rb = nullptr;
  Equilibre* eq = nullptr;
  buildScene(w, [&](World& world) {
    GameObject& o = world.create("Corps");
    o.setRotation(GetParam());
    rb = &weightless(o);
    eq = &o.add<Equilibre>();
  });
  w.stepFrame();
  // Brings 350 to -10; the other angles in the list already lie within half a turn.
  const float signedTilt = GetParam() > 180 ? GetParam() - 360 : GetParam();
  const float expectedRate = -5000.0f * std::sin(signedTilt * 0.5f * kDegToRad);
  EXPECT_NEAR(eq->revSpeed, expectedRate, 0.5f);
  EXPECT_NEAR(eq->rot, std::sin(signedTilt * 0.5f * kDegToRad), 1e-4f);
  w.stepFrame();
  EXPECT_NEAR(Equilibre::signedAngle(rb->rotation()), signedTilt + expectedRate * 0.02f, 0.05f);
}

// 90° gives about 3536 degrees per second back toward upright; 350° is a
// tilt of -10° and turns back the short way.
INSTANTIATE_TEST_SUITE_P(Angles, Tilted, ::testing::Values(90.0f, -90.0f, 30.0f, 350.0f, 0.0f));

// The tilt brought into (-180, 180] bit for bit as the remainder of a
// whole turn gives it, signs of zero included.
TEST(Balance, TheSignedTiltIsTheRemainderOfAWholeTurn) {
  // The reference result. fmod keeps the sign of its first argument, so -540 gives -180 and the
  // second correction lifts that to 180, while -360 gives -0.0, which neither correction touches.
  auto byRemainder = [](float d) {
    float a = std::fmod(d, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    if (a <= -180.0f) a += 360.0f;
    return a;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // Covers both ends of the half-open range and whole turns of either sign. At 3e38 a loop
  // subtracting 360 would never end, since the difference is lost in float rounding.
  for (float d : {0.0f, -0.0f, 12.5f, -12.5f, 180.0f, -180.0f, 180.0001f, 359.99f, -359.99f, 360.0f,
                  -360.0f, 540.0f, -540.0f, 719.5f, -1e9f, 3e38f}) {
    const float got = Equilibre::signedAngle(d);
    // Bits are compared because 0.0f == -0.0f holds and would hide a lost sign.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(byRemainder(d)))
        << d << " gives " << got;
  }
  // An infinite angle has no remainder, so NaN comes out. NaN equals nothing, itself included, so
  // isnan has to do the check.
  EXPECT_TRUE(std::isnan(Equilibre::signedAngle(inf)));
  EXPECT_TRUE(std::isnan(Equilibre::signedAngle(std::numeric_limits<float>::quiet_NaN())));
}

TEST(Balance, AStunOf100SuspendsTheBalanceFor25Steps) {
  World w;
  Rigidbody* rb = nullptr;
  Equilibre* eq = nullptr;
  buildScene(w, [&](World& world) {
    GameObject& o = world.create("Corps");
    o.setRotation(40.0f);
    rb = &weightless(o);
    eq = &o.add<Equilibre>();
  });
  w.stepFrame();  // measures the tilt
  eq->stun = 100.0f;
  int still = 0;
  // Counts the frames in which the body does not turn and stops at the first that turns it. The
  // limit of 40 ends the loop if the balance never returns, and the count then fails the check
  // below.
  for (int i = 0; i < 40; ++i) {
    const float before = rb->rotation();
    w.stepFrame();
    if (std::fabs(rb->rotation() - before) > 1e-3f) break;
    ++still;
  }
  EXPECT_EQ(still, 25);
  // The stun wears down by itself during the still frames; the balance is back once it has dropped
  // below 1.
  EXPECT_LT(eq->stun, 1.0f);
}

// ------------------------------------------------------------------- Feet

struct LandingCase {
  const char* tag;
  float power;
  // Whether a floor with this tag starts the push and opens the steering's landing window.
  bool pushes;
  // Expected upward part of the push, not looked at when pushes is false.
  float push;
};

class Landing : public ::testing::TestWithParam<LandingCase> {};

// The foot falls from y 0.3 onto a floor whose top lies at y 0. It reports the landing by writing
// ColTime through DirectionJoueur, which works although that steering is disabled.
TEST_P(Landing, TheGroundTagSetsThePushAndOpensTheWindow) {
  const LandingCase c = GetParam();
  World w;
  Pied* foot = nullptr;
  PlayerDirection* pd = nullptr;
  Rigidbody* rb = nullptr;
  buildScene(w, [&](World& world) {
    GameObject& floor = world.create("floor");
    floor.setTag(c.tag);
    floor.setPosition(Vec3(0, -0.5f, 0));
    floor.add<BoxCollider>().setSize({20, 1});
    pd = &idleSteering(world);
    GameObject& o = world.create("Pied");
    o.setPosition(Vec3(0, 0.3f, 0));
    rb = &o.add<Rigidbody>();
    o.add<BoxCollider>().setSize({0.5f, 0.16f});
    foot = &o.add<Pied>();
    foot->puissanceJump = c.power;
    foot->DirectionJoueur = Ref<PlayerDirection>(pd);
  });
  // Stops at the first landing that pushes. On the untagged floor all 60 frames run, so a late
  // push would show too.
  for (int i = 0; i < 60 && !foot->haut; ++i) w.stepFrame();
  EXPECT_EQ(foot->haut, c.pushes);
  EXPECT_EQ(pd->ColTime, c.pushes ? 100 : 0);
  if (!c.pushes) return;
  EXPECT_NEAR(foot->jump.y, c.push, 1e-5f);
  // A landing starts the count of push steps from zero, so each push gets its full length.
  EXPECT_EQ(foot->TimeControll, 0);
  // A lone foot is lifted by the push at once and leaves the ground.
  const float y = rb->position().y;
  w.stepFrame();
  // A push of 9.5 lifts the foot by 0.19 in one 0.02 s step; the tolerance leaves room for
  // gravity.
  EXPECT_NEAR(rb->position().y - y, c.push * 0.02f, 0.02f);
  w.stepFrame();
  EXPECT_FALSE(foot->haut) << "leaving the ground ends the push";
  pd->ColTime = 3;
  for (int i = 0; i < 100 && !foot->haut; ++i) w.stepFrame();
  EXPECT_TRUE(foot->haut) << "it lands again";
}

// On "sol" the push is the power plus 5.5, so 4 gives 9.5 and 0 gives 5.5. On "rebond" it is 25
// for a power of 4 and of 40 alike.
INSTANTIATE_TEST_SUITE_P(Tags, Landing,
                         ::testing::Values(LandingCase{"sol", 4.0f, true, 9.5f},
                                           LandingCase{"sol", 0.0f, true, 5.5f},
                                           LandingCase{"rebond", 4.0f, true, 25.0f},
                                           LandingCase{"rebond", 40.0f, true, 25.0f},
                                           LandingCase{"Untagged", 4.0f, false, 0.0f}));

TEST(Feet, ThePushStopsAfterAHundredSteps) {
  World w;
  Pied* foot = nullptr;
  buildScene(w, [&](World& world) {
    GameObject& o = world.create("Pied");
    weightless(o);
    foot = &o.add<Pied>();
  });
  foot->haut = true;
  // Starts one step short of the limit: the next step counts to 100 and still pushes, the one
  // after ends it. There is no floor here, so leaving a contact cannot be what clears haut.
  foot->TimeControll = 99;
  foot->jump = {0, 1};
  w.stepFrame();
  EXPECT_TRUE(foot->haut);
  EXPECT_EQ(foot->TimeControll, 100);
  w.stepFrame();
  EXPECT_FALSE(foot->haut);
}

// ------------------------------------------------------------------- Legs

// A body held in place with two legs pinned at one hip point, and a foot
// on the first leg. Each leg's mass sits on the hip, so that a swing
// turns it about the hip and the hip's angle shows the swing exactly.
struct Legs {
  World w;
  PlayerDirection* pd = nullptr;
  Jambe* leg[2] = {nullptr, nullptr};
  HingeJoint* ankle = nullptr;

  explicit Legs(int state0, int state1) {
    configureFightLayers(w.physics());  // a fighter's own parts never collide
    buildScene(w, [&](World& world) {
      pd = &idleSteering(world);
      GameObject& body = world.create("Corps 2");
      body.setPosition(Vec3(0, 5, 0));
      // A kinematic body is not moved by its hinges, so the whole swing shows in the legs.
      body.add<Rigidbody>().setBodyType(BodyType::Kinematic);
      GameObject* legs[2];
      for (int i = 0; i < 2; ++i) {
        GameObject& l = world.create(i == 0 ? "Jambe" : "Jambe 2");
        // The body's height of 5 plus the hip anchor's -0.5, which puts each leg's centre on the
        // hip.
        l.setPosition(Vec3(0, 4.5f, 0));
        l.setLayer(8);
        auto& rb = l.add<Rigidbody>();
        rb.setGravityScale(0.0f);
        rb.setAngularDrag(0.0f);
        l.add<CircleCollider>().setRadius(0.1f);
        auto& hip = body.add<HingeJoint>();
        hip.setConnectedBody(&rb);
        hip.setAnchor({0, -0.5f});
        legs[i] = &l;
      }
      GameObject& foot = world.create("Pied");
      foot.setPosition(Vec3(0, 4.5f, 0));
      foot.setLayer(8);
      auto& frb = foot.add<Rigidbody>();
      frb.setGravityScale(0.0f);
      foot.add<CircleCollider>().setRadius(0.1f);
      ankle = &foot.add<HingeJoint>();
      ankle->setConnectedBody(legs[0]->get<Rigidbody>());
      ankle->setUseLimits(true);
      // This range matches none of those a leg sets, so a test can tell an untouched hinge.
      ankle->setLimits(-10, 10);
      // A second pass, because each leg refers to the other and both objects have to exist first.
      for (int i = 0; i < 2; ++i) {
        leg[i] = &legs[i]->add<Jambe>();
        leg[i]->jambe2 = ObjectRef(legs[1 - i]);
        leg[i]->DirectionBras = ObjectRef(pd->object());
        leg[i]->state = i == 0 ? state0 : state1;
        leg[i]->revSpeed = 300.0f;
      }
      leg[0]->pied = ObjectRef(foot);
    });
  }
};

struct LimitCase {
  // x goes into the steering's direction and w into the leg's WeaponMoove.
  float x, w;
  int state;
  float lo, hi;
};

class FootLimits : public ::testing::TestWithParam<LimitCase> {};

// The limits are set outright rather than eased toward, so one step is enough and the comparison
// can be exact.
TEST_P(FootLimits, FollowTheWalkingDirection) {
  const LimitCase c = GetParam();
  Legs legs(c.state, 0);
  legs.pd->direction = {c.x, 0};
  legs.leg[0]->WeaponMoove = {c.w, 0};
  legs.w.stepFrame();
  EXPECT_EQ(legs.ankle->lowerAngle(), c.lo);
  EXPECT_EQ(legs.ankle->upperAngle(), c.hi);
}

// A steering or weapon push beyond 0.1 opens the ankle to 90 degrees on that push's side; when
// they disagree at 0.3 and -0.3, the steering decides. With no push at all, state 1 gives -40 to 0
// and state 2 gives 0 to 40, while state 3 changes nothing. A push of exactly 0.1 counts neither
// as a push nor as rest.
INSTANTIATE_TEST_SUITE_P(
    Pushes, FootLimits,
    ::testing::Values(LimitCase{0.5f, 0, 1, 0, 90}, LimitCase{0.11f, 0, 2, 0, 90},
                      LimitCase{-0.5f, 0, 2, -90, 0}, LimitCase{0, 0.3f, 1, 0, 90},
                      LimitCase{0, -0.3f, 1, -90, 0}, LimitCase{0.3f, -0.3f, 1, 0, 90},
                      LimitCase{0, 0, 1, -40, 0}, LimitCase{0, 0, 2, 0, 40},
                      // small pushes leave the limits as they were
                      LimitCase{0.05f, 0, 1, -10, 10}, LimitCase{-0.1f, 0, 1, -10, 10},
                      LimitCase{0, 0.1f, 2, -10, 10}, LimitCase{0, 0, 3, -10, 10}));

TEST(Legs, EachStateSwingsItsWay) {
  for (int state : {1, 2, 5}) {
    // Leg 0 stays in state 0, so the two never share a state and the rule that splits equal states
    // cannot interfere.
    Legs legs(0, state);  // the second leg carries no foot
    auto* rb = legs.leg[1]->rb.get();
    legs.w.stepFrame();  // the first step sets the swing direction
    const float before = rb->rotation();
    legs.w.stepFrame();
    const float turned = rb->rotation() - before;
    // 300 degrees per second, one 0.02 s step; idle keeps the last swing.
    const float expected = state == 1 ? -6.0f : 6.0f;
    EXPECT_NEAR(turned, expected, 0.3f) << state;
  }
}

// Sharing a state is tolerated for two steps. On the third, leg 1 takes the other state and leg 0
// keeps its own; if both changed they would be equal again.
TEST(Legs, LegsInTheSameStateSplitUp) {
  Legs legs(1, 1);
  steps(legs.w, 2);
  EXPECT_EQ(legs.leg[0]->state, 1);
  EXPECT_EQ(legs.leg[1]->state, 1);
  legs.w.stepFrame();  // three steps in the state
  EXPECT_EQ(legs.leg[0]->state, 1);
  EXPECT_EQ(legs.leg[1]->state, 2);
}

// The hip's angle is the body's turn relative to the leg: a leg swinging
// with -1 opens it.
TEST(Legs, PushedSidewaysTheLegsReverseOnceSpreadPast45Degrees) {
  Legs legs(1, 2);
  legs.pd->direction = {1, 0};
  int step = 0;
  // At 6 degrees a step the hip passes 45 after about eight steps. The bound of 30 ends the loop
  // if the leg never swings that far.
  while (legs.leg[0]->anglejambe <= 45.0f && step < 30) {
    legs.w.stepFrame();
    ++step;
  }
  ASSERT_LT(step, 30);
  // Gives both legs time to act on the angle and exchange their states.
  steps(legs.w, 2);
  EXPECT_EQ(legs.leg[0]->state, 2);
  EXPECT_EQ(legs.leg[1]->state, 1);
  // Taken after the exchange, so a smaller angle three steps later shows the reversed swing at
  // work.
  const float spread = legs.leg[0]->anglejambe;
  steps(legs.w, 3);
  EXPECT_LT(legs.leg[0]->anglejambe, spread) << "the legs close again";
}

// A push of 0.3 is enough to move the ankle limits but not to reverse the legs. Twenty steps of 6
// degrees bring the hips to about 120 either way, far past the 45 at which a full push turns them
// back.
TEST(Legs, WithoutASidewaysPushTheLegsStaySpread) {
  Legs legs(1, 2);
  legs.pd->direction = {0.3f, 0};
  steps(legs.w, 20);
  EXPECT_EQ(legs.leg[0]->state, 1);
  EXPECT_EQ(legs.leg[1]->state, 2);
  EXPECT_GT(legs.leg[0]->anglejambe, 90.0f);
  EXPECT_LT(legs.leg[1]->anglejambe, -90.0f);
}

// Both hinges sit on the same body, so each leg has to pick the one connected to its own
// rigidbody; taking the first would be wrong for one of them. The object references jambe2 and
// DirectionBras end up as the components autrejambe and BrasMove.
TEST(Legs, TheHipIsFoundOnTheBody) {
  Legs legs(1, 2);
  ASSERT_NE(legs.leg[0]->hip(), nullptr);
  EXPECT_EQ(legs.leg[0]->hip()->connectedBody(), legs.leg[0]->rb.get());
  EXPECT_EQ(legs.leg[1]->hip()->connectedBody(), legs.leg[1]->rb.get());
  EXPECT_EQ(legs.leg[0]->autrejambe.get(), legs.leg[1]);
  EXPECT_EQ(legs.leg[0]->BrasMove.get(), legs.pd);
}

// ----------------------------------------------------------- Skin facing

struct Facing {
  World w;
  PlayerDirection* pd = nullptr;
  Sprite* sprite = nullptr;
  SkinOrientation* so = nullptr;
  // An orientation of -1 stands for a sprite drawn facing left and 1 for one facing right. Facing
  // is checked at intervals, not at each step, so the tests step past a check before they read
  // mirrored.
  explicit Facing(float orientation) {
    buildScene(w, [&](World& world) {
      pd = &idleSteering(world);
      GameObject& o = world.create("Visage");
      sprite = &o.add<Sprite>();
      so = &o.add<SkinOrientation>();
      so->dir = Ref<PlayerDirection>(pd);
      so->orientation = orientation;
    });
  }
};

TEST(SkinFacing, ASpriteDrawnFacingLeftIsMirroredWhileSteeringRight) {
  Facing f(-1.0f);
  f.pd->direction = {1, 0};
  // 34 steps are 0.68 s, just short of the first check; two more make 0.72 s.
  steps(f.w, 34);
  EXPECT_FALSE(f.sprite->mirrored) << "the first check comes after 0.7 s";
  steps(f.w, 2);
  EXPECT_TRUE(f.sprite->mirrored);
  f.pd->direction = {-1, 0};
  steps(f.w, 20);
  EXPECT_FALSE(f.sprite->mirrored) << "checked again 0.4 s later";
  f.pd->direction = {0, 0};
  steps(f.w, 40);
  EXPECT_FALSE(f.sprite->mirrored) << "a centred stick keeps the last facing";
  // The component remembers the last sideways steering, which is why a centred stick changes
  // nothing.
  EXPECT_EQ(f.so->direction, Vec2(-1, 0));
}

TEST(SkinFacing, ASpriteDrawnFacingRightFollowsTheSteering) {
  Facing f(1.0f);
  steps(f.w, 36);
  EXPECT_TRUE(f.sprite->mirrored) << "no steering yet counts as not facing right";
  f.pd->direction = {1, 0};
  steps(f.w, 20);
  EXPECT_FALSE(f.sprite->mirrored);
  f.pd->direction = {0.1f, 0.99f};  // exactly at the threshold: unchanged
  // Set against what the last check left, so it stays true only if the next checks do not write
  // it.
  f.sprite->mirrored = true;
  steps(f.w, 20);
  EXPECT_TRUE(f.sprite->mirrored);
}

// ------------------------------------------------------------ Grow pick-up

TEST(GrowPickUp, MakesTheFighterBiggerOnce) {
  World w;
  ColideResetJump* pick = nullptr;
  GameObject *root = nullptr, *part = nullptr, *other = nullptr, *blue = nullptr;
  buildScene(w, [&](World& world) {
    GameObject& p = world.create("bonus");
    p.setPosition(Vec3(0, 0, 0));
    // A trigger notices the overlap without pushing the parts away.
    p.add<BoxCollider>().setTrigger(true);
    pick = &p.add<ColideResetJump>();
    root = &world.create("Perso 2");
    part = &world.create("Corps d", root);
    part->setLayer(11);
    // The depth of 2 shows further down that x and y alone are multiplied by 1.3.
    part->setLocalScale({1, 1, 2});
    weightless(*part);
    other = &world.create("Tete (3)", root);
    other->setLayer(11);
    // Out of reach of the pick-up, yet it grows as well: the touch of one part enlarges its
    // sibling under the same root.
    other->setPosition(Vec3(5, 0, 0));
    weightless(*other);
    GameObject& blueRoot = world.create("Perso");
    blue = &world.create("Corps", &blueRoot);
    blue->setLayer(8);
    // This part overlaps the pick-up too, so its layer, not its distance, keeps it at its size.
    blue->setPosition(Vec3(0, 0.2f, 0));
    weightless(*blue);
  });
  w.stepFrame();
  // mutation is true while the pick-up can still be used.
  EXPECT_FALSE(pick->mutation);
  EXPECT_EQ(pick->Stickman.get(), part);
  EXPECT_FALSE(pick->object().activeSelf());
  EXPECT_EQ(part->localScale(), Vec3(1.3f, 1.3f, 2));
  EXPECT_EQ(other->localScale(), Vec3(1.3f, 1.3f, 1));
  EXPECT_EQ(blue->localScale(), Vec3(1, 1, 1)) << "the blue body does not take it";
  // Shown again, it no longer works.
  pick->object().setActive(true);
  // Brings the part that has not touched it yet onto the pick-up; a second growth would give 1.69.
  other->get<Rigidbody>()->movePosition({0, 0});
  steps(w, 2);
  EXPECT_EQ(other->localScale(), Vec3(1.3f, 1.3f, 1));
  EXPECT_EQ(pick->Stickman.get(), part);
}

TEST(GrowPickUp, TheBlueBodyLayerDoesNotTakeIt) {
  World w;
  ColideResetJump* pick = nullptr;
  buildScene(w, [&](World& world) {
    GameObject& p = world.create("bonus");
    p.add<BoxCollider>().setTrigger(true);
    pick = &p.add<ColideResetJump>();
    GameObject& root = world.create("Perso");
    GameObject& part = world.create("Corps", &root);
    part.setLayer(8);
    weightless(part);
  });
  steps(w, 2);
  EXPECT_TRUE(pick->mutation);
  EXPECT_TRUE(pick->object().activeSelf());
}

// ------------------------------------------------------ Pose and life span

TEST(PoseReset, AHiddenPartGoesBackToWhereItWasShown) {
  World w;
  GameObject* part = nullptr;
  buildScene(w, [&](World& world) {
    part = &world.create("bout");
    part->setPosition(Vec3(1, 2, 3));
    part->setRotation(10);
    // At 5 units per second ten steps carry the part from x 1 to 2, and the spin turns it by 18
    // degrees, so place and angle both have something to restore.
    weightless(*part).setVelocity({5, 0});
    part->get<Rigidbody>()->setAngularVelocity(90);
    part->add<DistanceCorrection>();
  });
  steps(w, 10);
  ASSERT_GT(part->position().x, 1.5f);
  part->setActive(false);
  // Hiding restores the pose at once, without a frame. The depth of 3 is not kept and comes back
  // as 0.
  EXPECT_EQ(part->position(), Vec3(1, 2, 0));
  EXPECT_NEAR(part->rotation(), 10.0f, 1e-4f);
  part->setActive(true);
  auto* dc = part->get<DistanceCorrection>();
  EXPECT_EQ(dc->InitPosition, Vec2(1, 2));
}

TEST(TimedHide, HidesAfterItsLifeAndRestartsWhenShown) {
  World w;
  DestroyInTime* life = nullptr;
  buildScene(w, [&](World& world) {
    GameObject& o = world.create("effet");
    life = &o.add<DestroyInTime>();
    life->timeToDesactive = 5;
  });
  steps(w, 4);
  EXPECT_TRUE(life->object().activeSelf());
  EXPECT_EQ(life->time, 4);
  w.stepFrame();
  EXPECT_FALSE(life->object().activeSelf());
  // The count returns to 0 on hiding, so the next showing gets its full five steps.
  EXPECT_EQ(life->time, 0);
  life->object().setActive(true);
  steps(w, 3);
  // Takes the count from 3 back to 0: four more steps stay within the life of 5 and the fifth
  // hides the object.
  life->time -= 3;  // lengthened by three steps
  steps(w, 4);
  EXPECT_TRUE(life->object().activeSelf());
  w.stepFrame();
  EXPECT_FALSE(life->object().activeSelf());
}

// ------------------------------------------------------------- The bubble

struct Bubble {
  World w;
  BouclierAbility* bubble = nullptr;
  GameObject* weapon = nullptr;
  GameObject* other = nullptr;
  Bubble() {
    buildScene(w, [&](World& world) {
      GameObject& o = world.create("Shield");
      o.setLocalScale({1.5f, 1.5f, 1.5f});
      bubble = &o.add<BouclierAbility>();
      bubble->sizeMax = 6.0f;
      bubble->growFactor = 1.0f;
      weapon = &world.create("lame");
      weapon->setTag("arme");
      other = &world.create("pierre");
    });
  }
  // Calls the contact handler directly, so no colliders or physics step are needed; only
  // otherObject is filled in.
  void hit(GameObject* by) {
    Contact c;
    c.otherObject = by;
    bubble->onContactBegin(c);
  }
};

// The size is tested before growth is added: 5.5 is still below 6 and becomes 6.5, where it stays.
// The bubble can therefore pass sizeMax by part of a growth step.
TEST(BlockBubble, GrowsFromItsBaseSizeToItsMaximum) {
  Bubble b;
  EXPECT_EQ(b.bubble->baseSize, 1.5f);
  EXPECT_EQ(b.bubble->size, 1.5f);
  std::vector<float> sizes;
  for (int i = 0; i < 6; ++i) {
    b.w.stepFrame();
    sizes.push_back(b.bubble->object().localScale().x);
  }
  EXPECT_EQ(sizes, (std::vector<float>{2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 6.5f}));
  EXPECT_TRUE(b.bubble->reachMaxSize);
}

// Blows count once the bubble has grown past sizeMax / 1.2, here 5, and each then takes 1 off the
// size.
TEST(BlockBubble, OnlyAGrownBubbleGivesWayUnderWeaponBlows) {
  Bubble b;
  steps(b.w, 2);  // 3.5: not above 6 / 1.2 yet
  b.hit(b.weapon);
  EXPECT_FALSE(b.bubble->attackedShield);
  steps(b.w, 2);  // 5.5 > 5
  ASSERT_TRUE(b.bubble->reachMaxSize);
  b.hit(b.other);
  EXPECT_FALSE(b.bubble->attackedShield) << "only weapons count";
  b.hit(b.weapon);
  EXPECT_TRUE(b.bubble->attackedShield);
  EXPECT_EQ(b.bubble->size, 4.5f);
  steps(b.w, 3);
  EXPECT_EQ(b.bubble->size, 4.5f) << "a struck bubble stops growing";
  // At 4.5 the bubble is below 5 again, yet this blow counts: having been grown is remembered, not
  // measured anew.
  b.hit(b.weapon);
  EXPECT_EQ(b.bubble->object().localScale(), Vec3(3.5f, 3.5f, 3.5f));
  // Shown again it starts over.
  b.bubble->object().setActive(false);
  b.bubble->object().setActive(true);
  // The stored base size is used, not the scale of 3.5 the bubble had when it was hidden.
  EXPECT_EQ(b.bubble->size, 1.5f);
  EXPECT_FALSE(b.bubble->attackedShield);
  EXPECT_FALSE(b.bubble->reachMaxSize);
}

}  // namespace
}  // namespace fm
