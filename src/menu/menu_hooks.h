// The menu's calls into pieces that live elsewhere: the platform
// buttons' holder and the fade overlays. A scene without them skips the
// step.
#pragma once

#include "platform/core.h"

namespace fm::menu_hooks {

// Hides the platform buttons' object tagged "Mgr", when `ADClick` exists
// and found it.
void hideMgr(World& w);
// Shows every object carrying a sprite fade (`transitionInScene`) or a
// full-screen fade (`TransisionScene`), hidden ones included.
void showFadeIns(World& w);
void showFadeOuts(World& w);

}  // namespace fm::menu_hooks
