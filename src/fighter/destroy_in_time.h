// Hides its object after it has been shown for a number of physics steps.
// Others lengthen or shorten a life by moving `time` or changing
// `timeToDesactive` between uses.
#pragma once

#include "platform/core.h"

namespace fm {

class DestroyInTime : public Component {
  FM_COMPONENT(DestroyInTime)
 public:
  int time = 0;              // steps since the object was last shown
  int timeToDesactive = 50;  // steps after which the object hides itself

  void describe(Fields& f) override;
  void onShow() override { time = 0; }
  void onFixedStep() override;
};

}  // namespace fm
