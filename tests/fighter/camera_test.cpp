// The fight cameras: the zoom rule by mode, the chase step, and the two
// simple followers.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fighter/camera_dual_joystick.h"
#include "fighter/camerafollow.h"
#include "fighter/frame_pers.h"
#include "fighter/suiveur.h"
#include "platform/app_services.h"
#include "platform/core.h"
#include "platform/render.h"
#include "platform/services.h"
#include "settings/game_manager.h"

namespace fm {
namespace {

// Checks how the fight camera zooms and chases, how the simple followers move, and which locale
// text a label shows. CameraRig turns a Mode into the settings flags, builds the scene and loads
// it, after which a test runs one short frame and reads the result. The camera's xpos and ypos are
// speeds, gain × distance to the target, so a frame moves it by that speed × the frame's length.
// The follower tests run one physics step instead and expect speed × fixedStep.
enum class Mode { TwoHumans, AgainstComputer, Survival, TwoPlayerSurvival };

// A scene with the settings object, two tracked parts and the camera.
struct CameraRig {
  // The pointers below are filled in by the scene builder, which runs while the constructor loads
  // the scene, and they refer to objects owned by this world.
  World w;
  GameObject* camera = nullptr;
  GameObject* blue = nullptr;
  GameObject* red = nullptr;

