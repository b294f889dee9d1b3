/*
 * Puts two kinds of bomb together from colliders, painted shapes and components, and links them.
 * buildBomb makes the held weapon, fills its SuperBullet list and gives each pooled bomb a blast
 * of its own; drawBomb draws held and thrown bombs alike, scaled by the radius. buildTimeBomb
 * makes a single bomb that carries its label and blast as children. Pooled bombs and the countdown
 * bomb are hidden while they are built, so that neither starts before its links are set.
 */
#include "weapons/ranged/bomb_rig.h"

#include "fighter/destroy_in_time.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "weapons/explosion.h"
#include "weapons/ranged/bomb.h"
#include "weapons/ranged/ranged_rig.h"

namespace fm {

using namespace weapon_mount;
using namespace ranged_rig;

namespace {

constexpr int kSceneryLayer = 10;
constexpr Color kShell{0.08f, 0.08f, 0.1f, 1.0f};

// A round bomb drawn around `o`'s point `at`: shell, shine, cap and a
// burning fuse.
void drawBomb(World& w, GameObject& o, float radius, Vec2 at, Color band, bool shellOnObject) {
  // Painted on the object itself, the shell is the Sprite that bomb::weaponSetUp fetches and
  // recolours; on a child it would not be found there.
  if (shellOnObject) paint(o, Shape::Circle, {radius * 2, radius * 2}, kShell, 2, at);
  // Lies one order behind the shell and is a tenth wider, so only a rim shows: with a shell radius
  // of 0.28 it reaches 0.308.
  paintedChild(w, o, "Contour", Shape::Circle, {radius * 2.2f, radius * 2.2f},
               {0.02f, 0.02f, 0.02f, 1}, at, 1);
  paintedChild(w, o, "Bande", Shape::Rect, {radius * 1.7f, radius * 0.35f}, band, at, 3);
  paintedChild(w, o, "Reflet", Shape::Circle, {radius * 0.5f, radius * 0.38f}, {1, 1, 1, 0.55f},
               at + Vec2(-radius * 0.38f, radius * 0.4f), 4);
  paintedChild(w, o, "Capuchon", Shape::Rect, {radius * 0.55f, radius * 0.35f},
               {0.35f, 0.35f, 0.38f, 1}, at + Vec2(0, radius * 1.02f), 3);
  GameObject& fuse = child(w, o, "Meche");
  auto& line = fuse.add<LineRenderer>();
  // Local points let the fuse turn and travel with the bomb.
  line.useWorldSpace = false;
  line.points = {at + Vec2(0, radius * 1.1f), at + Vec2(radius * 0.25f, radius * 1.45f),
                 at + Vec2(radius * 0.2f, radius * 1.7f)};
  line.startColor = {0.75f, 0.6f, 0.35f, 1};
  line.endColor = {0.5f, 0.35f, 0.2f, 1};
  line.startWidth = line.endWidth = 0.045f;
  line.sortingOrder = kWeaponOrder + 2;
  GameObject& spark = child(w, o, "Etincelles");
  // Sits just above the last point of the fuse, at 1.75 radii against 1.7.
  spark.setLocalPosition({at.x + radius * 0.2f, at.y + radius * 1.75f, 0});
  auto& p = spark.add<ParticleEmitter>();
  p.rate = 45.0f;
  p.lifetime = 0.22f;
  p.speed = 1.4f;
  p.size = 0.09f;
  p.endSize = 0.02f;
  p.gravity = 2.0f;
  p.startColor = {1.0f, 0.9f, 0.4f, 1};
  p.endColor = {1.0f, 0.3f, 0.0f, 0};
  p.drawingLayer = "Foreground";
}

}  // namespace

void buildBomb(World& w, const WeaponMount& m) {
  using namespace bomb_rig;
  const bool red = m.red;
  GameObject& o = weaponRoot(w, m, sideName("Bomb", red));
  Rigidbody& body = holdInHand(o, m, kMass, 3.0f);
  auto& shape = o.add<CircleCollider>();
  shape.setRadius(kHeldRadius);
  shape.setOffset({0, kHeldAt});
  // The held bomb's shell is the cue: black when a bomb is ready.
  drawBomb(w, o, kHeldRadius, {0, kHeldAt}, sideColor(red), true);

  auto& weapon = o.add<bomb>();
  setUpFrame(w, m, weapon, body, kManiment);
  weapon.Speed = kSpeed;
  weapon.speed = kMoveSpeed;
  weapon.PowerAbility = Clip::Jump;

  // The pool: the bombs first, then their blasts.
  GameObject& pool = poolHolder(w, "BombBleu", "BombRouge", red);
  ExplosionLook look;
  look.red = red;
  look.radius = 0.1f;
  look.lifetime = kBlastSteps;
  look.damage = kBlastDamage;
  look.knockBack = kBlastKnockBack;
  // Looked up once and shared by all blasts of this pool; without an opposing body the reference
  // stays empty.
  Ref<barre> bar = opposingBar(w, m);
  Ref<Rigidbody> opposing;
  if (GameObject* ob = opposingBody(w, m).get()) opposing = ob->get<Rigidbody>();
  for (int i = 0; i < kPoolSize; ++i) {
    GameObject& b = child(w, pool, "Bombe");
    // Hidden before it gets its parts, so that its fuse doesn't burn in the pool; bomb::throwBomb
    // shows it later.
    b.setActive(false);
    b.setTag("arme");
    auto& rb = b.add<Rigidbody>();
    rb.setMass(kBombMass);
    rb.setAngularDrag(0.3f);
    auto& c = b.add<CircleCollider>();
    c.setRadius(kBombRadius);
    c.setBounciness(0.35f);
    c.setFriction(0.6f);
    drawBomb(w, b, kBombRadius, {}, sideColor(red), true);
    b.add<DestroyInTime>().timeToDesactive = kFuseSteps;
    weapon.SuperBullet.emplace_back(b);
  }
  for (ObjectRef& b : weapon.SuperBullet) {
    GameObject& blast = weapon_effects::buildExplosion(w, "Explosion", look, bar, opposing);
    // The blast hangs on the pool and not on its bomb: it is set off as the bomb hides, and a
    // child of a hidden bomb would stay hidden too.
    blast.setParent(&pool, false);
    b->add<BombExplosion>().Explosion = ObjectRef(blast);
  }
}

GameObject& buildTimeBomb(World& w, Vec2 at, GameObject* parent) {
  using namespace bomb_rig;
  GameObject& o = w.create("TimeBomb", parent);
  const bool wasShown = o.activeSelf();
  o.setActive(false);  // linked before its hooks run
  o.setLayer(kSceneryLayer);
  o.setPosition(at);
  auto& rb = o.add<Rigidbody>();
  rb.setMass(1.5f);
  auto& c = o.add<CircleCollider>();
  c.setRadius(kTimeBombRadius);
  c.setFriction(0.8f);
  paint(o, Shape::Circle, {kTimeBombRadius * 2, kTimeBombRadius * 2}, {0.12f, 0.1f, 0.1f, 1});
  paintedChild(w, o, "Cadran", Shape::Circle, {kTimeBombRadius * 1.3f, kTimeBombRadius * 1.3f},
               {0.95f, 0.9f, 0.75f, 1}, {}, 1);

  GameObject& label = child(w, o, "TimeBombe");
  // Empty until the first countdown call writes a number.
  auto& text = label.add<TextLabel>("", 0.42f, Color(0.85f, 0.05f, 0.05f, 1));
  text.sortingOrder = kWeaponOrder + 2;
  text.drawingLayer = "Foreground";

  // Its blast lies on the scenery layer: it shoves both fighters and
  // takes nobody's health.
  ExplosionLook look;
  look.layer = kSceneryLayer;
  look.radius = 0.12f;
  look.lifetime = 25;
  look.knockBack = 18.0f;
  look.core = {1.0f, 0.6f, 0.2f, 0.9f};
  GameObject& blast = weapon_effects::buildExplosion(w, "Explosion", look);
  // Here the blast can be a child, because the countdown bomb stays active after going off.
  // TimeBomb shows the blast without placing it, so it has to lie at the bomb's centre from the
  // start.
  blast.setParent(&o, false);
  blast.setLocalPosition({});

  auto& bomb = o.add<TimeBomb>();
  bomb.Explosion = ObjectRef(blast);
  bomb.TimeBombe = ObjectRef(label);
  bomb.PowerAbility = Clip::Explosion;
  o.setActive(wasShown);
  return o;
}

}  // namespace fm
