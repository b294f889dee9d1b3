// The bare-Box2D yardstick for the step benchmark: the same kind of
// bodies, shapes and joints the engine makes, with nothing around them.
#include <box2d/box2d.h>

#include <vector>

#include "platform/physics.h"

namespace fm {

// The world owns the bodies; the vector holds plain pointers in creation order. Nothing here
// removes a body, so an index returned by addBody stays valid as long as the scene does.
struct BareBox2D::Impl {
  b2World world{b2Vec2(0.0f, -9.81f)};
  std::vector<b2Body*> bodies;
};

BareBox2D::BareBox2D() : impl_(std::make_unique<Impl>()) {}
BareBox2D::~BareBox2D() = default;

// Gives the body a single fixture, whose density is chosen so that a dynamic body weighs `mass`.
// The local shapes may go out of scope because CreateFixture clones the one it is given.
int BareBox2D::addBody(Vec2 position, bool dynamic, Vec2 boxSize, float circleRadius, float mass,
                       int group) {
  b2BodyDef def;
  def.type = dynamic ? b2_dynamicBody : b2_staticBody;
  def.position.Set(position.x, position.y);
  def.angularDamping = 0.05f;  // the engine's default angular drag
  b2Body* body = impl_->world.CreateBody(&def);
  b2PolygonShape box;
  b2CircleShape circle;
  float area = 0.0f;
  if (circleRadius > 0.0f) {
    circle.m_radius = circleRadius;
    area = kPi * circleRadius * circleRadius;
  } else {
    // SetAsBox takes half extents: a 2 by 1 box passes 1 and 0.5, while its area below uses the
    // full sides.
    box.SetAsBox(boxSize.x * 0.5f, boxSize.y * 0.5f);
    area = boxSize.x * boxSize.y;
  }
  b2FixtureDef fd;
  fd.shape = circleRadius > 0.0f ? static_cast<const b2Shape*>(&circle) : &box;
  // A 2 by 1 box of mass 4 has area 2, so its density is 2. A zero area falls back to density 1
  // instead of dividing by zero.
  fd.density = area > 0.0f ? mass / area : 1.0f;
  fd.friction = 0.4f;
  fd.filter.groupIndex = static_cast<int16>(group);
  body->CreateFixture(&fd);
  impl_->bodies.push_back(body);
  return static_cast<int>(impl_->bodies.size()) - 1;
}

// Both indices must come from addBody; they are not checked. Initialize takes the current relative
// angle as zero, so the limits count from the pose at this call and measure b's turn relative to
// a.
void BareBox2D::addHinge(int a, int b, Vec2 anchor, float lowerDeg, float upperDeg) {
  b2RevoluteJointDef def;
  def.Initialize(impl_->bodies[static_cast<size_t>(a)], impl_->bodies[static_cast<size_t>(b)],
                 b2Vec2(anchor.x, anchor.y));
  def.enableLimit = true;
  def.lowerAngle = lowerDeg * kDegToRad;
  def.upperAngle = upperDeg * kDegToRad;
  impl_->world.CreateJoint(&def);
}

void BareBox2D::addForce(int body, Vec2 force) {
  // The flag wakes a sleeping body, which would otherwise ignore the force. Box2D clears forces
  // after a step, so a lasting push must be added again before each one.
  impl_->bodies[static_cast<size_t>(body)]->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
}

// The iteration counts equal the defaults of PhysicsWorld, keeping the solver effort comparable.
// Change them together.
void BareBox2D::step(float dt) { impl_->world.Step(dt, 8, 3); }

Vec2 BareBox2D::position(int body) const {
  const b2Vec2& p = impl_->bodies[static_cast<size_t>(body)]->GetPosition();
  return {p.x, p.y};
}

int BareBox2D::bodyCount() const { return static_cast<int>(impl_->bodies.size()); }

}  // namespace fm

// ------------------------------------------------------------- BareMirror

#include "platform/physics_internal.h"

