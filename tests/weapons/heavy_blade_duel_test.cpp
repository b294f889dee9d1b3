// Duels on the real fight scene with the computer on both sides, for the
// hammer, axe, pickaxe, scythe, katana, knife: each weapon against the
// sword and against itself. The computer fires the power, no position
// turns to NaN, no effect stays shown past its life, and when the match
// is over (and in the next one) both fighters are whole.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/demo_mode.h"
#include "platform/fields.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "scenes/menu_scene.h"
#include "settings/common_handler.h"

namespace fm {
namespace {

struct WeaponUnderTest {
  int number;
  const char* blueObject;  // carries the component
  const char* component;
  // Effects and the longest time each may stay shown, in steps.
  std::vector<std::pair<const char*, int>> effects;
};

const std::vector<WeaponUnderTest>& weapons() {
  static const std::vector<WeaponUnderTest> list = {
      {2, "Marteau1", "Hammer", {{"Gaz", 100}}},
      {19, "Hache1", "Hache", {{"Montagne1", 200}, {"Montagne2", 200}}},
      {12, "Knife1", "Knife", {{"SliceKnife1", 15}, {"SliceKnife2", 15}, {"TraceKnife", 18}}},
      {14, "Katana1", "katana", {{"Feu", 150}}},
      {17, "Faux1", "Faux", {{"FauxCercle1", 100}, {"FauxCercle2", 100}}},
      {27,
       "Pioche1",
       "Pioche",
       {{"Tnt1", 60},
        {"Tnt2", 60},
        {"Rocher1", 160},
        {"Rocher2", 160},
        {"Piston1", 33},
        {"Piston2", 33},
        {"ExplosionPioche1", 22},
        {"ExplosionPioche2", 22}}},
  };
  return list;
}

std::string redOf(const char* blue) {
  std::string n(blue);
  n.back() = '2';
  return n;
}

// Reads a whole-number field of a component by its registered name.
int intField(Component& c, const char* name) {
  Fields f;
  c.describe(f);
  const FieldEntry* e = f.find(name);
  if (!e) return 0;
  Value v = e->get();
  return std::holds_alternative<int>(v.v) ? std::get<int>(v.v) : 0;
}

// A side's power fires: its Cooldown (or the gauge family's dash timer)
// jumps up.
struct FiringWatch {
  Component* weapon = nullptr;
  const char* counter = "Cooldown";
  int last = 0;
  int firings = 0;
  void step() {
    if (!weapon) return;
    const int now = intField(*weapon, counter);
    if (now > last + 1) ++firings;
    last = now;
  }
};

Component* componentOf(World& w, const std::string& object, const char* type) {
  GameObject* o = w.findIncludingHidden(object);
  return o ? o->componentByType(type) : nullptr;
}

bool everyBodyFinite(World& w) {
  for (Rigidbody* rb : w.all<Rigidbody>(false)) {
    const Vec2 p = rb->position();
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  }
  return true;
}

bool isBodyPart(const GameObject& o) {
  return o.hasTag("membre") || o.hasTag("tete") || o.hasTag("pointfaible");
}

// What a power may have changed on a fighter is given back once the
// match is over: every body part opaque and colliding.
void expectGivenBack(World& w) {
  for (const char* root : {"Perso", "Perso 2"}) {
    SCOPED_TRACE(root);
    GameObject* r = w.findIncludingHidden(root);
    ASSERT_NE(r, nullptr);
    for (Collider* c : r->getAllInChildren<Collider>()) {
      const GameObject& part = c->object();
      if (!isBodyPart(part)) continue;
      EXPECT_TRUE(c->enabled()) << part.path();
      if (const Sprite* s = part.get<Sprite>()) {
        EXPECT_GE(s->color.a, 0.99f) << part.path();
      }
    }
  }
}

// A fresh match: besides, every body part on its side's layer and the
// torso free to turn once the start countdown is over.
void expectWhole(World& w) {
  expectGivenBack(w);
  for (const char* root : {"Perso", "Perso 2"}) {
    SCOPED_TRACE(root);
    GameObject* r = w.findIncludingHidden(root);
    ASSERT_NE(r, nullptr);
    const int layer = std::string(root) == "Perso" ? 8 : 11;
    for (Collider* c : r->getAllInChildren<Collider>())
      if (isBodyPart(c->object())) {
        EXPECT_EQ(c->object().layer(), layer) << c->object().path();
      }
    if (GameObject* corps = r->descendant(layer == 8 ? "Corps" : "Corps d")) {
      EXPECT_FALSE(corps->get<Rigidbody>()->freezeRotation());
    }
  }
}

struct Duel {
  int blue;
  int red;
};

class HeavyBladeDuel : public ::testing::TestWithParam<Duel> {
 protected:
  DemoOptions o;
  World w;
  FiringWatch watches[2];
  int firings[2] = {0, 0};
  std::vector<std::pair<std::string, int>> effects;  // name, limit
  std::map<std::string, int> shownFor;

