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

}  // namespace fm
