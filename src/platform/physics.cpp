// The physics layer: fm components over a Box2D world.
//
// Box2D is only touched outside b2World::Step and its callbacks: the
// callbacks record events, and events reach game code after the step, so
// a hook that hides or destroys objects never meets freed Box2D data.
#include "platform/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "platform/fields.h"
#include "platform/quote.h"

namespace fm {

namespace {

b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }
Vec2 fromB2(const b2Vec2& v) { return {v.x, v.y}; }

// Dynamic is the fallback here and in bodyTypeName, so a value outside the enum still gives Box2D
// a valid type.
b2BodyType toB2(BodyType t) {
  switch (t) {
    case BodyType::Kinematic:
      return b2_kinematicBody;
    case BodyType::Static:
      return b2_staticBody;
    default:
      return b2_dynamicBody;
  }
}

// This guards both uses of a layer number: as an index into the collision matrix and as a shift
// count. The -1 that Contact::otherLayer returns without an object fails it and so is in no mask.
bool layerValid(int l) { return l >= 0 && l < kLayerCount; }
// The range test runs before the shift, because shifting a 32-bit value by a negative count or by
// 32 and more is undefined. With mask binary 101, layer 2 shifts down to 1 and is in; layer 1
// shifts down to binary 10, whose low bit is 0, and is out.
bool inMask(std::uint32_t mask, int layer) {
  return layerValid(layer) && ((mask >> static_cast<unsigned>(layer)) & 1u);
}

// Joint user data: a Joint component, or (low bit set) the Rigidbody
// whose constraint joint it is.
uintptr_t jointTag(Joint* j) { return reinterpret_cast<uintptr_t>(j); }
// A Rigidbody's address is even because of its alignment, so the low bit is free to carry the
// mark. SayGoodbye tests that bit before casting and clears it to get the pointer back.
uintptr_t freezeTag(Rigidbody* rb) { return reinterpret_cast<uintptr_t>(rb) | 1u; }

// Value helpers for the field registry.
std::string readFloat(const Value& v, float& out) {
  // In these helpers an empty string means success and other text is the error for the caller. The
  // output is written only on success, so a refused value leaves it alone.
  if (auto* f = std::get_if<float>(&v.v)) {
    if (!std::isfinite(*f)) return "expected a finite number";
    out = *f;
    return {};
  }
  // A whole number is taken as a float, so 3 works where 3.0 is meant. The reverse does not hold:
  // readInt refuses a float even when it has no fraction.
  if (auto* i = std::get_if<int>(&v.v)) {
    out = static_cast<float>(*i);
    return {};
  }
  return "expected a number";
}
std::string readBool(const Value& v, bool& out) {
  if (auto* b = std::get_if<bool>(&v.v)) {
    out = *b;
    return {};
  }
  return "expected true or false";
}
std::string readInt(const Value& v, int& out) {
  if (auto* i = std::get_if<int>(&v.v)) {
    out = *i;
    return {};
  }
  return "expected a whole number";
}
std::string readVec2(const Value& v, Vec2& out) {
  if (auto* p = std::get_if<Vec2>(&v.v)) {
    if (!std::isfinite(p->x) || !std::isfinite(p->y)) return "expected finite numbers";
    out = *p;
    return {};
  }
  // A 3-vector is accepted with its z dropped, so a full position can be given to a 2D property.
  if (auto* p = std::get_if<Vec3>(&v.v)) {
    out = p->xy();
    return {};
  }
  return "expected a 2-vector";
}

// Registers a property whose setter runs only after the value has been read without error; the
// error text goes back to the caller otherwise. The bool and Vec2 forms below work the same way,
// and the type's own setter still applies its limits afterwards.
template <class Setter>
void floatProp(Fields& f, const char* name, std::function<float()> get, Setter set) {
  f.addProperty(
      name, FieldKind::Float, [get] { return Value(get()); },
      [set](const Value& v) -> std::string {
        float x = 0;
        std::string err = readFloat(v, x);
        if (err.empty()) set(x);
        return err;
      });
}
template <class Setter>
void boolProp(Fields& f, const char* name, std::function<bool()> get, Setter set) {
  f.addProperty(
      name, FieldKind::Bool, [get] { return Value(get()); },
      [set](const Value& v) -> std::string {
        bool x = false;
        std::string err = readBool(v, x);
        if (err.empty()) set(x);
        return err;
      });
}
template <class Setter>
void vec2Prop(Fields& f, const char* name, std::function<Vec2()> get, Setter set) {
  f.addProperty(
      name, FieldKind::Vec2, [get] { return Value(get()); },
      [set](const Value& v) -> std::string {
        Vec2 x;
        std::string err = readVec2(v, x);
        if (err.empty()) set(x);
        return err;
      });
}

// The IEEE remainder uses the nearest whole number of turns, so the result lies from -180 to 180:
// 350 gives -10 and 190 gives -170. Applied to a difference of angles it gives the shortest turn:
// from 350 to 10 is -340, which becomes 20.
float wrapDegrees(float d) { return std::remainder(d, 360.0f); }

}  // namespace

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

// The inverse of bodyTypeName. Names must match exactly, case included, and an unknown name
// returns false with out untouched.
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

// The result is a reference, so the case without an object needs a string that outlives the call;
// hence the static one.
const std::string& Contact::otherTag() const {
  static const std::string none;
  return otherObject ? otherObject->tag() : none;
}

int Contact::otherLayer() const { return otherObject ? otherObject->layer() : -1; }

// ================================================================== Impl

namespace detail {

// Owns the b2World and serves as its filter and listeners. A step runs syncIn, beginMoves,
// applyFields, the Box2D step, endMoves and deliver, in that order. The lists hold plain pointers
// to components, which take themselves out when hidden or destroyed; recorded events hold ids
// instead, because a component may be gone by the time they are delivered.
struct PhysicsImpl : b2ContactFilter, b2ContactListener, b2DestructionListener {
  explicit PhysicsImpl(PhysicsWorld& pw) : owner(pw), world(b2Vec2(0.0f, -9.81f)) {
    world.SetContactFilter(this);
    world.SetContactListener(this);
    world.SetDestructionListener(this);
    // A default body definition is a static body at the origin without rotation, so the anchor's
    // local coordinates equal world coordinates. It has no fixtures and no user data, and
    // bodyCount leaves it out.
    b2BodyDef def;
    anchor = world.CreateBody(&def);
    for (auto& row : matrix) row = kAllLayers;
  }
  ~PhysicsImpl() override;

  // A contact or trigger event waiting for delivery.
  struct Event {
    bool begin = true;
    bool trigger = false;
    // Ids rather than pointers: hooks of earlier events can destroy either collider, and sendSide
    // looks both up again before use.
    ComponentId a = 0;
    ComponentId b = 0;
    int pointCount = 0;
    Vec2 points[b2_maxManifoldPoints];
    Vec2 normal;  // from a toward b
    Vec2 relVel;  // b minus a
  };
  // A trigger overlap that is still going on. A pair entered in step 5 has since = 5, so deliver
  // skips it in step 5, where it gets its Enter, and sends the first Stay in step 6.
  struct TriggerPair {
    ComponentId a;
    ComponentId b;
    std::int64_t since;  // step index of the enter
  };

  PhysicsWorld& owner;
  b2World world;
  b2Body* anchor = nullptr;  // fixed point for joints to the world and constraints
  std::uint32_t matrix[kLayerCount];

  std::vector<BodyNode*> nodes;  // parents before children, then by age
  // Set by track alone. Removing a node keeps the others in order, so untrack needs no new sort.
  bool nodesDirty = false;
  std::vector<Collider*> colliders;
  std::vector<Joint*> joints;
  std::vector<ForceField*> fields;
  std::uint64_t serial = 0;
  std::uint32_t fieldStamp = 0;
  std::int64_t stepIndex = 0;

  // Callbacks append to pending while deliver walks delivering. The two are swapped, so an event
  // raised by a hook cannot grow the list being walked.
  std::vector<Event> pending;
  std::vector<Event> delivering;
  std::vector<TriggerPair> stays;
  std::vector<TriggerPair> stayDelivery;
  std::vector<ComponentId> recipients;
  std::vector<b2Fixture*> queryHits;
  // One Contact is refilled for each side of each event, so what it holds is good only until the
  // next sendSide.
  Contact scratch;
  int deliveryDepth = 0;

  // ---- Box2D callbacks: record only.
  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
    auto* ca = reinterpret_cast<Collider*>(fa->GetUserData().pointer);
    auto* cb = reinterpret_cast<Collider*>(fb->GetUserData().pointer);
    // A fixture without a Collider behind it has no layer to test, so it is left to collide.
    if (!ca || !cb) return true;
    // For a force field the field's mask replaces the layer matrix, and one willing side is
    // enough. A field whose mask holds layer 3 meets a layer 3 collider even where the matrix
    // keeps their layers apart.
    if (ca->isField_ || cb->isField_)
      return (ca->isField_ && inMask(ca->fieldMask_, cb->layer_)) ||
             (cb->isField_ && inMask(cb->fieldMask_, ca->layer_));
    // One lookup covers both directions because setLayersCollide keeps the matrix symmetric.
    return inMask(matrix[ca->layer_], cb->layer_);
  }

