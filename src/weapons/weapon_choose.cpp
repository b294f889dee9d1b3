/*
 * Decides what each fighter brings into the match, working from two tables that pair a field's
 * name with a pointer to that member. Lookup by name, field description and pool clean-up all walk
 * these tables, so a field left out of them is out of reach for all three. The assignment stores
 * the settings and random picks first, then activates accessories and weapons, then destroys what
 * is still hidden, and last empties the unused pools. That order matters: the sweep judges objects
 * by whether they are active at that moment, and the pool check reads the picks.
 */
#include "weapons/weapon_choose.h"

#include <array>

#include "match/effacable.h"
#include "platform/fields.h"
#include "platform/services.h"
#include "skins/skin_side.h"
#include "weapons/catalog.h"

namespace fm {

namespace {

using Slot = ObjectRef weaponChoose::*;
using Pool = std::vector<ObjectRef> weaponChoose::*;

// The pointer to member belongs to no instance; `this->*slot` turns it into the field of one
// component.
struct NamedSlot {
  const char* name;
  Slot slot;
};

// The macro makes the string from the member's own name, so the two cannot drift apart when a
// field is renamed.
#define FM_SLOT(n) \
  NamedSlot { #n, &weaponChoose::n }

// Declared order of the weapon object fields.
const std::array kSlots = {
    FM_SLOT(Sword1),      FM_SLOT(Sword2),       FM_SLOT(Yoyo1),       FM_SLOT(Yoyo2),
    FM_SLOT(Marteau1),    FM_SLOT(Marteau11),    FM_SLOT(Marteau2),    FM_SLOT(Marteau22),
    FM_SLOT(Grappin1),    FM_SLOT(Grappin11),    FM_SLOT(Grappin2),    FM_SLOT(Grappin22),
    FM_SLOT(Shoot1),      FM_SLOT(Shoot2),       FM_SLOT(Baguette1),   FM_SLOT(Baguette11),
    FM_SLOT(Baguette2),   FM_SLOT(Baguette22),   FM_SLOT(Arc1),        FM_SLOT(Arc2),
    FM_SLOT(Boot1),       FM_SLOT(Boot11),       FM_SLOT(Boot2),       FM_SLOT(Boot22),
    FM_SLOT(Punch1),      FM_SLOT(Punch11),      FM_SLOT(Punch2),      FM_SLOT(Punch22),
    FM_SLOT(IceCream1),   FM_SLOT(IceCream2),    FM_SLOT(Chaussure1),  FM_SLOT(Chaussure11),
    FM_SLOT(Chaussure2),  FM_SLOT(Chaussure22),  FM_SLOT(Knife1),      FM_SLOT(Knife2),
    FM_SLOT(Guitare1),    FM_SLOT(Guitare2),     FM_SLOT(Katana1),     FM_SLOT(Katana2),
    FM_SLOT(Bomb1),       FM_SLOT(Bomb2),        FM_SLOT(PortalGun1),  FM_SLOT(PortalGun2),
    FM_SLOT(Lance1),      FM_SLOT(Lance2),       FM_SLOT(Faux1),       FM_SLOT(Faux2),
    FM_SLOT(Hache1),      FM_SLOT(Hache2),       FM_SLOT(Scie1),       FM_SLOT(Scie11),
    FM_SLOT(Scie2),       FM_SLOT(Scie22),       FM_SLOT(Sniper1),     FM_SLOT(Sniper2),
    FM_SLOT(Bouclier1),   FM_SLOT(Bouclier2),    FM_SLOT(Gauntlet1),   FM_SLOT(Gauntlet2),
    FM_SLOT(Spear1),      FM_SLOT(Spear11),      FM_SLOT(Spear2),      FM_SLOT(Spear22),
    FM_SLOT(Lightsaber1), FM_SLOT(Lightsaber11), FM_SLOT(Lightsaber2), FM_SLOT(Lightsaber22),
    FM_SLOT(Bazouka1),    FM_SLOT(Bazouka2),     FM_SLOT(Pioche1),     FM_SLOT(Pioche11),
    FM_SLOT(Pioche2),     FM_SLOT(Pioche22),     FM_SLOT(Shuriken1),   FM_SLOT(Shuriken2),
    FM_SLOT(Pinceau1),    FM_SLOT(Pinceau11),    FM_SLOT(Pinceau2),    FM_SLOT(Pinceau22),
    FM_SLOT(IronHand1),   FM_SLOT(IronHand2),
};
#undef FM_SLOT

// `weapon` is the weapon number counted from 1, not the random pick counted from 0.
struct NamedPool {
  const char* name;
  Pool pool;
  int weapon;
  bool red;
};

#define FM_POOL(n, weapon, red) \
  NamedPool { #n, &weaponChoose::n, weapon, red }
// Declared order, which is also the order the pools are checked in.
const std::array kPools = {
    FM_POOL(FlecheBLeu, 7, false),      FM_POOL(FlecheRouge, 7, true),
    FM_POOL(BombBleu, 15, false),       FM_POOL(BombRouge, 15, true),
    FM_POOL(PiocheBleu, 27, false),     FM_POOL(PiocheRouge, 27, true),
    FM_POOL(PortalBleu, 16, false),     FM_POOL(PortalRouge, 16, true),
    FM_POOL(LightSaberBleu, 25, false), FM_POOL(LightSaberRouge, 25, true),
    FM_POOL(EncreBleu, 30, false),      FM_POOL(EncreRouge, 30, true),
};
#undef FM_POOL

}  // namespace

// The catalog lists the blue names, and the red ones are derived from them. Null entries are
// skipped, so the result can be shorter than the catalog's list.
std::vector<std::string> weaponChoose::objectNames(int number, bool red) {
  std::vector<std::string> out;
  const WeaponEntry* weapon = weapon_catalog::find(number);
  if (!weapon) return out;
  for (const char* n : weapon->blueObjects)
    if (n) out.push_back(red ? weapon_catalog::redName(n) : std::string(n));
  return out;
}

const std::vector<std::string>& weaponChoose::allObjectNames() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (auto& s : kSlots) v.emplace_back(s.name);
    return v;
  }();
  return names;
}

const std::vector<std::string>& weaponChoose::poolNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (auto& p : kPools) v.emplace_back(p.name);
    return v;
  }();
  return names;
}

