// Weapons held in the weapon arm (the javelin and the saw): the arm takes
// the handling push, the cue is black after firing, and both declare the
// same fields in the same order.
#pragma once

#include "combat/weapon_frame.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace fm {

class ArmWeapon : public CooldownWeapon {
 public:
  ObjectRef Montagne;  // the javelin's thrown javelin; the saw has none
  Ref<Rigidbody> Bras;
  Ref<Rigidbody> AutreBras;  // the javelin's other arm
  Ref<Sprite> symboleUlt;
  float ReculLance = 0.0f;  // the javelin's push on the other arm
  bool StopContinue = false;
  ObjectRef Corps;

  void describe(Fields& f) override;

 protected:
  Rigidbody* pushBody() override { return Bras.get(); }
  void paintCue(Color c) override;
  Color afterFiringColor() const override { return {0, 0, 0, 1}; }
};

}  // namespace fm
