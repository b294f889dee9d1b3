// Two real fighters on a floor with their health bars and every weapon
// of the catalog on both, hidden, as the fight scene builds them; choose()
// runs the weapon chooser.
#pragma once

#include <gtest/gtest.h>

#include "match/barre.h"
#include "platform/audio.h"
#include "platform/joystick.h"
#include "platform/physics.h"
#include "scenes/weapon_rigs.h"
#include "settings/game_manager.h"
#include "weapons/duel_stage.h"

namespace fm::testing_bench {

class FightersBench : public ::testing::Test {
 protected:
  World w;
  GameManager* gm = nullptr;
  FighterRig blue, red;
  barre* blueBar = nullptr;
  barre* redBar = nullptr;
  GameObject* floor = nullptr;

  void SetUp() override {
    const DuelBasics basics = buildDuelBasics(w, 60.0f);
    gm = basics.settings;
    blueBar = basics.blueBar;
    redBar = basics.redBar;
    floor = basics.floor;

    FighterRigOptions o;
    o.position = {-4, 0};
    blue = buildFighter(w, o);
    o.red = true;
    o.position = {4, 0};
    red = buildFighter(w, o);
    attachWeapons(w, blue, {false});
    attachWeapons(w, red, {true});
  }

  void choose(int b, int r) {
    gm->weaponB = b;
    gm->weaponR = r;
    buildWeaponChooser(w);
    w.stepFrame();
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) w.stepFrame();
  }
};

}  // namespace fm::testing_bench
