// A knock-back blast: when its object is shown it shows its companion
// (a radial field that shoves fighters away, an effect). The body-part
// skin of the computer's fighters restarts it where they touch a player.
#pragma once

#include "platform/core.h"

namespace fm {

class explsionActiveKnockBack : public Component {
  FM_COMPONENT(explsionActiveKnockBack)
 public:
  ObjectRef KnockBack;

  void describe(Fields& f) override;
  void onShow() override;
};

}  // namespace fm
