// What pictures of the demo scene must show: the Chinese title where the
// layout puts it, and the dragged body (the only one of its colour)
// further right after a drag. tests/e2e/window_test.sh runs this check on
// real window screenshots by setting FRAYMARK_WINDOW_SHOTS to the folder
// that holds its before.png and after.png.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render.h"
#include "platform/runner.h"
#include "scenes/demo_scene.h"
#include "scenes/scenes.h"

namespace fm {
namespace {

struct Picture {
  std::vector<std::uint8_t> rgba;
  int w = 0;
  int h = 0;
  bool load(const std::string& path) { return readPng(path, rgba, w, h) && w > 0 && h > 0; }
  const std::uint8_t* at(int x, int y) const {
    return &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                  static_cast<std::size_t>(x)) *
                 4];
  }
};

struct Facts {
  int titlePixels = 0;    // bright pixels where the title is
  int controlPixels = 0;  // bright pixels in an empty box of the same size beside it
  int draggedPixels = 0;
  float draggedX = 0.0f;  // centre of the dragged body's pixels
  float draggedY = 0.0f;
};

bool bright(const std::uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }

bool draggedColour(const std::uint8_t* p) {
  auto near = [](int v, float want) { return std::abs(v - static_cast<int>(want * 255)) < 30; };
  return near(p[0], kDemoDraggedColor.r) && near(p[1], kDemoDraggedColor.g) &&
         near(p[2], kDemoDraggedColor.b);
}

// The HUD's units are pixels of a 720-pixel-high screen, origin at the
// centre; the title is about four glyphs of kDemoTitleSize wide.
Facts examine(const Picture& pic) {
  Facts f;
  const float scale = static_cast<float>(pic.h) / (2.0f * kDemoHudHalfHeight);
  const float cx = pic.w * 0.5f + kDemoTitleAt.x * scale;
  const float cy = pic.h * 0.5f - kDemoTitleAt.y * scale;
  const float halfW = 2.5f * kDemoTitleSize * scale, halfH = 0.6f * kDemoTitleSize * scale;
  const float controlDx = 3.0f * halfW;  // a box of the same size to the right
  double sx = 0, sy = 0;
  for (int y = 0; y < pic.h; ++y)
    for (int x = 0; x < pic.w; ++x) {
      const std::uint8_t* p = pic.at(x, y);
      const bool inRows = std::abs(y - cy) <= halfH;
      if (inRows && std::abs(x - cx) <= halfW && bright(p)) ++f.titlePixels;
      if (inRows && std::abs(x - (cx + controlDx)) <= halfW && bright(p)) ++f.controlPixels;
      if (draggedColour(p)) {
        ++f.draggedPixels;
        sx += x;
        sy += y;
      }
    }
  if (f.draggedPixels > 0) {
    f.draggedX = static_cast<float>(sx / f.draggedPixels);
    f.draggedY = static_cast<float>(sy / f.draggedPixels);
  }
  return f;
}

void expectDemoPicture(const Facts& f, const std::string& what) {
  EXPECT_GT(f.titlePixels, 300) << what << ": no title drawn where it belongs";
  EXPECT_EQ(f.controlPixels, 0) << what << ": bright pixels beside the title";
  EXPECT_GT(f.draggedPixels, 500) << what << ": the dragged body is not on screen";
}

void expectDragged(const Facts& before, const Facts& after) {
  expectDemoPicture(before, "before the drag");
  expectDemoPicture(after, "after the drag");
  // A drag to the right at full reach moves the body well to the right
  // and keeps it at the same height.
  EXPECT_GT(after.draggedX - before.draggedX, 150.0f);
  EXPECT_LT(std::abs(after.draggedY - before.draggedY), 20.0f);
}

// With FRAYMARK_WINDOW_SHOTS set the pictures come from the real window;
// otherwise the scripted runner draws them offscreen.
TEST(DemoScreenshots, ShowTheTitleAndTheDraggedBodyMoving) {
  namespace fs = std::filesystem;
  const char* windowShots = std::getenv("FRAYMARK_WINDOW_SHOTS");
  fs::path dir;
  bool own = !windowShots || !*windowShots;
  if (own) {
    dir = fs::temp_directory_path() / ("fm_demo_shots_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    RunnerOptions o;
    o.registerScenes = registerGameScenes;
    // The demo is scene 2 and starts on its own, as with --engine-demo.
    o.startScene = kDemoSceneIndex;
    auto r = runScript("screen 1280 720\nstep 60\nscreenshot " +
                           quoteScriptString((dir / "before.png").string()) +
                           "\nstick left 0.25 0\nstep 40\nrelease left\nstep 5\nscreenshot " +
                           quoteScriptString((dir / "after.png").string()) + "\n",
                       o);
    ASSERT_EQ(r.status, 0) << r.err;
  } else {
    dir = windowShots;
  }
  Picture a, b;
  ASSERT_TRUE(a.load((dir / "before.png").string())) << dir;
  ASSERT_TRUE(b.load((dir / "after.png").string())) << dir;
  expectDragged(examine(a), examine(b));
  if (own) fs::remove_all(dir);
}

}  // namespace
}  // namespace fm
