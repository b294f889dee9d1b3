/*
 * Lists the numbers of the preview pictures as named fields; the drawing itself happens elsewhere.
 */
#include "menu/menu_markers.h"

#include "platform/fields.h"

namespace fm {

void map::describe(Fields& f) {
  f.add("MapNum", MapNum);
  f.add("LevelADebloquer", LevelADebloquer);
}

void ArmeBleu::describe(Fields& f) { f.add("num", num); }

void ArmeRouge::describe(Fields& f) { f.add("num", num); }

}  // namespace fm
