// A tiny world for one weapon component: the settings, the sound player,
// both joysticks driven through the forced sticks, and the red steering
// point "bout2" whose computer decisions the test writes by hand.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "fighter/player_direction.h"
#include "platform/audio.h"
#include "platform/joystick.h"
#include "platform/physics.h"
#include "platform/services.h"
#include "settings/game_manager.h"

namespace fm::testing_bench {

class WeaponBench : public ::testing::Test {
 protected:
  World w;
  GameManager* gm = nullptr;
  Joystick* left = nullptr;
  Joystick* right = nullptr;
  PlayerDirection* redSteering = nullptr;

  void SetUp() override {
    w.physics().setGravity({0, 0});
    gm = &w.create("GameManager").add<GameManager>();
    w.create("SoundEffect").add<AudioSource>();
    left = &w.create("Left Joystick").add<Joystick>();
    left->side = 0;
    right = &w.create("Right Joystick").add<Joystick>();
    right->side = 1;
    auto& bout2 = w.create("bout2");
    bout2.setActive(false);
    redSteering = &bout2.add<PlayerDirection>();
    redSteering->setEnabled(false);
    bout2.setActive(true);
  }

  // Holds a stick: a vector, nullopt for no finger.
  void stick(int side, std::optional<Vec2> v) { w.services().input.forceStick(side, v); }
  void steps(int n) {
    for (int i = 0; i < n; ++i) w.stepFrame();
  }
  int sounds(Clip c) const {
    int n = 0;
    for (auto& p : const_cast<World&>(w).services().audio->played()) n += p.clip == c;
    return n;
  }
  // A weapon object, hidden so that its links are in place before its
  // hooks run; show it once it is set up.
  GameObject& hiddenObject(const char* name, GameObject* parent = nullptr) {
    GameObject& o = w.create(name, parent);
    o.setActive(false);
    return o;
  }
  Rigidbody& freeBody(GameObject& o, float mass = 1.0f) {
    auto& rb = o.add<Rigidbody>();
    rb.setMass(mass);
    rb.setGravityScale(0.0f);
    o.add<CircleCollider>().setRadius(0.2f);
    return rb;
  }
  // Pushes the stick for a few steps (arming a charged power), lets go,
  // and returns after the firing step.
  void pushAndRelease(Vec2 aim, int side = 0) {
    stick(side, aim);
    steps(2);
    stick(side, std::nullopt);
    w.stepFrame();
  }
};

}  // namespace fm::testing_bench
