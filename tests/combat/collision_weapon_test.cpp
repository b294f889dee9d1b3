// The hit component on tiny scenes: a blade part with its body, a struck
// part on a fighter layer, the opposing bar and the opposing body. Most
// contacts are handed to the component directly so that the contact
// points and the part's speed are exact; one test lets the physics make
// the contact.
#include "combat/collision_weapon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fighter/destroy_in_time.h"
#include "fighter/player_direction.h"
#include "match/barre.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/services.h"
#include "settings/game_manager.h"

namespace fm {
namespace {

// Feeds contacts to a CollisionWeapon and checks the damage taken from the opposing bar, the
// pushes on the struck part and the opposing body, the stun, the spark, the sound and the two
// cooldowns. SetUp builds the attacking blade and what it refers to; target() makes a struck part,
// and contactWith() wraps it in a Contact that goes straight to onContactBegin. Damage, stun,
// spark and sound can be read right after that call, but a push is a force and shows in a velocity
// only after the next stepFrame. Tests that strike repeatedly set TimeCollision and
// TimeReCollision below zero first, since otherwise the previous contact's cooldowns would swallow
// the next one.
constexpr float kStep = 0.02f;
// The base damage that the tests scale by body part: a limb takes half of it, 0.06, and a head
// takes 0.12 / 1.2 = 0.1.
constexpr float kDamage = 0.12f;

class CollisionWeaponTest : public ::testing::Test {
 protected:
  World w;
  GameManager* gm = nullptr;
  barre* bar = nullptr;
  CollisionWeapon* hit = nullptr;
  Rigidbody* blade = nullptr;
  GameObject* spark = nullptr;
  Rigidbody* opposingBody = nullptr;
  PlayerDirection* attackerSteering = nullptr;

  // The blade and the spark are built while inactive and the blade is shown only at the end, so
  // the component's references and settings are in place before it first becomes active.
  void SetUp() override {
    w.physics().setGravity({0, 0});
    auto& settings = w.create("GameManager");
    gm = &settings.add<GameManager>();
    gm->Volume = 1.0f;

    auto& cam = w.create("Main Camera");
    cam.add<AudioSource>();

    auto& barObject = w.create("BarreDroite");
    bar = &barObject.add<barre>();
    bar->SurvivalModeOff = true;

    // The opposing fighter's body, far from everything.
    auto& corps = w.create("Corps d", nullptr);
    corps.setPosition(Vec2{0, 40});
    opposingBody = &corps.add<Rigidbody>();
    opposingBody->setMass(2.0f);

    // The attacker's steering point; its own step stays off so that the
    // stun written by a clash is not worn down by it.
    auto& bout = w.create("bout");
    bout.setActive(false);
    attackerSteering = &bout.add<PlayerDirection>();
    attackerSteering->setEnabled(false);
    bout.setActive(true);

    auto& sparkObject = w.create("Spark");
    sparkObject.setActive(false);
    auto& particles = sparkObject.add<ParticleEmitter>();
    particles.burst = 12;
    particles.rate = 0;
    sparkObject.add<DestroyInTime>().timeToDesactive = 8;
    spark = &sparkObject;

    auto& part = w.create("Sword1 blade");
    part.setActive(false);
    part.setTag("arme");
    // Layer 9 and BlueObject put the blade on the blue side. In the filter test such a weapon
    // counts contacts on layer 11 and ignores those on layers 8 and 12.
    part.setLayer(9);
    blade = &part.add<Rigidbody>();
    blade->setGravityScale(0);
    part.add<BoxCollider>().setSize({0.2f, 1.5f});
    hit = &part.add<CollisionWeapon>();
    hit->BlueObject = true;
    hit->DAMAGE = kDamage;
    hit->AutreJoueur = bar;
    hit->CorpsDeAutreStick = opposingBody;
    hit->PlayerBout = &bout;
    hit->collision = spark;
    part.setActive(true);
  }

