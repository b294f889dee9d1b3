// Writes docs/screens.png: the title, the customisation screen and a
// match at every phone shape, one row per shape. Disabled by default; run
// it with
//   fraymark_tests --gtest_also_run_disabled_tests --gtest_filter='ScreenGallery.*'
// FRAYMARK_GALLERY names another output file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/render.h"
#include "platform/runner.h"
#include "scenes/scenes.h"
#include "screen_shapes.h"

namespace fm {
namespace {

// Builds one picture sheet by playing scripted sessions at each phone shape and tiling their
// screenshots. For every row the test runs two scripts, one for the title and customisation
// screens and one that goes on into a match, and saves the shots in the test temp directory.
// paste() then reads each shot back, averages it down and writes it into the shared sheet, which
// is saved after the last row.
constexpr int kTileH = 180;  // a quarter of the 720-pixel screens
constexpr int kGap = 8;

// One screenshot, shrunk by 4 into the sheet at (ox, oy).
void paste(const std::string& png, std::vector<std::uint8_t>& sheet, int sheetW, int ox, int oy) {
  std::vector<std::uint8_t> px;
  int w = 0, h = 0;
  // A failed read returns from paste() only: the test is marked failed, that tile stays
  // background, and the others are still pasted.
  ASSERT_TRUE(readPng(png, px, w, h)) << png;
  constexpr int k = 4;
  for (int y = 0; y < h / k; ++y)
    for (int x = 0; x < w / k; ++x)
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int dy = 0; dy < k; ++dy)
          for (int dx = 0; dx < k; ++dx)
            sum += px[(static_cast<std::size_t>(y * k + dy) * w + (x * k + dx)) * 4 + c];
        sheet[(static_cast<std::size_t>(oy + y) * sheetW + ox + x) * 4 + c] =
            static_cast<std::uint8_t>(sum / (k * k));
      }
}

TEST(ScreenGallery, DISABLED_WritesTheScreenShapes) {
  int widest = 0;
  for (const auto& s : screen_shapes::kShapes)
    widest = std::max(widest, static_cast<int>(s.size.x) / 4);
  const int rows = static_cast<int>(std::size(screen_shapes::kShapes));
  // The widest shape is 1680 pixels, a tile of 420, so the sheet is 3 * 420 + 4 * 8 = 1292 wide;
  // six rows make it 6 * 180 + 7 * 8 = 1136 high.
  const int width = 3 * widest + 4 * kGap, height = rows * kTileH + (rows + 1) * kGap;
  std::vector<std::uint8_t> sheet(static_cast<std::size_t>(width) * height * 4, 40);
  // paste() writes only the three colour channels, so the alpha has to be made opaque here.
  for (std::size_t i = 3; i < sheet.size(); i += 4) sheet[i] = 255;
  const std::string dir = ::testing::TempDir();
  for (int r = 0; r < rows; ++r) {
    const Vec2 size = screen_shapes::kShapes[r].size;
    const std::string tag = dir + "/shape" + std::to_string(r);
    auto shoot = [&](const std::string& script) {
      RunnerOptions o;
      o.screen = size;
      o.registerScenes = registerGameScenes;
      std::ostringstream out, err;
      ScriptRunner runner(o, out, err);
      ASSERT_EQ(runner.run(script), 0) << err.str();
    };
    shoot("step 40\nscreenshot " + tag + "-title.png\ntap #Player1\nstep 40\nscreenshot " + tag +
          "-custom.png");
    shoot("tap #Player2\nstep 30\ntap Coeur2\nstep 2\ntap Go\nstep 150\nscreenshot " + tag +
          "-match.png");
    const int tileW = static_cast<int>(size.x) / 4;
    const char* names[3] = {"-title.png", "-custom.png", "-match.png"};
    // Narrow tiles are centred in their column: a 960-pixel screen gives a tile of 240, moved
    // right by (420 - 240) / 2 = 90.
    for (int c = 0; c < 3; ++c)
      paste(tag + names[c], sheet, width, kGap + c * (widest + kGap) + (widest - tileW) / 2,
            kGap + r * (kTileH + kGap));
  }
  const char* env = std::getenv("FRAYMARK_GALLERY");
  const std::string out =
      env && *env ? env : std::string(FRAYMARK_SOURCE_DIR) + "/docs/screens.png";
  std::string error;
  ASSERT_TRUE(writePngRgba(out, sheet, width, height, error)) << error;
  std::printf("wrote %s (%dx%d)\n", out.c_str(), width, height);
}

}  // namespace
}  // namespace fm
