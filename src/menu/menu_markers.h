// Components of the menu scene that carry no behaviour: markers the menu
// finds objects by, and the preview descriptors the redraw reads.
#pragma once

#include "platform/core.h"
#include "skins/skin_side.h"  // the marker `skin` lives with the skin pictures

namespace fm {

// A menu object that the mode buttons show and hide by its name.
class MenuType : public Component {
  FM_COMPONENT(MenuType)
};

// Shown when a second player joins a survival game.
class skip : public Component {
  FM_COMPONENT(skip)
};

// An arena preview picture; MapNum -1 is the survival picture.
class map : public Component {
  FM_COMPONENT(map)
 public:
  int MapNum = 0;
  int LevelADebloquer = 0;  // kept with the scene; nothing reads it

  void describe(Fields& f) override;
};

// A preview picture of the blue side's weapon number `num`.
class ArmeBleu : public Component {
  FM_COMPONENT(ArmeBleu)
 public:
  int num = 0;

  void describe(Fields& f) override;
};

// A preview picture of the red side's weapon number `num`.
class ArmeRouge : public Component {
  FM_COMPONENT(ArmeRouge)
 public:
  int num = 0;

  void describe(Fields& f) override;
};

}  // namespace fm
