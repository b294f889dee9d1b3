/*
 * Supplies the building steps that hand-held weapons share, and a way to run a function on a
 * component when the match ends. The builders add bodies, hinges and hidden helper objects for the
 * mount's side, and the two hinge builders return null when there is nothing to hold the weapon.
 * The match-end entries sit in the shared endGameHandle list and refer to their component by id,
 * so an entry can outlive its component without harm.
 */
#include "weapons/melee/melee_parts.h"

#include <algorithm>

#include "combat/collision_weapon.h"
#include "fighter/destroy_in_time.h"
#include "match/effacable.h"
#include "settings/common_handler.h"
#include "weapons/effects.h"
#include "weapons/explosion.h"

namespace fm::melee_parts {

using namespace weapon_mount;

namespace {
// Layer numbers, not masks: addKnockBack shifts 1 by them, giving 256 for layer 8 and 2048 for
// layer 11.
constexpr int kBlueBodyLayer = 8;
constexpr int kRedBodyLayer = 11;
}  // namespace

Rigidbody& addHeldBody(GameObject& o, float mass, float angularDrag) {
  auto& body = o.add<Rigidbody>();
  body.setMass(mass);
  body.setAngularDrag(angularDrag);
  body.setGravityScale(0.0f);
  return body;
}

HingeJoint* holdAt(GameObject& weapon, GameObject* holder, Vec2 anchor) {
  Rigidbody* holderBody = holder ? holder->get<Rigidbody>() : nullptr;
  if (!holderBody) return nullptr;
  auto& hinge = weapon.add<HingeJoint>();
  hinge.setConnectedBody(holderBody);
  // Automatic placement is turned off so that the explicit (0, 0), the holder's centre, is kept.
  hinge.setAutoConfigureConnectedAnchor(false);
  hinge.setConnectedAnchor({0.0f, 0.0f});
  hinge.setAnchor(anchor);
  return &hinge;
}

HingeJoint* holdInArm(GameObject& weapon, GameObject* forearm, GameObject* hand, Vec2 anchor,
                      float play) {
  Rigidbody* armBody = forearm ? forearm->get<Rigidbody>() : nullptr;
  if (!armBody || !hand) return nullptr;
  // The rotation must come first, because toWorldDirection turns the anchor by it. At rotation 0
  // an anchor of (0, -1) puts the weapon's origin one unit above the hand.
  weapon.setRotation(forearm->rotation());
  weapon.setPosition(hand->position().xy() - weapon.toWorldDirection(anchor));
  auto& hinge = weapon.add<HingeJoint>();
  hinge.setConnectedBody(armBody);
  hinge.setAnchor(anchor);
  hinge.setUseLimits(true);
  hinge.setLimits(-play, play);
  return &hinge;
}

GameObject& secondObject(World& w, const WeaponMount& m, GameObject* parent,
                         const std::string& name) {
  GameObject& o = w.create(name, parent ? parent : m.root.get());
  o.setActive(false);
  o.setLayer(weaponLayer(m.red));
  o.add<Effacable>();
  return o;
}

GameObject* fighterPart(const WeaponMount& m, const char* blue, const char* red) {
  GameObject* root = m.root.get();
  return root ? root->descendant(m.red ? red : blue) : nullptr;
}

GameObject& addBlast(World& w, const WeaponMount& m, GameObject& holder, const char* stem) {
  ExplosionLook look;
  look.red = m.red;
  look.damage = 0.1f;
  look.lifetime = 20;
  Ref<Rigidbody> opposing;
  if (GameObject* ob = opposingBody(w, m).get()) opposing = ob->get<Rigidbody>();
  GameObject& blast =
      weapon_effects::buildExplosion(w, sideName(stem, m.red), look, opposingBar(w, m), opposing);
  blast.setParent(&holder, true);
  return blast;
}

RadialForceField& addKnockBack(World& w, const WeaponMount& m, GameObject& holder, int steps,
                               bool ownBody) {
  GameObject& push = w.create("KnockBack", &holder);
  push.setActive(false);
  push.setLayer(weaponLayer(m.red));
  if (ownBody) push.add<Rigidbody>().setBodyType(BodyType::Kinematic);
  auto& field = push.add<RadialForceField>();
  // Picks the other side's layer: a red wielder pushes blue bodies, and a blue one red bodies.
  field.setMask(1u << (m.red ? kBlueBodyLayer : kRedBodyLayer));
  push.add<CircleCollider>().setTrigger(true);
  push.add<DestroyInTime>().timeToDesactive = steps;
  return field;
}

namespace {

// A named entry type, so that entries can be told apart and dropped.
struct MatchEndHook {
  ComponentId owner;
  void (*run)(Component&);
  void operator()() const {
    if (Component* c = detail::lookupComponent(owner)) run(*c);
  }
};

// Drops the entries of `owner` and of components gone with earlier scenes.
void dropMatchEnd(ComponentId owner) {
  std::erase_if(CommonHandler::Instance().endGameHandle, [owner](const std::function<void()>& f) {
    const MatchEndHook* h = f.target<MatchEndHook>();
    // target() gives null for entries of another type, so callbacks registered by other code stay
    // in the list.
    return h && (h->owner == owner || !detail::lookupComponent(h->owner));
  });
}

}  // namespace

void onMatchEnd(Component& owner, void (*run)(Component&)) {
  // Dropping first leaves one entry per component; a second call replaces the earlier `run`
  // instead of adding to it.
  dropMatchEnd(owner.componentId());
  CommonHandler::Instance().endGameHandle.push_back(MatchEndHook{owner.componentId(), run});
}

void forgetMatchEnd(const Component& owner) { dropMatchEnd(owner.componentId()); }

void releaseToRoot(const ObjectRef& thrown) {
  // The parent check makes a repeated call harmless, as does an empty reference.
  if (GameObject* o = thrown.get(); o && o->parent()) o->setParent(nullptr, true);
}

}  // namespace fm::melee_parts