namespace fm {

namespace {

// How a fixture of the copy meets others: its layer, and the layers it
// meets (the collision matrix row, or a force field's mask).
struct Meeting {
  int layer = -1;  // -1: not one of the engine's colliders
  bool field = false;
  std::uint32_t mask = 0;
};

// The engine's own decision, from a table made when the copy is made, so
// it costs what Box2D's default filter costs.
struct MirrorFilter : b2ContactFilter {
  std::vector<Meeting> meetings;
  static bool meets(std::uint32_t mask, int layer) {
    // The range check comes before the shift, since shifting a 32-bit mask by a negative amount or
    // by 32 is undefined. With mask 5 (bits 0 and 2), layer 2 meets and layer 1 does not.
    return layer >= 0 && layer < kLayerCount && ((mask >> layer) & 1u);
  }
  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
    // In the copy, a fixture's user data is an index into this table, not a Collider pointer as in
    // the source. An index stays good when the vector grows.
    const Meeting& a = meetings[fa->GetUserData().pointer];
    const Meeting& b = meetings[fb->GetUserData().pointer];
    if (a.layer < 0 || b.layer < 0) return true;
    // One willing field is enough: a field with mask 8 meets a collider on layer 3 whatever that
    // collider's matrix row says. Between two ordinary colliders one row is enough, because the
    // matrix is symmetric.
    if (a.field || b.field)
      return (a.field && meets(a.mask, b.layer)) || (b.field && meets(b.mask, a.layer));
    return meets(a.mask, b.layer);
  }
};

// Local anchors and the reference angle are copied directly rather than through Initialize, which
// would take the current pose as the new zero and shift the limits. Getters and definitions both
// use radians, so nothing is converted.
b2Joint* copyJoint(b2World& to, b2Joint& j, b2Body* a, b2Body* b) {
  switch (j.GetType()) {
    case e_revoluteJoint: {
      auto& r = static_cast<b2RevoluteJoint&>(j);
      b2RevoluteJointDef d;
      d.bodyA = a;
      d.bodyB = b;
      d.localAnchorA = r.GetLocalAnchorA();
      d.localAnchorB = r.GetLocalAnchorB();
      d.referenceAngle = r.GetReferenceAngle();
      d.enableLimit = r.IsLimitEnabled();
      d.lowerAngle = r.GetLowerLimit();
      d.upperAngle = r.GetUpperLimit();
      d.enableMotor = r.IsMotorEnabled();
      d.motorSpeed = r.GetMotorSpeed();
      d.maxMotorTorque = r.GetMaxMotorTorque();
      d.collideConnected = r.GetCollideConnected();
      return to.CreateJoint(&d);
    }
    case e_distanceJoint: {
      auto& r = static_cast<b2DistanceJoint&>(j);
      b2DistanceJointDef d;
      d.bodyA = a;
      d.bodyB = b;
      d.localAnchorA = r.GetLocalAnchorA();
      d.localAnchorB = r.GetLocalAnchorB();
      d.length = r.GetLength();
      d.minLength = r.GetMinLength();
      d.maxLength = r.GetMaxLength();
      d.stiffness = r.GetStiffness();
      d.damping = r.GetDamping();
      d.collideConnected = r.GetCollideConnected();
      return to.CreateJoint(&d);
    }
    case e_wheelJoint: {
      auto& r = static_cast<b2WheelJoint&>(j);
      b2WheelJointDef d;
      d.bodyA = a;
      d.bodyB = b;
      d.localAnchorA = r.GetLocalAnchorA();
      d.localAnchorB = r.GetLocalAnchorB();
      d.localAxisA = r.GetLocalAxisA();
      d.enableLimit = r.IsLimitEnabled();
      d.lowerTranslation = r.GetLowerLimit();
      d.upperTranslation = r.GetUpperLimit();
      d.enableMotor = r.IsMotorEnabled();
      d.motorSpeed = r.GetMotorSpeed();
      d.maxMotorTorque = r.GetMaxMotorTorque();
      d.stiffness = r.GetStiffness();
      d.damping = r.GetDamping();
      d.collideConnected = r.GetCollideConnected();
      return to.CreateJoint(&d);
    }
    default:
      return nullptr;  // the engine makes no other kind
  }
}

// Walks all bodies, disabled ones included, so the cost grows with bodies plus fixtures.
int fixtureCount(b2World& w) {
  int n = 0;
  for (b2Body* b = w.GetBodyList(); b; b = b->GetNext())
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++n;
  return n;
}

}  // namespace

struct BareMirror::Impl {
  // Held by reference: the source world must outlive the mirror.
  PhysicsWorld& source;
  std::unique_ptr<b2World> world;
  MirrorFilter filter;
  // Source and copy, body by body in the source's list order.
  std::vector<b2Body*> from;
  // from[i], to[i] and enabled[i] describe the same body. The pairing is needed because Box2D puts
  // new bodies at the head of its list, so the copy's own list runs in the opposite order.
  std::vector<b2Body*> to;
  int fixtures = 0;
  int joints = 0;
  std::vector<bool> enabled;
  explicit Impl(PhysicsWorld& s) : source(s) {}
  b2World& src() const { return source.impl().world; }
};

BareMirror::BareMirror(PhysicsWorld& source) : impl_(std::make_unique<Impl>(source)) {
  copyWorld();
}

BareMirror::~BareMirror() = default;

