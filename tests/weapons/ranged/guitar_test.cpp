// The guitar on two real fighters: each of its three powers chosen
// through the field that holds the next one, the symbol's colours, the
// effects that follow the guitar, the laser's turning lock and its
// bounce sound.
#include "weapons/ranged/guitar.h"

#include <gtest/gtest.h>

#include <set>

#include "weapons/ranged/duel_fixture.h"
#include "weapons/ranged/guitar_rig.h"

namespace fm {
namespace {

// Fires the guitar's powers one at a time and watches the child objects that carry them.
// StatePower holds the power to be used next, and firing draws a new one into it, so play
// overwrites it just before arming to get the wanted power. After firing, Cooldown counts down and
// governs the symbol's colour, how long the laser and blast are placed on the guitar, and when the
// next power can be used. The laser's bounce sound is tested both with hand-made contacts and with
// a real plate across the beam.
class GuitarTest : public testing::DuelFixture {
 protected:
  Guitarre* guitar = nullptr;
  GameObject* o = nullptr;

  void SetUp() override {
    w.physics().setGravity({0, -9.81f});
    buildDuel(8.0f);
    choose(13, 1);
    o = w.find("Guitare1");
    guitar = o->get<Guitarre>();
    ASSERT_NE(guitar, nullptr);
  }
  // Waits until ready, arms along `aim` and lets go.
  void play(int power, Vec2 aim = {1, 0}) {
    while (guitar->timeFirsAtt <= 101 || guitar->Cooldown > 0) w.stepFrame();
    // Written after the wait and before the stick moves, so that the release below uses this
    // power. Once play returns, the field already holds the next drawn power and no longer this
    // argument.
    guitar->StatePower = power;
    stick(false, aim * 0.25f);
    steps(2);
    ASSERT_TRUE(guitar->PowerhitReady);
    stick(false, std::nullopt);
    w.stepFrame();
  }
  Color symbol() const { return guitar->symboleUlt->color; }
};

TEST_F(GuitarTest, EachPowerShowsItsEffectWithItsSound) {
  struct Case {
    int power;
    const char* effect;
    Clip sound;
    Color cue;
  };
  const Case cases[] = {
      {Guitarre::kLaser, "Laser", Clip::Laser, {1, 0, 0, 1}},
      {Guitarre::kUpBlast, "UpSouffle", Clip::Jump, {0, 1, 0, 1}},
      {Guitarre::kNotes, "RandomAttackNote", Clip::Pluck, {1, 0, 1, 1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.effect);
    while (guitar->timeFirsAtt <= 101 || guitar->Cooldown > 0) w.stepFrame();
    guitar->StatePower = k.power;
    // One frame lets the guitar repaint its symbol from the StatePower just written.
    w.stepFrame();
    EXPECT_EQ(symbol(), k.cue) << "the symbol shows the next power";
    // Taken right before playing because the sound list keeps earlier cases; the check after it
    // wants exactly one more.
    const int sounds = played(k.sound);
    play(k.power);
    GameObject* effect = o->child(k.effect);
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->activeSelf());
    EXPECT_EQ(played(k.sound), sounds + 1);
    EXPECT_EQ(guitar->Cooldown, Guitarre::kCooldown);
    EXPECT_EQ(symbol(), Color(1, 1, 1, 1)) << "white while recharging";
    // StatePower has been redrawn by now, so its value is not known, only that it is one of the
    // three powers 0 to 2.
    EXPECT_GE(guitar->StatePower, 0);
    EXPECT_LE(guitar->StatePower, 2);
    for (const Case& other : cases)
      if (other.power != k.power) {
        EXPECT_FALSE(o->child(other.effect)->activeSelf()) << other.effect;
      }
    // Every effect hides itself before the guitar is ready again.
    while (guitar->Cooldown > 0) w.stepFrame();
    EXPECT_FALSE(effect->activeSelf());
  }
}

TEST_F(GuitarTest, TheSymbolShowsTheDrawnPowerOnlyOnceReadyAgain) {
  play(Guitarre::kUpBlast);
  const int next = guitar->StatePower;
  // The symbol stays white for kCooldown - 1 steps and takes the colour of the next power on the
  // last one, when the guitar is ready.
  steps(Guitarre::kCooldown - 1);
  EXPECT_EQ(symbol(), Color(1, 1, 1, 1));
  w.stepFrame();
  EXPECT_EQ(symbol(), Guitarre::colorOf(next));
}

TEST_F(GuitarTest, EveryPowerIsDrawnSometimesAndSometimesTwiceInARow) {
  std::set<int> seen;
  bool repeated = false;
  int last = guitar->StatePower;
  for (int i = 0; i < 20; ++i) {
    // Passing the drawn power back in leaves the sequence of draws untouched. The value read after
    // play is the following draw, which is compared with the one before it.
    play(guitar->StatePower, {0, -1});
    seen.insert(guitar->StatePower);
    repeated = repeated || guitar->StatePower == last;
    last = guitar->StatePower;
  }
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_TRUE(repeated);
}

TEST_F(GuitarTest, TheLaserLocksTheGuitarsTurningFor79Steps) {
  Rigidbody* rb = guitar->rb.get();
  play(Guitarre::kLaser);
  EXPECT_TRUE(rb->freezeRotation());
  // Counted down once already in the firing step.
  EXPECT_EQ(guitar->CountLaserBlock, Guitarre::kLaserBlock - 1);
  // Taken after the firing step, when the lock is already on, so any later change would be turning
  // that the lock should have stopped.
  const float angle = o->rotation();
  // Pushed, it still moves but does not turn.
  stick(false, Vec2{0, 0.25f});
  steps(20);
  EXPECT_NEAR(o->rotation(), angle, 0.5f);
  // Together with the 20 steps above this makes kLaserBlock - 3 steps since firing. The lock must
  // still hold here and be gone one step later.
  steps(Guitarre::kLaserBlock - 3 - 20);
  EXPECT_TRUE(rb->freezeRotation());
  w.stepFrame();
  EXPECT_FALSE(rb->freezeRotation()) << "79 steps after the laser";
}

TEST_F(GuitarTest, ForEightyNineStepsTheLaserAndTheBlastFollowTheGuitarShownOrNot) {
  // The notes are played on purpose: the laser and the blast stay hidden, yet must be kept on the
  // guitar all the same.
  play(Guitarre::kNotes);
  GameObject* laser = o->child("Laser");
  GameObject* blast = o->child("UpSouffle");
  // The laser is turned 90 degrees back from the guitar, so a guitar at 30 degrees puts it at -60.
  // For the blast only the position is compared.
  auto follows = [&] {
    return distance(laser->position().xy(), o->position().xy()) < 1e-3f &&
           std::abs(laser->rotation() - (o->rotation() - 90.0f)) < 1e-2f &&
           distance(blast->position().xy(), o->position().xy()) < 1e-3f;
  };
  stick(false, Vec2{0.25f, 0.1f});
  // Far from both fighters, so a step that failed to place the effects could not pass by chance.
  const Vec2 away{50, 50};
  for (int i = 0; i < 89; ++i) {
    // Moved away, it is brought back to the guitar by the next step.
    laser->setPosition(away);
    blast->setPosition(away);
    w.stepFrame();
    ASSERT_TRUE(follows()) << "step " << i;
  }
  EXPECT_FALSE(laser->activeSelf());
  laser->setPosition(away);
  // With the following over, the laser stays near (50, 50), and the distance of more than 10 shows
  // that no step brought it back.
  steps(3);
  EXPECT_GT(distance(laser->position().xy(), o->position().xy()), 10.0f)
      << "no longer placed once Cooldown is down to 60";
}

TEST_F(GuitarTest, TheLaserHurtsTheOpponentItCrosses) {
  // Red's sword put away, so that the beam meets the body first.
  w.find("Sword2")->setActive(false);
  const Vec2 aim = (red.body->position().xy() - o->position().xy()).normalized();
  play(Guitarre::kLaser, aim);
  steps(10);
  EXPECT_LT(redBar->Hp, 1.0f);
  // The beam starts at blue's own guitar, so this makes sure that its owner is not hurt by it.
  EXPECT_FLOAT_EQ(blueBar->Hp, 1.0f);
}

TEST_F(GuitarTest, TheUpwardBlastLiftsTheOpponentBeside) {
  // Red steps beside blue's guitar.
  GameObject* chest = red.body.get();
  Rigidbody* rb = chest->get<Rigidbody>();
  play(Guitarre::kUpBlast, {1, 0});
  const Vec2 root = red.root->position().xy();
  // The root is moved so that the chest ends up 1.2 to the right of the guitar. With the guitar at
  // 0 and the chest 0.3 right of the root, the root goes to 0.9. This comes after play, whose wait
  // can run many frames in which red moves.
  red.root->setPosition(Vec2{o->position().x + 1.2f - (chest->position().x - root.x), root.y});
  steps(10);
  EXPECT_GT(rb->velocity().y, 1.0f);
}

TEST_F(GuitarTest, TheNotesFlyOutInAFanAbove) {
  play(Guitarre::kNotes);
  GameObject* notes = o->child("RandomAttackNote");
  steps(3);
  int up = 0;
  float left = 0, right = 0;
  for (GameObject* n : notes->children()) {
    Rigidbody* rb = n->get<Rigidbody>();
    // Children without a body are not notes and must not enter the count, which has to match
    // kNoteCount exactly.
    if (!rb) continue;
    up += rb->velocity().y > 0.0f;
    left = std::min(left, rb->velocity().x);
    right = std::max(right, rb->velocity().x);
  }
  EXPECT_EQ(up, guitar_rig::kNoteCount);
  // Both extremes start at 0, so passing needs at least one note flying left and one flying right,
  // each faster than 3.
  EXPECT_LT(left, -3.0f);
  EXPECT_GT(right, 3.0f);
}

TEST(GuitarLaser, PlaysItsBounceSoundOffTheGroundAndBounceSurfacesOnly) {
  struct Case {
    int layer;
    bool sound;
  };
  testing::Duel d;
  d.buildDuel(8.0f);
  d.choose(13, 1);
  GameObject* laser = d.w.find("Guitare1")->child("Laser");
  // The laser is shown directly without firing the guitar, so the contacts below are the ones that
  // count.
  laser->setActive(true);
  auto* bounce = laser->get<rebondLaser>();
  // Layers 16 and 10 must ring, while 11, 12 and 20, used by red's body, red's weapon and
  // intangible objects, must stay silent.
  for (const Case k :
       {Case{16, true}, Case{10, true}, Case{11, false}, Case{12, false}, Case{20, false}}) {
    SCOPED_TRACE(k.layer);
    GameObject& wall = d.w.create("surface");
    wall.setLayer(k.layer);
    auto& col = wall.add<BoxCollider>();
    Contact c;
    c.collider = laser->get<Collider>();
    c.other = &col;
    c.otherObject = &wall;
    const int before = d.played(Clip::Clash);
    bounce->onContactBegin(c);
    EXPECT_EQ(d.played(Clip::Clash), before + (k.sound ? 1 : 0));
    // Each surface is removed, and a frame run, before the next one is made, so that no two cases
    // share the world.
    d.w.destroy(wall);
    d.w.stepFrame();
  }
}

TEST(GuitarLaser, RingsOffARealBounceSurfaceAcrossItsPath) {
  testing::Duel d;
  d.buildDuel(8.0f);
  d.choose(13, 1);
  GameObject* g = d.w.find("Guitare1");
  Guitarre* guitar = g->get<Guitarre>();
  while (guitar->timeFirsAtt <= 101) d.w.stepFrame();
  guitar->StatePower = Guitarre::kLaser;
  d.stick(false, Vec2{0.25f, 0});
  d.steps(2);
  d.stick(false, std::nullopt);
  d.w.stepFrame();
  GameObject* laser = g->child("Laser");
  ASSERT_TRUE(laser->activeSelf());
  // A bounce plate on layer 16 across the beam, 6 units out.
  GameObject& plate = d.w.create("plaque");
  plate.setLayer(16);
  // The beam runs along the laser's own y axis, so a local point {0, 6} lies on it at any angle.
  // Copying the rotation sets the plate's long side of 3 across the beam.
  plate.setPosition(laser->toWorld({0, 6}));
  plate.setRotation(laser->rotation());
  plate.add<BoxCollider>().setSize({3, 0.4f});
  const int before = d.played(Clip::Clash);
  d.steps(2);
  // Exactly one more sound over two steps: the beam still resting on the plate must not ring
  // again.
  EXPECT_EQ(d.played(Clip::Clash), before + 1) << "the beam rang off the plate once";
}

TEST(GuitarComputer, UsesItsPowersInAOnePlayerMatch) {
  testing::Duel d;
  d.buildDuel(8.0f, true);
  d.choose(1, 13);
  Guitarre* g = d.w.find("Guitare2")->get<Guitarre>();
  ASSERT_TRUE(g->computerAims());
  bool fired = false;
  // Stops at the first power used; 3000 steps is just the limit for a computer that never plays.
  for (int i = 0; i < 3000 && !fired; ++i) {
    d.w.stepFrame();
    fired = g->Cooldown > 0;
  }
  EXPECT_TRUE(fired);
}

}  // namespace
}  // namespace fm
