// The physics world: settings, the collision matrix and the step (sync in, moves, fields, Box2D,
// write-back, delivery).
#include <box2d/box2d.h>

#include <algorithm>

#include "platform/physics_internal.h"

namespace fm {

using namespace physics_detail;

namespace detail {

// Box2D calls back into this object to filter pairs, report contacts and tell of joints and
// fixtures it destroys itself. The three setters run before the first body exists, so no callback
// can be missed.
PhysicsImpl::PhysicsImpl(PhysicsWorld& pw) : owner(pw), world(b2Vec2(0.0f, -9.81f)) {
  world.SetContactFilter(this);
  world.SetContactListener(this);
  world.SetDestructionListener(this);
  b2BodyDef def;
  // A default definition makes a static body, here without fixtures. bodyCount() takes one off
  // Box2D's total for it.
  anchor = world.CreateBody(&def);
  for (auto& row : matrix) row = kAllLayers;
  // Room for a busy step's events and queries, so steps do not allocate.
  pending.reserve(256);
  delivering.reserve(256);
  stays.reserve(64);
  stayDelivery.reserve(64);
  recipients.reserve(64);
  queryHits.reserve(64);
  scratch.points.reserve(b2_maxManifoldPoints);
  // Pooled objects shown for the first time mid-match join these lists.
  nodes.reserve(kTrackedRoom);
  colliders.reserve(kTrackedRoom);
  joints.reserve(kTrackedRoom);
}

PhysicsImpl::~PhysicsImpl() {
  // Whatever is still registered forgets its Box2D data; the b2World frees it.
  world.SetContactListener(nullptr);
  world.SetDestructionListener(nullptr);
  // Components can outlive this object, and the world member is freed right after this body ends.
  // Pointers into it are cleared here so that none is left dangling.
  for (BodyNode* n : nodes) {
    if (Rigidbody* rb = n->rigidbody) {
      rb->phys_ = nullptr;
      rb->freezeJoint_ = nullptr;
    }
    n->body = nullptr;
    n->tracked = false;
  }
  for (Collider* c : colliders) {
    c->phys_ = nullptr;
    c->fixture_ = nullptr;
    c->host_ = nullptr;
    c->tracked_ = false;
  }
  for (Joint* j : joints) {
    j->phys_ = nullptr;
    j->joint_ = nullptr;
    j->tracked_ = false;
  }
  for (ForceField* f : fields) {
    f->phys_ = nullptr;
    f->tracked_ = false;
  }
}

// Sorts by depth, and by serial where depths are equal, so the order does not hang on how
// std::sort treats ties. endMoves() writes poses back in this order, which matters because a
// child's local pose is worked out from its parent's.
void PhysicsImpl::sortNodes() {
  if (!nodesDirty) return;
  std::sort(nodes.begin(), nodes.end(), [](const BodyNode* a, const BodyNode* b) {
    return a->depth != b->depth ? a->depth < b->depth : a->serial < b->serial;
  });
  nodesDirty = false;
}

void PhysicsImpl::syncIn() {
  sortNodes();
  if (jointsToBuild) {
    // Cleared before the loop: a joint that still cannot be built sets it again and is tried at
    // the next step.
    jointsToBuild = false;
    for (Joint* j : joints)
      if (!j->joint_ && !buildJoint(*j)) jointsToBuild = true;
  }
  for (BodyNode* n : nodes) syncMoved(*n);
  for (size_t i = 0; i < colliders.size(); ++i) {
    Collider& c = *colliders[i];
    BodyNode* host = c.host_.get();
    if (!host) {
      attach(c);
      continue;
    }
    // The cheap test comes first, then a fresh frame is compared with the one the fixture was
    // built from. Only a difference in scale, centre or angle leads to a reshape.
    if (frameKept(c)) continue;
    Frame f = frameOf(c, *host->object);
    if (f.scale == c.builtScale_ && f.center == c.builtCenter_ && f.angle == c.builtAngle_) {
      stampBuilt(c);
      continue;
    }
    reshape(c, f);
  }
}

void PhysicsImpl::beginMoves(float dt) {
  for (BodyNode* n : nodes) {
    Rigidbody* rb = n->rigidbody;
    // Nothing pending and nothing held: no work (the flags are already clear).
    if (!rb || !(rb->hasMovePos_ || rb->hasMoveRot_ || rb->constraints_)) continue;
    if (!n->body->IsEnabled()) continue;
    b2Body* body = n->body;
    bool movable = body->GetType() != b2_staticBody;
    if (movable && (rb->hasMovePos_ || rb->hasMoveRot_)) {
      rb->moving_ = true;
      rb->savedVel_ = fromB2(body->GetLinearVelocity());
      rb->savedAngVel_ = body->GetAngularVelocity();
      rb->movedPos_ = rb->hasMovePos_;
      rb->movedRot_ = rb->hasMoveRot_ && !rb->freezeRotation();
      bool dynamic = body->GetType() == b2_dynamicBody;
      if (rb->movedPos_) {
        Vec2 delta = maskVelocity(*rb, rb->movePos_ - fromB2(body->GetPosition()));
        // Box2D caps a step's travel; a longer move jumps there instead.
        if (delta.length() >= b2_maxTranslation * 0.99f) {
          body->SetTransform(body->GetPosition() + toB2(delta), body->GetAngle());
          delta = {};
        }
        body->SetLinearVelocity(toB2(delta / dt));
        if (dynamic) {
          body->SetGravityScale(0.0f);
          body->SetLinearDamping(0.0f);
        }
      }
      if (rb->movedRot_) {
        // Box2D angles keep counting past a full turn, so the raw difference may hold whole turns
        // and is wrapped before it becomes a speed.
        float turn = wrapDegrees(rb->moveRot_ - body->GetAngle() * kRadToDeg) * kDegToRad;
        if (std::fabs(turn) >= b2_maxRotation * 0.99f) {
          body->SetTransform(body->GetPosition(), body->GetAngle() + turn);
          turn = 0.0f;
        }
        body->SetAngularVelocity(turn / dt);
        if (dynamic) body->SetAngularDamping(0.0f);
      }
      // Setting a velocity of zero does not wake a body, and after a jump the velocity is zero.
      body->SetAwake(true);
    }
    // A request on a static body is dropped here. One on a disabled body stays pending, since the
    // loop skipped it above.
    rb->hasMovePos_ = rb->hasMoveRot_ = false;
    if (rb->constraints_) {
      body->SetLinearVelocity(toB2(maskVelocity(*rb, fromB2(body->GetLinearVelocity()))));
      if (rb->freezeRotation()) body->SetAngularVelocity(0.0f);
    }
  }
}

// Here, beside its one caller, so that it is inlined there.
void PhysicsImpl::writeBack(BodyNode& n) {
  b2Body* body = n.body;
  GameObject& o = *n.object;
  Vec2 p = fromB2(body->GetPosition());
  // Flung beyond the world: it stays where it left, out of the step.
  if (!physics_limits::withinWorld(p)) {
    leaveWorld(n, p);
    return;
  }
  float r = body->GetAngle() * kRadToDeg;
  if (!o.parent()) {
    // Without a parent the world pose is the local pose. Physics is flat, so the object's own z is
    // kept.
    o.setLocalPosition(Vec3(p, o.localPosition().z));
    o.setLocalRotation(r);
    n.lastPos = p;
    n.lastRot = r;
    exchanged(n);
    return;
  }
  // Read back: the parent's transform rounds, and the next check must
  // see no change.
  GameObject::Pose back = o.setPose(p, r);
  n.lastPos = back.position;
  n.lastRot = back.rotation;
  exchanged(n);
}

// Undoes beginMoves() after the step, holds frozen axes and copies poses to the objects.
void PhysicsImpl::endMoves() {
  for (BodyNode* n : nodes) {
    Rigidbody* rb = n->rigidbody;
    if (!rb || !n->body->IsEnabled() || n->body->GetType() == b2_staticBody) continue;
    b2Body* body = n->body;
    bool wrote = false;
    if (rb->moving_) {
      rb->moving_ = false;
      bool dynamic = body->GetType() == b2_dynamicBody;
      if (rb->movedPos_) {
        // A dynamic body goes on with the speed it had before the move. A kinematic one is
        // stopped, or it would glide on at the speed of the move.
        body->SetLinearVelocity(dynamic ? toB2(rb->savedVel_) : b2Vec2(0.0f, 0.0f));
        if (dynamic) {
          body->SetGravityScale(rb->gravityScale_);
          body->SetLinearDamping(rb->drag_);
        }
      }
      if (rb->movedRot_) {
        body->SetAngularVelocity(dynamic ? rb->savedAngVel_ : 0.0f);
        if (dynamic) body->SetAngularDamping(rb->angularDrag_);
      }
      wrote = true;
    }
    // Masking the velocity is not enough, because Box2D's position solver can still shift a body
    // out of contact. Frozen axes are put back to where they were held.
    if (int pos = rb->constraints_ & constraint::kFreezePosition) {
      b2Vec2 p = body->GetPosition();
      b2Vec2 held = p;
      if (pos & constraint::kFreezeX) held.x = rb->frozenAt_.x;
      if (pos & constraint::kFreezeY) held.y = rb->frozenAt_.y;
      if (held.x != p.x || held.y != p.y) body->SetTransform(held, body->GetAngle());
      body->SetLinearVelocity(toB2(maskVelocity(*rb, fromB2(body->GetLinearVelocity()))));
    }
    // A sleeping body has not moved and is skipped, but a moved one may have fallen asleep during
    // the step and still has to be written.
    if (wrote || body->IsAwake()) writeBack(*n);
  }
}

}  // namespace detail

using detail::PhysicsImpl;

// ============================================================ PhysicsWorld

PhysicsWorld::PhysicsWorld(World& world)
    : world_(world), impl_(std::make_unique<PhysicsImpl>(*this)) {}

PhysicsWorld::~PhysicsWorld() = default;

// The order matters: changes made by the game go in before Box2D runs, and poses are written back
// before events are delivered, so handlers see where things ended up. A dt of zero, below zero or
// NaN does nothing, nor does a call made from inside a running step.
void PhysicsWorld::step(float dt) {
  PhysicsImpl& m = *impl_;
  if (!(dt > 0.0f) || m.world.IsLocked()) return;
  m.syncIn();
  m.beginMoves(dt);
  m.applyFields();
  ++m.stepIndex;
  m.world.Step(dt, velocityIterations_, positionIterations_);
  m.endMoves();
  m.deliver();
  m.hideLeftWorld();
}

int PhysicsWorld::bodiesLeftWorld() const { return impl_->leftWorldCount; }

const std::vector<ObjectRef>& PhysicsWorld::leftWorldInLastStep() const {
  return impl_->justLeftWorld;
}

void PhysicsWorld::onLayerChanged(GameObject& o) { impl_->layerChanged(o); }

Vec2 PhysicsWorld::gravity() const { return fromB2(impl_->world.GetGravity()); }

void PhysicsWorld::setGravity(Vec2 g) {
  impl_->world.SetGravity(toB2(g));
  // Box2D does not apply gravity to sleeping bodies, so resting ones are woken to feel the change.
  for (b2Body* b = impl_->world.GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
}

void PhysicsWorld::setIterations(int velocity, int position) {
  velocityIterations_ = std::clamp(velocity, 1, 100);
  positionIterations_ = std::clamp(position, 1, 100);
}

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
  // The check comes before the shifts, as shifting by a negative or too large count is undefined.
  if (!layerValid(a) || !layerValid(b)) return;
  auto& m = impl_->matrix;
  std::uint32_t bitA = 1u << static_cast<unsigned>(a);
  std::uint32_t bitB = 1u << static_cast<unsigned>(b);
  // Both rows change together, so the matrix stays symmetric. With a equal to b the same bit is
  // written twice.
  if (collide) {
    m[a] |= bitB;
    m[b] |= bitA;
  } else {
    m[a] &= ~bitB;
    m[b] &= ~bitA;
  }
  impl_->refilterLayers(a, b);
}

bool PhysicsWorld::layersCollide(int a, int b) const {
  // One row is enough because setLayersCollide() keeps the matrix symmetric.
  return layerValid(a) && inMask(impl_->matrix[a], b);
}

std::uint32_t PhysicsWorld::collisionMask(int layer) const {
  return layerValid(layer) ? impl_->matrix[layer] : 0u;
}

int PhysicsWorld::bodyCount() const { return impl_->world.GetBodyCount() - 1; }
int PhysicsWorld::jointCount() const { return impl_->world.GetJointCount(); }

}  // namespace fm
