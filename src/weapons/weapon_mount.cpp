/*
 * Turns a WeaponMount into the objects a weapon builder works with, and creates new weapon objects
 * with the right layer, tag and parent. The lookups take the mount's own reference first and
 * search the scene by name only when it is empty. What they find is not written back to the mount,
 * so a later call searches again, and a failed search gives a null or empty result.
 */
#include "weapons/weapon_mount.h"

#include "match/effacable.h"
#include "platform/joystick.h"
#include "platform/physics.h"

namespace fm::weapon_mount {

std::string sideName(const char* stem, bool red, bool second) {
  std::string n(stem);
  if (second) return n + (red ? "22" : "11");
  return n + (red ? "2" : "1");
}

GameObject* findAny(World& w, const char* name) {
  GameObject* o = w.find(name);
  return o ? o : w.findIncludingHidden(name);
}

Joystick* joystickOf(World& w, const ObjectRef& given, const char* name) {
  // The name is tried only when the reference is empty; a given object without a Joystick yields
  // null.
  GameObject* o = given.get();
  if (!o) o = findAny(w, name);
  return o ? o->get<Joystick>() : nullptr;
}

Joystick* leftJoystick(World& w, const WeaponMount& m) {
  return joystickOf(w, m.leftJoystick, "Left Joystick");
}

Joystick* rightJoystick(World& w, const WeaponMount& m) {
  return joystickOf(w, m.rightJoystick, "Right Joystick");
}

Ref<barre> opposingBar(World& w, const WeaponMount& m) {
  if (m.opposingBar) return m.opposingBar;
  if (GameObject* b = findAny(w, m.red ? "Barre Gauche" : "Barre Droite")) return b->get<barre>();
  return {};
}

ObjectRef opposingBody(World& w, const WeaponMount& m) {
  if (m.opposingBody) return m.opposingBody;
  return ObjectRef(findAny(w, m.red ? "Corps" : "Corps d"));
}

GameObject& child(World& w, GameObject& parent, const char* name) {
  GameObject& o = w.create(name, &parent);
  o.setLayer(parent.layer());
  return o;
}

GameObject& weaponRoot(World& w, const WeaponMount& m, const std::string& name) {
  GameObject* hand = m.hand.get();
  GameObject& o = w.create(name, hand ? hand : m.root.get());
  o.setActive(false);
  o.setLayer(weaponLayer(m.red));
  o.setTag("arme");
  // Only x and y come from the hand. Without a hand the object keeps the position it was created
  // with.
  if (hand) o.setPosition(hand->position().xy());
  o.add<Effacable>();
  return o;
}

}  // namespace fm::weapon_mount
