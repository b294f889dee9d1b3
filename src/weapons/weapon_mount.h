// What a weapon's template builder needs of the fighter that holds it:
// the fighter's parts, its side, the opponent's bar and body, and the two
// joysticks. The fight scene fills one per fighter; each weapon's builder
// reads it and nothing else, so the weapons need no scene code.
#pragma once

#include "match/barre.h"
#include "platform/core.h"

namespace fm {

class Joystick;

struct WeaponMount {
  bool red = false;  // builds the red copies ("Sword2", layer 12)

  // The holder's parts.
  ObjectRef root;         // "Perso" / "Perso 2"
  ObjectRef steering;     // the steering point with PlayerDirection ("bout" / "bout2")
  ObjectRef body;         // "Corps" / "Corps d"
  ObjectRef lowerBody;    // "Corps 2" / "Corps 2 d"
  ObjectRef head;         // "Tete" / "Tete (3)"
  ObjectRef hand;         // the weapon holder, a child of the steering point
  ObjectRef freeHand;     // the other hand
  ObjectRef freeForearm;  // the other forearm
  ObjectRef legs[2];
  ObjectRef feet[2];

  // The opponent and the controls; empty ones are looked up once by
  // their scene names when the builder runs.
  Ref<barre> opposingBar;   // "Barre Droite" / "Barre Gauche"
  ObjectRef opposingBody;   // "Corps d" / "Corps"
  ObjectRef leftJoystick;   // "Left Joystick"
  ObjectRef rightJoystick;  // "Right Joystick"
};

namespace weapon_mount {

constexpr int kBlueWeaponLayer = 9;
constexpr int kRedWeaponLayer = 12;
constexpr int kBlueSpecialLayer = 18;
constexpr int kRedSpecialLayer = 19;
constexpr int kNeutralLayer = 20;
// Drawn in front of the fighter's arm.
constexpr int kWeaponOrder = 30;

inline int weaponLayer(bool red) { return red ? kRedWeaponLayer : kBlueWeaponLayer; }
inline int specialLayer(bool red) { return red ? kRedSpecialLayer : kBlueSpecialLayer; }
// "Sword" + side: "Sword1" / "Sword2"; second objects use "11" / "22".
std::string sideName(const char* stem, bool red, bool second = false);

// A shown object of that name, else a hidden one (templates excepted).
GameObject* findAny(World& w, const char* name);
// The joystick of the given object, else of the named one.
Joystick* joystickOf(World& w, const ObjectRef& given, const char* name);
Joystick* leftJoystick(World& w, const WeaponMount& m);
Joystick* rightJoystick(World& w, const WeaponMount& m);
// The opponent's health bar and torso body, given or looked up once.
Ref<barre> opposingBar(World& w, const WeaponMount& m);
ObjectRef opposingBody(World& w, const WeaponMount& m);
// A child object on the parent's layer.
GameObject& child(World& w, GameObject& parent, const char* name);
// The weapon's root object: hidden, on the side's weapon layer, tagged
// "arme", under the hand (or the fighter's root), removable at match start.
GameObject& weaponRoot(World& w, const WeaponMount& m, const std::string& name);

}  // namespace weapon_mount

}  // namespace fm
