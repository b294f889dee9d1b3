// A small menu for the skin tests: the camera with its sound player, the
// settings object, the host bridge talking to a scripted stand-in host,
// and whatever skin pictures a test adds. Built inside a scene load, so
// the creation hooks run once everything exists, as in the game.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "host/ad_mander.h"
#include "host/platform_buttons.h"
#include "host/stand_in_host.h"
#include "platform/audio.h"
#include "platform/core.h"
#include "platform/render.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "scenes/match_ui.h"
#include "settings/game_manager.h"
#include "skins/skin_side.h"

namespace fm::skintest {

struct MenuWorld {
  World w;
  StandInHost* host = nullptr;

  explicit MenuWorld(StandInHost::Mode mode = StandInHost::Mode::Scripted) {
    AdMander::resetRunState();
    PlatformButtons::resetRunState();
    auto h = std::make_unique<StandInHost>(mode, [](const char*) { return std::nullopt; });
    h->setWorld(&w);
    host = h.get();
    w.services().host = std::move(h);
  }

  // Loads scene 0: the base objects, then `extra`. The scene is not named
  // "Menu" unless asked, so the settings' menu redraw stays out of it.
  void load(std::function<void(World&)> extra = {}, const char* name = "Skins") {
    w.registerScene(0, name, [extra](World& world) {
      GameObject& cam = world.create("Main Camera");
      cam.setPosition(Vec3(0, 0, -10));
      cam.add<Camera>();
      cam.add<AudioSource>();
      world.create("GameManager").add<GameManager>();
      buildAdMander(world);
      if (extra) extra(world);
    });
    w.loadSceneNow(0);
  }

  GameManager& gm() { return *GameManager::find(w); }
  Prefs& prefs() { return *w.services().prefs; }

  // The host reports the oldest rewarded video as watched; the call comes
  // back between frames.
  bool grant() {
    if (!host->grant()) return false;
    HostInbox::deliverPending(w);
    return true;
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) w.stepFrame();
  }
};

// A skin picture as the menu has them: the side's component, the marker
// and a sprite that the menu redraw switches.
inline GameObject& picture(World& w, bool red, int num, bool accessible = false,
                           bool drawn = false) {
  GameObject& o = w.create(std::string(red ? "Rouge " : "Bleu ") + std::to_string(num));
  if (red) {
    auto& s = o.add<SkinRouge>();
    s.num = num;
    s.Accessible = accessible;
  } else {
    auto& s = o.add<SkinBleu>();
    s.num = num;
    s.Accessible = accessible;
  }
  o.add<skin>();
  o.add<Sprite>(Shape::Circle, Vec2{1, 1}, Color{1, 1, 1, 1}).setDrawn(drawn);
  return o;
}

template <class Picture>
Picture* pictureOf(World& w, int num) {
  for (Picture* p : w.all<Picture>(true))
    if (p->num == num) return p;
  return nullptr;
}

}  // namespace fm::skintest
