// Step counters written near the ends of int through the field registry
// and stepped: they stop at the end instead of overflowing (the test
// build aborts on signed overflow), and values below 0 count on as
// before. Fighters, weapons and the match run in a real fight; the
// pieces that live in pools or arenas run alone in a tiny scene.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/quick_start.h"
#include "arena/hazards.h"
#include "arena/scenery.h"
#include "fighter/destroy_in_time.h"
#include "fighter/pied.h"
#include "host/ad_mander.h"
#include "match/survival.h"
#include "match/transitions.h"
#include "platform/fields.h"
#include "platform/runner.h"
#include "scenes/match_ui.h"
#include "scenes/scenes.h"
#include "settings/common_handler.h"
#include "weapons/catalog.h"
#include "weapons/melee/pioche.h"
#include "weapons/ranged/banana.h"
#include "weapons/ranged/bow.h"
#include "weapons/ranged/portal_gun.h"
#include "weapons/ranged/teleport.h"

namespace fm {
namespace {

constexpr int kMax = INT_MAX;
constexpr int kMin = INT_MIN;

// A two-player fight with both fighters holding `weapon`; runs `script`
// and returns what it printed (the run must succeed).
std::string fight(int weapon, const std::string& script, bool health = false) {
  CommonHandler::Instance().endGameHandle.clear();
  AdMander::resetRunState();
  RunnerOptions o;
  o.registerScenes = registerGameScenes;
  std::ostringstream out, err;
  ScriptRunner runner(o, out, err);
  QuickStartOptions q;
  q.mode = QuickMode::TwoPlayers;
  q.blueWeapon = weapon;
  q.redWeapon = weapon;
  q.arena = 0;
  q.health = health;
  EXPECT_TRUE(applyQuickStart(runner.world(), q));
  EXPECT_EQ(runner.run(script), 0) << err.str();
  CommonHandler::Instance().endGameHandle.clear();
  return out.str();
}

// The value that `print OBJECT COMPONENT FIELD` gave.
long long printed(const std::string& out, const std::string& key) {
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);)
    if (l.rfind(key + " = ", 0) == 0) return std::stoll(l.substr(key.size() + 3));
  ADD_FAILURE() << "no line for " << key << " in:\n" << out;
  return 0;
}

struct FightCounter {
  const char* object;
  const char* component;
  const char* field;
  int start;
  const char* before;  // extra lines before stepping
  int steps;
  int expected;
  int weapon = 1;  // both fighters hold it
};

// Red walks off the end of arena 0's stage and falls out.
constexpr const char* kRedFallsOut = "stick right 0.25 0\n";

// Counted every step of a match (or once at its end, for the tallies).
const FightCounter kFightCounters[] = {
    {"*", "PlayerDirection", "PowerWeapon", kMin + 2, "", 5, kMin},
    {"*", "PlayerDirection", "Charge", kMin + 2, "", 5, kMin},
    {"*", "PlayerDirection", "ShieldIntensity", kMax - 2, "", 5, kMax},
    {"*", "Jambe", "time", kMax - 2, "", 5, kMax},
    {"*", "CollisionWeapon", "TimeCollision", kMin + 2, "", 5, kMin},
    {"GameManager", "GameManager", "nombreParty", kMax - 1, kRedFallsOut, 400, kMax},
    {"GameManager", "GameManager", "GaucheVictory", kMax, kRedFallsOut, 400, kMax},
    // Counted at each throw of a burst, however many were asked for.
    {"Knife1", "Knife", "numberOfUlt", kMax, "set Knife1 Knife directionChosen true\n", 5, kMax,
     12},
    // Enough stars thrown: the fire throw comes and the count starts again.
    {"Shuriken1", "Shuriken", "NumberShuriken", kMax,
     "set Shuriken1 Shuriken directionChosen true\n", 5, 0, 28},
    // Counted while thrown; caught back at once, it starts again.
    {"Boot1", "Boomerang", "timeToRetakeBoomerang", kMax,
     "set Boot1 Boomerang directionChosen true\n", 5, 0, 8},
};

class FightCounterLimit : public ::testing::TestWithParam<FightCounter> {};

