// Writes docs/arenas.png: every duel arena as the fight scene builds it,
// with both fighters on their start spots, one tile each. Disabled by
// default; run it with
//   fraymark_tests --gtest_also_run_disabled_tests --gtest_filter='ArenaGallery.*'
// FRAYMARK_GALLERY names another output file. The same build gives the
// same picture: the seed and the steps are fixed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "fighter/camera_dual_joystick.h"
#include "gallery_sheet.h"
#include "platform/render.h"
#include "platform/services.h"
#include "scenes/arenas.h"
#include "scenes/fight_scene.h"
#include "scenes/menu_scene.h"
#include "settings/game_manager.h"

namespace fm {
namespace {

constexpr int kColumns = 4;
constexpr int kTileW = 400, kTileH = 225;
constexpr int kScale = 2;  // drawn at twice the tile size, then averaged down

// Frames the arena's solid blocks, the tall tower only up to its first floors.
void frameArena(World& w, const ArenaLayout& layout) {
  float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
  for (const ArenaBlock& b : layout.blocks) {
    const float r = std::max(b.size.x, b.size.y) * (b.rotation != 0.0f ? 0.6f : 0.5f);
    const float hw = b.rotation != 0.0f ? r : b.size.x * 0.5f;
    const float hh = b.rotation != 0.0f ? r : b.size.y * 0.5f;
    left = std::min(left, b.position.x - hw);
    right = std::max(right, b.position.x + hw);
    bottom = std::min(bottom, b.position.y - hh);
    top = std::max(top, b.position.y + hh);
  }
  top = std::min(top, 24.0f);
  bottom = std::max(bottom, -14.0f);
  GameObject* cam = w.find("Main Camera");
  cam->get<cameraDualJoystick>()->setEnabled(false);
  const float aspect = static_cast<float>(kTileW) / static_cast<float>(kTileH);
  const float half = std::max((top - bottom) * 0.5f, (right - left) * 0.5f / aspect) + 1.5f;
  cam->setPosition(Vec3{(left + right) * 0.5f, (top + bottom) * 0.5f, -10});
  cam->get<Camera>()->halfHeight = half;
}

void addCaption(World& w, const std::string& text) {
  GameObject& o = w.create("Légende");
  o.add<ScreenOverlay>().sortingOrder = 20;
  GameObject& band = w.create("Bandeau", &o);
  band.setLocalPosition({0, -330, 0});
  band.add<Sprite>(Shape::Rect, Vec2{1400, 80}, Color{0, 0, 0, 0.55f}).drawingLayer = "UI";
  GameObject& label = w.create("Texte", &o);
  label.setLocalPosition({0, -330, 0});
  auto& t = label.add<TextLabel>(text, 48, Color{1, 1, 1, 1});
  t.drawingLayer = "UI";
  t.sortingOrder = 1;
}

TEST(ArenaGallery, DISABLED_WritesTheArenaGallery) {
  const std::vector<int> arenas = duelArenaNumbers();
  gallery::GallerySheet sheet(kColumns, static_cast<int>(arenas.size()), kTileW, kTileH);

  OffscreenRenderer renderer(kTileW * kScale, kTileH * kScale);
  ASSERT_TRUE(renderer.ok()) << renderer.error();
  const std::string tmp = ::testing::TempDir() + "/arena_tile.png";
  for (std::size_t i = 0; i < arenas.size(); ++i) {
    const int n = arenas[i];
    World w;
    w.services().random.setSeed(7);
    w.services().input.setScreenSize({kTileW * kScale, kTileH * kScale});
    w.services().renderer = &renderer;
    registerMenuScene(w);
    registerFightScene(w);
    w.loadSceneNow(kMenuSceneIndex);
    GameManager::find(w)->map = n;
    GameManager::find(w)->HealthBar = true;
    w.loadSceneNow(kFightSceneIndex);
    for (int s = 0; s < 10; ++s) w.stepFrame();
    frameArena(w, *arenaLayout(n));
    addCaption(w, std::to_string(n) + "  " + arenaLayout(n)->title);
    w.stepFrame();
    renderer.draw(w);
    ASSERT_TRUE(renderer.screenshot(tmp)) << renderer.error();
    std::vector<std::uint8_t> tile;
    int tw = 0, th = 0;
    ASSERT_TRUE(readPng(tmp, tile, tw, th));
    ASSERT_EQ(tw, kTileW * kScale);
    sheet.place(static_cast<int>(i), tile, tw, kScale);
    w.services().renderer = nullptr;
  }
  const char* env = std::getenv("FRAYMARK_GALLERY");
  const std::string out = env && *env ? env : std::string(FRAYMARK_SOURCE_DIR) + "/docs/arenas.png";
  std::string error;
  ASSERT_TRUE(writePngRgba(out, sheet.pixels(), sheet.width(), sheet.height(), error)) << error;
  std::printf("wrote %s (%dx%d)\n", out.c_str(), sheet.width(), sheet.height());
}

}  // namespace
}  // namespace fm
