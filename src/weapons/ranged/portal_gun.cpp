/*
 * Carries fighters and loose objects between two portals, and fires those portals from a gun. An
 * entry is handled by the portal that was touched: it moves the arrival to its partner, sets
 * lock-outs so that it is not sent straight back, and, for a fighter, counts down to making it
 * solid again. That portal alone holds the saved state of the fighter, so it must finish the count
 * or undo the change when hidden. The gun alternates between the two portals and relaunches them
 * from its own position.
 */
#include "weapons/ranged/portal_gun.h"

#include <algorithm>
#include <string>

#include "fighter/pied.h"
#include "fighter/player_direction.h"
#include "platform/counters.h"
#include "platform/fields.h"
#include "platform/services.h"

namespace fm {

namespace {

constexpr int kBlueBodyLayer = 8;
constexpr int kRedBodyLayer = 11;

}  // namespace

// ------------------------------------------------------------------ Portal

void Portal::describe(Fields& f) {
  f.add("AutrePortal", AutrePortal);
  f.add("ParentStick", ParentStick);
  f.add("DistanceToTeleport", DistanceToTeleport);
  f.add("TimeRecup", TimeRecup);
  f.add("time", time);
  f.add("timeToDesactive", timeToDesactive);
  f.add("TimeUndoRotation", TimeUndoRotation);
  f.add("ContraitePortail", ContraitePortail);
  f.add("PortalFermer", PortalFermer);
  f.add("source", source);
  f.add("PowerAbility1", PowerAbility1);
  f.add("gManag", gManag);
  f.add("Manager", Manager);
}

// Fills in only what is still empty, so it can be called again on each show without replacing
// references already set.
void Portal::lookUp() {
  World& w = world();
  if (!source)
    if (GameObject* o = w.find("SoundEffect")) source = o->get<AudioSource>();
  if (!Manager) Manager = w.find("GameManager");
  if (!gManag) gManag = Manager ? Manager->get<GameManager>() : GameManager::find(w);
}

void Portal::onCreate() {
  world().services().log.write("Partol:" + object().name());
  lookUp();
}

void Portal::onShow() {
  TimeRecup = 0;
  time = 0;
  lookUp();
  // The arena box is worked out on the first show and kept for later landings.
  if (!arenaKnown_) {
    arena_ = carry::arenaBox(world());
    arenaKnown_ = true;
  }
}

void Portal::onHide() {
  TimeRecup = 0;
  // The fighter's saved state is held in this portal's ghost_, and a hidden portal no longer
  // counts down, so the body is given back now.
  if (carrying()) {
    makeSolid();
    TimeUndoRotation = 0;
  }
}

// Undoes carryFighter: colliders first, then the feet's flag, then the constraints saved for each
// body.
void Portal::makeSolid() {
  Log& log = world().services().log;
  const int n = ghost_.makeSolid();
  for (int i = 0; i < n; ++i) log.write("Solide");
  if (GameObject* fighter = ParentStick.get())
    carry::forEachUnder<Pied>(*fighter, [](Pied& foot) { foot.haut = false; });
  ghost_.restoreConstraints(carry::matchEnded(world()));
}

void Portal::onFixedStep() {
  GameObject* other = AutrePortal.get();
  const bool partnerOpen = other && other->activeInHierarchy();
  // The sign should be the opposite of partnerOpen, so equal values mean it is out of date and
  // only then is it switched.
  if (GameObject* sign = PortalFermer.get(); sign && sign->activeSelf() == partnerOpen)
    sign->setActive(!partnerOpen);
  if (TimeRecup >= 1) --TimeRecup;
  countUp(time);
  // An expired portal stays open while it is carrying, and closes on a step after the count has
  // reached 0.
  if (time >= timeToDesactive && TimeUndoRotation == 0) {
    time = 0;
    object().setActive(false);
    return;
  }
  if (TimeUndoRotation >= 1) {
    --TimeUndoRotation;
    // From 10, the count reaches 1 on the ninth step and the body turns solid; the tenth step
    // brings it to 0, which allows entries again.
    if (TimeUndoRotation == 1) makeSolid();
  }
}

void Portal::onTriggerEnter(const Contact& c) {
  GameObject* other = AutrePortal.get();
  // Both ends must be open, and this one neither locked nor in the middle of a carry.
  if (TimeRecup != 0 || TimeUndoRotation != 0 || !other || !other->activeInHierarchy()) return;
  if (!c.otherObject || !c.other) return;
  GameObject& entering = *c.otherObject;
  // The marker is tested before the layer, so a marked object travels alone even if it is on a
  // body layer.
  if (entering.get<teleportable>()) {
    carryObject(entering, *other);
    return;
  }
  const int layer = entering.layer();
  if (layer != kBlueBodyLayer && layer != kRedBodyLayer) return;
  // The touched collider is on one body part; its parent is taken as the fighter, and a part with
  // no parent is ignored.
  if (GameObject* fighter = entering.parent()) carryFighter(*fighter, *other);
}

void Portal::carryObject(GameObject& entering, GameObject& other) {
  const Vec2 to = other.position().xy();
  DistanceToTeleport = Vec3(to - object().position().xy(), 0.0f);
  Rigidbody* body = entering.get<Rigidbody>();
  if (!body)
    if (Collider* col = entering.get<Collider>()) body = col->attachedBody();
  if (body) {
    ContraitePortail = body->constraints();
    // Rotation is frozen only for the move, and the object's own constraints are put back right
    // after.
    body->setConstraints(constraint::kFreezeRotation);
    carry::placeBody(*body, object().position().xy() + DistanceToTeleport.xy());
    body->setConstraints(ContraitePortail);
  }
  // Only the exit is locked, so that the arrival does not trigger a trip back.
  if (Portal* p = other.get<Portal>()) p->TimeRecup = kObjectLockOut;
}

void Portal::carryFighter(GameObject& fighter, GameObject& other) {
  Portal* partner = other.get<Portal>();
  // Both portals are locked, since the parts leave one trigger and land in the other within the
  // same carry.
  TimeRecup = kFighterLockOut;
  if (partner) partner->TimeRecup = kFighterLockOut;
  const Vec2 to = other.position().xy();
  DistanceToTeleport = Vec3(to - object().position().xy(), 0.0f);
  ParentStick = ObjectRef(fighter);

  Log& log = world().services().log;
  const int n = ghost_.makeIntangible(fighter, [](const Collider&) { return false; });
  for (int i = 0; i < n; ++i) log.write("transparent");

  const Vec2 at = carry::safeLanding(world(), to, arena_);
  AudioSource* sound = source.get();
  carry::forEachUnder<Rigidbody>(fighter, [&](Rigidbody& b) {
    // Marked objects held under the fighter are left where they are; they travel by carryObject.
    if (b.object().get<teleportable>()) return;
    if (Pied* foot = b.object().get<Pied>()) foot->haut = false;
    // Constraints must be saved before the next line overwrites them, or makeSolid would restore
    // the frozen ones.
    ghost_.saveConstraints(b);
    b.setConstraints(constraint::kFreezeRotation);
    // Every part goes to the same landing point, which may differ from the portal's centre because
    // safeLanding chooses it.
    carry::placeBody(b, at);
    if (sound) sound->playOneShot(PowerAbility1);
  });
  // Starts the countdown in onFixedStep that ends in makeSolid.
  TimeUndoRotation = kSolidAgainIn;
}

// --------------------------------------------------------------- PortalGun

void PortalGun::describe(Fields& f) {
  describeFrame(f, {FrameField::SkinChoose, FrameField::PlayerOneOrTwo, FrameField::leftJoystick,
                    FrameField::rightJoystick, FrameField::direction, FrameField::timeFirsAtt,
                    FrameField::PowerhitReady, FrameField::directionChosen, FrameField::Cooldown,
                    FrameField::maniment, FrameField::DirPlayer, FrameField::JoystickOnZero,
                    FrameField::source, FrameField::gManag, FrameField::Manager});
  f.add("SuperBullet1", SuperBullet1);
  f.add("SuperBullet2", SuperBullet2);
  f.add("BulletSpeed", BulletSpeed);
  f.add("Speed", Speed);
  describeFrame(f, {FrameField::Power, FrameField::rb});
  f.add("speed", speed);
  f.add("PowerAbility1", PowerAbility1);
  f.add("PowerAbility2", PowerAbility2);
  f.add("TimePortal", TimePortal);
  f.add("cue", cue);
}

void PortalGun::paintCue(Color c) {
  if (Sprite* s = cue.get()) s->color = c;
}

void PortalGun::onFixedStep() {
  countStep();
  Rigidbody* body = rb.get();
  if (body) {
    // Below kCarryFrom the constraints are cleared on each step, so a freeze put on the gun by
    // other code would not last.
    if (Cooldown >= kCarryFrom)
      body->movePosition(body->position() + Power * speed * stepLength());
    else
      body->setConstraints(constraint::kNone);
  }
  aimAndRemember();
  // Pulling at a point ahead of the gun turns it toward the aim.
  if (body)
    body->addForceAtPosition(direction * maniment,
                             object().position().xy() + direction * kHandleReach);
  chargeRule();
  fireIfChosen();
}

void PortalGun::firePower() {
  BulletSpeed.x = -Speed;
  GameObject* portal = nullptr;
  AudioSource* s = source.get();
  if (TimePortal != 0) {
    if (s) s->playOneShot(PowerAbility2);
    portal = SuperBullet1.get();
    // The turn passes before the portal is checked, so a missing portal still uses up its shot.
    TimePortal = 0;
  } else {
    if (s) s->playOneShot(PowerAbility1);
    portal = SuperBullet2.get();
    TimePortal = 1;
  }
  // A portal gone from the pool fires nothing; the cooldown stays spent.
  if (!portal) return;
  portal->setPosition(object().position().xy());
  // The impulse below is given in the portal's own axes, so this rotation decides where the shot
  // goes.
  portal->setRotation(object().rotation());
  portal->setActive(true);
  // Set after activation because onShow zeroes the lock-out. The larger value wins: 30 steps left
  // from a carry stay 30, while 0 becomes 6.
  if (Portal* p = portal->get<Portal>()) p->TimeRecup = std::max(p->TimeRecup, kMuzzleGrace);
  if (Rigidbody* b = portal->get<Rigidbody>()) {
    // A relaunched portal flies as a first shot does.
    b->setVelocity({});
    b->addImpulse(BulletSpeed, true);
  }
}

}  // namespace fm
