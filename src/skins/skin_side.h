// The skin picture components: one per costume picture, `SkinBleu` on the
// blue side's pictures and `SkinRouge` on the red side's. They carry the
// skin number and its lock state; the menu and the match read them.
#pragma once

#include "platform/core.h"

namespace fm {

class SkinBleu : public Component {
  FM_COMPONENT(SkinBleu)
 public:
  int num = 0;              // the skin number this picture shows
  int UnlockNum = 0;        // kept with the scene; nothing reads it
  bool Accessible = false;  // the skin is unlocked

  void describe(Fields& f) override;
};

class SkinRouge : public Component {
  FM_COMPONENT(SkinRouge)
 public:
  int num = 0;
  int UnlockNum = 0;
  bool Accessible = false;

  void describe(Fields& f) override;
};

}  // namespace fm
