/*
 * Mirrors a sprite on a timer, by the sideways part of the last non-zero steering direction, so a
 * released stick keeps the facing.
 */
#include "fighter/skin_orientation.h"

#include "fighter/player_direction.h"
#include "platform/fields.h"

namespace fm {

void SkinOrientation::describe(Fields& f) {
  f.add("dir", dir);
  f.add("skin", skin);
  f.add("orientation", orientation);
  f.add("direction", direction);
}

void SkinOrientation::onCreate() {
  skin = Ref<Sprite>(object().get<Sprite>());
  repeat(kFirstCheck, kPeriod, [this] { face(); });
}

void SkinOrientation::face() {
  if (PlayerDirection* pd = dir.get())
    if (pd->direction.x != 0.0f || pd->direction.y != 0.0f) direction = pd->direction;
  Sprite* s = skin.get();
  if (!s) return;
  const float p = direction.x * orientation;
  // With orientation 1, x = 0.5 clears the mirror and x = -0.5 sets it; orientation -1 swaps the
  // two.
  if (p > 0.1f) s->mirrored = false;
  if (p < 0.1f) s->mirrored = true;
}

}  // namespace fm
