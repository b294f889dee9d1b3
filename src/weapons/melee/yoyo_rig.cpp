/*
 * Builds the yo-yo as a free body roped to the hand, with its disc, string, flash and blast as
 * separate pieces. The pieces are made first and then handed to `Yoyo`, which recolours, redraws
 * and fires them later. The knock-back's strength and radius are not set here but in
 * `Yoyo::weaponSetUp`, through the two references passed at the end.
 */
#include "weapons/melee/yoyo_rig.h"

#include "fighter/destroy_in_time.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "weapons/effects.h"
#include "weapons/melee/yoyo.h"

namespace fm {

using namespace weapon_mount;

void buildYoyo(World& w, const WeaponMount& m) {
  using namespace yoyo_rig;
  const bool red = m.red;
  GameObject* hand = m.steering.get();
  GameObject& o = weaponRoot(w, m, sideName("Yoyo", red));
  // The start lies about 1.26 from the hand, inside the 2.3 string, so the rope begins slack.
  if (hand) o.setPosition(hand->position().xy() + Vec2(red ? -0.4f : 0.4f, -1.2f));

  auto& body = o.add<Rigidbody>();
  body.setMass(kMass);
  body.setDrag(0.3f);
  body.setGravityScale(0.6f);
  body.setAngularDrag(1.0f);
  o.add<CircleCollider>().setRadius(kRadius);
  if (Rigidbody* handBody = hand ? hand->get<Rigidbody>() : nullptr) {
    auto& rope = o.add<DistanceJoint>();
    rope.setConnectedBody(handBody);
    // Automatic measuring has to be off, or the joint would take its length from the current gap
    // instead of `kStringLength`.
    rope.setAutoConfigureDistance(false);
    rope.setDistance(kStringLength);
    // Limiting just the maximum makes the joint act as a string: it pulls at 2.3 and leaves the
    // disc free at shorter distances. Otherwise it would behave like a rigid rod.
    rope.setMaxDistanceOnly(true);
  }
  const Color side = red ? Color(0.9f, 0.2f, 0.15f, 1.0f) : Color(0.15f, 0.45f, 0.95f, 1.0f);
  auto& disc = o.add<Sprite>(Shape::Circle, Vec2(kRadius * 2, kRadius * 2), side);
  disc.sortingOrder = kWeaponOrder;
  {
    GameObject& rim = child(w, o, "Jante");
    auto& r = rim.add<Sprite>(Shape::Circle, Vec2(kRadius * 2.25f, kRadius * 2.25f),
                              Color(0.1f, 0.1f, 0.12f, 1.0f));
    // The rim is 0.72 across against the disc's 0.64 and lies one order behind it, so a dark ring
    // 0.04 wide shows around the edge.
    r.sortingOrder = kWeaponOrder - 1;
    GameObject& groove = child(w, o, "Gorge");
    auto& g =
        groove.add<Sprite>(Shape::Rect, Vec2(kRadius * 2, 0.07f), Color(0.1f, 0.1f, 0.12f, 1));
    g.sortingOrder = kWeaponOrder + 1;
  }
  // The hub is the ready cue.
  GameObject& hub = child(w, o, "Moyeu");
  auto& cue = hub.add<Sprite>(Shape::Circle, Vec2(0.22f, 0.22f), Color(1, 1, 1, 1));
  cue.sortingOrder = kWeaponOrder + 2;
  auto& trail = o.add<ParticleEmitter>();
  trail.rate = 45.0f;
  trail.lifetime = 0.35f;
  trail.speed = 0.1f;
  trail.size = 0.3f;
  trail.endSize = 0.04f;
  // Starts in the same ready colour that `Yoyo` paints once the cooldown has run out.
  trail.startColor = red ? kRedReadyColor : kBlueReadyColor;
  trail.endColor = {1, 1, 1, 0};
  trail.sortingOrder = kWeaponOrder - 2;

  GameObject& string = child(w, o, "Fil");
  auto& line = string.add<LineRenderer>();
  // `drawString` writes world positions for both ends, so the line must not add the transform of
  // the yo-yo it hangs under.
  line.useWorldSpace = true;
  line.setPointCount(2);
  line.startColor = line.endColor = {0.95f, 0.95f, 0.9f, 1.0f};
  line.startWidth = line.endWidth = 0.04f;
  line.sortingOrder = kWeaponOrder - 3;

  // The flash at the yo-yo, with the knock-back field inside it.
  GameObject& flash = child(w, o, "Eclair");
  {
    auto& p = flash.add<ParticleEmitter>();
    p.burst = 30;
    // With no stream, the flash consists of its burst of 30 alone.
    p.rate = 0.0f;
    p.lifetime = 0.4f;
    p.speed = 6.0f;
    p.size = 0.28f;
    p.endSize = 0.04f;
    p.startColor = {1.0f, 1.0f, 0.85f, 1.0f};
    p.endColor = {1.0f, 0.5f, 0.1f, 0.0f};
    p.drawingLayer = "Foreground";
    // The flash lasts 25 steps and the field inside it 2, so each has its own timer and
    // `firePower` has to activate both.
    flash.add<DestroyInTime>().timeToDesactive = kFlashSteps;
  }
  flash.setActive(false);
  auto& field = melee_parts::addKnockBack(w, m, flash, kKnockBackSteps, /*ownBody=*/false);
  // The collider is dereferenced without a test, so `addKnockBack` must leave a `CircleCollider`
  // on the field's object.
  auto& area = *field.object().get<CircleCollider>();

  // The blast, kept under the yo-yo until the weapon is chosen.
  GameObject& blast = melee_parts::addBlast(w, m, o, "ExplosionYoyo");

  weapon_effects::addHit(w, o, m, kHit);

  auto& yoyo = o.add<Yoyo>();
  yoyo.PlayerOneOrTwo = red;
  yoyo.isBlue = !red;
  yoyo.rb = &body;
  yoyo.Bras = m.steering;
  yoyo.speed = kSpeed;
  // `YOYO` is the root itself because the trail emitter sits there, and `Yoyo::paint` looks the
  // emitter up through it.
  yoyo.YOYO = ObjectRef(o);
  yoyo.TrailYOYO = &trail;
  yoyo.ExplosionYoyo = ObjectRef(flash);
  yoyo.ExplosionYoyoCollider = ObjectRef(blast);
  yoyo.filDuYoyo = &line;
  yoyo.ImageIsReady = &cue;
  yoyo.KnockBack = &field;
  yoyo.KnockBackTaille = &area;
  yoyo.leftJoystick = leftJoystick(w, m);
  yoyo.rightJoystick = rightJoystick(w, m);
  yoyo.PowerAbility = Clip::Explosion;
}

}  // namespace fm
