// Weapon assignment at the start of a match: both fighters are built
// with every weapon attached but hidden; this shows each side's chosen
// (or randomly drawn) weapon and accessory, removes the weapon objects
// that stayed hidden and the projectile pools nobody can use.
#pragma once

#include <string>
#include <vector>

#include "platform/core.h"
#include "settings/game_manager.h"

namespace fm {

// Weapon numbers: 0 = random, 1..30 = a weapon.
constexpr int kWeaponCount = 30;
constexpr int kRandomWeapon = 0;
// The random pick of a side that did not ask for random.
constexpr int kNoPick = 31;

class weaponChoose : public Component {
  FM_COMPONENT(weaponChoose)
 public:
  bool Player1 = false;
  int Choose1 = kNoPick;
  int Choose2 = kNoPick;

  ObjectRef Sword1, Sword2, Yoyo1, Yoyo2, Marteau1, Marteau11, Marteau2, Marteau22, Grappin1,
      Grappin11, Grappin2, Grappin22, Shoot1, Shoot2, Baguette1, Baguette11, Baguette2, Baguette22,
      Arc1, Arc2, Boot1, Boot11, Boot2, Boot22, Punch1, Punch11, Punch2, Punch22, IceCream1,
      IceCream2, Chaussure1, Chaussure11, Chaussure2, Chaussure22, Knife1, Knife2, Guitare1,
      Guitare2, Katana1, Katana2, Bomb1, Bomb2, PortalGun1, PortalGun2, Lance1, Lance2, Faux1,
      Faux2, Hache1, Hache2, Scie1, Scie11, Scie2, Scie22, Sniper1, Sniper2, Bouclier1, Bouclier2,
      Gauntlet1, Gauntlet2, Spear1, Spear11, Spear2, Spear22, Lightsaber1, Lightsaber11,
      Lightsaber2, Lightsaber22, Bazouka1, Bazouka2, Pioche1, Pioche11, Pioche2, Pioche22,
      Shuriken1, Shuriken2, Pinceau1, Pinceau11, Pinceau2, Pinceau22, IronHand1, IronHand2;

  // Projectile pools per side.
  std::vector<ObjectRef> FlecheBLeu, FlecheRouge, BombBleu, BombRouge, PiocheBleu, PiocheRouge,
      PortalBleu, PortalRouge, LightSaberBleu, LightSaberRouge, EncreBleu, EncreRouge;

  // The settings component found by the assignment.
  GameManager* settings() const { return SkinChoose.get(); }

  // The whole assignment; runs once when the match starts.
  void assign();
  // The side holds weapon `number` (its setting, or its random pick + 1).
  bool holds(bool red, int number) const;

  void describe(Fields& f) override;
  void onStart() override { assign(); }

  // The object fields of one weapon on one side, in the order they are
  // shown (empty for a number outside 1..30).
  static std::vector<std::string> objectNames(int number, bool red);
  // Every weapon object field name, in declared order.
  static const std::vector<std::string>& allObjectNames();
  // Every pool field name, in declared order.
  static const std::vector<std::string>& poolNames();
  // The weapon number whose pool a pool field is, and its side.
  struct PoolInfo {
    const char* name;
    int weapon;
    bool red;
  };
  static const std::vector<PoolInfo>& pools();

  ObjectRef* objectField(std::string_view name);
  std::vector<ObjectRef>* poolField(std::string_view name);

 private:
  Ref<GameManager> SkinChoose;
  void showWeapon(int number, bool red);
};

}  // namespace fm
