#include "scenes/scenes.h"

#include "platform/core.h"
#include "scenes/demo_scene.h"

namespace fm {

void registerGameScenes(World& world) { world.registerScene(0, kDemoSceneName, buildDemoScene); }

}  // namespace fm
