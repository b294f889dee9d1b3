// The axe and its mountain on a tiny scene: the leap and slam impulses
// step by step, the layer switch and the body's rotation lock, when the
// mountain may rise, how it grows, and the seed that raises one.
#include "weapons/melee/hache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fields.h"
#include "platform/render.h"
#include "settings/common_handler.h"
#include "weapons/weapon_bench.h"

namespace fm {
namespace {

// The length of a physics step in seconds. A force F held for one step changes a body's speed by F
// × kStep / mass, which is how the expected speeds below are worked out.
constexpr float kStep = 0.02f;
constexpr float kCorpsMass = 5.0f;
constexpr float kAxeMass = 2.0f;

// Builds the axe by hand on the weapon bench, with a separate torso (Corps), a ground object and a
// hidden mountain as the axe's child. Contacts are handed to the axe directly through touch(), so
// a test picks the exact step on which the ground is met.
class HacheTest : public testing_bench::WeaponBench {
 protected:
  Hache* axe = nullptr;
  Rigidbody* own = nullptr;
  Rigidbody* corps = nullptr;
  GameObject* mountain = nullptr;
  GameObject* ground = nullptr;
  Sprite* cues[3] = {};

  // The axe is created hidden and shown last, once its fields are filled in, so that whatever it
  // does on being shown finds them set. A test that builds more than once must destroy the earlier
  // objects first, since the names are used again.
  void build(bool red = false) {
    GameObject& body = w.create("Corps");
    corps = &freeBody(body, kCorpsMass);
    corps->setFreezeX(true);  // a lock of its own, which the axe leaves alone
    ground = &w.create("Sol");
    ground->setTag("sol");
    GameObject& o = hiddenObject(red ? "Hache2" : "Hache1");
    o.setLayer(red ? 12 : 9);
    own = &freeBody(o, kAxeMass);
    for (int i = 0; i < 3; ++i) cues[i] = &w.create("cue", &o).add<Sprite>();
    mountain = &w.create("Montagne", &o);
    mountain->setActive(false);
    mountain->add<Montagne>();
    axe = &o.add<Hache>();
    axe->PlayerOneOrTwo = red;
    axe->isBlue = !red;
    axe->leftJoystick = left;
    axe->rightJoystick = right;
    axe->Corps = corps;
    axe->Montagne = mountain;
    axe->symboleUlt = cues[0];
    axe->symboleUlt1 = cues[1];
    axe->symboleUlt2 = cues[2];
    axe->PowerAbility = Clip::Explosion;
    o.setActive(true);
  }
  void warmUp() { steps(101); }
  // Includes the warm-up of 101 steps, then pushes and releases the stick. The ASSERT ends this
  // helper but not the calling test, which would carry on with an axe that has not fired.
  void fire(int side = 0) {
    warmUp();
    pushAndRelease({0, 0.25f}, side);
    ASSERT_EQ(axe->Cooldown, Hache::kCooldown);
  }
  // The axe's trigger area meets the object.
  void touch(GameObject& other) {
    Contact c;
    c.otherObject = &other;
    c.isTrigger = true;
    axe->onTriggerEnter(c);
  }
};

// Cooldown starts at 270 on the firing step and falls by one a step. The leap acts from 270 down
// to 251, which is 20 steps, and the slam from 249 down to 211, which is 39. At 250, between the
// two, nothing pushes.
TEST_F(HacheTest, LeapsForTwentyStepsThenSlamsForThirtyNine) {
  build();
  fire();
  // The firing step already leapt once; record what each later step adds.
  std::vector<float> corpsDy, axeDy;
  int leapSteps = 1;
  // Both bodies start every step at rest (a free body would reach the
  // physics' speed limit).
  for (int i = 0; i < 120; ++i) {
    corps->setVelocity({});
    own->setVelocity({});
    w.stepFrame();
    corpsDy.push_back(corps->velocity().y);
    axeDy.push_back(own->velocity().y);
  }
  // With these masses the leap adds 1000 × 0.02 / 5 = 4 to the torso's speed in a step, the slam
  // takes 300 × 0.02 / 5 = 1.2 from it, and the axe itself gets 500 × 0.02 / 2 = 5 downward.
  const float leap = 1000.0f * kStep / kCorpsMass;
  const float slam = -300.0f * kStep / kCorpsMass;
  const float axeSlam = -500.0f * kStep / kAxeMass;
  int slamSteps = 0;
  for (size_t i = 0; i < corpsDy.size(); ++i) {
    // The first recorded step is the one after the firing step, so index 0 stands for a Cooldown
    // of 269 and index 119 for 150.
    const int cooldown = Hache::kCooldown - 1 - static_cast<int>(i);
    SCOPED_TRACE("Cooldown " + std::to_string(cooldown));
    if (cooldown > 250) {
      EXPECT_NEAR(corpsDy[i], leap, 1e-3f);
      ++leapSteps;
    } else if (cooldown > 210 && cooldown < 250) {
      EXPECT_NEAR(corpsDy[i], slam, 1e-3f);
      EXPECT_NEAR(axeDy[i], axeSlam, 1e-3f);
      ++slamSteps;
    } else {
      // Outside the two windows neither body may gain any speed, which also covers the gap at 250
      // and the steps from 210 down.
      EXPECT_NEAR(corpsDy[i], 0.0f, 1e-4f);
      EXPECT_NEAR(axeDy[i], 0.0f, 1e-4f);
    }
  }
  EXPECT_EQ(leapSteps, 20);
  EXPECT_EQ(slamSteps, 39);
}

TEST_F(HacheTest, SpecialLayerAndRotationLockUntilCooldownOneHundredFifty) {
  struct Case {
    bool red;
    int weaponLayer;
    int specialLayer;
  };
  for (const Case& c : {Case{false, 9, 18}, Case{true, 12, 19}}) {
    SCOPED_TRACE(c.red ? "red" : "blue");
    build(c.red);
    // Turns the computer off for red, so that the stick pushed in fire(1) is what drives the axe.
    if (c.red) redSteering->AI = false;
    fire(c.red ? 1 : 0);
    EXPECT_EQ(axe->object().layer(), c.specialLayer);
    EXPECT_TRUE(corps->freezeRotation());
    EXPECT_TRUE(corps->freezeX());
    EXPECT_FALSE(axe->Impact);
    // Runs 270 - 150 - 1 = 119 steps and stops at 151, the last value with the special layer and
    // the lock. The single step after it reaches 150, where both are given back.
    steps(Hache::kCooldown - 150 - 1);
    ASSERT_EQ(axe->Cooldown, 151);
    EXPECT_EQ(axe->object().layer(), c.specialLayer);
    w.stepFrame();
    EXPECT_EQ(axe->object().layer(), c.weaponLayer);
    EXPECT_FALSE(corps->freezeRotation());
    EXPECT_TRUE(corps->freezeX()) << "its other locks stay";
    w.destroy(axe->object());
    w.destroy(corps->object());
    w.destroy(*ground);
    w.stepFrame();
  }
}

TEST_F(HacheTest, NoSoundOnFiringTheRumbleComesWithTheMountain) {
  build();
  fire();
  EXPECT_EQ(sounds(Clip::Explosion), 0);
  // Thirty steps bring Cooldown to 240, inside the span in which a touch raises the mountain.
  steps(30);
  touch(*ground);
  EXPECT_EQ(sounds(Clip::Explosion), 1);
}

TEST_F(HacheTest, WhenTheMountainRises) {
  struct Case {
    const char* name;
    bool fired;
    int stepsAfterFiring;  // before the touch
    const char* tag;
    bool rises;
  };
  // In terms of Cooldown, 25 steps after firing is 245 and still too early, 26 is 244 and early
  // enough to rise, 269 is 1 and still works, and 270 is 0 and does not. Within that span the tag
  // decides: sol and rebond raise the mountain, membre does not.
  const Case cases[] = {
      {"the firing step and the 25 after it", true, 25, "sol", false},
      {"the 26th step after firing", true, 26, "sol", true},
      {"bouncy scenery", true, 60, "rebond", true},
      {"the last step of the cooldown", true, 269, "sol", true},
      {"after the cooldown", true, 270, "sol", false},
      {"something that is not ground", true, 60, "membre", false},
      {"no firing", false, 0, "sol", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    build();
    if (c.fired) fire();
    steps(c.stepsAfterFiring);
    GameObject& other = w.create("other");
    other.setTag(c.tag);
    // Moved and turned just before the touch, so the mountain can match only if it takes the axe's
    // place at that moment. The 15 degrees stay below the limit of the lean, which has its own
    // test.
    axe->object().setPosition(Vec2{2.0f, -1.0f});
    axe->object().setRotation(15.0f);
    touch(other);
    EXPECT_EQ(mountain->activeSelf(), c.rises);
    EXPECT_EQ(axe->Impact, c.rises);
    if (c.rises) {
      EXPECT_EQ(mountain->position().xy(), Vec2(2.0f, -1.0f));
      EXPECT_FLOAT_EQ(mountain->rotation(), 15.0f);
      // Out of the axe: it stays where it rose.
      EXPECT_EQ(mountain->parent(), nullptr);
    }
    w.destroy(other);
    w.destroy(axe->object());
    w.destroy(corps->object());
    w.destroy(*ground);
    w.destroy(*mountain);
    w.stepFrame();
  }
}

TEST_F(HacheTest, TheMountainLeansWithTheAxeButAlwaysRisesOutOfTheGround) {
  struct Case {
    float axe;
    float mountain;
  };
  // The angle is first brought into the range of -180 to 180 and then held within 25 either way.
  // So 340 becomes -20 and passes unchanged, while 200 becomes -160 and ends at -25; clamping
  // before wrapping would give 25 for both.
  for (const Case& c :
       {Case{10, 10}, Case{-20, -20}, Case{90, 25}, Case{200, -25}, Case{340, -20}}) {
    SCOPED_TRACE("axe at " + std::to_string(c.axe));
    build();
    fire();
    steps(30);
    axe->object().setRotation(c.axe);
    touch(*ground);
    ASSERT_TRUE(mountain->activeSelf());
    EXPECT_NEAR(mountain->rotation(), c.mountain, 1e-3f);
    w.destroy(axe->object());
    w.destroy(corps->object());
    w.destroy(*ground);
    // Once risen, the mountain has no parent, so destroying the axe does not remove it.
    w.destroy(*mountain);
    w.stepFrame();
  }
}

TEST_F(HacheTest, OneMountainPerFiring) {
  build();
  fire();
  steps(30);
  touch(*ground);
  ASSERT_TRUE(mountain->activeSelf());
  // Hidden by hand so that a second rise would be visible; left shown, the next check could not
  // tell the difference.
  mountain->setActive(false);
  touch(*ground);
  EXPECT_FALSE(mountain->activeSelf()) << "a second touch in the same slam raises none";
  // The slam was at a Cooldown of 240, so 300 steps outlast it. The warm-up is long over by then,
  // which is why the stick is pushed directly and not through fire().
  steps(300);
  pushAndRelease({0, 0.25f});
  ASSERT_EQ(axe->Cooldown, Hache::kCooldown);
  steps(30);
  touch(*ground);
  EXPECT_TRUE(mountain->activeSelf()) << "the next firing raises one again";
}

TEST_F(HacheTest, AllThreeCuesAreColouredAlike) {
  for (bool red : {false, true}) {
    build(red);
    for (Sprite* s : cues) EXPECT_EQ(s->color, red ? Color(1, 1, 0, 1) : Color(0, 1, 1, 1));
    if (red) redSteering->AI = false;
    fire(red ? 1 : 0);
    for (Sprite* s : cues) EXPECT_EQ(s->color, Color(1, 1, 1, 1));
    // A full cooldown of steps brings the count to 0, where the cues change from white back to the
    // colour of their side.
    steps(Hache::kCooldown);
    for (Sprite* s : cues) EXPECT_EQ(s->color, red ? Color(1, 1, 0, 1) : Color(0, 1, 1, 1));
    w.destroy(axe->object());
    w.destroy(corps->object());
    w.destroy(*ground);
    w.stepFrame();
  }
}

TEST_F(HacheTest, HandlingPushGoesToTheArmWithLastStepsAim) {
  build();
  GameObject& arm = w.create("bras");
  Rigidbody& armBody = freeBody(arm, 1.0f);
  axe->Bras = &armBody;
  axe->maniment = 100.0f;
  stick(0, Vec2{0.25f, 0});
  w.stepFrame();
  EXPECT_NEAR(armBody.velocity().x, 0.0f, 1e-6f) << "the aim of the previous step was zero";
  w.stepFrame();
  // The step length counts twice: the push is aim × maniment × step, 100 × 0.02 = 2, and one step
  // of that force on a mass of 1 gives a speed of 0.04.
  EXPECT_NEAR(armBody.velocity().x, 100.0f * kStep * kStep, 1e-5f);
  // With an arm set, the axe's own body gets no handling push.
  EXPECT_NEAR(own->velocity().x, 0.0f, 1e-6f);
}

TEST_F(HacheTest, TheFighterComesBackWhenTheAxeIsHiddenOrTheMatchEnds) {
  for (bool hide : {true, false}) {
    SCOPED_TRACE(hide ? "hidden" : "match end");
    build();
    fire();
    // Ten steps leave Cooldown at 260, far above 150, so the layer and the lock cannot have been
    // given back by the count. No step is run after hiding or the match end either: both must
    // restore the fighter at once.
    steps(10);
    ASSERT_EQ(axe->object().layer(), 18);
    if (hide)
      axe->object().setActive(false);
    else
      CommonHandler::Instance().invokeEndGame();
    EXPECT_EQ(axe->object().layer(), 9);
    EXPECT_FALSE(corps->freezeRotation());
    w.destroy(axe->object());
    w.destroy(corps->object());
    w.destroy(*ground);
    w.stepFrame();
  }
}

// --------------------------------------------------------------- Montagne

TEST(MontagneTest, GrowsFromNothingTowardItsLimitAndResetsWhenHidden) {
  World w;
  GameObject& o = w.create("Montagne");
  o.setActive(false);
  auto& m = o.add<Montagne>();
  m.Maxtaille = 0.2f;
  m.rationGrossi = 10.0f;
  m.rationTaille = 0.5f;
  o.setActive(true);
  // Each step adds Maxtaille and takes off a tenth of the size, giving 0, 0.2, 0.38, 0.542 and so
  // on. Growth stops where the two balance, at Maxtaille × rationGrossi = 0.2 × 10 = 2. The width
  // is the size divided by rationTaille, so it tends to 4.
  float expected = 0.0f;
  for (int i = 0; i < 200; ++i) {
    w.stepFrame();
    // The scale is set from the size before this step's growth.
    ASSERT_FLOAT_EQ(o.localScale().y, expected) << "step " << i;
    ASSERT_FLOAT_EQ(o.localScale().x, expected / 0.5f);
    expected = expected + 0.2f - expected / 10.0f;
    ASSERT_LE(m.taille, 2.0f + 1e-5f);
  }
  EXPECT_NEAR(m.taille, 2.0f, 1e-3f);
  o.setActive(false);
  EXPECT_EQ(m.taille, 0.0f);
  EXPECT_EQ(o.localScale(), Vec3(0, 0, 0));
}

TEST(MontagneTest, PlaysItsSoundEachTimeItIsShownOnlyWhenItHasOne) {
  for (bool hasSound : {false, true}) {
    World w;
    w.create("SoundEffect").add<AudioSource>();
    GameObject& o = w.create("Montagne");
    o.setActive(false);
    auto& m = o.add<Montagne>();
    m.HasSound = hasSound;
    m.PowerAbility = Clip::Explosion;
    o.setActive(true);
    o.setActive(false);
    o.setActive(true);
    int n = 0;
    for (auto& p : w.services().audio->played()) n += p.clip == Clip::Explosion;
    // The object is shown twice with a hide in between, hence two sounds when it has one.
    EXPECT_EQ(n, hasSound ? 2 : 0);
  }
}

TEST(MontagneAppTest, FirstContactRaisesTheMountainAtTheSeedAndHidesTheSeed) {
  World w;
  w.physics().setGravity({0, -10});
  GameObject& mountainObject = w.create("Montagne");
  mountainObject.setRotation(20.0f);
  auto& mountain = mountainObject.add<Montagne>();
  mountain.Maxtaille = 0.1f;
  mountain.rationGrossi = 10.0f;
  w.stepFrame();
  w.stepFrame();
  // The mountain has to have grown before the seed lands; otherwise the last check, that its size
  // is back to 0, would hold without any reset.
  ASSERT_GT(mountain.taille, 0.0f);
  GameObject& collision = w.create("MontagneCollision");
  collision.setActive(false);
  GameObject& floor = w.create("Floor");
  floor.add<BoxCollider>().setSize({20, 1});
  GameObject& seed = w.create("Graine");
  seed.setPosition(Vec2{3.0f, 1.0f});
  seed.add<Rigidbody>();
  seed.add<CircleCollider>().setRadius(0.2f);
  auto& app = seed.add<MontagneApp>();
  app.Montagne = mountainObject;
  app.MontagneCollision = collision;
  // Steps until the falling seed hides itself on its first contact. Its position is then the
  // landing point that both other objects must share.
  for (int i = 0; i < 100 && seed.activeSelf(); ++i) w.stepFrame();
  ASSERT_FALSE(seed.activeSelf());
  const Vec2 landed = seed.position().xy();
  EXPECT_EQ(mountainObject.position().xy(), landed);
  EXPECT_EQ(collision.position().xy(), landed);
  EXPECT_TRUE(collision.activeSelf());
  // The collision object takes the 20 degrees the mountain was given at the start, not the
  // rotation of the seed.
  EXPECT_FLOAT_EQ(collision.rotation(), 20.0f);
  // Shown again: the growth starts from nothing.
  EXPECT_EQ(mountain.taille, 0.0f);
}

}  // namespace
}  // namespace fm
