// The knife's teleport in a real duel: a thrown knife that flies out of
// the arena brings its owner to the arena's edge, where it falls out and
// the match ends, instead of dropping it out of the world.
#include <gtest/gtest.h>

#include <cmath>

#include "app/quick_start.h"
#include "platform/joystick.h"
#include "platform/physics.h"
#include "platform/services.h"
#include "scenes/fight_scene.h"
#include "scenes/menu_scene.h"
#include "settings/game_manager.h"
#include "weapons/melee/knife.h"
#include "weapons/ranged/teleport.h"

namespace fm {
namespace {

TEST(KnifeInTheArena, AKnifeThrownOutOfTheArenaEndsTheMatchAsAFallOut) {
  World w;
  registerMenuScene(w);
  registerFightScene(w);
  w.loadSceneNow(kMenuSceneIndex);
  QuickStartOptions o;
  o.mode = QuickMode::TwoPlayers;
  o.blueWeapon = 12;
  o.redWeapon = 1;
  o.arena = 1;
  ASSERT_TRUE(applyQuickStart(w, o));
  for (int i = 0; i < 160; ++i) w.stepFrame();
  GameObject* knifeObject = w.find("Knife1");
  ASSERT_NE(knifeObject, nullptr);
  Knife* knife = knifeObject->get<Knife>();
  GameObject* thrown = knife->SliceKnife.get();
  ASSERT_NE(thrown, nullptr);
  const carry::ArenaBox box = carry::arenaBox(w);
  ASSERT_TRUE(box.found);
  GameManager* gm = GameManager::find(w);
  const int victories = gm->DroiteVictory + gm->GaucheVictory;
  ASSERT_EQ(victories, 0);

  w.services().input.forceStick(0, Vec2{-0.25f, 0.05f});
  for (int i = 0; i < 3; ++i) w.stepFrame();
  w.services().input.forceStick(0, std::nullopt);
  w.stepFrame();
  ASSERT_TRUE(thrown->activeSelf());
  // The knife is carried far beyond the zones before its owner follows.
  thrown->get<Rigidbody>()->setBodyType(BodyType::Kinematic);
  thrown->setPosition(Vec2{box.min.x - 30.0f, box.max.y + 20.0f});
  for (int i = 0; i < 15 && thrown->activeSelf(); ++i) w.stepFrame();
  ASSERT_FALSE(thrown->activeSelf());
  GameObject* chest = w.find("Corps");
  ASSERT_NE(chest, nullptr);
  const Vec2 at = chest->position().xy();
  ASSERT_TRUE(std::isfinite(at.x) && std::isfinite(at.y));
  EXPECT_GE(at.x, box.min.x);
  EXPECT_LE(at.x, box.max.x);
  EXPECT_GE(at.y, box.min.y);
  EXPECT_LE(at.y, box.max.y);
  // Sent beyond the arena, the owner arrives at its edge, in the fall-out
  // zones: it has thrown itself out and loses the match as a fall-out
  // would, rather than dropping out of the world with the match going on.
  for (int i = 0; i < 60 && gm->DroiteVictory + gm->GaucheVictory == victories; ++i) w.stepFrame();
  EXPECT_EQ(gm->DroiteVictory, victories + 1) << "red wins";
  EXPECT_TRUE(gm->IsEnd || w.time().timeScale == 0.0f);
}

}  // namespace
}  // namespace fm