  // A struck part with a body of mass 1, well away from the blade.
  GameObject& target(const std::string& tag, int layer, Vec2 at = {6, 0}) {
    // The default place, 6 units from the blade at the origin, keeps the physics from adding a
    // contact of its own beside the one handed over. A mass of 1 makes the velocity gained simply
    // force × 0.02.
    auto& o = w.create("Target " + tag);
    o.setTag(tag);
    o.setLayer(layer);
    o.setPosition(at);
    auto& rb = o.add<Rigidbody>();
    rb.setMass(1.0f);
    rb.setGravityScale(0);
    o.add<CircleCollider>().setRadius(0.3f);
    return o;
  }

  // Needs a target that carries a collider and a body, as target() builds it. The two objects need
  // not touch: the points are world positions chosen by the test, and the push follows from their
  // offset to the blade.
  Contact contactWith(GameObject& other, std::vector<Vec2> points) {
    Contact c;
    c.collider = blade->object().get<Collider>();
    c.other = other.get<Collider>();
    c.otherObject = &other;
    c.otherBody = other.get<Rigidbody>();
    c.points = std::move(points);
    return c;
  }

  // Velocity gained in one step by a force f on mass m.
  static Vec2 gained(Vec2 force, float mass) { return force * (kStep / mass); }

  void steps(int n) {
    for (int i = 0; i < n; ++i) w.stepFrame();
  }

