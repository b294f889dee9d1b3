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
    configureFightLayers(w.physics());
    gm = &w.create("GameManager").add<GameManager>();
    gm->Volume = 1.0f;
    w.create("Main Camera").add<AudioSource>();
    w.create("SoundEffect").add<AudioSource>();
    floor = &w.create("Floor");
    floor->setLayer(10);
    floor->setTag("sol");
    floor->setPosition(Vec2{0, -0.5f});
    floor->add<BoxCollider>().setSize({60, 1});
    w.create("Left Joystick").add<Joystick>().side = 0;
    w.create("Right Joystick").add<Joystick>().side = 1;
    blueBar = &w.create("Barre Gauche").add<barre>();
    redBar = &w.create("Barre Droite").add<barre>();
    blueBar->SurvivalModeOff = redBar->SurvivalModeOff = true;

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
