// Follows a fighter's head with a settable gain; for objects that hover
// over a fighter.
#pragma once

#include "platform/core.h"

namespace fm {

class suiveur : public Component {
  FM_COMPONENT(suiveur)
 public:
  ObjectRef Joueur;
  float xpos = 0.0f;
  float ypos = 0.0f;
  float delay = 0.0f;  // vertical offset added to the target
  float speed = 3.0f;  // gain
  bool Player1 = false;
  bool prefDev = false;  // keep the scene's Joueur

  void describe(Fields& f) override;
  void onCreate() override;
  void onFixedStep() override;
};

}  // namespace fm
