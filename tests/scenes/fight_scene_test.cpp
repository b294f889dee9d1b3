// The fight scene as built: the named objects other components look up,
// every field of the match set-up wired, and the set-up run on the real
// scene in each mode.
#include "scenes/fight_scene.h"

#include <gtest/gtest.h>

#include <set>

#include "fighter/camera_dual_joystick.h"
#include "match/game_begin.h"
#include "platform/audio.h"
#include "platform/fields.h"
#include "platform/joystick.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "scenes/arenas.h"
#include "scenes/menu_scene.h"
#include "settings/common_handler.h"
#include "settings/game_manager.h"

namespace fm {
namespace {

struct Game {
  World w;
  // The menu has to load first: it brings the settings object that stays alive into the fight, and
  // without it settings() would have nothing to return.
  Game() {
    registerMenuScene(w);
    registerFightScene(w);
    w.loadSceneNow(kMenuSceneIndex);
  }
  GameManager& settings() { return *GameManager::find(w); }
  // The match set-up reads the settings during this load, so tests write their choices before
  // calling it.
  void fight() { w.loadSceneNow(kFightSceneIndex); }
  GameBegin& gb() { return *w.find("GameBegin")->get<GameBegin>(); }
  // Also used for its check alone, with the result dropped. A missing name is reported first, but
  // the return still reads through the pointer.
  GameObject& named(const char* name) {
    GameObject* o = w.findIncludingHidden(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
};

TEST(FightScene, IsSceneOneNamedDuel) {
  Game g;
  g.fight();
  EXPECT_EQ(g.w.sceneIndex(), 1);
  EXPECT_EQ(g.w.sceneName(), "duel");
}

TEST(FightScene, HoldsTheObjectsLookedUpByName) {
  Game g;
  g.fight();
  GameObject& cam = g.named("Main Camera");
  EXPECT_NE(cam.get<Camera>(), nullptr);
  EXPECT_NE(cam.get<cameraDualJoystick>(), nullptr);
  EXPECT_NE(cam.get<AudioSource>(), nullptr);
  EXPECT_NE(g.named("SoundEffect").get<AudioSource>(), nullptr);
  for (const char* name : {"Perso", "Perso 2", "Corps", "Corps d", "Tete", "Tete (3)", "bout2"})
    g.named(name);
  // Counts up as the sticks are visited, so the left one must be side 0 and the right one side 1.
  int side = 0;
  for (const char* name : {"Left Joystick", "Right Joystick"}) {
    GameObject& stick = g.named(name);
    Joystick* j = stick.get<Joystick>();
    ASSERT_NE(j, nullptr) << name;
    EXPECT_EQ(j->side, side++);
    ASSERT_TRUE(j->base && j->knob);
    EXPECT_NE(j->base->get<Sprite>(), nullptr);
    EXPECT_NE(j->knob->get<Sprite>(), nullptr);
    // The overlay may sit on any ancestor of the stick, not just on its direct parent.
    ASSERT_NE(stick.getInParent<ScreenOverlay>(), nullptr) << name;
  }
}

TEST(FightScene, WiresEveryFieldOfTheMatchSetUp) {
  Game g;
  g.fight();
  // The fields come from the component's own description, so one added there later is checked here
  // without touching this test.
  Fields f;
  g.gb().describe(f);
  for (const FieldEntry& e : f.entries()) {
    if (e.name == "TwoPLayer") continue;  // only recorded in two-player survival
    if (e.kind == FieldKind::Object) {
      // An id of 0 is a link that points nowhere, which is what a forgotten field would hold.
      EXPECT_NE(std::get<ObjectLink>(e.get().v).id, 0) << e.name;
    } else if (e.kind == FieldKind::List) {
      EXPECT_EQ(std::get<ValueList>(e.get().v).size(), 3u) << e.name;
    }
  }
  // The 31 templates are different objects and are templates.
  std::set<int> ids;
  // The fields are numbered from 1, as are the template names: mapField(1) holds "Map1". The set
  // of ids then exposes two fields that share one template, since it would end up with fewer than
  // 31.
  for (int k = 1; k <= 31; ++k) {
    GameObject* t = g.gb().mapField(k)->get();
    ASSERT_NE(t, nullptr) << k;
    EXPECT_TRUE(t->isTemplate());
    EXPECT_EQ(t->name(), "Map" + std::to_string(k));
    ids.insert(t->id());
  }
  EXPECT_EQ(ids.size(), 31u);
  EXPECT_TRUE(g.gb().SurvivalMap->isTemplate());
  EXPECT_EQ(g.gb().rbjoueur1->object().name(), "Corps");
  EXPECT_EQ(g.gb().rbjoueur2->object().name(), "Corps d");
  auto& cam = *g.named("Main Camera").get<cameraDualJoystick>();
  // The camera has to follow the same bodies that the match set-up freezes and releases.
  EXPECT_EQ(cam.Joueur.get(), &g.named("Corps"));
  EXPECT_EQ(cam.Joueur2.get(), &g.named("Corps d"));
}

TEST(FightScene, ADuelBuildsTheChosenArenaAndFreezesBothFighters) {
  Game g;
  // Arena numbers start at 0 and template names at 1, so choosing 9 must give a copy of "Map10".
  g.settings().map = 9;
  g.settings().HealthBar = true;
  g.settings().GaucheVictory = 4;
  g.fight();
  EXPECT_EQ(g.gb().RandomMap, 9);
  GameObject* copy = g.w.find("Map10");
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->descendant("Plateforme Mobile"), nullptr);
  // Both bodies are held completely still from the set-up until the start delay has run out.
  EXPECT_EQ(g.gb().rbjoueur1->constraints(), constraint::kFreezeAll);
  EXPECT_EQ(g.gb().rbjoueur2->constraints(), constraint::kFreezeAll);
  EXPECT_TRUE(g.named("BarreGauche").activeSelf());
  EXPECT_TRUE(g.named("ScoreGauche").activeInHierarchy());
  EXPECT_EQ(g.named("ScoreGauche").get<TextLabel>()->text, "4");
  // The fighters stand on the arena once released.
  for (int i = 0; i < fight::kStartDelaySteps + 60; ++i) g.w.stepFrame();
  EXPECT_EQ(g.gb().rbjoueur1->constraints(), constraint::kNone);
  EXPECT_GT(g.named("Tete").position().y, 0.5f);
  EXPECT_GT(g.named("Tete (3)").position().y, 0.5f);
}

TEST(FightScene, RightHandedOnePlayerKeepsTheRightStickInBlue) {
  Game g;
  g.settings().OnePlayer = true;
  // A fixed arena keeps the random choice out of this test.
  g.settings().map = 0;
  g.fight();
  EXPECT_FALSE(g.named("Left Joystick").activeSelf());
  EXPECT_TRUE(g.named("Right Joystick").activeSelf());
  Joystick* right = g.named("Right Joystick").get<Joystick>();
  // The lone player is on the blue side, so the right stick takes that side's colours: a solid
  // blue base and a faint cyan knob.
  EXPECT_EQ(right->base->get<Sprite>()->color, (Color{0, 0, 1, 1}));
  EXPECT_EQ(right->knob->get<Sprite>()->color, (Color{0, 1, 1, 0.3f}));
}

TEST(FightScene, SurvivalBuildsTheSurvivalFloorWithoutZones) {
  Game g;
  g.settings().Survival = true;
  g.settings().OnePlayer = true;
  // Survival must ignore this choice; the -1 expected below shows that arena 3 was not used.
  g.settings().map = 3;
  g.fight();
  EXPECT_EQ(g.gb().RandomMap, -1);
  EXPECT_NE(g.w.find("SurvivalMap"), nullptr);
  // The zones stay in the list and are only switched off, so code that walks the list still finds
  // its objects.
  for (const ObjectRef& z : g.gb().LimiteDeLaMap) EXPECT_FALSE(z->activeSelf());
  EXPECT_FALSE(g.named("Perso 2").activeSelf());
  EXPECT_FALSE(g.named("ScoreDroite").activeSelf());
}

TEST(FightScene, TwoPlayerSurvivalLeavesNothingOnTheRedLayers) {
  Game g;
  g.settings().Survival = true;
  g.settings().TwoPlayerSurvival = true;
  g.fight();
  // This is the one mode that fills the field, which is why the wiring test passes over it.
  EXPECT_EQ(g.gb().TwoPLayer.get(), &g.named("Perso 2"));
  int moved = 0;
  for (GameObject* o : g.w.allObjects()) {
    // The computer's fighters arrive with the survival arena's copy, after
    // the set-up, and stay on the enemies' layers.
    if (o->path().rfind("SurvivalMap", 0) == 0) continue;
    // A second human left on one of these layers would still belong to the red side, although both
    // players now fight together.
    EXPECT_NE(o->layer(), 11) << o->path();
    EXPECT_NE(o->layer(), 12) << o->path();
    EXPECT_NE(o->layer(), 19) << o->path();
    // Searching backwards from position 0 can only match at the start, so this counts objects
    // whose path begins with "Perso 2" and that now sit on layer 8.
    moved += o->layer() == 8 && o->path().rfind("Perso 2", 0) == 0;
  }
  // Guards against an empty success: the loop would also pass if the second fighter had no parts
  // at all.
  EXPECT_GT(moved, 5);
}

TEST(FightScene, EverySoundPlayerOfEachSceneFollowsTheVolumeSetting) {
  Game g;
  const float full = CommonHandler::Instance().VolumeMax;
  for (int scene : {kMenuSceneIndex, kFightSceneIndex}) {
    g.w.loadSceneNow(scene);
    SCOPED_TRACE(g.w.sceneName());
    // Silence, full, silence covers a change in both directions and leaves the volume at 0 for the
    // muted check after the loop.
    for (float volume : {0.0f, full, 0.0f}) {
      g.settings().Volume = volume;
      g.w.stepFrame();
      int players = 0;
      for (AudioSource* a : g.w.all<AudioSource>(false)) {
        ++players;
        EXPECT_FLOAT_EQ(a->volume, volume) << a->object().path();
      }
      // Makes sure the loop above had players to look at, as an empty list would pass.
      EXPECT_GE(players, 2);
    }
    // Muted, the fighters' and weapons' player plays nothing.
    const std::size_t before = g.w.services().audio->played().size();
    g.named("SoundEffect").get<AudioSource>()->playOneShot(Clip::Jump);
    EXPECT_EQ(g.w.services().audio->played().size(), before);
  }
}

TEST(FightScene, TheBoundaryFrameIsThreeTriggerZonesInOrder) {
  Game g;
  g.fight();
  const auto& zones = g.gb().LimiteDeLaMap;
  ASSERT_EQ(zones.size(), 3u);
  // Order matters as well as content, because other code reads the frame by index: left, right,
  // bottom.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(zones[i]->name(), kBoundaryFrame[i].name);
    EXPECT_EQ(zones[i]->layer(), layers::kScenery);
    ASSERT_NE(zones[i]->get<BoxCollider>(), nullptr);
    EXPECT_TRUE(zones[i]->get<BoxCollider>()->isTrigger());
  }
}

TEST(FightScene, TheCameraSettlesOnTheFightersAtTheStart) {
  Game g;
  g.settings().map = 0;
  g.fight();
  // The camera gets 120 frames to reach the fighters before it is measured.
  for (int i = 0; i < 120; ++i) g.w.stepFrame();
  GameObject& cam = g.named("Main Camera");
  const float mid = (g.named("Corps").position().x + g.named("Corps d").position().x) * 0.5f;
  EXPECT_NEAR(cam.position().x, mid, 0.5f);
  // The distance is taken after the frames have run, since the fighters may have moved. The zoom
  // formula for two humans applies because one-player mode was left off.
  const float d = distance(g.named("Corps").position().xy(), g.named("Corps d").position().xy());
  EXPECT_NEAR(cam.get<Camera>()->halfHeight, cameraDualJoystick::twoHumansHalfHeight(d), 1e-3f);
}

}  // namespace
}  // namespace fm
