/*
 * Checks the weapon table against the chooser that shows the weapons. The first test fixes the
 * table's order and its lookup by number; the second walks it for both sides and matches object
 * names one to one with chooser fields. The last covers how a red name is derived from a blue one.
 */
#include "weapons/catalog.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "weapons/weapon_choose.h"

namespace fm {
namespace {

TEST(WeaponCatalog, ListsThirtyWeaponsInNumberOrderWithDistinctComponents) {
  const auto all = weapon_catalog::all();
  ASSERT_EQ(all.size(), 30u);
  std::set<std::string> components;
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].number, static_cast<int>(i) + 1);
    // Compares addresses, so find must return the very entry that all() exposes, not an equal
    // copy.
    EXPECT_EQ(weapon_catalog::find(all[i].number), &all[i]);
    EXPECT_TRUE(components.insert(all[i].component).second) << all[i].component;
  }
  EXPECT_EQ(weapon_catalog::find(0), nullptr);
  EXPECT_EQ(weapon_catalog::find(31), nullptr);
}

TEST(WeaponCatalog, EveryObjectOfBothSidesIsAChooserField) {
  weaponChoose chooser;
  std::set<std::string> seen;
  for (const WeaponEntry& e : weapon_catalog::all())
    for (bool red : {false, true})
      for (const std::string& name : weaponChoose::objectNames(e.number, red)) {
        EXPECT_NE(chooser.objectField(name), nullptr) << name;
        EXPECT_TRUE(seen.insert(name).second) << name << " listed twice";
      }
  // Every chooser field belongs to exactly one weapon of one side.
  EXPECT_EQ(seen.size(), weaponChoose::allObjectNames().size());
}

TEST(WeaponCatalog, RedNamesSwapTheSideSuffix) {
  struct Case {
    const char* blue;
    const char* red;
  };
  // A doubled digit changes in both places: Marteau11 becomes Marteau22, not Marteau12.
  for (const Case& c : {Case{"Sword1", "Sword2"}, Case{"Marteau11", "Marteau22"},
                        Case{"Lightsaber11", "Lightsaber22"}, Case{"Pioche1", "Pioche2"}})
    EXPECT_EQ(weapon_catalog::redName(c.blue), c.red);
}

}  // namespace
}  // namespace fm