const std::vector<weaponChoose::PoolInfo>& weaponChoose::pools() {
  static const std::vector<PoolInfo> info = [] {
    std::vector<PoolInfo> v;
    for (auto& p : kPools) v.push_back({p.name, p.weapon, p.red});
    return v;
  }();
  return info;
}

// The pointer leads into this component: writing through it changes the field, and it must not
// outlive the component. An unknown name gives null.
ObjectRef* weaponChoose::objectField(std::string_view name) {
  for (auto& s : kSlots)
    if (name == s.name) return &(this->*s.slot);
  return nullptr;
}

std::vector<ObjectRef>* weaponChoose::poolField(std::string_view name) {
  for (auto& p : kPools)
    if (name == p.name) return &(this->*p.pool);
  return nullptr;
}

void weaponChoose::describe(Fields& f) {
  f.add("SkinChoose", SkinChoose);
  f.add("Player1", Player1);
  f.add("Choose1", Choose1);
  f.add("Choose2", Choose2);
  for (auto& s : kSlots) f.add(s.name, this->*s.slot);
  for (auto& p : kPools) f.add(p.name, this->*p.pool);
}

// Settings count from 1 and picks from 0, so weapon 7 is held through setting 7 or pick 6. Without
// settings the -1 matches no weapon, and kNoPick would only match number 32.
bool weaponChoose::holds(bool red, int number) const {
  GameManager* gm = SkinChoose.get();
  int setting = gm ? (red ? gm->weaponR : gm->weaponB) : -1;
  int pick = red ? Choose2 : Choose1;
  return setting == number || pick == number - 1;
}

void weaponChoose::showWeapon(int number, bool red) {
  // Weapons whose objects are not in the scene show nothing.
  for (const std::string& name : objectNames(number, red))
    if (ObjectRef* ref = objectField(name); ref && *ref) (*ref)->setActive(true);
}

void weaponChoose::assign() {
  World& w = world();
  SkinChoose = GameManager::find(w);
  // Both picks are cleared before the early return, so a failed lookup leaves no earlier pick
  // behind.
  Choose1 = kNoPick;
  Choose2 = kNoPick;
  GameManager* gm = SkinChoose.get();
  if (!gm) return;  // the fight scene cannot be set up without settings
  Random& random = w.services().random;

  if (gm->weaponB == kRandomWeapon) Choose1 = random.range(0, kWeaponCount - 1);
  if (gm->weaponR == kRandomWeapon) {
    // Red draws even when the next line replaces its pick, so RandomSameWeapon does not change how
    // many numbers are taken from the generator. The copy needs blue to be random too, as Choose1
    // would otherwise still be kNoPick.
    Choose2 = random.range(0, kWeaponCount - 1);
    if (gm->weaponB == kRandomWeapon && gm->RandomSameWeapon) Choose2 = Choose1;
  }

  // Accessories: every picture of the chosen skin, hidden ones included.
  for (SkinBleu* s : w.all<SkinBleu>(true))
    if (s->num == gm->AccesorieB) {
      s->object().setActive(true);
      w.services().log.write("确定当前皮肤1");
    }
  for (SkinRouge* s : w.all<SkinRouge>(true))
    if (s->num == gm->AccesorieR) {
      s->object().setActive(true);
      w.services().log.write("确定当前皮肤2");
    }

  // Starting at 1 keeps the random setting 0 from matching by itself. With setting 0 and pick 4,
  // the weapon shown is number 5.
  for (int k = 1; k <= kWeaponCount; ++k)
    if (gm->weaponB == k || Choose1 == k - 1) showWeapon(k, false);
  for (int k = 1; k <= kWeaponCount; ++k)
    if (gm->weaponR == k || Choose2 == k - 1) showWeapon(k, true);

  // Every weapon object left hidden goes.
  for (Effacable* e : w.all<Effacable>(true)) {
    GameObject& o = e->object();
    // The test covers the parents as well: an object that is active itself but sits under a hidden
    // parent is also destroyed.
    if (!o.activeInHierarchy()) w.destroy(o);
  }

  for (auto& p : kPools) {
    // The side counts as well as the weapon: if blue holds 7 and red does not, FlecheBLeu stays
    // and FlecheRouge is destroyed.
    if (holds(p.red, p.weapon)) continue;
    for (ObjectRef& ref : this->*p.pool)
      if (ref) w.destroy(*ref);
  }
}

}  // namespace fm
