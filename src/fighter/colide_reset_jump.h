// A one-time pick-up: the first fighter part that enters it makes the
// whole fighter 1.3 times bigger.
#pragma once

#include "platform/core.h"

namespace fm {

class ColideResetJump : public Component {
  FM_COMPONENT(ColideResetJump)
 public:
  static constexpr float kGrowth = 1.3f;

  bool mutation = true;  // still armed
  ObjectRef Stickman;    // the part that took it

  void describe(Fields& f) override;
  void onTriggerEnter(const Contact& c) override;
};

}  // namespace fm
