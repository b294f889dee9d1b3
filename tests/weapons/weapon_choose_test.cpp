// Weapon assignment on a scene that holds every weapon object of both
// sides (hidden, removable), a few pool objects per pool and a few skin
// pictures per side.
#include "weapons/weapon_choose.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "match/effacable.h"
#include "platform/services.h"
#include "settings/game_manager.h"
#include "skins/skin_side.h"

namespace fm {
namespace {

// The objects each weapon shows, blue side, as the weapon table lists them.
const std::vector<std::vector<std::string>> kBlueTable = {
    {},
    {"Sword1"},
    {"Marteau11", "Marteau1"},
    {"Grappin1", "Grappin11"},
    {"Shoot1"},
    {"Baguette11", "Baguette1"},
    {"Yoyo1"},
    {"Arc1"},
    {"Boot1", "Boot11"},
    {"Punch1", "Punch11"},
    {"IceCream1"},
    {"Chaussure1", "Chaussure11"},
    {"Knife1"},
    {"Guitare1"},
    {"Katana1"},
    {"Bomb1"},
    {"PortalGun1"},
    {"Faux1"},
    {"Scie1", "Scie11"},
    {"Hache1"},
    {"Lance1"},
    {"Sniper1"},
    {"Bouclier1"},
    {"Gauntlet1"},
    {"Spear11", "Spear1"},
    {"Lightsaber1", "Lightsaber11"},
    {"Bazouka1"},
    {"Pioche11", "Pioche1"},
    {"Shuriken1"},
    {"IronHand1"},
    {"Pinceau11", "Pinceau1"},
};

// Turns a blue object name into its red twin. A trailing "11" becomes "22" and otherwise the last
// character becomes "2", so "Marteau11" gives "Marteau22" and "Sword1" gives "Sword2". Without the
// first case "Marteau11" would wrongly end in "12". The last character is replaced unchecked, so
// names in the table must end in 1.
std::string red(const std::string& blue) {
  if (blue.size() > 2 && blue.substr(blue.size() - 2) == "11")
    return blue.substr(0, blue.size() - 2) + "22";
  return blue.substr(0, blue.size() - 1) + "2";
}

// SetUp links one hidden object per weapon name and two per pool to a chooser that is itself
// hidden. A test then adjusts the settings, calls assign() and compares the names of the objects
// left in the world with expectedFor().
class WeaponChooseTest : public ::testing::Test {
 protected:
  World w;
  GameManager* gm = nullptr;
  weaponChoose* chooser = nullptr;
  GameObject* holder = nullptr;
  std::vector<GameObject*> weapons;
  std::vector<GameObject*> poolObjects;

  void SetUp() override {
    gm = &w.create("GameManager").add<GameManager>();
    // Both sides start with weapon 1, so a test that sets one side, or neither, can expect the
    // sword on the other.
    gm->weaponB = 1;
    gm->weaponR = 1;
    holder = &w.create("weaponChoose");
    // Hidden before the component is added, so the assignment waits for assign(), when the links
    // and the test's settings are in place.
    holder->setActive(false);
    chooser = &holder->add<weaponChoose>();
    for (const std::string& name : weaponChoose::allObjectNames()) {
      GameObject& o = w.create(name);
      o.setActive(false);
      // The mark by which the helpers below tell weapon objects from the settings, the chooser and
      // the pool objects.
      o.add<Effacable>();
      *chooser->objectField(name) = o;
      weapons.push_back(&o);
    }
    for (const std::string& name : weaponChoose::poolNames())
      for (int i = 0; i < 2; ++i) {
        // Named "FlecheBLeu 0", "FlecheBLeu 1" and so on; poolKept() searches for the pool name
        // with the space after it.
        GameObject& o = w.create(name + " " + std::to_string(i));
        o.setActive(false);
        chooser->poolField(name)->emplace_back(o);
        poolObjects.push_back(&o);
      }
  }

