// Colliders: shapes on the right body, placed from the hierarchy and kept to the world scale.
#include <box2d/box2d.h>

#include <algorithm>

#include "platform/physics_internal.h"
#include "platform/quote.h"

namespace fm {

using namespace physics_detail;

namespace detail {

// The nearest Rigidbody wins, starting with the object itself. A dying one is skipped and the
// search goes on upwards, which is how colliders find a new body during destroyBody.
Rigidbody* PhysicsImpl::findBody(const GameObject& o) {
  for (const GameObject* x = &o; x; x = x->parent())
    if (Rigidbody* rb = x->get<Rigidbody>(); rb && !rb->dying_) return rb;
  return nullptr;
}

// Works out where a collider sits in the frame of its body. Box2D bodies have no scale, so scale
// is folded into the centre here and into the size by shapeOf. Angles are in degrees.
PhysicsImpl::Frame PhysicsImpl::frameOf(const Collider& c, const GameObject& bodyObject) {
  const GameObject& co = c.object();
  Vec3 s = co.lossyScale();
  Frame f{{s.x, s.y}, {}, 0.0f};
  if (&co == &bodyObject) {
    f.center = {c.offset_.x * s.x, c.offset_.y * s.y};
    return f;
  }
  Vec2 p = c.offset_;
  float angle = 0.0f;
  const GameObject* x = &co;
  // Each level scales, turns, then shifts. Offset (1, 0) on a child with scale 2, rotation 90 and
  // position (3, 0) becomes (2, 0), (0, 2) and then (3, 2).
  for (; x && x != &bodyObject; x = x->parent()) {
    Vec3 ls = x->localScale();
    p = Vec2(p.x * ls.x, p.y * ls.y).rotated(x->localRotation()) + x->localPosition().xy();
    angle += x->localRotation();
  }
  if (x) {
    // The loop stops before the body object, so that object's own scale is still to be applied:
    // with scale 2, (3, 2) becomes (6, 4).
    Vec3 bs = bodyObject.lossyScale();
    p = {p.x * bs.x, p.y * bs.y};
  } else {
    // Not below the body object (it was moved away): use world poses.
    Vec2 w = co.toWorld(c.offset_);
    // Undoes the body's shift, then its turn: for a body at (5, 0) turned by 90 degrees, the world
    // point (5, 2) becomes (2, 0).
    p = (w - bodyObject.position().xy()).rotated(-bodyObject.rotation());
    angle = co.rotation() - bodyObject.rotation();
  }
  f.center = p;
  f.angle = angle;
  return f;
}

// A shape Box2D cannot take: larger than the world or placed beyond it
// (a huge size or scale). No fixture is built for it.
bool PhysicsImpl::beyondWorld(const Collider& c, const Frame& f) {
  const float k = std::max(std::fabs(f.scale.x), std::fabs(f.scale.y));
  const float extent = c.isCircle() ? std::fabs(c.radiusValue()) * k
                                    : std::max(std::fabs(c.sizeValue().x * f.scale.x),
                                               std::fabs(c.sizeValue().y * f.scale.y));
  // Written as a negated comparison so that a NaN extent counts as beyond too.
  return !(extent <= physics_limits::kWorldBound) || !physics_limits::withinWorld(f.center);
}

// Fills either box or circle, as isCircle says, and returns false when the shape is too large, too
// far out or too small to build. Negative scales count by their absolute value.
bool PhysicsImpl::shapeOf(const Collider& c, const Frame& f, b2PolygonShape& box,
                          b2CircleShape& circle) {
  constexpr float kMin = 1e-4f;
  if (beyondWorld(c, f)) return false;
  if (c.isCircle()) {
    // A circle stays a circle under uneven scale by taking the larger axis: radius 0.5 at scale
    // (2, 3) gives 1.5.
    float r = c.radiusValue() * std::max(std::fabs(f.scale.x), std::fabs(f.scale.y));
    if (!(r > kMin)) return false;
    circle.m_p = toB2(f.center);
    circle.m_radius = r;
    return true;
  }
  Vec2 size = c.sizeValue();
  // SetAsBox wants half sizes: a width of 2 at scale -3 gives 3.
  float hx = std::fabs(size.x * f.scale.x) * 0.5f;
  float hy = std::fabs(size.y * f.scale.y) * 0.5f;
  if (!(hx > kMin) || !(hy > kMin)) return false;
  // Box2D keeps a skin of b2_polygonRadius; thinner boxes misbehave.
  hx = std::max(hx, b2_linearSlop);
  hy = std::max(hy, b2_linearSlop);
  box.SetAsBox(hx, hy, toB2(f.center), f.angle * kDegToRad);
  return true;
}

// Records the host and frame before the shape is tested. A collider whose shape cannot be built
// thus still belongs to its host, and reshape can build the fixture once the size or scale allows
// it.
void PhysicsImpl::buildFixture(Collider& c, BodyNode& host) {
  c.host_ = &host;
  c.hostObject_ = host.object;
  c.onHostObject_ = &c.object() == host.object;
  Frame f = frameOf(c, *host.object);
  c.builtScale_ = f.scale;
  c.builtCenter_ = f.center;
  c.builtAngle_ = f.angle;
  stampBuilt(c);
  b2PolygonShape box;
  b2CircleShape circle;
  if (!shapeOf(c, f, box, circle)) {
    if (beyondWorld(c, f))
      c.world().services().log.write("collider on " + quoteName(c.object().name()) +
                                     ": larger than the world or beyond it; not simulated");
    return;
  }
  b2FixtureDef def;
  def.shape = c.isCircle() ? static_cast<const b2Shape*>(&circle) : &box;
  // Density 1 gives solid shapes a mass in proportion to their area, which applyMass scales to the
  // chosen total. Triggers weigh nothing.
  def.density = c.trigger_ ? 0.0f : 1.0f;
  def.friction = c.friction_;
  def.restitution = c.bounciness_;
  def.isSensor = c.trigger_;
  // The fixture points back to its collider, so the collider must remove it before it goes away;
  // untrackCollider does so.
  def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
  c.fixture_ = host.body->CreateFixture(&def);
  if (host.rigidbody) {
    // CreateFixture computes the mass from density again, which overwrites the chosen one.
    applyMass(*host.rigidbody);
    host.body->SetAwake(true);
  }
}

// Leaves the collider without fixture, host or static body of its own; calling it again does no
// harm.
void PhysicsImpl::removeFixture(Collider& c) {
  BodyNode* host = c.host_.get();
  if (c.fixture_) {
    b2Fixture* fx = c.fixture_.get();
    // Cleared first, because DestroyFixture ends the contacts and their callbacks may look at this
    // collider.
    c.fixture_ = nullptr;
    fx->GetBody()->DestroyFixture(fx);
    if (host && host->rigidbody) applyMass(*host->rigidbody);
  }
  c.host_ = nullptr;
  if (c.ownNode_.body) {
    // untrack clears the node's pointer, so the body is kept here for DestroyBody.
    b2Body* own = c.ownNode_.body;
    untrack(c.ownNode_);
    world.DestroyBody(own);
  }
}

// Puts the collider on the nearest Rigidbody's body, or on a static body of its own if there is
// none. Nothing is rebuilt when it already sits in the right place, so repeated calls are cheap.
void PhysicsImpl::attach(Collider& c) {
  Rigidbody* rb = findBody(c.object());
  BodyNode* target = nullptr;
  if (rb && ensureBody(*rb)) target = &rb->node_;
  if (target && c.host_.get() == target) return;
  if (!target && c.ownNode_.body && c.host_.get() == &c.ownNode_) return;
  removeFixture(c);
  if (!target) {
    b2Body* own = createBody(c.object(), b2_staticBody);
    track(c.ownNode_, own, c.object(), nullptr, &c);
    target = &c.ownNode_;
  } else {
    // The body first takes over its object's pose, so that the new fixture does not make contacts
    // at an outdated place.
    syncNode(*target);
  }
  buildFixture(c, *target);
}

void PhysicsImpl::reshape(Collider& c) {
  BodyNode* host = c.host_.get();
  if (!host || !host->body) return;
  reshape(c, frameOf(c, *host->object));
}

// Fits the existing fixture to a new frame or size. There are three ways out: a missing fixture is
// built if the shape is now valid, one that became invalid is removed while the host stays
// recorded, and otherwise the shape is changed in place.
void PhysicsImpl::reshape(Collider& c, const Frame& f) {
  BodyNode* host = c.host_.get();
  if (!host || !host->body) return;
  c.builtScale_ = f.scale;
  c.builtCenter_ = f.center;
  c.builtAngle_ = f.angle;
  stampBuilt(c);
  b2PolygonShape box;
  b2CircleShape circle;
  bool ok = shapeOf(c, f, box, circle);
  if (!c.fixture_) {
    if (ok) buildFixture(c, *host);
    return;
  }
  if (!ok) {
    b2Fixture* fx = c.fixture_.get();
    c.fixture_ = nullptr;
    host->body->DestroyFixture(fx);
    if (host->rigidbody) applyMass(*host->rigidbody);
    return;
  }
  // Overwriting the shape keeps the fixture with its material and user data. The casts hold
  // because buildFixture chose the shape type by the same isCircle.
  b2Shape* shape = c.fixture_->GetShape();
  if (c.isCircle())
    *static_cast<b2CircleShape*>(shape) = circle;
  else
    *static_cast<b2PolygonShape*>(shape) = box;
  b2Body* body = host->body;
  if (host->rigidbody) applyMass(*host->rigidbody);
  // Re-places the shape in the broad phase.
  body->SetTransform(body->GetPosition(), body->GetAngle());
  body->SetAwake(true);
}

// The layer and field flags are filled in before attach makes the fixture, so they are already
// right when its first contacts are filtered.
void PhysicsImpl::trackCollider(Collider& c) {
  if (c.tracked_) return;
  c.phys_ = this;
  c.tracked_ = true;
  c.layer_ = c.object().layer();
  colliders.push_back(&c);
  refreshFieldFlags(c.object());
  attach(c);
}

// The tracked_ test makes it harmless that onHide, onDestroy and the destructor may each call this
// for the same collider.
void PhysicsImpl::untrackCollider(Collider& c) {
  if (!c.tracked_) return;
  removeFixture(c);
  c.tracked_ = false;
  colliders.erase(std::remove(colliders.begin(), colliders.end(), &c), colliders.end());
}

// Refilter only marks contacts to be checked again, and contacts between sleeping bodies are not
// checked, hence the waking.
void PhysicsImpl::refilter(Collider& c) {
  if (!c.fixture_) return;
  c.fixture_->Refilter();
  wakeTouching(c.fixture_->GetBody());
}

// Decides which colliders of an object mark out its force fields, and joins the masks of its
// tracked ForceFields. If the object has a trigger, just its triggers count: with a solid box and
// a trigger circle, the circle is the field. Without a trigger every collider counts.
void PhysicsImpl::refreshFieldFlags(GameObject& o) {
  std::uint32_t mask = 0;
  bool any = false;
  bool hasTrigger = false;
  for (auto& comp : o.components()) {
    if (auto* f = dynamic_cast<ForceField*>(comp.get()); f && f->tracked_) {
      any = true;
      mask |= f->mask_;
    }
    if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->trigger_) hasTrigger = true;
  }
  for (auto& comp : o.components())
    if (auto* c = dynamic_cast<Collider*>(comp.get())) {
      bool field = any && (c->trigger_ || !hasTrigger);
      std::uint32_t m = field ? mask : 0u;
      // Unchanged colliders are skipped, since refilter would wake the bodies around them for
      // nothing.
      if (c->isField_ == field && c->fieldMask_ == m) continue;
      c->isField_ = field;
      c->fieldMask_ = m;
      refilter(*c);
    }
}

// Colliders keep a copy of the object's layer, which must be renewed before their contacts are
// filtered again.
void PhysicsImpl::layerChanged(GameObject& o) {
  for (auto& comp : o.components())
    if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->tracked_) {
      c->layer_ = o.layer();
      refilter(*c);
    }
}