void BareMirror::copyWorld() {
  Impl& m = *impl_;
  b2World& src = m.src();
  // Replacing the world frees the previous copy with its bodies and joints, so pointers into it
  // must not be kept across this call.
  m.world = std::make_unique<b2World>(src.GetGravity());
  m.world->SetContactFilter(&m.filter);
  m.filter.meetings.clear();
  m.from.clear();
  m.to.clear();
  m.enabled.clear();
  for (b2Body* b = src.GetBodyList(); b; b = b->GetNext()) {
    b2BodyDef def;
    def.type = b->GetType();
    def.position = b->GetPosition();
    def.angle = b->GetAngle();
    def.linearVelocity = b->GetLinearVelocity();
    def.angularVelocity = b->GetAngularVelocity();
    def.linearDamping = b->GetLinearDamping();
    def.angularDamping = b->GetAngularDamping();
    def.allowSleep = b->IsSleepingAllowed();
    def.awake = b->IsAwake();
    def.fixedRotation = b->IsFixedRotation();
    def.bullet = b->IsBullet();
    def.enabled = b->IsEnabled();
    def.gravityScale = b->GetGravityScale();
    b2Body* copy = m.world->CreateBody(&def);
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      b2FixtureDef fd;
      fd.shape = f->GetShape();
      fd.friction = f->GetFriction();
      fd.restitution = f->GetRestitution();
      fd.restitutionThreshold = f->GetRestitutionThreshold();
      fd.density = f->GetDensity();
      fd.isSensor = f->IsSensor();
      // Taken before the push, so the size is the index of the entry about to be added. Fixtures
      // without a collider keep the default entry, layer -1, and the filter lets them meet
      // everything.
      fd.userData.pointer = m.filter.meetings.size();
      m.filter.meetings.push_back({});
      if (const auto* c = reinterpret_cast<const Collider*>(f->GetUserData().pointer)) {
        detail::PhysicsImpl& engine = m.source.impl();
        // Layer and mask are read once here; later changes in the source reach the copy only
        // through another copyWorld.
        m.filter.meetings.back() = {engine.layerOf(*c), engine.isFieldShape(*c),
                                    engine.meetMask(*c)};
      }
      copy->CreateFixture(&fd);
    }
    // Must follow the fixtures, as adding one with density recomputes the body's mass and would
    // overwrite the values set here.
    if (b->GetType() == b2_dynamicBody) {
      b2MassData md;
      b->GetMassData(&md);
      copy->SetMassData(&md);
    }
    m.from.push_back(b);
    m.to.push_back(copy);
    m.enabled.push_back(b->IsEnabled());
  }
  // A linear search for each joint end, run only while copying. Joints come after the body loop
  // because both ends need their copies first.
  auto copyOf = [&](b2Body* b) -> b2Body* {
    for (size_t i = 0; i < m.from.size(); ++i)
      if (m.from[i] == b) return m.to[i];
    return nullptr;
  };
  m.joints = 0;
  for (b2Joint* j = src.GetJointList(); j; j = j->GetNext()) {
    copyJoint(*m.world, *j, copyOf(j->GetBodyA()), copyOf(j->GetBodyB()));
    ++m.joints;
  }
  m.fixtures = fixtureCount(src);
}

// Compares addresses and never dereferences `from`, so it can be asked even after the source has
// destroyed bodies. Ask it before copyVelocities, which does read through those pointers.
bool BareMirror::matchesSource() const {
  const Impl& m = *impl_;
  b2World& src = m.src();
  // Equal body counts also keep the index below within `from` and `enabled`.
  if (src.GetBodyCount() != static_cast<int>(m.from.size()) || src.GetJointCount() != m.joints)
    return false;
  size_t i = 0;
  // Hiding an object switches its body off without changing the counts, so the enabled state is
  // compared too.
  for (b2Body* b = src.GetBodyList(); b; b = b->GetNext(), ++i)
    if (b != m.from[i] || b->IsEnabled() != m.enabled[i]) return false;
  return fixtureCount(src) == m.fixtures;
}

// Poses and forces are not carried over, so the two worlds may still drift apart in position.
void BareMirror::copyVelocities() {
  Impl& m = *impl_;
  for (size_t i = 0; i < m.from.size(); ++i) {
    b2Body* b = m.from[i];
    b2Body* c = m.to[i];
    if (b->GetType() == b2_staticBody) continue;
    c->SetLinearVelocity(b->GetLinearVelocity());
    c->SetAngularVelocity(b->GetAngularVelocity());
    // Sleep comes after the velocities because setting a nonzero velocity wakes a body. Equal
    // states are skipped, since SetAwake(true) restarts the sleep timer even on an awake body.
    if (c->IsAwake() != b->IsAwake()) c->SetAwake(b->IsAwake());
  }
}

void BareMirror::step(float dt) {
  impl_->world->Step(dt, impl_->source.velocityIterations(), impl_->source.positionIterations());
}

// Keep the arguments the same as in step(), so both do the same kind of solve.
void BareMirror::settle(float dt) {
  impl_->world->Step(dt, impl_->source.velocityIterations(), impl_->source.positionIterations());
}

// Includes the world's anchor body, which PhysicsWorld::bodyCount leaves out.
int BareMirror::bodyCount() const { return impl_->world->GetBodyCount(); }
int BareMirror::jointCount() const { return impl_->world->GetJointCount(); }
// Box2D counts pairs whose bounding boxes overlap, touching or not. A new copy has none until its
// first step.
int BareMirror::contactCount() const { return impl_->world->GetContactCount(); }

}  // namespace fm
