// A small duel for the ranged weapons' tests: the settings, a floor, the
// two joysticks, both health bars and two real fighters carrying every
// weapon of the catalog, with the chooser run for the weapons asked.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "match/barre.h"
#include "platform/audio.h"
#include "platform/joystick.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/services.h"
#include "scenes/weapon_rigs.h"
#include "settings/game_manager.h"
#include "weapons/duel_stage.h"

namespace fm::testing {

struct Duel {
  World w;
  GameManager* gm = nullptr;
  FighterRig blue, red;
  barre* blueBar = nullptr;
  barre* redBar = nullptr;
  GameObject* floor = nullptr;

  // Blue stands at -gap/2, red at +gap/2; one player: red is the computer.
  void buildDuel(float gap = 12.0f, bool onePlayer = false) {
    const DuelBasics basics = buildDuelBasics(w, 120.0f);
    gm = basics.settings;
    gm->OnePlayer = onePlayer;
    gm->AiLevel = 10;  // the computer uses its powers often
    blueBar = basics.blueBar;
    redBar = basics.redBar;
    floor = basics.floor;
    FighterRigOptions o;
    o.position = {-gap * 0.5f, 0};
    blue = buildFighter(w, o);
    o.red = true;
    o.position = {gap * 0.5f, 0};
    red = buildFighter(w, o);
    attachWeapons(w, blue, {false});
    attachWeapons(w, red, {true});
  }

  // Runs the weapon chooser for these weapons and one frame.
  void choose(int b, int r) {
    gm->weaponB = b;
    gm->weaponR = r;
    buildWeaponChooser(w);
    w.stepFrame();
  }

  void steps(int n) {
    for (int i = 0; i < n; ++i) w.stepFrame();
  }
  // The blue player holds the left stick, the red one the right stick
  // (two players); nullopt lets go.
  void stick(bool redSide, std::optional<Vec2> v) {
    w.services().input.forceStick(redSide ? 1 : 0, v);
  }
  int played(Clip c) const {
    int n = 0;
    for (auto& p : const_cast<World&>(w).services().audio->played()) n += p.clip == c;
    return n;
  }
  GameObject& object(const char* name) {
    GameObject* o = w.findIncludingHidden(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
};

class DuelFixture : public ::testing::Test, public Duel {};

}  // namespace fm::testing