void PhysicsImpl::refilterLayers(int a, int b) {
  for (Collider* c : colliders)
    if (c->layer_ == a || c->layer_ == b) refilter(*c);
}

}  // namespace detail

using detail::PhysicsImpl;

// ================================================================ Colliders

Collider::Collider(const Collider& o)
    : Component(o),
      trigger_(o.trigger_),
      offset_(o.offset_),
      friction_(o.friction_),
      bounciness_(o.bounciness_) {}

Collider::~Collider() {
  if (phys_ && tracked_) phys_->untrackCollider(*this);
}

void Collider::setTrigger(bool on) {
  if (trigger_ == on) return;
  trigger_ = on;
  if (phys_ && tracked_) {
    // A new shape: the contact ends as one kind and begins as the other.
    phys_->removeFixture(*this);
    // attach returns early for a collider that is already on its target; it rebuilds here because
    // removeFixture has just cleared the host.
    phys_->attach(*this);
  }
  // Which colliders form a field depends on the triggers of the whole object, so its other
  // colliders may change as well.
  if (phys_) phys_->refreshFieldFlags(object());
}

void Collider::setOffset(Vec2 o) {
  if (!std::isfinite(o.x) || !std::isfinite(o.y)) return;
  offset_ = o;
  shapeChanged();
}

