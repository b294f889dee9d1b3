#include "combat/collision_weapon.h"

#include <algorithm>

#include "fighter/player_direction.h"
#include "match/barre.h"
#include "platform/counters.h"
#include "platform/fields.h"
#include "platform/render.h"
#include "platform/services.h"

namespace fm {

namespace {
// Damage cooldown and knock-back cooldown restarted by a contact, in
// physics steps: for five steps nothing counts, then hits damage again,
// and from the eleventh step on they knock back again.
constexpr int kDamageCooldown = 5;
constexpr float kKnockCooldown = 10.0f;
// The hit's look and sound grow with the striking speed up to this.
constexpr float kHardSpeed = 10.0f;
constexpr float kSoftVolume = 0.35f;
constexpr float kSparksSoft = 5.0f;
constexpr float kSparksHard = 36.0f;
constexpr float kSparkSpeedSoft = 2.0f;
constexpr float kSparkSpeedHard = 9.0f;
}  // namespace

float CollisionWeapon::strengthAt(float v) { return std::min(10.0f * v, 200.0f); }

void CollisionWeapon::describe(Fields& f) {
  f.add("AttackOnlyEnnemy", AttackOnlyEnnemy);
  f.add("BlueObject", BlueObject);
  f.add("RedObject", RedObject);
  f.add("collision", collision);
  f.add("rbAutreCollider", rbAutreCollider);
  f.add("Membre", Membre);
  f.add("chocpowerWeapon", chocpowerWeapon);
  f.add("chocpowerTete", chocpowerTete);
  f.add("chocpowerMember", chocpowerMember);
  f.add("chocpowerSmallMember", chocpowerSmallMember);
  f.add("TimeReCollision", TimeReCollision);
  f.add("DirPlayer", DirPlayer);
  f.add("PlayerBout", PlayerBout);
  f.add("CorpsDeAutreStick", CorpsDeAutreStick);
  f.add("attenuation", attenuation);
  f.add("AutreJoueur", AutreJoueur);
  f.add("DAMAGE", DAMAGE);
  f.add("TimeCollision", TimeCollision);
  f.add("source", source);
  f.add("CoupArme", CoupArme);
  f.add("CoupArme2", CoupArme2);
  f.add("CoupArme3", CoupArme3);
  f.add("CoupStickman1", CoupStickman1);
  f.add("CoupStickman2", CoupStickman2);
  f.add("CoupStickman3", CoupStickman3);
  f.add("gManag", gManag);
  f.add("Manager", Manager);
  f.add("Camera", Camera);
  f.add("landedHits", landedHits);
}

void CollisionWeapon::lookUp() {
  // A striking part without a body of its own moves with its parent's.
  Membre = object().getInParent<Rigidbody>();
  if (!source) {
    if (GameObject* cam = world().find("Main Camera")) source = cam->get<AudioSource>();
  }
  Manager = world().find("GameManager");
  gManag = GameManager::find(world());
}

void CollisionWeapon::onCreate() { lookUp(); }

void CollisionWeapon::onShow() {
  // A freshly shown weapon can hit at once.
  lookUp();
  TimeReCollision = -1.0f;
  TimeCollision = -1;
  strikeSpeed_ = 0.0f;
}

void CollisionWeapon::onFixedStep() {
  if (AudioSource* s = source.get())
    if (GameManager* gm = gManag.get()) s->volume = gm->Volume;
  TimeReCollision -= 1.0f;
  countDown(TimeCollision);
  strikeSpeed_ = Membre ? Membre->velocity().length() : 0.0f;
}

void CollisionWeapon::spark(Vec2 at, float speed) {
  GameObject* s = collision.get();
  if (!s || s->activeInHierarchy()) return;
  // A faster strike throws more sparks, farther, so a hard hit reads at a
  // glance and a touch stays a flicker.
  if (auto* p = s->get<ParticleEmitter>()) {
    const float hard = std::clamp(speed / kHardSpeed, 0.0f, 1.0f);
    p->burst = static_cast<int>(kSparksSoft + hard * (kSparksHard - kSparksSoft));
    p->speed = kSparkSpeedSoft + hard * (kSparkSpeedHard - kSparkSpeedSoft);
  }
  // Placed first so that the burst of the restart comes out at the hit.
  s->setPosition(Vec3(at, 0.0f));
  s->setActive(false);
  s->setActive(true);
}

void CollisionWeapon::playOneOf(Clip a, Clip b, Clip c, float speed) {
  int pick = world().services().random.range(0, 2);
  Clip clip = pick == 0 ? a : pick == 1 ? b : c;
  // A touch is heard softly, a hard strike at the full volume.
  const float hard = std::clamp(speed / kHardSpeed, 0.0f, 1.0f);
  if (AudioSource* s = source.get())
    s->playOneShot(clip, kSoftVolume + hard * (1.0f - kSoftVolume));
}

void CollisionWeapon::push(Rigidbody* body, Vec2 force) {
  if (!body) return;
  body->addForce(force);
  rbAutreCollider = body;
}

void CollisionWeapon::onContactBegin(const Contact& c) {
  if (AttackOnlyEnnemy) {
    int layer = c.otherLayer();
    if (!((BlueObject && layer == 11) || (RedObject && layer == 8))) return;
  }
  // The part's own speed, not the relative one: a part at rest still hits.
  // A blade that struck fast and was stopped counts at its striking speed.
  const float v = std::max(Membre ? Membre->velocity().length() : 0.0f, strikeSpeed_);
  const std::string& tag = c.otherTag();

  // Two-player survival puts both humans on one team: the only bars are
  // theirs, and a hit (on a computer fighter, which has none) must not
  // take from the teammate's.
  const bool twoPlayerSurvival = gManag && gManag->TwoPlayerSurvival;
  if (TimeCollision < 0 && !twoPlayerSurvival) {
    if (barre* bar = AutreJoueur.get()) {
      if (tag == "pointfaible")
        bar->Hp -= DAMAGE / 1.5f;
      else if (tag == "membre")
        bar->Hp -= DAMAGE * 0.5f;
      else if (tag == "tete")
        bar->Hp -= DAMAGE / 1.2f;
    }
  }
  if (TimeReCollision >= 0.0f) return;

  float a = strengthAt(v);
  Vec2 here = object().position().xy();
  Rigidbody* target = c.otherBody;
  for (Vec2 p : c.points) {
    Vec2 d = p - here;
    if (tag == "arme") {
      a += 30.0f;
      if (GameObject* bout = PlayerBout.get())
        if (auto* pd = bout->get<PlayerDirection>()) pd->stunBras = (a - 30.0f) * 0.5f;
      a = std::min(a, 80.0f);
      if (a > 15.0f) spark(p, v);
      push(target, d.normalized() * a * chocpowerWeapon);
      playOneOf(CoupArme, CoupArme2, CoupArme3, v);
    } else if (tag == "pointfaible") {
      playOneOf(CoupStickman1, CoupStickman2, CoupStickman3, v);
      a = (a + 125.0f) / 3.0f;
      if (a > 5.0f) spark(p, v);
      push(target, d * a * chocpowerSmallMember);
    } else if (tag == "membre") {
      playOneOf(CoupStickman1, CoupStickman2, CoupStickman3, v);
      a = std::min((a + 30.0f) / 3.0f, 40.0f);
      if (a > 5.0f) spark(p, v);
      push(target, d * a * chocpowerMember);
      if (!twoPlayerSurvival)
        if (Rigidbody* body = CorpsDeAutreStick.get())
          body->addForce(d * a * chocpowerMember * 1.5f);
    } else if (tag == "tete") {
      playOneOf(CoupStickman1, CoupStickman2, CoupStickman3, v);
      a = (a + 150.0f) / 3.0f;
      if (a > 5.0f) spark(p, v);
      push(target, d * a * chocpowerTete);
    }
  }
  if (tag == "arme" || tag == "pointfaible" || tag == "membre" || tag == "tete")
    countUp(landedHits);
  // Any contact that got this far restarts both cooldowns, the ground too.
  TimeReCollision = kKnockCooldown;
  TimeCollision = kDamageCooldown;
}

}  // namespace fm
