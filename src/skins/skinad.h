// The body-part skin: sits on the sprite of every body part of a stick
// fighter. It paints the part in its side's colour, lets the part pass
// through bodies for a while once body contacts pile up, and stuns the
// fighter's torso when a weapon hits the part. On the computer's
// fighters of survival it also knocks the whole fighter out on a hard
// weapon hit (scoring for the player and removing the fighter after a
// delay), and drains the player's health when it touches the player,
// now and then setting off a knock-back blast.
#pragma once

#include "platform/audio.h"
#include "platform/core.h"
#include "platform/physics.h"

namespace fm {

class GameManager;
class PlayerDirection;
class Equilibre;
class Pied;
class Jambe;
class explsionActiveKnockBack;
class barre;

class skinad : public Component {
  FM_COMPONENT(skinad)
 public:
  // Pass-through: each body contact adds this many steps; from the
  // threshold on the part is moved to the neutral layer.
  static constexpr int kContactSteps = 20;
  static constexpr int kPassThreshold = 70;
  static constexpr int kRest = -1;
  // Layers it reads and writes.
  static constexpr int kBlueBodyLayer = 8;
  static constexpr int kRedBodyLayer = 11;
  static constexpr int kNeutralLayer = 20;
  // Stun of a weapon hit: base plus the impact speed times this.
  static constexpr float kStunBase = 100.0f;
  static constexpr float kStunPerSpeed = 3.0f;
  // A knocked-out computer fighter stays limp this long, then hides.
  static constexpr int kKnockOutSteps = 100;
  static constexpr int kNoCountdown = -5;
  // Health taken from a player by one touch of a computer part.
  static constexpr float kDrain = 0.014f;
  // One touch in four (the draw 2 of 0–3) sets off the blast.
  static constexpr int kBlastDraw = 2;
  static constexpr float kBlastStrength = 1000.0f;
  // The steering point of a reused computer fighter goes back here.
  static constexpr float kBoutHeight = 1.5f;

  bool Player1 = false;  // red side and computer parts
  int layer = 0;         // the part's layer at creation
  int invincib = kRest;  // pass-through counter in steps
  ObjectRef Corps1;
  ObjectRef Corps2;
  Ref<PlayerDirection> FollowPlayer1;
  bool AiPart = false;
  ObjectRef AIParent;
  Ref<Equilibre> corpsCode1;
  Ref<Equilibre> corpsCode2;
  Ref<Pied> PiedCode1;
  Ref<Pied> PiedCode2;
  Ref<Jambe> JambeCode1;
  Ref<Jambe> JambeCode2;
  int Desactive = kNoCountdown;  // removal countdown in steps
  ObjectRef AIAllBody;
  ObjectRef BoutAi;
  float hauteur = 0.0f;
  Ref<barre> JoueurVIe;
  Ref<barre> JoueurVIe2;
  float ImpactPower = 10.0f;
  Ref<AudioSource> source;
  Clip CoupStickman1 = Clip::Hit;
  Clip CoupStickman2 = Clip::Hit;
  Clip CoupStickman3 = Clip::Hit;
  ObjectRef Manager;
  ObjectRef Camera;
  int randomFrappe = 0;
  float BonusScore = 0.0f;

  // A part of one of the computer's survival fighters.
  bool computerPart() const { return AiPart; }
  // The computer fighter still steers (it has not been knocked out).
  bool following() const;
  // The balance component stunned last.
  Equilibre* lastStunned() const;
  GameManager* settings() const;

  void describe(Fields& f) override;
  void onCreate() override;
  void onShow() override;
  void onHide() override;
  void onFixedStep() override;
  void onContactBegin(const Contact& c) override;

 private:
  // Scratch for touchPlayer (its storage is kept between contacts).
  std::vector<explsionActiveKnockBack*> blasts_;
  void paint();
  void findTorso();
  void endPassThrough();
  void knockOut();
  // Switches the computer fighter's steering, balance, feet and legs.
  void setLimbsEnabled(bool on);
  void touchPlayer(const Contact& c);
  void playHitSound();

  Ref<GameManager> SkinChoose;
  Ref<Equilibre> equil;
  Ref<GameManager> gManag;

  // The balance component of each torso, looked up again only when the
  // torso or the component changes.
  KeptComponent<Equilibre> torsoBalance_[2];
};

}  // namespace fm
