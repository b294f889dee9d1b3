// The window's event pump: the mouse as finger 0 with its phases, finger
// ids, quitting, keyboard sticks; opening without a display fails
// cleanly, and with one the window draws and takes screenshots.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render.h"
#include "platform/window.h"

namespace fm {
namespace {

// A variable that is set but empty still counts, since only the pointer is tested. The two
// WindowOpen tests check this in opposite senses, so one of them skips wherever the suite runs.
bool haveDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

// Events go through SDL's queue without a window (the events subsystem
// alone), so the pump's bookkeeping is tested anywhere.
class PumpTest : public ::testing::Test {
 protected:
  // SDL's queue is shared by the whole process, so events left by an earlier test are flushed
  // before this one pushes its own. The 640x360 given here is the size the quit test later expects
  // to find untouched.
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    input.setScreenSize({640, 360});
  }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

  // SDL_Event is a union, so the coordinates must go into the member that matches the type:
  // `motion` for moves, `button` for presses and releases. The button argument has no effect on a
  // move.
  static void mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.button = button;
    }
    SDL_PushEvent(&e);
  }
  // The finger's coordinates stay zero, so tests using this can check ids, phases and order but
  // not positions.
  static void finger(Uint32 type, SDL_FingerID id) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    SDL_PushEvent(&e);
  }
  // Stands for one frame. The touches come back by value, so a test's copy survives the next pump.
  // A pump that meets SDL_QUIT returns false and must be called directly instead.
  std::vector<Touch> pump() {
    EXPECT_TRUE(window.pumpEvents(input));
    return input.touches();
  }

  Window window;
  Input input;
};

TEST_F(PumpTest, MouseIsFingerZeroThroughItsPhases) {
  mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
  auto t = pump();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].id, 0);
  EXPECT_EQ(t[0].phase, TouchPhase::Began);
  EXPECT_EQ(t[0].position, (Vec2{10, 20}));

  // Nothing was pushed in between: the held button alone must keep the touch alive and turn Began
  // into Stationary.
  t = pump();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, TouchPhase::Stationary);

  // Two moves in one frame fold into a single Moved touch at the last position, (30, 40).
  mouse(SDL_MOUSEMOTION, 15, 25);
  mouse(SDL_MOUSEMOTION, 30, 40);
  t = pump();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, TouchPhase::Moved);
  EXPECT_EQ(t[0].position, (Vec2{30, 40}));

  // The release carries its own position, which must replace the (30, 40) of the last move.
  mouse(SDL_MOUSEBUTTONUP, 31, 41);
  t = pump();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, TouchPhase::Ended);
  EXPECT_EQ(t[0].position, (Vec2{31, 41}));

  // Ended is reported for one pump; after that the touch is gone.
  EXPECT_TRUE(pump().empty());
  // Moving without a held button is no touch; nor is the right button.
  mouse(SDL_MOUSEMOTION, 50, 50);
  mouse(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_BUTTON_RIGHT);
  EXPECT_TRUE(pump().empty());
  EXPECT_EQ(window.lastInput().touches.size(), 0u);
}

TEST_F(PumpTest, QuickClickWithinOneFrameIsNotLost) {
  // Press and release reach the same pump. It reports Began and holds the release back, so the
  // next pump gives Ended at the release position (6, 7).
  mouse(SDL_MOUSEBUTTONDOWN, 5, 5);
  mouse(SDL_MOUSEBUTTONUP, 6, 7);
  auto t = pump();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, TouchPhase::Began);
  t = pump();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, TouchPhase::Ended);
  EXPECT_EQ(t[0].position, (Vec2{6, 7}));
  EXPECT_TRUE(pump().empty());
}

TEST_F(PumpTest, FingersGetTheirOwnIdsBesideTheMouse) {
  // SDL's finger ids can be any number, so 77 and 12345 are mapped to the small ids 1 and 2,
  // leaving 0 to the mouse.
  mouse(SDL_MOUSEBUTTONDOWN, 1, 1);
  finger(SDL_FINGERDOWN, 77);
  finger(SDL_FINGERDOWN, 12345);
  auto t = pump();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].id, 0);
  EXPECT_EQ(t[1].id, 1);
  EXPECT_EQ(t[2].id, 2);
  // The lifted finger stays in the list for the pump that reports its end, hence still three
  // touches.
  finger(SDL_FINGERUP, 77);
  t = pump();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[1].phase, TouchPhase::Ended);
  EXPECT_EQ(t[2].phase, TouchPhase::Stationary);
  // The freed id is reused by the next finger.
  finger(SDL_FINGERDOWN, 999);
  // Touches are listed by arrival, not by id: the mouse, then id 2, then the new finger, which has
  // the freed id 1 but comes last.
  t = pump();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[2].id, 1);
  EXPECT_EQ(t[2].phase, TouchPhase::Began);
}

TEST_F(PumpTest, QuitEndsThePumpAndEveryPumpIsReported) {
  int reports = 0;
  window.onInput = [&](const FrameInput& f) {
    ++reports;
    EXPECT_EQ(f.touches.size(), 1u);
  };
  // The press is queued ahead of the quit, so the callback must still see one touch although the
  // pump returns false.
  mouse(SDL_MOUSEBUTTONDOWN, 3, 4);
  SDL_Event q{};
  q.type = SDL_QUIT;
  SDL_PushEvent(&q);
  EXPECT_FALSE(window.pumpEvents(input));
  EXPECT_EQ(reports, 1);
  // Without an open window the screen size is left as it was.
  EXPECT_EQ(input.screenSize(), (Vec2{640, 360}));
}

