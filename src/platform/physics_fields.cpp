// Force fields: pushes on the bodies that overlap a field's shapes, before each step.
#include <box2d/box2d.h>

#include <algorithm>

#include "platform/physics_internal.h"

namespace fm {

using namespace physics_detail;

namespace detail {

// Force fields act before the step, on what overlaps their shapes now.
void PhysicsImpl::applyFields() {
  for (ForceField* field : fields) {
    if (!field->isActiveAndEnabled()) continue;
    // A new stamp per field lets a body be pushed once by each field, however many of their shapes
    // overlap, while several fields still add up.
    ++fieldStamp;
    for (auto& comp : field->object().components()) {
      auto* c = dynamic_cast<Collider*>(comp.get());
      if (!c || !c->fixture_ || !c->isField_) continue;
      b2Fixture* own = c->fixture_.get();
      queryAABB(own->GetAABB(0));
      for (b2Fixture* fx : queryHits) {
        b2Body* body = fx->GetBody();
        // The field's own body is left alone, and Box2D forces have no effect on static or
        // kinematic bodies.
        if (body == own->GetBody() || body->GetType() != b2_dynamicBody) continue;
        auto* oc = reinterpret_cast<Collider*>(fx->GetUserData().pointer);
        // Trigger shapes do not catch the force; a body is reached through a solid shape on a
        // layer in the mask.
        if (!oc || oc->trigger_ || !inMask(field->mask_, oc->layer_)) continue;
        auto* node = reinterpret_cast<BodyNode*>(body->GetUserData().pointer);
        if (!node || node->fieldStamp == fieldStamp) continue;
        // The query compares bounding boxes, so the real shapes are tested here.
        if (!b2TestOverlap(own->GetShape(), 0, fx->GetShape(), 0, own->GetBody()->GetTransform(),
                           body->GetTransform()))
          continue;
        // Stamped after the exact test, so a shape that narrowly misses does not rule out another
        // shape of the same body.
        node->fieldStamp = fieldStamp;
        Vec2 force = field->forceOn(fromB2(body->GetWorldCenter()));
        // Drag scales with mass, so light and heavy bodies slow alike: mass 2, velocity (3, 0) and
        // drag 0.5 give a force of -3 along x, an acceleration of -1.5.
        if (field->drag_ != 0.0f)
          force -= fromB2(body->GetLinearVelocity()) * (field->drag_ * body->GetMass());
        // Acting at the centre of mass, the push causes no spin; the flag wakes a sleeping body.
        body->ApplyForceToCenter(toB2(force), true);
        if (field->angularDrag_ != 0.0f)
          body->ApplyTorque(-body->GetAngularVelocity() * field->angularDrag_ * body->GetInertia(),
                            true);
      }
    }
  }
}

}  // namespace detail

using detail::PhysicsImpl;

// ============================================================= Force fields

ForceField::ForceField(const ForceField& o)
    : Component(o),
      mask_(o.mask_),
      magnitude_(o.magnitude_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_) {}

ForceField::~ForceField() {
  // After onHide the field is untracked, and the physics state is not touched again.
  if (!phys_ || !tracked_) return;
  auto& v = phys_->fields;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void ForceField::setMask(std::uint32_t layers) {
  if (mask_ == layers) return;
  mask_ = layers;
  if (phys_ && tracked_) phys_->refreshFieldFlags(object());
}

bool ForceField::affectsLayer(int layer) const { return inMask(mask_, layer); }

void ForceField::setAffectsLayer(int layer, bool on) {
  // Refused before the shift, which would be undefined for a negative or too large layer.
  if (!layerValid(layer)) return;
  std::uint32_t bit = 1u << static_cast<unsigned>(layer);
  // With mask 0101, turning layer 1 on gives 0111 and turning layer 2 off gives 0001.
  setMask(on ? mask_ | bit : mask_ & ~bit);
}

void ForceField::onShow() {
  PhysicsImpl& m = world().physics().impl();
  phys_ = &m;
  // Guards against a second entry in the list, which would apply the force twice.
  if (!tracked_) {
    tracked_ = true;
    m.fields.push_back(this);
  }
  m.refreshFieldFlags(object());
}

void ForceField::onHide() {
  // Makes a second call harmless, so onDestroy can come here after an earlier hide.
  if (!phys_ || !tracked_) return;
  tracked_ = false;
  auto& v = phys_->fields;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  phys_->refreshFieldFlags(object());
}

void ForceField::onDestroy() { onHide(); }

void ForceField::describeField(Fields& f) {
  f.addProperty(
      "mask", FieldKind::Int, [this] { return Value(static_cast<int>(mask_)); },
      [this](const Value& v) -> std::string {
        // The mask travels as a signed int: all 32 bits set reads as -1, and writing -1 sets them
        // all.
        int bits = 0;
        std::string err = readInt(v, bits);
        if (err.empty()) setMask(static_cast<std::uint32_t>(bits));
        return err;
      });
  floatProp(
      f, "magnitude", [this] { return magnitude_; }, [this](float v) { magnitude_ = v; });
  // A negative drag would speed bodies up, so it becomes 0.
  floatProp(
      f, "drag", [this] { return drag_; }, [this](float v) { drag_ = std::max(v, 0.0f); });
  floatProp(
      f, "angularDrag", [this] { return angularDrag_; },
      [this](float v) { angularDrag_ = std::max(v, 0.0f); });
}

// A positive magnitude pushes away from the object and a negative one pulls toward it.
Vec2 RadialForceField::forceOn(Vec2 target) const {
  Vec2 d = target - object().position().xy();
  Vec2 dir = d.normalized();
  float m = magnitude();
  // The floor avoids a division by zero near the centre. With scale 1, magnitude 10 at distance 2
  // gives 5 for InverseLinear and 2.5 for InverseSquared.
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
        // A value of another type leaves s null and ends in the same refusal as an unknown word,
        // with falloff_ unchanged.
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

// The target is ignored: the push is the same everywhere in the area. Unless the angle is global
// it turns with the object, so angle 30 on an object rotated by 45 pushes along 75.
Vec2 AreaForceField::forceOn(Vec2) const {
  float a = globalAngle_ ? angle_ : angle_ + object().rotation();
  return Vec2(1.0f, 0.0f).rotated(a) * magnitude();
}

void AreaForceField::describe(Fields& f) {
  describeField(f);
  // Wrapped on writing, so 270 reads back as -90.
  floatProp(
      f, "angle", [this] { return angle_; }, [this](float v) { angle_ = wrapDegrees(v); });
  boolProp(
      f, "useGlobalAngle", [this] { return globalAngle_; }, [this](bool on) { globalAngle_ = on; });
}

}  // namespace fm
