// The physics layer of tappable interface pieces (buttons, panels that
// stop taps, the host's cards): it touches nothing, so fighters pass
// through the screen's colliders, while point queries still find them.
#pragma once

#include "platform/core.h"
#include "platform/physics.h"

namespace fm {

constexpr int kUiLayer = 5;

// Sets the collision matrix so that kUiLayer touches no layer.
inline void isolateUiLayer(World& world) {
  for (int layer = 0; layer < kLayerCount; ++layer)
    world.physics().setLayersCollide(kUiLayer, layer, false);
}

}  // namespace fm
