// The banana an arena can place.
#pragma once

#include "platform/core.h"

namespace fm {

// A banana lying at `at` on the scenery layer; a fighter that touches it
// spins. Shown at once unless `parent` is hidden.
GameObject& buildBanana(World& w, Vec2 at, GameObject* parent = nullptr);

}  // namespace fm
