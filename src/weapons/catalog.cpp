#include "weapons/catalog.h"

#include "weapons/melee/baguette_rig.h"
#include "weapons/melee/sword_rig.h"
#include "weapons/ranged/firearm_rig.h"
#include "weapons/ranged/grappin_rig.h"
#include "weapons/ranged/pinceau_rig.h"
#include "weapons/ranged/portal_gun_rig.h"

namespace fm::weapon_catalog {

namespace {

// One line per weapon. The builder column stays null until the weapon's
// template exists; such a weapon's fighter fights bare.
constexpr std::array<WeaponEntry, kCount> kWeapons{{
    {1, "剑", false, {"Sword1", nullptr}, "Sword", &buildSword},
    {2, "锤", false, {"Marteau11", "Marteau1"}, "Hammer", nullptr},
    {3, "抓钩", false, {"Grappin1", "Grappin11"}, "grappin", &buildGrappin},
    {4, "枪", false, {"Shoot1", nullptr}, "Gun", &buildGun},
    {5, "权杖", false, {"Baguette11", "Baguette1"}, "Baguette", &buildBaguette},
    {6, "连枷", false, {"Yoyo1", nullptr}, "Yoyo", nullptr},
    {7, "弓", false, {"Arc1", nullptr}, "Arc", nullptr},
    {8, "回旋镖", true, {"Boot1", "Boot11"}, "Boomerang", nullptr},
    {9, "拳击手套", false, {"Punch1", "Punch11"}, "Gauntlet", nullptr},
    {10, "冰激凌", true, {"IceCream1", nullptr}, "IceCream", nullptr},
    {11, "靴子", false, {"Chaussure1", "Chaussure11"}, "Boot", nullptr},
    {12, "匕首", false, {"Knife1", nullptr}, "Knife", nullptr},
    {13, "吉他", false, {"Guitare1", nullptr}, "Guitarre", nullptr},
    {14, "武士刀", false, {"Katana1", nullptr}, "katana", nullptr},
    {15, "炸弹", false, {"Bomb1", nullptr}, "bomb", nullptr},
    {16, "传送枪", true, {"PortalGun1", nullptr}, "PortalGun", &buildPortalGun},
    {17, "镰刀", false, {"Faux1", nullptr}, "Faux", nullptr},
    {18, "圆锯", true, {"Scie1", "Scie11"}, "SCi", nullptr},
    {19, "斧头", false, {"Hache1", nullptr}, "Hache", nullptr},
    {20, "长矛", false, {"Lance1", nullptr}, "Lance", nullptr},
    {21, "狙击枪", false, {"Sniper1", nullptr}, "Sniper", &buildSniper},
    {22, "盾", false, {"Bouclier1", nullptr}, "Bouclier", nullptr},
    {23, "无限手套", true, {"Gauntlet1", nullptr}, "InfinityGauntlet", nullptr},
    {24, "矛", false, {"Spear11", "Spear1"}, "Lancier", nullptr},
    {25, "光剑", true, {"Lightsaber1", "Lightsaber11"}, "lightsab", nullptr},
    {26, "火箭炮", false, {"Bazouka1", nullptr}, "Bazouka", &buildBazouka},
    {27, "镐", false, {"Pioche11", "Pioche1"}, "Pioche", nullptr},
    {28, "飞镖", false, {"Shuriken1", nullptr}, "Shuriken", nullptr},
    {29, "钢铁手套", true, {"IronHand1", nullptr}, "IronHand", nullptr},
    {30, "画笔", true, {"Pinceau11", "Pinceau1"}, "Pinceau", &buildPinceau},
}};

}  // namespace

std::span<const WeaponEntry> all() { return kWeapons; }

const WeaponEntry* find(int number) {
  if (number < 1 || number > kCount) return nullptr;
  return &kWeapons[static_cast<std::size_t>(number - 1)];
}

std::string redName(std::string_view blue) {
  std::string n(blue);
  if (n.size() >= 2 && n.compare(n.size() - 2, 2, "11") == 0)
    return n.substr(0, n.size() - 2) + "22";
  if (!n.empty()) n.back() = '2';
  return n;
}

void buildAll(World& w, const WeaponMount& m) {
  for (const WeaponEntry& e : kWeapons)
    if (e.build) e.build(w, m);
}

}  // namespace fm::weapon_catalog
