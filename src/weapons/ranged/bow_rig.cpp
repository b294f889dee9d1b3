/*
 * Builds one side's bow and its arrows from simple shapes. buildBow hangs the weapon on the hand,
 * gives it limbs, string and hit data, then hands the Arc component the parts it works with. The
 * arrows come last: they are made under a pool holder, switched off, and each gets its own impact
 * puff. Limbs, collider and string ends share the bow_rig sizes, so they move together when one of
 * those numbers changes.
 */
#include "weapons/ranged/bow_rig.h"

#include <vector>

#include "combat/collision_weapon.h"
#include "fighter/destroy_in_time.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "weapons/effects.h"
#include "weapons/ranged/bow.h"
#include "weapons/ranged/ranged_rig.h"

namespace fm {

using namespace weapon_mount;
using namespace ranged_rig;

namespace {

// The bow's limbs: a crescent from tip to tip through its middle, thicker
// at the grip.
std::vector<Vec2> limbs() {
  using namespace bow_rig;
  // Thirteen samples per edge, 26 points in all. bulge runs 0, 1, 0 from tip to tip: at t = 0 the
  // centre line lies at 0.5 with a thickness of 0.105, at either tip at 0.12 with 0.035.
  constexpr int kSteps = 12;
  std::vector<Vec2> outer, inner;
  for (int i = 0; i <= kSteps; ++i) {
    const float t = -1.0f + 2.0f * static_cast<float>(i) / kSteps;
    const float bulge = (1.0f - t * t);
    const float y = kTipsAhead + (kBowAhead - kTipsAhead) * bulge;
    const float thick = 0.035f + 0.07f * bulge;
    outer.push_back({kHalfSpan * t, y + thick * 0.5f});
    inner.push_back({kHalfSpan * t, y - thick * 0.5f});
  }
  // The outline goes out along one edge and back along the other; without the reversal the polygon
  // would cross itself.
  std::vector<Vec2> pts(outer.begin(), outer.end());
  pts.insert(pts.end(), inner.rbegin(), inner.rend());
  return pts;
}

GameObject& buildArrow(World& w, GameObject& pool, const WeaponMount& m) {
  using namespace bow_rig;
  GameObject& a = child(w, pool, "Fleche");
  a.setActive(false);
  a.setTag("arme");
  auto& rb = a.add<Rigidbody>();
  rb.setMass(kArrowMass);
  rb.setBullet(true);
  rb.setGravityScale(0.6f);
  auto& box = a.add<BoxCollider>();
  box.setSize({0.08f, kArrowLength});
  box.setFriction(1.0f);
  paint(a, Shape::Rect, {0.05f, kArrowLength}, {0.55f, 0.38f, 0.2f, 1});
  GameObject& head = child(w, a, "Pointe");
  auto& tip = head.add<Sprite>(Shape::Polygon, Vec2{1, 1}, Color(0.75f, 0.78f, 0.82f, 1));
  // The tip runs from 0.375 to 0.575 along y, so its point stands 0.1 beyond the shaft and the
  // collider, which both end at 0.475.
  tip.points = {{-0.09f, kArrowLength * 0.5f - 0.1f},
                {0.09f, kArrowLength * 0.5f - 0.1f},
                {0.0f, kArrowLength * 0.5f + 0.1f}};
  tip.sortingOrder = kWeaponOrder + 1;
  for (float side : {-1.0f, 1.0f})
    paintedChild(w, a, "Plume", Shape::Capsule, {0.07f, 0.22f}, sideColor(m.red),
                 {side * 0.05f, -kArrowLength * 0.5f + 0.12f}, 1, side * -20.0f);
  a.add<DestroyInTime>().timeToDesactive = kArrowLife;
  weapon_effects::HitPowers hit;
  hit.damage = kArrowDamage;
  hit.weapon = 2.0f;
  hit.head = 8.0f;
  hit.member = 9.0f;
  hit.smallMember = 11.0f;
  weapon_effects::addHit(w, a, m, hit);
  a.add<arrow>().angleRot = 90.0f;
  return a;
}

}  // namespace

void buildBow(World& w, const WeaponMount& m) {
  using namespace bow_rig;
  const bool red = m.red;
  GameObject& o = weaponRoot(w, m, sideName("Arc", red));
  o.setRotation(red ? 90.0f : -90.0f);  // aimed at the opponent at the start
  Rigidbody& body = holdInHand(o, m, kMass, 3.0f);
  auto& box = o.add<BoxCollider>();
  // The box spans y from 0.06 to 0.56 (0.5 high around 0.31), which takes in the limbs both at the
  // grip and at the tips.
  box.setSize({kHalfSpan * 2.0f, kBowAhead - kTipsAhead + 0.12f});
  box.setOffset({0, (kBowAhead + kTipsAhead) * 0.5f});
  // The limbs are the cue.
  auto& bow = paint(o, Shape::Polygon, {1, 1}, red ? Color(1, 0, 0, 1) : Color(0, 0.7f, 1, 1), 2);
  bow.points = limbs();
  paintedChild(w, o, "Poignee", Shape::Rect, {0.09f, kBowAhead}, {0.35f, 0.22f, 0.12f, 1},
               {0, kBowAhead * 0.5f}, 1);
  GameObject& top = child(w, o, "AttachFil1");
  top.setLocalPosition({-kHalfSpan, kTipsAhead, 0});
  GameObject& bottom = child(w, o, "AttachFil2");
  bottom.setLocalPosition({kHalfSpan, kTipsAhead, 0});
  GameObject& string = child(w, o, "ArcFil");
  string.setLocalPosition({0, 0, -2});
  auto& line = string.add<LineRenderer>();
  line.setPointCount(3);
  line.startColor = line.endColor = {0.92f, 0.92f, 0.88f, 1};
  line.startWidth = line.endWidth = 0.025f;
  line.roundEnds = false;
  line.sortingOrder = kWeaponOrder + 3;

  weapon_effects::HitPowers hit;
  hit.damage = 0.06f;
  weapon_effects::addHit(w, o, m, hit);

  auto& arc = o.add<Arc>();
  setUpFrame(w, m, arc, body, kManiment);
  arc.Speed = kSpeed;
  arc.dash = kDash;
  arc.gunsprite = &bow;
  arc.AvantBras = m.freeForearm;
  arc.Bras = m.freeHand;
  // The second forearm is found by name under the fighter's root, and the name depends on the
  // side. Without a root both fields stay empty.
  if (GameObject* root = m.root.get()) {
    arc.AvantBras2 = ObjectRef(root->descendant(red ? "bras (3)" : "bras"));
    arc.BrasCorrection = arc.AvantBras2;
  }
  arc.AttachFil1 = ObjectRef(top);
  arc.AttachFil2 = ObjectRef(bottom);
  arc.ArcFil = &line;
  arc.PlayerParent = m.root;
  arc.Corps = m.body;
  arc.PowerAbility = Clip::Pluck;

  GameObject& pool = poolHolder(w, "FlecheBLeu", "FlecheRouge", red);
  for (int i = 0; i < kPoolSize; ++i) arc.SuperBullet.emplace_back(buildArrow(w, pool, m));
  // buildArrow adds the arrow component to each one, which is why the lookup here goes unchecked.
  for (ObjectRef& a : arc.SuperBullet)
    a->get<arrow>()->shootExplosion =
        ObjectRef(buildPuff(w, pool, "Impact", {0.85f, 0.8f, 0.7f, 0.9f}));
}

}  // namespace fm