TEST(WindowKeys, DirectionKeysHoldTheStickAtFullReach) {
  struct Case {
    bool up, left, down, right;
    // No value means no key is held; (0, 0) means keys are held but cancel out. The two cases must
    // stay distinct.
    std::optional<Vec2> stick;
  };
  // About 0.177 on each axis, which gives a diagonal the same length, 0.25, as a single key.
  const float d = 0.25f / std::sqrt(2.0f);
  const Case cases[] = {
      {false, false, false, false, std::nullopt},
      {true, false, false, false, Vec2{0, 0.25f}},
      {false, true, false, false, Vec2{-0.25f, 0}},
      {false, false, true, false, Vec2{0, -0.25f}},
      {false, false, false, true, Vec2{0.25f, 0}},
      {true, false, false, true, Vec2{d, d}},
      {false, true, true, false, Vec2{-d, -d}},
      {false, true, false, true, Vec2{0, 0}},  // opposite keys cancel, still held
  };
  for (const auto& c : cases) {
    auto s = Window::stickFromKeys(c.up, c.left, c.down, c.right);
    ASSERT_EQ(s.has_value(), c.stick.has_value());
    if (!s) continue;
    EXPECT_NEAR(s->x, c.stick->x, 1e-6f);
    EXPECT_NEAR(s->y, c.stick->y, 1e-6f);
  }
}

TEST(WindowOpen, WithoutADisplayFailsWithTheReason) {
  if (haveDisplay()) GTEST_SKIP() << "a display is present";
  Window w;
  EXPECT_FALSE(w.open("Fraymark"));
  EXPECT_FALSE(w.error().empty());
  EXPECT_FALSE(w.isOpen());
  EXPECT_EQ(w.renderer(), nullptr);
  Input input;
  EXPECT_TRUE(w.pumpEvents(input));  // harmless when closed
}

TEST(WindowOpen, WithADisplayDrawsAndTakesScreenshots) {
  if (!haveDisplay()) GTEST_SKIP() << "no display";
  Window w;
  ASSERT_TRUE(w.open("Fraymark test", 640, 360)) << w.error();
  ASSERT_NE(w.renderer(), nullptr);
  Input input;
  ASSERT_TRUE(w.pumpEvents(input));
  // The window's real size may differ from the 640x360 asked for, so the input is compared with
  // what the window reports.
  EXPECT_EQ(input.screenSize(), w.size());
  EXPECT_GT(w.size().x, w.size().y);  // landscape

  World world;
  // The world has its own Input, apart from the one pumped above, so it needs the size as well.
  world.services().input.setScreenSize(w.size());
  auto& cam = world.create("Main Camera").add<Camera>();
  cam.background = Color{0, 0, 1, 1};
  world.create("box").add<Sprite>(Shape::Rect, Vec2{2, 2}, Color{1, 0, 0, 1});
  w.renderer()->draw(world);
  auto path = std::filesystem::temp_directory_path() /
              ("fraymark_window_" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(w.renderer()->screenshot(path.string())) << w.renderer()->error();
  std::vector<std::uint8_t> rgba;
  int pw = 0, ph = 0;
  ASSERT_TRUE(readPng(path.string(), rgba, pw, ph));
  std::filesystem::remove(path);
  // On a high-density display the output can have more pixels than the window's size, so the
  // picture is measured against the renderer's output.
  Vec2 out = w.renderer()->outputSize();
  EXPECT_EQ(pw, static_cast<int>(out.x));
  EXPECT_EQ(ph, static_cast<int>(out.y));
  // Four bytes per pixel, rows from the top: a 640x360 picture puts the centre at (180 * 640 +
  // 320) * 4 = 462080. The red box covers it, while the fifth pixel of the top row shows the blue
  // background.
  const std::uint8_t* centre = &rgba[(static_cast<std::size_t>(ph / 2) * pw + pw / 2) * 4];
  const std::uint8_t* corner = &rgba[4 * 4];
  EXPECT_GT(centre[0], 240);
  EXPECT_GT(corner[2], 240);
  EXPECT_LT(corner[0], 15);
}

// A portrait window shows the landscape game in a band across its
// middle; a landscape window is all game.
TEST(WindowBox, APortraitWindowLetterboxesA16x9Band) {
  struct Case {
    Vec2 window, origin, size;
  };
  // Only windows taller than wide get a band; the square one is filled. For 720x1280 the height is
  // 720 * 9 / 16 = 405 and the top (1280 - 405) / 2 = 437.5, rounded to 438.
  const Case cases[] = {
      {{1280, 720}, {0, 0}, {1280, 720}}, {{960, 720}, {0, 0}, {960, 720}},
      {{720, 720}, {0, 0}, {720, 720}},   {{720, 1280}, {0, 438}, {720, 405}},
      {{600, 900}, {0, 281}, {600, 338}},
  };
  for (const Case& c : cases) {
    const Window::Box b = Window::gameBox(c.window);
    EXPECT_EQ(b.origin.x, c.origin.x);
    EXPECT_EQ(b.origin.y, c.origin.y) << c.window.x << "x" << c.window.y;
    EXPECT_EQ(b.size.x, c.size.x);
    EXPECT_EQ(b.size.y, c.size.y) << c.window.x << "x" << c.window.y;
  }
}

}  // namespace
}  // namespace fm
