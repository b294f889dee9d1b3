/*
 * Registers the picture components' fields by name and keeps a companion piece's drawables in step
 * with the sprite it copies.
 */
#include "skins/skin_side.h"

#include "platform/fields.h"

namespace fm {

void SkinBleu::describe(Fields& f) {
  f.add("num", num);
  f.add("UnlockNum", UnlockNum);
  f.add("Accessible", Accessible);
}

void SkinRouge::describe(Fields& f) {
  f.add("num", num);
  f.add("UnlockNum", UnlockNum);
  f.add("Accessible", Accessible);
}

void CopieSprite::describe(Fields& f) { f.add("SpriteCopie", SpriteCopie); }

void CopieSprite::follow() {
  // A missing source counts as not drawn; the source itself is skipped, so this piece never
  // switches it.
  const Sprite* source = SpriteCopie.get();
  const bool drawn = source && source->drawn();
  for (auto& c : object().components())
    if (auto* d = dynamic_cast<Drawable*>(c.get()); d && d != source && d->drawn() != drawn)
      d->setDrawn(drawn);
}

bool pictureDrawn(const GameObject& o) {
  const Sprite* s = o.get<Sprite>();
  return s && s->drawn();
}

}  // namespace fm
