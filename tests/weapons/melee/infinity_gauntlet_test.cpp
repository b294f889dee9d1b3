// The gauntlet of powers on two real fighters: the crystal that shows the
// next power, each of the six powers chosen through `StatePower`, the
// scramble and the time stop ending on time, when the gauntlet is put
// away and when the match ends, the black hole pulling only its mask's
// layers, and powers that overlap.
#include "weapons/melee/infinity_gauntlet.h"

#include <cmath>
#include <set>

#include "fighter/destroy_in_time.h"
#include "match/survival.h"
#include "settings/common_handler.h"
#include "weapons/melee/duel_fixture.h"

namespace fm {
namespace {

using G = InfinityGauntlet;

class InfinityGauntletTest : public testing_duel::DuelFixture {
 protected:
  G* g = nullptr;

  void begin(int redWeapon = 1, bool onePlayer = false, float apart = 8.0f) {
    start(23, redWeapon, onePlayer, apart);
    GameObject* o = w.find("Gauntlet1");
    ASSERT_NE(o, nullptr);
    g = o->get<G>();
    steps(100);
  }
  // Fires the given power along `aim`.
  void firePower(G& gauntlet, int power, Vec2 aim = {1, 0}) {
    gauntlet.StatePower = power;
    fire(gauntlet, aim);
    ASSERT_EQ(gauntlet.Cooldown, G::kCooldown);
  }
  bool logged(const std::string& line) {
    for (const std::string& l : w.services().log.lines())
      if (l == line) return true;
    return false;
  }
};

TEST_F(InfinityGauntletTest, TheCrystalIsWhiteUntilChargeableAndTheGlowFollowsTwoStepsLater) {
  begin();
  firePower(*g, G::kShield);
  EXPECT_EQ(g->ImageCrystale->color, Color(1, 1, 1, 1));
  const int next = g->StatePower;
  while (g->Cooldown > 1) {
    w.stepFrame();
    ASSERT_EQ(g->ImageCrystale->color, Color(1, 1, 1, 1));
    ASSERT_EQ(g->ImageReflet->color, Color(0, 0, 0, 0));
  }
  w.stepFrame();  // Cooldown 0: the crystal tells the next power
  EXPECT_EQ(g->Cooldown, 0);
  EXPECT_EQ(g->ImageCrystale->color, G::kColors[next]);
  EXPECT_EQ(g->ImageReflet->color, Color(0, 0, 0, 0));
  w.stepFrame();  // started at 0: still dark
  EXPECT_EQ(g->ImageReflet->color, Color(0, 0, 0, 0));
  w.stepFrame();  // started below 0: lit
  EXPECT_EQ(g->ImageReflet->color, G::kColors[next].withAlpha(0.3f));
}

TEST_F(InfinityGauntletTest, EveryPowerCanComeUpAndIsShownBeforeItFires) {
  begin();
  std::set<int> seen;
  for (int firing = 0; firing < 60 && seen.size() < 6; ++firing) {
    g->Cooldown = 0;
    w.stepFrame();
    const int next = g->StatePower;
    ASSERT_GE(next, 0);
    ASSERT_LE(next, 5);
    EXPECT_EQ(g->ImageCrystale->color, G::kColors[next]);
    seen.insert(next);
    fire(*g, {0, 1});
    g->stopPowers();
  }
  EXPECT_EQ(seen.size(), 6u);
}

struct PowerCase {
  int state;
  const char* shown;  // the effect placed on the gauntlet and shown, or null
};

class InfinityGauntletPowerTest : public InfinityGauntletTest,
                                  public ::testing::WithParamInterface<PowerCase> {};

TEST_P(InfinityGauntletPowerTest, TheChosenPowerFires) {
  const PowerCase c = GetParam();
  begin();
  PlayerDirection* opponent = steering(true);
  opponent->setEnabled(false);  // its own step would mix the drift into its aim
  w.services().audio->clearPlayed();
  firePower(*g, c.state, {1, 0});
  // The firing sound, at 0.4 of the player's volume.
  ASSERT_EQ(w.services().audio->played().size(), 1u);
  EXPECT_EQ(w.services().audio->played()[0].clip, g->PowerAbility);
  EXPECT_FLOAT_EQ(w.services().audio->played()[0].volume, 0.4f);
  if (c.shown) {
    GameObject* effect = g->object().child(c.shown);
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->activeSelf());
  }
  for (const char* other : {"Protection", "TrouNoir", "Ralentissement", "Rayon"})
    if (!c.shown || std::string(other) != c.shown) {
      EXPECT_FALSE(g->object().child(other)->activeSelf()) << other;
    }
  EXPECT_EQ(g->MeteorLOL->Enable, c.state == G::kMeteors);
  EXPECT_EQ(logged("ARRET TEMPS"), c.state == G::kTimeStop);
  EXPECT_EQ(g->ChangePlayer, c.state == G::kScramble);
  if (c.state == G::kScramble) {
    EXPECT_NE(opponent->Devx, 0.0f);
    EXPECT_EQ(opponent->Devx, g->DirxLol);
    EXPECT_EQ(opponent->Devy, g->DiryLol);
    EXPECT_LE(std::fabs(g->DirxLol), 5.0f);
    EXPECT_LE(std::fabs(g->DiryLol), 5.0f);
    EXPECT_EQ(steering(false)->Devx, 0.0f);  // its own fighter is spared
  } else {
    EXPECT_EQ(opponent->Devx, 0.0f);
  }
  if (c.state == G::kBlackHole || c.state == G::kRay) {
    // Launched: the black hole along the gauntlet's own up, the ray along the aim.
    Rigidbody* body = g->object().child(c.shown)->get<Rigidbody>();
    const Vec2 v = body->velocity();
    if (c.state == G::kRay)
      EXPECT_GT(v.x, 30.0f);
    else
      EXPECT_GT(v.length(), 1.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Powers, InfinityGauntletPowerTest,
    ::testing::Values(PowerCase{G::kShield, "Protection"}, PowerCase{G::kBlackHole, "TrouNoir"},
                      PowerCase{G::kMeteors, nullptr}, PowerCase{G::kTimeStop, "Ralentissement"},
                      PowerCase{G::kScramble, nullptr}, PowerCase{G::kRay, "Rayon"}));

TEST_F(InfinityGauntletTest, TheMeteorShowerRainsOnTheOpponentAndStopsAtCooldown30) {
  begin(1, false, 5.0f);
  firePower(*g, G::kMeteors);
  MeteoreApparition* shower = g->MeteorLOL.get();
  ASSERT_NE(shower, nullptr);
  bool fell = false;
  while (g->Cooldown > G::kMeteorsOffAt) {
    w.stepFrame();
    for (const ObjectRef& m : shower->pool()) fell = fell || (m && m->activeSelf());
    if (g->Cooldown > G::kMeteorsOffAt) {
      ASSERT_TRUE(shower->Enable) << g->Cooldown;
    }
  }
  EXPECT_FALSE(shower->Enable);
  EXPECT_EQ(shower->pool().size(), 8u);
  EXPECT_TRUE(fell) << w.time().gameTime;
  steps(100);
  EXPECT_LT(redBar->Hp, 1.0f);
  EXPECT_FLOAT_EQ(blueBar->Hp, 1.0f);
  // After any firing the shower is switched off at 30, even when it was on.
  shower->Enable = true;
  g->Cooldown = 0;
  firePower(*g, G::kShield);
  while (g->Cooldown > G::kMeteorsOffAt) w.stepFrame();
  EXPECT_FALSE(shower->Enable);
}

TEST_F(InfinityGauntletTest, TheArenaMeteorSpawnerIsUsedWhenThereIsOne) {
  GameObject& arena = w.create("Meteores");
  auto& own = arena.add<MeteoreApparition>();
  begin();
  MeteoreApparition* duel = g->MeteorLOL.get();
  ASSERT_NE(duel, &own);
  firePower(*g, G::kMeteors);
  EXPECT_EQ(g->MeteorLOL.get(), &own);
  EXPECT_TRUE(own.Enable);
  EXPECT_FALSE(duel->Enable);
}

TEST_F(InfinityGauntletTest, TheScrambleLasts101StepsOverTheComputersOwnChanges) {
  begin(1, true);
  PlayerDirection* opponent = steering(true);
  ASSERT_TRUE(opponent->AI);
  firePower(*g, G::kScramble);
  const float dx = g->DirxLol, dy = g->DiryLol;
  // The computer's decisions run after the steps, twice a second, and
  // may write their own offsets; every step writes the drift back before
  // the computer steers with it.
  int scrambled = 1, held = 0;  // the firing step
  while (g->Cooldown > G::kScrambleUntil) {
    opponent->Devx = 0.3f;  // what the computer's own mood would write
    w.stepFrame();
    if (g->Cooldown > G::kScrambleUntil) {
      ++scrambled;
      held += opponent->Devx == dx && opponent->Devy == dy;
    }
  }
  EXPECT_EQ(scrambled + 1, 101);  // and the step that clears it
  EXPECT_GE(held, scrambled - 5);
  EXPECT_EQ(opponent->Devx, 0.0f);
  EXPECT_EQ(opponent->Devy, 0.0f);
  EXPECT_FALSE(g->ChangePlayer);
}

TEST_F(InfinityGauntletTest, TwoGauntletsScrambleEachOtherAndEachSparesItsOwnFighter) {
  start(23, 23);
  G* blueG = w.find("Gauntlet1")->get<G>();
  G* redG = w.find("Gauntlet2")->get<G>();
  steering(false)->setEnabled(false);
  steering(true)->setEnabled(false);
  steps(100);
  blueG->StatePower = redG->StatePower = G::kScramble;
  stick(Vec2{1, 0}, 0);
  stick(Vec2{-1, 0}, 1);
  steps(2);
  stick(std::nullopt, 0);
  stick(std::nullopt, 1);
  w.stepFrame();
  ASSERT_TRUE(blueG->ChangePlayer);
  ASSERT_TRUE(redG->ChangePlayer);
  EXPECT_EQ(steering(true)->Devx, blueG->DirxLol);
  EXPECT_EQ(steering(false)->Devx, redG->DirxLol);
  EXPECT_EQ(steering(true)->Devy, blueG->DiryLol);
  EXPECT_EQ(steering(false)->Devy, redG->DiryLol);
}

TEST_F(InfinityGauntletTest, TheBlackHolePullsOnlyWhatItsMaskHolds) {
  begin();
  w.physics().setGravity({0, 0});
  // Loose bodies around the spot: the red body's layer and the red weapon
  // layer are pulled; the ground's and blue's own are not.
  struct Loose {
    int layer;
    bool pulled;
    Rigidbody* body = nullptr;
  };
  Loose loose[] = {{11, true}, {12, true}, {10, false}, {8, false}, {9, false}};
  firePower(*g, G::kBlackHole, {0, 1});
  GameObject* hole = g->TrouNoir.get();
  hole->get<Rigidbody>()->setVelocity({});
  hole->get<Rigidbody>()->setConstraints(constraint::kFreezeAll);
  const Vec2 centre = hole->position().xy();
  for (int i = 0; i < 5; ++i) {
    GameObject& o = w.create("loose");
    o.setLayer(loose[i].layer);
    o.setPosition(centre + Vec2(3.0f, 0.0f).rotated(72.0f * static_cast<float>(i) + 10.0f));
    loose[i].body = &o.add<Rigidbody>();
    loose[i].body->setGravityScale(0);
    o.add<CircleCollider>().setRadius(0.1f);
  }
  // Nothing else touches them: they only meet what the matrix lets them.
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 32; ++j) w.physics().setLayersCollide(loose[i].layer, j, false);
  steps(20);
  for (const Loose& l : loose) {
    const float d = distance(l.body->position(), centre);
    if (l.pulled)
      EXPECT_LT(d, 2.9f) << l.layer;
    else
      EXPECT_NEAR(d, 3.0f, 1e-3f) << l.layer;
  }
}

TEST_F(InfinityGauntletTest, TheTimeStopHoldsTheOpponentAndLetsGoOnTime) {
  begin(1, false, 2.5f);
  PlayerDirection* opponent = steering(true);
  firePower(*g, G::kTimeStop, {1, 0});
  GameObject* field = g->Ralentissement.get();
  ASSERT_TRUE(field->activeSelf());
  // Red pushes its stick away from blue: held, its hand stays put.
  stick(Vec2{1, 0}, 1);
  steps(3);
  EXPECT_GT(opponent->stunBras, 1.0f);
  const Vec2 hand = red.steering->position().xy();
  steps(20);
  EXPECT_LT(distance(red.steering->position().xy(), hand), 0.2f);
  const int life = field->get<DestroyInTime>()->timeToDesactive;
  steps(life);
  EXPECT_FALSE(field->activeSelf());
  steps(6);
  EXPECT_LE(opponent->stunBras, 1.0f);
  // Free again: the same push moves it.
  const Vec2 freed = red.steering->position().xy();
  steps(20);
  EXPECT_GT(distance(red.steering->position().xy(), freed), 0.5f);
}

TEST_F(InfinityGauntletTest, TheMatchEndStopsTheScrambleTheFieldsAndTheShower) {
  begin();
  PlayerDirection* opponent = steering(true);
  opponent->setEnabled(false);
  firePower(*g, G::kScramble);
  g->TrouNoir->setActive(true);
  g->Ralentissement->setActive(true);
  g->MeteorLOL->Enable = true;
  ASSERT_NE(opponent->Devx, 0.0f);
  CommonHandler::Instance().invokeEndGame();
  EXPECT_EQ(opponent->Devx, 0.0f);
  EXPECT_EQ(opponent->Devy, 0.0f);
  EXPECT_FALSE(g->ChangePlayer);
  EXPECT_FALSE(g->TrouNoir->activeSelf());
  EXPECT_FALSE(g->Ralentissement->activeSelf());
  EXPECT_FALSE(g->MeteorLOL->Enable);
}

TEST_F(InfinityGauntletTest, PutAwayTheGauntletTakesEveryPowerWithIt) {
  begin();
  PlayerDirection* opponent = steering(true);
  opponent->setEnabled(false);
  firePower(*g, G::kScramble);
  g->Protection->setActive(true);
  g->Rayon->setActive(true);
  g->MeteorLOL->Enable = true;
  g->object().setActive(false);
  EXPECT_EQ(opponent->Devx, 0.0f);
  EXPECT_FALSE(g->MeteorLOL->Enable);
  g->object().setActive(true);
  for (const char* name : {"Protection", "TrouNoir", "Ralentissement", "Rayon"})
    EXPECT_FALSE(g->object().child(name)->activeSelf()) << name;
}

TEST_F(InfinityGauntletTest, TheShieldOfOneFiringOverlapsThePowerOfTheNext) {
  begin();
  firePower(*g, G::kShield);
  GameObject* shield = g->Protection.get();
  g->Cooldown = 0;
  steps(1);
  firePower(*g, G::kBlackHole);
  GameObject* hole = g->TrouNoir.get();
  EXPECT_TRUE(shield->activeSelf());
  EXPECT_TRUE(hole->activeSelf());
  const int shieldLeft =
      shield->get<DestroyInTime>()->timeToDesactive - shield->get<DestroyInTime>()->time;
  const int holeLeft =
      hole->get<DestroyInTime>()->timeToDesactive - hole->get<DestroyInTime>()->time;
  steps(std::min(shieldLeft, holeLeft));
  EXPECT_NE(shield->activeSelf(), hole->activeSelf());
  steps(std::abs(shieldLeft - holeLeft) + 1);
  EXPECT_FALSE(shield->activeSelf());
  EXPECT_FALSE(hole->activeSelf());
}

TEST_F(InfinityGauntletTest, TheRayPassesThroughAndStrikes) {
  begin(1, false, 6.0f);
  Vec2 aim = (red.body->position().xy() - g->object().position().xy()).normalized();
  firePower(*g, G::kRay, aim);
  steps(20);
  EXPECT_LT(redBar->Hp, 1.0f);
  EXPECT_TRUE(g->Rayon->activeSelf());  // not stopped by what it struck
  steps(60);
  EXPECT_FALSE(g->Rayon->activeSelf());
}

TEST_F(InfinityGauntletTest, TheComputerUsesItsPowers) {
  start(1, 23, true);
  auto* redG = w.find("Gauntlet2")->get<G>();
  ASSERT_TRUE(redG->computerAims());
  int firings = 0;
  for (int i = 0; i < 3000; ++i) {
    const int before = redG->Cooldown;
    w.stepFrame();
    firings += redG->Cooldown > before;
  }
  EXPECT_GT(firings, 0);
}

}  // namespace
}  // namespace fm
