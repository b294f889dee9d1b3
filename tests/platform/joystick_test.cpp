// The on-screen joysticks: placement, offsets, release, the halves of
// the screen and forced sticks.
#include "platform/joystick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/fields.h"
#include "platform/render.h"
#include "platform/services.h"

namespace fm {
namespace {

// Drives two on-screen sticks with made-up touches and checks where the base lands, what offset is
// reported and when a stick lets go. The two static calculations are tested alone first; the rest
// uses a fixture holding a World, a camera and a stick for each half of the screen. Touches go
// into the World's shared Input, and updating the sticks reads them from there. Each touch list
// replaces the one before, so a finger still held has to be listed again or it counts as lifted.
// Pixel y grows downwards, while a stick's offset grows upwards.
constexpr Vec2 kScreen{1000, 500};

// The do-while makes this one statement, so it can be the body of a loop without braces, and the
// copies evaluate each argument once. Expected values are written Vec2(x, y) with round brackets,
// because the preprocessor would split a braced pair at its comma.
#define EXPECT_VEC_NEAR(a, b)             \
  do {                                    \
    Vec2 a_ = (a), b_ = (b);              \
    EXPECT_NEAR(a_.x, b_.x, 1e-5f) << #a; \
    EXPECT_NEAR(a_.y, b_.y, 1e-5f) << #a; \
  } while (0)

// Two sticks with their graphics and a camera, on a 1000 x 500 screen.
class JoystickTest : public testing::Test {
 protected:
  JoystickTest() {
    w.services().input.setScreenSize(kScreen);
    GameObject& camObj = w.create("Main Camera");
    // Away from the origin, so the graphics checks fail if the camera's position is left out when
    // pixels are turned into world positions.
    camObj.setPosition(Vec3(3, 1, -10));
    cam = &camObj.add<Camera>();
    left = &makeStick("Left Joystick", 0);
    right = &makeStick("Right Joystick", 1);
    w.stepFrame();  // starts everything
  }
  // Side 0 is the left half and side 1 the right. With a base of 200 x 100, 100 pixels across or
  // 50 pixels up count as an offset of 1 before shortening. The base and knob graphics are
  // children of the stick's object.
  Joystick& makeStick(const char* name, int side) {
    GameObject& o = w.create(name);
    auto& j = o.add<Joystick>();
    j.side = side;
    j.baseSize = {200, 100};
    j.base = &w.create(std::string(name) + " base", &o);
    j.knob = &w.create(std::string(name) + " knob", &o);
    return j;
  }
  // Updates the two sticks directly instead of stepping the world, so one call is exactly one
  // reading of the touches.
  void touches(std::vector<Touch> t) {
    w.services().input.setTouches(std::move(t));
    left->update();
    right->update();
  }
  // Owns the objects that the pointers below refer to, so they are good only while it lives.
  World w;
  Camera* cam = nullptr;
  Joystick* left = nullptr;
  Joystick* right = nullptr;
};

TEST(JoystickMath, OffsetsInHalfBaseSizesShortenedToAQuarter) {
  struct Case {
    Vec2 finger, centre, base, expected;
  };
  // Each component of a diagonal of length 0.25, about 0.177. The finger at (400, 400) gives a raw
  // (3, -3), which is shortened to (q, -q).
  const float q = 0.25f / std::sqrt(2.0f);
  // For the finger at (112, 106), 12 / 100 gives 0.12 and 6 / 50 gives 0.12, negated because the
  // finger is below the centre. The length, about 0.17, is under 0.25, so nothing is shortened.
  const Case cases[] = {
      {{100, 100}, {100, 100}, {200, 100}, {0, 0}},
      {{110, 100}, {100, 100}, {200, 100}, {0.1f, 0}},  // x over half the width
      {{100, 90}, {100, 100}, {200, 100}, {0, 0.2f}},   // screen up is game up
      {{100, 110}, {100, 100}, {200, 100}, {0, -0.2f}},
      {{112, 106}, {100, 100}, {200, 100}, {0.12f, -0.12f}},
      {{160, 100}, {100, 100}, {200, 100}, {0.25f, 0}},  // 0.6 shortened
      {{40, 100}, {100, 100}, {200, 100}, {-0.25f, 0}},
      {{400, 400}, {100, 100}, {200, 200}, {q, -q}},  // direction kept
      {{100, 100}, {100, 100}, {0, 0}, {0, 0}},       // no size: no NaN
  };
  for (const auto& c : cases)
    EXPECT_VEC_NEAR(Joystick::offsetFor(c.finger, c.centre, c.base), c.expected);
  // Shortening keeps the direction for an uneven base too.
  Vec2 v = Joystick::offsetFor({130, 70}, {100, 100}, {200, 100});  // raw (0.3, 0.6)
  // The raw length is about 0.67, so both parts shrink by the same factor to roughly (0.112,
  // 0.224). The ratio of 2 would be lost if each axis were clamped on its own.
  EXPECT_NEAR(v.length(), 0.25f, 1e-5f);
  EXPECT_NEAR(v.y / v.x, 2.0f, 1e-4f);
}

TEST(JoystickMath, TheBaseStaysOnScreen) {
  struct Case {
    Vec2 finger, expected;
  };
  // The centre has to stay half a base from each edge: x from 100 to 900 and y from 50 to 450 on
  // this screen. The finger at (5, 495) therefore puts it at (100, 450).
  const Vec2 base{200, 100};
  const Case cases[] = {
      {{300, 250}, {300, 250}},  // room all round
      {{5, 495}, {100, 450}},    // bottom-left corner
      {{999, 1}, {900, 50}},     // top-right corner
      {{-40, 250}, {100, 250}},  // off the screen
      {{500, 80}, {500, 80}},
  };
  for (const auto& c : cases)
    EXPECT_VEC_NEAR(Joystick::placeWithin(c.finger, base, kScreen), c.expected);
  // A base wider than the screen sits in its middle.
  EXPECT_VEC_NEAR(Joystick::placeWithin({10, 10}, {2000, 100}, kScreen), Vec2(500, 50));
}

TEST_F(JoystickTest, PlacedUnderTheFirstFingerOnItsHalf) {
  EXPECT_FALSE(left->isTouching());
  EXPECT_VEC_NEAR(left->input(), Vec2(0, 0));
  touches({{7, {300, 250}, TouchPhase::Began}});
  EXPECT_TRUE(left->isTouching());
  EXPECT_EQ(left->fingerId(), 7);
  EXPECT_VEC_NEAR(left->basePixel(), Vec2(300, 250));
  EXPECT_VEC_NEAR(left->input(), Vec2(0, 0));
  EXPECT_FALSE(right->isTouching());

  touches({{7, {312, 244}, TouchPhase::Moved}});
  EXPECT_VEC_NEAR(left->input(), Vec2(0.12f, 0.12f));
  EXPECT_VEC_NEAR(left->basePixel(), Vec2(300, 250));  // the base stays put
  // The half of the screen matters only when a finger lands. Once held, the left stick keeps
  // finger 7 at x = 600 and the right one does not take it; 300 / 100 is shortened to 0.25.
  touches({{7, {600, 250}, TouchPhase::Moved}});       // dragged across the middle
  EXPECT_VEC_NEAR(left->input(), Vec2(0.25f, 0));
  EXPECT_FALSE(right->isTouching());
  touches({{7, {600, 250}, TouchPhase::Stationary}});
  EXPECT_VEC_NEAR(left->input(), Vec2(0.25f, 0));
}

TEST_F(JoystickTest, NearTheEdgeTheBaseMovesInAndTheOffsetShows) {
  touches({{1, {5, 495}, TouchPhase::Began}, {2, {999, 1}, TouchPhase::Began}});
  EXPECT_VEC_NEAR(left->basePixel(), Vec2(100, 450));
  EXPECT_VEC_NEAR(right->basePixel(), Vec2(900, 50));
  // The finger is off the shifted centre: down-left and up-right.
  EXPECT_LT(left->input().x, 0);
  EXPECT_LT(left->input().y, 0);
  EXPECT_GT(right->input().x, 0);
  EXPECT_GT(right->input().y, 0);
  // Measured from the shifted centre the raw offset is (-0.95, -0.9), so the stick is already at
  // full deflection in the frame the finger lands.
  EXPECT_NEAR(left->input().length(), 0.25f, 1e-5f);
}

TEST_F(JoystickTest, LiftingReleases) {
  touches({{3, {300, 250}, TouchPhase::Began}});
  touches({{3, {340, 250}, TouchPhase::Moved}});
  ASSERT_TRUE(left->isTouching());
  touches({{3, {340, 250}, TouchPhase::Ended}});
  EXPECT_FALSE(left->isTouching());
  EXPECT_VEC_NEAR(left->input(), Vec2(0, 0));
  // -1 stands for no finger.
  EXPECT_EQ(left->fingerId(), -1);
  touches({});
  EXPECT_FALSE(left->isTouching());
  // A finger that disappears without ending counts as lifted.
  touches({{4, {300, 250}, TouchPhase::Began}});
  ASSERT_TRUE(left->isTouching());
  // Finger 4 is missing from this list, so the left stick lets go, and in the same call the right
  // stick takes finger 9.
  touches({{9, {700, 250}, TouchPhase::Began}});
  EXPECT_FALSE(left->isTouching());
  EXPECT_TRUE(right->isTouching());
}

TEST_F(JoystickTest, FingersOnTheOtherHalfAndSecondFingersAreIgnored) {
  touches({{1, {700, 250}, TouchPhase::Began}});
  EXPECT_FALSE(left->isTouching());
  EXPECT_TRUE(right->isTouching());
  EXPECT_EQ(right->fingerId(), 1);

  touches({{1, {700, 250}, TouchPhase::Stationary}, {2, {300, 250}, TouchPhase::Began}});
  EXPECT_EQ(left->fingerId(), 2);
  EXPECT_EQ(right->fingerId(), 1);

  // A second finger on the left neither moves the base nor steers.
  touches({{1, {700, 250}, TouchPhase::Stationary},
           {2, {300, 250}, TouchPhase::Stationary},
           {5, {100, 100}, TouchPhase::Began}});
  EXPECT_EQ(left->fingerId(), 2);
  EXPECT_VEC_NEAR(left->basePixel(), Vec2(300, 250));
  EXPECT_VEC_NEAR(left->input(), Vec2(0, 0));

  // When the first lifts, a finger already down does not take over; the
  // next one to land does.
  touches({{1, {700, 250}, TouchPhase::Stationary},
           {2, {300, 250}, TouchPhase::Ended},
           {5, {120, 100}, TouchPhase::Moved}});
  EXPECT_FALSE(left->isTouching());
  // Finger 5 is listed first but has only moved; taking a finger needs the Began phase, so the
  // stick goes to finger 6.
  touches({{1, {700, 250}, TouchPhase::Stationary},
           {5, {120, 100}, TouchPhase::Moved},
           {6, {400, 300}, TouchPhase::Began}});
  EXPECT_EQ(left->fingerId(), 6);
  EXPECT_VEC_NEAR(left->basePixel(), Vec2(400, 300));
}

TEST_F(JoystickTest, TheExactMiddleBelongsToTheRight) {
  // 500 is exactly half the width, so the left half is x below 500 and no pixel belongs to both
  // sticks.
  touches({{1, {500, 250}, TouchPhase::Began}});
  EXPECT_FALSE(left->isTouching());
  EXPECT_TRUE(right->isTouching());
}

TEST_F(JoystickTest, ForcedSticksWinAndAreShortened) {
  Input& in = w.services().input;
  in.forceStick(0, Vec2(0.1f, -0.2f));
  left->update();
  EXPECT_TRUE(left->isTouching());
  EXPECT_VEC_NEAR(left->input(), Vec2(0.1f, -0.2f));
  EXPECT_FALSE(right->isTouching());

  in.forceStick(1, Vec2(-1, 0));
  // Has length 5, so it is scaled by 0.05 to (0.15, 0.2). Forced values are already offsets: no
  // division by the base and no flip of y.
  in.forceStick(0, Vec2(3, 4));
  touches({{1, {300, 250}, TouchPhase::Began}});  // the forced value wins
  EXPECT_VEC_NEAR(right->input(), Vec2(-0.25f, 0));
  EXPECT_VEC_NEAR(left->input(), Vec2(0.15f, 0.2f));

  in.forceStick(0, std::nullopt);
  // The finger is only moving here, and that cannot start a hold, so the stick must have taken it
  // while the forced value was in charge. The base is still at (300, 250), and 30 / 100 is
  // shortened to 0.25.
  touches({{1, {330, 250}, TouchPhase::Moved}});  // back to the finger
  EXPECT_VEC_NEAR(left->input(), Vec2(0.25f, 0));
  EXPECT_TRUE(left->isTouching());
  in.forceStick(1, std::nullopt);
  right->update();
  EXPECT_FALSE(right->isTouching());
  EXPECT_VEC_NEAR(right->input(), Vec2(0, 0));

  // A forced zero still counts as held.
  in.forceStick(1, Vec2(0, 0));
  right->update();
  EXPECT_TRUE(right->isTouching());
}

TEST_F(JoystickTest, GraphicsFollowTheFingerAndHideOnRelease) {
  GameObject* base = left->base.get();
  GameObject* knob = left->knob.get();
  EXPECT_FALSE(base->activeSelf());
  EXPECT_FALSE(knob->activeSelf());

  touches({{1, {300, 250}, TouchPhase::Began}});
  // 100 pixels is half the base's width, so the knob is just on the rim, and dragging on to 600
  // leaves it there. The reported offset stops sooner, at 25 pixels, so the knob's reach and the
  // offset's limit are different things.
  touches({{1, {400, 250}, TouchPhase::Moved}});
  EXPECT_TRUE(base->activeSelf());
  EXPECT_TRUE(knob->activeSelf());
  // The knob follows the finger up to the rim of the base.
  EXPECT_VEC_NEAR(left->knobPixel(), Vec2(400, 250));
  EXPECT_VEC_NEAR(base->position().xy(), cam->screenToWorld(Vec2(300, 250), kScreen));
  EXPECT_VEC_NEAR(knob->position().xy(), cam->screenToWorld(Vec2(400, 250), kScreen));
  touches({{1, {600, 250}, TouchPhase::Moved}});
  EXPECT_VEC_NEAR(left->knobPixel(), Vec2(400, 250));

  touches({{1, {600, 250}, TouchPhase::Ended}});
  EXPECT_FALSE(base->activeSelf());
  EXPECT_FALSE(knob->activeSelf());
}

TEST_F(JoystickTest, StayVisibleKeepsGraphicsAfterRelease) {
  right->stayVisible = true;
  touches({{1, {700, 250}, TouchPhase::Began}});
  touches({{1, {720, 230}, TouchPhase::Moved}});
  touches({{1, {720, 230}, TouchPhase::Ended}});
  EXPECT_TRUE(right->base->activeSelf());
  EXPECT_TRUE(right->knob->activeSelf());
  // The knob returns to the centre.
  EXPECT_VEC_NEAR(right->knobPixel(), Vec2(700, 250));
  EXPECT_VEC_NEAR(right->knob->position().xy(), cam->screenToWorld(Vec2(700, 250), kScreen));
}

TEST_F(JoystickTest, FramesAndStepsReadTheTouches) {
  w.services().input.setTouches({{1, {300, 250}, TouchPhase::Began}});
  w.stepFrame();
  EXPECT_TRUE(left->isTouching());
  w.services().input.setTouches({{1, {250, 250}, TouchPhase::Moved}});
  w.stepFrame();
  EXPECT_VEC_NEAR(left->input(), Vec2(-0.25f, 0));
  // Paused game time still moves the sticks.
  w.time().timeScale = 0;
  w.services().input.setTouches({{1, {250, 250}, TouchPhase::Ended}});
  w.frame(0.016f);
  EXPECT_FALSE(left->isTouching());
}

TEST_F(JoystickTest, HidingTheStickReleasesIt) {
  touches({{1, {300, 250}, TouchPhase::Began}, {2, {330, 250}, TouchPhase::Began}});
  touches({{1, {330, 250}, TouchPhase::Moved}});
  ASSERT_TRUE(left->isTouching());
  // No update follows, so switching the object off has to release the finger by itself.
  left->object().setActive(false);
  EXPECT_FALSE(left->isTouching());
  EXPECT_VEC_NEAR(left->input(), Vec2(0, 0));
}

TEST_F(JoystickTest, FieldsShowTheStateReadOnly) {
  Fields f;
  // The fields are described once, before any touch, yet read the new values below, so an entry
  // has to fetch the stick's present state and not a copy taken here.
  left->describe(f);
  for (const char* name : {"input", "IsTouching", "basePixel", "knobPixel"}) {
    const FieldEntry* e = f.find(name);
    ASSERT_NE(e, nullptr) << name;
    EXPECT_TRUE(e->readOnly) << name;
  }
  for (const char* name : {"side", "baseSize", "stayVisible", "base", "knob"}) {
    const FieldEntry* e = f.find(name);
    ASSERT_NE(e, nullptr) << name;
    EXPECT_FALSE(e->readOnly) << name;
  }
  touches({{1, {300, 250}, TouchPhase::Began}});
  touches({{1, {330, 250}, TouchPhase::Moved}});
  EXPECT_EQ(f.find("input")->get(), Value(Vec2(0.25f, 0)));
  EXPECT_EQ(f.find("IsTouching")->get(), Value(true));
}

}  // namespace
}  // namespace fm
