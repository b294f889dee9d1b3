/*
 * Moves an object toward its target at a velocity proportional to the remaining gap, so it slows
 * as it arrives. Without a target it stays put.
 */
#include "fighter/suiveur.h"

#include "platform/fields.h"

namespace fm {

void suiveur::describe(Fields& f) {
  f.add("Joueur", Joueur);
  f.add("xpos", xpos);
  f.add("ypos", ypos);
  f.add("delay", delay);
  f.add("speed", speed);
  f.add("Player1", Player1);
  f.add("prefDev", prefDev);
}

void suiveur::onCreate() {
  if (prefDev) return;
  // A missing head leaves the scene's choice in place.
  if (GameObject* head = world().find(Player1 ? "Tete (3)" : "Tete")) Joueur = ObjectRef(head);
}

void suiveur::onFixedStep() {
  GameObject* target = Joueur.get();
  if (!target) return;
  const float dt = world().time().fixedStep;
  GameObject& self = object();
  const Vec3 at = self.position();
  const Vec3 to = target->position();
  xpos = speed * (to.x - at.x);
  // With speed 3, delay 1 and the target at the same height, this gives 3 units per second upward,
  // reaching 0 one unit above the target.
  ypos = speed * (delay + to.y - at.y);
  self.translate({xpos * dt, 0.0f}, false);
  self.translate({0.0f, ypos * dt}, false);
}

}  // namespace fm
