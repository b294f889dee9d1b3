// The portal gun on real fighters: the power alternates the two portals
// of the side's pair with the 20-step cooldown, the portals fly, come to
// rest and close; an open pair carries a fighter whole and once, loose
// marked objects on their own, and a carried fighter always comes back
// solid (frozen when the match has ended meanwhile).
#include "weapons/ranged/portal_gun.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fighter/player_direction.h"
#include "weapons/ranged/portal_gun_rig.h"
#include "weapons/weapon_fixture.h"

namespace fm {
namespace {

using testing::Duel;
using testing::mountOf;
using testing::steps;

constexpr float kGathered = 2.5f;

// An intangible fighter shows up here as colliders switched off on objects that are still active.
// Colliders on hidden objects are skipped, so a part that is put away does not count as a carried
// one; 0 means solid.
int offColliders(GameObject& root) {
  int n = 0;
  carry::forEachUnder<Collider>(root, [&](Collider& c) {
    if (c.object().activeInHierarchy() && !c.enabled()) ++n;
  });
  return n;
}

// Measures the furthest active body rather than the root, so a single limb left behind at the
// entrance raises the result. With no active body it returns 0.
float distanceFrom(GameObject& root, Vec2 p) {
  float d = 0.0f;
  carry::forEachUnder<Rigidbody>(root, [&](Rigidbody& b) {
    if (b.object().activeInHierarchy()) d = std::max(d, distance(b.position(), p));
  });
  return d;
}

class PortalGunTest : public ::testing::Test {
 protected:
  Duel duel{true, true, -4.0f, 4.0f};
  // Has to stay below `duel`: members are initialised in declaration order, and this reference
  // binds to the world inside it.
  World& w = duel.w;
  GameManager* gm = nullptr;
  GameObject* gunObject = nullptr;
  PortalGun* gun = nullptr;
  GameObject* first = nullptr;   // SuperBullet1
  GameObject* second = nullptr;  // SuperBullet2

  void SetUp() override {
    gm = &testing::buildSettings(w);
    buildPortalGun(w, mountOf(duel.blue, false, duel.arena));
    // This lookup also finds hidden objects, so it does not depend on the state the builder leaves
    // the gun in; the gun is switched on just below.
    gunObject = w.findIncludingHidden("PortalGun1");
    ASSERT_NE(gunObject, nullptr);
    gunObject->setActive(true);
    gun = gunObject->get<PortalGun>();
    first = gun->SuperBullet1.get();
    second = gun->SuperBullet2.get();
    // The tests dereference both pointers unchecked. A fatal failure in SetUp makes gtest skip the
    // test body, so they never run on a null portal.
    ASSERT_TRUE(first && second);
  }

  // Pushes the blue stick for `hold` steps, then lets go for one step.
  void fire(Vec2 aim = {0.25f, 0.0f}, int hold = 5) { testing::pushAndRelease(duel, 0, aim, hold); }

  // Opens both portals by hand at the given places, at rest.
  void open(Vec2 a, Vec2 b) {
    // Bypasses the gun, so TimePortal and Cooldown stay as they were. The position is set before
    // the portal is shown, so it is never active at its old place, where it could touch something.
    for (auto [p, at] : {std::pair{first, a}, std::pair{second, b}}) {
      p->setPosition(at);
      p->setActive(true);
      p->get<Rigidbody>()->setVelocity({});
    }
  }

