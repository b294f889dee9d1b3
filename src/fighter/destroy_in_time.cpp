#include "fighter/destroy_in_time.h"

#include "platform/counters.h"
#include "platform/fields.h"

namespace fm {

void DestroyInTime::describe(Fields& f) {
  f.add("time", time);
  f.add("timeToDesactive", timeToDesactive);
}

void DestroyInTime::onFixedStep() {
  countUp(time);
  // A life shortened below the current count ends at once.
  if (time >= timeToDesactive) {
    time = 0;
    object().setActive(false);
  }
}

}  // namespace fm