  // Runs inside the Box2D step, and also outside it when destroying a fixture or disabling a body
  // ends a contact. It therefore only reads Box2D data and appends to the lists; no game code is
  // called from here.
  void record(b2Contact* c, bool begin) {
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
    b2Vec2 at = ba->GetWorldCenter();
    b2Vec2 bt = bb->GetWorldCenter();
    // Points and normal are read only when a solid contact begins: sensors produce no manifold,
    // and an ended contact has no points left to report.
    if (begin && !e.trigger) {
      b2WorldManifold wm;
      c->GetWorldManifold(&wm);
      e.pointCount = c->GetManifold()->pointCount;
      for (int i = 0; i < e.pointCount; ++i) e.points[i] = fromB2(wm.points[i]);
      e.normal = fromB2(wm.normal);
      // With a contact point, both velocities are taken there, so spin counts as well. Without
      // one, each body's centre of mass is used.
      if (e.pointCount > 0) at = bt = wm.points[0];
    }
    // The velocity is b's relative to a, and the normal runs from a to b. If a moves at 3 along x
    // toward a resting b, this gives (-3, 0) with normal (1, 0): a negative product with the
    // normal means they approach.
    e.relVel =
        fromB2(bb->GetLinearVelocityFromWorldPoint(bt) - ba->GetLinearVelocityFromWorldPoint(at));
    pending.push_back(e);
    if (!e.trigger) return;
    if (begin) {
      stays.push_back({e.a, e.b, stepIndex});
    } else {
      // A contact keeps its fixtures in the same order for its whole life, so comparing a with a
      // and b with b finds the pair. Erasing in place keeps the Stay order equal to the order of
      // entry.
      for (size_t i = 0; i < stays.size(); ++i)
        if (stays[i].a == e.a && stays[i].b == e.b) {
          stays.erase(stays.begin() + static_cast<std::ptrdiff_t>(i));
          break;
        }
    }
  }
  void BeginContact(b2Contact* c) override { record(c, true); }
  void EndContact(b2Contact* c) override { record(c, false); }

  // Box2D calls these when destroying a body takes its joints or fixtures along, not for a direct
  // DestroyJoint or DestroyFixture. That is why the code making such direct calls clears its own
  // pointers.
  void SayGoodbye(b2Joint* j) override {
    uintptr_t tag = j->GetUserData().pointer;
    if (tag & 1u) {
      reinterpret_cast<Rigidbody*>(tag & ~uintptr_t(1))->freezeJoint_ = nullptr;
    } else if (tag) {
      reinterpret_cast<Joint*>(tag)->joint_ = nullptr;
    }
  }
  void SayGoodbye(b2Fixture* f) override {
    if (auto* c = reinterpret_cast<Collider*>(f->GetUserData().pointer)) {
      c->fixture_ = nullptr;
      c->host_ = nullptr;  // attached again on the next sync
    }
  }

  // ---- Bodies.
  static int depthOf(const GameObject& o) {
    // A root object has depth 0. sortNodes orders by this number to put parents before their
    // children.
    int d = 0;
    for (const GameObject* p = o.parent(); p; p = p->parent()) ++d;
    return d;
  }

  // Ties a fresh body to its object. The rotation is remembered from the object in degrees, not
  // converted back from Box2D's radians, because syncNode compares with exact equality and the
  // rounding of a round trip would look like a move.
  void track(BodyNode& n, b2Body* body, GameObject& o, Rigidbody* rb, Collider* own) {
    n.body = body;
    n.object = &o;
    n.rigidbody = rb;
    n.ownerCollider = own;
    n.lastPos = fromB2(body->GetPosition());
    n.lastRot = o.rotation();
    n.depth = depthOf(o);
    n.serial = ++serial;
    n.tracked = true;
    // The way back from a Box2D body to its node; applyFields uses it.
    body->GetUserData().pointer = reinterpret_cast<uintptr_t>(&n);
    nodes.push_back(&n);
    nodesDirty = true;
  }

  // Forgets the body without destroying it. Callers that still have to destroy it must copy the
  // pointer first, since it is null afterwards.
  void untrack(BodyNode& n) {
    if (!n.tracked) return;
    nodes.erase(std::remove(nodes.begin(), nodes.end(), &n), nodes.end());
    n.tracked = false;
    n.body = nullptr;
  }

  // Takes the object's world pose and turns degrees into the radians Box2D wants. The z coordinate
  // has no place in the 2D world and stays with the object.
  b2Body* createBody(GameObject& o, b2BodyType type) {
    b2BodyDef def;
    def.type = type;
    Vec3 p = o.position();
    def.position = toB2(p.xy());
    def.angle = o.rotation() * kDegToRad;
    return world.CreateBody(&def);
  }

  // Creates or re-enables the body of a shown Rigidbody.
  b2Body* ensureBody(Rigidbody& rb) {
    // A Rigidbody on its way out never gets a new body, so reattaching its colliders during
    // destruction cannot bring it back.
    if (rb.dying_) return nullptr;
    GameObject& o = rb.object();
    // For a template or hidden object nothing is created or enabled. The result is the body it
    // already had, perhaps a disabled one, or null.
    if (o.isTemplate() || !o.activeInHierarchy()) return rb.node_.body;
    if (!rb.node_.body) {
      rb.phys_ = this;
      b2Body* body = createBody(o, toB2(rb.type_));
      body->SetLinearDamping(rb.drag_);
      body->SetAngularDamping(rb.angularDrag_);
      body->SetGravityScale(rb.gravityScale_);
      body->SetBullet(rb.bullet_);
      // track comes first because the three calls after it reach the body through the node. The
      // stored velocity goes in last, after the constraints are in force.
      track(rb.node_, body, o, &rb, nullptr);
      applyMass(rb);
      applyConstraints(rb);
      applyStoredVelocity(rb);
    } else if (!rb.node_.body->IsEnabled()) {
      b2Body* body = rb.node_.body;
      // The body was switched off by onHide and syncNode skips disabled bodies, so the object may
      // have moved meanwhile. Its present pose is taken over directly and remembered as already
      // synced.
      body->SetEnabled(true);
      Vec2 p = o.position().xy();
      float r = o.rotation();
      body->SetTransform(toB2(p), r * kDegToRad);
      rb.node_.lastPos = p;
      rb.node_.lastRot = r;
      // The joint that holds a frozen position is still tied to the old place; it has to be made
      // again at the new one or it would pull the body back.
      if (rb.constraints_ & constraint::kFreezePosition) applyConstraints(rb);
      applyStoredVelocity(rb);
      body->SetAwake(true);
    }
    return rb.node_.body;
  }

  // The velocity fields of a Rigidbody count only while it has no enabled body. Here they are
  // handed to the body once, without the frozen parts, and cleared; from then on the getters read
  // the body.
  void applyStoredVelocity(Rigidbody& rb) {
    b2Body* body = rb.node_.body;
    Vec2 v = maskVelocity(rb, rb.velocity_);
    float w = rb.freezeRotation() ? 0.0f : rb.angularVelocity_;
    body->SetLinearVelocity(toB2(v));
    body->SetAngularVelocity(w * kDegToRad);
    rb.velocity_ = {};
    rb.angularVelocity_ = 0.0f;
  }

  static Vec2 maskVelocity(const Rigidbody& rb, Vec2 v) {
    if (rb.constraints_ & constraint::kFreezeX) v.x = 0.0f;
    if (rb.constraints_ & constraint::kFreezeY) v.y = 0.0f;
    return v;
  }

