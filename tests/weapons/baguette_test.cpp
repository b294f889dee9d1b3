// The magic wand on a real fighter: the trail announces the next spell,
// each spell leaves from its pool along the wand's diagonal with its
// sound, the crate turns across the line of fire a step ahead, the
// teleport gathers the owner, and an exhausted pool wastes the cast but
// still spends the cooldown and draws the next spell.
#include "weapons/melee/baguette.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "fighter/player_direction.h"
#include "weapons/melee/baguette_rig.h"
#include "weapons/ranged/teleport.h"
#include "weapons/weapon_fixture.h"

namespace fm {
namespace {

using testing::Duel;
using testing::mountOf;
using testing::steps;

// Builds the wand on the blue fighter of a duel and drives it through the stick: the tests hold a
// tilt to arm it, release it to cast, then read the wand's state and the pooled object. A cast
// needs the warm-up steps first, and releasing the stick fires in the next step. Because
// StatePower holds a random draw, tests that need a particular spell overwrite it while the stick
// is still held. The parameterised suite runs one flight check per spell, and the last test mounts
// a second wand on red for the computer.
class BaguetteTest : public ::testing::Test {
 protected:
  Duel duel{true, true, -4.0f, 40.0f};
  World& w = duel.w;
  GameObject* wandObject = nullptr;
  Baguette* wand = nullptr;

  void SetUp() override {
    testing::buildSettings(w);
    buildBaguette(w, mountOf(duel.blue, false, duel.arena));
    GameObject* tip = w.findIncludingHidden("Baguette11");
    wandObject = w.findIncludingHidden("Baguette1");
    ASSERT_TRUE(tip && wandObject);
    tip->setActive(true);
    wandObject->setActive(true);
    wand = wandObject->get<Baguette>();
  }

  Color trail() const { return wand->TrailBaguette->startColor; }

