// The game's menu scene with its full content and the fight scene, run
// through the scripted runner: tests tap the menu's controls by name the
// way a player (or a script) does, then look at the settings, the host
// notifications and the sounds played.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/ad_mander.h"
#include "host/platform_buttons.h"
#include "platform/app_services.h"
#include "platform/fields.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "scenes/fight_scene.h"
#include "scenes/match_ui.h"
#include "scenes/menu_content.h"
#include "scenes/menu_scene.h"
#include "settings/game_manager.h"

namespace fm::menu_test {

// The menu scene as the game builds it, plus the content and the bridge
// when the scene builder does not place them itself.
inline void buildFullMenu(World& w) {
  buildMenuScene(w);
  GameObject* copy = nullptr;  // the settings object this build made
  for (GameObject* o : w.allObjects())
    if (o->name() == "GameManager" && !o->keptAcrossLoads()) copy = o;
  bool hasContent = false, hasBridge = false;
  for (GameObject* o : w.allObjects()) {
    if (o->keptAcrossLoads()) continue;
    hasContent = hasContent || o->name() == menu_layout::kOverlayName;
    hasBridge = hasBridge || o->get<AdMander>() != nullptr;
  }
  if (!hasContent && copy) buildMenuContent(w, *copy);
  if (!hasBridge) buildAdMander(w);
}

inline void registerScenes(World& w) {
  w.registerScene(kMenuSceneIndex, kMenuSceneName, buildFullMenu);
  registerFightScene(w);
}

// One run of the game under the scripted runner.
class MenuRun {
 public:
  explicit MenuRun(std::uint64_t seed = 1, std::string language = "English") {
    AdMander::resetRunState();
    PlatformButtons::resetRunState();
    RunnerOptions o;
    o.seed = seed;
    o.registerScenes = registerScenes;
    o.configure = [language](World& w) {
      if (auto* app = dynamic_cast<FakeApp*>(w.services().app.get())) app->languageName = language;
    };
    runner_ = std::make_unique<ScriptRunner>(o, out_, err_);
    run("step 1");  // the menu's components start
    clear();
  }

  // Runs script lines; a failing line fails the test.
  void run(const std::string& script) {
    const int status = runner_->run(script);
    ASSERT_EQ(status, 0) << err_.str() << "\nscript:\n" << script;
  }
  // Taps an object and lets the touch land (one frame) and the redraw run
  // (a second frame).
  void tap(const std::string& object, int frames = 2) {
    run("tap " + quoteScriptString(object) + "\nstep " + std::to_string(frames));
  }

  World& world() { return runner_->world(); }
  GameManager& gm() { return *GameManager::instance.get(); }
  std::string out() const { return out_.str(); }
  // Forgets what was printed, played and heard so far.
  void clear() {
    out_.str({});
    host().calls.clear();
    world().services().audio->clearPlayed();
    world().services().log.clear();
  }
  std::vector<AudioBackend::Played> played() { return world().services().audio->played(); }
  RecordingHost& host() { return *dynamic_cast<RecordingHost*>(world().services().host.get()); }
  // The "BtnClick" notifications since the last clear.
  std::vector<std::string> notifications() {
    std::vector<std::string> out;
    for (const auto& c : host().calls)
      if (c.method == "BtnClick" && !c.args.empty()) out.push_back(c.args[0]);
    return out;
  }
  // An object by name, hidden ones included, or by a path "A/B".
  GameObject* find(const std::string& path) {
    std::size_t slash = path.find('/');
    if (slash == std::string::npos) return world().findIncludingHidden(path);
    GameObject* o = world().findIncludingHidden(path.substr(0, slash));
    while (o && slash != std::string::npos) {
      const std::size_t next = path.find('/', slash + 1);
      o = o->descendant(path.substr(slash + 1, next - slash - 1));
      slash = next;
    }
    return o;
  }
  bool shown(const std::string& name) {
    GameObject* o = find(name);
    return o && o->activeInHierarchy();
  }
  FakeApp& app() { return *dynamic_cast<FakeApp*>(world().services().app.get()); }

  // The screen pixel of an object's collider centre (its position
  // without one), as `tap` aims, with z = 0.
  Vec3 pixelOf(const std::string& name) {
    GameObject* o = find(name);
    EXPECT_NE(o, nullptr) << name;
    if (!o) return {};
    Vec2 at = o->position().xy();
    if (auto* c = o->get<Collider>()) at = o->toWorld(c->offset());
    return Vec3(mainCamera(world())->worldToScreen(at), 0.0f);
  }
  // Runs the menu's hit test at the object, as a new touch would.
  void touch(const std::string& name) { gm().checkTouch(pixelOf(name)); }

 private:
  std::ostringstream out_, err_;
  std::unique_ptr<ScriptRunner> runner_;
};

// Reads and writes registered fields by name (the names the runner uses).
inline Value getField(Component& c, const std::string& name) {
  Fields f;
  c.describe(f);
  const FieldEntry* e = f.find(name);
  EXPECT_NE(e, nullptr) << name;
  return e ? e->get() : Value();
}
inline void setField(Component& c, const std::string& name, const Value& v) {
  Fields f;
  c.describe(f);
  const FieldEntry* e = f.find(name);
  ASSERT_NE(e, nullptr) << name;
  ASSERT_EQ(e->set(v), "") << name;
}

}  // namespace fm::menu_test
