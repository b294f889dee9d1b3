// The gauntlet of powers: its power is one of six, drawn in advance and
// shown by the colour of its crystal: a protective shield, a black hole
// that pulls the opponent in, a meteor shower, a time-stop field, a
// scramble of every other fighter's steering, and a ray.
#pragma once

#include <vector>

#include "combat/weapon_frame.h"
#include "platform/physics.h"

namespace fm {

class MeteoreApparition;

class InfinityGauntlet : public CooldownWeapon {
  FM_COMPONENT(InfinityGauntlet)
 public:
  static constexpr int kShield = 0;
  static constexpr int kBlackHole = 1;
  static constexpr int kMeteors = 2;
  static constexpr int kTimeStop = 3;
  static constexpr int kScramble = 4;
  static constexpr int kRay = 5;
  static constexpr int kCooldown = 200;
  static constexpr int kMeteorsOffAt = 30;
  static constexpr int kScrambleUntil = 100;  // the drift ends when Cooldown is down to this
  static constexpr float kDrift = 5.0f;       // each axis of the drift, either way
  static constexpr float kBlackHoleImpulse = 10.0f;
  static constexpr float kRayImpulse = 300.0f;
  static constexpr float kSoundVolume = 0.4f;
  static constexpr float kGlowAlpha = 0.3f;
  static constexpr Color kColors[6] = {{1, 0, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1},
                                       {0, 1, 0, 1}, {1, 1, 0, 1}, {1, 0.5f, 0, 1}};

  ObjectRef Ralentissement;
  ObjectRef TrouNoir;
  ObjectRef Protection;
  ObjectRef Rayon;
  int StatePower = 0;
  float speed = 0.0f;
  ObjectRef Baguet;
  Ref<MeteoreApparition> MeteorLOL;
  Ref<Sprite> ImageCrystale;
  Ref<Sprite> ImageReflet;
  ObjectRef ParentStick;
  ObjectRef PositionPlayyer;
  float DistanceToTeleport = 0.0f;
  ObjectRef pied;
  bool Bigger = false;
  bool ChangePlayer = false;
  Ref<PlayerDirection> DirCode;
  float DirxLol = 0.0f;
  float DiryLol = 0.0f;

  InfinityGauntlet() { firingSound = false; }

  void describe(Fields& f) override;
  void onFixedStep() override;
  // Put away, the gauntlet takes its powers with it.
  void onHide() override;
  void onDestroy() override;

  // Ends every power that acts on the arena or on other fighters: the
  // scramble, the meteor shower, and the fields still shown. Run when the
  // gauntlet is put away and when the match ends.
  void stopPowers();

 protected:
  int cooldownAfterFiring() const override { return kCooldown; }
  void weaponSetUp() override;
  void firePower() override;
  void paintCue(Color c) override;

 private:
  void place(const ObjectRef& effect);
  // Every other fighter's steering, found on first use.
  void writeDrift(float x, float y);
  MeteoreApparition* meteors();
  std::vector<Ref<PlayerDirection>> others_;
  bool othersFound_ = false;
  bool arenaMeteorsChecked_ = false;
};

// The time-stop field: what of the opponent's it holds (its mask) barely
// moves, and the opponent's steering inside it is stunned. Nothing is
// kept: once the field is gone, bodies fall again and the stun fades
// within a few steps.
class ChampRalenti : public Component {
  FM_COMPONENT(ChampRalenti)
 public:
  static constexpr float kStun = 3.0f;  // steering stays off while stunBras > 1

  float rayon = 4.0f;  // the field's reach around its centre
  int couche = 11;     // the layer of the fighters it stops
  bool actif = false;  // shown and holding
  void describe(Fields& f) override;
  void onShow() override;
  void onHide() override { actif = false; }
  void onFixedStep() override;

 private:
  std::vector<Ref<PlayerDirection>> cibles_;
  bool found_ = false;
};

// The ray passes through what it meets: each body it enters is struck
// once by the ray's hit component, at that body's centre.
class RayonTraversant : public Component {
  FM_COMPONENT(RayonTraversant)
 public:
  void onCreate() override;
  void onTriggerEnter(const Contact& c) override;

 private:
  Contact strike_;  // reused, so a strike allocates nothing
};

// A meteor thrown down as it appears, so a shower from high above lands
// while it lasts.
class ChuteMeteore : public Component {
  FM_COMPONENT(ChuteMeteore)
 public:
  float vitesse = 20.0f;
  void describe(Fields& f) override;
  void onShow() override;
};

}  // namespace fm