  // Runs the assignment (at the chooser's start) and the frame's removals.
  void assign() {
    holder->setActive(true);
    // Removals take effect with the frame, so the world is inspected after this step.
    w.stepFrame();
  }

  std::set<std::string> shownWeapons() const {
    std::set<std::string> out;
    for (GameObject* o : w.allObjects())
      if (o->get<Effacable>() && o->activeInHierarchy()) out.insert(o->name());
    return out;
  }
  // Unlike shownWeapons(), this also counts hidden objects. When the two sets are equal, nothing
  // was merely hidden instead of removed.
  std::set<std::string> remainingWeapons() const {
    std::set<std::string> out;
    for (GameObject* o : w.allObjects())
      if (o->get<Effacable>()) out.insert(o->name());
    return out;
  }
  // Counts the objects whose name starts with the pool name and a space. SetUp makes two per pool,
  // so a count of 1 means a pool was removed by halves and fails the test.
  bool poolKept(const std::string& pool) const {
    int left = 0;
    for (GameObject* o : w.allObjects()) left += o->name().rfind(pool + " ", 0) == 0;
    EXPECT_TRUE(left == 0 || left == 2) << pool;
    return left == 2;
  }
  // The names that should be left for a pair of weapon numbers. A number outside 1 to 30 adds
  // nothing, so expectedFor(0, 1) is just "Sword2".
  std::set<std::string> expectedFor(int blue, int redNumber) const {
    std::set<std::string> out;
    if (blue >= 1 && blue <= 30)
      for (auto& n : kBlueTable[static_cast<size_t>(blue)]) out.insert(n);
    if (redNumber >= 1 && redNumber <= 30)
      for (auto& n : kBlueTable[static_cast<size_t>(redNumber)]) out.insert(red(n));
    return out;
  }
};

TEST_F(WeaponChooseTest, EachNumberShowsItsObjectsOnEachSide) {
  for (int k = 1; k <= 30; ++k) {
    SCOPED_TRACE("weapon " + std::to_string(k));
    // Compares vectors, so the order of the names counts too: weapon 2 must list "Marteau11"
    // before "Marteau1".
    EXPECT_EQ(weaponChoose::objectNames(k, false), kBlueTable[static_cast<size_t>(k)]);
    std::vector<std::string> reds;
    for (auto& n : kBlueTable[static_cast<size_t>(k)]) reds.push_back(red(n));
    EXPECT_EQ(weaponChoose::objectNames(k, true), reds);
  }
  // 0 and 31 lie just outside the table on either end.
  EXPECT_TRUE(weaponChoose::objectNames(0, false).empty());
  EXPECT_TRUE(weaponChoose::objectNames(31, true).empty());
}

TEST_F(WeaponChooseTest, ChosenWeaponsShowAndEveryOtherWeaponObjectGoes) {
  gm->weaponB = 2;   // hammer: two objects
  gm->weaponR = 24;  // spear
  assign();
  // Expects Marteau11 and Marteau1 for blue, Spear22 and Spear2 for red.
  EXPECT_EQ(shownWeapons(), expectedFor(2, 24));
  EXPECT_EQ(remainingWeapons(), expectedFor(2, 24));
  // Neither setting was 0, so no draw is made and both picks stay at kNoPick.
  EXPECT_EQ(chooser->Choose1, kNoPick);
  EXPECT_EQ(chooser->Choose2, kNoPick);
}

TEST_F(WeaponChooseTest, EverySettingOnBothSides) {
  // A fresh scene per pair; the red side takes a different weapon.
  for (int k = 1; k <= 30; ++k) {
    SCOPED_TRACE("weapon " + std::to_string(k));
    World local;
    auto& settings = local.create("GameManager").add<GameManager>();
    settings.weaponB = k;
    // Runs from 30 down to 1 while k runs up, so each weapon is tried once on each side. 31 is
    // odd, so k and 31 - k are never equal.
    settings.weaponR = 31 - k;
    auto& h = local.create("weaponChoose");
    h.setActive(false);
    auto& c = h.add<weaponChoose>();
    for (const std::string& name : weaponChoose::allObjectNames()) {
      GameObject& o = local.create(name);
      o.setActive(false);
      o.add<Effacable>();
      *c.objectField(name) = o;
    }
    h.setActive(true);
    local.stepFrame();
    std::set<std::string> left;
    for (GameObject* o : local.allObjects())
      if (o->get<Effacable>()) {
        EXPECT_TRUE(o->activeInHierarchy()) << o->name();
        left.insert(o->name());
      }
    EXPECT_EQ(left, expectedFor(k, 31 - k));
  }
}

TEST_F(WeaponChooseTest, BothRandomWithSameWeaponGiveOneDraw) {
  for (std::uint64_t seed : {1ull, 7ull, 42ull, 1234ull}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    World local;
    local.services().random.setSeed(seed);
    // A second generator with the same seed replays the draws the chooser should make. Picks are
    // compared with it, so no drawn value is written into the test.
    Random expected(seed);
    const int first = expected.range(0, 29);
    auto& settings = local.create("GameManager").add<GameManager>();
    settings.weaponB = 0;
    settings.weaponR = 0;
    settings.RandomSameWeapon = true;
    auto& h = local.create("weaponChoose");
    h.setActive(false);
    auto& c = h.add<weaponChoose>();
    h.setActive(true);
    local.stepFrame();
    EXPECT_EQ(c.Choose1, first);
    EXPECT_EQ(c.Choose2, first);
  }
}

// Calls chooser->assign() directly while the holder stays hidden, so one scene serves all eight
// seeds. Each pass reseeds the world's generator, and the two picks must match its first two draws
// in order, blue first.
TEST_F(WeaponChooseTest, BothRandomWithoutSameWeaponDrawTwice) {
  bool differed = false;
  for (std::uint64_t seed = 1; seed <= 8; ++seed) {
    w.services().random.setSeed(seed);
    Random expected(seed);
    const int first = expected.range(0, 29);
    const int second = expected.range(0, 29);
    gm->weaponB = 0;
    gm->weaponR = 0;
    gm->RandomSameWeapon = false;
    chooser->assign();
    EXPECT_EQ(chooser->Choose1, first);
    EXPECT_EQ(chooser->Choose2, second);
    // If the two draws were equal for every seed, the test could not tell two draws from one
    // copied to both sides, so at least one pair must differ.
    differed = differed || first != second;
  }
  EXPECT_TRUE(differed);
}

TEST_F(WeaponChooseTest, OneSideRandomDrawsFreelyEvenWithSameWeapon) {
  w.services().random.setSeed(99);
  const int draw = Random(99).range(0, 29);
  gm->RandomSameWeapon = true;
  gm->weaponB = 5;
  gm->weaponR = 0;
  assign();
  EXPECT_EQ(chooser->Choose1, kNoPick);
  EXPECT_EQ(chooser->Choose2, draw);
  // Draws count from 0 and weapons from 1, hence draw + 1.
  EXPECT_EQ(shownWeapons(), expectedFor(5, draw + 1));

  // The start has already run, so the sides are swapped by a direct call. Reseeding makes blue get
  // the same draw that red had, and red's old pick must be cleared back to kNoPick.
  w.services().random.setSeed(99);
  gm->weaponB = 0;
  gm->weaponR = 5;
  chooser->assign();
  EXPECT_EQ(chooser->Choose1, draw);
  EXPECT_EQ(chooser->Choose2, kNoPick);
}

TEST_F(WeaponChooseTest, RandomPickShowsTheWeaponAfterIt) {
  // Draw k − 1 stands for weapon k: find a seed whose first draw is 0 (the sword).
  std::uint64_t seed = 1;
  while (Random(seed).range(0, 29) != 0) ++seed;
  // The search used generators of its own, so the world's generator is still to be seeded. Red has
  // a fixed weapon, which leaves the first draw to blue.
  w.services().random.setSeed(seed);
  gm->weaponB = 0;
  gm->weaponR = 3;
  assign();
  EXPECT_EQ(chooser->Choose1, 0);
  EXPECT_EQ(shownWeapons(), expectedFor(1, 3));
}

TEST_F(WeaponChooseTest, PoolsStayOnlyWithTheSideThatHoldsTheirWeapon) {
  struct Case {
    int blue;
    int red;
    std::set<std::string> kept;
  };
  // Each row is blue's weapon, red's weapon and the pools that must survive. In the first row
  // blue's bow (7) keeps its arrows while weapon 3 has no pool; in the last, neither sword has
  // one.
  const Case cases[] = {
      {7, 3, {"FlecheBLeu"}},
      {7, 7, {"FlecheBLeu", "FlecheRouge"}},
      {15, 27, {"BombBleu", "PiocheRouge"}},
      {16, 25, {"PortalBleu", "LightSaberRouge"}},
      {30, 30, {"EncreBleu", "EncreRouge"}},
      {1, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.blue) + " against " + std::to_string(c.red));
    World local;
    auto& settings = local.create("GameManager").add<GameManager>();
    settings.weaponB = c.blue;
    settings.weaponR = c.red;
    auto& h = local.create("weaponChoose");
    h.setActive(false);
    auto& chooserHere = h.add<weaponChoose>();
    for (const std::string& name : weaponChoose::poolNames()) {
      // Carries the bare pool name, so the names left over can be compared with the expected set
      // directly.
      GameObject& o = local.create(name);
      o.setActive(false);
      chooserHere.poolField(name)->emplace_back(o);
    }
    h.setActive(true);
    local.stepFrame();
    std::set<std::string> kept;
    for (GameObject* o : local.allObjects())
      if (o != &h && o->name() != "GameManager") kept.insert(o->name());
    EXPECT_EQ(kept, c.kept);
  }
}

TEST_F(WeaponChooseTest, RandomPickHoldsThePoolOfTheWeaponAfterIt) {
  // Red draws 6: the bow, so it keeps its arrows.
  std::uint64_t seed = 1;
  while (Random(seed).range(0, 29) != 6) ++seed;
  w.services().random.setSeed(seed);
  gm->weaponB = 3;
  gm->weaponR = 0;
  assign();
  EXPECT_EQ(chooser->Choose2, 6);
  EXPECT_TRUE(poolKept("FlecheRouge"));
  EXPECT_FALSE(poolKept("FlecheBLeu"));
  // The first argument picks the red side. Red was set to 0, so the answer has to come from its
  // draw: 6 means weapon 7.
  EXPECT_TRUE(chooser->holds(true, 7));
  EXPECT_FALSE(chooser->holds(false, 7));
}

TEST_F(WeaponChooseTest, UnknownNumberFightsBareAndLosesEveryPool) {
  // One past the table, a negative number and one far past it.
  for (int bad : {31, -4, 99}) {
    SCOPED_TRACE("number " + std::to_string(bad));
    World local;
    auto& settings = local.create("GameManager").add<GameManager>();
    settings.weaponB = 7;
    settings.weaponR = bad;
    auto& h = local.create("weaponChoose");
    h.setActive(false);
    auto& c = h.add<weaponChoose>();
    for (const std::string& name : weaponChoose::allObjectNames()) {
      GameObject& o = local.create(name);
      o.setActive(false);
      o.add<Effacable>();
      *c.objectField(name) = o;
    }
    for (const std::string& name : weaponChoose::poolNames()) {
      // The prefix keeps pool objects apart from weapon objects, since both are looked up in one
      // set of names.
      GameObject& o = local.create("pool " + name);
      o.setActive(false);
      c.poolField(name)->emplace_back(o);
    }
    h.setActive(true);
    local.stepFrame();
    std::set<std::string> left;
    for (GameObject* o : local.allObjects()) left.insert(o->name());
    // The blue bow and its arrows stay; nothing of the red side does.
    EXPECT_TRUE(left.count("Arc1"));
    EXPECT_TRUE(left.count("pool FlecheBLeu"));
    for (const auto& p : weaponChoose::pools())
      if (p.red) {
        EXPECT_FALSE(left.count(std::string("pool ") + p.name)) << p.name;
      }
    for (const std::string& name : weaponChoose::allObjectNames())
      if (name != "Arc1") {
        EXPECT_FALSE(left.count(name)) << name;
      }
  }
}

TEST_F(WeaponChooseTest, NoHiddenWeaponObjectRemains) {
  // A removable effect inside a chosen weapon that stays hidden goes too,
  // and removable objects outside the table are treated alike.
  GameObject* sword = w.findIncludingHidden("Sword1");
  // Showing the sword does not switch on this child, whose own flag stays off, so it counts as
  // hidden and must go.
  GameObject& effect = w.create("Sword effect", sword);
  effect.setActive(false);
  effect.add<Effacable>();
  GameObject& stray = w.create("Stray weapon");
  stray.setActive(false);
  stray.add<Effacable>();
  GameObject& shownStray = w.create("Shown weapon");
  shownStray.add<Effacable>();
  assign();
  for (GameObject* o : w.allObjects())
    if (o->get<Effacable>()) {
      EXPECT_TRUE(o->activeInHierarchy()) << o->name();
    }
  // SetUp's default of weapon 1 on both sides gives "Sword1" and "Sword2"; the shown stray is the
  // one addition.
  std::set<std::string> expected = expectedFor(1, 1);
  expected.insert("Shown weapon");
  EXPECT_EQ(remainingWeapons(), expected);
}

TEST_F(WeaponChooseTest, MissingWeaponObjectsShowNothing) {
  *chooser->objectField("Punch1") = ObjectRef();
  *chooser->objectField("Punch11") = ObjectRef();
  gm->weaponB = 9;
  assign();
  // Weapon 9 has its two links emptied, so blue shows nothing, written here as 0. Red still gets
  // its default sword.
  EXPECT_EQ(shownWeapons(), expectedFor(0, 1));
}

TEST_F(WeaponChooseTest, ChosenAccessoriesShowOnEachSide) {
  std::vector<SkinBleu*> blue;
  std::vector<SkinRouge*> redSkins;
  for (int i = 0; i < 4; ++i) {
    GameObject& b = w.create("blue skin " + std::to_string(i));
    b.setActive(false);
    blue.push_back(&b.add<SkinBleu>());
    // Skins 0 and 3 share the number 0, which checks that every skin with the chosen number is
    // shown, not just the first match.
    blue.back()->num = i % 3;  // numbers 0, 1, 2, 0
    GameObject& r = w.create("red skin " + std::to_string(i));
    r.setActive(false);
    redSkins.push_back(&r.add<SkinRouge>());
    redSkins.back()->num = i;
  }
  gm->AccesorieB = 0;
  gm->AccesorieR = 2;
  assign();
  EXPECT_TRUE(blue[0]->object().activeSelf());
  EXPECT_FALSE(blue[1]->object().activeSelf());
  EXPECT_FALSE(blue[2]->object().activeSelf());
  EXPECT_TRUE(blue[3]->object().activeSelf());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(redSkins[i]->object().activeSelf(), i == 2) << i;
  // One message is logged per skin shown: two for blue, whose number is shared, and one for red.
  EXPECT_EQ(w.services().log.count("确定当前皮肤1"), 2);
  EXPECT_EQ(w.services().log.count("确定当前皮肤2"), 1);
}

TEST_F(WeaponChooseTest, RunsOnceWhenTheMatchStarts) {
  gm->weaponB = 0;
  gm->weaponR = 0;
  assign();
  const int pick = chooser->Choose1;
  EXPECT_GE(pick, 0);
  EXPECT_LE(pick, 29);
  // Another run would draw afresh, since both sides are random, and would most likely change the
  // pick.
  for (int i = 0; i < 5; ++i) w.stepFrame();
  EXPECT_EQ(chooser->Choose1, pick);
}

}  // namespace
}  // namespace fm
