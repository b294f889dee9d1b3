// Fighter states that several weapons share, written once: the ghost (a
// fighter faded and moved to the neutral layer, so it passes through
// bodies and weapons) and the fire wrapped around a weapon. A ghost
// always comes back: at its time, when its weapon is hidden, and when
// the match ends (see listenForMatchEnd).
#pragma once

#include <algorithm>
#include <vector>

#include "platform/core.h"
#include "platform/render.h"
#include "settings/common_handler.h"

namespace fm {

class GameManager;

namespace weapon_effects {

constexpr int kBlueBodyLayer = 8;
constexpr int kRedBodyLayer = 11;

// The layer a fighter's body returns to: blue 8, red 11, and 8 for red
// in two-player survival (both humans are on the blue side's layers).
int fighterBodyLayer(bool red, const GameManager* settings);

}  // namespace weapon_effects

// The sprites of one fighter turned translucent and moved to another
// layer, and what each of them had before.
class FighterGhost {
 public:
  // Makes room for every sprite under the fighter now, so that turning
  // it into a ghost later allocates nothing in the physics step.
  void reserveFor(const GameObject& root);
  // Every shown sprite under `root` gets `alpha` (colour kept) and its
  // object goes on `layer`. A ghost begun again keeps what it saved first.
  void begin(GameObject& root, float alpha, int layer);
  // The fighter's body parts become opaque again on `bodyLayer`; other
  // parts under the fighter (its held weapon, the block bubble) get back
  // exactly the alpha and layer they had. A part that was passing through
  // already (on the ghost layer when the ghost began) keeps its layer for
  // whatever put it there to restore.
  void end(int bodyLayer);
  bool active() const { return active_; }

 private:
  struct Entry {
    Ref<Sprite> sprite;
    int layer = 0;
    float alpha = 1.0f;
    bool body = false;
    bool moved = true;  // false: it was on the ghost layer already, and is left there
  };
  void visit(GameObject& o, float alpha, int layer, bool save);
  std::vector<Entry> entries_;
  bool active_ = false;
};

namespace weapon_effects {

// Flames around a weapon: a hidden child of `parent` that burns while
// shown (a fiery weapon).
GameObject& buildFire(World& w, GameObject& parent, const char* name, float size);

// The end-of-match list calls `owner.matchEnded()` when a match ends;
// the owner drops its entry when it is destroyed. Register in onCreate
// and drop in onDestroy.
template <class T>
struct MatchEndCall {
  Ref<T> owner;
  void operator()() const {
    if (T* t = owner.get()) t->matchEnded();
  }
};

template <class T>
void listenForMatchEnd(T& owner) {
  CommonHandler::Instance().endGameHandle.push_back(MatchEndCall<T>{Ref<T>(&owner)});
}

template <class T>
void stopListeningForMatchEnd(T& owner) {
  const ComponentId id = owner.componentId();
  std::erase_if(CommonHandler::Instance().endGameHandle, [id](const std::function<void()>& f) {
    const MatchEndCall<T>* call = f.target<MatchEndCall<T>>();
    return call && (!call->owner || call->owner.id() == id);
  });
}

}  // namespace weapon_effects

}  // namespace fm
