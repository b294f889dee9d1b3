// Rigid-body physics over Box2D: bodies, colliders, joints, force fields,
// contact and trigger events, point queries. Units are Box2D metres and
// seconds; rotations and angular speeds are in degrees (the engine's
// convention). Only shown objects take part: a hidden object's body is
// switched off (its joints stay) and comes back where the object is.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core.h"

class b2Body;
class b2Fixture;
class b2Joint;

namespace fm {

class Collider;
class Rigidbody;
class Joint;
class ForceField;

constexpr int kLayerCount = 32;
constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

// A contact or trigger event as seen from one side.
struct Contact {
  Collider* collider = nullptr;  // this side's collider
  Collider* other = nullptr;     // the other collider
  GameObject* otherObject = nullptr;
  Rigidbody* otherBody = nullptr;  // may be null (static scenery)
  std::vector<Vec2> points;        // world contact points (none for triggers)
  Vec2 relativeVelocity;           // other minus this, at the first point
  Vec2 normal;                     // from this side toward the other (zero for triggers)
  bool isTrigger = false;          // either collider is a trigger

  // Shorthands for the other side (empty tag / layer -1 when it is gone).
  const std::string& otherTag() const;
  int otherLayer() const;
};

namespace detail {

struct PhysicsImpl;

// A pointer a copy does not carry over: a copied component starts
// without Box2D data, while its settings are copied.
template <class T>
class Unshared {
 public:
  Unshared() = default;
  Unshared(const Unshared&) {}
  Unshared& operator=(const Unshared&) = delete;
  Unshared& operator=(T* p) {
    p_ = p;
    return *this;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

// What the physics world tracks for every Box2D body it made: the object
// the body follows and the pose last exchanged with it.
struct BodyNode {
  BodyNode() = default;
  BodyNode(const BodyNode&) {}  // copies start untracked
  BodyNode& operator=(const BodyNode&) = delete;

  // What every step reads first (whether the object moved) comes first.
  GameObject* object = nullptr;
  // When lastPos and lastRot were last exchanged (a transform stamp; 0:
  // compare the poses).
  std::uint64_t exchangedAt = 0;
  b2Body* body = nullptr;
  Rigidbody* rigidbody = nullptr;  // null: a collider's own static body
  Collider* ownerCollider = nullptr;
  Vec2 lastPos;
  float lastRot = 0.0f;
  int depth = 0;
  std::uint64_t serial = 0;
  std::uint32_t fieldStamp = 0;
  bool tracked = false;
};

}  // namespace detail

// ------------------------------------------------------------------ Bodies

enum class BodyType { Dynamic, Kinematic, Static };
const char* bodyTypeName(BodyType t);  // "dynamic", "kinematic", "static"
// False (and `out` untouched) for an unknown name.
bool bodyTypeFromName(std::string_view name, BodyType& out);

// Constraint bits of Rigidbody::constraints().
namespace constraint {
constexpr int kNone = 0;
constexpr int kFreezeX = 1;
constexpr int kFreezeY = 2;
constexpr int kFreezeRotation = 4;
constexpr int kFreezePosition = kFreezeX | kFreezeY;
constexpr int kFreezeAll = kFreezeX | kFreezeY | kFreezeRotation;
}  // namespace constraint

// A rigid body. The object's colliders, and those of descendants without
// a body of their own, are its shapes. Settings apply at once. Its
// enabled flag is not used: a body follows its object's shown state.
// Code that moves the object (setPosition, setRotation) moves the body;
// after each step the body's pose is written back into the object.
class Rigidbody final : public Component {
  FM_COMPONENT_NAMED(Rigidbody, "body")
 public:
  Rigidbody() = default;
  Rigidbody(const Rigidbody& other);
  ~Rigidbody() override;

  BodyType bodyType() const { return type_; }
  void setBodyType(BodyType t);
  bool isDynamic() const { return type_ == BodyType::Dynamic; }
  bool isKinematic() const { return type_ == BodyType::Kinematic; }

  // Total mass in kg, spread over the solid colliders by area.
  float mass() const { return mass_; }
  void setMass(float kg);
  float drag() const { return drag_; }  // linear damping
  void setDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float d);
  float gravityScale() const { return gravityScale_; }
  void setGravityScale(float s);
  // Continuous collision against other moving bodies (fast projectiles).
  bool isBullet() const { return bullet_; }
  void setBullet(bool on);

