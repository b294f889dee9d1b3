// The light sabre: a very short cooldown, so its power can be used almost
// at will. Each firing switches the main sabre between the paired form
// (a second sabre in the other hand) and one long double-bladed staff
// that hits harder and turns all the way about the hand. Now and then
// the main sabre charges with a force power (a lightning bolt or a force
// punch), released along the last aim by the next firing.
#pragma once

#include "combat/collision_weapon.h"
#include "combat/weapon_frame.h"
#include "platform/physics.h"

namespace fm {

// What one form of the main sabre writes on its collider, its hit
// component and its hinge.
struct SabreForm {
  Vec2 offset;
  Vec2 size;
  float damage;
  float chocMember;
  float chocSmallMember;
  float chocWeapon;
  float lowerAngle;
  float upperAngle;
};

class lightsab : public CooldownWeapon {
  FM_COMPONENT(lightsab)
 public:
  static constexpr int kCooldown = 10;
  // The force-power die: one face in fifteen each.
  static constexpr int kDieFaces = 15;
  static constexpr int kLightning = 3;
  static constexpr int kForcePunch = 5;
  static constexpr float kRollFirst = 1.0f;  // seconds
  static constexpr float kRollEvery = 1.0f;
  static constexpr float kWhirl = 15.0f;  // the double blade's extra impulse per unit of aim
  // The lightning strikes only until the cooldown has come down to this.
  static constexpr int kLightningOffAt = 1;
  static constexpr SabreForm kPaired{
      {0.0f, -0.0724f}, {0.27f, 5.011055f}, 0.03f, 15.0f, 20.0f, 5.0f, -90.0f, 90.0f};
  static constexpr SabreForm kDouble{
      {0.0f, -1.610428f}, {0.27f, 8.0871f}, 0.068f, 20.0f, 25.0f, 7.0f, -180.0f, 180.0f};

  ObjectRef Montagne;
  int StatePower = 0;
  float speed = 0.0f;
  ObjectRef fire;
  Ref<Sprite> symboleUlt;
  int FireCooldown = 0;
  Ref<RadialForceField> KnockBack;
  Ref<CircleCollider> KnockBackTaille;
  Clip PowerAbilityElectric = Clip::None;
  Clip PowerAbilityForcePunch = Clip::None;
  ObjectRef doubleSabre;
  bool MainSabre = false;
  bool DoubleActive = false;
  ObjectRef AutreSabre;
  ObjectRef doubleSabreApp;
  Ref<CollisionWeapon> saberStat;
  Ref<HingeJoint> mainHing;
  ObjectRef forceEclair;
  ObjectRef forceEclairPower;
  ObjectRef forcePunch;
  ObjectRef forcePunchPower;
  int power = 0;
  bool powerAcitavtion = false;

  lightsab() { firingSound = true; }

  void describe(Fields& f) override;
  void onCreate() override;
  void onFixedStep() override;
  // Puts the force powers away with the sabre.
  void onHide() override;

  // The force-power die, rolled every second on the main sabre.
  void PowerRandom();

 protected:
  int cooldownAfterFiring() const override { return kCooldown; }
  void firePower() override;

 private:
  void applyForm(const SabreForm& form);
  void placeOtherSabre(GameObject& other) const;
  void release(GameObject* cue, GameObject* effect, Clip sound, float volume);
  BoxCollider* effectCollider(const ObjectRef& effect) const;
  Ref<BoxCollider> blade_;  // the sabre's own collider
};

}  // namespace fm
