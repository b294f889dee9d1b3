#include "fighter/camerafollow.h"

#include "platform/fields.h"
#include "platform/maths.h"

namespace fm {

void camerafollow::describe(Fields& f) {
  f.add("Joueur", Joueur);
  f.add("xpos", xpos);
  f.add("ypos", ypos);
  f.add("delay", delay);
}

void camerafollow::onFixedStep() {
  GameObject* target = Joueur.get();
  if (!target) return;
  const float dt = world().time().fixedStep;
  GameObject& self = object();
  const Vec3 at = self.position();
  const Vec3 to = target->position();
  xpos = (delay + to.x - at.x) * 3.0f;
  ypos = (to.y - at.y) * 3.0f;
  translateTwice(self, {xpos * dt, 0.0f}, {0.0f, ypos * dt});
}

void translateTwice(GameObject& o, Vec2 first, Vec2 second) {
  if (o.parent()) {
    o.translate(first, true);
    o.translate(second, true);
    return;
  }
  // A root's position reads back exactly as set, and moving it leaves its
  // axes as they are, so both moves can be worked out before setting,
  // turned by one cosine and sine (as Vec2::rotated turns).
  const float rad = o.rotation() * kDegToRad;
  const float c = maths::cos(rad);
  const float s = maths::sin(rad);
  auto turned = [c, s](Vec2 v) { return Vec2{v.x * c - v.y * s, v.x * s + v.y * c}; };
  const Vec2 a = turned(first);
  const Vec3 from = o.position();
  const Vec3 mid{from.x + a.x, from.y + a.y, from.z};
  const Vec2 b = turned(second);
  const Vec3 to{mid.x + b.x, mid.y + b.y, mid.z};
  // Back where it was after a real move in between: it still counts as moved.
  if (sameBits(to, from) && !sameBits(mid, from)) o.setPosition(mid);
  o.setPosition(to);
}

}  // namespace fm
