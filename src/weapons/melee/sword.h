// The sword: carried by the fighter's hand, it pushes no weapon of its
// own but hands its aim to the legs. Its power is a dash along the last
// aim that spends the charge gauge, refilled on a timer.
#pragma once

#include "combat/weapon_frame.h"

namespace fm {

class Sword : public GaugeWeapon {
  FM_COMPONENT(Sword)
 public:
  void describe(Fields& f) override;
};

}  // namespace fm
