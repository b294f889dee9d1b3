// Writes a picture of every costume: per tile the blue and the red fighter
// of the fight scene facing each other, wearing skin N, and underneath
// the menu previews of skin N on both sides. Disabled by default; run it
// with
//   fraymark_tests --gtest_also_run_disabled_tests --gtest_filter='CostumeGallery.*'
// FRAYMARK_GALLERY names the output file (default: the test temp dir).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/render.h"
#include "platform/services.h"
#include "scenes/fighter_rig.h"
#include "scenes/skin_art.h"
#include "skins/skin_side.h"

namespace fm {
namespace {

// Renders one tile per skin number and joins the tiles into a sheet. For each number the test
// makes a new world whose scene is built by buildTile(), steps one frame, draws it off screen at
// twice the tile size, and saves and reads back the shot before averaging it into the sheet. All
// tiles share one renderer and one temporary file, so a tile has to be read before the next is
// shot.
constexpr int kColumns = 6;
constexpr int kTileW = 400, kTileH = 400;
constexpr int kScale = 2;

// A preview stickman with the fight's proportions in overlay pixels.
void previewStick(World& w, GameObject& parent, float s, bool red, Color c) {
  // Red is the mirror image of blue: every x is multiplied by m, which also puts the eye on the
  // side the figure looks to.
  const float m = red ? -1.0f : 1.0f;
  // Each part is two sprites on one object, a dark rim one order below its fill. The rim is 0.14
  // larger, so 0.07 of it shows on each side, about 3 pixels at a scale of 44. The place goes into
  // the pivots, and the object stays at the parent's origin.
  auto part = [&](Shape shape, Vec2 at, Vec2 size, int order) {
    GameObject& o = w.create("part", &parent);
    Vec2 p{at.x * s * m, at.y * s};
    auto& rim = o.add<Sprite>(shape, Vec2{size.x + 0.14f, size.y + 0.14f} * s,
                              Color{0.06f, 0.06f, 0.08f, 1});
    rim.pivot = p;
    rim.drawingLayer = "UI";
    rim.sortingOrder = order - 1;
    auto& fill = o.add<Sprite>(shape, size * s, c);
    fill.pivot = p;
    fill.drawingLayer = "UI";
    fill.sortingOrder = order;
  };
  part(Shape::Capsule, {0.1f, 0.8f}, {0.26f, 1.4f}, 8);
  part(Shape::Capsule, {0, 1.75f}, {0.5f, 0.8f}, 9);
  part(Shape::Capsule, {0, 2.5f}, {0.6f, 0.92f}, 10);
  part(Shape::Circle, {0, 3.36f}, {0.84f, 0.84f}, 13);
  GameObject& eye = w.create("eye", &parent);
  auto& e = eye.add<Sprite>(Shape::Circle, Vec2{0.15f, 0.21f} * s, Color{0.06f, 0.06f, 0.08f, 1});
  e.pivot = {0.2f * s * m, 3.43f * s};
  e.drawingLayer = "UI";
  e.sortingOrder = 14;
}

void buildTile(World& w, int num) {
  GameObject& cam = w.create("Main Camera");
  cam.setPosition(Vec3{0, 4.0f, -10});
  auto& c = cam.add<Camera>();
  c.halfHeight = 2.4f;
  c.background = Color::rgb255(44, 48, 72);
  for (bool red : {false, true}) {
    FighterRigOptions o;
    o.red = red;
    o.position = {red ? 1.15f : -1.15f, 1.6f};
    FighterRig rig = buildFighter(w, o);
    if (GameObject* face = rig.head->child(red ? "Visage d" : "Visage"))
      face->get<Sprite>()->mirrored = true;  // each looks at the other, as in a match
    FighterCostumes costumes = buildFighterCostumes(w, rig, red);
    // A costume can lack a head or a chest piece, so each entry is tested before it is shown.
    for (auto& part : {costumes.head[num], costumes.chest[num]})
      if (part) part->setActive(true);
  }
  GameObject& overlay = w.create("Apercu");
  overlay.add<ScreenOverlay>().referenceHalfHeight = 360;
  GameObject& band = w.create("Bande", &overlay);
  // The overlay reaches from -360 to 360. The band is 200 high around -280, so it fills the tile
  // from -180 down and runs 20 past the lower edge.
  band.setLocalPosition({0, -280, 5});
  auto& b = band.add<Sprite>(Shape::Rect, Vec2{800, 200}, Color::rgb255(30, 32, 50));
  b.drawingLayer = "UI";
  b.sortingOrder = -5;
  for (bool red : {false, true}) {
    GameObject& stage = w.create(red ? "Scene Rouge" : "Scene Bleu", &overlay);
    // The figure's origin lies below the tile, so only its upper part shows: the head, 3.36 * 44 =
    // 148 above the origin, lands at -282, near the middle of the band.
    stage.setLocalPosition({red ? 170.0f : -170.0f, -430.0f, 0});
    const float s = 44.0f;
    previewStick(w, stage, s, red, red ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1});
    // The centre and the radius repeat the head circle of previewStick(), 3.36 up and half of 0.84
    // wide. Change them together, or the costume no longer sits on the head.
    GameObject& p = buildSkinPreview(w, stage, num, red,
                                     PreviewFrame::stickman({0, 3.36f * s}, 0.42f * s, red));
    p.get<Sprite>()->setDrawn(true);
  }
  GameObject& label = w.create("Numero", &overlay);
  label.setLocalPosition({-300, 320, -1});
  auto& t =
      label.add<TextLabel>(std::to_string(num) + " " + costume(num)->name, 40, Color{1, 1, 1, 1});
  t.alignment = TextAlign::Left;
  t.drawingLayer = "UI";
}

TEST(CostumeGallery, DISABLED_WritesTheCostumeGallery) {
  // Rounds up so that a part-filled last row still gets its space: 29 skins in six columns need
  // (29 + 5) / 6 = 5 rows.
  const int rows = (kSkinCount + kColumns - 1) / kColumns;
  const int width = kColumns * kTileW, height = rows * kTileH;
  std::vector<std::uint8_t> sheet(static_cast<std::size_t>(width) * height * 4, 0);
  for (std::size_t i = 3; i < sheet.size(); i += 4) sheet[i] = 255;
  OffscreenRenderer renderer(kTileW * kScale, kTileH * kScale);
  ASSERT_TRUE(renderer.ok()) << renderer.error();
  const std::string tmp = ::testing::TempDir() + "/costume_tile.png";
  for (int n = 0; n < kSkinCount; ++n) {
    World w;
    // The world's screen has to match the renderer's size, because the loops below take it for
    // granted that a shot is exactly kScale times the tile.
    w.services().input.setScreenSize({kTileW * kScale, kTileH * kScale});
    w.services().renderer = &renderer;
    w.registerScene(0, "gallery", [n](World& world) { buildTile(world, n); });
    w.loadSceneNow(0);
    w.stepFrame();
    renderer.draw(w);
    ASSERT_TRUE(renderer.screenshot(tmp)) << renderer.error();
    std::vector<std::uint8_t> tile;
    int tw = 0, th = 0;
    ASSERT_TRUE(readPng(tmp, tile, tw, th));
    // Tiles fill the sheet row by row: skin 13 goes to column 1 of row 2, at (400, 800).
    const int ox = n % kColumns * kTileW, oy = n / kColumns * kTileH;
    for (int y = 0; y < kTileH; ++y)
      for (int x = 0; x < kTileW; ++x)
        for (int ch = 0; ch < 3; ++ch) {
          // Four pixels add up to at most 1020, and dividing by 4 brings the sum back into a byte.
          int sum = 0;
          for (int dy = 0; dy < kScale; ++dy)
            for (int dx = 0; dx < kScale; ++dx)
              sum += tile[(static_cast<std::size_t>(y * kScale + dy) * tw + (x * kScale + dx)) * 4 +
                          ch];
          sheet[(static_cast<std::size_t>(oy + y) * width + ox + x) * 4 + ch] =
              static_cast<std::uint8_t>(sum / (kScale * kScale));
        }
    // The renderer is only lent to the world: the test owns it and uses it again for the next
    // tile, so the pointer is cleared before this world ends.
    w.services().renderer = nullptr;
  }
  const char* env = std::getenv("FRAYMARK_GALLERY");
  // A variable that is set but empty counts as unset.
  const std::string out = env && *env ? env : ::testing::TempDir() + "/costumes.png";
  std::string error;
  ASSERT_TRUE(writePngRgba(out, sheet, width, height, error)) << error;
  std::printf("wrote %s (%dx%d)\n", out.c_str(), width, height);
}

}  // namespace
}  // namespace fm