  // The mass is the Rigidbody's; the colliders only place it.
  void applyMass(Rigidbody& rb) {
    // Box2D works out mass, centre and inertia from the fixtures, and the result is then scaled to
    // the wanted mass. Solid shapes weighing 2 together on a Rigidbody of mass 5 give k = 2.5, and
    // the inertia grows by the same factor, so the weight keeps its distribution.
    b2Body* body = rb.node_.body;
    if (!body || body->GetType() != b2_dynamicBody) return;
    // Starts again from the fixtures; otherwise the figures set by the previous call, with its old
    // centre, would be scaled instead.
    body->ResetMassData();
    b2MassData md;
    body->GetMassData(&md);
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

  // Rotation is frozen by Box2D itself; frozen position axes by a joint to
  // the world anchor (so the solver knows) plus a snap after the step.
  void applyConstraints(Rigidbody& rb) {
    b2Body* body = rb.node_.body;
    if (!body) return;
    bool fixedRot = rb.freezeRotation();
    if (body->IsFixedRotation() != fixedRot) {
      // SetFixedRotation zeroes the spin, so it is saved and put back when rotation is being
      // released. The call also recomputes the mass from the fixture densities, which is why
      // applyMass follows.
      float w = body->GetAngularVelocity();
      body->SetFixedRotation(fixedRot);
      if (!fixedRot) body->SetAngularVelocity(w);
      applyMass(rb);
    }
    if (fixedRot) body->SetAngularVelocity(0.0f);
    // The old joint goes even when the constraint bits are unchanged, because it is tied to the
    // place where it was made.
    if (rb.freezeJoint_) {
      b2Joint* j = rb.freezeJoint_.get();
      rb.freezeJoint_ = nullptr;
      world.DestroyJoint(j);
    }
    int pos = rb.constraints_ & constraint::kFreezePosition;
    // The body's current place becomes the one endMoves snaps back to. Calling this function after
    // a deliberate move therefore moves the hold point along.
    rb.frozenAt_ = fromB2(body->GetPosition());
    body->SetLinearVelocity(toB2(maskVelocity(rb, fromB2(body->GetLinearVelocity()))));
    // Forces and contacts push only dynamic bodies, so the others need no joint; masking their
    // velocity and the snap in endMoves are enough.
    if (!pos || body->GetType() != b2_dynamicBody) return;
    b2Joint* j = nullptr;
    // With both axes frozen, a pin at the body's origin holds the point and still lets the body
    // turn; frozen rotation was dealt with above.
    if (pos == constraint::kFreezePosition) {
      b2RevoluteJointDef def;
      def.Initialize(anchor, body, body->GetPosition());
      j = world.CreateJoint(&def);
    } else {
      // A wheel joint without spring: free along its axis, held across it.
      b2WheelJointDef def;
      // The axis is the direction that stays free: freezing x gives (0, 1), so the body slides
      // along y and is held in x.
      b2Vec2 axis = (pos == constraint::kFreezeX) ? b2Vec2(0.0f, 1.0f) : b2Vec2(1.0f, 0.0f);
      def.Initialize(anchor, body, body->GetPosition(), axis);
      def.stiffness = 0.0f;
      def.damping = 0.0f;
      j = world.CreateJoint(&def);
    }
    // The marked tag lets SayGoodbye clear freezeJoint_ if Box2D destroys this joint together with
    // the body.
    j->GetUserData().pointer = freezeTag(&rb);
    rb.freezeJoint_ = j;
  }

  void destroyBody(Rigidbody& rb, bool reattach) {
    // Set before anything else: findBody skips a dying Rigidbody, so the reattached colliders
    // settle on the next body up the hierarchy or on a static body of their own.
    rb.dying_ = true;
    b2Body* body = rb.node_.body;
    if (!body) return;
    std::vector<Collider*> moved;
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
    // Colliders find a new home only after the old body is gone. The destructor passes false and
    // leaves them unattached.
    if (reattach)
      for (Collider* c : moved)
        if (c->tracked_) attach(*c);
  }

  // A moved object carries its body with it.
  void syncNode(BodyNode& n) {
    // Compares the object with the last pose exchanged with Box2D, so only a move made from
    // outside the simulation gets through. Without that test each sync would push rounded values
    // into the body and wake it.
    b2Body* body = n.body;
    if (!body || !body->IsEnabled()) return;
    Vec2 p = n.object->position().xy();
    float r = n.object->rotation();
    if (p == n.lastPos && r == n.lastRot) return;
    // When only the rotation changed, the body keeps Box2D's own position instead of one that went
    // through the object's transforms.
    b2Vec2 bp = p == n.lastPos ? body->GetPosition() : toB2(p);
    // The shortest turn to the new angle: Box2D's angle is not wrapped, and
    // a jump of a whole turn would make joint limits unwind it.
    float ba = body->GetAngle() + wrapDegrees(r - n.lastRot) * kDegToRad;
    // A sleeping body does not notice that its support is gone and would hang in the air. The
    // contacts of the old place must be read before the move; the new place is searched after it.
    if (body->GetType() == b2_staticBody) wakeTouching(body);  // what it leaves
    body->SetTransform(bp, ba);
    n.lastPos = p;
    n.lastRot = r;
    if (Rigidbody* rb = n.rigidbody) {
      // A deliberate move also moves the hold point of a frozen position; otherwise the joint and
      // the snap would drag the object back.
      if (rb->constraints_ & constraint::kFreezePosition) applyConstraints(*rb);
      body->SetAwake(true);
    }
    if (body->GetType() == b2_staticBody) wakeAround(body);  // what it meets
  }

  // Copies the simulated pose to the object and remembers it, so that the next syncNode does not
  // take it for a move by game code. Nodes are sorted parents first because a child's world pose
  // is turned into local values using its parent's new transform.
  void writeBack(BodyNode& n) {
    b2Body* body = n.body;
    GameObject& o = *n.object;
    Vec2 p = fromB2(body->GetPosition());
    float r = body->GetAngle() * kRadToDeg;
    // Without a parent, local and world values are the same, so they can be set and remembered
    // without reading back. Only z is kept from the object.
    if (!o.parent()) {
      o.setLocalPosition(Vec3(p, o.localPosition().z));
      o.setLocalRotation(r);
      n.lastPos = p;
      n.lastRot = r;
      return;
    }
    o.setPosition(p);
    o.setRotation(r);
    // Read back: the parent's transform rounds, and the next check must
    // see no change.
    n.lastPos = o.position().xy();
    n.lastRot = o.rotation();
  }

  // ---- Colliders.
  static Rigidbody* findBody(const GameObject& o) {
    // Returns the nearest Rigidbody, starting with the object itself, so a collider deep in a
    // hierarchy joins the closest one above it.
    for (const GameObject* x = &o; x; x = x->parent())
      if (Rigidbody* rb = x->get<Rigidbody>(); rb && !rb->dying_) return rb;
    return nullptr;
  }

  // Where a collider's shape goes in its body's frame, from local values
  // only (so the same hierarchy always gives the same numbers).
  struct Frame {
    Vec2 scale;   // collider's world scale
    Vec2 center;  // collider offset point in body coordinates
    float angle;  // degrees, collider axes relative to body axes
  };
  static Frame frameOf(const Collider& c, const GameObject& bodyObject) {
    const GameObject& co = c.object();
    Vec3 s = co.lossyScale();
    Frame f{{s.x, s.y}, {}, 0.0f};
    // On the body's own object the position and rotation are the body's, so only the scale acts on
    // the offset.
    if (&co == &bodyObject) {
      f.center = {c.offset_.x * s.x, c.offset_.y * s.y};
      return f;
    }
    Vec2 p = c.offset_;
    float angle = 0.0f;
    const GameObject* x = &co;
    // Each turn of the loop takes the point from one object's frame to its parent's: scale,
    // rotate, then translate. Offset (1, 0) under scale 2, rotation 180 and local position (5, 0)
    // becomes (2, 0), then (-2, 0), then (3, 0), and 180 is added to the angle.
    for (; x && x != &bodyObject; x = x->parent()) {
      Vec3 ls = x->localScale();
      p = Vec2(p.x * ls.x, p.y * ls.y).rotated(x->localRotation()) + x->localPosition().xy();
      angle += x->localRotation();
    }
    // The loop stopped at the body object, so the point is in that object's local units. A Box2D
    // body has no scale of its own, so the object's world scale is multiplied in here.
    if (x) {
      Vec3 bs = bodyObject.lossyScale();
      p = {p.x * bs.x, p.y * bs.y};
    } else {
      // Not below the body object (it was moved away): use world poses.
      Vec2 w = co.toWorld(c.offset_);
      // The offset between the two world positions is turned back by the body's rotation to
      // express it in the body's axes.
      p = (w - bodyObject.position().xy()).rotated(-bodyObject.rotation());
      angle = co.rotation() - bodyObject.rotation();
    }
    f.center = p;
    f.angle = angle;
    return f;
  }

  // Fills the shape; false when it is too small to exist.
  static bool shapeOf(const Collider& c, const Frame& f, b2PolygonShape& box,
                      b2CircleShape& circle) {
    constexpr float kMin = 1e-4f;
    if (c.isCircle()) {
      // Box2D has no ellipses, so the larger scale decides: radius 0.5 under scale (2, -3) gives
      // 1.5. The absolute values make a mirrored object work.
      float r = c.radiusValue() * std::max(std::fabs(f.scale.x), std::fabs(f.scale.y));
      // Written as a negated comparison so that NaN is refused along with small values.
      if (!(r > kMin)) return false;
      circle.m_p = toB2(f.center);
      circle.m_radius = r;
      return true;
    }
    Vec2 size = c.sizeValue();
    // SetAsBox takes half sizes: width 2 under scale -1.5 gives 1.5 on each side of the centre.
    float hx = std::fabs(size.x * f.scale.x) * 0.5f;
    float hy = std::fabs(size.y * f.scale.y) * 0.5f;
    if (!(hx > kMin) || !(hy > kMin)) return false;
    // Box2D keeps a skin of b2_polygonRadius; thinner boxes misbehave.
    hx = std::max(hx, b2_linearSlop);
    hy = std::max(hy, b2_linearSlop);
    box.SetAsBox(hx, hy, toB2(f.center), f.angle * kDegToRad);
    return true;
  }

  // Host and frame are stored before the size is tested. A collider too small for a shape thus
  // still counts as attached, and syncIn can see its scale change later and build the shape then.
  void buildFixture(Collider& c, BodyNode& host) {
    c.host_ = &host;
    Frame f = frameOf(c, *host.object);
    c.builtScale_ = f.scale;
    c.builtCenter_ = f.center;
    c.builtAngle_ = f.angle;
    b2PolygonShape box;
    b2CircleShape circle;
    if (!shapeOf(c, f, box, circle)) return;
    b2FixtureDef def;
    def.shape = c.isCircle() ? static_cast<const b2Shape*>(&circle) : &box;
    // Density 1 only makes each solid shape's share follow its area; applyMass sets the real
    // total. At density 0 a trigger neither weighs anything nor shifts the centre of mass.
    def.density = c.trigger_ ? 0.0f : 1.0f;
    def.friction = c.friction_;
    def.restitution = c.bounciness_;
    def.isSensor = c.trigger_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    c.fixture_ = host.body->CreateFixture(&def);
    if (host.rigidbody) {
      // Adding a fixture makes Box2D recompute the mass from the densities, so the Rigidbody's own
      // mass must be applied again.
      applyMass(*host.rigidbody);
      host.body->SetAwake(true);
    }
  }

  // Takes the shape off its body; a collider's own static body goes too.
  void removeFixture(Collider& c) {
    BodyNode* host = c.host_.get();
    if (c.fixture_) {
      // Destroying the fixture ends its contacts, so End and Exit events may be recorded during
      // this call. The mass is worked out again afterwards, when the shape no longer counts.
      b2Fixture* fx = c.fixture_.get();
      c.fixture_ = nullptr;
      fx->GetBody()->DestroyFixture(fx);
      if (host && host->rigidbody) applyMass(*host->rigidbody);
    }
    c.host_ = nullptr;
    if (c.ownNode_.body) {
      // untrack clears the node's pointer, so the body is copied first in order to destroy it.
      b2Body* own = c.ownNode_.body;
      untrack(c.ownNode_);
      world.DestroyBody(own);
    }
  }

  // Puts the collider's shape on the right body.
  void attach(Collider& c) {
    // The shape goes to the nearest Rigidbody that has or can get a body, and otherwise to a
    // static body made for this collider alone. If it already sits in the right place nothing is
    // touched, so its contacts are not broken.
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
      // The body catches up with its object before the shape is added, so the shape starts where
      // the object is now.
      syncNode(*target);
    }
    buildFixture(c, *target);
  }

