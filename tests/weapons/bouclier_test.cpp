// The shield on two real fighters: the drawn power shown by its cue, the
// shock wave, the bulwark charge (grown, braked, rushing, arm and body
// unable to turn) and everything the bulwark changes coming back on
// time, when the match ends and when the shield is put away.
#include "weapons/melee/bouclier.h"

#include <set>

#include "fighter/destroy_in_time.h"
#include "melee_fixture.h"
#include "platform/render.h"
#include "settings/common_handler.h"
#include "weapons/melee/bouclier_rig.h"

namespace fm {
namespace {

using testing_melee::MeleeDuel;

// Fires the shield on real fighters and follows its two powers through the cooldown that times
// them. nextPower selects the power, so tests set it before fire(); Cooldown then counts down
// frame by frame, and the bulwark's locks, size and drag are undone at fixed values of it. The two
// helpers gather the bodies a bulwark locks and check that everything it changed is back to
// normal, whether it ran out, the match ended or the shield was deactivated.
class BouclierTest : public MeleeDuel {
 protected:
  Bouclier& shield(bool isRed) {
    GameObject* o = w.find(isRed ? "Bouclier2" : "Bouclier1");
    EXPECT_NE(o, nullptr);
    return *o->get<Bouclier>();
  }
  // The four bodies whose rotation a bulwark freezes: the shield itself, both arm parts and the
  // torso. A lock left on one of them would keep that part of the fighter from turning.
  std::vector<Rigidbody*> locked(Bouclier& s) {
    std::vector<Rigidbody*> out{s.rb.get()};
    for (const ObjectRef& p : {s.Bras, s.avantBras, s.Corps}) out.push_back(p->get<Rigidbody>());
    return out;
  }
  // Unfrozen rotation, scale 1 and drag 0 are the resting state, so this holds only when all three
  // of the bulwark's changes have been undone.
  void expectFree(Bouclier& s) {
    for (Rigidbody* b : locked(s)) EXPECT_FALSE(b->freezeRotation()) << b->object().name();
    EXPECT_FLOAT_EQ(s.object().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(s.rb->drag(), 0.0f);
  }
};

TEST_F(BouclierTest, TheCueShowsTheDrawnPowerOnBothSides) {
  choose(22, 22);
  struct Case {
    bool red;
    int power;
    Color cue;
  };
  // Power 0 shows the side's own ready colour, while power 1 shows the same wave cue on both
  // sides. nextPower is written directly, and one frame is enough for the image to follow it.
  const Case cases[] = {{false, 0, kBlueReadyColor},
                        {true, 0, kRedReadyColor},
                        {false, 1, Bouclier::kWaveCue},
                        {true, 1, Bouclier::kWaveCue}};
  for (const Case& c : cases) {
    Bouclier& s = shield(c.red);
    s.nextPower = c.power;
    w.stepFrame();
    EXPECT_EQ(s.ImageIsReady->color, c.cue) << "red " << c.red << " power " << c.power;
  }
}

TEST_F(BouclierTest, ThePowerIsDrawnAgainOnlyWhenTheCooldownReachesZero) {
  choose(22, 1);
  Bouclier& s = shield(false);
  warmUp(s);
  std::set<int> seen;
  for (int i = 0; i < 12; ++i) {
    fire(s, 0, {1, 0});
    EXPECT_EQ(s.ImageIsReady->color, Bouclier::kFiredColor);
    // Read after firing, so the loop proves that the value stays put down to Cooldown 1. The frame
    // that brings it to 0 draws again and restores the cue. The rounds stop early once both powers
    // have been seen.
    const int drawn = s.nextPower;
    while (s.Cooldown > 1) {
      w.stepFrame();
      ASSERT_EQ(s.nextPower, drawn);
      ASSERT_EQ(s.ImageIsReady->color, Bouclier::kFiredColor);
    }
    w.stepFrame();
    EXPECT_EQ(s.ImageIsReady->color, s.cueColor());
    seen.insert(s.nextPower);
    if (seen.size() == 2) break;
  }
  EXPECT_EQ(seen.size(), 2u) << "both powers come up";
}

TEST_F(BouclierTest, TheShockWaveFliesFromTheShieldsFace) {
  choose(1, 22);
  Bouclier& s = shield(true);
  warmUp(s);
  s.nextPower = Bouclier::kShockWave;
  fire(s, 1, {-1, 0});
  EXPECT_EQ(s.Cooldown, Bouclier::kCooldown);
  EXPECT_EQ(played(Clip::Explosion), 1);
  EXPECT_EQ(played(Clip::Block), 0);
  GameObject* wave = s.Shockwave.get();
  ASSERT_TRUE(wave->activeSelf());
  // The wave has no parent, so it flies on its own and does not follow the shield's later
  // movement.
  EXPECT_EQ(wave->parent(), nullptr);
  // Launched along the shield's own +x, turned a quarter from it.
  const Vec2 face = s.object().right();
  // The wave's up axis lies along the shield's right axis, which is the quarter turn between them.
  EXPECT_GT(wave->up().dot(face), 0.95f);
  // An impulse changes velocity by impulse over mass, so the speed along the face should be
  // kWaveImpulse / kWaveMass.
  const Vec2 v = wave->get<Rigidbody>()->velocity();
  EXPECT_NEAR(v.dot(face), Bouclier::kWaveImpulse / bouclier_rig::kWaveMass, 1.0f);
  // No bulwark with it.
  EXPECT_FLOAT_EQ(s.object().localScale().x, 1.0f);
  for (Rigidbody* b : locked(s)) EXPECT_FALSE(b->freezeRotation());
  // The frame limit ends the loop even if the wave never switches off; the check after it then
  // fails instead of the test hanging.
  for (int i = 0; i < bouclier_rig::kWaveSteps + 2 && wave->activeSelf(); ++i) w.stepFrame();
  EXPECT_FALSE(wave->activeSelf());
}

TEST_F(BouclierTest, TheBulwarkGrowsRushesAndLocksThenComesBackOnTime) {
  choose(22, 1);
  Bouclier& s = shield(false);
  warmUp(s);
  s.nextPower = Bouclier::kBulwark;
  fire(s, 0, {1, 0});
  EXPECT_EQ(played(Clip::Block), 1);
  EXPECT_EQ(s.yoyoPower, SlingWeapon::kPowerCount);
  EXPECT_FLOAT_EQ(s.object().localScale().x, Bouclier::kGrowth);
  EXPECT_FLOAT_EQ(s.rb->drag(), Bouclier::kBulwarkDrag);
  for (Rigidbody* b : locked(s)) EXPECT_TRUE(b->freezeRotation()) << b->object().name();
  // The stick cannot turn the rush: it goes on along the last aim.
  stick(0, Vec2{-0.25f, 0.0f});
  const float start = s.rb->position().x;
  while (s.Cooldown > Bouclier::kRushFrom) w.stepFrame();
  // The loop stops at Cooldown 151, the last frame of the rush, so the locks must still hold here.
  // The next frame reaches 150 and frees the rotation while size and drag stay.
  EXPECT_GT(s.rb->position().x - start, 1.0f) << "rushed forward";
  for (Rigidbody* b : locked(s)) EXPECT_TRUE(b->freezeRotation()) << b->object().name();
  w.stepFrame();
  // Cooldown 150 to 121: still large and braked, free to turn.
  ASSERT_EQ(s.Cooldown, 150);
  for (Rigidbody* b : locked(s)) EXPECT_FALSE(b->freezeRotation()) << b->object().name();
  EXPECT_FLOAT_EQ(s.object().localScale().x, Bouclier::kGrowth);
  while (s.Cooldown > Bouclier::kShrinkAt + 1) w.stepFrame();
  EXPECT_FLOAT_EQ(s.rb->drag(), Bouclier::kBulwarkDrag);
  // The loop before this leaves Cooldown at 121, one above kShrinkAt. This frame reaches 120,
  // where scale and drag return together.
  w.stepFrame();
  expectFree(s);
}

TEST_F(BouclierTest, ABulwarkLetsTheFighterGoWhenTheMatchEndsOrTheShieldIsPutAway) {
  for (bool byMatchEnd : {true, false}) {
    SCOPED_TRACE(byMatchEnd ? "match end" : "put away");
    // Both shields are chosen once, in the first pass. The second pass uses blue's, which has not
    // fired yet.
    if (byMatchEnd) choose(22, 22);
    // Red ends with the match, blue is put away.
    Bouclier& s = shield(byMatchEnd);
    warmUp(s);
    s.nextPower = Bouclier::kBulwark;
    fire(s, byMatchEnd ? 1 : 0, {byMatchEnd ? -1.0f : 1.0f, 0});
    // Five frames keep the bulwark well inside its locked phase, so the interruption has something
    // to undo.
    steps(5);
    ASSERT_TRUE(s.Corps->get<Rigidbody>()->freezeRotation());
    if (byMatchEnd) {
      CommonHandler::Instance().invokeEndGame();
    } else {
      s.object().setActive(false);
    }
    // Checked before another frame runs: the release must happen within the call that ends the
    // match or deactivates the shield.
    expectFree(s);
    if (!byMatchEnd) s.object().setActive(true);
    // Cooldown was cut short in mid-rush, so a further frame shows that the locks are not put
    // back.
    w.stepFrame();
    for (Rigidbody* b : locked(s)) EXPECT_FALSE(b->freezeRotation()) << "stays free";
  }
}

TEST_F(BouclierTest, TheBulwarkLeavesTheMatchsOwnFreezesAlone) {
  choose(22, 1);
  Bouclier& s = shield(false);
  s.nextPower = Bouclier::kBulwark;
  // The start countdown holds the chest still.
  Rigidbody* chest = blue.body->get<Rigidbody>();
  // The bulwark is drawn but never fired. kFreezeAll includes rotation, so a shield that cleared
  // the rotation freeze on idle frames would change this value within the 30 steps.
  chest->setConstraints(constraint::kFreezeAll);
  steps(30);
  EXPECT_EQ(chest->constraints(), constraint::kFreezeAll);
}

TEST_F(BouclierTest, TheComputerFiresTheRedShield) {
  computerPlaysRed();
  choose(1, 22);
  Bouclier& s = shield(true);
  computerFires(s);
  EXPECT_EQ(s.Cooldown, Bouclier::kCooldown);
}

}  // namespace
}  // namespace fm