  // Constraints: bits of fm::constraint. Applied at once; a frozen axis
  // holds the value it had when frozen (or where the body was last placed).
  int constraints() const { return constraints_; }
  void setConstraints(int bits);
  bool freezeX() const { return constraints_ & constraint::kFreezeX; }
  bool freezeY() const { return constraints_ & constraint::kFreezeY; }
  bool freezeRotation() const { return constraints_ & constraint::kFreezeRotation; }
  void setFreezeX(bool on);
  void setFreezeY(bool on);
  void setFreezeRotation(bool on);

  // World velocity (units/s) and angular velocity (degrees/s).
  Vec2 velocity() const;
  void setVelocity(Vec2 v);
  float angularVelocity() const;
  void setAngularVelocity(float degPerSecond);
  // Velocity of a world point fixed to the body.
  Vec2 pointVelocity(Vec2 worldPoint) const;

  // The body's pose (the object's while it has no body); reading it
  // first picks up moves of the object made by code.
  Vec2 position() const;
  float rotation() const;
  Vec2 worldCenterOfMass() const;

  // Kinematic-style moves: the body arrives there on the next step
  // (through the velocity needed for one step; a dynamic body gets its
  // previous velocity back after that step, a kinematic one stops).
  void movePosition(Vec2 worldPosition);
  void moveRotation(float degrees);

  // Forces and torques act during the next step only.
  void addForce(Vec2 force, bool bodyAxes = false);
  void addForceAtPosition(Vec2 force, Vec2 worldPoint);
  void addTorque(float torque);
  // Impulses change the velocity at once.
  void addImpulse(Vec2 impulse, bool bodyAxes = false);
  void addImpulseAtPosition(Vec2 impulse, Vec2 worldPoint);
  void addAngularImpulse(float impulse);

  // The body exists and takes part in the simulation.
  bool simulated() const;
  bool isAwake() const;
  void wakeUp();

  void describe(Fields& f) override;
  void onShow() override;
  void onHide() override;
  void onDestroy() override;

 private:
  friend struct detail::PhysicsImpl;
  friend class Collider;
  friend class Joint;

  // What the step reads for every body, together: the node, then the
  // move flags.
  detail::BodyNode node_;
  bool hasMovePos_ = false;
  bool hasMoveRot_ = false;
  // Saved around a step with a move.
  bool moving_ = false;
  bool movedPos_ = false;
  bool movedRot_ = false;
  bool dying_ = false;
  BodyType type_ = BodyType::Dynamic;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  float gravityScale_ = 1.0f;
  bool bullet_ = false;
  int constraints_ = 0;
  Vec2 velocity_;  // kept while there is no body
  float angularVelocity_ = 0.0f;

  detail::Unshared<detail::PhysicsImpl> phys_;
  detail::Unshared<b2Joint> freezeJoint_;
  Vec2 frozenAt_;  // position held by frozen axes
  Vec2 movePos_;
  float moveRot_ = 0.0f;
  Vec2 savedVel_;
  float savedAngVel_ = 0.0f;
};

// --------------------------------------------------------------- Colliders

// The shape of an object. It belongs to the Rigidbody on its object or on
// the nearest ancestor with one, otherwise to a static body of its own.
// Sizes follow the object's world scale. Disabled = no shape.
class Collider : public Component {
 public:
  Collider() = default;
  Collider(const Collider& other);
  ~Collider() override;

  bool isTrigger() const { return trigger_; }
  void setTrigger(bool on);
  // In the object's own axes, before scale.
  Vec2 offset() const { return offset_; }
  void setOffset(Vec2 o);
  float friction() const { return friction_; }
  void setFriction(float f);
  float bounciness() const { return bounciness_; }
  void setBounciness(float b);

  // The body this collider's shape is on (null: static scenery).
  Rigidbody* attachedBody() const;
  // The collider has a shape in the world now.
  bool hasShape() const { return fixture_.get() != nullptr; }
  // The world point lies inside the shape.
  bool overlapPoint(Vec2 worldPoint) const;

  void describe(Fields& f) override;
  void onShow() override;
  void onHide() override;
  void onDestroy() override;

 protected:
  virtual bool isCircle() const = 0;
  virtual float radiusValue() const { return 0.0f; }
  virtual Vec2 sizeValue() const { return {}; }
  void shapeChanged();  // size or radius written

