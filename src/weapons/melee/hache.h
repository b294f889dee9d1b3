// The axe and its mountain. The axe's power makes its owner leap, then
// slam down; the first time the axe meets the ground during the slam's
// cooldown, a mountain rises there. The mountain grows from nothing each
// time it is shown; a seed object (MontagneApp) can raise one where it
// first touches something.
#pragma once

#include "combat/weapon_frame.h"

namespace fm {

class Hache : public CooldownWeapon {
  FM_COMPONENT(Hache)
 public:
  ObjectRef Montagne;   // the mountain raised where the axe lands
  Ref<Rigidbody> Bras;  // the holding arm, which takes the handling push
  Ref<Rigidbody> AutreBras;
  Ref<Sprite> symboleUlt;
  Ref<Sprite> symboleUlt1;
  Ref<Sprite> symboleUlt2;
  float ReculLance = 0.0f;
  bool StopContinue = false;
  Ref<Rigidbody> Corps;  // the owner's body: leaps and slams
  bool Impact = false;   // the mountain has risen during this slam

  static constexpr int kCooldown = 270;
  static constexpr int kLeapAbove = 250;     // leap while Cooldown > 250 (20 steps)
  static constexpr int kSlamAbove = 210;     // slam while 210 < Cooldown < 250 (39 steps)
  static constexpr int kLandedAt = 150;      // back on its own layer
  static constexpr int kMountainFrom = 244;  // a mountain may rise from here down to 1
  static constexpr float kLeapSide = 150.0f;
  static constexpr float kLeapUp = 1000.0f;
  static constexpr float kSlamDown = -300.0f;
  static constexpr float kAxeSlam = -500.0f;

  Hache() {
    firingSound = false;  // the sound comes with the mountain
  }

  void describe(Fields& f) override;
  void onDestroy() override;
  void onHide() override;
  void onTriggerEnter(const Contact& c) override;
  // Back on its own layer, the body free to turn (at the end of the slam,
  // when the axe is hidden and when the match ends).
  void restoreFighter();

 protected:
  int cooldownAfterFiring() const override { return kCooldown; }
  void weaponSetUp() override;
  Rigidbody* pushBody() override { return Bras.get(); }
  void paintCue(Color c) override;
  void firePower() override;
  void powerStep() override;

 private:
  bool special_ = false;  // on the special layer, the body's rotation locked
};

class Montagne : public Component {
  FM_COMPONENT(Montagne)
 public:
  float taille = 0.0f;  // current size, 0 when hidden
  float Maxtaille = 0.1f;
  bool HasSound = false;
  Ref<AudioSource> source;
  Clip PowerAbility = Clip::None;
  Ref<GameManager> gManag;
  ObjectRef Manager;
  ObjectRef Camera;
  float rationTaille = 1.0f;   // the width divisor
  float rationGrossi = 10.0f;  // the growth divisor: the size tends to Maxtaille × rationGrossi

  void describe(Fields& f) override;
  void onCreate() override;
  void onShow() override;
  void onFixedStep() override;
  void onHide() override;
};

class MontagneApp : public Component {
  FM_COMPONENT(MontagneApp)
 public:
  ObjectRef Montagne;           // the mountain to raise
  ObjectRef MontagneCollision;  // the mountain's collision body

  void describe(Fields& f) override;
  void onContactBegin(const Contact& c) override;
};

}  // namespace fm
