// End to end: the computer fights with each of the hook, the firearms,
// the portal gun, the wand and the brush on both sides of the real fight scene,
// against the sword and against itself. The duel runs to its end (or a
// long time) with every body where it can be, no effect left shown past
// its life, and no fighter left intangible.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "app/demo_mode.h"
#include "fighter/destroy_in_time.h"
#include "match/barre.h"
#include "platform/physics.h"
#include "scenes/menu_scene.h"
#include "weapons/explosion.h"
#include "weapons/ranged/firearm.h"
#include "weapons/ranged/grappin.h"
#include "weapons/ranged/pinceau.h"
#include "weapons/ranged/portal_gun.h"
#include "weapons/ranged/teleport.h"

namespace fm {
namespace {

struct Pairing {
  int blue;
  int red;
  std::uint64_t seed;
};

// Steps one of these weapons' effect objects may stay shown: its own
// lifetime and a margin; -1 for any other object.
int allowedSteps(const GameObject& o) {
  if (const Portal* p = o.get<Portal>()) return p->timeToDesactive + 20;
  if (o.get<TeleportProjectile>()) return 40;
  const bool effect = o.get<ball>() || o.get<explosion>();
  const DestroyInTime* d = o.get<DestroyInTime>();
  if (d && effect) return d->timeToDesactive + 10;
  // Ink lives longer by its leash's length, bars by their set bonus.
  if (d && (o.get<Encre>() || o.get<solidEncre>())) return d->timeToDesactive + 150;
  return -1;
}

class RangedDuelTest : public ::testing::TestWithParam<Pairing> {};

TEST_P(RangedDuelTest, RunsToItsEndWithEverythingInPlace) {
  const Pairing p = GetParam();
  DemoOptions o;
  o.blueWeapon = p.blue;
  o.redWeapon = p.red;
  o.arena = 0;
  o.level = 10;
  o.headless = true;
  o.matchSeconds = 30.0f;
  World world;
  world.services().random.setSeed(p.seed);
  registerDemoScenes(world, o);
  world.loadSceneNow(kMenuSceneIndex);
  startDemoMatch(world, o);

  std::map<int, int> shownFor;       // effect object id -> consecutive shown steps
  std::map<int, int> intangibleFor;  // body-part collider -> consecutive steps switched off
  const int limit = static_cast<int>(o.matchSeconds / world.time().fixedStep);
  int step = 0;
  bool powerSeen = false;  // a shot, a portal, a spell or the hook was out
  for (; step < limit && !demoMatchOver(world, o); ++step) {
    world.stepFrame();
    for (GameObject* obj : world.allObjects()) {
      if (obj->isTemplate()) continue;
      if (const grappin* g = obj->get<grappin>(); g && obj->activeInHierarchy() && !g->isGrab)
        powerSeen = true;
      const int allowed = allowedSteps(*obj);
      if (allowed > 0) {
        int& n = shownFor[obj->id()];
        n = obj->activeInHierarchy() ? n + 1 : 0;
        if (n > 0) powerSeen = true;
        ASSERT_LE(n, allowed) << obj->path() << " stays shown past its life (step " << step << ")";
      }
      const int layer = obj->layer();
      if ((layer == 8 || layer == 11) && obj->activeInHierarchy())
        if (Collider* c = obj->get<Collider>()) {
          int& n = intangibleFor[obj->id()];
          n = c->enabled() ? 0 : n + 1;
          ASSERT_LE(n, 60) << obj->path() << " stays intangible (step " << step << ")";
        }
      if (Rigidbody* b = obj->get<Rigidbody>()) {
        const Vec2 at = b->position();
        ASSERT_TRUE(std::isfinite(at.x) && std::isfinite(at.y))
            << obj->path() << " at a position that is not a number (step " << step << ")";
        ASSERT_LT(std::fabs(at.x) + std::fabs(at.y), 1.0e4f) << obj->path() << " flew off";
      }
    }
  }
  EXPECT_GT(step, 200) << "the duel lasted a while";
  EXPECT_TRUE(powerSeen) << "the computer used the weapon";
}

INSTANTIATE_TEST_SUITE_P(
    Weapons, RangedDuelTest,
    ::testing::Values(Pairing{3, 1, 11}, Pairing{3, 3, 12}, Pairing{4, 1, 13}, Pairing{4, 4, 14},
                      Pairing{21, 1, 15}, Pairing{21, 21, 16}, Pairing{26, 1, 17},
                      Pairing{26, 26, 18}, Pairing{16, 1, 19}, Pairing{16, 16, 20},
                      Pairing{5, 1, 21}, Pairing{5, 5, 22}, Pairing{1, 16, 23}, Pairing{30, 1, 24},
                      Pairing{30, 30, 25}),
    [](const auto& param) {
      return std::to_string(param.param.blue) + "_vs_" + std::to_string(param.param.red);
    });

}  // namespace
}  // namespace fm
