// A diagnostic text that shows locale information.
#pragma once

#include <string>

#include "platform/core.h"
#include "platform/render.h"

namespace fm {

class framePers : public Component {
  FM_COMPONENT(framePers)
 public:
  float avgFrameRate = 0.0f;
  Ref<TextLabel> TextFps;
  std::string DevideIde;
  // 0: system language; 1: the English language value; 2: region code;
  // 3: region's English name; 4: region's three-letter code.
  int numAffichage = 0;

  // The text numAffichage shows for a language and region; `shows` is
  // false (and the text empty) for values that show nothing new.
  static std::string textFor(int numAffichage, const std::string& language,
                             const std::string& region, bool& shows);

  void describe(Fields& f) override;
  void onCreate() override;
};

}  // namespace fm