  void watchWeapons(const Duel& d) {
    for (int side = 0; side < 2; ++side) {
      firings[side] += watches[side].firings;
      watches[side] = {};
    }
    for (const WeaponUnderTest& wt : weapons())
      for (int side = 0; side < 2; ++side) {
        if ((side == 0 ? d.blue : d.red) != wt.number) continue;
        const std::string name = side == 0 ? wt.blueObject : redOf(wt.blueObject);
        watches[side].weapon = componentOf(w, name, wt.component);
        ASSERT_NE(watches[side].weapon, nullptr) << name;
        if (std::string(wt.component) == "Hammer") watches[side].counter = "RecupHit";
      }
    shownFor.clear();
  }
};

TEST_P(HeavyBladeDuel, RunsCleanlyAndTheComputerUsesThePower) {
  const Duel d = GetParam();
  o.blueWeapon = d.blue;
  o.redWeapon = d.red;
  o.arena = 1;
  o.level = 10;
  o.healthBars = true;
  o.matchSeconds = 30.0f;
  w.services().random.setSeed(static_cast<std::uint64_t>(d.blue * 31 + d.red));
  registerDemoScenes(w, o);
  w.loadSceneNow(kMenuSceneIndex);
  startDemoMatch(w, o);
  for (const WeaponUnderTest& wt : weapons())
    if (d.blue == wt.number || d.red == wt.number)
      for (auto& [name, limit] : wt.effects) effects.emplace_back(name, limit);
  watchWeapons(d);

  // Matches follow one another until the time is up; each one that ends
  // gives its fighters back, and the next starts whole.
  const int total = static_cast<int>(o.matchSeconds / w.time().fixedStep);
  int sinceStart = 0;
  int matches = 1;
  for (int i = 0; i < total; ++i, ++sinceStart) {
    w.stepFrame();
    for (FiringWatch& f : watches) f.step();
    for (auto& [name, maxSteps] : effects) {
      GameObject* e = w.findIncludingHidden(name);
      const bool shown = e && e->activeInHierarchy();
      int& n = shownFor[name];
      n = shown ? n + 1 : 0;
      ASSERT_LE(n, maxSteps + 1) << name << " stayed shown";
    }
    if (i % 25 == 0) {
      ASSERT_TRUE(everyBodyFinite(w)) << "step " << i;
    }
    if (sinceStart == 80) {
      SCOPED_TRACE("match " + std::to_string(matches) + " after its countdown");
      expectWhole(w);
    }
    if (demoMatchOver(w, o)) {
      // The demo sees the end at once; the match's own end (the end
      // panel, a second after a knock-out) is when powers give back.
      CommonHandler::Instance().invokeEndGame();
      expectGivenBack(w);
      startDemoMatch(w, o);
      watchWeapons(d);
      sinceStart = 0;
      ++matches;
    }
  }
  ASSERT_TRUE(everyBodyFinite(w));
  CommonHandler::Instance().invokeEndGame();
  expectGivenBack(w);
  watchWeapons(d);
  for (int side = 0; side < 2; ++side)
    if ((side == 0 ? d.blue : d.red) != 1) {
      EXPECT_GT(firings[side], 0) << (side == 0 ? "blue" : "red") << " never fired";
    }
}

std::vector<Duel> duels() {
  std::vector<Duel> out;
  for (const WeaponUnderTest& wt : weapons()) {
    out.push_back({wt.number, 1});
    out.push_back({1, wt.number});
    out.push_back({wt.number, wt.number});
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Weapons, HeavyBladeDuel, ::testing::ValuesIn(duels()),
                         [](const ::testing::TestParamInfo<Duel>& p) {
                           return "blue" + std::to_string(p.param.blue) + "_red" +
                                  std::to_string(p.param.red);
                         });

}  // namespace
}  // namespace fm
