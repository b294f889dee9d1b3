// What a weapon on real fighters needs around it: the fight's layers, the
// settings at full volume, the sound players, a flat floor, both
// joysticks and both health bars (out of survival scoring).
#pragma once

#include "match/barre.h"
#include "platform/audio.h"
#include "platform/joystick.h"
#include "platform/physics.h"
#include "scenes/fighter_rig.h"
#include "settings/game_manager.h"

namespace fm {

struct DuelBasics {
  GameManager* settings = nullptr;
  barre* blueBar = nullptr;
  barre* redBar = nullptr;
  GameObject* floor = nullptr;
};

// `floorWidth`: how far the fighters may be thrown and still stand.
inline DuelBasics buildDuelBasics(World& w, float floorWidth = 60.0f) {
  DuelBasics d;
  configureFightLayers(w.physics());
  d.settings = &w.create("GameManager").add<GameManager>();
  d.settings->Volume = 1.0f;
  w.create("Main Camera").add<AudioSource>();
  w.create("SoundEffect").add<AudioSource>();
  auto& floor = w.create("Floor");
  floor.setLayer(10);
  floor.setTag("sol");
  floor.setPosition(Vec2{0, -0.5f});
  floor.add<BoxCollider>().setSize({floorWidth, 1});
  d.floor = &floor;
  w.create("Left Joystick").add<Joystick>().side = 0;
  w.create("Right Joystick").add<Joystick>().side = 1;
  d.blueBar = &w.create("Barre Gauche").add<barre>();
  d.redBar = &w.create("Barre Droite").add<barre>();
  d.blueBar->SurvivalModeOff = d.redBar->SurvivalModeOff = true;
  return d;
}

}  // namespace fm
