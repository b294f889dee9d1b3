/*
 * Turns contact with tagged ground into an upward push. A landing sets the push speed and restarts
 * the count, then each fixed step moves the foot by that velocity until a contact ends or the
 * count reaches kPushSteps.
 */
#include "fighter/pied.h"

#include "fighter/player_direction.h"
#include "platform/counters.h"
#include "platform/fields.h"

namespace fm {

void Pied::describe(Fields& f) {
  f.add("rg", rg);
  f.add("rgPied", rgPied);
  f.add("jump", jump);
  f.add("haut", haut);
  f.add("puissanceJump", puissanceJump);
  f.add("IsPlayer", IsPlayer);
  f.add("DirectionJoueur", DirectionJoueur);
  f.add("TimeControll", TimeControll);
}

void Pied::onCreate() { rg = Ref<Rigidbody>(object().get<Rigidbody>()); }

void Pied::land(float pushY) {
  jump.y = pushY;
  TimeControll = 0;
  haut = true;
  if (PlayerDirection* pd = DirectionJoueur.get()) pd->ColTime = kGroundWindow;
}

void Pied::onContactBegin(const Contact& c) {
  const std::string& tag = c.otherTag();
  if (tag == "sol") land(puissanceJump + kGroundBonus);
  if (tag == "rebond") land(kBouncePush);
}

void Pied::onContactEnd(const Contact& c) {
  // Losing any contact stops the push, whatever its tag; only the two ground tags refill the
  // fighter's window.
  haut = false;
  const std::string& tag = c.otherTag();
  if (tag == "sol" || tag == "rebond")
    if (PlayerDirection* pd = DirectionJoueur.get()) pd->ColTime = kGroundWindow;
}

void Pied::onFixedStep() {
  if (haut)
    if (Rigidbody* body = rg.get())
      body->movePosition(body->position() + jump * world().time().fixedStep);
  // Counted after the move, so the step that reaches the limit still pushes.
  countUp(TimeControll);
  if (TimeControll >= kPushSteps) haut = false;
}

}  // namespace fm
