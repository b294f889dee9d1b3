// Bodies: Box2D bodies behind Rigidbody, their mass, constraints and the pose exchange with
// objects.
#include <box2d/box2d.h>

#include <algorithm>

#include "platform/physics_internal.h"
#include "platform/quote.h"

namespace fm {

using namespace physics_detail;

namespace detail {

// Counts the parents above the object: a root gives 0, a grandchild of a root gives 2. track
// stores the number in the node.
int PhysicsImpl::depthOf(const GameObject& o) {
  int d = 0;
  for (const GameObject* p = o.parent(); p; p = p->parent()) ++d;
  return d;
}

// Ties a node, its object and a Box2D body together. The body's user data holds the node's
// address, so the node must stay where it is until untrack. lastPos is read from the body, not the
// object: a body that createBody put at the origin, because its object is beyond the world, then
// shows a difference for syncNode to find.
void PhysicsImpl::track(BodyNode& n, b2Body* body, GameObject& o, Rigidbody* rb, Collider* own) {
  n.body = body;
  n.object = &o;
  n.rigidbody = rb;
  n.ownerCollider = own;
  n.lastPos = fromB2(body->GetPosition());
  n.lastRot = o.rotation();
  exchanged(n);
  n.depth = depthOf(o);
  n.serial = ++serial;
  n.tracked = true;
  body->GetUserData().pointer = reinterpret_cast<uintptr_t>(&n);
  nodes.push_back(&n);
  nodesDirty = true;
}

// Takes the node out of the list and clears n.body, but leaves the Box2D body alive. Callers keep
// their own copy of the pointer first and destroy the body afterwards. A second call does nothing.
void PhysicsImpl::untrack(BodyNode& n) {
  if (!n.tracked) return;
  nodes.erase(std::remove(nodes.begin(), nodes.end(), &n), nodes.end());
  n.tracked = false;
  n.body = nullptr;
}

// The new body has no fixtures and no node yet; the caller passes it to track. Object angles are
// in degrees, Box2D's in radians.
b2Body* PhysicsImpl::createBody(GameObject& o, b2BodyType type) {
  b2BodyDef def;
  def.type = type;
  Vec3 p = o.position();
  // Made inside the world; syncIn takes it out again if it is beyond.
  def.position = physics_limits::withinWorld(p.xy()) ? toB2(p.xy()) : b2Vec2(0.0f, 0.0f);
  def.angle = o.rotation() * kDegToRad;
  return world.CreateBody(&def);
}

// Gives the body of a Rigidbody, made on first need or switched back on after onHide. A dying
// Rigidbody gets null. A template or inactive object gets whatever body it already has, which may
// be null or disabled, so a non-null result does not mean a live body.
b2Body* PhysicsImpl::ensureBody(Rigidbody& rb) {
  if (rb.dying_) return nullptr;
  GameObject& o = rb.object();
  if (o.isTemplate() || !o.activeInHierarchy()) return rb.node_.body;
  if (!rb.node_.body) {
    rb.phys_ = this;
    b2Body* body = createBody(o, toB2(rb.type_));
    body->SetLinearDamping(rb.drag_);
    body->SetAngularDamping(rb.angularDrag_);
    body->SetGravityScale(rb.gravityScale_);
    body->SetBullet(rb.bullet_);
    // track comes before the three calls below, because each of them finds the body through
    // rb.node_.
    track(rb.node_, body, o, &rb, nullptr);
    applyMass(rb);
    applyConstraints(rb);
    applyStoredVelocity(rb);
  } else if (!rb.node_.body->IsEnabled()) {
    // The object may have moved while its body was off, so the body takes the object's present
    // pose, and lastPos and lastRot follow it.
    b2Body* body = rb.node_.body;
    body->SetEnabled(true);
    Vec2 p = o.position().xy();
    float r = o.rotation();
    if (!physics_limits::withinWorld(p)) p = fromB2(body->GetPosition());  // syncIn takes it out
    body->SetTransform(toB2(p), r * kDegToRad);
    rb.node_.lastPos = p;
    rb.node_.lastRot = r;
    exchanged(rb.node_);
    // The freeze joint still holds the old spot; without a new one it would pull the body back
    // there.
    if (rb.constraints_ & constraint::kFreezePosition) applyConstraints(rb);
    applyStoredVelocity(rb);
    body->SetAwake(true);
  }
  return rb.node_.body;
}

// Hands over the velocity that was set while there was no enabled body. The stored values are then
// zeroed, so that they are not applied a second time when the body is next switched on.
void PhysicsImpl::applyStoredVelocity(Rigidbody& rb) {
  b2Body* body = rb.node_.body;
  Vec2 v = maskVelocity(rb, rb.velocity_);
  float w = rb.freezeRotation() ? 0.0f : rb.angularVelocity_;
  body->SetLinearVelocity(toB2(v));
  body->SetAngularVelocity(w * kDegToRad);
  rb.velocity_ = {};
  rb.angularVelocity_ = 0.0f;
}

// Zeroes the frozen axes: with kFreezeX alone, (3, 4) becomes (0, 4).
Vec2 PhysicsImpl::maskVelocity(const Rigidbody& rb, Vec2 v) {
  if (rb.constraints_ & constraint::kFreezeX) v.x = 0.0f;
  if (rb.constraints_ & constraint::kFreezeY) v.y = 0.0f;
  return v;
}

// Gives the body the mass asked for while its shapes decide the centre and the spread. Solid
// fixtures have density 1, so a 2 by 1 box weighs 2; with mass_ at 6, k is 3 and the inertia is
// tripled too. Call it after each change of fixtures, since Box2D then computes the mass from
// density again.
void PhysicsImpl::applyMass(Rigidbody& rb) {
  b2Body* body = rb.node_.body;
  if (!body || body->GetType() != b2_dynamicBody) return;
  // Drops the mass set by an earlier call; otherwise GetMassData would return that one, with the
  // inertia and centre of the old shapes.
  body->ResetMassData();
  b2MassData md;
  body->GetMassData(&md);
  // Kept above zero, because Box2D turns a dynamic body's mass of zero or less into 1.
  float mass = std::max(rb.mass_, 1e-4f);
  if (md.mass > 0.0f) {
    float k = mass / md.mass;
    md.I *= k;
    md.mass = mass;
  } else {
    md.mass = mass;
    md.center.SetZero();
    md.I = mass * 0.1f;  // a body without solid shapes still turns
  }
  body->SetMassData(&md);
}

// Brings the body in line with constraints_: rotation through Box2D's fixed rotation flag,
// position through a joint to the anchor body. The joint is made anew on each call, at the body's
// present position, so code that moves a body with a frozen axis calls this afterwards.
void PhysicsImpl::applyConstraints(Rigidbody& rb) {
  b2Body* body = rb.node_.body;
  if (!body) return;
  bool fixedRot = rb.freezeRotation();
  if (body->IsFixedRotation() != fixedRot) {
    // SetFixedRotation zeroes the spin and recomputes the mass from the fixtures. Hence the spin
    // is saved here, and applyMass must follow.
    float w = body->GetAngularVelocity();
    body->SetFixedRotation(fixedRot);
    if (!fixedRot) body->SetAngularVelocity(w);
    applyMass(rb);
  }
  if (fixedRot) body->SetAngularVelocity(0.0f);
  if (rb.freezeJoint_) {
    b2Joint* j = rb.freezeJoint_.get();
    rb.freezeJoint_ = nullptr;
    world.DestroyJoint(j);
  }
  int pos = rb.constraints_ & constraint::kFreezePosition;
  rb.frozenAt_ = fromB2(body->GetPosition());
  body->SetLinearVelocity(toB2(maskVelocity(rb, fromB2(body->GetLinearVelocity()))));
  // A joint cannot hold a static or kinematic body, which has no finite mass, so for these the
  // freeze goes no further than the velocity mask above.
  if (!pos || body->GetType() != b2_dynamicBody) return;
  b2Joint* j = nullptr;
  // With both axes frozen, the revolute joint pins the point but lets the body turn; stopping the
  // turn is left to the fixed rotation flag.
  if (pos == constraint::kFreezePosition) {
    b2RevoluteJointDef def;
    def.Initialize(anchor, body, body->GetPosition());
    j = world.CreateJoint(&def);
  } else {
    // A wheel joint without spring: free along its axis, held across it.
    b2WheelJointDef def;
    // The axis is the direction that stays free: freezing x gives (0, 1), so the body can still
    // slide up and down.
    b2Vec2 axis = (pos == constraint::kFreezeX) ? b2Vec2(0.0f, 1.0f) : b2Vec2(1.0f, 0.0f);
    def.Initialize(anchor, body, body->GetPosition(), axis);
    def.stiffness = 0.0f;
    def.damping = 0.0f;
    j = world.CreateJoint(&def);
  }
  j->GetUserData().pointer = freezeTag(&rb);
  rb.freezeJoint_ = j;
}

// Removes the body of a Rigidbody for good. dying_ is set first, so that findBody passes over this
// Rigidbody and ensureBody makes no new body when the colliders are attached again. With reattach
// they move to the next Rigidbody above or to static bodies of their own.
void PhysicsImpl::destroyBody(Rigidbody& rb, bool reattach) {
  rb.dying_ = true;
  b2Body* body = rb.node_.body;
  if (!body) return;
  std::vector<Collider*> moved;
  // Fixtures go while the body still exists, since removeFixture reaches it through the fixture
  // and the node. The colliders are remembered because removeFixture clears host_, the one sign of
  // who sat here.
  for (Collider* c : colliders)
    if (c->host_.get() == &rb.node_) {
      removeFixture(*c);
      moved.push_back(c);
    }
  if (rb.freezeJoint_) {
    world.DestroyJoint(rb.freezeJoint_.get());
    rb.freezeJoint_ = nullptr;
  }
  untrack(rb.node_);
  world.DestroyBody(body);  // joints say goodbye
  if (reattach)
    for (Collider* c : moved)
      if (c->tracked_) attach(*c);
}

// Carries a pose set on the object over to its body. The turn is added to the body's own angle as
// a difference: from 350 to 10 degrees adds 20, not -340. Disabled bodies are left alone;
// ensureBody places them when they come back.
void PhysicsImpl::syncNode(BodyNode& n) {
  b2Body* body = n.body;
  if (!body || !body->IsEnabled()) return;
  if (n.object->poseKeptSince(n.exchangedAt)) return;
  Vec2 p = n.object->position().xy();
  float r = n.object->rotation();
  // The object was touched but stands where it was. Renewing the stamp lets the cheap test above
  // answer next time.
  if (p == n.lastPos && r == n.lastRot) {
    exchanged(n);
    return;
  }
  if (!physics_limits::withinWorld(p)) {
    leaveWorld(n, p);
    return;
  }
  // After a pure turn the body keeps its own position rather than getting the stored copy written
  // back.
  b2Vec2 bp = p == n.lastPos ? body->GetPosition() : toB2(p);
  // The shortest turn to the new angle: Box2D's angle is not wrapped, and
  // a jump of a whole turn would make joint limits unwind it.
  float ba = body->GetAngle() + wrapDegrees(r - n.lastRot) * kDegToRad;
  // SetTransform does not wake sleeping neighbours. A static body therefore wakes those resting on
  // it before it goes, while the contacts still exist, and those at the new place at the end.
  if (body->GetType() == b2_staticBody) wakeTouching(body);  // what it leaves
  body->SetTransform(bp, ba);
  n.lastPos = p;
  n.lastRot = r;
  exchanged(n);
  if (Rigidbody* rb = n.rigidbody) {
    // Pins the body at its new place; the old joint would drag it back.
    if (rb->constraints_ & constraint::kFreezePosition) applyConstraints(*rb);
    body->SetAwake(true);
  }
  if (body->GetType() == b2_staticBody) wakeAround(body);  // what it meets
}

// Switches the body off at once but only queues the object. Hiding it here could lead to
// Collider::onHide, which edits the nodes and colliders lists while a caller may be walking them;
// hideLeftWorld does it later.
void PhysicsImpl::leaveWorld(BodyNode& n, Vec2 at) {
  if (n.body) n.body->SetEnabled(false);
  ++leftWorldCount;
  leftWorld.emplace_back(n.object);
  char where[64];
  std::snprintf(where, sizeof where, "(%g, %g)", static_cast<double>(at.x),
                static_cast<double>(at.y));
  n.object->world().services().log.write("body " + quoteName(n.object->name()) +
                                         " left the world at " + where + ": hidden");
}

// The swap comes before the loop, so an object that leaves the world during setActive lands in the
// emptied leftWorld and waits for the next call. Objects destroyed since they were queued give
// null and are skipped. justLeftWorld keeps this batch until the next call.
void PhysicsImpl::hideLeftWorld() {
  justLeftWorld.clear();
  justLeftWorld.swap(leftWorld);
  for (ObjectRef& r : justLeftWorld)
    if (GameObject* o = r.get()) o->setActive(false);
}

}  // namespace detail

using detail::PhysicsImpl;

const char* bodyTypeName(BodyType t) {
  switch (t) {
    case BodyType::Kinematic:
      return "kinematic";
    case BodyType::Static:
      return "static";
    default:
      return "dynamic";
  }
}

// Matches the exact lower-case names that bodyTypeName gives. On false, out is left untouched.
bool bodyTypeFromName(std::string_view name, BodyType& out) {
  if (name == "dynamic") {
    out = BodyType::Dynamic;
  } else if (name == "kinematic") {
    out = BodyType::Kinematic;
  } else if (name == "static") {
    out = BodyType::Static;
  } else {
    return false;
  }
  return true;
}

// =============================================================== Rigidbody

Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o),
      type_(o.type_),
      mass_(o.mass_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      gravityScale_(o.gravityScale_),
      bullet_(o.bullet_),
      constraints_(o.constraints_),
      velocity_(o.velocity()),
      angularVelocity_(o.angularVelocity()) {}

// After onDestroy the node has no body and nothing happens here. If the body is still there, it
// goes without its colliders being attached elsewhere.
Rigidbody::~Rigidbody() {
  if (phys_ && node_.body) phys_->destroyBody(*this, false);
}

// SetType recomputes the mass from the fixtures, so the chosen mass is put back. applyConstraints
// then makes or drops the freeze joint, which only a dynamic body has. Without a body the type
// just waits for ensureBody.
void Rigidbody::setBodyType(BodyType t) {
  if (type_ == t) return;
  type_ = t;
  b2Body* body = node_.body;
  if (!body) return;
  body->SetType(toB2(t));
  phys_->applyMass(*this);
  phys_->applyConstraints(*this);
}

using physics_limits::logRefusal;
using physics_limits::valueText;

// A value out of range is logged and the old mass stays. Zero is accepted but raised to kMinMass.
void Rigidbody::setMass(float kg) {
  if (!physics_limits::within(kg, 0.0f, physics_limits::kMaxMass)) {
    logRefusal(*this, "mass", valueText(kg), 0.0f, physics_limits::kMaxMass);
    return;
  }
  mass_ = std::max(kg, physics_limits::kMinMass);
  if (phys_) phys_->applyMass(*this);
}

// Infinite and NaN values are ignored and negative ones become 0. The field is kept as well,
// because ensureBody copies it into a new body.
void Rigidbody::setDrag(float d) {
  if (!std::isfinite(d)) return;
  drag_ = std::max(d, 0.0f);
  if (node_.body) node_.body->SetLinearDamping(drag_);
}

void Rigidbody::setAngularDrag(float d) {
  if (!std::isfinite(d)) return;
  angularDrag_ = std::max(d, 0.0f);
  if (node_.body) node_.body->SetAngularDamping(angularDrag_);
}

void Rigidbody::setGravityScale(float s) {
  using physics_limits::kMaxGravityScale;
  if (!physics_limits::within(s, -kMaxGravityScale, kMaxGravityScale)) {
    logRefusal(*this, "gravity scale", valueText(s), -kMaxGravityScale, kMaxGravityScale);
    return;
  }
  gravityScale_ = s;
  if (node_.body) {
    node_.body->SetGravityScale(s);
    // A sleeping body is not integrated, so it would not react to the new gravity until something
    // else woke it.
    node_.body->SetAwake(true);
  }
}

void Rigidbody::setBullet(bool on) {
  bullet_ = on;
  if (node_.body) node_.body->SetBullet(on);
}

// Unknown bits are dropped. The object's pose goes to the body first: an object moved and then
// frozen in the same breath must be pinned at the new place, not where its body still was.
void Rigidbody::setConstraints(int bits) {
  bits &= constraint::kFreezeAll;
  if (constraints_ == bits) return;
  constraints_ = bits;
  if (phys_ && node_.body) {
    phys_->syncNode(node_);
    phys_->applyConstraints(*this);
  }
}

// Changes one bit and keeps the others; setConstraints returns early if the bit already stood that
// way.
void Rigidbody::setFreezeX(bool on) {
  setConstraints(on ? constraints_ | constraint::kFreezeX : constraints_ & ~constraint::kFreezeX);
}
void Rigidbody::setFreezeY(bool on) {
  setConstraints(on ? constraints_ | constraint::kFreezeY : constraints_ & ~constraint::kFreezeY);
}
void Rigidbody::setFreezeRotation(bool on) {
  setConstraints(on ? constraints_ | constraint::kFreezeRotation
                    : constraints_ & ~constraint::kFreezeRotation);
}

// Without an enabled body the answer is the stored velocity, which applyStoredVelocity hands over
// later.
Vec2 Rigidbody::velocity() const {
  b2Body* body = node_.body;
  if (!body || !body->IsEnabled()) return velocity_;
  return fromB2(body->GetLinearVelocity());
}

void Rigidbody::setVelocity(Vec2 v) {
  using physics_limits::kMaxSpeed;
  if (!physics_limits::within(v.x, -kMaxSpeed, kMaxSpeed) ||
      !physics_limits::within(v.y, -kMaxSpeed, kMaxSpeed)) {
    logRefusal(*this, "velocity", valueText(v), -kMaxSpeed, kMaxSpeed);
    return;
  }
  b2Body* body = node_.body;
  if (!body || !body->IsEnabled()) {
    // Stored without the mask, since the constraints may change before the body is switched on;
    // applyStoredVelocity masks it then.
    velocity_ = v;
    return;
  }
  body->SetLinearVelocity(toB2(detail::PhysicsImpl::maskVelocity(*this, v)));
}

// Degrees per second outside, radians per second in Box2D: a body turning at 3.14 reports about
// 180.
float Rigidbody::angularVelocity() const {
  b2Body* body = node_.body;
  if (!body || !body->IsEnabled()) return angularVelocity_;
  return body->GetAngularVelocity() * kRadToDeg;
}

void Rigidbody::setAngularVelocity(float w) {
  using physics_limits::kMaxAngularSpeed;
  if (!physics_limits::within(w, -kMaxAngularSpeed, kMaxAngularSpeed)) {
    logRefusal(*this, "angular velocity", valueText(w), -kMaxAngularSpeed, kMaxAngularSpeed);
    return;
  }
  b2Body* body = node_.body;
  if (!body || !body->IsEnabled()) {
    angularVelocity_ = w;
    return;
  }
  body->SetAngularVelocity(freezeRotation() ? 0.0f : w * kDegToRad);
}

// Adds the part that comes from spin about the centre of mass. At 180 degrees per second, a point
// 2 units to the right of the centre gains about (0, 6.28). Without an enabled body the stored
// linear velocity is returned, spin left out.
Vec2 Rigidbody::pointVelocity(Vec2 p) const {
  b2Body* body = node_.body;
  if (!body || !body->IsEnabled()) return velocity_;
  return fromB2(body->GetLinearVelocityFromWorldPoint(toB2(p)));
}

// syncMoved runs before the body is read, so this getter can write to the node; hence the cast.
// Without an enabled body the object's own pose is the answer.
Vec2 Rigidbody::position() const {
  b2Body* body = node_.body;
  if (!body || !body->IsEnabled() || !phys_) return object().position().xy();
  phys_->syncMoved(const_cast<detail::BodyNode&>(node_));
  return fromB2(body->GetPosition());
}

// The result is not wrapped: after two full turns the body can report 720.
float Rigidbody::rotation() const {
  b2Body* body = node_.body;
  if (!body || !body->IsEnabled() || !phys_) return object().rotation();
  phys_->syncMoved(const_cast<detail::BodyNode&>(node_));
  return body->GetAngle() * kRadToDeg;
}

Vec2 Rigidbody::worldCenterOfMass() const {
  b2Body* body = node_.body;
  if (!body || !body->IsEnabled() || !phys_) return object().position().xy();
  phys_->syncMoved(const_cast<detail::BodyNode&>(node_));
  return fromB2(body->GetWorldCenter());
}

// Only notes the target; neither object nor body moves here. A later call replaces the target, and
// hiding the object drops it.
void Rigidbody::movePosition(Vec2 p) {
  if (!physics_limits::withinWorld(p)) {
    logRefusal(*this, "move to", valueText(p), -physics_limits::kWorldBound,
               physics_limits::kWorldBound);
    return;
  }
  movePos_ = p;
  hasMovePos_ = true;
}

void Rigidbody::moveRotation(float deg) {
  if (!std::isfinite(deg)) return;
  moveRot_ = deg;
  hasMoveRot_ = true;
}

namespace {
// The body if it exists and is enabled, else null. Forces and impulses on a hidden or bodiless
// Rigidbody are therefore dropped, not stored as velocities are.
b2Body* live(const detail::BodyNode& n) { return n.body && n.body->IsEnabled() ? n.body : nullptr; }
// One NaN or infinite component would spread through the solver to whatever the body touches.
bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

// With bodyAxes the force turns with the body: (1, 0) on a body turned by 90 degrees pushes along
// (0, 1) in the world. The force acts during the next step, and a sleeping body is woken.
void Rigidbody::addForce(Vec2 f, bool bodyAxes) {
  b2Body* body = live(node_);
  if (!body || !finite(f)) return;
  b2Vec2 w = bodyAxes ? body->GetWorldVector(toB2(f)) : toB2(f);
  body->ApplyForceToCenter(w, true);
}

void Rigidbody::addForceAtPosition(Vec2 f, Vec2 p) {
  b2Body* body = live(node_);
  if (!body || !finite(f) || !finite(p)) return;
  // The torque depends on the distance from the point to the centre of mass, so the body must be
  // in its current place before the force is applied.
  phys_->syncMoved(node_);
  body->ApplyForce(toB2(f), toB2(p), true);
}

void Rigidbody::addTorque(float t) {
  b2Body* body = live(node_);
  if (!body || !std::isfinite(t)) return;
  body->ApplyTorque(t, true);
}

void Rigidbody::addImpulse(Vec2 j, bool bodyAxes) {
  b2Body* body = live(node_);
  if (!body || !finite(j)) return;
  if (bodyAxes) phys_->syncMoved(node_);
  b2Vec2 w = bodyAxes ? body->GetWorldVector(toB2(j)) : toB2(j);
  body->ApplyLinearImpulseToCenter(w, true);
  // An impulse changes the velocity at once, frozen axes included. Passing the result through
  // setVelocity masks those axes again.
  if (constraints_) setVelocity(fromB2(body->GetLinearVelocity()));
}

void Rigidbody::addImpulseAtPosition(Vec2 j, Vec2 p) {
  b2Body* body = live(node_);
  if (!body || !finite(j) || !finite(p)) return;
  phys_->syncMoved(node_);
  body->ApplyLinearImpulse(toB2(j), toB2(p), true);
  if (constraints_) {
    setVelocity(fromB2(body->GetLinearVelocity()));
    if (freezeRotation()) body->SetAngularVelocity(0.0f);
  }
}

// Needs no mask: with fixed rotation the inverse inertia is zero, so the impulse adds no spin.
void Rigidbody::addAngularImpulse(float t) {
  b2Body* body = live(node_);
  if (!body || !std::isfinite(t)) return;
  body->ApplyAngularImpulse(t, true);
}

bool Rigidbody::simulated() const { return live(node_) != nullptr; }

bool Rigidbody::isAwake() const {
  b2Body* body = live(node_);
  return body && body->IsAwake();
}

void Rigidbody::wakeUp() {
  if (b2Body* body = live(node_)) body->SetAwake(true);
}

void Rigidbody::onShow() {
  PhysicsImpl& m = world().physics().impl();
  if (!m.ensureBody(*this)) return;
  // Colliders below that sat on another body (or their own) come here.
  std::vector<Collider*> below;
  for (Collider* c : m.colliders)
    for (const GameObject* x = &c->object(); x; x = x->parent())
      if (x == &object()) {
        below.push_back(c);
        break;
      }
  // These are just candidates. attach looks for the nearest Rigidbody again, so a collider below a
  // nearer one stays with that one.
  for (Collider* c : below)
    if (c->tracked_ && c->host_.get() != &node_) m.attach(*c);
}

// Disabling the component alone leaves the body running. When the object itself is hidden, the
// body is switched off but kept, and stored motion and pending moves are cleared, so it comes back
// at rest unless a velocity is set meanwhile.
void Rigidbody::onHide() {
  if (object().activeInHierarchy() && !object().pendingDestroy()) return;  // just disabled
  b2Body* body = node_.body;
  if (!body) return;
  body->SetEnabled(false);  // joints stay
  velocity_ = {};
  angularVelocity_ = 0.0f;
  hasMovePos_ = hasMoveRot_ = false;
}

// Passes true because the objects below may live on, and their colliders need another body. dying_
// is also set for a Rigidbody that never had a body, so that findBody skips it.
void Rigidbody::onDestroy() {
  if (phys_) phys_->destroyBody(*this, true);
  dying_ = true;
}

// Setters return an empty string on success and an error text otherwise. Ranges are tested here
// before the C++ setters are called, because those only log a refusal and return nothing the
// caller could report.
void Rigidbody::describe(Fields& f) {
  using namespace physics_limits;
  vec2Prop(
      f, "velocity", [this] { return velocity(); },
      [this](Vec2 v) -> std::string {
        if (!within(v.x, -kMaxSpeed, kMaxSpeed) || !within(v.y, -kMaxSpeed, kMaxSpeed))
          return "expected each component " + rangeText(-kMaxSpeed, kMaxSpeed);
        setVelocity(v);
        return {};
      });
  floatProp(
      f, "angularVelocity", [this] { return angularVelocity(); },
      [this](float v) -> std::string {
        if (!within(v, -kMaxAngularSpeed, kMaxAngularSpeed))
          return "expected " + rangeText(-kMaxAngularSpeed, kMaxAngularSpeed);
        setAngularVelocity(v);
        return {};
      });
  f.addProperty(
      "constraints", FieldKind::Int, [this] { return Value(constraints_); },
      [this](const Value& v) -> std::string {
        int bits = 0;
        std::string err = readInt(v, bits);
        if (!err.empty()) return err;
        // Refused here, whereas setConstraints would silently drop the extra bits.
        if (bits < 0 || bits > constraint::kFreezeAll) return "expected constraint bits 0-7";
        setConstraints(bits);
        return {};
      });
  boolProp(
      f, "freezeX", [this] { return freezeX(); }, [this](bool on) { setFreezeX(on); });
  boolProp(
      f, "freezeY", [this] { return freezeY(); }, [this](bool on) { setFreezeY(on); });
  boolProp(
      f, "freezeRotation", [this] { return freezeRotation(); },
      [this](bool on) { setFreezeRotation(on); });
  f.addProperty(
      "bodyType", FieldKind::String, [this] { return Value(bodyTypeName(type_)); },
      [this](const Value& v) -> std::string {
        auto* s = std::get_if<std::string>(&v.v);
        BodyType t;
        // t gets a value only when the name is known; the order of the tests keeps it from being
        // read otherwise.
        if (!s || !bodyTypeFromName(*s, t)) return "expected dynamic, kinematic or static";
        setBodyType(t);
        return {};
      });
  floatProp(
      f, "mass", [this] { return mass_; },
      [this](float v) -> std::string {
        if (!within(v, 0.0f, kMaxMass)) return "expected a mass " + rangeText(0.0f, kMaxMass);
        setMass(v);
        return {};
      });
  floatProp(
      f, "drag", [this] { return drag_; }, [this](float v) { setDrag(v); });
  floatProp(
      f, "angularDrag", [this] { return angularDrag_; }, [this](float v) { setAngularDrag(v); });
  floatProp(
      f, "gravityScale", [this] { return gravityScale_; },
      [this](float v) -> std::string {
        if (!within(v, -kMaxGravityScale, kMaxGravityScale))
          return "expected " + rangeText(-kMaxGravityScale, kMaxGravityScale);
        setGravityScale(v);
        return {};
      });
  boolProp(
      f, "bullet", [this] { return bullet_; }, [this](bool on) { setBullet(on); });
  // Has a getter but no setter.
  f.addProperty("simulated", FieldKind::Bool, [this] { return Value(simulated()); });
}

}  // namespace fm

namespace fm::physics_limits {

// %g keeps six significant digits, so 1234567 is shown as 1.23457e+06, and the longest result fits
// the buffer easily.
std::string valueText(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

std::string valueText(Vec2 v) {
  // Appended piece by piece: GCC 12 warns falsely about "(" + string.
  std::string out = "(";
  out += valueText(v.x);
  out += ", ";
  out += valueText(v.y);
  out += ')';
  return out;
}

std::string rangeText(float lo, float hi) {
  return "from " + valueText(lo) + " to " + valueText(hi);
}

// Only writes the line; the calling setter must return by itself to keep its old value.
void logRefusal(const Component& c, const char* what, const std::string& value, float lo,
                float hi) {
  c.world().services().log.write(std::string(c.typeName()) + " on " + quoteName(c.object().name()) +
                                 ": refused " + what + " " + value + " (accepted " +
                                 rangeText(lo, hi) + ")");
}

}  // namespace fm::physics_limits