void Collider::setFriction(float f) {
  if (!std::isfinite(f)) return;
  friction_ = std::max(f, 0.0f);
  if (!fixture_) return;
  fixture_->SetFriction(friction_);
  // A contact stores its mixed friction when it is made, so existing contacts would go on with the
  // old value.
  for (b2ContactEdge* e = fixture_->GetBody()->GetContactList(); e; e = e->next)
    e->contact->ResetFriction();
}

void Collider::setBounciness(float b) {
  if (!std::isfinite(b)) return;
  bounciness_ = std::max(b, 0.0f);
  if (!fixture_) return;
  fixture_->SetRestitution(bounciness_);
  for (b2ContactEdge* e = fixture_->GetBody()->GetContactList(); e; e = e->next)
    e->contact->ResetRestitution();
}

// Before the collider is tracked and has a host there is nothing to fit; buildFixture will read
// the new values then.
void Collider::shapeChanged() {
  if (phys_ && tracked_ && host_) phys_->reshape(*this);
}

// Null both for a collider that is not attached and for one on its own static body.
Rigidbody* Collider::attachedBody() const {
  detail::BodyNode* h = host_.get();
  return h ? h->rigidbody : nullptr;
}

bool Collider::overlapPoint(Vec2 p) const {
  return fixture_ && fixture_->GetBody()->IsEnabled() && fixture_->TestPoint(toB2(p));
}

