// The guitar: its power is one of three, drawn at random before each use
// and shown by the colour of its symbol: a laser beam fired along the
// neck (red), an upward blast (green) or a burst of notes (magenta). For
// 89 steps after any power the laser and the blast follow the guitar;
// the laser also locks the guitar's turning for 79 steps. The laser's
// bounce sound comes from `rebondLaser`; the burst of notes spreads by
// itself from `NoteBurst`.
#pragma once

#include <vector>

#include "combat/weapon_frame.h"

namespace fm {

class Guitarre : public CooldownWeapon {
  FM_COMPONENT(Guitarre)
 public:
  static constexpr int kCooldown = 150;
  static constexpr int kFollowAbove = 60;  // Cooldown above which the effects follow
  static constexpr int kLaserBlock = 80;
  enum PowerKind { kLaser = 0, kUpBlast = 1, kNotes = 2 };
  static constexpr Color kLaserColor{1, 0, 0, 1};
  static constexpr Color kUpBlastColor{0, 1, 0, 1};
  static constexpr Color kNotesColor{1, 0, 1, 1};

  ObjectRef Laser;
  ObjectRef UpSouffle;
  ObjectRef RandomAttackNote;
  int StatePower = 0;  // the next power
  Ref<Sprite> symboleUlt;
  Clip PowerAbilityMONTE = Clip::Jump;
  Clip PowerAbilitySTAGNE = Clip::Pluck;
  Clip PowerAbilityATTACK = Clip::Laser;
  int CountLaserBlock = 0;

  static Color colorOf(int statePower);

  void describe(Fields& f) override;
  void onFixedStep() override;

 protected:
  int cooldownAfterFiring() const override { return kCooldown; }
  void weaponSetUp() override;

 private:
  void paintSymbol(Color c);
  void placeFollowers();
  void placeLaser();
  void firePowerNumber(int which);
};

// The laser's bounce sound: played once for every touch of the ground or
// of a bounce surface.
class rebondLaser : public Component {
  FM_COMPONENT(rebondLaser)
 public:
  static constexpr int kGroundLayer = 10;
  static constexpr int kBounceLayer = 16;

  Ref<AudioSource> source;
  Clip ColisionSound = Clip::Clash;
  Ref<GameManager> gManag;
  ObjectRef Manager;

  void describe(Fields& f) override;
  void onCreate() override;
  void onContactBegin(const Contact& c) override;
  void onTriggerEnter(const Contact& c) override;

 private:
  void touched(int layer);
};

// A burst of notes: each time its object is shown, its child notes start
// from its centre and fly out in a fan above it, spinning.
class NoteBurst : public Component {
  FM_COMPONENT(NoteBurst)
 public:
  float speed = 9.0f;
  float fan = 160.0f;  // degrees of the fan, centred on up
  std::vector<ObjectRef> notes;

  void describe(Fields& f) override;
  void onShow() override;
};

}  // namespace fm
