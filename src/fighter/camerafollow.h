// Follows one object on every physics step with a speed proportional to
// the remaining offset.
#pragma once

#include "platform/core.h"

namespace fm {

class camerafollow : public Component {
  FM_COMPONENT(camerafollow)
 public:
  ObjectRef Joueur;
  float xpos = 0.0f;
  float ypos = 0.0f;
  float delay = 0.0f;  // horizontal offset added to the target

  void describe(Fields& f) override;
  void onFixedStep() override;
};

}  // namespace fm
