/*
 * Turns a costume to the side the face looks to and colours its body pieces. CostumeFacing gathers
 * sprites and line points once in onCreate, so pieces added later are not turned; after that,
 * apply finds the side every late frame and calls turnPieces only on a change. CostumeTint takes
 * its colour from GameManager when shown.
 */
#include "skins/costume.h"

#include <algorithm>
#include <cmath>

#include "platform/fields.h"
#include "settings/game_manager.h"

namespace fm {

// A face sprite this close to the head's centre line shows no side.
constexpr float kFacingDeadZone = 1e-4f;

void CostumeFacing::describe(Fields& f) {
  f.add("face", face);
  f.add("facesLeft", facesLeft);
}

void CostumeFacing::onCreate() {
  applied_.valid = false;
  sprites_.clear();
  for (Sprite* s : object().getAllInChildren<Sprite>(true)) sprites_.emplace_back(s);
  lines_.clear();
  // Lines have no mirrored flag: their points are flipped instead.
  for (LineRenderer* l : object().getAllInChildren<LineRenderer>(true))
    lines_.push_back({Ref<LineRenderer>(l), l->points});
}

void CostumeFacing::onShow() {
  applied_.valid = false;  // pieces may have been changed while hidden
  apply();
}

void CostumeFacing::apply() {
  if (const Sprite* f = face.get()) {
    // A pivot at x 0.2 on a mirrored face gives -0.2, so left. Inside the dead zone the last side
    // stays, which avoids flicker.
    const float side = f->pivot.x * (f->mirrored ? -1.0f : 1.0f);
    if (std::fabs(side) > kFacingDeadZone) facesLeft = side < 0.0f;
  }
  if (!applied_.valid || applied_.facesLeft != facesLeft) [[unlikely]]
    turnPieces();
}

void CostumeFacing::turnPieces() {
  applied_.valid = true;
  applied_.facesLeft = facesLeft;
  for (auto& ref : sprites_)
    if (Sprite* s = ref.get()) s->mirrored = facesLeft;
  for (const Line& l : lines_) {
    LineRenderer* line = l.line.get();
    if (!line) continue;
    // Starts from the saved points each time, so repeated turns cannot flip a flipped line back.
    line->points = l.points;
    if (facesLeft)
      for (Vec2& p : line->points) p.x = -p.x;
  }
}

void CostumeTint::describe(Fields& f) {
  f.add("red", red);
  f.add("shade", shade);
}

void CostumeTint::apply() {
  Sprite* s = object().get<Sprite>();
  GameManager* gm = GameManager::find(world());
  if (!s || !gm) return;
  const Color c = red ? gm->skinColor2 : gm->skinColor;
  // A negative shade gives black. With shade 1.5, a channel of 0.4 becomes 0.6 and one of 0.8 is
  // capped at 1.
  const float k = std::max(0.0f, shade);
  s->color =
      Color(std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), s->color.a);
}

}  // namespace fm
