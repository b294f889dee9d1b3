// Marks a loose object (or a fighter part) that travels through portals.
// The electric hazards spare what carries it.
#pragma once

#include "platform/core.h"

namespace fm {

class teleportable : public Component {
  FM_COMPONENT(teleportable)
};

}  // namespace fm
