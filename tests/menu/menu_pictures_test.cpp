// The menu's preview pictures: every weapon number and every arena has a
// picture that actually paints something. FRAYMARK_GALLERY_DIR, when set,
// receives the two contact sheets (weapons.png, arenas.png) for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "match/game_begin.h"
#include "platform/render.h"
#include "platform/services.h"
#include "scenes/menu_content.h"
#include "menu/menu_markers.h"
#include "menu/menu_tables.h"

namespace fm {
namespace {

// Paints the preview pictures for real and counts the pixels they change. Each test builds its
// pictures under Sheet's root, spreads them over a grid, steps one frame, draws once and then
// measures every cell. That order matters, because paintedPixels reads the renderer's finished
// image and sees nothing placed after the draw. A test's cell function both places a picture and
// finds it again for measuring.
constexpr int kW = 1280, kH = 720;
const Color kSheet{0.2f, 0.22f, 0.3f, 1};

struct Sheet {
  World w;
  OffscreenRenderer renderer{kW, kH};
  GameObject* root = nullptr;
  Sheet() {
    w.services().input.setScreenSize({kW, kH});
    GameObject& cam = w.create("Main Camera");
    cam.setPosition(Vec3{0, 0, -10});
    auto& c = cam.add<Camera>();
    // Half of 720 is 360, so the view is 720 units high on 720 pixels.
    c.halfHeight = kH / 2.0f;  // one world unit per pixel
    c.background = kSheet;
    root = &w.create("Planche");
  }
  // Pixels that differ from the sheet's background inside a cell centred
  // on (x, y) in world units.
  int paintedPixels(Vec2 centre, Vec2 size) {
    // World y points up and image y down, hence the opposite signs. For weapon 0, centred on
    // (-560, 250) in a cell of 150 by 170, the corner is pixel (5, 25).
    const int x0 = static_cast<int>(kW / 2.0f + centre.x - size.x / 2);
    const int y0 = static_cast<int>(kH / 2.0f - centre.y - size.y / 2);
    const Rgba bg{static_cast<std::uint8_t>(kSheet.r * 255 + 0.5f),
                  static_cast<std::uint8_t>(kSheet.g * 255 + 0.5f),
                  static_cast<std::uint8_t>(kSheet.b * 255 + 0.5f), 255};
    int n = 0;
    for (int y = y0; y < y0 + static_cast<int>(size.y); ++y)
      for (int x = x0; x < x0 + static_cast<int>(size.x); ++x) {
        const Rgba p = renderer.pixel(x, y);
        // Differences are added over three channels, so a pixel off by 4 in each, 12 in all, still
        // counts as background.
        if (std::abs(p.r - bg.r) + std::abs(p.g - bg.g) + std::abs(p.b - bg.b) > 12) ++n;
      }
    return n;
  }
  void save(const char* file) {
    if (const char* dir = std::getenv("FRAYMARK_GALLERY_DIR")) {
      EXPECT_TRUE(renderer.screenshot(std::string(dir) + "/" + file)) << renderer.error();
    }
  }
};

TEST(MenuPictures, EveryWeaponNumberHasAPictureOfItsOwn) {
  Sheet s;
  ASSERT_TRUE(s.renderer.ok()) << s.renderer.error();
  // Eight columns, filled row by row: weapon 10 is in column 2 of row 1, at (-240, 70).
  auto cell = [](int num) {
    return Vec2(-560.0f + 160.0f * static_cast<float>(num % 8),
                250.0f - 180.0f * static_cast<float>(num / 8));
  };
  for (int num = 0; num <= kLastWeapon; ++num) {
    for (bool red : {false, true}) {
      GameObject& pic = buildWeaponPicture(s.w, *s.root, num, red);
      if (red) {
        // Red pictures are the blue ones mirrored: same number, same size.
        ASSERT_NE(pic.get<ArmeRouge>(), nullptr);
        EXPECT_EQ(pic.get<ArmeRouge>()->num, num);
        // Red pictures are checked but not placed; switching them off keeps them out of the blue
        // ones' pixel counts.
        pic.setActive(false);
        continue;
      }
      ASSERT_NE(pic.get<ArmeBleu>(), nullptr);
      EXPECT_EQ(pic.get<ArmeBleu>()->num, num);
      for (Drawable* d : pic.getAll<Drawable>()) {
        EXPECT_FALSE(d->drawn()) << "weapon " << num << " must start not drawn";
        d->setDrawn(true);
      }
      pic.setLocalPosition(Vec3(cell(num) + Vec2(-10, -60), 0));
    }
  }
  s.w.stepFrame();
  s.renderer.draw(s.w);
  s.save("weapons.png");
  for (int num = 0; num <= kLastWeapon; ++num)
    EXPECT_GT(s.paintedPixels(cell(num), {150, 170}), 600) << "weapon " << num;
}

TEST(MenuPictures, EveryArenaNumberHasAPreviewWithItsCaption) {
  Sheet s;
  ASSERT_TRUE(s.renderer.ok()) << s.renderer.error();
  const Vec2 size{170, 90};
  auto cell = [](int i) {
    return Vec2(-540.0f + 180.0f * static_cast<float>(i % 7),
                290.0f - 140.0f * static_cast<float>(i / 7));
  };
  int i = 0;
  for (int arena = kSurvivalArena; arena <= kLastArena; ++arena, ++i) {
    GameObject& p = buildArenaPreview(s.w, *s.root, arena, size);
    ASSERT_NE(p.get<fm::map>(), nullptr);
    EXPECT_EQ(p.get<fm::map>()->MapNum, arena);
    p.setLocalPosition(Vec3(cell(i), 0));
    const GameObject* name = p.child("Nom");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->get<TextLabel>()->text, arenaCaption(arena));
    // Two empty strings would pass the comparison above, so the caption must also have text.
    EXPECT_FALSE(arenaCaption(arena).empty());
  }
  s.w.stepFrame();
  s.renderer.draw(s.w);
  s.save("arenas.png");
  i = 0;
  // A preview must fill its cell: more than nine tenths of 170 by 90, about 13,770 of 15,300
  // pixels.
  for (int arena = kSurvivalArena; arena <= kLastArena; ++arena, ++i)
    EXPECT_GT(s.paintedPixels(cell(i), size), static_cast<int>(size.x * size.y * 0.9f))
        << "arena " << arena;
}

}  // namespace
}  // namespace fm