  // Shape rebuilt in place: contacts (and so events) carry on.
  void reshape(Collider& c) {
    BodyNode* host = c.host_.get();
    if (!host || !host->body) return;
    Frame f = frameOf(c, *host->object);
    c.builtScale_ = f.scale;
    c.builtCenter_ = f.center;
    c.builtAngle_ = f.angle;
    b2PolygonShape box;
    b2CircleShape circle;
    bool ok = shapeOf(c, f, box, circle);
    // No fixture means the shape was too small at the last build; it is created as soon as it is
    // large enough.
    if (!c.fixture_) {
      if (ok) buildFixture(c, *host);
      return;
    }
    // The shape shrank to nothing. Only the fixture goes: the collider keeps its host, so growing
    // again brings the shape back.
    if (!ok) {
      b2Fixture* fx = c.fixture_.get();
      c.fixture_ = nullptr;
      host->body->DestroyFixture(fx);
      if (host->rigidbody) applyMass(*host->rigidbody);
      return;
    }
    // Box2D copied the shape when the fixture was made, so the fixture's own copy is overwritten
    // here. Its kind still fits because the same isCircle test chose it.
    b2Shape* shape = c.fixture_->GetShape();
    if (c.isCircle())
      *static_cast<b2CircleShape*>(shape) = circle;
    else
      *static_cast<b2PolygonShape*>(shape) = box;
    b2Body* body = host->body;
    // The area or place of the shape changed, and with it the centre of mass and the inertia.
    if (host->rigidbody) applyMass(*host->rigidbody);
    // Re-places the shape in the broad phase.
    body->SetTransform(body->GetPosition(), body->GetAngle());
    body->SetAwake(true);
  }

  void trackCollider(Collider& c) {
    if (c.tracked_) return;
    c.phys_ = this;
    c.tracked_ = true;
    // The layer and the field flags are set before attach, because ShouldCollide reads them once
    // the fixture exists.
    c.layer_ = c.object().layer();
    colliders.push_back(&c);
    refreshFieldFlags(c.object());
    attach(c);
  }

  // May be called repeatedly: hiding, destroying and the destructor all come here, and after the
  // first call tracked_ stops the rest.
  void untrackCollider(Collider& c) {
    if (!c.tracked_) return;
    removeFixture(c);
    c.tracked_ = false;
    colliders.erase(std::remove(colliders.begin(), colliders.end(), &c), colliders.end());
  }

