// The game's scene list: registerGameScenes registers every scene by its
// build index. Index 0 is the scene the game starts in.
#pragma once

namespace fm {
class World;

void registerGameScenes(World& world);

}  // namespace fm
