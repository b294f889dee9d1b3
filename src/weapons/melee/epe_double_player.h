// The stand-alone sword of the two-stick set-up: steered straight along
// its player's stick (the left one for player 1, the right one for player
// 2) when switched on, with the sword's gauge and dash. Whatever strikes
// it is pushed away by its own rules, and a weapon that strikes it stuns
// it for a moment.
#pragma once

#include "combat/weapon_frame.h"

namespace fm {

class EpeDoublePlayer : public GaugeWeapon {
  FM_COMPONENT(EpeDoublePlayer)
 public:
  float speed = 5.0f;  // steering speed
  bool chargePower = false;
  Ref<Rigidbody> rbautre;  // the body last struck
  float chocpower = 1.0f;  // base strength of the push it gives
  int choctime = 0;        // stunned: no steering while above 0
  bool active = false;     // works only when switched on
  int randomAttackAi = 0;
  ObjectRef collision;  // the hit spark
  Ref<AudioSource> SoundSource;

  static constexpr int kSteerFrom = 30;  // steers once the dash timer is at or below this
  static constexpr int kMaxStun = 70;

  EpeDoublePlayer() {
    refillStep = 0.3f;
    fireLevel = kHoldLevel;  // fires from −3.1
  }

  void describe(Fields& f) override;
  void onCreate() override;
  void onFixedStep() override;
  void onContactBegin(const Contact& c) override;

 protected:
  bool holdAfterDash() const override { return false; }
  Vec2 restAim() override;

 private:
  void spark(Vec2 at);
};

}  // namespace fm