  // Sleeping bodies are not re-examined by Box2D: wake what may change.
  static void wakeTouching(b2Body* body) {
    body->SetAwake(true);  // no effect on static bodies
    for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) e->other->SetAwake(true);
  }

  // A body just moved has no contacts yet with what it now overlaps, so its existing contacts are
  // not enough. Everything whose bounding box meets one of its fixtures' boxes is woken as well.
  void wakeAround(b2Body* body) {
    wakeTouching(body);
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      queryAABB(f->GetAABB(0));
      for (b2Fixture* hit : queryHits) hit->GetBody()->SetAwake(true);
    }
  }

  // Refilter only marks the contacts to be judged again; ShouldCollide is asked during a later
  // step. The bodies are woken because contacts between sleeping ones are passed over.
  void refilter(Collider& c) {
    if (!c.fixture_) return;
    c.fixture_->Refilter();
    wakeTouching(c.fixture_->GetBody());
  }

  // A field's shapes are the trigger colliders of its object (all of its
  // colliders when it has no trigger); they meet what the mask says.
  void refreshFieldFlags(GameObject& o) {
    std::uint32_t mask = 0;
    bool any = false;
    bool hasTrigger = false;
    for (auto& comp : o.components()) {
      if (auto* f = dynamic_cast<ForceField*>(comp.get()); f && f->tracked_) {
        any = true;
        // Several fields on one object share its colliders, so their masks are joined: binary 0010
        // and 1000 give 1010. applyFields tests each field's own mask again before pushing.
        mask |= f->mask_;
      }
      if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->trigger_) hasTrigger = true;
    }
    for (auto& comp : o.components())
      if (auto* c = dynamic_cast<Collider*>(comp.get())) {
        bool field = any && (c->trigger_ || !hasTrigger);
        std::uint32_t m = field ? mask : 0u;
        // Skipping unchanged colliders avoids a needless refilter, which would wake sleeping
        // bodies.
        if (c->isField_ == field && c->fieldMask_ == m) continue;
        c->isField_ = field;
        c->fieldMask_ = m;
        refilter(*c);
      }
  }

  // ---- Joints.
  bool buildJoint(Joint& j) {
    // False means "not possible yet", for instance while one of the objects is hidden. syncIn
    // tries again before each step, so callers may ignore the result.
    if (j.joint_) return true;
    GameObject& o = j.object();
    if (!o.activeInHierarchy()) return false;
    Rigidbody* own = o.get<Rigidbody>();
    if (!own || !ensureBody(*own)) return false;
    b2Body* other = anchor;
    Rigidbody* cb = j.connected_.get();
    // The reference keeps its id after the Rigidbody is gone. A set id without an object therefore
    // means a lost partner, and the joint stays unmade instead of turning into a joint to the
    // world.
    if (j.connected_.id() != 0) {
      if (!cb || !cb->object().activeInHierarchy()) return false;
      other = ensureBody(*cb);
      if (!other || other == own->node_.body) return false;
    }
    // Both bodies must stand where their objects are, because build converts the world anchors
    // into local points using the bodies' transforms.
    syncNode(own->node_);
    if (cb) syncNode(cb->node_);
    Vec2 anchorWorld = o.toWorld(j.anchor_);
    Vec2 connectedWorld;
    // The automatic anchor makes both anchor points coincide at this moment. It is stored in the
    // connected object's local coordinates, or in world coordinates when there is no partner.
    if (j.autoAnchor_) {
      connectedWorld = anchorWorld;
      j.connectedAnchor_ = cb ? cb->object().toLocal(anchorWorld) : anchorWorld;
    } else {
      connectedWorld = cb ? cb->object().toWorld(j.connectedAnchor_) : j.connectedAnchor_;
    }
    b2Joint* made = j.build(own->node_.body, other, anchorWorld, connectedWorld);
    if (!made) return false;
    made->GetUserData().pointer = jointTag(&j);
    j.joint_ = made;
    return true;
  }

  // Box2D does not report a joint destroyed directly, so the pointer is cleared here by hand.
  void releaseJoint(Joint& j) {
    if (!j.joint_) return;
    b2Joint* made = j.joint_.get();
    j.joint_ = nullptr;
    world.DestroyJoint(made);
  }

  // ---- Per step.
  void sortNodes() {
    if (!nodesDirty) return;
    // Serial numbers are unique, so the order is complete and depends on creation order, not on
    // memory addresses. The same run then handles bodies in the same sequence.
    std::sort(nodes.begin(), nodes.end(), [](const BodyNode* a, const BodyNode* b) {
      return a->depth != b->depth ? a->depth < b->depth : a->serial < b->serial;
    });
    nodesDirty = false;
  }

  // Brings Box2D up to date with the objects: joints waiting for their
  // bodies, moved objects, resized colliders.
  void syncIn() {
    sortNodes();
    for (Joint* j : joints)
      if (!j->joint_) buildJoint(*j);
    for (BodyNode* n : nodes) syncNode(*n);
    for (size_t i = 0; i < colliders.size(); ++i) {
      Collider& c = *colliders[i];
      BodyNode* host = c.host_.get();
      // The collider lost its place, for example because Box2D destroyed the body under it, so it
      // is attached afresh.
      if (!host) {
        attach(c);
        continue;
      }
      Frame f = frameOf(c, *host->object);
      // Exact comparison is enough: unchanged local values give the same numbers again, so moving
      // the whole hierarchy does not cause a reshape.
      if (f.scale == c.builtScale_ && f.center == c.builtCenter_ && f.angle == c.builtAngle_)
        continue;
      reshape(c);
    }
  }

  // Turns requested moves into velocities for a single step, so that a moved body meets and pushes
  // things on its way. endMoves puts back what is changed here.
  void beginMoves(float dt) {
    for (BodyNode* n : nodes) {
      Rigidbody* rb = n->rigidbody;
      if (!rb || !n->body->IsEnabled()) continue;
      b2Body* body = n->body;
      bool movable = body->GetType() != b2_staticBody;
      if (movable && (rb->hasMovePos_ || rb->hasMoveRot_)) {
        rb->moving_ = true;
        // Saved so that a dynamic body resumes its own motion after the step.
        rb->savedVel_ = fromB2(body->GetLinearVelocity());
        rb->savedAngVel_ = body->GetAngularVelocity();
        rb->movedPos_ = rb->hasMovePos_;
        rb->movedRot_ = rb->hasMoveRot_ && !rb->freezeRotation();
        bool dynamic = body->GetType() == b2_dynamicBody;
        if (rb->movedPos_) {
          Vec2 delta = maskVelocity(*rb, rb->movePos_ - fromB2(body->GetPosition()));
          // Box2D caps a step's travel; a longer move jumps there instead.
          if (delta.length() >= b2_maxTranslation * 0.99f) {
            // After a jump the remaining distance is zero, so the velocity set below holds the
            // body at its target.
            body->SetTransform(body->GetPosition() + toB2(delta), body->GetAngle());
            delta = {};
          }
          // The velocity that covers the distance in one step: 0.5 in a step of 0.02 needs 25.
          // Gravity and damping are switched off for a dynamic body because either would make it
          // miss the target.
          body->SetLinearVelocity(toB2(delta / dt));
          if (dynamic) {
            body->SetGravityScale(0.0f);
            body->SetLinearDamping(0.0f);
          }
        }
        if (rb->movedRot_) {
          // The shortest way round to the wanted angle, handled like the position: a jump if it
          // exceeds Box2D's limit for one step, a velocity otherwise.
          float turn = wrapDegrees(rb->moveRot_ - body->GetAngle() * kRadToDeg) * kDegToRad;
          if (std::fabs(turn) >= b2_maxRotation * 0.99f) {
            body->SetTransform(body->GetPosition(), body->GetAngle() + turn);
            turn = 0.0f;
          }
          body->SetAngularVelocity(turn / dt);
          if (dynamic) body->SetAngularDamping(0.0f);
        }
        body->SetAwake(true);
      }
      // A request lasts for one step, and it is dropped even when the body is static and could not
      // follow it.
      rb->hasMovePos_ = rb->hasMoveRot_ = false;
      if (rb->constraints_) {
        body->SetLinearVelocity(toB2(maskVelocity(*rb, fromB2(body->GetLinearVelocity()))));
        if (rb->freezeRotation()) body->SetAngularVelocity(0.0f);
      }
    }
  }

  void applyFields();

  // Undoes the temporary settings of beginMoves, snaps frozen axes and copies poses to the
  // objects. It has to run before deliver, so that hooks see the new positions and the restored
  // velocities.
  void endMoves() {
    for (BodyNode* n : nodes) {
      Rigidbody* rb = n->rigidbody;
      if (!rb || !n->body->IsEnabled() || n->body->GetType() == b2_staticBody) continue;
      b2Body* body = n->body;
      bool wrote = false;
      if (rb->moving_) {
        rb->moving_ = false;
        bool dynamic = body->GetType() == b2_dynamicBody;
        if (rb->movedPos_) {
          // A dynamic body gets its old velocity back. A kinematic one is stopped, since it would
          // otherwise keep travelling at the speed of the move.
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
      if (int pos = rb->constraints_ & constraint::kFreezePosition) {
        // The solver holds a joint only approximately, so the small error left on a frozen axis is
        // removed here.
        b2Vec2 p = body->GetPosition();
        b2Vec2 held = p;
        if (pos & constraint::kFreezeX) held.x = rb->frozenAt_.x;
        if (pos & constraint::kFreezeY) held.y = rb->frozenAt_.y;
        if (held.x != p.x || held.y != p.y) body->SetTransform(held, body->GetAngle());
        body->SetLinearVelocity(toB2(maskVelocity(*rb, fromB2(body->GetLinearVelocity()))));
      }
      // A sleeping body has not moved and its object can be left alone. A body with a requested
      // move is written back even if it fell asleep in this very step.
      if (wrote || body->IsAwake()) writeBack(*n);
    }
  }

  // ---- Delivery.
  Collider* colliderById(ComponentId id) const {
    // The cast holds because the ids passed in come from record, which stores only those of
    // Colliders. Callers treat null as a collider that is gone.
    return static_cast<Collider*>(detail::lookupComponent(id));
  }

  // The components of the collider's object come first, then those of the body's object when that
  // is a different one, so a script beside the Rigidbody also hears of contacts on child objects.
  // Ids are stored because a hook may add or remove components while the list is walked.
  void collectRecipients(const Collider& c) {
    recipients.clear();
    GameObject& o = c.object();
    for (auto& comp : o.components()) recipients.push_back(comp->componentId());
    BodyNode* host = c.host_.get();
    if (host && host->rigidbody && host->object != &o)
      for (auto& comp : host->object->components()) recipients.push_back(comp->componentId());
  }

  enum class Hook { Begin, End, Enter, Stay, Exit };

  // Tells one side about an event, from its point of view. If a runs into b at 3 along x, a gets
  // normal (1, 0) and velocity (-3, 0); for b both signs flip, giving (-1, 0) and (3, 0).
  void sendSide(const Event& e, bool sideA, Hook hook) {
    ComponentId selfId = sideA ? e.a : e.b;
    ComponentId otherId = sideA ? e.b : e.a;
    Collider* self = colliderById(selfId);
    Collider* other = colliderById(otherId);
    if (!self || !other) return;
    Contact& ct = scratch;
    ct.collider = self;
    ct.other = other;
    ct.otherObject = &other->object();
    ct.otherBody = other->attachedBody();
    ct.points.clear();
    for (int i = 0; i < e.pointCount; ++i) ct.points.push_back(e.points[i]);
    float sign = sideA ? 1.0f : -1.0f;
    ct.normal = e.normal * sign;
    ct.relativeVelocity = e.relVel * sign;
    ct.isTrigger = e.trigger;
    collectRecipients(*self);
    for (size_t i = 0; i < recipients.size(); ++i) {
      // Looked up only when its turn comes, because an earlier hook may have destroyed or disabled
      // this recipient.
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

  // Events of the step, in the order Box2D reported them, then the stays.
  // Events raised by the hooks themselves wait for the next step.
  void deliver() {
    // A hook may step the world itself. The inner call returns at once and its events stay in
    // pending, so the lists in use here are not disturbed.
    if (deliveryDepth > 0) return;
    ++deliveryDepth;
    delivering.swap(pending);
    for (size_t i = 0; i < delivering.size(); ++i) {
      const Event& e = delivering[i];
      Hook hook =
          e.trigger ? (e.begin ? Hook::Enter : Hook::Exit) : (e.begin ? Hook::Begin : Hook::End);
      sendSide(e, true, hook);
      sendSide(e, false, hook);
    }
    delivering.clear();
    // A copy, because a hook that hides or destroys a collider ends contacts, and record then
    // erases from stays.
    stayDelivery.assign(stays.begin(), stays.end());
    for (const TriggerPair& p : stayDelivery) {
      if (p.since >= stepIndex) continue;  // entered this step
      Collider* a = colliderById(p.a);
      Collider* b = colliderById(p.b);
      // A collider can be alive and yet have lost its shape, through being hidden by an earlier
      // hook for example; it gets no Stay.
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

  // The layer is kept in the collider because the contact filter reads it from there; it must be
  // renewed before refilter.
  void layerChanged(GameObject& o) {
    for (auto& comp : o.components())
      if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->tracked_) {
        c->layer_ = o.layer();
        refilter(*c);
      }
  }

  void refilterLayers(int a, int b) {
    for (Collider* c : colliders)
      if (c->layer_ == a || c->layer_ == b) refilter(*c);
  }

  void overlapAll(Vec2 p, std::uint32_t layerMask, std::vector<Collider*>& out) {
    // During a Box2D step the world cannot be changed, so syncIn is not allowed and the query
    // finds nothing.
    if (world.IsLocked()) return;
    // Objects moved since the last step are found at their present place.
    syncIn();
    b2AABB box;
    // The small box only picks candidates by their bounding boxes; TestPoint then decides with the
    // real shape.
    box.lowerBound = toB2(p - Vec2(1e-4f, 1e-4f));
    box.upperBound = toB2(p + Vec2(1e-4f, 1e-4f));
    queryAABB(box);
    for (b2Fixture* f : queryHits) {
      auto* c = reinterpret_cast<Collider*>(f->GetUserData().pointer);
      if (c && inMask(layerMask, c->layer_) && f->TestPoint(toB2(p))) out.push_back(c);
    }
    // Sorted by rising z, with the component id settling ties, so the result does not depend on
    // the order inside Box2D. overlapPoint returns the first entry, the one with the lowest z.
    std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) {
      float za = a->object().position().z, zb = b->object().position().z;
      return za != zb ? za < zb : a->componentId() < b->componentId();
    });
  }

  struct Query : b2QueryCallback {
    std::vector<b2Fixture*>* out = nullptr;
    bool ReportFixture(b2Fixture* f) override {
      out->push_back(f);
      // True tells Box2D to go on; false would end the query at the first hit.
      return true;
    }
  };

  // All queries share queryHits and each one clears it first. A loop over the hits must not call
  // anything that queries again.
  void queryAABB(const b2AABB& box) {
    queryHits.clear();
    Query q;
    q.out = &queryHits;
    world.QueryAABB(&q, box);
  }
};

// Force fields act before the step, on what overlaps their shapes now.
void PhysicsImpl::applyFields() {
  for (ForceField* field : fields) {
    if (!field->isActiveAndEnabled()) continue;
    // A new number for each active field. A body carrying it has already been pushed by this
    // field, so a body with three shapes gets the force once, while a second field still pushes it
    // with its own number.
    ++fieldStamp;
    for (auto& comp : field->object().components()) {
      auto* c = dynamic_cast<Collider*>(comp.get());
      if (!c || !c->fixture_ || !c->isField_) continue;
      b2Fixture* own = c->fixture_.get();
      queryAABB(own->GetAABB(0));
      for (b2Fixture* fx : queryHits) {
        b2Body* body = fx->GetBody();
        if (body == own->GetBody() || body->GetType() != b2_dynamicBody) continue;
        auto* oc = reinterpret_cast<Collider*>(fx->GetUserData().pointer);
        // Only solid shapes are acted on, and this field's own mask decides, since the collider
        // may be serving several fields.
        if (!oc || oc->trigger_ || !inMask(field->mask_, oc->layer_)) continue;
        auto* node = reinterpret_cast<BodyNode*>(body->GetUserData().pointer);
        if (!node || node->fieldStamp == fieldStamp) continue;
        // The query compared bounding boxes only. The body is stamped after this exact test, so
        // when one of its shapes misses, another can still count.
        if (!b2TestOverlap(own->GetShape(), 0, fx->GetShape(), 0, own->GetBody()->GetTransform(),
                           body->GetTransform()))
          continue;
        node->fieldStamp = fieldStamp;
        Vec2 force = field->forceOn(fromB2(body->GetWorldCenter()));
        // Multiplying by the mass makes the slowing independent of it: drag 2 at speed 3 on mass 5
        // is a force of 30, which slows the body by 6 per second. The angular drag below does the
        // same with the inertia.
        if (field->drag_ != 0.0f)
          force -= fromB2(body->GetLinearVelocity()) * (field->drag_ * body->GetMass());
        body->ApplyForceToCenter(toB2(force), true);
        if (field->angularDrag_ != 0.0f)
          body->ApplyTorque(-body->GetAngularVelocity() * field->angularDrag_ * body->GetInertia(),
                            true);
      }
    }
  }
}

PhysicsImpl::~PhysicsImpl() {
  // Whatever is still registered forgets its Box2D data; the b2World frees it.
  world.SetContactListener(nullptr);
  world.SetDestructionListener(nullptr);
  // Components may outlive the physics world. With their pointers cleared, their destructors and
  // setters find no physics and leave Box2D alone.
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

}  // namespace detail

using detail::PhysicsImpl;

// ============================================================ PhysicsWorld

PhysicsWorld::PhysicsWorld(World& world)
    : world_(world), impl_(std::make_unique<PhysicsImpl>(*this)) {}

PhysicsWorld::~PhysicsWorld() = default;

// The order matters: objects are synced before moves and fields read the bodies, and hooks run
// last, when Box2D is unlocked and the objects hold their new poses.
void PhysicsWorld::step(float dt) {
  PhysicsImpl& m = *impl_;
  // The negated test refuses zero, negative and NaN times alike. A locked world means the call
  // came from inside a Box2D step.
  if (!(dt > 0.0f) || m.world.IsLocked()) return;
  m.syncIn();
  m.beginMoves(dt);
  m.applyFields();
  // Counted up before the Box2D step so that triggers entered during it carry this step's number,
  // which deliver uses to hold back their first Stay.
  ++m.stepIndex;
  m.world.Step(dt, velocityIterations_, positionIterations_);
  m.endMoves();
  m.deliver();
}

void PhysicsWorld::onLayerChanged(GameObject& o) { impl_->layerChanged(o); }

Vec2 PhysicsWorld::gravity() const { return fromB2(impl_->world.GetGravity()); }

void PhysicsWorld::setGravity(Vec2 g) {
  impl_->world.SetGravity(toB2(g));
  // Sleeping bodies are not integrated and would ignore the new gravity.
  for (b2Body* b = impl_->world.GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
}

void PhysicsWorld::setIterations(int velocity, int position) {
  velocityIterations_ = std::clamp(velocity, 1, 100);
  positionIterations_ = std::clamp(position, 1, 100);
}

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
  if (!layerValid(a) || !layerValid(b)) return;
  // Both rows are written so that ShouldCollide may look at either one. For layers 1 and 3, row 1
  // changes bit 3 (value 8) and row 3 changes bit 1 (value 2).
  auto& m = impl_->matrix;
  std::uint32_t bitA = 1u << static_cast<unsigned>(a);
  std::uint32_t bitB = 1u << static_cast<unsigned>(b);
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
  return layerValid(a) && inMask(impl_->matrix[a], b);
}

std::uint32_t PhysicsWorld::collisionMask(int layer) const {
  return layerValid(layer) ? impl_->matrix[layer] : 0u;
}

std::vector<Collider*> PhysicsWorld::overlapPointAll(Vec2 p, std::uint32_t layerMask) {
  std::vector<Collider*> out;
  impl_->overlapAll(p, layerMask, out);
  return out;
}

Collider* PhysicsWorld::overlapPoint(Vec2 p, std::uint32_t layerMask) {
  auto all = overlapPointAll(p, layerMask);
  return all.empty() ? nullptr : all.front();
}

// Leaves out the anchor body. The joint count below is Box2D's own and includes the joints that
// hold frozen positions.
int PhysicsWorld::bodyCount() const { return impl_->world.GetBodyCount() - 1; }
int PhysicsWorld::jointCount() const { return impl_->world.GetJointCount(); }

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

// phys_ is null once the physics world is gone, so a late destructor touches nothing.
Rigidbody::~Rigidbody() {
  if (phys_ && node_.body) phys_->destroyBody(*this, false);
}

// Changing the type makes Box2D recompute the mass from the fixtures, so ours is applied again.
// The constraints follow because only a dynamic body has a holding joint.
void Rigidbody::setBodyType(BodyType t) {
  if (type_ == t) return;
  type_ = t;
  b2Body* body = node_.body;
  if (!body) return;
  body->SetType(toB2(t));
  phys_->applyMass(*this);
  phys_->applyConstraints(*this);
}

void Rigidbody::setMass(float kg) {
  if (!std::isfinite(kg)) return;
  // A lower bound above zero keeps the division by mass finite in the solver.
  mass_ = std::max(kg, 1e-4f);
  if (phys_) phys_->applyMass(*this);
}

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
  if (!std::isfinite(s)) return;
  gravityScale_ = s;
  if (node_.body) {
    node_.body->SetGravityScale(s);
    node_.body->SetAwake(true);
  }
}

void Rigidbody::setBullet(bool on) {
  bullet_ = on;
  if (node_.body) node_.body->SetBullet(on);
}

void Rigidbody::setConstraints(int bits) {
  bits &= constraint::kFreezeAll;
  if (constraints_ == bits) return;
  constraints_ = bits;
  if (phys_ && node_.body) {
    // The object may have been moved since the last step; the body has to follow first, so that
    // the freeze holds the present place and not the old one.
    phys_->syncNode(node_);
    phys_->applyConstraints(*this);
  }
}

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

// Without an enabled body the stored value is returned, which is also what setVelocity writes in
// that state. A velocity set on a hidden object is thus readable at once and takes effect when the
// object is shown.
Vec2 Rigidbody::velocity() const {
  b2Body* body = node_.body;
  if (!body || !body->IsEnabled()) return velocity_;
  return fromB2(body->GetLinearVelocity());
}

void Rigidbody::setVelocity(Vec2 v) {
  if (!std::isfinite(v.x) || !std::isfinite(v.y)) return;
  b2Body* body = node_.body;
  if (!body || !body->IsEnabled()) {
    velocity_ = v;
    return;
  }
  // Frozen axes are removed at once, so the getter does not report a motion that will not happen.
  body->SetLinearVelocity(toB2(detail::PhysicsImpl::maskVelocity(*this, v)));
}

float Rigidbody::angularVelocity() const {
  b2Body* body = node_.body;
  if (!body || !body->IsEnabled()) return angularVelocity_;
  // Box2D counts in radians per second, this interface in degrees per second.
  return body->GetAngularVelocity() * kRadToDeg;
}

void Rigidbody::setAngularVelocity(float w) {
  if (!std::isfinite(w)) return;
  b2Body* body = node_.body;
  if (!body || !body->IsEnabled()) {
    angularVelocity_ = w;
    return;
  }
  body->SetAngularVelocity(freezeRotation() ? 0.0f : w * kDegToRad);
}

Vec2 Rigidbody::pointVelocity(Vec2 p) const {
  b2Body* body = node_.body;
  if (!body || !body->IsEnabled()) return velocity_;
  return fromB2(body->GetLinearVelocityFromWorldPoint(toB2(p)));
}

Vec2 Rigidbody::position() const {
  b2Body* body = node_.body;
  if (!body || !body->IsEnabled() || !phys_) return object().position().xy();
  // If game code moved the object, the body must catch up before it is read. That changes physics
  // state from a const getter, hence the cast.
  phys_->syncNode(const_cast<detail::BodyNode&>(node_));
  return fromB2(body->GetPosition());
}

float Rigidbody::rotation() const {
  b2Body* body = node_.body;
  if (!body || !body->IsEnabled() || !phys_) return object().rotation();
  phys_->syncNode(const_cast<detail::BodyNode&>(node_));
  return body->GetAngle() * kRadToDeg;
}

Vec2 Rigidbody::worldCenterOfMass() const {
  b2Body* body = node_.body;
  if (!body || !body->IsEnabled() || !phys_) return object().position().xy();
  phys_->syncNode(const_cast<detail::BodyNode&>(node_));
  return fromB2(body->GetWorldCenter());
}

// Only notes the target; beginMoves carries it out in the next step. A later call before that step
// replaces the earlier one, and hiding the object drops it.
void Rigidbody::movePosition(Vec2 p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
  movePos_ = p;
  hasMovePos_ = true;
}

void Rigidbody::moveRotation(float deg) {
  if (!std::isfinite(deg)) return;
  moveRot_ = deg;
  hasMoveRot_ = true;
}

namespace {
// The body if it exists and is enabled, otherwise null. The force and impulse methods do nothing
// in that second case.
b2Body* live(const detail::BodyNode& n) { return n.body && n.body->IsEnabled() ? n.body : nullptr; }
bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

void Rigidbody::addForce(Vec2 f, bool bodyAxes) {
  b2Body* body = live(node_);
  if (!body || !finite(f)) return;
  b2Vec2 w = bodyAxes ? body->GetWorldVector(toB2(f)) : toB2(f);
  body->ApplyForceToCenter(w, true);
}

void Rigidbody::addForceAtPosition(Vec2 f, Vec2 p) {
  b2Body* body = live(node_);
  if (!body || !finite(f) || !finite(p)) return;
  // The turning effect depends on the distance from the centre of mass to the point, so the body
  // must be in its current place: a force of 10 upward, 2 to the right of the centre, gives a
  // torque of 20.
  phys_->syncNode(node_);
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
  // A central impulse does not depend on the position, but body axes need the current rotation.
  if (bodyAxes) phys_->syncNode(node_);
  b2Vec2 w = bodyAxes ? body->GetWorldVector(toB2(j)) : toB2(j);
  body->ApplyLinearImpulseToCenter(w, true);
  // An impulse changes the velocity immediately. Passing the result through setVelocity takes the
  // frozen axes out again.
  if (constraints_) setVelocity(fromB2(body->GetLinearVelocity()));
}

void Rigidbody::addImpulseAtPosition(Vec2 j, Vec2 p) {
  b2Body* body = live(node_);
  if (!body || !finite(j) || !finite(p)) return;
  phys_->syncNode(node_);
  body->ApplyLinearImpulse(toB2(j), toB2(p), true);
  if (constraints_) {
    setVelocity(fromB2(body->GetLinearVelocity()));
    if (freezeRotation()) body->SetAngularVelocity(0.0f);
  }
}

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
  // From here on findBody can lead to this body, so colliders below that were attached elsewhere
  // have to be looked at again. attach picks the nearest Rigidbody, so those under a nested one
  // stay there.
  if (!m.ensureBody(*this)) return;
  // Colliders below that sat on another body (or their own) come here.
  std::vector<Collider*> below;
  for (Collider* c : m.colliders)
    for (const GameObject* x = &c->object(); x; x = x->parent())
      if (x == &object()) {
        below.push_back(c);
        break;
      }
  for (Collider* c : below)
    if (c->tracked_ && c->host_.get() != &node_) m.attach(*c);
}

void Rigidbody::onHide() {
  // The component alone was disabled while its object is still shown; the body carries on.
  if (object().activeInHierarchy() && !object().pendingDestroy()) return;  // just disabled
  b2Body* body = node_.body;
  if (!body) return;
  // Disabling ends the body's contacts but keeps the body and its joints for the next ensureBody.
  // With the stored velocities cleared, it returns at rest unless a velocity is set while it is
  // hidden.
  body->SetEnabled(false);  // joints stay
  velocity_ = {};
  angularVelocity_ = 0.0f;
  hasMovePos_ = hasMoveRot_ = false;
}

void Rigidbody::onDestroy() {
  // True lets the colliders live on: each goes to a Rigidbody further up or to its own static
  // body.
  if (phys_) phys_->destroyBody(*this, true);
  dying_ = true;
}

void Rigidbody::describe(Fields& f) {
  vec2Prop(
      f, "velocity", [this] { return velocity(); }, [this](Vec2 v) { setVelocity(v); });
  floatProp(
      f, "angularVelocity", [this] { return angularVelocity(); },
      [this](float v) { setAngularVelocity(v); });
  f.addProperty(
      "constraints", FieldKind::Int, [this] { return Value(constraints_); },
      [this](const Value& v) -> std::string {
        int bits = 0;
        std::string err = readInt(v, bits);
        if (!err.empty()) return err;
        // setConstraints would silently drop unknown bits; a value from outside gets an error
        // instead.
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
        if (!s || !bodyTypeFromName(*s, t)) return "expected dynamic, kinematic or static";
        setBodyType(t);
        return {};
      });
  floatProp(
      f, "mass", [this] { return mass_; }, [this](float v) { setMass(v); });
  floatProp(
      f, "drag", [this] { return drag_; }, [this](float v) { setDrag(v); });
  floatProp(
      f, "angularDrag", [this] { return angularDrag_; }, [this](float v) { setAngularDrag(v); });
  floatProp(
      f, "gravityScale", [this] { return gravityScale_; }, [this](float v) { setGravityScale(v); });
  boolProp(
      f, "bullet", [this] { return bullet_; }, [this](bool on) { setBullet(on); });
  // Given without a setter, since it follows from the state of the body.
  f.addProperty("simulated", FieldKind::Bool, [this] { return Value(simulated()); });
}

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
    // attach makes a fixture with the new sensor flag. The old one had to be removed first, as
    // attach does nothing for a collider already on the right body.
    phys_->attach(*this);
  }
  // Whether a field uses all colliders of its object or just the triggers depends on this flag, so
  // the object's other colliders may change role too.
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
  // Each contact keeps the mixed friction it was created with, so existing ones must be told to
  // mix again. The list covers the whole body; contacts of its other shapes just arrive at the
  // same value. Bounciness below works alike.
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

