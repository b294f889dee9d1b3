// Components of the costumes a fighter wears in a match: the costume
// turns with the fighter's face, and a body-coloured piece takes the
// colour chosen in the menu.
#pragma once

#include <vector>

#include "platform/core.h"
#include "platform/render.h"

namespace fm {

// Mirrors every sprite and line of its object and its children so that
// the costume looks the way the face does. Costume art is drawn facing +x;
// the face sprite looks to the side its pivot lies on (after its own
// mirroring).
class CostumeFacing : public Component {
  FM_COMPONENT(CostumeFacing)
 public:
  Ref<Sprite> face;
  bool facesLeft = false;  // the state applied last

  void apply();
  void describe(Fields& f) override;
  void onCreate() override;
  void onShow() override;
  void onLateFrame() override { apply(); }

 private:
  // The side the pieces were last turned to; while it holds, a frame has
  // nothing to write (only this component turns them). A copy of the
  // component turns its own pieces afresh.
  struct Applied {
    Applied() = default;
    Applied(const Applied&) {}
    Applied& operator=(const Applied&) = delete;
    bool valid = false;
    bool facesLeft = false;
  };
  Applied applied_;
  [[gnu::noinline]] void turnPieces();
  struct Line {
    Ref<LineRenderer> line;
    std::vector<Vec2> points;  // as drawn facing +x
  };
  std::vector<Ref<Sprite>> sprites_;
  std::vector<Line> lines_;
};

// Paints its object's sprite in the side's body colour from the settings
// when shown (its alpha kept); the colour times `shade` per channel.
class CostumeTint : public Component {
  FM_COMPONENT(CostumeTint)
 public:
  bool red = false;
  float shade = 1.0f;

  void apply();
  void describe(Fields& f) override;
  void onShow() override { apply(); }
};

}  // namespace fm
