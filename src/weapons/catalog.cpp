/*
 * Holds the weapon table and answers lookups from it by number, by side and by fighter. A weapon's
 * position in the table is its number minus one, and lookup relies on that without checking the
 * stored number, so a new row belongs at the end and the count must grow with it. Only blue object
 * names are stored; red names are derived from their suffix. Building walks the same rows in order
 * for one fighter.
 */
#include "weapons/catalog.h"

#include "weapons/melee/baguette_rig.h"
#include "weapons/melee/boot_rig.h"
#include "weapons/melee/bouclier_rig.h"
#include "weapons/melee/faux_rig.h"
#include "weapons/melee/gauntlet_rig.h"
#include "weapons/melee/hache_rig.h"
#include "weapons/melee/hammer_rig.h"
#include "weapons/melee/ice_cream_rig.h"
#include "weapons/melee/infinity_gauntlet_rig.h"
#include "weapons/melee/iron_hand_rig.h"
#include "weapons/melee/katana_rig.h"
#include "weapons/melee/knife_rig.h"
#include "weapons/melee/lance_rig.h"
#include "weapons/melee/lancier_rig.h"
#include "weapons/melee/lightsab_rig.h"
#include "weapons/melee/pioche_rig.h"
#include "weapons/melee/sci_rig.h"
#include "weapons/melee/sword_rig.h"
#include "weapons/melee/yoyo_rig.h"
#include "weapons/ranged/bomb_rig.h"
#include "weapons/ranged/boomerang_rig.h"
#include "weapons/ranged/bow_rig.h"
#include "weapons/ranged/firearm_rig.h"
#include "weapons/ranged/grappin_rig.h"
#include "weapons/ranged/guitar_rig.h"
#include "weapons/ranged/pinceau_rig.h"
#include "weapons/ranged/portal_gun_rig.h"
#include "weapons/ranged/shuriken_rig.h"

namespace fm::weapon_catalog {

namespace {

// One line per weapon. The builder column stays null until the weapon's
// template exists; such a weapon's fighter fights bare.
constexpr std::array<WeaponEntry, kCount> kWeapons{{
    {1, "剑", false, {"Sword1", nullptr}, "Sword", &buildSword},
    {2, "锤", false, {"Marteau11", "Marteau1"}, "Hammer", &buildHammer},
    {3, "抓钩", false, {"Grappin1", "Grappin11"}, "grappin", &buildGrappin},
    {4, "枪", false, {"Shoot1", nullptr}, "Gun", &buildGun},
    {5, "权杖", false, {"Baguette11", "Baguette1"}, "Baguette", &buildBaguette},
    {6, "连枷", false, {"Yoyo1", nullptr}, "Yoyo", &buildYoyo},
    {7, "弓", false, {"Arc1", nullptr}, "Arc", &buildBow},
    {8, "回旋镖", true, {"Boot1", "Boot11"}, "Boomerang", &buildBoomerang},
    {9, "拳击手套", false, {"Punch1", "Punch11"}, "Gauntlet", &buildBoxingGloves},
    {10, "冰激凌", true, {"IceCream1", nullptr}, "IceCream", &buildIceCream},
    {11, "靴子", false, {"Chaussure1", "Chaussure11"}, "Boot", &buildBoot},
    {12, "匕首", false, {"Knife1", nullptr}, "Knife", &buildKnife},
    {13, "吉他", false, {"Guitare1", nullptr}, "Guitarre", &buildGuitar},
    {14, "武士刀", false, {"Katana1", nullptr}, "katana", &buildKatana},
    {15, "炸弹", false, {"Bomb1", nullptr}, "bomb", &buildBomb},
    {16, "传送枪", true, {"PortalGun1", nullptr}, "PortalGun", &buildPortalGun},
    {17, "镰刀", false, {"Faux1", nullptr}, "Faux", &buildFaux},
    {18, "圆锯", true, {"Scie1", "Scie11"}, "SCi", &buildSci},
    {19, "斧头", false, {"Hache1", nullptr}, "Hache", &buildHache},
    {20, "长矛", false, {"Lance1", nullptr}, "Lance", &buildLance},
    {21, "狙击枪", false, {"Sniper1", nullptr}, "Sniper", &buildSniper},
    {22, "盾", false, {"Bouclier1", nullptr}, "Bouclier", &buildBouclier},
    {23, "无限手套", true, {"Gauntlet1", nullptr}, "InfinityGauntlet", &buildInfinityGauntlet},
    {24, "矛", false, {"Spear11", "Spear1"}, "Lancier", &buildLancier},
    {25, "光剑", true, {"Lightsaber1", "Lightsaber11"}, "lightsab", &buildLightsaber},
    {26, "火箭炮", false, {"Bazouka1", nullptr}, "Bazouka", &buildBazouka},
    {27, "镐", false, {"Pioche11", "Pioche1"}, "Pioche", &buildPioche},
    {28, "飞镖", false, {"Shuriken1", nullptr}, "Shuriken", &buildShuriken},
    {29, "钢铁手套", true, {"IronHand1", nullptr}, "IronHand", &buildIronHand},
    {30, "画笔", true, {"Pinceau11", "Pinceau1"}, "Pinceau", &buildPinceau},
}};

}  // namespace

// The view points into a constant table that lives as long as the program, so callers may keep it.
std::span<const WeaponEntry> all() { return kWeapons; }

// Number 12 reads index 11, the row that starts with 12. Zero, negative numbers and anything above
// kCount give null, so callers must check before using the result.
const WeaponEntry* find(int number) {
  if (number < 1 || number > kCount) return nullptr;
  return &kWeapons[static_cast<std::size_t>(number - 1)];
}

// The name must not be null: a row's second blue object can be, and a string view cannot be made
// from a null pointer. Skip those entries before calling.
std::string redName(std::string_view blue) {
  std::string n(blue);
  // The double suffix is tested first, because changing just the last character would turn
  // "Marteau11" into "Marteau12". The size check keeps the subtraction from wrapping on names
  // shorter than two characters.
  if (n.size() >= 2 && n.compare(n.size() - 2, 2, "11") == 0)
    return n.substr(0, n.size() - 2) + "22";
  // Replaces the last character whatever it is, so "Arc1" becomes "Arc2"; an empty name stays
  // empty.
  if (!n.empty()) n.back() = '2';
  return n;
}

// Rows with no builder are passed over, and each builder gets the same mount.
void buildAll(World& w, const WeaponMount& m) {
  for (const WeaponEntry& e : kWeapons)
    if (e.build) e.build(w, m);
}

}  // namespace fm::weapon_catalog