  Portal& portal(GameObject* o) { return *o->get<Portal>(); }
  GameObject& red() { return *duel.red.root.get(); }
  GameObject& redChest() { return *duel.red.body.get(); }
};

TEST_F(PortalGunTest, BuiltHiddenWithItsPairWaitingInTheSidePool) {
  GameObject* pool = w.findIncludingHidden("PortalBleu");
  ASSERT_NE(pool, nullptr);
  ASSERT_EQ(pool->children().size(), 2u);
  // The link has to run both ways, since a fighter may enter by either portal and must come out of
  // the other.
  EXPECT_EQ(portal(first).AutrePortal.get(), second);
  EXPECT_EQ(portal(second).AutrePortal.get(), first);
  EXPECT_FALSE(first->activeSelf());
  EXPECT_FALSE(second->activeSelf());
  EXPECT_EQ(gunObject->layer(), 9);
  EXPECT_TRUE(gunObject->get<HingeJoint>()->isConnected());
}

TEST_F(PortalGunTest, NothingArmsDuringTheWarmUp) {
  // Sixty steps of push and one of release make 61, which must fit inside kWarmUpSteps for the
  // test to mean anything.
  fire({0.25f, 0.0f}, 60);
  EXPECT_FALSE(first->activeSelf());
  EXPECT_FALSE(second->activeSelf());
  EXPECT_EQ(gun->TimePortal, 0);
}

TEST_F(PortalGunTest, ShotsAlternateThePairWithTheCooldownBetween) {
  steps(w, kWarmUpSteps);
  struct Shot {
    GameObject* portal;
    int timePortalAfter;
  };
  // TimePortal tells whose turn it is: at 0 the shot opens `second` and sets it to 1, at 1 it
  // opens `first` and sets it back to 0.
  const Shot shots[] = {{second, 1}, {first, 0}, {second, 1}};
  for (const Shot& s : shots) {
    // Waiting a full cooldown before each shot, the first included, lets every pass start with the
    // gun ready.
    steps(w, PortalGun::kCooldown);
    const int played = duel.played(Clip::Laser);
    fire();
    EXPECT_TRUE(s.portal->activeSelf());
    EXPECT_EQ(gun->TimePortal, s.timePortalAfter);
    // Still the full value, because `fire` returns right after the release step that shoots.
    EXPECT_EQ(gun->Cooldown, PortalGun::kCooldown);
    // The barrel points along the gun's local -x, hence the minus sign.
    EXPECT_FLOAT_EQ(gun->BulletSpeed.x, -gun->Speed);
    EXPECT_EQ(duel.played(Clip::Laser), played + 1);
  }
  // A release during the cooldown fires nothing.
  fire({0.25f, 0.0f}, 3);
  EXPECT_EQ(gun->TimePortal, 1);
  // The refused `fire` ran three push steps and one release step, so the count went from 20 to 16
  // and was not set back to 20.
  EXPECT_EQ(gun->Cooldown, PortalGun::kCooldown - 4);
}

TEST_F(PortalGunTest, APortalFliesAlongTheBarrelComesToRestAndClosesAfterItsLife) {
  steps(w, kWarmUpSteps + 1);
  // A life of 150 steps sits between the two checks below: the portal is still open after 5 + 100
  // = 105 steps and closed after 60 more, at 165.
  portal(second).timeToDesactive = 150;
  const Vec2 muzzle = gunObject->position().xy();
  const Vec2 barrel = gunObject->toWorldDirection({-1.0f, 0.0f});
  fire({0.25f, 0.0f}, 1);
  steps(w, 5);
  const Vec2 flown = second->position().xy() - muzzle;
  // The dot product keeps just the part of the flight that lies along the barrel, so a portal
  // drifting sideways or backwards would fail even if it had moved far.
  EXPECT_GT(flown.dot(barrel), 1.0f) << "flies out of the muzzle";
  steps(w, 100);
  EXPECT_LT(second->get<Rigidbody>()->velocity().length(), 0.3f) << "comes to rest";
  EXPECT_TRUE(second->activeSelf());
  steps(w, 60);
  EXPECT_FALSE(second->activeSelf()) << "closes itself after its life";
}

TEST_F(PortalGunTest, ARelaunchedOpenPortalKeepsItsTimer) {
  steps(w, kWarmUpSteps + 1);
  fire();
  steps(w, 40);
  fire();  // the other one
  steps(w, 40);
  // The second portal has by now been open for about 86 steps: 40, the 6 of the other shot, then
  // 40 again. A restarted timer would read far below this after the next `fire`.
  const int age = portal(second).time;
  fire();  // `second` again, still open
  EXPECT_GT(portal(second).time, age) << "not restarted";
  // The relaunch does move the open portal back to the gun, though its timer runs on.
  EXPECT_LT(distance(second->position().xy(), gunObject->position().xy()), 1.0f);
}

TEST_F(PortalGunTest, APortalGoneFromThePoolFiresNothingButSpendsTheCooldown) {
  // `second` is a raw pointer and must not be used after this; the step that follows lets the
  // removal take effect.
  w.destroy(*second);
  w.stepFrame();
  steps(w, kWarmUpSteps);
  const int played = duel.played(Clip::Laser);
  fire();
  EXPECT_EQ(gun->Cooldown, PortalGun::kCooldown);
  // The turn passes on even though nothing was launched, so the next shot would belong to `first`.
  EXPECT_EQ(gun->TimePortal, 1);
  EXPECT_FALSE(first->activeSelf());
  EXPECT_EQ(duel.played(Clip::Laser), played + 1);
  // The pool did not grow.
  EXPECT_EQ(w.findIncludingHidden("PortalBleu")->children().size(), 1u);
}

TEST_F(PortalGunTest, TheComputerFiresThroughItsSteering) {
  GameObject* bout2 = duel.red.steering.get();
  buildPortalGun(w, mountOf(duel.red, true, duel.arena));
  GameObject* redGun = w.findIncludingHidden("PortalGun2");
  ASSERT_NE(redGun, nullptr);
  redGun->setActive(true);
  PortalGun* g = redGun->get<PortalGun>();
  auto* steering = bout2->get<PlayerDirection>();
  // The gun has to read red's own steering, or the computer's chase below would never reach it.
  ASSERT_EQ(g->DirPlayer.get(), steering);
  testing::computerChasesThenPauses(duel, kWarmUpSteps + 10);
  // As on the blue side, TimePortal starts at 0, so the first shot opens SuperBullet2.
  EXPECT_TRUE(g->SuperBullet2->activeSelf());
}

TEST_F(PortalGunTest, OnlyOneOpenPortalCarriesNothingAndShowsItsClosedSign) {
  // The portal is laid right on the fighter, so the contact is there and the closed partner is
  // what prevents the carry.
  first->setPosition(redChest().position().xy());
  first->setActive(true);
  steps(w, 3);
  EXPECT_TRUE(portal(first).PortalFermer->activeSelf());
  EXPECT_EQ(portal(first).TimeUndoRotation, 0);
  EXPECT_EQ(offColliders(red()), 0);
}

TEST_F(PortalGunTest, AFighterGoesThroughWholeOnceAndComesBackOnlyAfterTheLockOut) {
  const Vec2 exit{-12.0f, 6.0f};
  open(redChest().position().xy(), exit);
  // The carry starts within these two steps and its countdown has already lost one, which is why
  // kSolidAgainIn - 1 is expected below.
  steps(w, 2);
  EXPECT_FALSE(portal(first).PortalFermer->activeSelf());
  // Carried: every part at the exit, intangible, both portals locked.
  EXPECT_EQ(portal(first).TimeUndoRotation, Portal::kSolidAgainIn - 1);
  EXPECT_LT(distanceFrom(red(), exit), kGathered + 1.0f);
  EXPECT_GT(offColliders(red()), 10);
  EXPECT_GT(portal(second).TimeRecup, 40);
  EXPECT_TRUE(w.services().log.contains("transparent"));
  steps(w, 9);
  EXPECT_EQ(offColliders(red()), 0) << "solid again after nine steps";
  EXPECT_EQ(portal(second).TimeUndoRotation, 0) << "the exit did not send it back";

  // The exit moves onto the fighter again before the lock-out is over:
  // nothing happens.
  second->setPosition(redChest().position().xy());
  // The exit's lock-out read more than 40 after the carry and 9 + 5 = 14 steps have passed since,
  // so it is still running.
  steps(w, 5);
  EXPECT_EQ(portal(second).TimeUndoRotation, 0);

  // After the lock-out the fighter walks out of the exit and back in:
  // it goes back through the first portal, once.
  second->setPosition(Vec2{-30.0f, 30.0f});
  steps(w, Portal::kFighterLockOut);
  // Read just before the return trip, as this is where the fighter should come out.
  const Vec2 back = first->position().xy();
  second->setPosition(redChest().position().xy());
  steps(w, 2);
  EXPECT_GT(portal(second).TimeUndoRotation, 0);
  // The arrival portal is locked as well; without that the fighter would bounce between the two.
  EXPECT_EQ(portal(first).TimeUndoRotation, 0) << "no second carry on arrival";
  EXPECT_LT(distanceFrom(red(), back), kGathered + 1.0f);
  steps(w, 12);
  EXPECT_EQ(offColliders(red()), 0);
}

TEST_F(PortalGunTest, AFighterArrivingWhenTheMatchHasEndedIsFrozenThere) {
  open(redChest().position().xy(), {-10.0f, 4.0f});
  steps(w, 2);
  ASSERT_GT(portal(first).TimeUndoRotation, 0);
  // Set while the carry is under way: the end of the match is looked at when the fighter turns
  // solid, not when it enters.
  gm->IsEnd = true;
  steps(w, 10);
  EXPECT_EQ(offColliders(red()), 0);
  EXPECT_EQ(redChest().get<Rigidbody>()->constraints(), constraint::kFreezeAll);
}

TEST_F(PortalGunTest, AFighterGetsItsOwnConstraintsBackAfterTheCarry) {
  Rigidbody* chestBody = redChest().get<Rigidbody>();
  // An unusual constraint is chosen so that a reset to some default would be noticed. Two plus ten
  // steps outlast the carry, after which kFreezeX must be back exactly, without the rotation
  // freeze added on the way.
  chestBody->setConstraints(constraint::kFreezeX);
  open(redChest().position().xy(), {-10.0f, 4.0f});
  steps(w, 2);
  EXPECT_TRUE(chestBody->freezeRotation()) << "cannot turn while carried";
  steps(w, 10);
  EXPECT_EQ(chestBody->constraints(), constraint::kFreezeX);
}

TEST_F(PortalGunTest, ClosedWhileCarryingItGivesTheFighterBackAtOnce) {
  open(redChest().position().xy(), {-10.0f, 4.0f});
  steps(w, 2);
  ASSERT_GT(offColliders(red()), 0);
  first->setActive(false);
  // No step runs between hiding the portal and this check, so the release has to happen inside
  // setActive itself. A portal hidden mid-carry could not count down to it.
  EXPECT_EQ(offColliders(red()), 0);
  EXPECT_EQ(portal(first).TimeUndoRotation, 0);
}

TEST_F(PortalGunTest, AMarkedLooseObjectTravelsAloneAndIsNotSentStraightBack) {
  GameObject& crate = w.create("caisse");
  crate.setLayer(10);
  crate.add<teleportable>();
  auto& body = crate.add<Rigidbody>();
  // Without gravity the crate flies level into the portal. The frozen y axis does not hinder a
  // flight along x and gives the constraint check below something to compare.
  body.setGravityScale(0.0f);
  body.setConstraints(constraint::kFreezeY);
  crate.add<BoxCollider>().setSize({0.4f, 0.4f});
  const Vec2 a{0.0f, 8.0f}, b{8.0f, 8.0f};
  crate.setPosition(Vec2{-2.0f, 8.0f});
  open(a, b);
  body.setVelocity({15.0f, 0.0f});
  // Stops on the step that locks the exit, the sign that the crate was carried, so the checks see
  // it on arrival; the limit of 20 steps ends the loop if it misses.
  for (int i = 0; i < 20 && portal(second).TimeRecup == 0; ++i) w.stepFrame();
  EXPECT_GE(portal(second).TimeRecup, Portal::kObjectLockOut - 1);
  EXPECT_LT(distance(crate.position().xy(), b), 0.6f);
  EXPECT_EQ(body.constraints(), constraint::kFreezeY);
  EXPECT_EQ(portal(first).TimeUndoRotation, 0) << "an object is not a fighter";
  steps(w, 3);
  // The crate keeps its speed to the right; had it been sent back, it would be near x = 0 instead
  // of beyond 8.
  EXPECT_GT(crate.position().x, b.x) << "flies on out of the exit";
}

}  // namespace
}  // namespace fm
