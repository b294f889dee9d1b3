// Every screen of the game at every phone shape: each shown touch
// control's collider lies inside the screen and no two overlap (a control
// placed on its own control, the heart on the health row, is one).
#include "screen_shapes.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "match/end_panels.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"
#include "settings/game_manager.h"

namespace fm {
namespace {

using screen_shapes::kShapes;
using screen_shapes::Shape;

// Holds a control's screen rectangle for layout checks that play the real game at every phone
// shape. shownTapAreas() projects the touch colliders to pixels, shownControls() drops the
// backings and what they cover, and checkLayout() tests the remaining rectangles against the
// screen and each other. Game drives a script runner, so a test taps its way to a screen and then
// calls check() on what shows. The object pointer leads into the world, so a Control must not be
// used through it after that object is gone.
struct Control {
  std::string name;
  const GameObject* object;
  Vec2 lo, hi;  // screen pixels, y down
};

// A tap collider's rectangle before open panels are taken into account; z is the world depth that
// decides which of two areas is nearer.
struct Area {
  const BoxCollider* collider;
  Vec2 lo, hi;
  float z;
};

std::vector<Area> shownTapAreas(World& w) {
  std::vector<Area> out;
  Camera* cam = mainCamera(w);
  // Without a main camera nothing can be projected, and the empty list then fails the minimum
  // count in Game::check().
  if (!cam) return out;
  for (BoxCollider* c : w.all<BoxCollider>(false)) {
    const GameObject& o = c->object();
    if (!o.activeInHierarchy() || !c->enabled() || o.layer() != kUiLayer || !c->isTrigger())
      continue;
    // The bounds start inside out, so the first corner sets all of them. Every corner is projected
    // because y changes direction on the way to the screen, and a turned or mirrored object can
    // swap which corner is lowest.
    Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (float sx : {-0.5f, 0.5f})
      for (float sy : {-0.5f, 0.5f}) {
        const Vec2 p =
            cam->worldToScreen(o.toWorld(c->offset() + Vec2(c->size().x * sx, c->size().y * sy)));
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
      }
    out.push_back({c, lo, hi, o.position().z});
  }
  return out;
}

// The controls a finger can reach: tap areas that are not backings and
// lie under no nearer backing (an open panel covers the screen beneath).
std::vector<Control> shownControls(World& w) {
  const std::vector<Area> areas = shownTapAreas(w);
  std::vector<Control> out;
  for (const Area& a : areas) {
    const GameObject& o = a.collider->object();
    // A backing is no control itself, but it stays in areas, where the loop below still finds it
    // as a cover.
    if (o.get<ui::TapBlocker>()) continue;
    bool covered = false;
    // To cover an area, a backing must have a smaller z and contain the whole rectangle. A control
    // that sticks out from under a panel on one side still counts as reachable.
    for (const Area& b : areas)
      covered =
          covered || (b.collider->object().get<ui::TapBlocker>() && b.z < a.z && b.lo.x <= a.lo.x &&
                      b.lo.y <= a.lo.y && b.hi.x >= a.hi.x && b.hi.y >= a.hi.y);
    if (!covered) out.push_back({o.name(), &o, a.lo, a.hi});
  }
  return out;
}

// Walks up from b, starting at its parent, so an object is not its own ancestor.
bool isAncestor(const GameObject* a, const GameObject* b) {
  for (const GameObject* p = b->parent(); p; p = p->parent())
    if (p == a) return true;
  return false;
}

// Fails the test for every control outside the screen and every pair
// that overlaps; returns how many controls were looked at.
int checkLayout(World& w, Vec2 screen, const std::string& where) {
  const std::vector<Control> cs = shownControls(w);
  constexpr float kSlack = 0.5f;  // rounding of the pixel conversion
  for (const Control& c : cs) {
    EXPECT_TRUE(c.lo.x >= -kSlack && c.lo.y >= -kSlack && c.hi.x <= screen.x + kSlack &&
                c.hi.y <= screen.y + kSlack)
        << where << ": \"" << c.name << "\" spans (" << c.lo.x << ", " << c.lo.y << ")-(" << c.hi.x
        << ", " << c.hi.y << ") on a " << screen.x << "x" << screen.y << " screen";
  }
  for (std::size_t i = 0; i < cs.size(); ++i)
    for (std::size_t j = i + 1; j < cs.size(); ++j) {
      const Control& a = cs[i];
      const Control& b = cs[j];
      if (isAncestor(a.object, b.object) || isAncestor(b.object, a.object)) continue;
      // The overlap on one axis is the smaller far edge minus the larger near edge: spans 100-200
      // and 180-300 give 20, spans 100-200 and 250-300 give -50. Two controls collide only when
      // both axes exceed the slack, so edges that touch are allowed.
      const float ox = std::min(a.hi.x, b.hi.x) - std::max(a.lo.x, b.lo.x);
      const float oy = std::min(a.hi.y, b.hi.y) - std::max(a.lo.y, b.lo.y);
      EXPECT_FALSE(ox > kSlack && oy > kSlack) << where << ": \"" << a.name << "\" and \"" << b.name
                                               << "\" overlap by " << ox << "x" << oy << " pixels";
    }
  return static_cast<int>(cs.size());
}

class Game {
 public:
  explicit Game(Vec2 screen, const std::string& start = {}) : screen_(screen) {
    RunnerOptions o;
    o.screen = screen;
    o.registerScenes = registerGameScenes;
    runner_ = std::make_unique<ScriptRunner>(o, out_, err_);
    if (!start.empty()) run(start);
    run("step 3");
  }
  void run(const std::string& script) {
    // A failing script ends run() only, not the test that called it. The error stream is never
    // cleared, so the message can also hold output from earlier scripts of the same game.
    ASSERT_EQ(runner_->run(script), 0) << err_.str() << "\n" << script;
  }
  World& world() { return runner_->world(); }
  GameObject* find(const std::string& name) { return world().findIncludingHidden(name); }
  // The minimum count keeps a screen that failed to open from passing, since a list without
  // controls has nothing outside the screen and nothing overlapping.
  void check(const std::string& screenName, int atLeast) {
    const std::string where =
        screenName + " at " + std::to_string(int(screen_.x)) + "x" + std::to_string(int(screen_.y));
    EXPECT_GE(checkLayout(world(), screen_, where), atLeast) << where;
  }

