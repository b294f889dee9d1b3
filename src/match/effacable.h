// Marks a weapon object that the match may remove: every weapon object
// carries it, and the ones left hidden after the weapons are chosen are
// destroyed.
#pragma once

#include "platform/core.h"

namespace fm {

class Effacable final : public Component {
  FM_COMPONENT(Effacable)
};

}  // namespace fm
