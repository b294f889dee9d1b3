// The bomb weapon and its bombs. The weapon's power throws a spinning
// bomb from its side's pool; a thrown bomb burns its fuse (its lifetime)
// faster for every hit on anything but the floor and explodes into a
// growing blast when it hides. The countdown bomb lies where it is put,
// counts down its seconds on a label and then goes off where it lies.
// (The knock-back companion explsionActiveKnockBack lives with the
// body-part skins, which also use it.)
#pragma once

#include <vector>

#include "combat/weapon_frame.h"

namespace fm {

class DestroyInTime;

class bomb : public CooldownWeapon {
  FM_COMPONENT(bomb)
 public:
  static constexpr int kCooldown = 90;
  // From this Cooldown up the weapon drifts along its last aim.
  static constexpr int kDriftFrom = 221;

  std::vector<ObjectRef> SuperBullet;  // the pool of bombs
  float Speed = 4.0f;                  // throw impulse and spin
  float speed = 10.0f;                 // factor of the weapon's own moves
  Ref<Sprite> gunsprite;               // the cue: black when ready, white while recharging

  void describe(Fields& f) override;
  void onFixedStep() override;

 protected:
  int cooldownAfterFiring() const override { return kCooldown; }
  void weaponSetUp() override;
  void paintCue(Color c) override;
  Color readyCue() const { return {0, 0, 0, 1}; }

 private:
  void throwBomb();
};

// On each thrown bomb: contacts shorten the fuse, hiding sets off the blast.
class BombExplosion : public Component {
  FM_COMPONENT(BombExplosion)
 public:
  // Fuse left is divided by this on a hit (the time already burnt is tripled).
  static constexpr int kFuseShortening = 3;

  ObjectRef Explosion;
  Ref<AudioSource> source;
  Clip PowerAbilityEXPLOSE = Clip::Explosion;
  Ref<GameManager> gManag;
  ObjectRef Manager;

  void describe(Fields& f) override;
  void onCreate() override;
  void onContactBegin(const Contact& c) override;
  void onHide() override;

 private:
  Ref<DestroyInTime> fuse_;
};

// A bomb with a visible countdown of 25 to 29 seconds that then goes off
// where it lies, and again every second after (its blast hides itself
// in between). After the match has ended it only freezes and goes dark.
class TimeBomb : public Component {
  FM_COMPONENT(TimeBomb)
 public:
  static constexpr int kShortest = 25;
  static constexpr int kLongest = 29;
  static constexpr float kFirstCall = 0.1f;
  static constexpr float kEvery = 1.0f;

  ObjectRef Explosion;
  ObjectRef TimeBombe;  // the countdown's text label
  int timeToActivate = 0;
  Ref<Rigidbody> rb;
  Ref<AudioSource> source;
  Clip PowerAbility = Clip::Explosion;

  // The countdown, once a second.
  void Bommbedelay();

  void describe(Fields& f) override;
  void onCreate() override;
};

}  // namespace fm
