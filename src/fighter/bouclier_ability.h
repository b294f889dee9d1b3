// The block bubble: grows from its base size each time it is shown, and
// shrinks a little under the first weapon blows once it is grown.
#pragma once

#include "platform/core.h"

namespace fm {

class BouclierAbility : public Component {
  FM_COMPONENT(BouclierAbility)
 public:
  float sizeBase = 1.0f;    // unused by the logic
  float sizeMax = 6.0f;     // the size to grow to
  float size = 0.0f;        // current uniform scale
  float growFactor = 0.3f;  // scale added per step
  float baseSize = 0.0f;    // the scale it starts from, taken at creation
  bool attackedShield = false;
  bool reachMaxSize = false;  // grown enough to be hit

  void describe(Fields& f) override;
  void onCreate() override;
  void onShow() override;
  void onFixedStep() override;
  void onContactBegin(const Contact& c) override;
  void onTriggerEnter(const Contact& c) override { struck(c); }

 private:
  void struck(const Contact& c);
  void applySize();
};

}  // namespace fm
