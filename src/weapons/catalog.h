// The thirty weapons in one table: number, menu label, the blue objects
// the weapon chooser shows (the red ones swap the suffix 1 for 2 and 11
// for 22), the weapon component, and the builder of its template on a
// fighter. Weapon assignment, the menu and the fight scene read this
// table; nothing else lists weapons by number.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "platform/core.h"
#include "weapons/weapon_mount.h"

namespace fm {

// Builds the weapon's objects on one fighter, hidden and removable, with
// any projectile pools it needs.
using WeaponBuilder = void (*)(World& w, const WeaponMount& m);

struct WeaponEntry {
  int number;                              // 1..30
  const char* label;                       // the menu's label, UTF-8
  bool smallFont;                          // long labels are written smaller
  std::array<const char*, 2> blueObjects;  // in the order they are shown; null when one
  const char* component;                   // the weapon component's class name
  WeaponBuilder build;                     // null while the weapon is not built yet
};

namespace weapon_catalog {

constexpr int kCount = 30;
constexpr const char* kRandomLabel = "随机";

// The thirty weapons, in number order.
std::span<const WeaponEntry> all();
// The weapon of that number; null outside 1..30.
const WeaponEntry* find(int number);
// The red object of a blue one: "Sword1" -> "Sword2", "Marteau11" -> "Marteau22".
std::string redName(std::string_view blue);
// Builds every weapon that has a builder on one fighter.
void buildAll(World& w, const WeaponMount& m);

}  // namespace weapon_catalog

}  // namespace fm