  // Arms the wand with the given spell and lets go.
  void cast(int spell) {
    // The order matters: the warm-up has to pass before the wand can be armed, and StatePower is
    // replaced after arming but before the release, so the single step that follows casts the
    // requested spell instead of the drawn one.
    steps(w, kWarmUpSteps);
    duel.stick(0, Vec2{0.25f, 0.0f});
    steps(w, 5);
    wand->StatePower = spell;
    duel.stick(0, std::nullopt);
    steps(w, 1);
  }
};

TEST_F(BaguetteTest, TheTrailAnnouncesTheFirstSpellFromTheStart) {
  // No cast comes first, so the spell must be drawn and the trail coloured by the time activation
  // in SetUp is done.
  EXPECT_GE(wand->StatePower, 0);
  EXPECT_LE(wand->StatePower, 2);
  EXPECT_EQ(trail(), Baguette::spellColor(wand->StatePower));
}

TEST_F(BaguetteTest, EverySpellCanBeDrawn) {
  std::set<int> drawn;
  for (int i = 0; i < 12; ++i) {
    // Clearing the cooldown and pushing timeFirsAtt past the warm-up makes the wand ready at once,
    // so twelve casts need three steps apiece instead of full recharges. StatePower is read after
    // the cast, when the next spell has been drawn.
    wand->Cooldown = 0;
    wand->timeFirsAtt = kWarmUpSteps + 1;
    duel.stick(0, Vec2{0.25f, 0.0f});
    steps(w, 2);
    duel.stick(0, std::nullopt);
    steps(w, 1);
    drawn.insert(wand->StatePower);
  }
  EXPECT_EQ(drawn, (std::set<int>{0, 1, 2}));
}

struct SpellCase {
  int spell;
  const char* pool;  // the field whose first object is cast
  float impulse;     // along each axis, in units of `speed`
  Clip sound;
};

class SpellTest : public BaguetteTest, public ::testing::WithParamInterface<SpellCase> {
 protected:
  std::vector<ObjectRef>& pool(const char* name) {
    std::string n = name;
    // Names other than "arrow" and "caisse" fall through to the Teleportation pool.
    return n == "arrow" ? wand->arrow : n == "caisse" ? wand->caisse : wand->Teleportation;
  }
};

TEST_P(SpellTest, LeavesAlongTheWandsDiagonalWithItsSound) {
  const SpellCase k = GetParam();
  GameObject* spell = pool(k.pool)[0].get();
  // The first pool object must be idle, since it is the one the cast is expected to take.
  ASSERT_FALSE(spell->activeSelf());
  const int sounds = duel.played(k.sound);
  steps(w, kWarmUpSteps);
  duel.stick(0, Vec2{0.25f, 0.0f});
  steps(w, 5);
  wand->StatePower = k.spell;
  duel.stick(0, std::nullopt);
  // The step of the cast: the wand's pose as it casts.
  const Vec2 tip = wandObject->position().xy();
  // The pose is read before the step because the wand moves with the fighter during it, and the
  // spell is placed from the pose at the cast.
  const float turn = wandObject->rotation();
  w.fixedStep();
  EXPECT_TRUE(spell->activeSelf());
  EXPECT_EQ(wand->Cooldown, Baguette::kCooldown);
  EXPECT_EQ(duel.played(k.sound), sounds + 1);
  EXPECT_EQ(trail(), (Color{1, 1, 1, 1})) << "white while recharging";
  // With turn 0 this is about (-0.71, -0.71); otherwise the pair turns with the wand.
  const Vec2 diagonal = Vec2(-1.0f, -1.0f).normalized().rotated(turn);
  const Vec2 v = spell->get<Rigidbody>()->velocity();
  EXPECT_GT(v.normalized().dot(diagonal), 0.95f) << "flies along the wand's (-1, -1)";
  // Velocity times mass recovers the impulse. An equal push on both axes has length √2 times one
  // axis, so the crate's 2.0 gives about 2.83 times speed, accepted within a quarter of speed.
  EXPECT_NEAR(v.length() * spell->get<Rigidbody>()->mass(),
              k.impulse * wand->speed * std::sqrt(2.0f), 0.25f * wand->speed);
  if (k.spell == Baguette::kShield) {
    EXPECT_NEAR(spell->rotation(), turn + Baguette::kCrateTurn, 2.0f);
    // Taken from the crate after its turn, so the one-unit offset follows the crate's own -x and
    // not the wand's.
    const Vec2 back = spell->toWorldDirection({-1.0f, 0.0f});
    EXPECT_LT(distance(spell->position().xy(), tip + back), 0.5f) << "a step ahead, turned";
  } else {
    EXPECT_LT(distance(spell->position().xy(), tip), 0.6f);
  }
}

// The pool name becomes the test name suffix, so it must be unique in this list and hold only
// characters that are valid in a test name.
INSTANTIATE_TEST_SUITE_P(
    Spells, SpellTest,
    ::testing::Values(SpellCase{Baguette::kAttack, "arrow", 1.0f, Clip::Laser},
                      SpellCase{Baguette::kShield, "caisse", 2.0f, Clip::Block},
                      SpellCase{Baguette::kTeleport, "Teleportation", 1.0f / 1.5f, Clip::Jump}),
    [](const auto& param) { return std::string(param.param.pool); });

TEST_F(BaguetteTest, AnExhaustedPoolCastsNothingButSpendsTheCooldownAndDrawsAgain) {
  // With all crates already out, the cast finds none free. It must then stay silent and leave the
  // pool at its built size.
  for (ObjectRef& crate : wand->caisse) crate->setActive(true);
  const int sounds = duel.played(Clip::Block);
  cast(Baguette::kShield);
  EXPECT_EQ(duel.played(Clip::Block), sounds);
  EXPECT_EQ(wand->Cooldown, Baguette::kCooldown);
  EXPECT_EQ(trail(), (Color{1, 1, 1, 1}));
  EXPECT_EQ(wand->caisse.size(), static_cast<size_t>(baguette_rig::kCrates)) << "never grows";
}

TEST_F(BaguetteTest, TheTeleportGathersTheOwnerWhereTheOrbFlew) {
  GameObject& chest = *duel.blue.body.get();
  const Vec2 before = chest.position().xy();
  cast(Baguette::kTeleport);
  GameObject* orb = wand->Teleportation[0].get();
  ASSERT_TRUE(orb->activeSelf());
  // cast() has already run one step of the flight, so this stops just short of the move and
  // records the orb while it is still out. The three steps after it carry the test past the move.
  steps(w, teleport::kMoveAt - 2);
  const Vec2 orbAt = orb->position().xy();
  steps(w, 3);
  EXPECT_FALSE(orb->activeSelf());
  EXPECT_GT(distance(chest.position().xy(), before), 2.0f);
  EXPECT_LT(distance(chest.position().xy(), orbAt), 3.0f);
  int off = 0;
  // Counts colliders left disabled on active objects; inactive objects are skipped because their
  // colliders take no part anyway.
  carry::forEachUnder<Collider>(*duel.blue.root.get(), [&](Collider& c) {
    if (c.object().activeInHierarchy() && !c.enabled()) ++off;
  });
  EXPECT_EQ(off, 0) << "solid again";
}

TEST_F(BaguetteTest, TheComputerCastsThroughItsSteering) {
  buildBaguette(w, mountOf(duel.red, true, duel.arena));
  w.findIncludingHidden("Baguette22")->setActive(true);
  GameObject* red = w.findIncludingHidden("Baguette2");
  red->setActive(true);
  Baguette* rw = red->get<Baguette>();
  // The chase holds the steering long enough to warm up and arm, and the pause acts as the release
  // that casts.
  testing::computerChasesThenPauses(duel, kWarmUpSteps + 5);
  EXPECT_EQ(rw->Cooldown, Baguette::kCooldown);
}

}  // namespace
}  // namespace fm