  CameraRig(Mode mode, Vec2 bluePos, Vec2 redPos, Vec2 cameraPos,
            std::function<void(cameraDualJoystick&)> tweak = nullptr) {
    w.registerScene(0, "duel", [&, mode, bluePos, redPos, cameraPos, tweak](World& world) {
      auto& gm = world.create("GameManager").add<GameManager>();
      // Both survival modes set Survival, but only the one-player kind also sets OnePlayer, so the
      // camera has to look at the flags together to tell the four modes apart.
      gm.OnePlayer = mode == Mode::AgainstComputer || mode == Mode::Survival;
      gm.Survival = mode == Mode::Survival || mode == Mode::TwoPlayerSurvival;
      gm.TwoPlayerSurvival = mode == Mode::TwoPlayerSurvival;
      blue = &world.create("Corps");
      blue->setPosition(bluePos);
      red = &world.create("Corps d");
      red->setPosition(redPos);
      camera = &world.create("Main Camera");
      camera->setPosition(cameraPos);
      camera->add<Camera>();
      auto& c = camera->add<cameraDualJoystick>();
      c.Joueur = ObjectRef(blue);
      c.Joueur2 = ObjectRef(red);
      c.tailleCamera = 11.69f;
      // Runs after the defaults above and before the scene starts, so a test can replace any of
      // them, tailleCamera included.
      if (tweak) tweak(c);
    });
    w.loadSceneNow(0);
  }
  cameraDualJoystick& dual() { return *camera->get<cameraDualJoystick>(); }
  float halfHeight() { return camera->get<Camera>()->halfHeight; }
  // One frame at 60 frames per second (shorter than a physics step).
  void frame60() { w.frame(1.0f / 60.0f); }
};

// The expected values lie on lines through 11.69 at distance 16.9. Each further unit adds 0.25 for
// two humans, 0.2 against the computer and 0.1 in two-player survival: 8 units more give 13.69,
// 13.29 and 12.49.
struct ZoomCase {
  Mode mode;
  float distance;
  float expected;
};

class CameraZoom : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(CameraZoom, HalfHeightFollowsTheFightersDistance) {
  const ZoomCase& c = GetParam();
  // The fighters stand evenly around the camera, so their midpoint stays at 0 whatever the
  // distance.
  CameraRig rig(c.mode, {-c.distance / 2, 0}, {c.distance / 2, 0}, {0, 0});
  rig.frame60();
  // The full value is reached within a single frame, so the zoom is not eased in.
  EXPECT_NEAR(rig.halfHeight(), c.expected, 1e-4f);
  EXPECT_NEAR(rig.dual().tailleCamera, c.expected, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Modes, CameraZoom,
                         ::testing::Values(ZoomCase{Mode::TwoHumans, 16.9f, 11.69f},
                                           ZoomCase{Mode::TwoHumans, 24.9f, 13.69f},
                                           ZoomCase{Mode::TwoHumans, 8.9f, 9.69f},
                                           ZoomCase{Mode::AgainstComputer, 16.9f, 11.69f},
                                           ZoomCase{Mode::AgainstComputer, 24.9f, 13.29f},
                                           ZoomCase{Mode::AgainstComputer, 8.9f, 10.09f},
                                           ZoomCase{Mode::TwoPlayerSurvival, 36.9f, 13.69f}));

TEST(CameraZoom, TwoPlayerSurvivalNeverZoomsInPastTheFocusValue) {
  CameraRig rig(Mode::TwoPlayerSurvival, {-5, 0}, {5, 0}, {0, 0},
                [](cameraDualJoystick& c) { c.TwoPlayerFocusValue = 12; });
  // At distance 10 the rule gives 11.69 - 6.9 × 0.1 = 11.0, which is below the focus value of 12,
  // so the focus value wins.
  rig.frame60();
  EXPECT_FLOAT_EQ(rig.halfHeight(), 12.0f);  // the rule alone gives 11.0
}

TEST(CameraZoom, OnePlayerSurvivalKeepsTheStartingHalfHeight) {
  CameraRig rig(Mode::Survival, {-20, 0}, {20, 0}, {0, 0},
                [](cameraDualJoystick& c) { c.tailleCamera = 8.5f; });
  // Checked before any frame has run: loading the scene already applies the starting size. The
  // fighters are 40 units apart, so any zoom by distance would show in the frames that follow.
  EXPECT_FLOAT_EQ(rig.halfHeight(), 8.5f);
  EXPECT_FLOAT_EQ(rig.dual().SmouthCamera, 8.5f);
  for (int i = 0; i < 10; ++i) rig.frame60();
  EXPECT_FLOAT_EQ(rig.halfHeight(), 8.5f);
}

TEST(CameraChase, TwoUnitsBehindMovesATenthOfAUnitAtSixtyFramesPerSecond) {
  // Both fighters stand on the same spot, so their midpoint is exactly 2 units ahead. The speed is
  // 3 × 2 = 6, and 6 / 60 = 0.1.
  CameraRig rig(Mode::TwoHumans, {2, 0}, {2, 0}, {0, 0});
  rig.frame60();
  EXPECT_FLOAT_EQ(rig.dual().xpos, 6.0f);
  EXPECT_NEAR(rig.camera->position().x, 0.1f, 1e-5f);
  EXPECT_NEAR(rig.camera->position().y, 0.0f, 1e-6f);
}

TEST(CameraChase, VerticalGainIsThreeAndDelayShiftsTheTarget) {
  CameraRig rig(Mode::TwoHumans, {0, 4}, {0, 4}, {0, 0},
                [](cameraDualJoystick& c) { c.delay = 1.5f; });
  rig.frame60();
  EXPECT_FLOAT_EQ(rig.dual().ypos, 12.0f);
  // The delay is added to the horizontal distance before the gain, 3 × (0 + 1.5) = 4.5, and the
  // vertical speed stays 3 × 4 = 12.
  EXPECT_FLOAT_EQ(rig.dual().xpos, 4.5f);
  EXPECT_NEAR(rig.camera->position().x, 4.5f / 60.0f, 1e-5f);
  EXPECT_NEAR(rig.camera->position().y, 0.2f, 1e-5f);
}

struct TargetCase {
  Mode mode;
  float expectedTargetX;
  float gain;
};

class CameraTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P(CameraTarget, AimsAtTheModesPoint) {
  const TargetCase& c = GetParam();
  CameraRig rig(c.mode, {0, 0}, {6, 0}, {0, 0});
  rig.frame60();
  // With the fighters at 0 and 6, two humans get the midpoint, 3 × 3 = 9. Against the computer the
  // aim lies only a sixth of the way towards red, in one-player survival it is blue itself, and
  // two-player survival uses the midpoint with a gain of 10, giving 30.
  EXPECT_NEAR(rig.dual().xpos, c.expectedTargetX * c.gain, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Modes, CameraTarget,
                         ::testing::Values(TargetCase{Mode::TwoHumans, 3.0f, 3.0f},
                                           TargetCase{Mode::AgainstComputer, 1.0f, 3.0f},
                                           TargetCase{Mode::Survival, 0.0f, 3.0f},
                                           TargetCase{Mode::TwoPlayerSurvival, 3.0f, 10.0f}));

TEST(CameraChase, RecordsItsOffsetFromTheBlueFighter) {
  CameraRig rig(Mode::TwoHumans, {3, 1}, {5, 1}, {0, 0});
  rig.frame60();
  const Vec3 cam = rig.camera->position();
  // The offset is taken after the camera has moved. Aiming at (4, 1) it gets to (0.2, 0.05), which
  // leaves (-2.8, -0.95) from the blue fighter at (3, 1).
  EXPECT_NEAR(rig.dual().Zoom.x, cam.x - 3, 1e-5f);
  EXPECT_NEAR(rig.dual().Zoom.y, cam.y - 1, 1e-5f);
  EXPECT_FLOAT_EQ(rig.dual().Zoom.z, 0.0f);
}

TEST(CameraChase, StandsStillWhileGameTimeIsStopped) {
  CameraRig rig(Mode::TwoHumans, {2, 0}, {2, 0}, {0, 0});
  // Stopped only after the scene has loaded, so the frame below is the one that has to respect it.
  rig.w.time().timeScale = 0;
  rig.frame60();
  EXPECT_FLOAT_EQ(rig.camera->position().x, 0.0f);
}

// --------------------------------------------------------------- followers

TEST(CameraFollow, ChasesItsTargetOnEveryPhysicsStep) {
  World w;
  GameObject& target = w.create("Target");
  target.setPosition(Vec2{3, -2});
  GameObject& self = w.create("Follower");
  auto& f = self.add<camerafollow>();
  f.Joueur = ObjectRef(target);
  f.delay = 1;
  w.stepFrame();
  const float dt = w.time().fixedStep;
  // This follower also adds its delay to x alone: 3 × (3 + 1) = 12 across and 3 × -2 = -6 upwards.
  EXPECT_FLOAT_EQ(f.xpos, 12.0f);
  EXPECT_FLOAT_EQ(f.ypos, -6.0f);
  EXPECT_NEAR(self.position().x, 12.0f * dt, 1e-5f);
  EXPECT_NEAR(self.position().y, -6.0f * dt, 1e-5f);
}

// Two moves at once land bit for bit where two translate calls do, and
// count as a move exactly when those would.
TEST(CameraFollow, TwoMovesAtOnceMatchTwoTranslates) {
  struct Case {
    const char* what;
    Vec3 start;
    float rotation;
    Vec2 first, second;
    bool parented;
  };
  const Case cases[] = {
      {"level", {1.5f, -2.25f, 3}, 0, {0.037f, 0}, {0, -0.0123f}, false},
      {"turned", {-7.1f, 4.4f, 0}, 33.3f, {0.21f, 0}, {0, 0.077f}, false},
      {"upside down", {100.3f, 0.1f, -1}, 180, {-0.5f, 0}, {0, 0.25f}, false},
      {"too small to move", {4096, 4096, 0}, 0, {1e-6f, 0}, {0, 1e-6f}, false},
      // The first move shifts x by a few units in the last place and the
      // second shifts it back; y is too large for either to change it.
      {"there and back", {1, 1e7f, 0}, 45, {1e-6f, 0}, {0, 1e-6f}, false},
      {"under a turned parent", {2, 3, 0}, 20, {0.3f, 0}, {0, -0.4f}, true},
  };
  // Comparing bit patterns is stricter than comparing floats, for which 0 and -0 are equal.
  auto bits = [](Vec3 v) {
    return std::vector<std::uint32_t>{std::bit_cast<std::uint32_t>(v.x),
                                      std::bit_cast<std::uint32_t>(v.y),
                                      std::bit_cast<std::uint32_t>(v.z)};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    // With a parent, each object gets its own turned and scaled rig. World position and rotation
    // are set after parenting, so both objects start from the same local values.
    auto make = [&](const char* name) -> GameObject& {
      GameObject* parent = nullptr;
      if (c.parented) {
        parent = &w.create("Rig");
        parent->setLocalPosition({-1, 0.5f, 0});
        parent->setLocalRotation(-35);
        parent->setLocalScale({1.5f, 1.5f, 1});
      }
      GameObject& o = w.create(name, parent);
      o.setPosition(c.start);
      o.setRotation(c.rotation);
      return o;
    };
    GameObject& twice = make("Twice");
    GameObject& once = make("Once");
    // Taken after both objects are in place, so only the moves below can count as changes since
    // this stamp.
    const std::uint64_t before = GameObject::transformStamp();
    twice.translate(c.first, true);
    // Two separate calls, since the first result is rounded to float before the second is added.
    // The combined move has to repeat that rounding to match.
    twice.translate(c.second, true);
    translateTwice(once, c.first, c.second);
    EXPECT_EQ(bits(once.localPosition()), bits(twice.localPosition()));
    EXPECT_EQ(bits(once.position()), bits(twice.position()));
    // At 4096 neighbouring floats are about 0.0005 apart, so steps of 1e-6 vanish and must not
    // count as a move.
    EXPECT_EQ(once.localKeptSince(before), twice.localKeptSince(before));
    if (std::string(c.what) == "there and back") {
      // Ending where it began still counts as a move, so comparing the first and last positions
      // would not be enough to detect one.
      EXPECT_EQ(bits(twice.position()), bits(c.start));
      EXPECT_FALSE(twice.localKeptSince(before));
    }
  }
}

// The head follower picks its head when created; a scene builder sets
// its fields before that happens.
GameObject* buildHeadScene(World& w, bool player1, bool prefDev, bool withRedHead) {
  // Filled in by the builder, which captures it by reference. That is sound because loadSceneNow
  // runs the builder before this function returns. The object belongs to the world, so it is valid
  // only as long as w lives.
  GameObject* follower = nullptr;
  w.registerScene(0, "duel", [&, player1, prefDev, withRedHead](World& world) {
    GameObject& blue = world.create("Tete");
    blue.setPosition(Vec2{-4, 2});
    if (withRedHead) world.create("Tete (3)").setPosition(Vec2{4, 2});
    GameObject& own = world.create("Own target");
    own.setPosition(Vec2{0, 10});
    follower = &world.create("Follower");
    auto& s = follower->add<suiveur>();
    s.Player1 = player1;
    s.prefDev = prefDev;
    s.Joueur = ObjectRef(own);
  });
  w.loadSceneNow(0);
  return follower;
}

TEST(Suiveur, PicksTheHeadItFollows) {
  struct Case {
    bool player1, prefDev, redHead;
    const char* expected;
  };
  // Player1 selects the red head and its absence the blue one. With prefDev set, or with no red
  // head in the scene, the follower keeps the target that the scene gave it.
  for (Case c : {Case{true, false, true, "Tete (3)"}, Case{false, false, true, "Tete"},
                 Case{true, true, true, "Own target"}, Case{true, false, false, "Own target"}}) {
    World w;
    GameObject* f = buildHeadScene(w, c.player1, c.prefDev, c.redHead);
    GameObject* followed = f->get<suiveur>()->Joueur.get();
    ASSERT_NE(followed, nullptr);
    EXPECT_EQ(followed->name(), c.expected)
        << "Player1 " << c.player1 << " prefDev " << c.prefDev << " red head " << c.redHead;
  }
}

TEST(Suiveur, MovesWithItsGainAndVerticalOffset) {
  World w;
  GameObject* f = buildHeadScene(w, false, false, true);
  auto& s = *f->get<suiveur>();
  // Both are set after loading and still take effect, so the follower reads them in its step and
  // not only at the start.
  s.speed = 5;
  s.delay = 1;
  w.stepFrame();
  const float dt = w.time().fixedStep;
  EXPECT_FLOAT_EQ(s.xpos, 5 * -4.0f);
  // Here the delay shifts the vertical distance, unlike in the camera followers, where it shifts
  // x. The head is at (-4, 2), so the speeds are 5 × -4 = -20 and 5 × (1 + 2) = 15.
  EXPECT_FLOAT_EQ(s.ypos, 5 * (1 + 2.0f));
  EXPECT_NEAR(f->position().x, -20 * dt, 1e-5f);
  EXPECT_NEAR(f->position().y, 15 * dt, 1e-5f);
}

// ---------------------------------------------------------- diagnostic text

TEST(FramePers, ShowsTheLocaleItemItIsSetTo) {
  struct Case {
    int num;
    const char* expected;
  };
  // Numbers outside the known items, such as 7 and -1, must leave the label's text alone.
  for (Case c : {Case{0, "French"}, Case{1, "English"}, Case{2, "FR"}, Case{3, "France"},
                 Case{4, "FRA"}, Case{7, "unchanged"}, Case{-1, "unchanged"}}) {
    World w;
    auto app = std::make_unique<FakeApp>();
    app->languageName = "French";
    app->regionCode = "FR";
    // The fake has to be in place before the scene loads, because the label is filled during
    // loading and no step is run afterwards.
    w.services().app = std::move(app);
    w.registerScene(0, "duel", [num = c.num](World& world) {
      GameObject& o = world.create("Fps");
      o.add<TextLabel>("unchanged");
      o.add<framePers>().numAffichage = num;
    });
    w.loadSceneNow(0);
    GameObject* o = w.find("Fps");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->get<TextLabel>()->text, c.expected) << "numAffichage " << c.num;
    // The component was given no label, so it must have picked up the one on its own object.
    EXPECT_EQ(o->get<framePers>()->TextFps.get(), o->get<TextLabel>());
  }
}

TEST(FramePers, AnUnknownRegionShowsItsCode) {
  // Starts as false, so the check below proves that textFor set it even though the region has no
  // known name.
  bool shows = false;
  EXPECT_EQ(framePers::textFor(3, "English", "ZZ", shows), "ZZ");
  EXPECT_TRUE(shows);
}

}  // namespace
}  // namespace fm
