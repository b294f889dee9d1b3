/*
 * Gives the knock-back field its strength and reach at set-up, then supplies the two pushes that
 * move the hammer: along the aim in the ordinary state, sideways during a dash. References left
 * unset are skipped.
 */
#include "weapons/melee/hammer.h"

#include "fighter/player_direction.h"
#include "platform/fields.h"

namespace fm {

void Hammer::describe(Fields& f) {
  describeGaugeHead(f);
  f.add("maniment", maniment);
  describeFrame(f, {FrameField::DirPlayer});
  f.add("KnockBack", KnockBack);
  f.add("KnockBackTaille", KnockBackTaille);
  describeGaugeTail(f);
}

void Hammer::weaponSetUp() {
  if (LineRenderer* line = SwordCharge.get()) line->drawingLayer = "Foreground";
  if (RadialForceField* field = KnockBack.get()) field->setMagnitude(kKnockBackStrength);
  if (CircleCollider* area = KnockBackTaille.get()) area->setRadius(kKnockBackRadius);
}

void Hammer::dashMove() {
  Rigidbody* body = rbSword.get();
  if (!body) return;
  // Only the sign of Powerhit.x counts: negative pushes along the body's own +y, positive along
  // -y, and exactly zero gives no push.
  const float side = speed2 * stepLength();
  if (Powerhit.x < 0.0f)
    body->addForce({0.0f, side}, /*bodyAxes=*/true);
  else if (Powerhit.x > 0.0f)
    body->addForce({0.0f, -side}, /*bodyAxes=*/true);
}

void Hammer::restStep() { handlingPush(rbSword.get(), direction, maniment); }

}  // namespace fm
