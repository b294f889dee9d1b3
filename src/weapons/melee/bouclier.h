// The shield weapon: a shield swung by its own body. Its power is one of
// two, drawn at random and shown by the ready cue's colour: the bulwark
// charge (the shield grows, is braked almost still by drag and rushes
// along the last aim while the arm and body cannot turn) or the shock
// wave (a wave launched from the shield's face).
#pragma once

#include "platform/physics.h"
#include "platform/render.h"
#include "weapons/melee/sling_weapon.h"

namespace fm {

class Bouclier : public SlingWeapon {
  FM_COMPONENT(Bouclier)
 public:
  static constexpr int kCooldown = 200;
  static constexpr int kBulwark = 0;
  static constexpr int kShockWave = 1;
  static constexpr float kGrowth = 1.7f;
  static constexpr float kBulwarkDrag = 10000.0f;
  static constexpr int kShrinkAt = 120;  // 80 steps after firing
  static constexpr int kRushFrom = 151;  // rushes while Cooldown is at least this
  static constexpr float kRushSpeed = 40.0f;
  static constexpr float kWaveImpulse = 60.0f;
  static constexpr float kWaveTurn = -90.0f;
  static constexpr Color kWaveCue{1.0f, 0.0f, 0.0f, 1.0f};
  static constexpr Color kFiredColor{0.7f, 0.7f, 0.7f, 1.0f};

  ObjectRef Bras;
  ObjectRef avantBras;
  ObjectRef Corps;
  float speed = 0.0f;  // not used
  ObjectRef YOYO;      // not used
  float speedYoyoPower = 0.0f;
  float distance = 0.0f;
  Ref<Sprite> ImageIsReady;
  Clip ShockWave = Clip::None;
  float realVelocity = 0.0f;
  int nextPower = 0;  // registered as `Power`: 0 bulwark, 1 shock wave
  ObjectRef Shockwave;

  // Each power plays its own sound.
  Bouclier() { firingSound = false; }

  void describe(Fields& f) override;
  void onFixedStep() override;
  // Put away or at the end of a match, a bulwark lets the fighter go and
  // the shield gets its size and drag back.
  void onHide() override;
  void onDestroy() override;
  void endBulwark();

  Color cueColor() const;

 protected:
  int cooldownAfterFiring() const override { return kCooldown; }
  void weaponSetUp() override;
  void firePower() override;
  void paintCue(Color c) override;
  Color afterFiringColor() const override { return kFiredColor; }

 private:
  void drawPower();
  void lockRotations();
  void freeRotations();
  bool enlarged_ = false;
  bool lockedFighter_ = false;
  float ownDrag_ = 0.0f;
};

}  // namespace fm
