// How a sword hit feels, on a real red fighter: the blue sword template
// hangs from a hand that carries it into the fighter at a chosen speed
// and stops at the first touch, as a swing does when it lands. A fast
// swing throws the struck part and staggers the body, a slow touch
// barely moves it, and two blades that clash bounce apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "combat/collision_weapon.h"
#include "match/barre.h"
#include "platform/audio.h"
#include "platform/joystick.h"
#include "platform/physics.h"
#include "platform/services.h"
#include "scenes/fighter_rig.h"
#include "scenes/weapon_rigs.h"
#include "settings/game_manager.h"
#include "weapons/duel_stage.h"
#include "weapons/melee/sword_rig.h"

namespace fm {
namespace {

struct Landing {
  float partSpeed = 0.0f;  // the struck part's fastest speed just after the hit
  float bodyShove = 0.0f;  // how far the struck fighter's chest went in 0.6 s
  float loudest = 0.0f;    // the loudest hit sound
};

// Where the hand holds the blade, where the blade starts, and the part
// of the red fighter the swing meets first.
struct Swing {
  Vec2 hand;
  float from;
  const char* target;
};
constexpr Swing kAtTheHand{{0.4f, 1.0f}, 0.0f, "bout2"};
constexpr Swing kAtTheHead{{1.0f, 3.4f}, 70.0f, "Tete (3)"};
constexpr float kFast = 600.0f;  // degrees per second: the tip at about 24 units/s
constexpr float kSlow = 40.0f;

struct Stage {
  World w;
  FighterRig red;
  barre* redBar = nullptr;
  GameObject* hand = nullptr;
  CollisionWeapon* hit = nullptr;

  explicit Stage(bool redArmed = false) {
    redBar = buildDuelBasics(w).redBar;

    FighterRigOptions o;
    o.red = true;
    o.position = {3, 0};
    red = buildFighter(w, o);
    attachWeapons(w, red, {true});

    // The blue hand: a kinematic point that carries the blue sword.
    GameObject& bout = w.create("bout");
    bout.setLayer(8);
    bout.add<Rigidbody>().setBodyType(BodyType::Kinematic);
    GameObject& holder = w.create("Main", &bout);
    holder.setLayer(9);
    hand = &bout;
    WeaponMount m;
    m.steering = ObjectRef(bout);
    m.hand = ObjectRef(holder);
    m.opposingBar = Ref<barre>(redBar);
    m.opposingBody = red.body;
    buildSword(w, m);
    if (redArmed) w.findIncludingHidden("Sword2")->setActive(true);
    steps(60);  // the red fighter settles on its feet
  }

  void steps(int n) {
    for (int i = 0; i < n; ++i) w.stepFrame();
  }

  GameObject& sword() { return *w.findIncludingHidden("Sword1"); }

  // A swing: the hand holds still left of the red fighter, and the blade
  // turns down from `from` degrees onto it at `degreesPerSecond` until its
  // first touch; then it is let go.
  void swing(const Swing& s, float degreesPerSecond) {
    hand->setPosition(s.hand);
    sword().setActive(true);
    sword().get<Rigidbody>()->setVelocity({});
    sword().setRotation(s.from);
    hit = sword().get<CollisionWeapon>();
    w.stepFrame();
    hit->TimeCollision = -1;
    hit->TimeReCollision = -1;
    const int landed = hit->landedHits;
    for (int i = 0; i < 400 && hit->landedHits == landed; ++i) {
      sword().get<Rigidbody>()->setAngularVelocity(-degreesPerSecond);
      w.stepFrame();
    }
    ASSERT_GT(hit->landedHits, landed) << "the swing never landed";
  }

  Landing land(const Swing& s, float degreesPerSecond) {
    Landing l;
    const Vec2 chest = red.body->position().xy();
    w.services().audio->clearPlayed();
    swing(s, degreesPerSecond);
    Rigidbody* struck = hit->rbAutreCollider.get();
    EXPECT_NE(struck, nullptr);
    if (struck) {
      EXPECT_EQ(struck->object().name(), s.target);
    }
    for (int i = 0; i < 30; ++i) {
      w.stepFrame();
      if (struck && i < 6) l.partSpeed = std::max(l.partSpeed, struck->velocity().length());
      l.bodyShove = std::max(l.bodyShove, distance(red.body->position().xy(), chest));
    }
    for (const auto& p : w.services().audio->played())
      if (p.clip == Clip::Hit) l.loudest = std::max(l.loudest, p.volume);
    return l;
  }
};

// Each landing on a fresh stage, so that every swing meets a fighter at rest.
Landing landOnce(const Swing& s, float degreesPerSecond, float* hpAfter = nullptr) {
  Stage stage;
  Landing l = stage.land(s, degreesPerSecond);
  if (hpAfter) *hpAfter = stage.redBar->Hp;
  return l;
}

TEST(SwordFeel, AFastSwingOnALimbStaggersTheBodyASlowTouchBarelyMovesIt) {
  float hp = 1.0f;
  const Landing fast = landOnce(kAtTheHand, kFast, &hp);
  EXPECT_LT(hp, 1.0f);
  EXPECT_GT(fast.bodyShove, 1.0f);
  const Landing slow = landOnce(kAtTheHand, kSlow);
  EXPECT_LT(slow.bodyShove, 0.5f);
  // Heard: the hard strike loud, the touch soft.
  EXPECT_GT(fast.loudest, 0.8f);
  EXPECT_LT(slow.loudest, 0.6f);
}

TEST(SwordFeel, AFastSwingThrowsTheHeadASlowOneLeavesTheBodyStanding) {
  const Landing fast = landOnce(kAtTheHead, kFast);
  EXPECT_GT(fast.partSpeed, 8.0f);
  const Landing slow = landOnce(kAtTheHead, kSlow);
  EXPECT_LT(slow.bodyShove, 0.5f);
}

TEST(SwordFeel, ClashingBladesBounceApart) {
  for (const Swing& clash :
       {Swing{{0.4f, 1.0f}, 40.0f, "Sword2"}, Swing{{0.6f, 1.6f}, 70.0f, "Sword2"}}) {
    SCOPED_TRACE(clash.from);
    Stage stage(true);
    Rigidbody& theirs = *stage.w.find("Sword2")->get<Rigidbody>();
    stage.swing(clash, kFast);
    ASSERT_EQ(stage.hit->rbAutreCollider.get(), &theirs) << "the blades met first";
    Rigidbody& mine = *stage.sword().get<Rigidbody>();
    const Vec2 theirsAt = theirs.worldCenterOfMass();
    const float gap = distance(mine.worldCenterOfMass(), theirsAt);
    stage.steps(8);
    EXPECT_GT(distance(mine.worldCenterOfMass(), theirs.worldCenterOfMass()), gap + 0.5f);
    EXPECT_GT(distance(theirs.worldCenterOfMass(), theirsAt), 0.3f) << "the struck blade is thrown";
  }
}

}  // namespace
}  // namespace fm
