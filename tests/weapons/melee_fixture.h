// A small duel for the hand-held weapons: the settings, the sound
// players, a floor, both joysticks driven through the forced sticks, both
// health bars and two real fighters with every weapon of the catalog
// built on them; `choose` runs the weapon chooser as a match start does.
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

namespace fm::testing_melee {

class MeleeDuel : public ::testing::Test {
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

    FighterRigOptions o;
    o.position = {-4, 0};
    blue = buildFighter(w, o);
    o.red = true;
    o.position = {4, 0};
    red = buildFighter(w, o);
    attachWeapons(w, blue, {false});
    attachWeapons(w, red, {true});
  }

  // Starts the match with these weapon numbers.
  void choose(int b, int r) {
    gm->weaponB = b;
    gm->weaponR = r;
    buildWeaponChooser(w);
    w.stepFrame();
  }
  // The red side steered by the computer (one-player mode).
  void computerPlaysRed() {
    gm->OnePlayer = true;
    red.steering->get<PlayerDirection>()->AI = true;
  }
  void stick(int side, std::optional<Vec2> v) { w.services().input.forceStick(side, v); }
  void steps(int n) {
    for (int i = 0; i < n; ++i) w.stepFrame();
  }
  int played(Clip c) const {
    int n = 0;
    for (auto& p : const_cast<World&>(w).services().audio->played()) n += p.clip == c;
    return n;
  }
  // The computer steering the red side arms the weapon by moving and
  // fires it by stopping; the test decides for it.
  template <class W>
  void computerFires(W& weapon) {
    auto* pd = red.steering->get<PlayerDirection>();
    pd->setEnabled(false);
    pd->direction = {-1, 0};
    warmUp(weapon);
    ASSERT_TRUE(weapon.PowerhitReady);
    pd->direction = {};
    w.stepFrame();
  }
  // Runs the frame's warm-up out.
  template <class W>
  void warmUp(W& weapon) {
    while (weapon.timeFirsAtt <= 101) w.stepFrame();
  }
  // Pushes a stick until the weapon is armed, then lets go: returns
  // after the firing step.
  template <class W>
  void fire(W& weapon, int side, Vec2 aim) {
    stick(side, aim);
    for (int i = 0; i < 5 && !weapon.PowerhitReady; ++i) w.stepFrame();
    ASSERT_TRUE(weapon.PowerhitReady);
    stick(side, std::nullopt);
    w.stepFrame();
  }
};

}  // namespace fm::testing_melee
