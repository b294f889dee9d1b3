// Marks an outline piece of a fighter: a dark sprite drawn behind a limb.
// The match set-up recolours or removes every piece carrying it.
#pragma once

#include "platform/core.h"

namespace fm {

class Articulation : public Component {
  FM_COMPONENT(Articulation)
};

}  // namespace fm
