#include "fighter/camerafollow.h"

#include "platform/fields.h"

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
  self.translate({xpos * dt, 0.0f}, true);
  self.translate({0.0f, ypos * dt}, true);
}

}  // namespace fm
