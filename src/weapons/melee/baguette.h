// The magic wand. Its power casts one of three spells, drawn at random
// in advance and shown by the colour of the trail at its tip: a bolt
// (red), a crate thrown across the line of fire (green), or a teleport
// projectile that gathers the owner where it comes to rest (magenta).
// Each spell takes its object from a pool; an exhausted pool wastes the
// cast but not the draw.
#pragma once

#include <vector>

#include "combat/weapon_frame.h"

namespace fm {

class Baguette : public CooldownWeapon {
  FM_COMPONENT(Baguette)
 public:
  enum Spell { kAttack = 0, kShield = 1, kTeleport = 2 };

  std::vector<ObjectRef> arrow;          // bolts
  std::vector<ObjectRef> caisse;         // crates
  std::vector<ObjectRef> Teleportation;  // teleport projectiles
  int StatePower = kAttack;              // the spell of the next firing
  float speed = 0.0f;                    // launch strength
  ObjectRef Baguet;                      // the tip that carries the trail
  Ref<ParticleEmitter> TrailBaguette;
  Clip PowerAbilityTeleport = Clip::None;
  Clip PowerAbilityAttack = Clip::None;
  Clip PowerAbilityShield = Clip::None;

  static constexpr int kCooldown = 100;
  static constexpr float kCrateTurn = 45.0f;
  static constexpr float kCrateStep = 1.0f;

  // The trail colour that announces a spell.
  static Color spellColor(int spell);

  Baguette() { firingSound = false; }
  void describe(Fields& f) override;
  void onFixedStep() override;

 protected:
  int cooldownAfterFiring() const override { return kCooldown; }
  void weaponSetUp() override;

 private:
  void cast();
  void drawSpell();
  void paintTrail(Color c);
};

}  // namespace fm
