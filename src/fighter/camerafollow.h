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

// Moves `o` along its own axes by `first` and then by `second`, exactly as
// two translate calls would (a root object is set once).
void translateTwice(GameObject& o, Vec2 first, Vec2 second);

}  // namespace fm
