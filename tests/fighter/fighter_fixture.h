// Small worlds for the fighter tests: a flat floor tagged "sol" on the
// ground layer, the two joysticks, the sound player, and the fighters.
#pragma once

#include <functional>
#include <optional>

#include "platform/audio.h"
#include "platform/core.h"
#include "platform/joystick.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/services.h"
#include "scenes/fighter_rig.h"
#include "settings/game_manager.h"

namespace fm::testing {

// Builds a scene with `build` inside a scene load, so that every
// component is created once its links are set.
inline void buildScene(World& w, std::function<void(World&)> build) {
  w.registerScene(0, "fixture", std::move(build));
  w.loadSceneNow(0);
}

inline void steps(World& w, int n) {
  for (int i = 0; i < n; ++i) w.stepFrame();
}

// The floor, the joysticks and the sound player.
struct Arena {
  ObjectRef left, right, floor, sound;
};

inline Arena buildArena(World& w, const char* floorTag = "sol") {
  Arena a;
  GameObject& l = w.create("Left Joystick");
  l.add<Joystick>().side = 0;
  GameObject& r = w.create("Right Joystick");
  r.add<Joystick>().side = 1;
  GameObject& sound = w.create("SoundEffect");
  sound.add<AudioSource>();
  GameObject& floor = w.create("floor");
  floor.setTag(floorTag);
  floor.setLayer(10);
  floor.setPosition(Vec3(0, -0.5f, 0));
  floor.add<BoxCollider>().setSize({400, 1});
  a.left = ObjectRef(l);
  a.right = ObjectRef(r);
  a.floor = ObjectRef(floor);
  a.sound = ObjectRef(sound);
  return a;
}

// The settings object, named as the game looks it up.
inline GameManager& buildSettings(World& w) {
  GameObject& o = w.create("GameManager");
  return o.add<GameManager>();
}

// A duel fixture: the floor and the fighters asked for.
struct Duel {
  World w;
  Arena arena;
  FighterRig blue, red;

  explicit Duel(bool withBlue = true, bool withRed = false, float blueX = -3, float redX = 3) {
    configureFightLayers(w.physics());
    buildScene(w, [&](World& world) {
      arena = buildArena(world);
      if (withBlue) blue = buildFighter(world, {false, {blueX, 0}, arena.left, arena.right});
      if (withRed) red = buildFighter(world, {true, {redX, 0}, arena.left, arena.right});
    });
  }
  void stick(int side, std::optional<Vec2> v) { w.services().input.forceStick(side, v); }
  int played(Clip c) const {
    int n = 0;
    for (auto& p : const_cast<World&>(w).services().audio->played())
      if (p.clip == c) ++n;
    return n;
  }
};

}  // namespace fm::testing
