// Two real fighters on a floor with every weapon of the catalog built on
// them, the settings, the sound players, both joysticks and both health
// bars: the power weapons' tests choose a weapon per side and steer the
// blue one through the forced left stick.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "fighter/player_direction.h"
#include "match/barre.h"
#include "platform/audio.h"
#include "platform/joystick.h"
#include "platform/physics.h"
#include "platform/services.h"
#include "scenes/weapon_rigs.h"
#include "settings/game_manager.h"
#include "weapons/duel_stage.h"

namespace fm::testing_duel {

class DuelFixture : public ::testing::Test {
 protected:
  World w;
  GameManager* gm = nullptr;
  FighterRig blue, red;
  barre* blueBar = nullptr;
  barre* redBar = nullptr;

  void SetUp() override {
    const DuelBasics basics = buildDuelBasics(w, 80.0f);
    gm = basics.settings;
    blueBar = basics.blueBar;
    redBar = basics.redBar;
  }

  // Builds both fighters `apart` units apart, the weapons, and shows the
  // chosen ones (the one-player flag makes red follow the computer).
  void start(int blueWeapon, int redWeapon, bool onePlayer = false, float apart = 8.0f,
             bool settle = true) {
    gm->OnePlayer = onePlayer;
    gm->AiLevel = 10;     // the strongest computer uses its power whenever it can
    gm->LeftUser = true;  // the human plays blue on the left stick in both modes
    FighterRigOptions o;
    o.position = {-apart * 0.5f, 0};
    blue = buildFighter(w, o);
    o.red = true;
    o.position = {apart * 0.5f, 0};
    red = buildFighter(w, o);
    attachWeapons(w, blue, {false});
    attachWeapons(w, red, {true});
    gm->weaponB = blueWeapon;
    gm->weaponR = redWeapon;
    buildWeaponChooser(w);
    if (settle) w.stepFrame();
  }

  void stick(std::optional<Vec2> v, int side = 0) { w.services().input.forceStick(side, v); }
  void steps(int n) {
    for (int i = 0; i < n; ++i) w.stepFrame();
  }
  int played(Clip c) {
    int n = 0;
    for (auto& p : w.services().audio->played()) n += p.clip == c;
    return n;
  }
  PlayerDirection* steering(bool isRed) const {
    GameObject* o = (isRed ? red : blue).steering.get();
    return o ? o->get<PlayerDirection>() : nullptr;
  }
  // Pushes the blue stick along `aim` until `armed` reads true, then lets go
  // and runs the firing step.
  template <class Weapon>
  void fire(Weapon& weapon, Vec2 aim) {
    stick(aim);
    for (int i = 0; i < 200 && !weapon.PowerhitReady; ++i) w.stepFrame();
    ASSERT_TRUE(weapon.PowerhitReady);
    stick(std::nullopt);
    w.stepFrame();
  }
};

}  // namespace fm::testing_duel