 private:
  Vec2 screen_;
  // The runner writes to these streams, so they are declared before it: they are built first and
  // destroyed after it.
  std::ostringstream out_, err_;
  std::unique_ptr<ScriptRunner> runner_;
};

class ScreenShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(ScreenShapes, MenuScreensKeepEveryControlOnScreenAndApart) {
  const Vec2 screen = GetParam().size;
  {
    Game g(screen);
    g.check("the title", 5);
    g.run("tap Reglages\nstep 2");
    g.check("the settings panel", 3);
  }
  for (const char* mode : {"#Player1", "#Player2", "Fight"}) {
    Game g(screen);
    g.run(std::string("tap ") + mode + "\nstep 30");
    g.check(std::string("the customisation screen after ") + mode, 10);
  }
  {
    Game g(screen);
    // Setting the blue selection to 20 directly makes Go meet a locked skin, which opens the lock
    // panel instead of the match.
    g.run(
        "tap #Player1\nstep 30\nset GameManager GameManager AccesorieB 20\nstep 2\ntap Go\nstep 2");
    ASSERT_TRUE(GameManager::instance->lockSkinPanel->activeInHierarchy());
    g.check("the lock panel", 2);
  }
  {
    Game g(screen);
    g.find("Gdp")->setActive(true);
    g.run("step 2");
    g.check("the consent panel", 3);
  }
}

TEST_P(ScreenShapes, MatchScreensKeepEveryControlOnScreenAndApart) {
  const Vec2 screen = GetParam().size;
  {
    // Through the menu, as a player starts it: the home button shows.
    Game g(screen, "tap #Player2\nstep 30\ntap Coeur2\nstep 2\ntap Go\nstep 80");
    ASSERT_EQ(g.world().sceneIndex(), 1);
    g.check("the duel's interface", 3);
    // Full screen and back (F11) leaves the layout of this shape, not the
    // other's.
    std::vector<Control> before = shownControls(g.world());
    // For the 1680-wide shape the second size is already its own, so there the portrait size alone
    // forces a new layout.
    g.run("screen 720 1280\nstep 2\nscreen 1680 720\nstep 2\nscreen " +
          std::to_string(int(screen.x)) + " " + std::to_string(int(screen.y)) + "\nstep 2");
    std::vector<Control> after = shownControls(g.world());
    // The lists are compared by index below, so a different count has to stop the test here.
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
      EXPECT_NEAR(before[i].lo.x, after[i].lo.x, 0.5f) << before[i].name;
      EXPECT_NEAR(before[i].lo.y, after[i].lo.y, 0.5f) << before[i].name;
      EXPECT_NEAR(before[i].hi.x, after[i].hi.x, 0.5f) << before[i].name;
    }
    g.run("tap Pause\nstep 2");
    ASSERT_TRUE(g.find("PausePanel")->activeInHierarchy());
    g.check("the pause panel", 2);
  }
  {
    Game g(screen, "tap Fight\nstep 30\ntap AddPlayer\nstep 2\ntap Go\nstep 80");
    ASSERT_EQ(g.world().sceneIndex(), 1);
    ASSERT_TRUE(GameManager::instance->TwoPlayerSurvival);
    g.check("the survival interface", 3);
    // Called directly, so the end panel opens without a fight being played out.
    EndGamePanel::Instance->EndGame();
    g.run("step 2");
    g.check("the end panel", 3);
  }
}

// Each shape becomes a test of its own, with its name as the last part of the test's name.
// GoogleTest accepts only letters, digits and underscores there, which a new entry in kShapes has
// to respect.
INSTANTIATE_TEST_SUITE_P(Landscape, ScreenShapes, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& p) { return p.param.name; });

}  // namespace
}  // namespace fm
