/*
 * Registers the menu and fight scenes through their own functions and the demo scene directly with
 * the world.
 */
#include "scenes/scenes.h"

#include "platform/core.h"
#include "scenes/demo_scene.h"
#include "scenes/fight_scene.h"
#include "scenes/menu_scene.h"

namespace fm {

void registerGameScenes(World& world) {
  registerMenuScene(world);
  registerFightScene(world);
  world.registerScene(kDemoSceneIndex, kDemoSceneName, buildDemoScene);
}

}  // namespace fm
