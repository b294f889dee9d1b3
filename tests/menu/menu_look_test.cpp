// What the menu looks like through the runner's screenshots: the title
// screen's mode buttons, the customisation screen over the title card,
// and the settings panel's shade over everything beneath it.
#include <cstdlib>

#include "menu_fixture.h"

namespace fm::menu_test {
namespace {

struct Shot {
  std::vector<std::uint8_t> rgba;
  int w = 0, h = 0;
  // The pixel at overlay units (origin at the centre, y up) of a
  // 1280×720 screen.
  Rgba at(Vec2 p) const {
    const int x = static_cast<int>(640 + p.x), y = static_cast<int>(360 - p.y);
    const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  }
};

Shot take(MenuRun& m, const std::string& name) {
  const std::string path = ::testing::TempDir() + "/" + name + ".png";
  m.run("screenshot " + quoteScriptString(path));
  Shot s;
  EXPECT_TRUE(readPng(path, s.rgba, s.w, s.h)) << path;
  EXPECT_EQ(s.w, 1280);
  return s;
}

// Close to a colour given in 0–255 steps.
::testing::AssertionResult near(Rgba p, int r, int g, int b) {
  if (std::abs(p.r - r) + std::abs(p.g - g) + std::abs(p.b - b) <= 40)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << int(p.r) << ", " << int(p.g) << ", " << int(p.b)
                                       << ") is not near (" << r << ", " << g << ", " << b << ")";
}

TEST(MenuLook, TheScreensDrawTheirControlsAndThePanelShadesWhatLiesBeneath) {
  MenuRun m;
  m.run("step 30");  // the opening fade is over
  Shot title = take(m, "menu_title");
  if (title.rgba.empty()) return;
  const Vec2 onePlayer{-320 - 100, -236};
  EXPECT_TRUE(near(title.at(onePlayer), 36, 86, 190));        // the blue mode button
  EXPECT_TRUE(near(title.at({0 - 100, -236}), 170, 40, 50));  // the red one

  m.tap("Reglages", 3);
  Shot shaded = take(m, "menu_settings");
  const Rgba under = shaded.at(onePlayer);
  EXPECT_LT(under.b, title.at(onePlayer).b / 2);
  EXPECT_TRUE(near(shaded.at({110 - 50, 50}), 56, 186, 106));  // the sound switch, on
  m.tap("Fermer", 2);

  m.tap("Player1", 30);
  Shot custom = take(m, "menu_custom");
  EXPECT_TRUE(near(custom.at({-44 + 100, -284 - 26}), 56, 186, 106));  // "Go"
  EXPECT_TRUE(near(custom.at({0, 330}), 18, 21, 38));   // the backdrop hides the title card
  EXPECT_TRUE(near(custom.at({-430, 80}), 0, 0, 255));  // the blue stickman's chest
  if (const char* dir = std::getenv("FRAYMARK_GALLERY_DIR"))
    m.run("screenshot " + quoteScriptString(std::string(dir) + "/menu.png"));
}

}  // namespace
}  // namespace fm::menu_test
