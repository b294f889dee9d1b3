/*
 * Assembles the pooled side of a teleport weapon: an inactive holder at the scene root, then
 * inactive projectiles created beneath it. Each projectile gets its physics body, its particle
 * trail and one teleport component that links it back to the fighter. Only the holder carries
 * Effacable, so the match-start sweep judges the pool by the holder's state and not by each
 * projectile's.
 */
#include "weapons/ranged/teleport_rig.h"

#include "match/effacable.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "weapons/ranged/teleport.h"

namespace fm::teleport_rig {

GameObject& poolHolder(World& w, const WeaponMount& m, const std::string& name) {
  GameObject& holder = w.create(name);
  holder.setActive(false);
  holder.setLayer(weapon_mount::weaponLayer(m.red));
  holder.add<Effacable>();
  return holder;
}

GameObject& buildTeleportProjectile(World& w, const WeaponMount& m, GameObject& holder,
                                    const std::string& name, bool knife, Vec2 velocityAfter) {
  GameObject& o = w.create(name, &holder);
  o.setActive(false);
  o.setLayer(weapon_mount::weaponLayer(m.red));
  auto& body = o.add<Rigidbody>();
  body.setMass(kMass);
  body.setDrag(0.4f);
  // Bullet mode asks for continuous collision; a circle this small could otherwise pass through a
  // thin collider between two steps.
  body.setBullet(true);
  o.add<CircleCollider>().setRadius(kRadius);

  GameObject& trail = weapon_mount::child(w, o, "Trainee");
  auto& p = trail.add<ParticleEmitter>();
  p.rate = 70.0f;
  p.lifetime = 0.4f;
  p.speed = 0.6f;
  p.size = 0.22f;
  p.endSize = 0.02f;
  p.startColor = {1.0f, 0.4f, 1.0f, 0.9f};
  p.endColor = {0.6f, 0.2f, 1.0f, 0.0f};
  p.drawingLayer = "Foreground";

  GameObject* chest = m.body.get();
  GameObject* root = m.root.get();
  // The two components are separate types with the same four fields, so a change to one branch
  // usually belongs in the other.
  if (knife) {
    auto& t = o.add<teleportKnife>();
    t.Corps = ObjectRef(chest);
    t.PointToChange = ObjectRef(root);
    t.xVeloce = velocityAfter.x;
    t.yVeloce = velocityAfter.y;
  } else {
    auto& t = o.add<teleport>();
    t.Corps = ObjectRef(chest);
    t.PointToChange = ObjectRef(root);
    t.xVeloce = velocityAfter.x;
    t.yVeloce = velocityAfter.y;
  }
  return o;
}

}  // namespace fm::teleport_rig
