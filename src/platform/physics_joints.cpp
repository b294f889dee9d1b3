// Joints: hinges and distance joints, made once both bodies exist.
#include <box2d/box2d.h>

#include <algorithm>

#include "platform/physics_internal.h"
#include "platform/quote.h"

namespace fm {

using namespace physics_detail;
using physics_limits::logRefusal;
using physics_limits::valueText;
using physics_limits::within;
using physics_limits::withinWorld;

namespace {

// A field setter: a value outside the range is refused with the runner's
// message ("expected from -1e+06 to 1e+06"); the rest goes to `set`.
template <class T, class Set>
auto checked(bool (*inside)(T), const char* expected, float lo, float hi, Set set) {
  // Captures by copy, because the returned setter is stored in the field registry and outlives
  // this call. An empty string means the value was accepted.
  return [=](T v) -> std::string {
    if (!inside(v)) return std::string(expected) + physics_limits::rangeText(lo, hi);
    set(v);
    return {};
  };
}

bool angleInRange(float deg) {
  return within(deg, -physics_limits::kMaxJointAngle, physics_limits::kMaxJointAngle);
}
bool speedInRange(float degPerSecond) {
  return within(degPerSecond, -physics_limits::kMaxAngularSpeed, physics_limits::kMaxAngularSpeed);
}
// Torque has no sign here; the motor's direction comes from its speed.
bool torqueInRange(float t) { return within(t, 0.0f, physics_limits::kMaxMotorTorque); }
bool lengthInRange(float d) { return within(d, 0.0f, physics_limits::kMaxJointLength); }

}  // namespace

namespace detail {

// Returns true when the joint exists, whether made now or earlier, so repeated calls are harmless.
// False means it cannot be made yet, and a later pass may try again while jointsToBuild is set.
bool PhysicsImpl::buildJoint(Joint& j) {
  if (j.joint_) return true;
  GameObject& o = j.object();
  if (!o.activeInHierarchy()) return false;
  Rigidbody* own = o.get<Rigidbody>();
  // ensureBody makes the body if needed, so the joint does not depend on the Rigidbody having been
  // shown first.
  if (!own || !ensureBody(*own)) return false;
  b2Body* other = anchor;
  Rigidbody* cb = j.connected_.get();
  // Id 0 means a joint to the world. A nonzero id whose body is gone must fail here, or the joint
  // would silently hang on the world anchor instead.
  if (j.connected_.id() != 0) {
    if (!cb || !cb->object().activeInHierarchy()) return false;
    other = ensureBody(*cb);
    // Box2D does not accept a joint from a body to itself.
    if (!other || other == own->node_.body) return false;
  }
  // The anchors below come from the objects' poses and build() converts them with the bodies'
  // poses, so both must agree first.
  syncNode(own->node_);
  if (cb) syncNode(cb->node_);
  Vec2 anchorWorld = o.toWorld(j.anchor_);
  // An automatic anchor uses the same world point for both sides. Otherwise connectedAnchor_ is
  // local to the connected object, or already a world point when there is none.
  Vec2 connectedWorld = j.autoAnchor_
                            ? anchorWorld
                            : (cb ? cb->object().toWorld(j.connectedAnchor_) : j.connectedAnchor_);
  // An anchor within the bound can still land far beyond it under a huge
  // scale; Box2D would turn the lever into NaN positions.
  if (!physics_limits::withinWorld(anchorWorld) || !physics_limits::withinWorld(connectedWorld)) {
    // Retries would repeat the message, so it is written once until rebuild() clears the flag.
    if (!j.beyondWorldLogged_)
      o.world().services().log.write(std::string(j.typeName()) + " on " + quoteName(o.name()) +
                                     ": anchor beyond the world; not simulated");
    j.beyondWorldLogged_ = true;
    return false;
  }
  // Stores the point that was found, so the property shows it and it stays in place if automatic
  // mode is turned off later.
  if (j.autoAnchor_) j.connectedAnchor_ = cb ? cb->object().toLocal(anchorWorld) : anchorWorld;
  b2Joint* made = j.build(own->node_.body, other, anchorWorld, connectedWorld);
  if (!made) return false;
  // The tag leads SayGoodbye back to this component when Box2D destroys the joint with a body.
  made->GetUserData().pointer = jointTag(&j);
  j.joint_ = made;
  return true;
}

void PhysicsImpl::releaseJoint(Joint& j) {
  if (!j.joint_) return;
  b2Joint* made = j.joint_.get();
  // Cleared by hand, since DestroyJoint does not call the destruction listener.
  j.joint_ = nullptr;
  jointsToBuild = true;
  world.DestroyJoint(made);
}

}  // namespace detail

using detail::PhysicsImpl;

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
  phys_->releaseJoint(*this);
  auto& v = phys_->joints;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

Rigidbody* Joint::ownBody() const { return object().get<Rigidbody>(); }

void Joint::setConnectedBody(Rigidbody* rb) {
  // A reference to a destroyed body also reads as null. The id tells it from no connection, so
  // setting null then still goes through and turns the joint into one to the world.
  if (connected_.get() == rb && (rb || connected_.id() == 0)) return;
  connected_ = Ref<Rigidbody>(rb);
  // Comes before the rebuild, so a hinge measures its reference angle anew against the new body.
  onConnectionChanged();
  rebuild();
}

void Joint::setAnchor(Vec2 a) {
  using physics_limits::kWorldBound;
  // A refused anchor is logged and the old one stays in force.
  if (!withinWorld(a)) {
    logRefusal(*this, "anchor", valueText(a), -kWorldBound, kWorldBound);
    return;
  }
  anchor_ = a;
  rebuild();
}

void Joint::setConnectedAnchor(Vec2 a) {
  using physics_limits::kWorldBound;
  if (!withinWorld(a)) {
    logRefusal(*this, "connected anchor", valueText(a), -kWorldBound, kWorldBound);
    return;
  }
  connectedAnchor_ = a;
  // In automatic mode the next build overwrites this value, so rebuilding for it would be
  // pointless.
  if (!autoAnchor_) rebuild();
}

// Leaves the present joint as it is; the setting is read at the next build.
void Joint::setAutoConfigureConnectedAnchor(bool on) { autoAnchor_ = on; }

void Joint::setEnableCollision(bool on) {
  if (collideConnected_ == on) return;
  collideConnected_ = on;
  // Box2D takes this setting when the joint is created, so a live joint has to be remade.
  rebuild();
}

void Joint::rebuild() {
  // Lets an anchor that is still too far away be reported once more after a change.
  beyondWorldLogged_ = false;
  // An untracked joint just keeps its new values, which onShow uses when it builds.
  if (!phys_ || !tracked_) return;
  phys_->releaseJoint(*this);
  phys_->buildJoint(*this);
}

void Joint::onShow() {
  PhysicsImpl& m = world().physics().impl();
  phys_ = &m;
  // An object that was hidden and shown again kept its joint and its place in the list, so it must
  // not be added twice.
  if (!tracked_) {
    tracked_ = true;
    m.joints.push_back(this);
  }
  // Failing here is normal, for instance when the connected object is not active yet; the flag
  // asks for another try.
  if (!m.buildJoint(*this)) m.jointsToBuild = true;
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

// Unlike onHide, this lets go even when the object is inactive, so no Box2D joint is left pointing
// at a destroyed component.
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
        // Both no connection and a destroyed body read as id 0.
        return Value(ObjectLink{rb ? rb->object().id() : 0});
      },
      [this](const Value& v) -> std::string {
        auto* l = std::get_if<ObjectLink>(&v.v);
        if (!l) return "expected an object reference";
        // Writing id 0 joins to the world, while an unknown id or an object without a body is
        // refused and the connection kept.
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
  using physics_limits::kWorldBound;
  // The range is checked before the setter so that the caller gets the message back as text;
  // setAnchor() checks again for direct calls and logs instead.
  vec2Prop(
      f, "anchor", [this] { return anchor_; },
      checked(withinWorld, "expected each component ", -kWorldBound, kWorldBound,
              [this](Vec2 v) { setAnchor(v); }));
  vec2Prop(
      f, "connectedAnchor", [this] { return connectedAnchor_; },
      checked(withinWorld, "expected each component ", -kWorldBound, kWorldBound,
              [this](Vec2 v) { setConnectedAnchor(v); }));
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
// Goes through setLimits, so the pair is checked and applied together.
void HingeJoint::setLowerAngle(float deg) { setLimits(deg, upper_); }
void HingeJoint::setUpperAngle(float deg) { setLimits(lower_, deg); }
void HingeJoint::setLimits(float lo, float hi) {
  using physics_limits::kMaxJointAngle;
  // The order of the two is not checked, because applyLive() sorts them.
  if (!angleInRange(lo) || !angleInRange(hi)) {
    logRefusal(*this, "limits", valueText(Vec2{lo, hi}), -kMaxJointAngle, kMaxJointAngle);
    return;
  }
  lower_ = lo;
  upper_ = hi;
  applyLive();
}
void HingeJoint::setUseMotor(bool on) {
  useMotor_ = on;
  applyLive();
}
void HingeJoint::setMotorSpeed(float s) {
  using physics_limits::kMaxAngularSpeed;
  if (!speedInRange(s)) {
    logRefusal(*this, "motor speed", valueText(s), -kMaxAngularSpeed, kMaxAngularSpeed);
    return;
  }
  motorSpeed_ = s;
  applyLive();
}
// This caps how hard the motor may work to reach its speed; at 0 it exerts nothing, even when
// switched on.
void HingeJoint::setMaxMotorTorque(float t) {
  if (!torqueInRange(t)) {
    logRefusal(*this, "motor torque", valueText(t), 0.0f, physics_limits::kMaxMotorTorque);
    return;
  }
  maxMotorTorque_ = t;
  applyLive();
}

float HingeJoint::angle() const {
  auto* j = static_cast<b2RevoluteJoint*>(joint_.get());
  // Degrees from the reference pose, or 0 while no Box2D joint exists.
  return j ? j->GetJointAngle() * kRadToDeg : 0.0f;
}

float HingeJoint::angularSpeed() const {
  auto* j = static_cast<b2RevoluteJoint*>(joint_.get());
  return j ? j->GetJointSpeed() * kRadToDeg : 0.0f;
}

// The stored zero belongs to the former pair of bodies and means nothing for the next.
void HingeJoint::onConnectionChanged() { hasReference_ = false; }

b2Joint* HingeJoint::build(b2Body* own, b2Body* other, Vec2 anchorWorld, Vec2 connectedWorld) {
  b2RevoluteJointDef def;
  // The connected body is A and the own body B, so a positive angle is this body turning
  // counterclockwise relative to the other.
  def.bodyA = other;
  def.bodyB = own;
  def.localAnchorA = other->GetLocalPoint(toB2(connectedWorld));
  def.localAnchorB = own->GetLocalPoint(toB2(anchorWorld));
  // The angle counts from the pose the joint was first made in.
  if (!hasReference_) {
    // Kept across rebuilds so that limits do not shift. With own at 30 and other at 10 the
    // reference is 20; once own swings to 50 the angle is 20, and a joint remade there still reads
    // 20 instead of 0.
    referenceDeg_ = (own->GetAngle() - other->GetAngle()) * kRadToDeg;
    hasReference_ = true;
  }
  def.referenceAngle = referenceDeg_ * kDegToRad;
  def.collideConnected = enableCollision();
  b2Joint* j = own->GetWorld()->CreateJoint(&def);
  // Set before applyLive(), which reads joint_ and would otherwise return without doing anything.
  joint_ = j;
  applyLive();
  return j;
}

// Passes limits and motor to the existing joint without remaking it. Without a joint it does
// nothing, and build() calls it once there is one.
void HingeJoint::applyLive() {
  auto* j = static_cast<b2RevoluteJoint*>(joint_.get());
  if (!j) return;
  // Box2D requires lower not above upper, so 40 and -10 become the range -10 to 40.
  float lo = std::min(lower_, upper_) * kDegToRad;
  float hi = std::max(lower_, upper_) * kDegToRad;
  j->EnableLimit(useLimits_);
  j->SetLimits(lo, hi);
  j->EnableMotor(useMotor_);
  j->SetMotorSpeed(motorSpeed_ * kDegToRad);
  j->SetMaxMotorTorque(maxMotorTorque_);
  // Sleeping bodies are not simulated, so a changed motor or limit would go unnoticed.
  j->GetBodyA()->SetAwake(true);
  j->GetBodyB()->SetAwake(true);
}

void HingeJoint::describe(Fields& f) {
  describeJoint(f);
  boolProp(
      f, "useLimits", [this] { return useLimits_; }, [this](bool on) { setUseLimits(on); });
  using physics_limits::kMaxJointAngle;
  floatProp(
      f, "lowerAngle", [this] { return lower_; },
      checked(angleInRange, "expected ", -kMaxJointAngle, kMaxJointAngle,
              [this](float v) { setLowerAngle(v); }));
  floatProp(
      f, "upperAngle", [this] { return upper_; },
      checked(angleInRange, "expected ", -kMaxJointAngle, kMaxJointAngle,
              [this](float v) { setUpperAngle(v); }));
  boolProp(
      f, "useMotor", [this] { return useMotor_; }, [this](bool on) { setUseMotor(on); });
  using physics_limits::kMaxAngularSpeed;
  floatProp(
      f, "motorSpeed", [this] { return motorSpeed_; },
      checked(speedInRange, "expected ", -kMaxAngularSpeed, kMaxAngularSpeed,
              [this](float v) { setMotorSpeed(v); }));
  floatProp(
      f, "maxMotorTorque", [this] { return maxMotorTorque_; },
      checked(torqueInRange, "expected a torque ", 0.0f, physics_limits::kMaxMotorTorque,
              [this](float v) { setMaxMotorTorque(v); }));
  // No setter is given: the angle is a result of the simulation.
  f.addProperty("angle", FieldKind::Float, [this] { return Value(angle()); });
  f.addProperty("referenceAngle", FieldKind::Float, [this] { return Value(referenceDeg_); });
}

// ---- Distance

void DistanceJoint::setDistance(float d) {
  if (!lengthInRange(d)) {
    logRefusal(*this, "distance", valueText(d), 0.0f, physics_limits::kMaxJointLength);
    return;
  }
  // With automatic distance on, this lasts until the next build measures it again.
  distance_ = d;
  applyLive();
}
// Read by build(), so switching it on does not measure an existing joint.
void DistanceJoint::setAutoConfigureDistance(bool on) { autoDistance_ = on; }
void DistanceJoint::setMaxDistanceOnly(bool on) {
  maxOnly_ = on;
  applyLive();
}

float DistanceJoint::currentDistance() const {
  auto* j = static_cast<b2DistanceJoint*>(joint_.get());
  // The measured gap between the anchors, which may differ from distance_; 0 without a joint.
  return j ? j->GetCurrentLength() : 0.0f;
}

b2Joint* DistanceJoint::build(b2Body* own, b2Body* other, Vec2 anchorWorld, Vec2 connectedWorld) {
  b2DistanceJointDef def;
  def.bodyA = other;
  def.bodyB = own;
  def.localAnchorA = other->GetLocalPoint(toB2(connectedWorld));
  def.localAnchorB = own->GetLocalPoint(toB2(anchorWorld));
  // Measured at each build, so a rebuild after the bodies have moved takes the new gap. With an
  // automatic anchor too, both points coincide and the result is 0.
  if (autoDistance_) distance_ = fm::distance(anchorWorld, connectedWorld);
  def.length = distance_;
  // With distance 3, the joint holds the anchors 3 apart like a rod, or lets them move freely
  // between 0 and 3 like a rope when maxOnly_ is set.
  def.minLength = maxOnly_ ? 0.0f : distance_;
  def.maxLength = distance_;
  def.collideConnected = enableCollision();
  b2Joint* j = own->GetWorld()->CreateJoint(&def);
  // As with the hinge, applyLive() needs joint_ in place.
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
  // A resting pair would otherwise sleep through the change.
  j->GetBodyA()->SetAwake(true);
  j->GetBodyB()->SetAwake(true);
}

void DistanceJoint::describe(Fields& f) {
  describeJoint(f);
  floatProp(
      f, "distance", [this] { return distance_; },
      checked(lengthInRange, "expected a length ", 0.0f, physics_limits::kMaxJointLength,
              [this](float v) { setDistance(v); }));
  boolProp(
      f, "autoConfigureDistance", [this] { return autoDistance_; },
      [this](bool on) { setAutoConfigureDistance(on); });
  boolProp(
      f, "maxDistanceOnly", [this] { return maxOnly_; },
      [this](bool on) { setMaxDistanceOnly(on); });
  f.addProperty("currentDistance", FieldKind::Float, [this] { return Value(currentDistance()); });
}

}  // namespace fm
