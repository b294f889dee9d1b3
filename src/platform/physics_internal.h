// Private to the physics layer: the Box2D-side state behind PhysicsWorld
// and the helpers its source files share. Game code never includes it.
//
// Box2D is only touched outside b2World::Step and its callbacks: the
// callbacks record events, and events reach game code after the step, so
// a hook that hides or destroys objects never meets freed Box2D data.
#pragma once

#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/fields.h"
#include "platform/physics.h"
#include "platform/physics_limits.h"

namespace fm {
namespace physics_detail {

inline b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 fromB2(const b2Vec2& v) { return {v.x, v.y}; }

inline b2BodyType toB2(BodyType t) {
  switch (t) {
    case BodyType::Kinematic:
      return b2_kinematicBody;
    case BodyType::Static:
      return b2_staticBody;
    default:
      return b2_dynamicBody;
  }
}

inline bool layerValid(int l) { return l >= 0 && l < kLayerCount; }
inline bool inMask(std::uint32_t mask, int layer) {
  return layerValid(layer) && ((mask >> static_cast<unsigned>(layer)) & 1u);
}

// Joint user data: a Joint component, or (low bit set) the Rigidbody
// whose constraint joint it is.
inline uintptr_t jointTag(Joint* j) { return reinterpret_cast<uintptr_t>(j); }
inline uintptr_t freezeTag(Rigidbody* rb) { return reinterpret_cast<uintptr_t>(rb) | 1u; }

// Value helpers for the field registry.
inline std::string readFloat(const Value& v, float& out) {
  if (auto* f = std::get_if<float>(&v.v)) {
    if (!std::isfinite(*f)) return "expected a finite number";
    out = *f;
    return {};
  }
  if (auto* i = std::get_if<int>(&v.v)) {
    out = static_cast<float>(*i);
    return {};
  }
  return "expected a number";
}
inline std::string readBool(const Value& v, bool& out) {
  if (auto* b = std::get_if<bool>(&v.v)) {
    out = *b;
    return {};
  }
  return "expected true or false";
}
inline std::string readInt(const Value& v, int& out) {
  if (auto* i = std::get_if<int>(&v.v)) {
    out = *i;
    return {};
  }
  return "expected a whole number";
}
inline std::string readVec2(const Value& v, Vec2& out) {
  if (auto* p = std::get_if<Vec2>(&v.v)) {
    if (!std::isfinite(p->x) || !std::isfinite(p->y)) return "expected finite numbers";
    out = *p;
    return {};
  }
  if (auto* p = std::get_if<Vec3>(&v.v)) {
    out = p->xy();
    return {};
  }
  return "expected a 2-vector";
}

template <class Setter>
void floatProp(Fields& f, const char* name, std::function<float()> get, Setter set) {
  f.addProperty(
      name, FieldKind::Float, [get] { return Value(get()); },
      [set](const Value& v) -> std::string {
        float x = 0;
        std::string err = readFloat(v, x);
        if (!err.empty()) return err;
        if constexpr (std::is_same_v<decltype(set(x)), std::string>) return set(x);
        set(x);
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
        if (!err.empty()) return err;
        if constexpr (std::is_same_v<decltype(set(x)), std::string>) return set(x);
        set(x);
        return err;
      });
}

// Within half a turn the remainder is the angle itself (-0 and ties
// included), so the library call is left for the rest.
inline float wrapDegrees(float d) { return std::fabs(d) <= 180.0f ? d : std::remainder(d, 360.0f); }

}  // namespace physics_detail

namespace detail {

using namespace physics_detail;

struct PhysicsImpl : b2ContactFilter, b2ContactListener, b2DestructionListener {
  explicit PhysicsImpl(PhysicsWorld& pw);
  ~PhysicsImpl() override;

  // A contact or trigger event waiting for delivery.
  struct Event {
    bool begin = true;
    bool trigger = false;
    ComponentId a = 0;
    ComponentId b = 0;
    int pointCount = 0;
    Vec2 points[b2_maxManifoldPoints];
    Vec2 normal;  // from a toward b
    Vec2 relVel;  // b minus a
  };
  struct TriggerPair {
    ComponentId a;
    ComponentId b;
    std::int64_t since;  // step index of the enter
  };