void Collider::onShow() { world().physics().impl().trackCollider(*this); }

// Unlike a hidden Rigidbody, which keeps its body, a hidden collider loses its fixture, and onShow
// builds a new one.
void Collider::onHide() {
  if (phys_) phys_->untrackCollider(*this);
}

void Collider::onDestroy() {
  if (phys_) phys_->untrackCollider(*this);
}

void Collider::describe(Fields& f) {
  boolProp(
      f, "enabled", [this] { return enabled(); }, [this](bool on) { setEnabled(on); });
  boolProp(
      f, "trigger", [this] { return trigger_; }, [this](bool on) { setTrigger(on); });
  vec2Prop(
      f, "offset", [this] { return offset_; }, [this](Vec2 v) { setOffset(v); });
  floatProp(
      f, "friction", [this] { return friction_; }, [this](float v) { setFriction(v); });
  floatProp(
      f, "bounciness", [this] { return bounciness_; }, [this](float v) { setBounciness(v); });
}

// The sign is dropped, so (-2, 1) is stored as (2, 1). A non-finite size is ignored and the old
// one stays.
void BoxCollider::setSize(Vec2 s) {
  if (!std::isfinite(s.x) || !std::isfinite(s.y)) return;
  size_ = {std::fabs(s.x), std::fabs(s.y)};
  shapeChanged();
}

void BoxCollider::describe(Fields& f) {
  Collider::describe(f);
  vec2Prop(
      f, "size", [this] { return size_; }, [this](Vec2 v) { setSize(v); });
}

void CircleCollider::setRadius(float r) {
  if (!std::isfinite(r)) return;
  radius_ = std::fabs(r);
  shapeChanged();
}

void CircleCollider::describe(Fields& f) {
  Collider::describe(f);
  floatProp(
      f, "radius", [this] { return radius_; }, [this](float v) { setRadius(v); });
}

}  // namespace fm