 private:
  friend struct detail::PhysicsImpl;
  friend class Rigidbody;

  // What every step reads to see whether the shape still fits, together.
  detail::Unshared<detail::BodyNode> host_;  // node of the body the shape is on
  const GameObject* hostObject_ = nullptr;   // its object, while host_ is set
  std::uint64_t builtAt_ = 0;                // transform stamp of the built values (0: none)
  bool onHostObject_ = false;                // on the body's own object (nothing between)
  bool trigger_ = false;
  Vec2 offset_;
  float friction_ = 0.4f;
  float bounciness_ = 0.0f;

  detail::Unshared<detail::PhysicsImpl> phys_;
  detail::Unshared<b2Fixture> fixture_;
  detail::BodyNode ownNode_;  // the static body of a collider without a Rigidbody
  Vec2 builtScale_;
  Vec2 builtCenter_;
  float builtAngle_ = 0.0f;
  int layer_ = 0;
  std::uint32_t fieldMask_ = 0;  // force-field mask; used when isField_
  bool isField_ = false;
  bool tracked_ = false;
};

class BoxCollider : public Collider {
  FM_COMPONENT_NAMED(BoxCollider, "collider")
 public:
  // Full width and height before scale.
  Vec2 size() const { return size_; }
  void setSize(Vec2 s);
  void describe(Fields& f) override;

 protected:
  bool isCircle() const override { return false; }
  Vec2 sizeValue() const override { return size_; }

 private:
  Vec2 size_{1, 1};
};

class CircleCollider : public Collider {
  FM_COMPONENT_NAMED(CircleCollider, "collider")
 public:
  // Before scale; scaled by the larger of the x and y world scales.
  float radius() const { return radius_; }
  void setRadius(float r);
  void describe(Fields& f) override;

 protected:
  bool isCircle() const override { return true; }
  float radiusValue() const override { return radius_; }

 private:
  float radius_ = 0.5f;
};

// ------------------------------------------------------------------ Joints

// A joint from the Rigidbody on its own object to a connected body (or to
// a fixed point of the world when none). Anchors are in the objects' own
// axes (scale included). A disabled joint holds nothing.
class Joint : public Component {
 public:
  Joint() = default;
  Joint(const Joint& other);
  ~Joint() override;

  Rigidbody* connectedBody() const { return connected_.get(); }
  void setConnectedBody(Rigidbody* rb);
  Vec2 anchor() const { return anchor_; }
  void setAnchor(Vec2 a);
  // On the connected body (or in the world when none).
  Vec2 connectedAnchor() const { return connectedAnchor_; }
  void setConnectedAnchor(Vec2 a);
  // When set, the connected anchor is worked out from `anchor` each time
  // the joint is made (so both anchors start at the same world point).
  bool autoConfigureConnectedAnchor() const { return autoAnchor_; }
  void setAutoConfigureConnectedAnchor(bool on);
  // The two bodies collide with each other.
  bool enableCollision() const { return collideConnected_; }
  void setEnableCollision(bool on);

  // The joint holds the two bodies now.
  bool isConnected() const { return joint_.get() != nullptr; }

  void onShow() override;
  void onHide() override;
  void onDestroy() override;

 protected:
  void describeJoint(Fields& f);
  void rebuild();  // settings that need a new Box2D joint changed
  virtual b2Joint* build(b2Body* own, b2Body* other, Vec2 anchorWorld, Vec2 connectedWorld) = 0;
  virtual void applyLive() {}  // pushes live settings into joint_
  virtual void onConnectionChanged() {}
  Rigidbody* ownBody() const;

  detail::Unshared<b2Joint> joint_;

 private:
  friend struct detail::PhysicsImpl;