  // Counts the sounds recorded since the world was made or since the last clearPlayed().
  int soundsPlayed() { return static_cast<int>(w.services().audio->played().size()); }
};

void expectVec(Vec2 actual, Vec2 expected, float tol = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
}

TEST_F(CollisionWeaponTest, DamageIsFlatPerBodyPartKind) {
  struct Case {
    const char* tag;
    float damage;
  };
  const Case cases[] = {
      {"pointfaible", kDamage / 1.5f},
      {"membre", kDamage * 0.5f},
      {"tete", kDamage / 1.2f},
      {"arme", 0.0f},
      {"sol", 0.0f},
      {"Untagged", 0.0f},
  };
  for (const Case& c : cases) {
    // Three speeds per tag show that damage does not depend on how fast the blade moves, although
    // the push does.
    for (float speed : {0.0f, 7.0f, 40.0f}) {
      SCOPED_TRACE(std::string(c.tag) + " at speed " + std::to_string(speed));
      GameObject& t = target(c.tag, 11);
      bar->Hp = 1.0f;
      // Ready both cooldowns again: the contact of the previous round may have restarted them, and
      // then this one would do no damage.
      hit->TimeCollision = -1;
      hit->TimeReCollision = -1;
      blade->setVelocity({speed, 0});
      hit->onContactBegin(contactWith(t, {{0.5f, 0}}));
      EXPECT_NEAR(bar->Hp, 1.0f - c.damage, 1e-6f);
      w.destroy(t);
      w.stepFrame();
    }
  }
}

TEST_F(CollisionWeaponTest, HeadHitAtRestPushesWithStrengthFifty) {
  GameObject& head = target("tete", 11);
  hit->chocpowerTete = 3.0f;
  // The force is (0.8, 0.6) × 50 × 3 = (120, 90), so one step gives the head a velocity of (2.4,
  // 1.8).
  const Vec2 p{0.8f, 0.6f};  // offset from the blade at the origin
  hit->onContactBegin(contactWith(head, {p}));
  EXPECT_NEAR(bar->Hp, 1.0f - kDamage / 1.2f, 1e-6f);
  w.stepFrame();
  // a = (0 + 150) / 3 = 50; the offset is not normalised.
  expectVec(head.get<Rigidbody>()->velocity(), gained(p * 50.0f * 3.0f, 1.0f));
  EXPECT_EQ(hit->rbAutreCollider.get(), head.get<Rigidbody>());
  EXPECT_EQ(soundsPlayed(), 1);
}

TEST_F(CollisionWeaponTest, LimbStrengthCarriesFromPointToPoint) {
  struct Case {
    float speed;
    float first;
    float second;
  };
  // s = min(10 v, 200); each point: a = min((a + 30) / 3, 40).
  const Case cases[] = {
      {0.0f, 10.0f, 40.0f / 3.0f},
      {3.0f, 20.0f, 50.0f / 3.0f},
      {25.0f, 40.0f, 70.0f / 3.0f},
  };
  // At speed 3 the strength starts at 30. The first point gets (30 + 30) / 3 = 20 and the second
  // starts from that 20, giving (20 + 30) / 3 = 50 / 3. At speed 25 it starts at the limit of 200,
  // and 230 / 3 is cut to 40 before it is carried on.
  for (const Case& c : cases) {
    SCOPED_TRACE("speed " + std::to_string(c.speed));
    GameObject& limb = target("membre", 11);
    limb.get<Rigidbody>()->setVelocity({});
    // The opposing body lives through all cases, so the velocity from the previous case has to be
    // cleared before this one is measured.
    opposingBody->setVelocity({});
    hit->TimeCollision = -1;
    hit->TimeReCollision = -1;
    hit->chocpowerMember = 2.0f;
    // The push uses offsets from the blade, which may have drifted in an earlier step. Back at the
    // origin, the contact points are themselves the offsets.
    blade->object().setPosition(Vec2{0, 0});
    blade->setVelocity({c.speed, 0});
    const Vec2 p1{1, 0}, p2{0, 2};
    hit->onContactBegin(contactWith(limb, {p1, p2}));
    // The strength was taken from the blade's speed during the contact, so stopping it now changes
    // no push and keeps the blade in place for the coming step.
    blade->setVelocity({});
    // At rest this is ((1, 0) × 10 + (0, 2) × 40/3) × 2 = (20, 53.3). The limb gains (0.4, 1.07),
    // and the opposing body, with 1.5 times the force on mass 2, gains (0.3, 0.8).
    Vec2 force = (p1 * c.first + p2 * c.second) * 2.0f;
    w.stepFrame();
    expectVec(limb.get<Rigidbody>()->velocity(), gained(force, 1.0f));
    // The opposing body takes half as much again, point by point.
    expectVec(opposingBody->velocity(), gained(force * 1.5f, 2.0f));
    w.destroy(limb);
    w.stepFrame();
  }
}

TEST_F(CollisionWeaponTest, WeakPointPushGrowsWithTheOffset) {
  GameObject& weak = target("pointfaible", 11);
  hit->chocpowerSmallMember = 1.0f;
  // An offset of length 2 doubles the force: 125 / 3 × 2 is about 83.3, or a velocity of 1.67
  // after one step.
  hit->onContactBegin(contactWith(weak, {{2, 0}}));
  w.stepFrame();
  // a = (0 + 125) / 3, times the whole offset of 2 units.
  expectVec(weak.get<Rigidbody>()->velocity(), gained(Vec2{2, 0} * (125.0f / 3.0f), 1.0f));
}

TEST_F(CollisionWeaponTest, ClashAtTopSpeedStunsTheAttackersArm) {
  GameObject& other = target("arme", 12);
  hit->chocpowerWeapon = 0.5f;
  blade->setVelocity({30, 0});  // 10 v = 300, capped at 200
  // The offset has length 5 and a clash uses only its direction, (0.6, 0.8), unlike the hits on
  // body parts, whose push grows with the offset. The force is 80 × 0.5 = 40 along it, for a
  // velocity of (0.48, 0.64).
  const Vec2 p{3, 4};
  hit->onContactBegin(contactWith(other, {p}));
  blade->setVelocity({});
  // a = 200 + 30 → stun (230 − 30) × 0.5; the push is capped at 80.
  EXPECT_FLOAT_EQ(attackerSteering->stunBras, 100.0f);
  w.stepFrame();
  expectVec(other.get<Rigidbody>()->velocity(), gained(Vec2{0.6f, 0.8f} * 80.0f * 0.5f, 1.0f));
  // No damage from another weapon, and the spark shows at the hit.
  EXPECT_FLOAT_EQ(bar->Hp, 1.0f);
  EXPECT_TRUE(spark->activeInHierarchy());
  EXPECT_EQ(spark->position(), Vec3(3, 4, 0));
  const auto& played = w.services().audio->played();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].clip, Clip::Clash);
}

TEST_F(CollisionWeaponTest, ClashStunKeepsTheLastPointsValue) {
  GameObject& other = target("arme", 12);
  blade->setVelocity({30, 0});
  // The first point alone would leave a stun of 100, as in the test above. The second overwrites
  // it, and because the strength carried over is the capped 80, the result is lower. The factor
  // 0.5 is the component's own chocpowerWeapon, which is not set here.
  hit->onContactBegin(contactWith(other, {{1, 0}, {0, 1}}));
  // Second point: a = 80 + 30 → stun (110 − 30) × 0.5.
  EXPECT_FLOAT_EQ(attackerSteering->stunBras, 40.0f);
}

