// The pickaxe. Its power is one of three, drawn at random when the
// cooldown ends and shown by a logo until it is used: a thrown stick of
// dynamite that blows up, a rock dropped at the pick's tip, or a piston
// that punches out of the tip. The dynamite and the piston have their own
// small components; the rock is a plain heavy body that hurts.
#pragma once

#include "combat/weapon_frame.h"

namespace fm {

class Pioche : public CooldownWeapon {
  FM_COMPONENT(Pioche)
 public:
  enum Powers { kTnt = 0, kRock = 1, kPiston = 2 };

  ObjectRef Tnt;
  ObjectRef Rock;
  ObjectRef Piston;
  int StatePower = 0;  // the power of the next firing
  float speed = 0.0f;
  ObjectRef fire;
  int FireCooldown = 0;
  Ref<RadialForceField> KnockBack;
  Ref<CircleCollider> KnockBackTaille;
  Ref<Sprite> symboleUlt;  // shown while recharging
  ObjectRef Logo;          // the frame of the power logo
  ObjectRef PistonLogo;
  ObjectRef RockLogo;
  ObjectRef TntLogo;

  static constexpr int kCooldown = 150;
  static constexpr float kThrow = 4.0f;     // the dynamite's impulse per unit of aim
  static constexpr float kTipReach = 2.0f;  // the rock and the piston appear this far out

  void describe(Fields& f) override;
  void onFixedStep() override;

 protected:
  int cooldownAfterFiring() const override { return kCooldown; }
  void weaponSetUp() override;
  void firePower() override;

 private:
  void drawPower();
  ObjectRef* logoOf(int power);
};

// A lit stick of dynamite: it blows up with its blast on the first
// fighter it touches, or when its fuse has burnt down.
class Dynamite : public Component {
  FM_COMPONENT(Dynamite)
 public:
  ObjectRef Blast;  // the shared blast it sets off
  int Fuse = 60;    // steps from being shown to the blast
  int time = 0;     // steps since shown

  void describe(Fields& f) override;
  void onShow() override { time = 0; }
  void onFixedStep() override;
  void onContactBegin(const Contact& c) override;
  void blowUp();
};

// A piston: its rod shoots out along the piston's +x, holds, then pulls
// back in; the piston hides itself when done.
class PistonPush : public Component {
  FM_COMPONENT(PistonPush)
 public:
  Ref<Rigidbody> Rod;  // a kinematic rod, a child of the piston
  float Reach = 2.2f;  // how far the rod goes out
  int OutSteps = 6;    // steps to go out
  int HoldSteps = 14;
  int BackSteps = 12;
  int time = 0;

  void describe(Fields& f) override;
  void onShow() override;
  void onFixedStep() override;

 private:
  float extension() const;  // 0..1 of the reach at `time`
};

}  // namespace fm
