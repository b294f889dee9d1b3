// Puts a part back where it stood when it was shown, as soon as it is
// hidden, so that a fighter shown again starts from its pose.
#pragma once

#include "platform/core.h"

namespace fm {

class DistanceCorrection : public Component {
  FM_COMPONENT(DistanceCorrection)
 public:
  Vec2 InitPosition;
  float InitRotation = 0.0f;  // degrees

  void describe(Fields& f) override;
  void onCreate() override { record(); }
  void onShow() override { record(); }
  void onHide() override;

 private:
  void record();
};

}  // namespace fm
