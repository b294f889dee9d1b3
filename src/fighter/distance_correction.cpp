/*
 * The pose is taken at creation and again on each show, then written back on hide with z set to 0.
 */
#include "fighter/distance_correction.h"

#include "platform/fields.h"

namespace fm {

void DistanceCorrection::describe(Fields& f) {
  f.add("InitPosition", InitPosition);
  f.add("InitRotation", InitRotation);
}

void DistanceCorrection::record() {
  InitPosition = object().position().xy();
  InitRotation = object().rotation();
}

void DistanceCorrection::onHide() {
  object().setPosition(Vec3(InitPosition, 0.0f));
  object().setRotation(InitRotation);
}

}  // namespace fm
