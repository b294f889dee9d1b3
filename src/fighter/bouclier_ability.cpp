/*
 * Each show restarts the bubble at the scale taken at creation, and fixed steps then enlarge it
 * until it reaches sizeMax or a blow counts, which stops growth until the next show.
 */
#include "fighter/bouclier_ability.h"

#include "platform/fields.h"
#include "platform/physics.h"

namespace fm {

void BouclierAbility::describe(Fields& f) {
  f.add("sizeBase", sizeBase);
  f.add("sizeMax", sizeMax);
  f.add("size", size);
  f.add("growFactor", growFactor);
  f.add("baseSize", baseSize);
  f.add("attackedShield", attackedShield);
  f.add("reachMaxSize", reachMaxSize);
}

void BouclierAbility::applySize() { object().setLocalScale({size, size, size}); }

void BouclierAbility::onCreate() { baseSize = object().localScale().x; }

void BouclierAbility::onShow() {
  size = baseSize;
  applySize();
  attackedShield = false;
  reachMaxSize = false;
}

void BouclierAbility::onFixedStep() {
  if (size < sizeMax && !attackedShield) {
    size += growFactor;
    applySize();
  }
  // With sizeMax 6 the threshold is 5, so blows count shortly before full size. The flag then
  // holds until the next show, even if blows shrink the bubble.
  if (size > sizeMax / 1.2f) reachMaxSize = true;
}

void BouclierAbility::onContactBegin(const Contact& c) { struck(c); }

void BouclierAbility::struck(const Contact& c) {
  if (c.otherTag() != "arme" || !reachMaxSize) return;
  attackedShield = true;
  if (size > 0.0f) {
    size -= 1.0f;
    applySize();
  }
}

}  // namespace fm
