// The bare-Box2D yardstick for the step benchmark: the same kind of
// bodies, shapes and joints the engine makes, with nothing around them.
#include <box2d/box2d.h>

#include <vector>

#include "platform/physics.h"

namespace fm {

struct BareBox2D::Impl {
  b2World world{b2Vec2(0.0f, -9.81f)};
  std::vector<b2Body*> bodies;
};

BareBox2D::BareBox2D() : impl_(std::make_unique<Impl>()) {}
BareBox2D::~BareBox2D() = default;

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
    box.SetAsBox(boxSize.x * 0.5f, boxSize.y * 0.5f);
    area = boxSize.x * boxSize.y;
  }
  b2FixtureDef fd;
  fd.shape = circleRadius > 0.0f ? static_cast<const b2Shape*>(&circle) : &box;
  fd.density = area > 0.0f ? mass / area : 1.0f;
  fd.friction = 0.4f;
  fd.filter.groupIndex = static_cast<int16>(group);
  body->CreateFixture(&fd);
  impl_->bodies.push_back(body);
  return static_cast<int>(impl_->bodies.size()) - 1;
}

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
  impl_->bodies[static_cast<size_t>(body)]->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
}

void BareBox2D::step(float dt) { impl_->world.Step(dt, 8, 3); }

Vec2 BareBox2D::position(int body) const {
  const b2Vec2& p = impl_->bodies[static_cast<size_t>(body)]->GetPosition();
  return {p.x, p.y};
}

int BareBox2D::bodyCount() const { return static_cast<int>(impl_->bodies.size()); }

}  // namespace fm
