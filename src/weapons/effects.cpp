/*
 * Equips a striking part with its hit component, filling in side, powers, target and sounds from
 * the mount. The spark is built last, because it registers itself on the finished hit component.
 */
#include "weapons/effects.h"

#include "combat/collision_weapon.h"
#include "fighter/destroy_in_time.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "weapons/weapon_mount.h"

namespace fm::weapon_effects {

GameObject& buildHitSpark(World& w, GameObject& weapon, CollisionWeapon& hit) {
  GameObject& spark = weapon_mount::child(w, weapon, "Etincelle");
  auto& p = spark.add<ParticleEmitter>();
  p.burst = 14;
  p.rate = 0.0f;
  p.emitting = false;
  p.lifetime = 0.3f;
  p.speed = 5.0f;
  p.size = 0.2f;
  p.endSize = 0.03f;
  p.gravity = 8.0f;
  p.startColor = {1.0f, 0.95f, 0.6f, 1.0f};
  p.endColor = {1.0f, 0.45f, 0.1f, 0.0f};
  p.drawingLayer = "Foreground";
  spark.add<DestroyInTime>().timeToDesactive = kSparkSteps;
  // Stays hidden until something shows it through the hit's `collision` reference.
  spark.setActive(false);
  hit.collision = ObjectRef(spark);
  return spark;
}

CollisionWeapon& addHit(World& w, GameObject& part, const WeaponMount& m, const HitPowers& p,
                        bool withSpark) {
  auto& hit = part.add<CollisionWeapon>();
  // The two side flags are opposites, so a part belongs to exactly one side.
  hit.BlueObject = !m.red;
  hit.RedObject = m.red;
  hit.AttackOnlyEnnemy = p.onlyEnemy;
  hit.DAMAGE = p.damage;
  hit.chocpowerWeapon = p.weapon;
  hit.chocpowerTete = p.head;
  hit.chocpowerMember = p.member;
  hit.chocpowerSmallMember = p.smallMember;
  hit.PlayerBout = m.steering;
  hit.AutreJoueur = weapon_mount::opposingBar(w, m);
  // With no opposing body, the hit is still built and its body reference is left untouched.
  if (GameObject* opposing = weapon_mount::opposingBody(w, m).get())
    hit.CorpsDeAutreStick = opposing->get<Rigidbody>();
  hit.CoupArme = hit.CoupArme2 = hit.CoupArme3 = Clip::Clash;
  hit.CoupStickman1 = hit.CoupStickman2 = hit.CoupStickman3 = Clip::Hit;
  if (withSpark) buildHitSpark(w, part, hit);
  return hit;
}

CollisionWeapon& buildHit(World& w, const WeaponMount& m, GameObject& part, float damage,
                          float knockBack) {
  // A knock-back of 12 gives 4 against weapons and 12 against head, members and weak points alike.
  return addHit(w, part, m, {damage, knockBack / 3.0f, knockBack, knockBack, knockBack});
}

}  // namespace fm::weapon_effects
