// The weapon templates of the fight scene. Every weapon that exists is
// built on both fighters, hidden and marked removable; the weapon
// chooser shows the chosen ones when the match starts and removes the
// rest.
#pragma once

#include "match/barre.h"
#include "platform/core.h"
#include "scenes/fighter_rig.h"
#include "weapons/melee/sword_rig.h"
#include "weapons/weapon_choose.h"

namespace fm {

struct WeaponRigOptions {
  bool red = false;         // builds the red copies ("Sword2", layer 12)
  Ref<barre> opposingBar;   // the opponent's health bar; else "Barre Droite" / "Barre Gauche"
  ObjectRef opposingBody;   // the opponent's body pushed on limb hits; else "Corps d" / "Corps"
  ObjectRef leftJoystick;   // else "Left Joystick"
  ObjectRef rightJoystick;  // else "Right Joystick"
};

// Builds every weapon of the catalog on one fighter (hidden, with
// Effacable, under its hand holder). Call it for both fighters after
// both fighters and both health bars exist.
void attachWeapons(World& w, const FighterRig& fighter, const WeaponRigOptions& options);

// The weapon chooser "weaponChoose": every weapon field is linked to the
// scene object of the same name ("Sword1", "Marteau22", ...), every pool
// field to the children of the object of the pool's name ("FlecheBLeu",
// ...). Build it after the weapons; a missing object leaves its field
// empty (that weapon shows nothing).
weaponChoose& buildWeaponChooser(World& w, GameObject* parent = nullptr);

}  // namespace fm
