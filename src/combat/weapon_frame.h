// The control frame every held weapon shares. Each physics step a weapon
// reads its side's aim (a joystick, or the computer's steering), turns it
// into a handling push, remembers the last non-zero aim, and runs the
// readiness rule of its special power: once charged and warmed up, any
// push of the stick arms the power and letting go of the stick fires it.
//
// Families built on the frame:
//  - CooldownWeapon: the power recharges over a `Cooldown` counter. A
//    weapon sets a few options in its constructor and adds only its power
//    (firePower, powerStep) and its cue (paintCue). Weapons with an
//    unusual step order call the building blocks from their own step.
//    The sling variant (aim `YoyoMoove`, remembered aim `YoyoPower`) is an
//    option of the same class.
//  - GaugeWeapon: the sword's charge gauge `Propulsion`, refilled on a
//    repeating timer, and the dash it powers. Sword uses it as it is; its
//    twins (hammer, two-stick sword) override a few hooks.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "combat/collision_weapon.h"
#include "platform/audio.h"
#include "platform/core.h"
#include "platform/joystick.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "settings/game_manager.h"

namespace fm {

class PlayerDirection;
class Jambe;
class Fields;

// Steps a weapon must live before its power can be armed.
constexpr int kWarmUpSteps = 100;
// An aim longer than this arms a charged power.
constexpr float kArmingAim = 0.2f;
// Ready-cue colours of most weapons.
constexpr Color kBlueReadyColor{0.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kRedReadyColor{1.0f, 1.0f, 0.0f, 1.0f};
// The computer's steering is a unit vector; the sticks report at most
// this length, so its aim is scaled down to match.
constexpr float kComputerAimScale = 0.25f;

// The frame's fields, each registered under its own name. Weapons list
// them in their own declared order (the runner and dumps read fields in
// registration order); the last four belong to CooldownWeapon.
enum class FrameField : std::uint8_t {
  SkinChoose,
  gManag,
  Manager,
  Camera,
  PlayerOneOrTwo,
  leftJoystick,
  rightJoystick,
  direction,
  JoystickOnZero,
  DirPlayer,
  timeFirsAtt,
  PowerhitReady,
  directionChosen,
  source,
  PowerAbility,
  Power,
  Cooldown,
  maniment,
  rb,
};

// The fields and rules common to every weapon.
class WeaponFrame : public Component {
 public:
  Ref<GameManager> SkinChoose;
  Ref<GameManager> gManag;
  ObjectRef Manager;
  ObjectRef Camera;
  bool PlayerOneOrTwo = false;  // false: the blue copy, true: the red copy
  Ref<Joystick> leftJoystick;
  Ref<Joystick> rightJoystick;
  Vec2 direction;                  // aim of this step (length 1 or 0 once normalised)
  bool JoystickOnZero = false;     // a finger is on the aim joystick
  Ref<PlayerDirection> DirPlayer;  // red copy: the red fighter's steering
  int timeFirsAtt = 0;             // steps since creation
  bool PowerhitReady = false;      // armed
  bool directionChosen = false;    // fires this step
  Ref<AudioSource> source;
  Clip PowerAbility = Clip::None;

  // Set-up at creation: the sound player (else "SoundEffect"'s), the
  // settings, and on the red copy the red fighter's steering ("bout2").
  void frameSetUp();
  // The raw aim of this step from the side's one source. A human source
  // also refreshes JoystickOnZero; the computer's leaves it alone.
  Vec2 readAim();
  // The red copy follows the computer's steering.
  bool computerAims() const;
  // Arms on a push once warmed up; fires on the step the stick is let go
  // while armed (a finger holding the stick at the centre does not fire).
  void readinessRule();
  // A continuous push of aim × strength × step length, for this step.
  void handlingPush(Rigidbody* body, Vec2 aim, float strength);
  void playPowerSound();
  float stepLength() const;
  bool warmedUp() const { return timeFirsAtt > kWarmUpSteps; }

 protected:
  // Registers the listed frame fields, in the order listed.
  void describeFrame(Fields& f, std::initializer_list<FrameField> fields);
  // One frame field; a family with fields of its own adds them.
  virtual void describeFrameField(Fields& f, FrameField field);
  // The runs most weapons end with.
  void describeAudio(Fields& f);     // source, PowerAbility
  void describeManagers(Fields& f);  // gManag, Manager, Camera
};

// Where a weapon's handling push happens in its step.
enum class HandlingPush { None, PreviousAim, ThisAim };

// Weapons whose power recharges over `Cooldown` steps.
class CooldownWeapon : public WeaponFrame {
 public:
  Vec2 Power;  // the last non-zero aim (registered as `YoyoPower` in the sling family)
  int Cooldown = 0;
  float maniment = 0.0f;  // handling: push per unit of aim
  Ref<Rigidbody> rb;      // the weapon's own body, taken at creation
  bool isBlue = true;     // the cue's side colours

  void onCreate() override;
  // The family's step: counters and cue, push, aim, readiness, firing,
  // then the power's own per-step effects.
  void onFixedStep() override;

  Color readyColor() const { return isBlue ? kBlueReadyColor : kRedReadyColor; }

  // Building blocks of the step, for weapons that order it their own way.
  void countStep();       // timeFirsAtt += 1, Cooldown −= 1, ready cue
  void aimAndRemember();  // read, normalise, remember (sling rules included)
  void chargeRule();      // the readiness rule while chargeable
  void fireIfChosen();    // sound, Cooldown, cue, power

 protected:
  // Options a weapon sets in its constructor.
  HandlingPush pushTiming = HandlingPush::PreviousAim;
  bool sling = false;       // sling family
  bool firingSound = true;  // plays PowerAbility on firing
  int slingHoldFrom = 150;  // sling: the remembered aim is frozen from this Cooldown up

  // Hooks.
  virtual int cooldownAfterFiring() const = 0;
  virtual void firePower() {}
  virtual void powerStep() {}
  virtual Rigidbody* pushBody() { return rb.get(); }
  virtual float pushStrength() const { return maniment; }
  virtual bool chargeable() const { return Cooldown <= 0; }
  virtual void paintCue(Color) {}
  virtual Color afterFiringColor() const { return {1, 1, 1, 1}; }
  virtual void weaponSetUp() {}
  void describeFrameField(Fields& f, FrameField field) override;

  const char* aimName() const { return sling ? "YoyoMoove" : "direction"; }
  const char* powerName() const { return sling ? "YoyoPower" : "Power"; }
};

// The sword's gauge family: the charge gauge `Propulsion` (0 empty,
// −3.4 or less full) drawn as the charge line, refilled by `recupstate`,
// and a dash along `Powerhit` that spends it.
class GaugeWeapon : public WeaponFrame {
 public:
  Vec2 Powerhit;     // twice the last non-zero raw aim; handed to the legs
  int RecupHit = 0;  // dash timer: 100 when a dash starts, down to 0
  Ref<Rigidbody> rbSword;
  float speed2 = 1.0f;  // dash speed factor
  float Propulsion = 0.0f;
  float PropulsionPower = 0.0f;
  Color Base;  // the charge line's own start colour
  bool zeroAtteintGaz = false;
  bool playerPress = false;
  ObjectRef Gaz;  // the dash effect, shown during a dash
  Ref<LineRenderer> SwordCharge;
  Ref<Jambe> Jambecode1;
  Ref<Jambe> Jambecode2;
  ObjectRef Jambe1;
  ObjectRef Jambe2;

  static constexpr float kFullLevel = -3.4f;
  static constexpr float kHoldLevel = -3.1f;
  static constexpr float kDashSpend = 0.07f;
  static constexpr int kDashSteps = 100;
  // The stick is ignored while the dash timer is above this.
  static constexpr int kIgnoreAimAbove = 29;
  static constexpr float kRefillFirst = 0.7f;
  static constexpr float kRefillEvery = 0.4f;
  // While it dashes the sword weighs about twice its fighter: the hand
  // holding still and the arm cannot hold it back, so it keeps the dash's
  // speed and drags the fighter after it, until the dash lands a hit (so
  // the dasher is not flung on past the one it struck).
  static constexpr float kDashMass = 40.0f;

  // The gauge refill, called on the repeating timer.
  void recupstate();

  void onCreate() override;
  void onFixedStep() override;
  void onHide() override;

  bool carrying() const { return carrying_; }

 protected:
  float refillStep = 0.35f;      // gauge refilled per timer call
  float fireLevel = kFullLevel;  // fires from this level down

  // Hooks for the twins of the sword.
  // The legs get no push from the weapon this step (sword: from the end
  // of a dash until the gauge has refilled past −3.1).
  virtual bool holdAfterDash() const;
  // One dash step while the gauge lasts (sword: a direct move).
  virtual void dashMove();
  // A step with no dash running.
  virtual void restStep() {}
  // The aim outside the first part of a dash.
  virtual Vec2 restAim() { return readAim(); }
  virtual void weaponSetUp() {}

  void drawGauge();
  // Makes the dashing body heavy (on) or gives it its own mass back (off).
  void carry(Rigidbody& body, bool on);
  // The gauge family's fields up to the legs, and from JoystickOnZero on,
  // in the sword's declared order; a weapon adds its own in between.
  void describeGaugeHead(Fields& f);
  void describeGaugeTail(Fields& f);

 private:
  bool carrying_ = false;
  float restMass_ = 0.0f;
  Ref<Rigidbody> carried_;
  Ref<CollisionWeapon> hit_;  // the weapon's own hit component, if any
  int landedBeforeDash_ = 0;
};

}  // namespace fm
