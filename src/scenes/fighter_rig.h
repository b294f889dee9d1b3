// The stick-fighter template: one builder for both sides. The fight
// scene (and survival, for its computer fighters) calls it.
#pragma once

#include "platform/core.h"
#include "platform/render.h"

namespace fm {

class PhysicsWorld;

// The feel of the rig (docs/fighter.md explains each value). Masses in
// kg, speeds in units or degrees per second.
struct FighterTuning {
  float handMass = 1.0f;   // the steering point: drag strength and damping
  float chestMass = 5.0f;  // takes the power-jump impulse
  float bellyMass = 4.0f;
  float headMass = 2.0f;
  float legMass = 2.0f;
  float footMass = 1.0f;
  float armMass = 0.5f;  // each arm segment
  float freeHandMass = 0.3f;
  float drag = 0.2f;
  float angularDrag = 0.5f;
  float footFriction = 0.8f;
  float hipRange = 52.0f;  // each leg swings this far either way
  float waistRange = 15.0f;
  float neckRange = 10.0f;
  float speed = 7.0f;        // steering speed
  float legSwing = 300.0f;   // leg swing speed
  float jumpPower = 4.0f;    // the feet's push on the ground
  float shieldGrow = 0.25f;  // bubble scale added per step
};

struct FighterRigOptions {
  bool red = false;         // false: the blue fighter "Perso", true: the red "Perso 2"
  Vec2 position;            // where the fighter stands (its feet) at the start
  ObjectRef leftJoystick;   // the objects "Left Joystick" / "Right Joystick"
  ObjectRef rightJoystick;  // (may be null: the steering looks them up by name)
  GameObject* parent = nullptr;
  FighterTuning tuning;
};

// The parts the match set-up and the cameras need.
struct FighterRig {
  ObjectRef root;      // "Perso" / "Perso 2"
  ObjectRef steering;  // the steering point with PlayerDirection ("bout" / "bout2")
  ObjectRef body;      // the anchor body frozen at set-up: "Corps" / "Corps d"
  ObjectRef head;      // "Tete" / "Tete (3)"
  ObjectRef shield;    // the block bubble
  // More parts, for weapons and tests.
  ObjectRef lowerBody;    // "Corps 2" / "Corps 2 d"
  ObjectRef hand;         // the weapon holder "Main" / "Main d", a child of the steering point
  ObjectRef freeHand;     // the other hand "main 2" / "main 2d"
  ObjectRef freeForearm;  // "bras 2" / "bras 2 (3)"
  ObjectRef legs[2];      // "Jambe", "Jambe 2" / "Jambe d", "Jambe 2 d"
  ObjectRef feet[2];      // "Pied", "Pied 2" / "Pied d", "Pied 2 d"
  ObjectRef chargeBar;    // the charge bar sprite
};

// Builds one fighter. Outside a scene build the fighter stays hidden
// while it is put together and is shown at the end, so that every
// component starts with its links in place.
FighterRig buildFighter(World& w, const FighterRigOptions& options);

// The fight's collision matrix: a fighter's own parts, weapons and
// special states never touch each other; each side's body and weapons
// meet the other side's and the ground; layer 20 touches no fighter.
void configureFightLayers(PhysicsWorld& physics);

// The charge bar's frame: a dark track as long as a full charge behind
// the bar the steering fills (so it reads as a gauge that fills), and a
// glow around it once the fill reaches the jump (it shines when the jump
// is ready). Shown only while the bar is.
class ChargeGauge : public Component {
  FM_COMPONENT(ChargeGauge)
 public:
  Ref<Sprite> bar;    // the steering's charge bar
  Ref<Sprite> track;  // on this object
  Ref<Sprite> glow;
  float fullLength = 3.0f;  // the bar's x scale at a full charge
  float fill = 0.0f;        // last seen, 0 to 1 and beyond

  void follow();
  void describe(Fields& f) override;
  void onLateFrame() override { follow(); }
};

}  // namespace fm
