// What the game's fuzz targets share: runner options with the game's
// scenes and the stand-in host, and the reset of the state a run leaves.
#pragma once

#include "host/ad_mander.h"
#include "host/stand_in_host.h"
#include "platform/runner.h"
#include "scenes/scenes.h"
#include "settings/common_handler.h"

namespace fm::fuzz {

inline RunnerOptions gameOptions() {
  RunnerOptions o;
  o.registerScenes = registerGameScenes;
  o.configure = [](World& w) {
    auto host = std::make_unique<StandInHost>(StandInHost::Mode::Scripted,
                                              [](const char*) { return std::nullopt; });
    host->setWorld(&w);
    w.services().host = std::move(host);
  };
  return o;
}

inline void resetGameState() {
  CommonHandler::Instance().endGameHandle.clear();
  AdMander::resetRunState();
}

}  // namespace fm::fuzz