// Without a host there is nothing to update: attach reads the current values when it builds the
// shape.
void Collider::shapeChanged() {
  if (phys_ && tracked_ && host_) phys_->reshape(*this);
}

Rigidbody* Collider::attachedBody() const {
  detail::BodyNode* h = host_.get();
  return h ? h->rigidbody : nullptr;
}

bool Collider::overlapPoint(Vec2 p) const {
  return fixture_ && fixture_->GetBody()->IsEnabled() && fixture_->TestPoint(toB2(p));
}

void Collider::onShow() { world().physics().impl().trackCollider(*this); }

void Collider::onHide() {
  // Unlike a Rigidbody, whose body is kept disabled, a hidden collider gives up its shape
  // completely and is attached anew when shown.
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

// =================================================================== Joints

Joint::Joint(const Joint& o)
    : Component(o),
      connected_(o.connected_),
      anchor_(o.anchor_),
      connectedAnchor_(o.connectedAnchor_),
      autoAnchor_(o.autoAnchor_),
      collideConnected_(o.collideConnected_) {}

Joint::~Joint() {
  // Untracked joints hold no Box2D joint (and their world may be gone).
  if (!phys_ || !tracked_) return;
  // The joint is released before the entry leaves the list, so syncIn can no longer meet this
  // pointer.
  phys_->releaseJoint(*this);
  auto& v = phys_->joints;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

Rigidbody* Joint::ownBody() const { return object().get<Rigidbody>(); }

void Joint::setConnectedBody(Rigidbody* rb) {
  // Null for null is not always "no change": if the old partner was destroyed, the reference is
  // empty but still has an id. Setting null then must go through, to clear the id and allow a
  // joint to the world.
  if (connected_.get() == rb && (rb || connected_.id() == 0)) return;
  connected_ = Ref<Rigidbody>(rb);
  onConnectionChanged();
  rebuild();
}

void Joint::setAnchor(Vec2 a) {
  if (!std::isfinite(a.x) || !std::isfinite(a.y)) return;
  anchor_ = a;
  rebuild();
}

void Joint::setConnectedAnchor(Vec2 a) {
  if (!std::isfinite(a.x) || !std::isfinite(a.y)) return;
  connectedAnchor_ = a;
  // With the automatic anchor on, buildJoint would overwrite this value, so a rebuild would gain
  // nothing.
  if (!autoAnchor_) rebuild();
}

// Read at the next build; an existing joint stays as it is.
void Joint::setAutoConfigureConnectedAnchor(bool on) { autoAnchor_ = on; }

void Joint::setEnableCollision(bool on) {
  if (collideConnected_ == on) return;
  collideConnected_ = on;
  // Box2D fixes this choice when the joint is created, so a new joint is needed.
  rebuild();
}

// An untracked joint is left alone; onShow builds it with the values current at that time.
void Joint::rebuild() {
  if (!phys_ || !tracked_) return;
  phys_->releaseJoint(*this);
  phys_->buildJoint(*this);
}

void Joint::onShow() {
  PhysicsImpl& m = world().physics().impl();
  phys_ = &m;
  if (!tracked_) {
    tracked_ = true;
    m.joints.push_back(this);
  }
  // This may fail while the partner is not shown yet. The joint is in the list by now, so syncIn
  // keeps trying.
  m.buildJoint(*this);
}

void Joint::onHide() {
  if (!phys_) return;
  // A hidden object keeps its joint (its body is switched off); a
  // disabled joint lets go.
  if (!object().activeInHierarchy() && !object().pendingDestroy()) return;
  phys_->releaseJoint(*this);
  if (tracked_) {
    tracked_ = false;
    auto& v = phys_->joints;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
}

void Joint::onDestroy() {
  if (!phys_) return;
  phys_->releaseJoint(*this);
  if (tracked_) {
    tracked_ = false;
    auto& v = phys_->joints;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
}

void Joint::describeJoint(Fields& f) {
  boolProp(
      f, "enabled", [this] { return enabled(); }, [this](bool on) { setEnabled(on); });
  f.addProperty(
      "connectedBody", FieldKind::Object,
      [this] {
        Rigidbody* rb = connected_.get();
        // Object id 0 stands for no partner, in both directions.
        return Value(ObjectLink{rb ? rb->object().id() : 0});
      },
      [this](const Value& v) -> std::string {
        auto* l = std::get_if<ObjectLink>(&v.v);
        if (!l) return "expected an object reference";
        if (l->id == 0) {
          setConnectedBody(nullptr);
          return {};
        }
        GameObject* o = detail::lookupObject(l->id);
        if (!o) return "no such object";
        Rigidbody* rb = o->get<Rigidbody>();
        if (!rb) return "object " + quoteName(o->name()) + " has no body";
        setConnectedBody(rb);
        return {};
      });
  vec2Prop(
      f, "anchor", [this] { return anchor_; }, [this](Vec2 v) { setAnchor(v); });
  vec2Prop(
      f, "connectedAnchor", [this] { return connectedAnchor_; },
      [this](Vec2 v) { setConnectedAnchor(v); });
  boolProp(
      f, "autoConfigureConnectedAnchor", [this] { return autoAnchor_; },
      [this](bool on) { setAutoConfigureConnectedAnchor(on); });
  boolProp(
      f, "enableCollision", [this] { return collideConnected_; },
      [this](bool on) { setEnableCollision(on); });
}

// ---- Hinge

void HingeJoint::setUseLimits(bool on) {
  useLimits_ = on;
  applyLive();
}
void HingeJoint::setLowerAngle(float deg) { setLimits(deg, upper_); }
void HingeJoint::setUpperAngle(float deg) { setLimits(lower_, deg); }
// The limits are kept as given, even in reverse order, so setting the lower and then the upper one
// works whatever the values in between. applyLive sorts them.
void HingeJoint::setLimits(float lo, float hi) {
  if (!std::isfinite(lo) || !std::isfinite(hi)) return;
  lower_ = lo;
  upper_ = hi;
  applyLive();
}
void HingeJoint::setUseMotor(bool on) {
  useMotor_ = on;
  applyLive();
}
void HingeJoint::setMotorSpeed(float s) {
  if (!std::isfinite(s)) return;
  motorSpeed_ = s;
  applyLive();
}
void HingeJoint::setMaxMotorTorque(float t) {
  if (!std::isfinite(t)) return;
  maxMotorTorque_ = std::max(t, 0.0f);
  applyLive();
}

float HingeJoint::angle() const {
  auto* j = static_cast<b2RevoluteJoint*>(joint_.get());
  return j ? j->GetJointAngle() * kRadToDeg : 0.0f;
}

float HingeJoint::angularSpeed() const {
  auto* j = static_cast<b2RevoluteJoint*>(joint_.get());
  return j ? j->GetJointSpeed() * kRadToDeg : 0.0f;
}

// The old zero angle was measured against the former partner, so the next build takes a new one.
void HingeJoint::onConnectionChanged() { hasReference_ = false; }

b2Joint* HingeJoint::build(b2Body* own, b2Body* other, Vec2 anchorWorld, Vec2 connectedWorld) {
  b2RevoluteJointDef def;
  // The other body is A and the own body B, so angle and motor speed describe how this object
  // turns relative to its partner.
  def.bodyA = other;
  def.bodyB = own;
  def.localAnchorA = other->GetLocalPoint(toB2(connectedWorld));
  def.localAnchorB = own->GetLocalPoint(toB2(anchorWorld));
  // The angle counts from the pose the joint was first made in.
  if (!hasReference_) {
    referenceDeg_ = (own->GetAngle() - other->GetAngle()) * kRadToDeg;
    hasReference_ = true;
  }
  // A rebuild keeps the first zero. A door made at 0 and now at 50 still reads 50 after its anchor
  // is changed, and its limits stay where they were.
  def.referenceAngle = referenceDeg_ * kDegToRad;
  def.collideConnected = enableCollision();
  b2Joint* j = own->GetWorld()->CreateJoint(&def);
  // Set before applyLive, which reaches the joint through joint_; buildJoint would store it only
  // later.
  joint_ = j;
  applyLive();
  return j;
}

void HingeJoint::applyLive() {
  auto* j = static_cast<b2RevoluteJoint*>(joint_.get());
  if (!j) return;
  // Box2D requires the lower limit not to exceed the upper one: 40 and 30 become the range from 30
  // to 40.
  float lo = std::min(lower_, upper_) * kDegToRad;
  float hi = std::max(lower_, upper_) * kDegToRad;
  j->EnableLimit(useLimits_);
  j->SetLimits(lo, hi);
  j->EnableMotor(useMotor_);
  j->SetMotorSpeed(motorSpeed_ * kDegToRad);
  j->SetMaxMotorTorque(maxMotorTorque_);
  // A sleeping pair would not notice a new limit or motor.
  j->GetBodyA()->SetAwake(true);
  j->GetBodyB()->SetAwake(true);
}

void HingeJoint::describe(Fields& f) {
  describeJoint(f);
  boolProp(
      f, "useLimits", [this] { return useLimits_; }, [this](bool on) { setUseLimits(on); });
  floatProp(
      f, "lowerAngle", [this] { return lower_; }, [this](float v) { setLowerAngle(v); });
  floatProp(
      f, "upperAngle", [this] { return upper_; }, [this](float v) { setUpperAngle(v); });
  boolProp(
      f, "useMotor", [this] { return useMotor_; }, [this](bool on) { setUseMotor(on); });
  floatProp(
      f, "motorSpeed", [this] { return motorSpeed_; }, [this](float v) { setMotorSpeed(v); });
  floatProp(
      f, "maxMotorTorque", [this] { return maxMotorTorque_; },
      [this](float v) { setMaxMotorTorque(v); });
  f.addProperty("angle", FieldKind::Float, [this] { return Value(angle()); });
  f.addProperty("referenceAngle", FieldKind::Float, [this] { return Value(referenceDeg_); });
}

// ---- Distance

void DistanceJoint::setDistance(float d) {
  if (!std::isfinite(d)) return;
  distance_ = std::max(d, 0.0f);
  applyLive();
}
// Takes effect at the next build; the current distance remains until then.
void DistanceJoint::setAutoConfigureDistance(bool on) { autoDistance_ = on; }
void DistanceJoint::setMaxDistanceOnly(bool on) {
  maxOnly_ = on;
  applyLive();
}

float DistanceJoint::currentDistance() const {
  auto* j = static_cast<b2DistanceJoint*>(joint_.get());
  return j ? j->GetCurrentLength() : 0.0f;
}

b2Joint* DistanceJoint::build(b2Body* own, b2Body* other, Vec2 anchorWorld, Vec2 connectedWorld) {
  b2DistanceJointDef def;
  def.bodyA = other;
  def.bodyB = own;
  def.localAnchorA = other->GetLocalPoint(toB2(connectedWorld));
  def.localAnchorB = own->GetLocalPoint(toB2(anchorWorld));
  // Measured anew at each build and stored, so a set distance is replaced while this is on.
  // Anchors at (0, 0) and (3, 4) give 5.
  if (autoDistance_) distance_ = fm::distance(anchorWorld, connectedWorld);
  def.length = distance_;
  // A lower bound of zero makes it a rope, which lets the anchors come closer; equal bounds make
  // it a rod.
  def.minLength = maxOnly_ ? 0.0f : distance_;
  def.maxLength = distance_;
  def.collideConnected = enableCollision();
  b2Joint* j = own->GetWorld()->CreateJoint(&def);
  joint_ = j;
  applyLive();
  return j;
}

void DistanceJoint::applyLive() {
  auto* j = static_cast<b2DistanceJoint*>(joint_.get());
  if (!j) return;
  j->SetLength(distance_);
  j->SetMaxLength(distance_);
  j->SetMinLength(maxOnly_ ? 0.0f : distance_);
  j->GetBodyA()->SetAwake(true);
  j->GetBodyB()->SetAwake(true);
}

void DistanceJoint::describe(Fields& f) {
  describeJoint(f);
  floatProp(
      f, "distance", [this] { return distance_; }, [this](float v) { setDistance(v); });
  boolProp(
      f, "autoConfigureDistance", [this] { return autoDistance_; },
      [this](bool on) { setAutoConfigureDistance(on); });
  boolProp(
      f, "maxDistanceOnly", [this] { return maxOnly_; },
      [this](bool on) { setMaxDistanceOnly(on); });
  f.addProperty("currentDistance", FieldKind::Float, [this] { return Value(currentDistance()); });
}

// ============================================================= Force fields

ForceField::ForceField(const ForceField& o)
    : Component(o),
      mask_(o.mask_),
      magnitude_(o.magnitude_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_) {}

ForceField::~ForceField() {
  if (!phys_ || !tracked_) return;
  auto& v = phys_->fields;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void ForceField::setMask(std::uint32_t layers) {
  if (mask_ == layers) return;
  mask_ = layers;
  // The mask also decides which contacts the field's shapes take part in, so the colliders' copies
  // of it are renewed.
  if (phys_ && tracked_) phys_->refreshFieldFlags(object());
}

bool ForceField::affectsLayer(int layer) const { return inMask(mask_, layer); }

void ForceField::setAffectsLayer(int layer, bool on) {
  if (!layerValid(layer)) return;
  std::uint32_t bit = 1u << static_cast<unsigned>(layer);
  setMask(on ? mask_ | bit : mask_ & ~bit);
}

void ForceField::onShow() {
  PhysicsImpl& m = world().physics().impl();
  phys_ = &m;
  if (!tracked_) {
    tracked_ = true;
    m.fields.push_back(this);
  }
  // Comes after tracked_ is set, because refreshFieldFlags counts only tracked fields. onHide
  // clears the flag before its own call for the same reason.
  m.refreshFieldFlags(object());
}

void ForceField::onHide() {
  if (!phys_ || !tracked_) return;
  tracked_ = false;
  auto& v = phys_->fields;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  phys_->refreshFieldFlags(object());
}

void ForceField::onDestroy() { onHide(); }

void ForceField::describeField(Fields& f) {
  // Values are signed, so the bits pass through casts unchanged: writing -1 sets all 32.
  f.addProperty(
      "mask", FieldKind::Int, [this] { return Value(static_cast<int>(mask_)); },
      [this](const Value& v) -> std::string {
        int bits = 0;
        std::string err = readInt(v, bits);
        if (err.empty()) setMask(static_cast<std::uint32_t>(bits));
        return err;
      });
  floatProp(
      f, "magnitude", [this] { return magnitude_; }, [this](float v) { magnitude_ = v; });
  floatProp(
      f, "drag", [this] { return drag_; }, [this](float v) { drag_ = std::max(v, 0.0f); });
  floatProp(
      f, "angularDrag", [this] { return angularDrag_; },
      [this](float v) { angularDrag_ = std::max(v, 0.0f); });
}

// The direction runs from the field's position to the target, so a positive magnitude pushes away
// and a negative one pulls. At distance 4 with scale 0.5, dist is 2: magnitude 8 becomes 4 with
// InverseLinear and 2 with InverseSquared.
Vec2 RadialForceField::forceOn(Vec2 target) const {
  Vec2 d = target - object().position().xy();
  Vec2 dir = d.normalized();
  float m = magnitude();
  // The lower bound keeps the divisions below finite when the target is very close or the scale is
  // 0.
  float dist = std::max(d.length() * distanceScale_, 1e-3f);
  if (falloff_ == Falloff::InverseLinear) m /= dist;
  if (falloff_ == Falloff::InverseSquared) m /= dist * dist;
  return dir * m;
}

void RadialForceField::describe(Fields& f) {
  describeField(f);
  f.addProperty(
      "falloff", FieldKind::String,
      [this] {
        switch (falloff_) {
          case Falloff::InverseLinear:
            return Value("inverseLinear");
          case Falloff::InverseSquared:
            return Value("inverseSquared");
          default:
            return Value("constant");
        }
      },
      [this](const Value& v) -> std::string {
        auto* s = std::get_if<std::string>(&v.v);
        if (s && *s == "constant") {
          falloff_ = Falloff::Constant;
        } else if (s && *s == "inverseLinear") {
          falloff_ = Falloff::InverseLinear;
        } else if (s && *s == "inverseSquared") {
          falloff_ = Falloff::InverseSquared;
        } else {
          return "expected constant, inverseLinear or inverseSquared";
        }
        return {};
      });
  floatProp(
      f, "distanceScale", [this] { return distanceScale_; },
      [this](float v) { distanceScale_ = std::max(v, 0.0f); });
}

// The force is the same everywhere in the area, so the target is ignored. Angle 0 points along x
// and 180 against it; unless the angle is global, the object's rotation is added and the force
// turns with it.
Vec2 AreaForceField::forceOn(Vec2) const {
  float a = globalAngle_ ? angle_ : angle_ + object().rotation();
  return Vec2(1.0f, 0.0f).rotated(a) * magnitude();
}

void AreaForceField::describe(Fields& f) {
  describeField(f);
  // Stored wrapped, so writing 270 reads back as -90.
  floatProp(
      f, "angle", [this] { return angle_; }, [this](float v) { angle_ = wrapDegrees(v); });
  boolProp(
      f, "useGlobalAngle", [this] { return globalAngle_; }, [this](bool on) { globalAngle_ = on; });
}

}  // namespace fm