  Ref<Rigidbody> connected_;
  Vec2 anchor_;
  Vec2 connectedAnchor_;
  bool autoAnchor_ = true;
  bool collideConnected_ = false;
  detail::Unshared<detail::PhysicsImpl> phys_;
  bool tracked_ = false;
  // An anchor beyond the world bound was reported; the joint is retried
  // every step, the line is written once until its settings change.
  bool beyondWorldLogged_ = false;
};

// A pin: the bodies turn about the anchor. Angles in degrees of the own
// body relative to the connected one, counted from their angle when the
// joint was first made.
class HingeJoint : public Joint {
  FM_COMPONENT_NAMED(HingeJoint, "hinge")
 public:
  bool useLimits() const { return useLimits_; }
  void setUseLimits(bool on);
  float lowerAngle() const { return lower_; }
  float upperAngle() const { return upper_; }
  void setLowerAngle(float deg);
  void setUpperAngle(float deg);
  void setLimits(float lowerDeg, float upperDeg);
  bool useMotor() const { return useMotor_; }
  void setUseMotor(bool on);
  float motorSpeed() const { return motorSpeed_; }  // degrees/s
  void setMotorSpeed(float degPerSecond);
  float maxMotorTorque() const { return maxMotorTorque_; }
  void setMaxMotorTorque(float t);

  // Current angle (0 when the joint is not made).
  float angle() const;
  // Current turning speed in degrees/s.
  float angularSpeed() const;
  float referenceAngle() const { return referenceDeg_; }

  void describe(Fields& f) override;

 protected:
  b2Joint* build(b2Body* own, b2Body* other, Vec2 anchorWorld, Vec2 connectedWorld) override;
  void applyLive() override;
  void onConnectionChanged() override;

 private:
  bool useLimits_ = false;
  float lower_ = 0.0f;
  float upper_ = 0.0f;
  bool useMotor_ = false;
  float motorSpeed_ = 0.0f;
  float maxMotorTorque_ = 10000.0f;
  float referenceDeg_ = 0.0f;
  bool hasReference_ = false;
};

// Keeps the anchors at a distance (or at most that far apart).
class DistanceJoint : public Joint {
  FM_COMPONENT_NAMED(DistanceJoint, "distance")
 public:
  // The connected anchor defaults to the connected body's origin.
  DistanceJoint() { setAutoConfigureConnectedAnchor(false); }
  float distance() const { return distance_; }
  void setDistance(float d);
  // When set, the distance is the anchors' distance when the joint is made.
  bool autoConfigureDistance() const { return autoDistance_; }
  void setAutoConfigureDistance(bool on);
  // A rope: the anchors may come closer but not farther apart.
  bool maxDistanceOnly() const { return maxOnly_; }
  void setMaxDistanceOnly(bool on);
  // Current distance between the anchors (0 when not made).
  float currentDistance() const;

  void describe(Fields& f) override;

 protected:
  b2Joint* build(b2Body* own, b2Body* other, Vec2 anchorWorld, Vec2 connectedWorld) override;
  void applyLive() override;

 private:
  float distance_ = 1.0f;
  bool autoDistance_ = true;
  bool maxOnly_ = false;
};

// ------------------------------------------------------------ Force fields

// Pushes the bodies whose colliders overlap the colliders of the field's
// object, when their layer is in `mask`. The mask also decides, instead of
// the collision matrix, what those colliders touch (trigger events too).
class ForceField : public Component {
 public:
  ForceField() = default;
  ForceField(const ForceField& other);
  ~ForceField() override;

  std::uint32_t mask() const { return mask_; }
  void setMask(std::uint32_t layers);
  bool affectsLayer(int layer) const;
  void setAffectsLayer(int layer, bool on);
  float magnitude() const { return magnitude_; }
  void setMagnitude(float m) { magnitude_ = m; }
  // Extra linear and angular damping of bodies inside.
  float drag() const { return drag_; }
  void setDrag(float d) { drag_ = d; }
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float d) { angularDrag_ = d; }

  void onShow() override;
  void onHide() override;
  void onDestroy() override;

 protected:
  void describeField(Fields& f);
  // The force on a body with centre of mass `target`.
  virtual Vec2 forceOn(Vec2 target) const = 0;

 private:
  friend struct detail::PhysicsImpl;
  std::uint32_t mask_ = kAllLayers;
  float magnitude_ = 10.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.0f;
  detail::Unshared<detail::PhysicsImpl> phys_;
  bool tracked_ = false;
};

enum class Falloff { Constant, InverseLinear, InverseSquared };

// Pushes away from the object's position (toward it when magnitude < 0).
class RadialForceField : public ForceField {
  FM_COMPONENT(RadialForceField)
 public:
  Falloff falloff() const { return falloff_; }
  void setFalloff(Falloff f) { falloff_ = f; }
  // Distances are multiplied by this before the falloff.
  float distanceScale() const { return distanceScale_; }
  void setDistanceScale(float s) { distanceScale_ = s; }
  void describe(Fields& f) override;

