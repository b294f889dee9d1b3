// A weapon that changes its fighter (layers, locks, a ghost body) gives
// it back when the match ends, through the end-of-match callback list.
// The entry is a named type so that a weapon can drop its own entry, and
// the entries of weapons gone with an earlier scene.
#pragma once

#include <algorithm>
#include <functional>

#include "platform/core.h"
#include "settings/common_handler.h"

namespace fm::match_end {

template <class T>
struct RestoreFighter {
  Ref<T> weapon;
  void operator()() const {
    if (T* t = weapon.get()) t->restoreFighter();
  }
};

template <class T>
void drop(ComponentId own) {
  std::erase_if(CommonHandler::Instance().endGameHandle, [own](const std::function<void()>& f) {
    const RestoreFighter<T>* h = f.target<RestoreFighter<T>>();
    return h && (!h->weapon || h->weapon.id() == own);
  });
}

// Call at creation; pair with drop() at destruction.
template <class T>
void listen(T& weapon) {
  drop<T>(weapon.componentId());
  CommonHandler::Instance().endGameHandle.push_back(RestoreFighter<T>{Ref<T>(&weapon)});
}

}  // namespace fm::match_end
