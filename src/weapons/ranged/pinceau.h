// The paint brush. Its power flings an ink blob that draws a line of ink
// from the brush tip behind it; what the blob meets decides what the ink
// becomes: a leash on a body of the fighter layers (the brush is tied to
// it and it is dragged the way the owner moves), a fixed black steel bar
// on the arena, or, meeting nothing, a loose bar in the side colour that
// squares into a crate and hurts whoever it strikes.
#pragma once

#include <vector>

#include "combat/weapon_frame.h"

namespace fm {

class Pinceau : public CooldownWeapon {
  FM_COMPONENT(Pinceau)
 public:
  // The aim is `YoyoMoove`, the throw direction `YoyoPower` (sling family).
  float speed = 0.0f;  // handling force
  bool IsBlue = true;
  Ref<Sprite> ImageIsReady;
  Ref<ParticleEmitter> TrailBaguette;
  ObjectRef Encre;  // the ink blob

  static constexpr int kCooldown = 225;
  static constexpr float kThrow = 140.0f;

  Pinceau();
  void describe(Fields& f) override;
  void onFixedStep() override;
  // A brush put away lets go of its leash.
  void onHide() override;

 protected:
  int cooldownAfterFiring() const override { return kCooldown; }

 private:
  void throwBlob();
  Color sideColor() const;
};

class Encre : public Component {
  FM_COMPONENT(Encre)
 public:
  enum State { kFlying = 0, kLeash = 1, kSteel = 2, kCrate = 3 };

  Ref<LineRenderer> TraitEncre;
  ObjectRef encreOrigin;  // the brush tip
  ObjectRef traitFin;     // the blob itself, or the leashed body
  int state = kFlying;
  int count = 0;                 // steps since shown
  ObjectRef Pinceau;             // the brush, which carries the distance joint
  std::vector<ObjectRef> Solid;  // the pool of ink bars
  bool Isblue = true;
  float angleRot = 0.0f;
  Ref<Rigidbody> CorpsGrab;
  float Dist = 0.0f;
  Ref<PlayerDirection> Dir;
  bool Col = false;
  Ref<AudioSource> source;
  Clip PowerAbilityLink = Clip::None;
  Clip PowerAbilitySolid = Clip::None;
  Clip PowerAbilityCaisse = Clip::None;
  Ref<GameManager> gManag;
  ObjectRef Manager;

  static constexpr int kCrateAt = 30;
  static constexpr int kIgnoreFirst = 4;
  static constexpr int kCrateExtraLife = 30;
  static constexpr int kSteelExtraLife = 80;
  static constexpr float kLeashPull = 100.0f / 7.0f;

  void describe(Fields& f) override;
  void onCreate() override;
  void onShow() override;
  void onHide() override;
  void onFixedStep() override;
  void onLateFrame() override;
  void onContactBegin(const Contact& c) override;

  float lineLength() const;

 private:
  void resolve(int newState);
  void placeBar(bool steel);
  DistanceJoint* joint() const;
  void release();
};

class solidEncre : public Component {
  FM_COMPONENT(solidEncre)
 public:
  float xDim = 0.0f;
  float yDim = 0.0f;
  float DimChanger = 0.0f;
  Ref<Sprite> Box;       // the crate look
  Ref<Sprite> barAcier;  // the steel-bar look

  void describe(Fields& f) override;
  void onCreate() override { DimChanger = 0.5f; }
  void onFixedStep() override;
};

}  // namespace fm
