/*
 * Switches scene objects on or off by looking up the components they carry, so the menu code needs
 * no handles of its own to them.
 */
#include "menu/menu_hooks.h"

#include "host/platform_buttons.h"
#include "match/transitions.h"

namespace fm::menu_hooks {

void hideMgr(World&) {
  if (ADClick* click = ADClick::instance.get())
    if (GameObject* mgr = click->Mgr.get()) mgr->setActive(false);
}

void showFadeIns(World& w) {
  for (transitionInScene* t : w.all<transitionInScene>(true)) t->object().setActive(true);
}

void showFadeOuts(World& w) {
  for (TransisionScene* t : w.all<TransisionScene>(true)) t->object().setActive(true);
}

}  // namespace fm::menu_hooks