  static constexpr std::size_t kTrackedRoom = 1024;
  PhysicsWorld& owner;
  b2World world;
  b2Body* anchor = nullptr;  // fixed point for joints to the world and constraints
  std::uint32_t matrix[kLayerCount];
  std::vector<BodyNode*> nodes;  // parents before children, then by age
  bool nodesDirty = false;
  std::vector<Collider*> colliders;
  std::vector<Joint*> joints;
  // Some tracked joint may hold no Box2D joint (new, let go, or its body
  // gone): false only after a pass found every one built.
  bool jointsToBuild = false;
  std::vector<ForceField*> fields;
  std::uint64_t serial = 0;
  std::uint32_t fieldStamp = 0;
  std::int64_t stepIndex = 0;
  // Bodies that left the world during this step: hidden after it, then
  // kept in justLeftWorld until the next step ends.
  std::vector<ObjectRef> leftWorld;
  std::vector<ObjectRef> justLeftWorld;
  int leftWorldCount = 0;
  std::vector<Event> pending;
  std::vector<Event> delivering;
  std::vector<TriggerPair> stays;
  std::vector<TriggerPair> stayDelivery;
  std::vector<ComponentId> recipients;
  std::vector<b2Fixture*> queryHits;
  Contact scratch;
  int deliveryDepth = 0;

  // How a collider meets others (for the bench's bare copy).
  static int layerOf(const Collider& c) { return c.layer_; }
  static bool isFieldShape(const Collider& c) { return c.isField_; }
  std::uint32_t meetMask(const Collider& c) const {
    return c.isField_ ? c.fieldMask_ : (layerValid(c.layer_) ? matrix[c.layer_] : 0u);
  }

  // ---- Box2D callbacks: record only.
  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override;
  void record(b2Contact* c, bool begin);
  void BeginContact(b2Contact* c) override;
  void EndContact(b2Contact* c) override;
  void SayGoodbye(b2Joint* j) override;
  void SayGoodbye(b2Fixture* f) override;

  // ---- Bodies.
  static int depthOf(const GameObject& o);
  void track(BodyNode& n, b2Body* body, GameObject& o, Rigidbody* rb, Collider* own);
  void untrack(BodyNode& n);
  b2Body* createBody(GameObject& o, b2BodyType type);

  // Creates or re-enables the body of a shown Rigidbody.
  b2Body* ensureBody(Rigidbody& rb);
  void applyStoredVelocity(Rigidbody& rb);
  static Vec2 maskVelocity(const Rigidbody& rb, Vec2 v);

  // The mass is the Rigidbody's; the colliders only place it.
  void applyMass(Rigidbody& rb);

  // Rotation is frozen by Box2D itself; frozen position axes by a joint to
  // the world anchor (so the solver knows) plus a snap after the step.
  void applyConstraints(Rigidbody& rb);
  void destroyBody(Rigidbody& rb, bool reattach);

  // A moved object carries its body with it.
  void syncNode(BodyNode& n);
  // The same for a tracked node, with the usual answer (nothing moved) inline.
  void syncMoved(BodyNode& n) {
    if (!n.object->poseKeptSince(n.exchangedAt)) syncNode(n);
  }
  // Takes a body beyond the world bound out of the simulation at once;
  // its object is hidden after the step.
  void leaveWorld(BodyNode& n, Vec2 at);
  void hideLeftWorld();
  void writeBack(BodyNode& n);
  // The object's pose and lastPos / lastRot agree now: until the object
  // or an ancestor moves, syncNode has nothing to compare.
  static void exchanged(BodyNode& n) {
    bool comparable = n.lastPos == n.lastPos && n.lastRot == n.lastRot;  // no NaN
    n.exchangedAt = comparable ? GameObject::transformStamp() : 0;
  }

