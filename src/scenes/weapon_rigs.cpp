// The weapons on the fight scene's fighters: every weapon of the catalog
// is built on both fighters, hidden, under the fighter's hand holder, and
// carries the removable marker so that the weapons nobody chose go at
// match start.
#include "scenes/weapon_rigs.h"

#include <string>

#include "weapons/catalog.h"
#include "weapons/weapon_mount.h"

namespace fm {

void attachWeapons(World& w, const FighterRig& fighter, const WeaponRigOptions& options) {
  WeaponMount m;
  m.red = options.red;
  m.root = fighter.root;
  m.steering = fighter.steering;
  m.body = fighter.body;
  m.lowerBody = fighter.lowerBody;
  m.head = fighter.head;
  m.hand = fighter.hand;
  m.freeHand = fighter.freeHand;
  m.freeForearm = fighter.freeForearm;
  for (int i = 0; i < 2; ++i) {
    m.legs[i] = fighter.legs[i];
    m.feet[i] = fighter.feet[i];
  }
  m.opposingBar = options.opposingBar;
  m.opposingBody = options.opposingBody;
  m.leftJoystick = options.leftJoystick;
  m.rightJoystick = options.rightJoystick;
  weapon_catalog::buildAll(w, m);
}

weaponChoose& buildWeaponChooser(World& w, GameObject* parent) {
  GameObject& o = w.create("weaponChoose", parent);
  const bool wasShown = o.activeSelf();
  o.setActive(false);  // linked before its hooks run
  auto& chooser = o.add<weaponChoose>();
  for (const std::string& name : weaponChoose::allObjectNames())
    if (GameObject* weapon = weapon_mount::findAny(w, name.c_str()))
      *chooser.objectField(name) = weapon;
  for (const std::string& name : weaponChoose::poolNames())
    if (GameObject* pool = weapon_mount::findAny(w, name.c_str())) {
      std::vector<ObjectRef>& entries = *chooser.poolField(name);
      for (GameObject* entry : pool->children()) entries.emplace_back(entry);
    }
  o.setActive(wasShown);
  return chooser;
}

}  // namespace fm
