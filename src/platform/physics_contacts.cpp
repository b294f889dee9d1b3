// Contacts and queries: Box2D callbacks that record events, their delivery after the step, and
// point queries.
#include <box2d/box2d.h>

#include <algorithm>

#include "platform/physics_internal.h"

namespace fm {

using namespace physics_detail;

namespace detail {

// A field shape is judged by its own mask alone, and the layer matrix is skipped; when both shapes
// are fields, one willing mask is enough. For two plain shapes the row of the first layer is read
// at the bit of the second, so the answer stays independent of fixture order as long as the matrix
// is symmetric.
bool PhysicsImpl::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
  auto* ca = reinterpret_cast<Collider*>(fa->GetUserData().pointer);
  auto* cb = reinterpret_cast<Collider*>(fb->GetUserData().pointer);
  // A fixture without a collider behind it meets everything.
  if (!ca || !cb) return true;
  if (ca->isField_ || cb->isField_)
    return (ca->isField_ && inMask(ca->fieldMask_, cb->layer_)) ||
           (cb->isField_ && inMask(cb->fieldMask_, ca->layer_));
  return inMask(matrix[ca->layer_], cb->layer_);
}

// Copies values and component ids into the event instead of keeping pointers, because the contact,
// and even the colliders, may be gone when deliver() reads it.
void PhysicsImpl::record(b2Contact* c, bool begin) {
  b2Fixture* fa = c->GetFixtureA();
  b2Fixture* fb = c->GetFixtureB();
  auto* ca = reinterpret_cast<Collider*>(fa->GetUserData().pointer);
  auto* cb = reinterpret_cast<Collider*>(fb->GetUserData().pointer);
  if (!ca || !cb) return;
  Event e;
  e.begin = begin;
  e.trigger = fa->IsSensor() || fb->IsSensor();
  e.a = ca->componentId();
  e.b = cb->componentId();
  b2Body* ba = fa->GetBody();
  b2Body* bb = fb->GetBody();
  // Without contact points the velocity is taken at each body's centre of mass, where spin adds
  // nothing.
  b2Vec2 at = ba->GetWorldCenter();
  b2Vec2 bt = bb->GetWorldCenter();
  // Sensors produce no contact points, and at the end of a contact there is nothing left to
  // measure, so points and normal are filled for solid begins alone.
  if (begin && !e.trigger) {
    b2WorldManifold wm;
    c->GetWorldManifold(&wm);
    e.pointCount = c->GetManifold()->pointCount;
    for (int i = 0; i < e.pointCount; ++i) e.points[i] = fromB2(wm.points[i]);
    e.normal = fromB2(wm.normal);
    // Measuring both bodies at the first contact point lets spin count: a body turning at 2 rad/s
    // adds (1, 0) at a point 0.5 below its centre.
    if (e.pointCount > 0) at = bt = wm.points[0];
  }
  e.relVel =
      fromB2(bb->GetLinearVelocityFromWorldPoint(bt) - ba->GetLinearVelocityFromWorldPoint(at));
  pending.push_back(e);
  if (!e.trigger) return;
  if (begin) {
    // The step index keeps deliver() from sending a stay in the same step as the enter.
    stays.push_back({e.a, e.b, stepIndex});
  } else {
    // A contact keeps its fixture order for life, so the ids of the end match those of the begin
    // without trying them swapped.
    for (size_t i = 0; i < stays.size(); ++i)
      if (stays[i].a == e.a && stays[i].b == e.b) {
        stays.erase(stays.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
  }
}

void PhysicsImpl::BeginContact(b2Contact* c) { record(c, true); }

void PhysicsImpl::EndContact(b2Contact* c) { record(c, false); }

// Box2D calls this when a joint dies along with one of its bodies, not after DestroyJoint. The low
// bit of the tag tells a Rigidbody's constraint joint from a Joint component; the latter is queued
// to be made again.
void PhysicsImpl::SayGoodbye(b2Joint* j) {
  uintptr_t tag = j->GetUserData().pointer;
  if (tag & 1u) {
    reinterpret_cast<Rigidbody*>(tag & ~uintptr_t(1))->freezeJoint_ = nullptr;
  } else if (tag) {
    reinterpret_cast<Joint*>(tag)->joint_ = nullptr;
    jointsToBuild = true;
  }
}

void PhysicsImpl::SayGoodbye(b2Fixture* f) {
  if (auto* c = reinterpret_cast<Collider*>(f->GetUserData().pointer)) {
    c->fixture_ = nullptr;
    c->host_ = nullptr;  // attached again on the next sync
  }
}

void PhysicsImpl::wakeTouching(b2Body* body) {
  body->SetAwake(true);  // no effect on static bodies
  // The list also holds pairs whose boxes overlap without touching, so near neighbours wake too.
  for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) e->other->SetAwake(true);
}

namespace {
// Wakes the body of every shape the box meets, as the tree reports it.
struct WakeQuery : b2QueryCallback {
  bool ReportFixture(b2Fixture* f) override {
    f->GetBody()->SetAwake(true);
    // True continues the query; false would stop it at the first shape.
    return true;
  }
};
}  // namespace

// Shapes the filter kept apart have no contact to walk, so the box query finds those neighbours as
// well.
void PhysicsImpl::wakeAround(b2Body* body) {
  wakeTouching(body);
  WakeQuery q;
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
    world.QueryAABB(&q, f->GetAABB(0));
}

Collider* PhysicsImpl::colliderById(ComponentId id) const {
  // The cast is unchecked: pass ids that were taken from colliders.
  return static_cast<Collider*>(detail::lookupComponent(id));
}

void PhysicsImpl::collectRecipients(const Collider& c, unsigned hookBit) {
  // Ids are kept rather than pointers, since a hook may destroy a component further down the list.
  recipients.clear();
  // Which hooks a type overrides never changes, so the others are left out here.
  GameObject& o = c.object();
  for (auto& comp : o.components())
    if (comp->overrides(hookBit)) recipients.push_back(comp->componentId());
  BodyNode* host = c.host_.get();
  // A collider on a child object also reports to the object that carries the body. The last test
  // prevents a double call when both are the same object.
  if (host && host->rigidbody && host->object != &o)
    for (auto& comp : host->object->components())
      if (comp->overrides(hookBit)) recipients.push_back(comp->componentId());
}

void PhysicsImpl::sendSide(const Event& e, bool sideA, Hook hook) {
  ComponentId selfId = sideA ? e.a : e.b;
  ComponentId otherId = sideA ? e.b : e.a;
  Collider* self = colliderById(selfId);
  Collider* other = colliderById(otherId);
  if (!self || !other) return;
  // One Contact is reused for every call, so a hook that wants to keep its data must copy it.
  Contact& ct = scratch;
  ct.collider = self;
  ct.other = other;
  ct.otherObject = &other->object();
  ct.otherBody = other->attachedBody();
  ct.points.clear();
  for (int i = 0; i < e.pointCount; ++i) ct.points.push_back(e.points[i]);
  // The event is stored as seen from a. For b both vectors flip, so a normal of (0, 1) arrives as
  // (0, -1) and still points from self to other.
  float sign = sideA ? 1.0f : -1.0f;
  ct.normal = e.normal * sign;
  ct.relativeVelocity = e.relVel * sign;
  ct.isTrigger = e.trigger;
  // Components whose type leaves the hook empty are passed over.
  static constexpr unsigned kBits[] = {detail::kHookContactBegin, detail::kHookContactEnd,
                                       detail::kHookTriggerEnter, detail::kHookTriggerStay,
                                       detail::kHookTriggerExit};
  // The order of kBits must follow the Hook enum.
  collectRecipients(*self, kBits[static_cast<int>(hook)]);
  for (size_t i = 0; i < recipients.size(); ++i) {
    Component* target = detail::lookupComponent(recipients[i]);
    if (!target || !target->isActiveAndEnabled()) continue;
    // A hook before this one may have removed either side.
    if (!colliderById(selfId) || !colliderById(otherId)) return;
    switch (hook) {
      case Hook::Begin:
        target->onContactBegin(ct);
        break;
      case Hook::End:
        target->onContactEnd(ct);
        break;
      case Hook::Enter:
        target->onTriggerEnter(ct);
        break;
      case Hook::Stay:
        target->onTriggerStay(ct);
        break;
      case Hook::Exit:
        target->onTriggerExit(ct);
        break;
    }
  }
}

void PhysicsImpl::deliver() {
  // A nested call from inside a hook returns here, which protects the shared lists and scratch
  // from being overwritten mid-loop.
  if (deliveryDepth > 0) return;
  ++deliveryDepth;
  // After the swap, events raised by hooks go to the other vector, so this loop never sees its
  // list grow.
  delivering.swap(pending);
  for (size_t i = 0; i < delivering.size(); ++i) {
    const Event& e = delivering[i];
    Hook hook =
        e.trigger ? (e.begin ? Hook::Enter : Hook::Exit) : (e.begin ? Hook::Begin : Hook::End);
    sendSide(e, true, hook);
    sendSide(e, false, hook);
  }
  delivering.clear();
  // Walks a copy, because a hook that removes a collider can change stays through EndContact.
  stayDelivery.assign(stays.begin(), stays.end());
  for (const TriggerPair& p : stayDelivery) {
    if (p.since >= stepIndex) continue;  // entered this step
    Collider* a = colliderById(p.a);
    Collider* b = colliderById(p.b);
    // A collider may still exist while its shape is off the world; such a pair gets no stay.
    if (!a || !b || !a->fixture_ || !b->fixture_) continue;
    Event e;
    e.trigger = true;
    e.a = p.a;
    e.b = p.b;
    e.relVel = fromB2(b->fixture_->GetBody()->GetLinearVelocity() -
                      a->fixture_->GetBody()->GetLinearVelocity());
    sendSide(e, true, Hook::Stay);
    sendSide(e, false, Hook::Stay);
  }
  stayDelivery.clear();
  --deliveryDepth;
}

void PhysicsImpl::overlapAll(Vec2 p, std::uint32_t layerMask, std::vector<Collider*>& out) {
  // Box2D cannot be changed during a step, and syncIn() may change it, so a query from there adds
  // nothing.
  if (world.IsLocked()) return;
  syncIn();
  b2AABB box;
  box.lowerBound = toB2(p - Vec2(1e-4f, 1e-4f));
  box.upperBound = toB2(p + Vec2(1e-4f, 1e-4f));
  queryAABB(box);
  // The tiny box gives candidates by bounding box; TestPoint then decides on the true shape.
  for (b2Fixture* f : queryHits) {
    auto* c = reinterpret_cast<Collider*>(f->GetUserData().pointer);
    if (c && inMask(layerMask, c->layer_) && f->TestPoint(toB2(p))) out.push_back(c);
  }
  // Lowest z comes first and equal z falls back to the component id, so the order is repeatable
  // and overpointing callers can take the front.
  std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) {
    float za = a->object().position().z, zb = b->object().position().z;
    return za != zb ? za < zb : a->componentId() < b->componentId();
  });
}

void PhysicsImpl::queryAABB(const b2AABB& box) {
  // The hits are shared and hold until the next query, so a loop over them must not start another.
  queryHits.clear();
  Query q;
  q.out = &queryHits;
  world.QueryAABB(&q, box);
}

}  // namespace detail

using detail::PhysicsImpl;

const std::string& Contact::otherTag() const {
  // Static, because the function returns a reference that has to outlive the call.
  static const std::string none;
  return otherObject ? otherObject->tag() : none;
}

int Contact::otherLayer() const { return otherObject ? otherObject->layer() : -1; }

std::vector<Collider*> PhysicsWorld::overlapPointAll(Vec2 p, std::uint32_t layerMask) {
  std::vector<Collider*> out;
  impl_->overlapAll(p, layerMask, out);
  return out;
}

Collider* PhysicsWorld::overlapPoint(Vec2 p, std::uint32_t layerMask) {
  auto all = overlapPointAll(p, layerMask);
  return all.empty() ? nullptr : all.front();
}

}  // namespace fm
