/*
 * Builds the stand-alone sword at a given place and switches it on for one side's stick. The
 * object is kept hidden while its body, blade, charge line, puff and spark are made and linked,
 * and gets its earlier shown state back as the last step. The order matters because
 * EpeDoublePlayer::onCreate reads `active` and the charge line's colour.
 */
#include "weapons/melee/epe_double_player_rig.h"

#include "combat/collision_weapon.h"
#include "fighter/destroy_in_time.h"
#include "weapons/effects.h"
#include "weapons/melee/epe_double_player.h"
#include "weapons/melee/blade_parts.h"

namespace fm {

using namespace weapon_mount;

GameObject& buildEpeDoublePlayer(World& w, const WeaponMount& m, Vec2 at) {
  using namespace epe_double_player_rig;
  const bool red = m.red;
  GameObject& o = w.create(red ? "EpeDoublePlayer2" : "EpeDoublePlayer1");
  const bool wasShown = o.activeSelf();
  o.setActive(false);  // linked before its hooks run
  o.setLayer(weaponLayer(red));
  o.setTag("arme");
  o.setPosition(at);

  auto& body = blade_parts::addBody(o, {kMass, 3.0f, 0.0f});
  auto& box = o.add<BoxCollider>();
  box.setSize({kBladeWidth, kBladeLength});
  // The centre is at 2.2 / 2 - 0.3 = 0.8, so the box runs from -0.3, at the guard, to 1.9 at the
  // tip, just as the drawn blade does. The handle below has no box.
  box.setOffset({0.0f, kBladeLength * 0.5f - 0.3f});
  blade_parts::addShape(w, o, "Lame", Shape::Rect, {kBladeWidth, kBladeLength},
                        {0, kBladeLength * 0.5f - 0.3f}, {0.82f, 0.85f, 0.9f, 1}, 0);
  blade_parts::addShape(w, o, "Garde", Shape::Capsule, {0.6f, 0.13f}, {0, -0.3f},
                        {0.25f, 0.22f, 0.2f, 1}, 2);
  blade_parts::addShape(w, o, "Poignee", Shape::Rect, {0.13f, 0.4f}, {0, -0.5f},
                        red ? Color(0.7f, 0.2f, 0.15f, 1) : Color(0.15f, 0.3f, 0.7f, 1), 1);
  LineRenderer& line = blade_parts::addChargeLine(w, o, m, kBladeLength - 0.5f);
  line.object().setLocalPosition({0.0f, -0.15f, 0.0f});
  GameObject& gaz = blade_parts::addDashPuff(w, o, m, {0.0f, kBladeLength * 0.5f});

  // The spark, as the hit components make it.
  CollisionWeapon sparkHolder;
  // sparkHolder lives only until this function returns; the spark object is what the sword keeps.
  GameObject& spark = weapon_effects::buildHitSpark(w, o, sparkHolder);

  auto& sword = o.add<EpeDoublePlayer>();
  sword.active = true;
  sword.PlayerOneOrTwo = red;
  sword.rbSword = &body;
  sword.speed = kSpeed;
  sword.speed2 = kSpeed2;
  sword.chocpower = kChocPower;
  sword.SwordCharge = &line;
  sword.Gaz = ObjectRef(gaz);
  sword.collision = ObjectRef(spark);
  sword.leftJoystick = leftJoystick(w, m);
  sword.rightJoystick = rightJoystick(w, m);
  o.setActive(wasShown);
  return o;
}

}  // namespace fm
