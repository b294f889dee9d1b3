// Whole duels with the polearms, saw, ice cream, yo-yo, boots and
// shield: the computer on both sides (the demo's pilot holds blue's
// stick), each weapon against the sword and against itself. Every match
// runs to its end with no position that is not a number, each side's
// power is used, and once the match is over no fighter part is left
// unable to turn.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "app/demo_mode.h"
#include "combat/weapon_frame.h"
#include "platform/physics.h"
#include "scenes/menu_scene.h"
#include "settings/common_handler.h"

namespace fm {
namespace {

struct Pairing {
  int blue;
  int red;
};

class MeleeDuelRun : public ::testing::TestWithParam<Pairing> {};

bool finite(Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

TEST_P(MeleeDuelRun, PlaysToItsEndCleanly) {
  const Pairing pairing = GetParam();
  DemoOptions o;
  o.blueWeapon = pairing.blue;
  o.redWeapon = pairing.red;
  o.arena = 0;
  o.matchSeconds = 30.0f;
  World world;
  world.services().random.setSeed(static_cast<std::uint64_t>(pairing.blue * 31 + pairing.red));
  registerDemoScenes(world, o);
  world.loadSceneNow(kMenuSceneIndex);
  startDemoMatch(world, o);

  // Thrown and blast objects the weapons show; each hides itself in time.
  auto isEffect = [](const GameObject& obj) {
    for (const char* n : {"Javelot", "Boule", "OndeDeChoc", "Eclair", "KnockBack"})
      if (obj.name() == n) return true;
    return obj.name().rfind("Explosion", 0) == 0;
  };
  std::map<ComponentId, int> lastCooldown;
  std::map<ComponentId, int> firings;
  std::optional<DemoResult> result;
  const int cap = static_cast<int>(o.matchSeconds / world.time().fixedStep) * 2 + 100;
  for (int i = 0; i < cap && !result; ++i) {
    world.stepFrame();
    for (CooldownWeapon* weapon : world.all<CooldownWeapon>(false)) {
      auto [it, fresh] = lastCooldown.try_emplace(weapon->componentId(), weapon->Cooldown);
      if (!fresh && weapon->Cooldown > it->second) ++firings[weapon->componentId()];
      it->second = weapon->Cooldown;
    }
    if (i % 10 == 0) {
      for (GameObject* obj : world.allObjects())
        ASSERT_TRUE(finite(obj->position())) << obj->path() << " at step " << i;
    }
    result = demoMatchOver(world, o);
  }
  ASSERT_TRUE(result);
  // The demo sees the end as it happens; the match's own end (the end
  // panel stopping time) follows within a second or so. A match out of
  // time is ended here as the end of a match would.
  if (result->ending == DemoEnding::Time) CommonHandler::Instance().invokeEndGame();
  for (int i = 0; i < 150 && world.time().timeScale > 0.0f; ++i) world.stepFrame();
  EXPECT_EQ(world.time().timeScale, 0.0f) << "the end panel stops the match";
  // Put every weapon down and let time run: whatever they had thrown or
  // set off hides itself.
  for (CooldownWeapon* weapon : world.all<CooldownWeapon>(false)) weapon->setEnabled(false);
  world.time().timeScale = 1.0f;
  for (int i = 0; i < 200; ++i) world.stepFrame();
  for (GameObject* obj : world.allObjects()) {
    if (isEffect(*obj)) {
      EXPECT_FALSE(obj->activeInHierarchy()) << obj->path() << " left shown";
    }
  }
  const bool longMatch = result->steps > 600;
  for (CooldownWeapon* weapon : world.all<CooldownWeapon>(false)) {
    if (longMatch) {
      EXPECT_GT(firings[weapon->componentId()], 0)
          << weapon->object().name() << " never fired in " << result->steps << " steps";
    }
  }
  for (const char* part : {"Corps", "Corps d", "epaule", "epaule (3)", "bras", "bras (3)"}) {
    if (GameObject* o2 = world.find(part)) {
      EXPECT_FALSE(o2->get<Rigidbody>()->freezeRotation()) << part << " left unable to turn";
    }
  }
}

std::vector<Pairing> pairings() {
  std::vector<Pairing> out;
  for (int weapon : {6, 10, 11, 18, 20, 22, 24}) {
    out.push_back({weapon, 1});
    out.push_back({weapon, weapon});
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(PolearmsSawIceCreamYoyoBootsShield, MeleeDuelRun,
                         ::testing::ValuesIn(pairings()),
                         [](const ::testing::TestParamInfo<Pairing>& p) {
                           return "w" + std::to_string(p.param.blue) + "_vs_w" +
                                  std::to_string(p.param.red);
                         });

}  // namespace
}  // namespace fm
