// Game pads: which stick drives which joystick, and pads that come and
// go while the game runs (SDL's own virtual controllers stand in for
// real pads).
#include "platform/gamepads.h"

#include <gtest/gtest.h>

namespace fm {
namespace {

TEST(Gamepads, OnePadsTwoSticksOrTwoPadsLeftSticksDriveTheTwoJoysticks) {
  struct Case {
    const char* what;
    std::vector<PadSticks> pads;
    std::optional<Vec2> left, right;
  };
  const Case cases[] = {
      {"no pad", {}, std::nullopt, std::nullopt},
      {"one pad", {{{1, 0}, {0, -1}}}, Vec2(0.25f, 0), Vec2(0, -0.25f)},
      {"two pads", {{{0, 1}, {1, 0}}, {{-1, 0}, {0, 1}}}, Vec2(0, 0.25f), Vec2(-0.25f, 0)},
      {"inside the dead zone", {{{0.2f, 0}, {0, 0.1f}}}, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<Vec2> out[2];
    sticksFromPads(c.pads, out);
    for (int side = 0; side < 2; ++side) {
      const std::optional<Vec2>& want = side == 0 ? c.left : c.right;
      ASSERT_EQ(out[side].has_value(), want.has_value()) << c.what << " side " << side;
      if (want) {
        EXPECT_NEAR(out[side]->x, want->x, 1e-4f) << c.what;
        EXPECT_NEAR(out[side]->y, want->y, 1e-4f) << c.what;
      }
    }
  }
  // Half way past the dead zone gives half the joystick's reach.
  std::optional<Vec2> out[2];
  sticksFromPads({{{0.625f, 0}, {}}}, out);
  ASSERT_TRUE(out[0]);
  EXPECT_NEAR(out[0]->x, 0.125f, 1e-4f);
}

TEST(Gamepads, PadsConnectedAndDisconnectedWhileRunningKeepTheirOrder) {
  Gamepads pads;
  if (!pads.ok()) GTEST_SKIP() << "no game-controller support";
  pads.refresh();
  ASSERT_EQ(pads.count(), 0);
  const int first = Gamepads::attachVirtualPad();
  ASSERT_GE(first, 0);
  Gamepads::setVirtualAxis(first, 0, 1.0f);  // left stick right
  Gamepads::setVirtualAxis(first, 3, 1.0f);  // right stick down (SDL's y)
  pads.refresh();
  ASSERT_EQ(pads.count(), 1);
  std::optional<Vec2> out[2];
  sticksFromPads(pads.sticks(), out);
  ASSERT_TRUE(out[0] && out[1]);
  EXPECT_NEAR(out[0]->x, 0.25f, 1e-3f);
  EXPECT_NEAR(out[1]->y, -0.25f, 1e-3f);  // the joysticks' y is up

  const int second = Gamepads::attachVirtualPad();
  ASSERT_GE(second, 0);
  Gamepads::setVirtualAxis(second, 1, -1.0f);  // its left stick up
  pads.refresh();
  ASSERT_EQ(pads.count(), 2);
  sticksFromPads(pads.sticks(), out);
  ASSERT_TRUE(out[1]);
  EXPECT_NEAR(out[1]->y, 0.25f, 1e-3f);  // the second pad now drives the right side

  Gamepads::detachVirtualPad(first);
  pads.refresh();
  ASSERT_EQ(pads.count(), 1);
  sticksFromPads(pads.sticks(), out);
  ASSERT_TRUE(out[0]);
  EXPECT_NEAR(out[0]->y, 0.25f, 1e-3f);  // the one left is the first pad now
  Gamepads::detachVirtualPad(second);
  pads.refresh();
  EXPECT_EQ(pads.count(), 0);
}

}  // namespace
}  // namespace fm