  // ---- Colliders.
  static Rigidbody* findBody(const GameObject& o);

  // Where a collider's shape goes in its body's frame, from local values
  // only (so the same hierarchy always gives the same numbers).
  struct Frame {
    Vec2 scale;   // collider's world scale
    Vec2 center;  // collider offset point in body coordinates
    float angle;  // degrees, collider axes relative to body axes
  };
  static Frame frameOf(const Collider& c, const GameObject& bodyObject);
  // Nothing frameOf reads has changed since the shape was built: the local
  // values below the body object and the scales above it. (The body
  // object's own pose moves every step and does not count.) For a
  // collider with a host: the host's object is kept beside it.
  static bool frameKept(const Collider& c) {
    std::uint64_t at = c.builtAt_;
    const GameObject& bodyObject = *c.hostObject_;
    // On the body's own object only the scales above it count, read
    // without the collider's object.
    if (c.onHostObject_) return bodyObject.scaleKeptSince(at);
    const GameObject* x = &c.object();
    for (; x && x != &bodyObject; x = x->parent())
      if (!x->localKeptSince(at)) return false;
    return x && bodyObject.scaleKeptSince(at);
  }
  // The built values hold from now (never while one is NaN: those are
  // compared, and rebuilt, every step).
  static void stampBuilt(Collider& c) {
    bool comparable = c.builtScale_ == c.builtScale_ && c.builtCenter_ == c.builtCenter_ &&
                      c.builtAngle_ == c.builtAngle_;
    c.builtAt_ = comparable ? GameObject::transformStamp() : 0;
  }

  // Fills the shape; false when it is too small to exist.
  static bool beyondWorld(const Collider& c, const Frame& f);
  static bool shapeOf(const Collider& c, const Frame& f, b2PolygonShape& box,
                      b2CircleShape& circle);
  void buildFixture(Collider& c, BodyNode& host);

  // Takes the shape off its body; a collider's own static body goes too.
  void removeFixture(Collider& c);

  // Puts the collider's shape on the right body.
  void attach(Collider& c);

  // Shape rebuilt in place: contacts (and so events) carry on.
  void reshape(Collider& c);
  // The same with the frame just worked out for it.
  void reshape(Collider& c, const Frame& f);
  void trackCollider(Collider& c);
  void untrackCollider(Collider& c);

  // Sleeping bodies are not re-examined by Box2D: wake what may change.
  static void wakeTouching(b2Body* body);
  void wakeAround(b2Body* body);
  void refilter(Collider& c);

  // A field's shapes are the trigger colliders of its object (all of its
  // colliders when it has no trigger); they meet what the mask says.
  void refreshFieldFlags(GameObject& o);

  // ---- Joints.
  bool buildJoint(Joint& j);
  void releaseJoint(Joint& j);

  // ---- Per step.
  void sortNodes();

  // Brings Box2D up to date with the objects: joints waiting for their
  // bodies, moved objects, resized colliders.
  void syncIn();
  void beginMoves(float dt);
  void applyFields();
  void endMoves();

  // ---- Delivery.
  Collider* colliderById(ComponentId id) const;
  // The components of the collider's object (and of its body's) whose type
  // overrides the hook.
  void collectRecipients(const Collider& c, unsigned hookBit);

  enum class Hook { Begin, End, Enter, Stay, Exit };
  void sendSide(const Event& e, bool sideA, Hook hook);

  // Events of the step, in the order Box2D reported them, then the stays.
  // Events raised by the hooks themselves wait for the next step.
  void deliver();
  void layerChanged(GameObject& o);
  void refilterLayers(int a, int b);
  void overlapAll(Vec2 p, std::uint32_t layerMask, std::vector<Collider*>& out);

  struct Query : b2QueryCallback {
    std::vector<b2Fixture*>* out = nullptr;
    bool ReportFixture(b2Fixture* f) override {
      out->push_back(f);
      return true;
    }
  };

  void queryAABB(const b2AABB& box);
};

}  // namespace detail
}  // namespace fm