TEST_P(FightCounterLimit, StopsAtTheEndOfInt) {
  const FightCounter& c = GetParam();
  const std::string where = std::string(c.object) + " " + c.component + " " + c.field;
  const std::string out =
      fight(c.weapon, "step 120\nset " + where + " " + std::to_string(c.start) + "\n" + c.before +
                          "step " + std::to_string(c.steps) + "\nprint " + where + "\n");
  EXPECT_EQ(printed(out, std::string(c.object) + "." + c.component + "." + c.field), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Match, FightCounterLimit, ::testing::ValuesIn(kFightCounters));

// Every weapon counts the steps since its first attack and its cooldown
// every step while it is held.
class WeaponCounterLimit : public ::testing::TestWithParam<int> {};

// The blue object that carries the weapon's component, and whether the
// component has a cooldown, as a fight with that weapon builds them.
struct WeaponSite {
  std::string object;
  bool hasCooldown = false;
};

WeaponSite findWeapon(const WeaponEntry& e) {
  WeaponSite site;
  RunnerOptions o;
  o.registerScenes = registerGameScenes;
  std::ostringstream out, err;
  ScriptRunner runner(o, out, err);
  QuickStartOptions q;
  q.mode = QuickMode::TwoPlayers;
  q.blueWeapon = e.number;
  EXPECT_TRUE(applyQuickStart(runner.world(), q));
  for (const char* name : e.blueObjects) {
    if (!name || !site.object.empty()) continue;
    for (GameObject* g : runner.world().allObjects()) {
      Fields f;
      if (g->name() != name || !describeByType(*g, e.component, f)) continue;
      site.object = name;
      site.hasCooldown = f.find("Cooldown") != nullptr;
      break;
    }
  }
  CommonHandler::Instance().endGameHandle.clear();
  return site;
}

TEST_P(WeaponCounterLimit, FirstAttackAndCooldownStopAtTheEndsOfInt) {
  const WeaponEntry* e = weapon_catalog::find(GetParam());
  ASSERT_NE(e, nullptr);
  if (!e->build) GTEST_SKIP() << e->component << " is not built yet";
  const WeaponSite site = findWeapon(*e);
  ASSERT_FALSE(site.object.empty()) << e->component;

  const std::string where = site.object + " " + e->component + " ";
  std::string script = "step 60\nset " + where + "timeFirsAtt " + std::to_string(kMax - 2) + "\n";
  if (site.hasCooldown) script += "set " + where + "Cooldown " + std::to_string(kMin + 2) + "\n";
  script += "step 5\nprint " + where + "timeFirsAtt\n";
  if (site.hasCooldown) script += "print " + where + "Cooldown\n";

  const std::string out = fight(e->number, script);
  const std::string key = site.object + "." + e->component + ".";
  EXPECT_EQ(printed(out, key + "timeFirsAtt"), kMax);
  // A cooldown that only counts while above 0 stays where it was.
  if (site.hasCooldown) {
    EXPECT_LE(printed(out, key + "Cooldown"), kMin + 2);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWeapon, WeaponCounterLimit,
                         ::testing::Range(1, weapon_catalog::kCount + 1));

// The bow's own counters, and pieces that only step when thrown, placed
// or in an arena: alone in a tiny scene.
struct LoneCounter {
  const char* name;
  std::function<Component&(GameObject&)> add;
  std::vector<std::pair<const char*, Value>> setup;  // other fields first
  const char* field;
  int start;
  int expected;
};

void write(Component& c, const char* field, const Value& v) {
  Fields f;
  ASSERT_TRUE(describeByType(c.object(), c.typeName(), f)) << c.typeName();
  const FieldEntry* e = f.find(field);
  ASSERT_NE(e, nullptr) << field;
  ASSERT_EQ(e->set(v), "") << field;
}

int read(Component& c, const char* field) {
  Fields f;
  EXPECT_TRUE(describeByType(c.object(), c.typeName(), f));
  const FieldEntry* e = f.find(field);
  if (!e) {
    ADD_FAILURE() << field;
    return 0;
  }
  return std::get<int>(e->get().v);
}

template <class T>
std::function<Component&(GameObject&)> adds() {
  return [](GameObject& o) -> Component& { return o.add<T>(); };
}

const LoneCounter kLoneCounters[] = {
    // Hidden once its life is over; the count starts again.
    {"DestroyInTime",
     adds<DestroyInTime>(),
     {{"timeToDesactive", Value(kMax)}},
     "time",
     kMax - 2,
     0},
    // A foot's count starts again at every landing: alone, it only counts.
    {"Pied", adds<Pied>(), {}, "TimeControll", kMax - 2, kMax},
    {"Dynamite", adds<Dynamite>(), {{"Fuse", Value(kMax)}}, "time", kMax - 2, kMax},
    {"PistonPush", adds<PistonPush>(), {{"OutSteps", Value(kMax)}}, "time", kMax - 2, kMax},
    {"roundGo", adds<roundGo>(), {}, "time", kMax - 2, kMax},
    // Turned into its other self at the end of the count, and hidden.
    {"appTimeOrCol", adds<appTimeOrCol>(), {}, "time", kMax - 2, 0},
    {"Trap", adds<Trap>(), {{"Etat", Value(true)}}, "timeDisapear", kMax, 0},
    {"MovibleObject", adds<MovibleObject>(), {{"state", Value(1)}}, "time1Actual", kMin + 1, kMin},
    {"banana", adds<banana>(), {{"Etat", Value(true)}}, "timeDisapear", kMin + 2, kMin},
    {"arrow", adds<arrow>(), {}, "TimeDestroy", kMin + 2, kMin},
    {"ArcCooldownUlt", adds<Arc>(), {}, "CooldownUlt", kMin + 2, kMin},
    {"ArcCoolDownShoot", adds<Arc>(), {}, "CoolDownShoot", kMax - 2, kMax},
    // Projectiles and portals hidden at the end of their count, which
    // starts again.
    {"teleport", adds<teleport>(), {}, "time", kMax, 0},
    {"teleportKnife", adds<teleportKnife>(), {}, "time", kMax, 0},
    {"Portal", adds<Portal>(), {}, "time", kMax, 0},
    {"ControlsCardOpener", adds<ControlsCardOpener>(), {}, "steps", kMax - 2, kMax},
    // A dead survival fighter past its count goes back to its pool.
    {"Ai_HP", adds<Ai_HP>(), {{"HasTouch", Value(true)}}, "time", kMin, Ai_HP::kDyingTicks},
};

class LoneCounterLimit : public ::testing::TestWithParam<LoneCounter> {};

TEST_P(LoneCounterLimit, StopsAtTheEndOfInt) {
  const LoneCounter& c = GetParam();
  World w;
  Component* comp = nullptr;
  w.registerScene(0, "tiny", [&](World& world) { comp = &c.add(world.create(c.name)); });
  w.loadSceneNow(0);
  ASSERT_NE(comp, nullptr);
  for (const auto& [field, value] : c.setup) write(*comp, field, value);
  write(*comp, c.field, Value(c.start));
  for (int i = 0; i < 5; ++i) w.stepFrame();
  EXPECT_EQ(read(*comp, c.field), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Pieces, LoneCounterLimit, ::testing::ValuesIn(kLoneCounters),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace fm
