// The weapon templates of the fight scene. Every weapon that exists is
// built on both fighters, hidden and marked removable; the weapon
// chooser shows the chosen ones when the match starts and removes the
// rest.
#pragma once

#include "match/barre.h"
#include "match/weapon_choose.h"
#include "platform/core.h"
#include "scenes/fighter_rig.h"

namespace fm {

struct WeaponRigOptions {
  bool red = false;         // builds the red copies ("Sword2", layer 12)
  Ref<barre> opposingBar;   // the opponent's health bar; else "Barre Droite" / "Barre Gauche"
  ObjectRef opposingBody;   // the opponent's body pushed on limb hits; else "Corps d" / "Corps"
  ObjectRef leftJoystick;   // else "Left Joystick"
  ObjectRef rightJoystick;  // else "Right Joystick"
};

// The sword's scene values.
namespace sword_rig {
constexpr float kBladeLength = 2.3f;
constexpr float kBladeWidth = 0.16f;
constexpr float kGripLength = 0.45f;  // below the hand
constexpr float kMass = 0.5f;
constexpr float kAngularDrag = 2.0f;
constexpr float kTilt = 30.0f;  // leans toward the opponent at the start
constexpr float kSpeed2 = 30.0f;
constexpr float kDamage = 0.1f;
constexpr float kChocWeapon = 3.0f;
constexpr float kChocTete = 10.0f;
constexpr float kChocMember = 12.0f;
constexpr float kChocSmallMember = 15.0f;
constexpr int kSparkSteps = 20;
constexpr Color kBlueBase{0.35f, 0.9f, 1.0f, 1.0f};
constexpr Color kRedBase{1.0f, 0.8f, 0.25f, 1.0f};
}  // namespace sword_rig

// The sword ("Sword1" / "Sword2") on the fighter's hand holder: its body
// hinged to the hand at the grip, the blade tagged "arme" with the hit
// component, the charge line `SwordCharge` along the blade, the dash
// effect `Gaz` and the hit spark. Built hidden, with Effacable.
GameObject& buildSword(World& w, const FighterRig& fighter, const WeaponRigOptions& options);

// Builds every weapon that exists so far on one fighter (hidden, with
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
