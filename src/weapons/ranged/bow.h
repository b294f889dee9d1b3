// The bow: while the fighter aims it draws its string to the free hand,
// pulls the arms into a drawing pose and shoots an arrow by itself every
// 50 physics steps. Its power is a ghost dash: the whole fighter turns
// translucent and passes through bodies and weapons for 60 steps while it
// is flung along the aim. Arrows turn along their flight, stick at their
// first touch and vanish shortly after.
#pragma once

#include <vector>

#include "combat/weapon_frame.h"
#include "weapons/ghost.h"

namespace fm {

class Arc : public CooldownWeapon {
  FM_COMPONENT(Arc)
 public:
  static constexpr int kUltCooldown = 200;
  static constexpr int kGhostEndsAt = 140;  // CooldownUlt 60 steps after the dash
  static constexpr int kShotEvery = 50;
  static constexpr int kDrawSoundAt = 35;   // the drawing sound, 15 steps before an arrow
  static constexpr int kAfterShot = 30;     // Cooldown once an arrow leaves
  static constexpr int kReleaseFrom = 190;  // the bow turns freely again at this Cooldown
  static constexpr int kStringFrom = 50;    // the string follows from below this Cooldown
  static constexpr float kGhostAlpha = 0.35f;
  static constexpr float kBracedArm = 1.0f;  // degrees either way of the braced joint

  std::vector<ObjectRef> SuperBullet;  // the pool of arrows
  Vec2 BulletSpeed;                    // arrow impulse in its own axes; y = Speed
  float Speed = 1.8f;
  int CoolDownShoot = 0;
  int CooldownUlt = 0;
  Ref<Sprite> gunsprite;
  ObjectRef AvantBras;   // the drawing forearm
  ObjectRef AvantBras2;  // the other forearm
  ObjectRef Bras;        // the drawing hand
  ObjectRef BrasCorrection;
  ObjectRef AttachFil1;
  ObjectRef AttachFil2;
  Ref<LineRenderer> ArcFil;
  ObjectRef PlayerParent;
  ObjectRef Corps;
  float dash = 150.0f;

  void describe(Fields& f) override;
  void onShow() override;
  void onHide() override;
  void onDestroy() override;
  void onFixedStep() override;
  void onLateFrame() override;
  // The end-of-match list: the archer comes back solid.
  void matchEnded() { endGhost(); }

  bool ghostly() const { return ghost_.active(); }

 protected:
  int cooldownAfterFiring() const override { return kUltCooldown; }
  void weaponSetUp() override;
  void paintCue(Color c) override;

 private:
  Color readyCue() const;
  void lookUpArms();
  void drawingPose();
  void ghostDash();
  void endGhost();
  void shoot();
  void braceArm(bool on);

  FighterGhost ghost_;
  bool braced_ = false;
  bool savedLimits_ = false;
  float savedLower_ = 0.0f;
  float savedUpper_ = 0.0f;
};

class arrow : public Component {
  FM_COMPONENT(arrow)
 public:
  static constexpr int kStuckSteps = 8;  // it vanishes 7 steps after its first touch

  Ref<Rigidbody> rb;
  float angleRot = 90.0f;  // the arrow points along its own y
  bool HasTouch = false;
  int TimeDestroy = 0;
  ObjectRef shootExplosion;
  bool DestroyOnHit = false;  // kept for the template; the arrow does the same either way

  void describe(Fields& f) override;
  void onCreate() override;
  void onShow() override;
  void onFixedStep() override;
  void onContactBegin(const Contact& c) override;
};

}  // namespace fm
