// The bomb weapon on two real fighters: throwing from the pool, the
// cue, the fuse and its shortening, the blast, a pool with every bomb in
// flight, the end of a match, and the countdown bomb.
#include "weapons/ranged/bomb.h"

#include <gtest/gtest.h>

#include <cmath>

#include "combat/collision_weapon.h"
#include "fighter/destroy_in_time.h"
#include "fighter/player_direction.h"
#include "weapons/explosion.h"
#include "weapons/ranged/bomb_rig.h"
#include "weapons/ranged/duel_fixture.h"

namespace fm {
namespace {

class BombTest : public testing::DuelFixture {
 protected:
  bomb* blueBomb = nullptr;

  void SetUp() override {
    w.physics().setGravity({0, -9.81f});
    buildDuel();
    // Weapon 15 is the bomb. The choice comes before the lookup, which needs Bomb1 in play.
    choose(15, 15);
    blueBomb = w.find("Bomb1")->get<bomb>();
    ASSERT_NE(blueBomb, nullptr);
  }

  // Warms up, pushes the stick along `aim` and lets go: returns after
  // the firing step.
  void throwAlong(Vec2 aim) {
    while (blueBomb->timeFirsAtt <= 101 || blueBomb->Cooldown > 0) w.stepFrame();
    // Scales a unit aim to a push of 0.25, so callers pass directions and not stick values.
    stick(false, aim * 0.25f);
    steps(3);
    // A failed ASSERT leaves just this helper; the calling test carries on with its own checks.
    ASSERT_TRUE(blueBomb->PowerhitReady);
    // The throw comes from letting go of an armed stick, so the step after this one is the firing
    // step.
    stick(false, std::nullopt);
    w.stepFrame();
  }
  int bombsInFlight() {
    int n = 0;
    for (ObjectRef& b : blueBomb->SuperBullet) n += b->activeSelf();
    return n;
  }
};

TEST_F(BombTest, BothSidesCarryAPoolOfBombsEachWithItsBlast) {
  bomb* redBomb = w.find("Bomb2")->get<bomb>();
  ASSERT_NE(redBomb, nullptr);
  for (bomb* b : {blueBomb, redBomb}) {
    ASSERT_EQ(b->SuperBullet.size(), static_cast<size_t>(bomb_rig::kPoolSize));
    for (ObjectRef& entry : b->SuperBullet) {
      EXPECT_FALSE(entry->activeSelf());
      auto* fuse = entry->get<BombExplosion>();
      ASSERT_NE(fuse, nullptr);
      ASSERT_TRUE(fuse->Explosion);
      // Bomb and blast are siblings under the pool. The blast can therefore be shown after its
      // bomb is hidden, and removing the pool removes both.
      EXPECT_EQ(fuse->Explosion->parent(), entry->parent()) << "blasts go with their pool";
    }
  }
  EXPECT_EQ(blueBomb->SuperBullet[0]->parent()->name(), "BombBleu");
  EXPECT_EQ(redBomb->SuperBullet[0]->parent()->name(), "BombRouge");
  // Bombs sit on a layer of their side, 9 for blue and 12 for red.
  EXPECT_EQ(blueBomb->SuperBullet[0]->layer(), 9);
  EXPECT_EQ(redBomb->SuperBullet[0]->layer(), 12);
}

TEST_F(BombTest, ReleasingTheArmedStickThrowsTheFirstFreeBombAlongTheAim) {
  EXPECT_EQ(blueBomb->gunsprite->color, Color(0, 0, 0, 1)) << "black is ready";
  const int sounds = played(Clip::Jump);
  throwAlong({0, 1});
  EXPECT_EQ(blueBomb->Cooldown, bomb::kCooldown);
  EXPECT_EQ(played(Clip::Jump), sounds + 1);
  GameObject* first = blueBomb->SuperBullet[0].get();
  EXPECT_TRUE(first->activeSelf());
  // The pool is searched from the front and one throw takes one bomb, so the second entry stays
  // hidden.
  EXPECT_FALSE(blueBomb->SuperBullet[1]->activeSelf());
  // The colour is read one step after the throw, whereas Cooldown is already full on the firing
  // step.
  w.stepFrame();
  EXPECT_EQ(blueBomb->gunsprite->color, Color(1, 1, 1, 1)) << "white while recharging";
  Rigidbody* rb = first->get<Rigidbody>();
  EXPECT_GT(rb->velocity().y, 5.0f) << "thrown up";
  EXPECT_GT(std::abs(rb->angularVelocity()), 30.0f) << "spinning";
  // It recharges in exactly 90 steps.
  steps(bomb::kCooldown - 2);
  EXPECT_EQ(blueBomb->gunsprite->color, Color(1, 1, 1, 1));
  w.stepFrame();
  EXPECT_EQ(blueBomb->gunsprite->color, Color(0, 0, 0, 1));
}

TEST_F(BombTest, ABombLandingOnTheFloorKeepsItsWholeFuseThenExplodesWhereItLies) {
  throwAlong({0, 1});
  GameObject* b = blueBomb->SuperBullet[0].get();
  auto* fuse = b->get<DestroyInTime>();
  GameObject* blast = b->get<BombExplosion>()->Explosion.get();
  // Starts at 1 because `throwAlong` returns after the firing step, in which the bomb was already
  // shown.
  int shown = 1;
  while (b->activeSelf()) {
    w.stepFrame();
    ++shown;
    // Breaks off the loop if the bomb never hides itself.
    ASSERT_LT(shown, 400);
  }
  EXPECT_EQ(shown, bomb_rig::kFuseSteps) << "the floor does not shorten the fuse";
  EXPECT_TRUE(blast->activeSelf());
  // The blast has to be moved to the bomb when it goes off, as it does not follow the bomb in
  // flight.
  EXPECT_NEAR(blast->position().x, b->position().x, 1e-4f);
  EXPECT_NEAR(blast->position().y, b->position().y, 1e-4f);
  // The count is back at zero, so the next throw of this pooled bomb starts with a whole fuse.
  EXPECT_EQ(fuse->time, 0);
  EXPECT_GE(played(Clip::Explosion), 1);
  steps(bomb_rig::kBlastSteps + 1);
  EXPECT_FALSE(blast->activeSelf()) << "the blast hides itself after its life";
}

TEST_F(BombTest, HitsOnAnythingButTheFloorShortenTheFuse) {
  struct Case {
    const char* what;
    int layer;
    const char* tag;
    int burnt;     // fuse steps burnt at the contact
    int expected;  // fuse count after the contact
  };
  // The fuse counts up, so a hit shortens it by tripling the steps already burnt: 60 becomes 180,
  // 20 becomes 60, and 0 stays 0. The floor is spared only when layer 10 and the tag "sol" come
  // together; the wall has the layer alone and the fifth case the tag alone, and both triple.
  const Case cases[] = {
      {"floor", 10, "sol", 60, 60},
      {"wall", 10, "mur", 60, 180},
      {"red weapon", 12, "arme", 20, 60},
      {"red limb", 11, "membre", 40, 120},
      {"a sol tag off the ground layer", 11, "sol", 10, 30},
      {"fresh bomb", 10, "mur", 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    GameObject* b = blueBomb->SuperBullet[1].get();
    b->setActive(true);
    auto* fuse = b->get<DestroyInTime>();
    // Set by hand after the bomb is shown, so each case starts from its own number whatever the
    // previous one left.
    fuse->time = k.burnt;
    GameObject& other = w.create("other");
    other.setLayer(k.layer);
    other.setTag(k.tag);
    auto& col = other.add<BoxCollider>();
    Contact c;
    c.collider = &col;
    c.other = &col;
    c.otherObject = &other;
    b->get<BombExplosion>()->onContactBegin(c);
    EXPECT_EQ(fuse->time, k.expected);
    w.destroy(other);
    b->setActive(false);
    w.stepFrame();
  }
}

TEST_F(BombTest, ABombThrownIntoTheOpponentExplodesSoonAndTheBlastHurtsIt) {
  // Red stands close, in the throw's path.
  GameObject* redBody = red.body.get();
  const Vec2 from = w.find("Bomb1")->position().xy();
  const Vec2 aim = (redBody->position().xy() - from).normalized();
  throwAlong(aim);
  GameObject* b = blueBomb->SuperBullet[0].get();
  int flight = 0;
  while (b->activeSelf() && flight < 400) {
    w.stepFrame();
    ++flight;
  }
  // At least 20 steps short of a full fuse, so a bomb that missed and burnt down normally would
  // fail here.
  EXPECT_LT(flight, bomb_rig::kFuseSteps - 20) << "a hit shortens the fuse";
  steps(bomb_rig::kBlastSteps);
  EXPECT_LT(redBar->Hp, 1.0f);
  // The blast spares the side that threw the bomb.
  EXPECT_FLOAT_EQ(blueBar->Hp, 1.0f);
}

TEST_F(BombTest, WithEveryBombInFlightAThrowSpendsTheCooldownAndThePoolStaysAsItIs) {
  for (ObjectRef& b : blueBomb->SuperBullet) {
    b->setActive(true);
    // The warm-up inside `throwAlong` runs many steps; with their normal fuse the bombs would go
    // off meanwhile and free places in the pool.
    b->get<DestroyInTime>()->timeToDesactive = 10000;
  }
  const Vec2 where = blueBomb->SuperBullet[0]->position().xy();
  const int sounds = played(Clip::Jump);
  throwAlong({1, 0});
  EXPECT_EQ(blueBomb->Cooldown, bomb::kCooldown);
  EXPECT_EQ(played(Clip::Jump), sounds + 1);
  EXPECT_EQ(bombsInFlight(), bomb_rig::kPoolSize);
  // Twice the pool size, because each bomb has its blast beside it under the same parent.
  EXPECT_EQ(w.findIncludingHidden("BombBleu")->children().size(),
            static_cast<size_t>(2 * bomb_rig::kPoolSize))
      << "the pool never grows";
  // A bomb taken back for the throw would have jumped to the gun; the tolerance leaves room for a
  // little drift.
  EXPECT_NEAR(distance(blueBomb->SuperBullet[0]->position().xy(), where), 0.0f, 0.5f)
      << "no bomb is taken back";
}

TEST_F(BombTest, ABombThatGoesOffAfterTheMatchHasEndedStillGrowsItsBlast) {
  throwAlong({0, 1});
  gm->IsEnd = true;
  GameObject* b = blueBomb->SuperBullet[0].get();
  // One step short of the end, so the next step sets the bomb off with the match already over.
  b->get<DestroyInTime>()->time = bomb_rig::kFuseSteps - 1;
  w.stepFrame();
  GameObject* blast = b->get<BombExplosion>()->Explosion.get();
  ASSERT_TRUE(blast->activeSelf());
  const float s = blast->localScale().x;
  steps(3);
  // The blast was shown at the scale read above; a larger one three steps later proves that its
  // growth does not stop with the match.
  EXPECT_GT(blast->localScale().x, s);
}

TEST_F(BombTest, RemovingThePoolAtMatchStartSetsNothingOff) {
  GameObject* b = blueBomb->SuperBullet[0].get();
  // Kept as an ObjectRef and not a raw pointer, since it is tested after the blast is gone and
  // must then read as empty.
  ObjectRef blast = b->get<BombExplosion>()->Explosion;
  // An active bomb is the case that matters: being removed with its pool must not be taken for its
  // fuse running out.
  b->setActive(true);
  w.destroy(*b->parent());
  const int booms = played(Clip::Explosion);
  w.stepFrame();
  EXPECT_EQ(played(Clip::Explosion), booms);
  EXPECT_EQ(w.findIncludingHidden("BombBleu"), nullptr);
  EXPECT_FALSE(blast) << "the blasts go with their pool";
}

// The weapon chooser keeps a side's bombs only while that side holds the bomb.
TEST(BombPools, GoWithTheSideThatDoesNotHoldTheBomb) {
  struct Case {
    int blue, red;
    bool blueKeeps, redKeeps;
  };
  // Covers the bomb on blue alone, on red alone and on neither side. The pool object itself stays
  // in the world in all three; what goes is its children.
  for (const Case k :
       {Case{15, 1, true, false}, Case{1, 15, false, true}, Case{1, 1, false, false}}) {
    testing::Duel d;
    d.buildDuel();
    d.choose(k.blue, k.red);
    d.w.stepFrame();
    EXPECT_EQ(d.w.findIncludingHidden("BombBleu")->children().empty(), !k.blueKeeps);
    EXPECT_EQ(d.w.findIncludingHidden("BombRouge")->children().empty(), !k.redKeeps);
  }
}

TEST(BombComputer, ThrowsItsBombsInAOnePlayerMatch) {
  testing::Duel d;
  d.buildDuel(8.0f, true);
  d.choose(1, 15);
  bomb* redBomb = d.w.find("Bomb2")->get<bomb>();
  ASSERT_TRUE(redBomb->computerAims());
  int thrown = 0;
  // Stops at the first bomb seen in flight. The moment of the throw is left to the computer, so
  // there is a generous limit instead of a fixed step.
  for (int i = 0; i < 3000 && thrown == 0; ++i) {
    d.w.stepFrame();
    for (ObjectRef& b : redBomb->SuperBullet) thrown += b->activeSelf();
  }
  EXPECT_GT(thrown, 0);
}

// ------------------------------------------------------------ TimeBomb

class TimeBombTest : public testing::DuelFixture {
 protected:
  GameObject* tb = nullptr;
  TimeBomb* timer = nullptr;
  GameObject* blast = nullptr;

  void SetUp() override {
    w.physics().setGravity({0, -9.81f});
    buildDuel(20.0f);
    // The manager is reached through a static pointer here, so it is set before the bomb is built
    // and cleared in TearDown, or the pointer would outlive this fixture.
    GameManager::instance = gm;
    choose(1, 1);
    tb = &buildTimeBomb(w, {0, 1});
    timer = tb->get<TimeBomb>();
    blast = timer->Explosion.get();
  }
  void TearDown() override { GameManager::instance = nullptr; }
  // Rounds to the nearest step; a plain cast would lose a whole step whenever the float division
  // lands just below an integer.
  void seconds(float s) { steps(static_cast<int>(std::lround(s / w.time().fixedStep))); }
  std::string label() { return timer->TimeBombe->get<TextLabel>()->text; }
};

TEST_F(TimeBombTest, CountsDownItsSecondsOnTheLabelThenGoesOffWhereItLies) {
  // The countdown length is not fixed, so everything below is worked out from `start`.
  const int start = timer->timeToActivate;
  EXPECT_GE(start, TimeBomb::kShortest);
  EXPECT_LE(start, TimeBomb::kLongest);
  // Just past the first call at 0.1 s, which already takes one off; the second call comes at 1.1
  // s.
  seconds(0.12f);
  EXPECT_EQ(label(), std::to_string(start - 1));
  seconds(1.0f);
  EXPECT_EQ(label(), std::to_string(start - 2));
  // Goes off at 0.1 s + `start` s after creation.
  seconds(static_cast<float>(start) - 1.2f);
  EXPECT_FALSE(blast->activeSelf());
  const int booms = played(Clip::Explosion);
  seconds(0.2f);
  EXPECT_TRUE(blast->activeSelf());
  EXPECT_EQ(played(Clip::Explosion), booms + 1);
  EXPECT_EQ(label(), "");
  EXPECT_FALSE(tb->get<Sprite>()->drawn());
  EXPECT_EQ(timer->rb->constraints(), constraint::kFreezeAll);
  EXPECT_FALSE(tb->get<Collider>()->enabled()) << "the spent bomb is no obstacle";
  EXPECT_NEAR(distance(blast->position().xy(), tb->position().xy()), 0.0f, 1e-4f);
}

TEST_F(TimeBombTest, ItsBlastIsShownAgainEverySecondOnceItHasGoneOff) {
  // With nothing left to count, the first call at 0.1 s sets the bomb off, so 0.12 s is enough.
  timer->timeToActivate = 0;
  seconds(0.12f);
  ASSERT_TRUE(blast->activeSelf());
  steps(40);
  EXPECT_FALSE(blast->activeSelf()) << "hid itself after its life";
  // The next call, one second after the first.
  seconds(0.22f);
  EXPECT_TRUE(blast->activeSelf());
}

TEST_F(TimeBombTest, AfterTheMatchHasEndedItOnlyFreezesAndGoesDark) {
  timer->timeToActivate = 0;
  // Set before the first call at 0.1 s, so that call finds the match over: the bomb is still
  // frozen and hidden, but shows no blast and plays no sound.
  gm->IsEnd = true;
  const int booms = played(Clip::Explosion);
  seconds(0.12f);
  EXPECT_FALSE(blast->activeSelf());
  EXPECT_EQ(played(Clip::Explosion), booms);
  EXPECT_FALSE(tb->get<Sprite>()->drawn());
  EXPECT_EQ(timer->rb->constraints(), constraint::kFreezeAll);
}

TEST_F(TimeBombTest, ItsBlastKnocksTheFirstFighterItReachesAndTakesNoHealth) {
  // The bomb beside the red fighter, whose sword is put away so that the
  // blast meets the body first.
  w.find("Sword2")->setActive(false);
  GameObject* head = red.head.get();
  // Placed 1.2 to the left of the head, so the blast has to grow before it reaches the fighter.
  tb->setPosition(head->position().xy() + Vec2{-1.2f, 0});
  timer->timeToActivate = 0;
  seconds(0.12f);
  auto* grow = blast->get<explosion>();
  // STOP is set once the blast has reached a fighter; ending the loop there lets rbAutreCollider
  // be read right after the knock.
  for (int i = 0; i < 20 && !grow->STOP; ++i) w.stepFrame();
  ASSERT_TRUE(grow->STOP) << "never reached the fighter";
  Rigidbody* knocked = blast->get<CollisionWeapon>()->rbAutreCollider.get();
  ASSERT_NE(knocked, nullptr);
  EXPECT_EQ(knocked->object().layer(), 11) << "a red body part was knocked";
  EXPECT_FLOAT_EQ(redBar->Hp, 1.0f) << "an arena blast takes nobody's health";
}

}  // namespace
}  // namespace fm
