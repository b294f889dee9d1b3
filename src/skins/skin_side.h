// The skin picture components: one per costume picture, `SkinBleu` on the
// blue side's pictures and `SkinRouge` on the red side's. They carry the
// skin number and its lock state; the menu and the match read them. Also
// the marker of the menu's skin pictures and the piece that shows and
// hides with a picture.
#pragma once

#include <string_view>

#include "platform/core.h"
#include "platform/render.h"

namespace fm {

// Skin numbers run from 0 to kSkinCount - 1 on each side.
constexpr int kSkinCount = 29;
// Sides as the stored keys number them: "Player1Skin…" is blue,
// "Player2Skin…" red.
constexpr int kBlueSide = 1;
constexpr int kRedSide = 2;

class SkinBleu final : public Component {
  FM_COMPONENT(SkinBleu)
 public:
  int num = 0;              // the skin number this picture shows
  int UnlockNum = 0;        // kept with the scene; nothing reads it
  bool Accessible = false;  // the skin is unlocked

  void describe(Fields& f) override;
};

class SkinRouge final : public Component {
  FM_COMPONENT(SkinRouge)
 public:
  int num = 0;
  int UnlockNum = 0;
  bool Accessible = false;

  void describe(Fields& f) override;
};

// Marks a menu skin picture for the start check: every shown, drawn
// picture with this marker must be unlocked before a match starts.
class skin : public Component {
  FM_COMPONENT(skin)
};

// A piece that appears and disappears with a skin picture: after every
// frame the drawables of its own object (sprites and labels) are drawn
// exactly when `SpriteCopie` is. A piece whose picture is gone is not
// drawn.
class CopieSprite : public Component {
  FM_COMPONENT(CopieSprite)
 public:
  Ref<Sprite> SpriteCopie;

  void follow();
  void describe(Fields& f) override;
  void onShow() override { follow(); }
  void onLateFrame() override { follow(); }
};

// Whether a picture's sprite is drawn (its object may still be shown
// with the sprite switched off); false without a sprite.
bool pictureDrawn(const GameObject& o);

}  // namespace fm
