// What the weapon tests share: the mount of a fighter built by the
// fighter fixture, as the fight scene fills it.
#pragma once

#include "fighter/fighter_fixture.h"
#include "fighter/player_direction.h"
#include "weapons/weapon_mount.h"

namespace fm::testing {

inline WeaponMount mountOf(const FighterRig& f, bool red, const Arena& a = {}) {
  WeaponMount m;
  m.red = red;
  m.root = f.root;
  m.steering = f.steering;
  m.body = f.body;
  m.lowerBody = f.lowerBody;
  m.head = f.head;
  m.hand = f.hand;
  m.freeHand = f.freeHand;
  m.freeForearm = f.freeForearm;
  for (int i = 0; i < 2; ++i) {
    m.legs[i] = f.legs[i];
    m.feet[i] = f.feet[i];
  }
  m.leftJoystick = a.left;
  m.rightJoystick = a.right;
  return m;
}

// Pushes a stick for `hold` steps, then lets go for one step.
inline void pushAndRelease(Duel& duel, int side, Vec2 aim, int hold) {
  duel.stick(side, aim);
  steps(duel.w, hold);
  duel.stick(side, std::nullopt);
  steps(duel.w, 1);
}

// The red fighter turned over to the computer, which chases blue for
// `chase` steps (arming a charged power) and then pauses for one step:
// its direction drops to zero, which fires an armed power.
inline void computerChasesThenPauses(Duel& duel, int chase) {
  auto* steering = duel.red.steering->get<PlayerDirection>();
  steering->AI = true;
  for (int i = 0; i < chase; ++i) {
    steering->PowerWeapon = -10;
    duel.w.stepFrame();
  }
  steering->PowerWeapon = 10;
  duel.w.stepFrame();
}

}  // namespace fm::testing