 protected:
  Vec2 forceOn(Vec2 target) const override;

 private:
  Falloff falloff_ = Falloff::Constant;
  float distanceScale_ = 1.0f;
};

// Pushes along an angle (degrees; in the object's axes unless global).
class AreaForceField : public ForceField {
  FM_COMPONENT(AreaForceField)
 public:
  float angle() const { return angle_; }
  void setAngle(float deg) { angle_ = deg; }
  bool useGlobalAngle() const { return globalAngle_; }
  void setUseGlobalAngle(bool on) { globalAngle_ = on; }
  void describe(Fields& f) override;

 protected:
  Vec2 forceOn(Vec2 target) const override;

 private:
  float angle_ = 0.0f;
  bool globalAngle_ = false;
};

// ------------------------------------------------------------------- World

class PhysicsWorld {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Syncs moved objects into bodies, runs one step of dt seconds, syncs
  // bodies back into objects and delivers the contact events.
  void step(float dt);
  // The object's layer changed: refilter its colliders.
  void onLayerChanged(GameObject& o);

  // Settings.
  Vec2 gravity() const;
  void setGravity(Vec2 g);
  int velocityIterations() const { return velocityIterations_; }
  int positionIterations() const { return positionIterations_; }
  void setIterations(int velocity, int position);

  // The collision matrix (symmetric; every pair collides by default).
  void setLayersCollide(int a, int b, bool collide);
  bool layersCollide(int a, int b) const;
  // The layers that `layer` collides with.
  std::uint32_t collisionMask(int layer) const;

  // The collider at a world point among the layers of the mask (triggers
  // included); the nearest to the viewer (smallest z) when several, then
  // the earliest made. Null when none.
  Collider* overlapPoint(Vec2 p, std::uint32_t layerMask = kAllLayers);
  // All of them, in that order.
  std::vector<Collider*> overlapPointAll(Vec2 p, std::uint32_t layerMask = kAllLayers);

  // Introspection for tests and tools.
  int bodyCount() const;  // Box2D bodies, the world's anchor excluded
  // Bodies hidden so far because they left the world bound.
  int bodiesLeftWorld() const;
  // The objects hidden at the end of the latest step because their body
  // left the world bound (kept until the next step ends).
  const std::vector<ObjectRef>& leftWorldInLastStep() const;
  int jointCount() const;

  detail::PhysicsImpl& impl() { return *impl_; }

 private:
  World& world_;
  std::unique_ptr<detail::PhysicsImpl> impl_;
  int velocityIterations_ = 8;
  int positionIterations_ = 3;
};

// ------------------------------------------------------------- Yardstick

// A scene made straight on Box2D, with no engine around it: what bench/
// measures the engine's step against. Not for game code.
class BareBox2D {
 public:
  BareBox2D();
  ~BareBox2D();
  BareBox2D(const BareBox2D&) = delete;
  BareBox2D& operator=(const BareBox2D&) = delete;

  // A box (circleRadius <= 0) or a circle; returns its index. Bodies of
  // the same negative group never touch each other.
  int addBody(Vec2 position, bool dynamic, Vec2 boxSize, float circleRadius, float mass, int group);
  void addHinge(int a, int b, Vec2 worldAnchor, float lowerDeg, float upperDeg);
  void addForce(int body, Vec2 force);
  void step(float dt);
  Vec2 position(int body) const;
  int bodyCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Bare Box2D holding a copy of a physics world's Box2D side: the same
// bodies, shapes, masses, joints and collision decisions, with no engine
// around them. What bench/ measures a real match against. Not for game
// code.
class BareMirror {
 public:
  explicit BareMirror(PhysicsWorld& source);
  ~BareMirror();
  BareMirror(const BareMirror&) = delete;
  BareMirror& operator=(const BareMirror&) = delete;

  // Makes the copy again from the source as it is now (poses and
  // velocities included).
  void copyWorld();
  // The source still has the bodies, shapes and joints of the copy.
  bool matchesSource() const;
  // Takes over the source's velocities and sleep states, body by body.
  void copyVelocities();
  // One step with the source's iterations.
  void step(float dt);
  // The same, for the step right after copyWorld() that finds the contacts
  // (apart from step() so a profile can tell the two).
  void settle(float dt);
  int bodyCount() const;
  int jointCount() const;
  int contactCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace fm
