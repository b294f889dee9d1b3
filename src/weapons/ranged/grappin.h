// The grappling hook. Steered like any weapon while it rests in the
// hand; its power shoots the hook out on its rope. A hook that touches
// scenery, a weapon or a fighter anchors there and hauls its owner's arm
// along the rope until the two are close, or a timer recalls it.
#pragma once

#include "combat/weapon_frame.h"

namespace fm {

class grappin : public CooldownWeapon {
  FM_COMPONENT(grappin)
 public:
  // `Power` is registered as `power`: the last non-zero aim, the shot's way.
  ObjectRef bras;  // the owner's arm: the rope's fixed end
  Ref<LineRenderer> filDuGrappin;
  float speed = 0.0f;     // steers the hook and scales the pull; negative pulls the arm in
  float shoot = 0.0f;     // impulse of the shot
  float Distance = 0.0f;  // hook to arm, at the start of every step
  ObjectRef GrabStatic;   // the resting part, in the hand
  ObjectRef GrabShoot;    // the flying part, out with the hook
  int GrabCount = 0;      // pull budget in steps; above 0 while anchored and pulling
  bool isGrab = false;    // at rest, ready to be shot
  int timeGrab = 0;       // steps until the hook is recalled; 0 when none is due
  Ref<Sprite> cue;        // the light on the resting hook: ready to shoot

  static constexpr int kFlightSteps = 60;
  static constexpr int kAnchorSteps = 200;
  static constexpr float kReachedArm = 2.0f;
  static constexpr float kDragHookFrom = 5.0f;
  static constexpr float kAnchoredDrag = 100.0f;
  static constexpr float kAnchoredAngularDrag = 50.0f;
  static constexpr float kRopeDepth = -2.0f;

  grappin() { firingSound = false; }
  void describe(Fields& f) override;
  void onFixedStep() override;
  void onContactBegin(const Contact& c) override;

  // The hook comes back to rest in the hand. `cancel` also drops a power
  // request made while it was out.
  void recall(bool cancel);
  bool anchored() const { return GrabCount > 0 && !isGrab; }

 protected:
  int cooldownAfterFiring() const override { return 0; }
  void weaponSetUp() override;
  void paintCue(Color c) override;

 private:
  void shot();
  void ropeTo(Vec2 hook, Vec2 arm);
  void ropeAtHook();
  void setFlyingPart(bool out);
  void holdInHand(bool hold);
  Rigidbody* armBody() const;
  Ref<Collider> anchor_;      // what the hook anchored to
  bool holdsAnchor_ = false;  // anchor_ was set: reading null means it is gone
};

}  // namespace fm