TEST_F(CollisionWeaponTest, ShownSparkIsNotMovedAgain) {
  GameObject& limb = target("membre", 11);
  spark->setActive(true);
  // A place away from the contact point at (1, 1) makes any move of the spark visible.
  spark->setPosition(Vec2{9, 9});
  hit->onContactBegin(contactWith(limb, {{1, 1}}));
  EXPECT_EQ(spark->position().xy(), Vec2(9, 9));
  EXPECT_TRUE(spark->activeInHierarchy());
}

TEST_F(CollisionWeaponTest, SparkRestartsAndHidesItself) {
  GameObject& limb = target("membre", 11);
  hit->onContactBegin(contactWith(limb, {{1, 2}}));
  ASSERT_TRUE(spark->activeInHierarchy());
  // The particles are there right after the contact, before any step has run.
  EXPECT_GT(spark->get<ParticleEmitter>()->particles().size(), 0u);
  EXPECT_EQ(spark->position(), Vec3(1, 2, 0));
  // Eight steps match the timeToDesactive given to the spark in SetUp.
  steps(8);
  EXPECT_FALSE(spark->activeInHierarchy());
}

TEST_F(CollisionWeaponTest, AttackOnlyEnnemyFiltersBySideAndLayer) {
  struct Case {
    bool blue;
    bool red;
    int layer;
    bool counts;
  };
  // With the filter on, blue weapons count layer 11 and red ones layer 8. A weapon with neither
  // flag counts nothing.
  const Case cases[] = {
      {true, false, 11, true},   {true, false, 12, false}, {true, false, 8, false},
      {false, true, 8, true},    {false, true, 11, false}, {false, true, 9, false},
      {false, false, 11, false}, {false, false, 8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("blue " + std::to_string(c.blue) + " red " + std::to_string(c.red) + " layer " +
                 std::to_string(c.layer));
    GameObject& t = target("membre", c.layer);
    bar->Hp = 1.0f;
    hit->AttackOnlyEnnemy = true;
    hit->BlueObject = c.blue;
    hit->RedObject = c.red;
    // Starting at -3 tells the outcomes apart: an ignored contact leaves the counters to drop to
    // -4 in the next step, while one that counts sets TimeCollision to 5, which that step lowers
    // to 4.
    hit->TimeCollision = -3;
    hit->TimeReCollision = -3.0f;
    hit->onContactBegin(contactWith(t, {{1, 0}}));
    w.stepFrame();
    if (c.counts) {
      EXPECT_LT(bar->Hp, 1.0f);
      EXPECT_GT(t.get<Rigidbody>()->velocity().x, 0.0f);
      EXPECT_EQ(hit->TimeCollision, 4);
    } else {
      // Ignored completely: the cooldowns just keep running down.
      EXPECT_FLOAT_EQ(bar->Hp, 1.0f);
      EXPECT_EQ(t.get<Rigidbody>()->velocity(), Vec2());
      EXPECT_EQ(hit->TimeCollision, -4);
      EXPECT_FLOAT_EQ(hit->TimeReCollision, -4.0f);
    }
    w.destroy(t);
    w.stepFrame();
  }
}

TEST_F(CollisionWeaponTest, WithoutTheFilterEveryContactCounts) {
  // Layer 8 is one that the filter refuses for this blue blade.
  GameObject& ownSide = target("membre", 8);
  hit->onContactBegin(contactWith(ownSide, {{1, 0}}));
  EXPECT_LT(bar->Hp, 1.0f);
}

// After a restart: five steps of nothing, five of damage only, then
// damage and knock-back again.
TEST_F(CollisionWeaponTest, GroundContactRestartsBothCooldowns) {
  // A counter lets its effect through only once it is below zero. Six steps after the ground
  // TimeCollision is 5 - 6 = -1 while TimeReCollision is 10 - 6 = 4, so the limb is damaged but
  // not pushed; at eleven steps the latter is -1 too. Steps 5 and 10, where a counter stands at
  // exactly 0, are the edges.
  for (int after = 1; after <= 12; ++after) {
    SCOPED_TRACE("contact " + std::to_string(after) + " steps after the ground");
    GameObject& ground = target("sol", 10, {0, -30});
    GameObject& limb = target("membre", 11);
    bar->Hp = 1.0f;
    hit->TimeCollision = -1;
    hit->TimeReCollision = -1;
    // Touching the ground does no damage itself, so any loss of Hp below comes from the limb
    // contact.
    hit->onContactBegin(contactWith(ground, {{0, -1}}));
    EXPECT_EQ(hit->TimeCollision, 5);
    EXPECT_FLOAT_EQ(hit->TimeReCollision, 10.0f);
    steps(after);
    limb.get<Rigidbody>()->setVelocity({});
    hit->onContactBegin(contactWith(limb, {{1, 0}}));
    w.stepFrame();
    bool damaged = bar->Hp < 1.0f;
    bool knocked = limb.get<Rigidbody>()->velocity().x > 0.0f;
    EXPECT_EQ(damaged, after >= 6);
    EXPECT_EQ(knocked, after >= 11);
    w.destroy(ground);
    w.destroy(limb);
    w.stepFrame();
  }
}

TEST_F(CollisionWeaponTest, EachContactOfTheDamageWindowDamages) {
  GameObject& limb = target("membre", 11);
  hit->onContactBegin(contactWith(limb, {{1, 0}}));  // restarts the cooldowns
  // Taken after the first contact, which has already cost 0.06, so the three hits below are
  // measured from 0.94 and end at 0.76.
  float hp = bar->Hp;
  // Six steps bring TimeCollision to -1 and TimeReCollision to 4, inside the span where contacts
  // damage without knocking back.
  steps(6);
  for (int i = 0; i < 3; ++i) {
    hit->onContactBegin(contactWith(limb, {{1, 0}}));
    EXPECT_NEAR(bar->Hp, hp - kDamage * 0.5f * static_cast<float>(i + 1), 1e-6f);
  }
  // Damage does not restart the cooldowns: still counting down.
  EXPECT_EQ(hit->TimeCollision, -1);
}

TEST_F(CollisionWeaponTest, TwoPlayerSurvivalLimbHitLeavesTheBodyAlone) {
  for (bool survival : {false, true}) {
    SCOPED_TRACE(survival ? "two-player survival" : "duel");
    // Nothing is stepped between this and the contact, so the flag has to take effect at the
    // moment of the hit.
    gm->TwoPlayerSurvival = survival;
    GameObject& limb = target("membre", 11);
    opposingBody->setVelocity({});
    // Only the knock-back counter is readied, because this test looks at pushes and not at damage.
    hit->TimeReCollision = -1;
    hit->onContactBegin(contactWith(limb, {{1, 0}}));
    w.stepFrame();
    EXPECT_GT(limb.get<Rigidbody>()->velocity().x, 0.0f);
    EXPECT_EQ(opposingBody->velocity().x > 0.0f, !survival);
    w.destroy(limb);
    w.stepFrame();
  }
}

TEST_F(CollisionWeaponTest, TwoPlayerSurvivalHitsTakeNothingFromTheTeammatesBar) {
  struct Case {
    const char* tag;
    float duelDamage;
  } cases[] = {
      {"tete", kDamage / 1.2f}, {"membre", kDamage * 0.5f}, {"pointfaible", kDamage / 1.5f}};
  for (const Case& c : cases) {
    for (bool survival : {false, true}) {
      SCOPED_TRACE(std::string(c.tag) + (survival ? " two-player survival" : " duel"));
      gm->TwoPlayerSurvival = survival;
      bar->Hp = 1.0f;
      GameObject& part = target(c.tag, 11);
      hit->TimeCollision = -1;
      hit->TimeReCollision = -1;
      hit->onContactBegin(contactWith(part, {{1, 0}}));
      // In a duel a head hit leaves 1 - 0.1 = 0.9. In two-player survival the bar stays full
      // whichever part is struck.
      EXPECT_NEAR(bar->Hp, survival ? 1.0f : 1.0f - c.duelDamage, 1e-6f);
      // The part is still knocked away.
      w.stepFrame();
      EXPECT_GT(part.get<Rigidbody>()->velocity().length(), 0.0f);
      w.destroy(part);
      w.stepFrame();
    }
  }
}

TEST_F(CollisionWeaponTest, ShowingAgainLetsItHitAtOnce) {
  GameObject& limb = target("membre", 11);
  hit->onContactBegin(contactWith(limb, {{1, 0}}));
  EXPECT_EQ(hit->TimeCollision, 5);
  // Hiding and showing resets both counters at once, with no step in between, so a weapon shown
  // again does not wait out an old cooldown.
  blade->object().setActive(false);
  blade->object().setActive(true);
  EXPECT_EQ(hit->TimeCollision, -1);
  EXPECT_FLOAT_EQ(hit->TimeReCollision, -1.0f);
}

TEST_F(CollisionWeaponTest, HitSoundsFollowTheSettingsVolume) {
  gm->Volume = 0.0f;
  // A step runs between changing the volume and the contact, here and again below, so the test
  // does not ask for a new setting to be heard within the same step.
  w.stepFrame();
  GameObject& limb = target("membre", 11);
  hit->onContactBegin(contactWith(limb, {{1, 0}}));
  EXPECT_EQ(soundsPlayed(), 0);
  gm->Volume = 0.5f;
  // Eleven steps take TimeReCollision from 10 to -1, so the second contact counts in full again.
  steps(11);
  blade->setVelocity({20, 0});  // a hard strike plays at the full volume
  hit->onContactBegin(contactWith(limb, {{1, 0}}));
  ASSERT_EQ(soundsPlayed(), 1);
  EXPECT_FLOAT_EQ(w.services().audio->played()[0].volume, 0.5f);
}

TEST_F(CollisionWeaponTest, AHarderStrikeThrowsMoreSparksAndSoundsLouder) {
  struct Seen {
    std::size_t sparks;
    float volume;
  };
  auto strike = [&](float speed) {
    GameObject& limb = target("membre", 11);
    blade->setVelocity({speed, 0});
    // Clears the record so that entry 0 below belongs to this strike and not to the one before.
    w.services().audio->clearPlayed();
    hit->TimeCollision = -1;
    hit->TimeReCollision = -1;
    hit->onContactBegin(contactWith(limb, {{1, 0}}));
    // Sparks are counted before the steps below, while the burst has just been thrown.
    Seen seen{spark->get<ParticleEmitter>()->particles().size(),
              w.services().audio->played().empty() ? 0.0f : w.services().audio->played()[0].volume};
    // The spark must be hidden before the next strike, because a contact leaves a spark that is
    // already shown as it is. It needs 8 steps for that.
    steps(10);  // the spark hides itself
    w.destroy(limb);
    w.stepFrame();
    return seen;
  };
  const Seen touch = strike(0.5f);
  const Seen hard = strike(20.0f);
  EXPECT_GT(touch.sparks, 0u);
  EXPECT_GT(hard.sparks, touch.sparks * 3);
  EXPECT_GT(touch.volume, 0.0f);
  EXPECT_GT(hard.volume, touch.volume * 2);
}

// The engine delivers the contact: a blade swung into a red limb.
TEST_F(CollisionWeaponTest, PhysicsContactDamagesOnceAndKnocksTheLimb) {
  GameObject& limb = target("membre", 11, {3, 0});
  // At 20 units a second the blade covers 0.4 a step. The gap is 3 - 0.1 - 0.3 = 2.6, so they meet
  // after about 7 steps, well within the limit of 30.
  blade->setVelocity({20, 0});
  bool damaged = false;
  for (int i = 0; i < 30 && !damaged; ++i) {
    w.stepFrame();
    damaged = bar->Hp < 1.0f;
  }
  ASSERT_TRUE(damaged);
  EXPECT_NEAR(bar->Hp, 1.0f - kDamage * 0.5f, 1e-6f);
  // The loop ends on the very step of the contact, so the restarted counter has not been lowered
  // yet.
  EXPECT_EQ(hit->TimeCollision, 5);
  EXPECT_EQ(hit->rbAutreCollider.get(), limb.get<Rigidbody>());
  EXPECT_TRUE(spark->activeInHierarchy());
}

}  // namespace
}  // namespace fm
