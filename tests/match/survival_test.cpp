// Survival: the generated track on marker templates and on the real
// track pieces, the computer fighters' life on the real simple fighter,
// the timed spawners and the meteor spawner on tiny scenes, and a whole
// run on the fight scene (score, knock-out, best score, revive).
#include "match/survival.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "combat/collision_weapon.h"
#include "fighter/player_direction.h"
#include "host/stand_in_host.h"
#include "match/barre.h"
#include "match/end_panels.h"
#include "match/game_begin.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "scenes/fight_scene.h"
#include "scenes/match_ui.h"
#include "scenes/menu_scene.h"
#include "scenes/survival_content.h"
#include "settings/game_manager.h"
#include "skins/skinad.h"

namespace fm {
namespace {

// Every test works on its own World: a builder function fills a scene, loading it starts the
// components, and time then moves on through explicit frame steps, so expectations are written in
// step counts and not in real time. Four fixtures share this pattern: one lays a track from bare
// markers, one builds a single computer fighter, one sets up two small spawners, and one goes
// through the menu scene into the fight scene. The random seed and the settings have to be in
// place before the load, because components read them while the scene starts. Contacts are mostly
// handed straight to components, which makes the touched part and the impact speed exact.
void buildScene(World& w, std::function<void(World&)> build) {
  w.registerScene(0, "fixture", std::move(build));
  w.loadSceneNow(0);
}

// One step is 0.02 s of game time, which is how the counts below are to be read: 50 steps are one
// second and a spawn period of 0.5 s is 25 steps.
void steps(World& w, int n) {
  for (int i = 0; i < n; ++i) w.stepFrame();
}

// ------------------------------------------------------------ the track

struct Piece {
  // A laid copy keeps the name of its template, so this tells which of the generator's template
  // fields the piece came from.
  std::string name;
  Vec3 at;
  float rotation;
};

// A generator over marker templates; returns what it laid, in order.
struct Track {
  World w;
  SurvivorMapGeneration* gen = nullptr;
  std::vector<Piece> pieces;

  // The seed is set before the scene is built because the generator has already drawn its random
  // numbers and laid the whole track by the time buildScene returns.
  explicit Track(std::uint64_t seed) {
    w.services().random.setSeed(seed);
    buildScene(w, [this](World& world) {
      // The markers are empty objects without colliders, so these tests see the layout alone:
      // names, positions and rotations.
      auto marker = [&](const char* name) { return ObjectRef(world.createTemplate(name)); };
      GameObject& o = world.create("Generateur");
      // The template fields are filled after the component has been added, so the generator must
      // not use them at that moment. Laying begins once the builder has finished.
      gen = &o.add<SurvivorMapGeneration>();
      gen->EscalierMonte = marker("Monte");
      gen->EscalierDescend = marker("Descend");
      gen->EscalierStable = marker("Stable");
      gen->Propulseur = marker("Pad");
      gen->Plateform = marker("Plat");
    });
    // Children are read in the order they were laid. Several tests depend on it, since a pad is
    // matched to its section by being the very next entry.
    for (GameObject* c : gen->object().children())
      pieces.push_back({c->name(), c->position(), c->rotation()});
  }
  // The outer loop runs over the pieces, so the result stays in laying order whatever the order of
  // the names passed in.
  std::vector<Piece> named(std::initializer_list<const char*> names) const {
    std::vector<Piece> out;
    for (const Piece& p : pieces)
      for (const char* n : names)
        if (p.name == n) out.push_back(p);
    return out;
  }
};

TEST(SurvivalTrack, TheGroundRepeatsRiseFlatFallGapAndEndsBeforeAFlatBeyond240) {
  for (std::uint64_t seed = 1; seed <= 25; ++seed) {
    Track t(seed);
    const auto ground = t.named({"Monte", "Stable", "Descend"});
    // A low floor that keeps the loop below from passing on a short or empty track. Even with the
    // widest gaps, the rises stand at 17.66, 111.98 and 206.30 and the third flat section at
    // 223.96, still short of 240, so the cycle goes on.
    ASSERT_GE(ground.size(), 7u) << seed;
    const char* cycle[] = {"Monte", "Stable", "Descend"};
    for (std::size_t i = 0; i < ground.size(); ++i) {
      const Piece& p = ground[i];
      EXPECT_EQ(p.name, cycle[i % 3]) << "seed " << seed << " piece " << i;
      EXPECT_FLOAT_EQ(p.at.y, 1.5f);
      EXPECT_FLOAT_EQ(p.at.z, 6.1f);
      EXPECT_FLOAT_EQ(p.rotation, 0.0f);
      if (i == 0) {
        EXPECT_FLOAT_EQ(p.at.x, 17.66f);
        continue;
      }
      // Distances are measured from origin to origin. The first cycle therefore stands at 17.66,
      // 35.32 and 52.98, and a gap of 30 would put the next rise at 82.98.
      const float dx = p.at.x - ground[i - 1].at.x;
      if (p.name == "Monte") {
        // A gap of 30 to 59 whole units after the fall.
        EXPECT_GE(dx, 29.99f) << seed;
        EXPECT_LE(dx, 59.01f) << seed;
        // The gap is drawn in whole units, so the distance must round to itself. The tolerance
        // absorbs the float error of subtracting two large positions.
        EXPECT_NEAR(dx, std::round(dx), 1e-3f) << seed;
      } else {
        EXPECT_NEAR(dx, 17.66f, 1e-3f) << seed;
      }
      if (p.name == "Stable") {
        EXPECT_LT(p.at.x, 240.0f) << seed;
      }
    }
    // It ends with a rise: the next piece would be a flat section at 240
    // or beyond.
    EXPECT_EQ(ground.back().name, "Monte") << seed;
    EXPECT_GE(ground.back().at.x + 17.66f, 240.0f) << seed;
    // After laying, this field holds the place where the next ground piece would have gone, one
    // piece length past the last rise. The test on the real pieces uses the same value as the end
    // of the walkable ground.
    EXPECT_NEAR(t.gen->separationEntreElement, ground.back().at.x + 17.66f, 1e-3f);
  }
}

TEST(SurvivalTrack, MostFlatSectionsCarryAJumpPadNearThemLaidFlat) {
  // Both counts run over all 40 seeds, because one track has too few flat sections for a ratio to
  // mean much. The expected share is 5/6, about 0.83, and the limits of 0.7 and 0.95 leave room
  // for chance on both sides.
  int flats = 0, pads = 0;
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    Track t(seed);
    for (std::size_t i = 0; i < t.pieces.size(); ++i) {
      if (t.pieces[i].name != "Stable") continue;
      ++flats;
      // A pad belongs to a flat section only when it was laid directly after it. When the draw
      // gives no pad, the next entry is another kind of piece and the section counts as bare.
      if (i + 1 >= t.pieces.size() || t.pieces[i + 1].name != "Pad") continue;
      ++pads;
      const Piece& pad = t.pieces[i + 1];
      EXPECT_LE(std::fabs(pad.at.x - t.pieces[i].at.x), 10.0f);
      EXPECT_FLOAT_EQ(pad.at.y, 1.5f);
      EXPECT_NEAR(pad.rotation, 90.0f, 1e-3f);
    }
  }
  // Five draws in six give a pad.
  EXPECT_GT(pads, flats * 0.7);
  EXPECT_LT(pads, flats * 0.95);
}

TEST(SurvivalTrack, PlatformRowsRunToTheEndAtTheirHeights) {
  for (std::uint64_t seed = 1; seed <= 25; ++seed) {
    Track t(seed);
    // Grouping by an exact float key works because a row's height is a fixed value that is not
    // summed up along the way. A height with any drift would open a row of its own and fail the
    // check on 15, 30 and 45.
    std::map<float, std::vector<float>> rows;
    for (std::size_t i = 0; i < t.pieces.size(); ++i) {
      const Piece& p = t.pieces[i];
      if (p.name != "Plat") continue;
      EXPECT_LT(p.at.x, 240.0f);
      EXPECT_FLOAT_EQ(p.rotation, 0.0f);
      // Positions are appended in laying order and not sorted, so the spacing check below also
      // proves that a row advances from left to right.
      rows[p.at.y].push_back(p.at.x);
      if (i + 1 < t.pieces.size() && t.pieces[i + 1].name == "Pad") {
        EXPECT_FLOAT_EQ(t.pieces[i + 1].at.y, p.at.y);
        EXPECT_LE(std::fabs(t.pieces[i + 1].at.x - p.at.x), 10.0f);
      }
    }
    std::set<float> heights;
    for (auto& [y, xs] : rows) {
      heights.insert(y);
      for (std::size_t k = 1; k < xs.size(); ++k) {
        EXPECT_GE(xs[k] - xs[k - 1], 29.99f);
        EXPECT_LE(xs[k] - xs[k - 1], 69.01f);
      }
    }
    for (float y : heights) EXPECT_TRUE(y == 15.0f || y == 30.0f || y == 45.0f) << y;
    // The set of heights alone would still pass if one row were absent. These three fields hold
    // where each row stopped, and each must have reached 240 although no platform may stand there.
    for (float end : {t.gen->separationEntreElement1, t.gen->separationEntreElement2,
                      t.gen->separationEntreElement3})
      EXPECT_GE(end, 240.0f);
  }
}

TEST(SurvivalTrack, TheSameSeedLaysTheSameTrack) {
  // The text holds name, x and y of every piece in order, so a changed draw, an extra piece or a
  // swapped order shows up as a different string.
  auto layout = [](std::uint64_t seed) {
    Track t(seed);
    std::ostringstream s;
    for (const Piece& p : t.pieces) s << p.name << p.at.x << ',' << p.at.y << ';';
    return s.str();
  };
  EXPECT_EQ(layout(7), layout(7));
  EXPECT_NE(layout(7), layout(8));
}

TEST(SurvivalTrack, TheRealPiecesMakeAGroundWithoutHolesUpToTheEndWall) {
  World w;
  w.services().random.setSeed(3);
  SurvivorMapGeneration* gen = nullptr;
  buildScene(w, [&](World& world) {
    TrackTemplates t = buildTrackTemplates(world);
    GameObject& o = world.create("Generateur");
    gen = &o.add<SurvivorMapGeneration>();
    gen->EscalierMonte = t.rising;
    gen->EscalierDescend = t.falling;
    gen->EscalierStable = t.flat;
    gen->Propulseur = t.pad;
    gen->Plateform = t.platform;
    auto& end = world.create("Fin de piste").add<FinDePiste>();
    // The end wall takes its place from the generator, so it has to be positioned after the track
    // is complete. The check at the end of this test looks for it just past the generator's final
    // position.
    end.Generateur = Ref<SurvivorMapGeneration>(gen);
    end.Mur = t.endWall;
  });
  PhysicsWorld& ph = w.physics();
  const float endX = gen->separationEntreElement;
  // Triggers are left out because they do not carry anybody, and the tag keeps walls and pads from
  // counting as ground.
  auto solidAt = [&](float x, float y) {
    for (Collider* c : ph.overlapPointAll({x, y}))
      if (!c->isTrigger() && c->object().hasTag("sol")) return true;
    return false;
  };
  // Walkable everywhere: low ground at 0, never a hole.
  for (float x = 18.0f; x < endX - 0.1f; x += 0.25f) ASSERT_TRUE(solidAt(x, -0.3f)) << x;
  // Flat sections are 1.5 high, and each stair step rises or falls by 0.25.
  for (GameObject* c : gen->object().children()) {
    const float x = c->position().x;
    if (c->name() == "Palier") {
      // Eight units in is well inside a section of 17.66, and the two probes at 1.4 and 1.6
      // enclose the surface at 1.5.
      EXPECT_TRUE(solidAt(x + 8, 1.4f));
      EXPECT_FALSE(solidAt(x + 8, 1.6f));
    }
    if (c->name() == "Escalier Montant") {
      // Six steps of 2.943 fill the 17.66 of a piece, and six rises of 0.25 reach the 1.5 of the
      // flat section. For i = 2 the top is 0.75, and the middle of that step, 7.36 units in, is
      // probed at 0.70 and 0.80.
      for (int i = 0; i < 6; ++i) {
        const float top = 0.25f * static_cast<float>(i + 1);
        EXPECT_TRUE(solidAt(x + 2.943f * (static_cast<float>(i) + 0.5f), top - 0.05f));
        EXPECT_FALSE(solidAt(x + 2.943f * (static_cast<float>(i) + 0.5f), top + 0.05f));
      }
    }
    if (c->name() == "Propulseur") {
      // Laid flat on the surface at its origin, tagged bouncy.
      bool bouncy = false;
      for (Collider* col : ph.overlapPointAll({x, c->position().y + 0.2f}))
        bouncy = bouncy || col->object().hasTag("rebond");
      EXPECT_TRUE(bouncy) << x;
    }
  }
  // The far end is closed.
  bool wall = false;
  for (Collider* col : ph.overlapPointAll({endX + 1, 10}))
    wall = wall || col->object().hasTag("mur");
  EXPECT_TRUE(wall);
}

TEST(SurvivalTrack, JumpPadsDroppedIntoAStepRiseOnTopAndPadsOnTheSurfaceStayPut) {
  World w;
  w.services().random.setSeed(5);
  // Kept outside the builder because the templates are needed again after loading, to drop the two
  // pads onto a section that already exists.
  TrackTemplates t;
  buildScene(w, [&](World& world) {
    t = buildTrackTemplates(world);
    GameObject& flat = world.instantiate(*t.flat.get(), Vec3(0, 1.5f, 0), 0.0f);
    flat.setName("Palier");
  });
  // The pad template lies flat once turned a quarter: one sunk 1 unit into
  // the flat section, one on its surface.
  GameObject& buried = w.instantiate(*t.pad.get(), Vec3(4, 0.5f, 0), 90.0f);
  GameObject& onTop = w.instantiate(*t.pad.get(), Vec3(12, 1.5f, 0), 90.0f);
  // 230 steps are 4.6 s, enough for the sunk pad to climb the whole unit from 0.5 to the surface
  // at 1.5.
  for (int i = 0; i < 230; ++i) w.stepFrame();
  EXPECT_NEAR(onTop.position().y, 1.5f, 1e-4f) << "a pad clear of the ground never moves";
  EXPECT_GE(buried.position().y, 1.45f) << "risen out of the step";
  EXPECT_LE(buried.position().y, 2.0f) << "and no higher than one move above it";
  // A pad that was still creeping upwards could pass the range check by luck. Comparing the height
  // again one second later shows that it has really come to rest.
  const float settled = buried.position().y;
  for (int i = 0; i < 50; ++i) w.stepFrame();
  EXPECT_FLOAT_EQ(buried.position().y, settled);
}

TEST(SurvivalTrack, BodyPartsLoadedWithTheArenaAreSetFree) {
  World w;
  Rigidbody* part = nullptr;
  buildScene(w, [&](World& world) {
    GameObject& p = world.create("Bras");
    part = &p.add<Rigidbody>();
    part->setConstraints(constraint::kFreezeAll);
    p.add<skinad>();
    // This body is frozen in the same way but has no skin component. It guards against a release
    // that simply frees every body in the scene.
    GameObject& other = world.create("Caisse");
    other.add<Rigidbody>().setConstraints(constraint::kFreezeAll);
    world.create("Generateur").add<SurvivorMapGeneration>();
  });
  EXPECT_EQ(part->constraints(), constraint::kNone);
  EXPECT_EQ(w.find("Caisse")->get<Rigidbody>()->constraints(), constraint::kFreezeAll);
}

// ------------------------------------------------------------ fighters

// A computer fighter beside the player's bar and body, on a floor.
struct Fighters {
  World w;
  barre* bar = nullptr;
  GameObject* playerBody = nullptr;
  GameObject* holder = nullptr;
  ComputerFighter ai;
  // Copied into the fighter's options by build(), so a test that wants another speed must set it
  // first. That is why building is a separate call and not the constructor's work.
  float startSpeed = survival::kStartSpeed;

  void build() {
    configureFightLayersFor(w);
    buildScene(w, [this](World& world) {
      auto& gm = world.create("GameManager").add<GameManager>();
      gm.Survival = true;
      world.create("Main Camera").add<AudioSource>();
      bar = &world.create("Barre Gauche").add<barre>();
      bar->SurvivalModeOff = true;
      GameObject& floor = world.create("Sol");
      floor.setTag("sol");
      floor.setLayer(10);
      // The box is one unit high and centred at -0.5, which puts the walking surface exactly at y
      // = 0.
      floor.setPosition(Vec2{0, -0.5f});
      floor.add<BoxCollider>().setSize({200, 1});
      GameObject& perso = world.create("Perso");
      perso.setLayer(8);
      playerBody = &world.create("Corps", &perso);
      playerBody->setLayer(8);
      playerBody->setTag("membre");
      // Thirty units away, the body cannot be touched by accident. Tests about contacts deliver
      // them by hand, and the walking test uses the distance as its course.
      playerBody->setPosition(Vec2{-30, 2});
      playerBody->add<BoxCollider>();
      holder = &world.create("Vague");
      ComputerFighterOptions o;
      o.playerBar = Ref<barre>(bar);
      o.speed = startSpeed;
      ai = buildComputerFighter(world, o, holder, false);
    });
  }
  static void configureFightLayersFor(World& world) {
    // The red side (computer fighters) never touches itself.
    for (int a : {11, 12})
      for (int b : {11, 12}) world.physics().setLayersCollide(a, b, false);
  }
  // These shortcuts follow references that build() fills in, so they may not be used before it.
  GameObject& root() { return *ai.root; }
  Ai_HP& life() { return *ai.head->get<Ai_HP>(); }
  PlayerDirection& steering() { return *ai.bout->get<PlayerDirection>(); }
  // The fighter is built hidden. Switching its root on is the same event as coming out of a pool,
  // so each call also counts towards its growing speed.
  void show() { root().setActive(true); }

  // Hands a contact to every component of the object, in the order the
  // engine delivers it.
  static void deliver(GameObject& self, GameObject& other, Vec2 relative = {}) {
    Contact c;
    c.collider = self.get<Collider>();
    c.other = other.get<Collider>();
    c.otherObject = &other;
    c.otherBody = other.get<Rigidbody>();
    c.points = {self.position().xy()};
    c.relativeVelocity = relative;
    for (auto& comp : self.components()) comp->onContactBegin(c);
  }
  GameObject& blade() {
    GameObject& o = w.create("Lame");
    o.setTag("arme");
    o.setLayer(9);
    // Far from floor and fighter, so the physics finds no contact of its own and the delivered
    // ones are the only touches.
    o.setPosition(Vec2{60, 60});
    o.add<BoxCollider>();
    return o;
  }
};

TEST(SurvivalFighter, TheSimpleFighterIsBlackComputerDrivenAndOnTheComputerLayer) {
  Fighters f;
  f.build();
  f.show();
  PlayerDirection& pd = f.steering();
  EXPECT_TRUE(pd.AI);
  EXPECT_TRUE(pd.AiMaster);
  EXPECT_FALSE(pd.IsHuman);
  int skins = 0;
  for (skinad* s : f.root().getAllInChildren<skinad>()) {
    ++skins;
    EXPECT_TRUE(s->AiPart);
    EXPECT_EQ(s->object().get<Sprite>()->color, (Color{0, 0, 0, 1}));
    EXPECT_EQ(s->object().localPosition().x, 0.0f) << s->object().name();
  }
  // Without this count, the checks in the loop would pass on a fighter that has no skins at all.
  EXPECT_GE(skins, 7);
  for (GameObject* o : {f.ai.head.get(), f.ai.bout.get(), f.ai.feet[1].get()})
    EXPECT_EQ(o->layer(), 11) << o->name();
  EXPECT_TRUE(f.ai.eyes->activeSelf());
  EXPECT_FALSE(f.ai.deadEyes->activeSelf());
  // Its first appearance already counts as a return from the pool.
  EXPECT_FLOAT_EQ(pd.speed, survival::kStartSpeed + 0.5f);
}

TEST(SurvivalFighter, AKillScoresOnePointHowEverOftenTheWeaponTouches) {
  Fighters f;
  f.build();
  f.show();
  GameObject& blade = f.blade();
  // A hard hit: the head's skin would knock out and score too; the life
  // component, first on the head, has already killed it.
  Fighters::deliver(*f.ai.head, blade, {0, 25});
  EXPECT_FLOAT_EQ(f.bar->TimeRecord, 1.0f);
  EXPECT_TRUE(f.life().HasTouch);
  EXPECT_FALSE(f.steering().enabled());
  EXPECT_TRUE(f.ai.deadEyes->activeSelf());
  EXPECT_FALSE(f.ai.eyes->activeSelf());
  // The first hit has marked the fighter as touched. Further hard hits on head, chest and leg must
  // find that mark and leave the score alone.
  for (GameObject* part : {f.ai.head.get(), f.ai.chest.get(), f.ai.legs[0].get()})
    Fighters::deliver(*part, blade, {0, 25});
  EXPECT_FLOAT_EQ(f.bar->TimeRecord, 1.0f);
  EXPECT_TRUE(f.w.services().log.contains("AI collision"));
}

TEST(SurvivalFighter, AFighterKnockedOutByItsSkinIsNotScoredAgainByItsLife) {
  Fighters f;
  f.build();
  f.show();
  GameObject& blade = f.blade();
  // The reverse route of the test above: the hard hit lands on the chest first and a slow touch of
  // the head follows. Whichever part is struck first, one fighter is worth one point.
  Fighters::deliver(*f.ai.chest, blade, {0, 25});
  EXPECT_FLOAT_EQ(f.bar->TimeRecord, 1.0f);
  EXPECT_FALSE(f.life().alive());
  Fighters::deliver(*f.ai.head, blade, {0, 2});
  EXPECT_FLOAT_EQ(f.bar->TimeRecord, 1.0f);
}

TEST(SurvivalFighter, ATouchOfThePlayersBodyCostsFifteenHundredthsAndScoresNothing) {
  Fighters f;
  f.build();
  f.show();
  Fighters::deliver(*f.ai.head, *f.playerBody);
  EXPECT_NEAR(f.bar->Hp, 0.85f, 1e-6f);
  EXPECT_FLOAT_EQ(f.bar->TimeRecord, 0.0f);
  // The mark is set by a harmful touch as well as by a weapon, so one fighter can either hurt the
  // player once or be killed for a point, not both.
  EXPECT_TRUE(f.life().HasTouch);
  // A dead fighter hurts no more.
  Fighters::deliver(*f.ai.head, *f.playerBody);
  Fighters::deliver(*f.ai.chest, *f.playerBody);
  EXPECT_NEAR(f.bar->Hp, 0.85f, 1e-6f);
}

TEST(SurvivalFighter, AKillWhileThePlayersHealthIsZeroScoresNothing) {
  Fighters f;
  f.build();
  f.show();
  // Set directly and with no step in between, so nothing else can react to the empty health bar
  // before the contact arrives. The fighter still dies; just the point is withheld.
  f.bar->Hp = 0.0f;
  Fighters::deliver(*f.ai.head, f.blade());
  EXPECT_TRUE(f.life().HasTouch);
  EXPECT_FLOAT_EQ(f.bar->TimeRecord, 0.0f);
}

TEST(SurvivalFighter, TheDeadBodyGoesBackToItsPoolAfterFourTicks) {
  Fighters f;
  f.build();
  f.show();
  steps(f.w, 50);  // past the first tick of its timer
  Fighters::deliver(*f.ai.head, f.blade());
  // -1 means not hidden yet. If the body stays for all 150 steps, the value remains -1 and the
  // lower limit below fails.
  int hiddenAfter = -1;
  for (int i = 1; i <= 150 && hiddenAfter < 0; ++i) {
    f.w.stepFrame();
    if (!f.root().activeSelf()) hiddenAfter = i;
  }
  // Four ticks 0.4 s apart, then one step: between 1.2 s and 1.6 s plus a step.
  EXPECT_GE(hiddenAfter, 60);
  EXPECT_LE(hiddenAfter, 82);
  // Countdown and touch mark are back at their starting values while the fighter is still hidden,
  // so the next show() begins with a fighter that can be hit again.
  EXPECT_EQ(f.life().time, 3);
  EXPECT_FALSE(f.life().HasTouch);
  // Back in the pool the fighter is whole again.
  f.show();
  EXPECT_TRUE(f.steering().enabled());
  EXPECT_TRUE(f.ai.eyes->activeSelf());
  EXPECT_FALSE(f.ai.deadEyes->activeSelf());
  EXPECT_TRUE(f.life().alive());
}

TEST(SurvivalFighter, EachReturnMakesItFasterUntilSevenAndAHalf) {
  struct Case {
    float start;
    int returns;
    float speed;
  };
  // The limit is tested before half a unit is added, not after. From 3.0, nine returns give 7.5
  // and the tenth adds nothing; 7.4 is still below the limit and goes to 7.9, then stays; 8.0
  // starts above it and does not change.
  for (const Case& k :
       {Case{3.0f, 10, 7.5f}, Case{3.0f, 4, 5.0f}, Case{7.4f, 3, 7.9f}, Case{8.0f, 2, 8.0f}}) {
    Fighters f;
    f.startSpeed = k.start;
    f.build();
    for (int i = 0; i < k.returns; ++i) {
      f.show();
      // Hiding it again is needed because a fighter that is already active would not register
      // another return.
      f.root().setActive(false);
    }
    EXPECT_NEAR(f.steering().speed, k.speed, 1e-4f) << k.start << " x" << k.returns;
  }
}

TEST(SurvivalFighter, ItTurnsTowardWhereItSteers) {
  Fighters f;
  f.build();
  f.show();
  // The rotation is the steering angle minus this offset: straight up is 90 degrees and gives 60,
  // straight left is 180 and gives 150. The method is called directly, so no physics step can turn
  // the head in between.
  f.life().angleRot = 30.0f;
  f.steering().direction = {0, 1};
  f.life().fixeJoueur();
  EXPECT_NEAR(f.ai.head->rotation(), 60.0f, 1e-3f);
  f.steering().direction = {-1, 0};
  f.life().fixeJoueur();
  EXPECT_NEAR(std::fabs(f.ai.head->rotation()), 150.0f, 1e-3f);
}

TEST(SurvivalFighter, ItWalksTowardThePlayer) {
  Fighters f;
  f.startSpeed = 4.0f;
  f.build();
  // Placed slightly above the floor before it is shown, so the feet do not start inside the
  // ground.
  f.root().setPosition(Vec2{0, 0.05f});
  f.show();
  // 400 steps are 8 s. The limit of -5 is far short of the player at -30 because the fighter
  // wanders on its way.
  steps(f.w, 400);
  // The player's body is at x = -30: the wandering fighter closes in and
  // stays on its feet.
  EXPECT_LT(f.ai.chest->position().x, -5.0f);
  EXPECT_GT(f.ai.head->position().y, f.ai.chest->position().y);
}

// Every part the fighter has, for the contact rules.
std::vector<GameObject*> allParts(ComputerFighter& ai) {
  return {ai.head.get(),    ai.chest.get(),   ai.belly.get(),   ai.arm.get(),    ai.bout.get(),
          ai.legs[0].get(), ai.legs[1].get(), ai.feet[0].get(), ai.feet[1].get()};
}

// Runs `check` once per part, each time on a fresh fighter just shown.
void onEachPart(const std::function<void(Fighters&, GameObject&)>& check) {
  // This one just supplies the number of parts. Every check needs a new fighter, since the first
  // touch leaves its mark on the whole body and would hide the result for the next part.
  Fighters probe;
  probe.build();
  const std::size_t parts = allParts(probe.ai).size();
  for (std::size_t i = 0; i < parts; ++i) {
    Fighters f;
    f.build();
    f.show();
    GameObject& part = *allParts(f.ai)[i];
    SCOPED_TRACE(part.name());
    check(f, part);
  }
}

TEST(SurvivalFighter, ASlowWeaponTouchOnAnyPartKillsAndScoresOnce) {
  onEachPart([](Fighters& f, GameObject& part) {
    GameObject& blade = f.blade();
    // Too slow for the skin's knock-out: only the life rule can kill.
    Fighters::deliver(part, blade, {0, 2});
    EXPECT_TRUE(f.life().HasTouch);
    EXPECT_FALSE(f.steering().enabled());
    EXPECT_TRUE(f.ai.deadEyes->activeSelf());
    EXPECT_FLOAT_EQ(f.bar->TimeRecord, 1.0f);
    // Repeating the contact at full speed on every part, the one already struck included, shows
    // that the mark is shared by the whole fighter and not kept per part.
    for (GameObject* other : allParts(f.ai)) Fighters::deliver(*other, blade, {0, 25});
    EXPECT_FLOAT_EQ(f.bar->TimeRecord, 1.0f);
  });
}

TEST(SurvivalFighter, AnyPartReachingThePlayersBodyCostsFifteenHundredthsOnce) {
  onEachPart([](Fighters& f, GameObject& part) {
    Fighters::deliver(part, *f.playerBody);
    // Exactly the touch: the skins' drain does not add to it.
    EXPECT_NEAR(f.bar->Hp, 0.85f, 1e-6f);
    EXPECT_FLOAT_EQ(f.bar->TimeRecord, 0.0f);
    EXPECT_TRUE(f.life().HasTouch);
    for (GameObject* other : allParts(f.ai)) Fighters::deliver(*other, *f.playerBody);
    EXPECT_NEAR(f.bar->Hp, 0.85f, 1e-6f);
  });
}

TEST(SurvivalFighter, TheSecondHumanPaysForTouchesOfItsOwnBody) {
  Fighters f;
  f.build();
  GameObject& p2 = f.w.create("Perso 2");
  GameObject& second = f.w.create("Corps d", &p2);
  // Same layer and same tag as the first player's body, so neither can tell which human was
  // touched. The bars must show that the right one paid.
  second.setLayer(8);  // moved onto the blue side at set-up
  second.setTag("membre");
  second.add<BoxCollider>();
  barre& secondBar = f.w.create("Barre Droite").add<barre>();
  // The second bar has to be linked after build(), which sets up the first player's bar alone, and
  // before the fighter is shown.
  f.life().JoueurVIe2 = Ref<barre>(&secondBar);
  f.show();
  Fighters::deliver(*f.ai.legs[1], second);
  EXPECT_NEAR(secondBar.Hp, 0.85f, 1e-6f);
  EXPECT_FLOAT_EQ(f.bar->Hp, 1.0f);
}

TEST(SurvivalFighter, ItCarriesNoWeapon) {
  Fighters f;
  f.build();
  f.show();
  EXPECT_TRUE(f.root().getAllInChildren<CollisionWeapon>(true).empty());
  // The component search above would miss a plain object that merely carries the weapon tag or
  // sits on layer 12. This walk visits every child, hidden ones too.
  std::vector<GameObject*> stack{&f.root()};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    EXPECT_NE(o->tag(), "arme") << o->name();
    EXPECT_NE(o->layer(), 12) << o->name();
    stack.insert(stack.end(), o->children().begin(), o->children().end());
  }
}

// ------------------------------------------------------------ spawners

struct Spawners {
  World w;
  Createrrain* spawner = nullptr;
  MeteoreApparition* meteors = nullptr;
  GameObject* meteorHolder = nullptr;

  Spawners() {
    buildScene(w, [this](World& world) {
      GameObject& bloc = world.createTemplate("Bloc");
      bloc.setActive(false);
      bloc.add<BoxCollider>();
      GameObject& s = world.create("Vague");
      // An odd angle on the spawner, so the test can tell that a spawned copy takes it over.
      s.setRotation(15);
      spawner = &s.add<Createrrain>();
      spawner->bloc = ObjectRef(bloc);
      spawner->pooledAmount = 2;
      spawner->TimeDepartBloc = 1.0f;
      spawner->fireTime = 0.5f;
      spawner->MinPosition = 5;
      spawner->MaxPosition = 6;
      spawner->hauteurObjectmin = 2;
      spawner->hauteurObjectmax = 3;

      GameObject& rock = world.createTemplate("Rocher");
      rock.setActive(false);
      meteorHolder = &world.create("Arene");
      GameObject& m = world.create("Meteores", meteorHolder);
      // Away from the origin on purpose: a meteor placed at the bare random offset, without the
      // spawner's own position, would land near 0 and be noticed.
      m.setPosition(Vec2{100, 0});
      meteors = &m.add<MeteoreApparition>();
      meteors->bloc = ObjectRef(rock);
      meteors->pooledAmount = 2;
      meteors->fireTime = 0.5f;
      meteors->MinPosition = -3;
      meteors->MaxPosition = 3;
    });
  }
  int shown(const std::vector<ObjectRef>& pool) {
    int n = 0;
    for (const ObjectRef& r : pool) n += r->activeSelf();
    return n;
  }
};

// The first spawn is due after 1.0 s, which is step 50, so the pool is checked at steps 48 and 52.
// With 0.5 s between spawns the next ones fall on steps 75, 100 and 125, and each later check
// comes two steps after one of them.
TEST(SurvivalSpawner, SpawnsFromItsPoolOnItsTimerAndSkipsWhenTheWholePoolIsInPlay) {
  Spawners s;
  const auto& pool = s.spawner->pool();
  ASSERT_EQ(pool.size(), 2u);
  EXPECT_EQ(s.shown(pool), 0);
  steps(s.w, 48);
  EXPECT_EQ(s.shown(pool), 0);
  steps(s.w, 4);  // one second
  ASSERT_EQ(s.shown(pool), 1);
  GameObject& first = *pool[0];
  EXPECT_TRUE(first.activeSelf());
  EXPECT_GE(first.position().x, 5.0f);
  EXPECT_LE(first.position().x, 6.0f);
  EXPECT_GE(first.position().y, 2.0f);
  EXPECT_LE(first.position().y, 3.0f);
  EXPECT_FLOAT_EQ(first.rotation(), 15.0f);
  EXPECT_EQ(s.spawner->blocPoolPosition, (Vec2{s.spawner->xpos, s.spawner->ypos}));
  steps(s.w, 25);
  EXPECT_EQ(s.shown(pool), 2);
  // Full: the next spawn draws a point but brings nothing new.
  const std::size_t objects = s.w.allObjects().size();
  const float before = s.spawner->xpos;
  steps(s.w, 25);
  EXPECT_EQ(s.shown(pool), 2);
  EXPECT_EQ(s.spawner->pool().size(), 2u);
  EXPECT_EQ(s.w.allObjects().size(), objects);
  EXPECT_NE(s.spawner->xpos, before);
  // A copy that hid itself is the one used next.
  pool[1]->setActive(false);
  // The same id after the respawn proves that the hidden copy was used again and not replaced by a
  // new object in its slot.
  const int id = pool[1]->id();
  steps(s.w, 25);
  EXPECT_TRUE(pool[1]->activeSelf());
  EXPECT_EQ(pool[1]->id(), id);
}

TEST(SurvivalSpawner, MeteorsFallOnlyWhileSwitchedOnFromHighAboveTheSpawner) {
  Spawners s;
  const auto& pool = s.meteors->pool();
  ASSERT_EQ(pool.size(), 2u);
  // The copies wait beside the spawner, not under it.
  for (const ObjectRef& r : pool) EXPECT_EQ(r->parent(), s.meteorHolder);
  // 120 steps cover more than four spawn periods, so an ignored switch would have filled the pool
  // of two by now.
  steps(s.w, 120);
  EXPECT_EQ(s.shown(pool), 0);
  s.meteors->Enable = true;
  steps(s.w, 26);
  ASSERT_EQ(s.shown(pool), 1);
  const Vec3 at = pool[0]->position();
  // The test rock has no body and does not fall, so its height can still be compared exactly a
  // moment after it appeared.
  EXPECT_FLOAT_EQ(at.y, 40.0f);
  EXPECT_NEAR(at.x, 100.0f + s.meteors->xpos, 1e-4f);
  EXPECT_GE(s.meteors->xpos, -3.0f);
  EXPECT_LE(s.meteors->xpos, 3.0f);
  s.meteors->Enable = false;
  // Two more periods pass after switching off. The meteor already out stays, and the second copy
  // must remain hidden.
  steps(s.w, 60);
  EXPECT_EQ(s.shown(pool), 1);
}

// ------------------------------------------------------------ a whole run

// The fight scene in survival with the survival arena's content, as the
// game wires it (pieces the scene already holds are not added again).
void buildSurvivalFight(World& w) {
  buildFightScene(w);
  if (w.all<barre>(true).empty()) buildMatchUi(w);
  GameBegin* gb = w.first<GameBegin>(true);
  // A failed ASSERT leaves this builder but not the test that loads the scene, so later failures
  // may merely follow from this one.
  ASSERT_NE(gb, nullptr);
  GameObject* arena = gb->SurvivalMap.get();
  ASSERT_NE(arena, nullptr);
  if (!arena->child("Generateur")) addSurvivalContent(w, *arena);
  // The flag chooses the side whose skins are added. A missing second player is skipped, and a
  // body that already has skins, even hidden ones, is left alone so that no part reacts twice to a
  // contact.
  for (auto [name, red] : {std::pair{"Perso", false}, {"Perso 2", true}})
    if (GameObject* root = w.findIncludingHidden(name))
      if (root->getAllInChildren<skinad>(true).empty()) addBodySkins(*root, red);
}

struct SurvivalRunScene {
  World w;
  explicit SurvivalRunScene(std::uint64_t seed, bool twoPlayers = false) {
    w.services().random.setSeed(seed);
    registerMenuScene(w);
    w.registerScene(kFightSceneIndex, kFightSceneName, buildSurvivalFight);
    // The menu comes first because it brings the GameManager, which lives on into the fight scene.
    // The mode, player count and weapons must be set between the two loads, since the fight scene
    // reads them while it is built.
    w.loadSceneNow(kMenuSceneIndex);
    GameManager& gm = *GameManager::find(w);
    gm.Survival = true;
    gm.OnePlayer = !twoPlayers;
    gm.TwoPlayerSurvival = twoPlayers;
    gm.HealthBar = true;
    gm.weaponB = gm.weaponR = 1;  // both humans hold the sword
    w.loadSceneNow(kFightSceneIndex);
  }
  barre& bar() { return *w.findIncludingHidden("Barre Gauche")->get<barre>(); }
  GameObject& generator() { return *w.find("Generateur"); }
  std::vector<Vec3> track() {
    std::vector<Vec3> out;
    for (GameObject* c : generator().children()) out.push_back(c->position());
    return out;
  }
  // The list is ordered by spawner and then by place in the pool, not by time of appearance. Its
  // pointers stay useful only until the scene is loaded again.
  std::vector<GameObject*> fightersInPlay() {
    std::vector<GameObject*> out;
    for (Createrrain* c : w.all<Createrrain>(false))
      for (const ObjectRef& r : c->pool())
        if (r && r->activeSelf()) out.push_back(r.get());
    return out;
  }
};

TEST(SurvivalRun, TheArenaHoldsTheTrackTheWavesAndTheMeteorsWithTheirPools) {
  SurvivalRunScene run(5);
  EXPECT_GT(run.track().size(), 20u);
  const auto spawners = run.w.all<Createrrain>(false);
  ASSERT_EQ(spawners.size(), std::size(survival::kWaves));
  // Spawners are compared with the wave table by index, so they must be found in the same order as
  // the table lists them.
  for (std::size_t i = 0; i < spawners.size(); ++i) {
    EXPECT_EQ(spawners[i]->pool().size(), static_cast<std::size_t>(survival::kWaves[i].pool));
    for (const ObjectRef& r : spawners[i]->pool()) EXPECT_FALSE(r->activeSelf());
  }
  MeteoreApparition* meteors = run.w.first<MeteoreApparition>();
  ASSERT_NE(meteors, nullptr);
  EXPECT_FALSE(meteors->Enable);
  EXPECT_EQ(meteors->pool().size(), static_cast<std::size_t>(survival::kMeteorPool));
  // No fall-out zones, and the players' parts are free to move at once.
  for (const ObjectRef& z : run.w.first<GameBegin>(true)->LimiteDeLaMap)
    EXPECT_FALSE(z->activeSelf());
  EXPECT_EQ(run.w.find("Corps")->get<Rigidbody>()->constraints(), constraint::kNone);
}

TEST(SurvivalRun, TheFirstWaveComesGentlyAndTheFightersWalkTheTrack) {
  SurvivalRunScene run(2);
  steps(run.w, 140);  // 2.8 s: nothing yet
  EXPECT_TRUE(run.fightersInPlay().empty());
  // The checks at 2.8 s and 3.2 s enclose a first appearance at 3 s. The later ones at 9.2 s and
  // 10.4 s enclose the second at 10 s.
  steps(run.w, 20);
  ASSERT_EQ(run.fightersInPlay().size(), 1u);
  GameObject* first = run.fightersInPlay()[0];
  EXPECT_EQ(first->layer(), 11);
  // One at a time at first: the second comes seven seconds later.
  steps(run.w, 300);
  EXPECT_EQ(run.fightersInPlay().size(), 1u);
  steps(run.w, 60);
  EXPECT_EQ(run.fightersInPlay().size(), 2u);
}

TEST(SurvivalRun, KillsScoreTheRunEndsAtZeroAndARevivePicksUpWhereItStopped) {
  SurvivalRunScene run(9);
  steps(run.w, 170);
  auto fighters = run.fightersInPlay();
  ASSERT_FALSE(fighters.empty());
  GameObject& blade = run.w.create("Lame de test");
  blade.setTag("arme");
  blade.setLayer(9);
  blade.setPosition(Vec2{-100, 100});
  blade.add<BoxCollider>();
  GameObject& head = *fighters[0]->child("Tete IA");
  // The same head is struck twice before any step runs. A score of 1 afterwards means that the
  // second blow met a fighter already marked as dead.
  Fighters::deliver(head, blade, {0, 30});
  Fighters::deliver(head, blade, {0, 30});
  // The score text is refreshed while frames run, so it is read after a short wait and not
  // directly after the hit.
  steps(run.w, 2);
  barre& bar = run.bar();
  EXPECT_FLOAT_EQ(bar.TimeRecord, 1.0f);
  ASSERT_TRUE(bar.score);
  EXPECT_EQ(bar.score->text, "1");

  // Saved before the end of the run to prove that a revive continues on the same track and does
  // not lay a new one.
  const std::vector<Vec3> track = run.track();
  // Health is emptied by hand, and the 55 steps, 1.1 s, leave time for the run to be closed and
  // the best score to be stored.
  bar.Hp = 0.0f;
  steps(run.w, 55);
  EXPECT_TRUE(bar.IsEnd);
  EXPECT_FLOAT_EQ(run.w.time().timeScale, 0.0f) << "the end panel stops the run";
  EXPECT_FLOAT_EQ(run.w.services().prefs->getFloat("HighScore", 0.0f), 1.0f);
  EXPECT_EQ(bar.highScore->text, bestScoreLine(1.0f));

  // The revive the rewarded video brings.
  EndGamePanel* panel = EndGamePanel::Instance.get();
  ASSERT_NE(panel, nullptr);
  // Called directly in place of the finished video. It must refill the health and restart the
  // stopped clock while keeping the score reached so far.
  panel->ReSureCallBack();
  steps(run.w, 5);
  EXPECT_FLOAT_EQ(bar.Hp, 1.0f);
  EXPECT_FALSE(bar.IsEnd);
  EXPECT_FLOAT_EQ(run.w.time().timeScale, 1.0f);
  EXPECT_FLOAT_EQ(bar.TimeRecord, 1.0f);
  EXPECT_EQ(run.track(), track);

  // The next run shows the best score from the start.
  run.w.loadSceneNow(kFightSceneIndex);
  // The bar is fetched again here because `bar` refers to an object of the scene that was just
  // replaced. The stored best score comes back, while the run's own score starts at zero.
  EXPECT_EQ(run.bar().highScore->text, bestScoreLine(1.0f));
  EXPECT_FLOAT_EQ(run.bar().TimeRecord, 0.0f);
}

TEST(SurvivalRun, AComputerFighterThatReachesThePlayerHurtsHim) {
  SurvivalRunScene run(4);
  steps(run.w, 160);
  auto fighters = run.fightersInPlay();
  ASSERT_EQ(fighters.size(), 1u);
  GameObject& ai = *fighters[0];
  // Dropped right beside the player.
  const Vec2 player = run.w.find("Corps")->position().xy();
  ai.setPosition(Vec2{player.x + 2.5f, 0.2f});
  // The lowest health seen on any step is kept, so the result does not depend on what the bar
  // shows at the very end of the 8 s.
  float lowest = 1.0f;
  for (int i = 0; i < 400; ++i) {
    run.w.stepFrame();
    lowest = std::min(lowest, run.bar().Hp);
  }
  EXPECT_LT(lowest, 1.0f);
}

TEST(SurvivalRun, InTwoPlayersABladeKillingAComputerFighterLeavesTheTeammateWhole) {
  SurvivalRunScene run(9, true);
  steps(run.w, 170);
  auto fighters = run.fightersInPlay();
  ASSERT_FALSE(fighters.empty());
  barre& second = *run.w.findIncludingHidden("Barre Droite")->get<barre>();
  ASSERT_TRUE(second.object().activeInHierarchy()) << "both bars show in two-player survival";
  // Each human's sword strikes the computer fighter's head.
  for (const char* sword : {"Sword1", "Sword2"}) {
    SCOPED_TRACE(sword);
    GameObject* blade = run.w.find(sword);
    ASSERT_NE(blade, nullptr);
    ASSERT_NE(blade->get<CollisionWeapon>(), nullptr);
    // The blade must still have a bar it could drain. Without one, the unchanged health below
    // would prove nothing about the rule.
    ASSERT_TRUE(blade->get<CollisionWeapon>()->AutreJoueur) << "a human's blade still names a bar";
    // Here the contact is seen from the blade's side, unlike in most of the fighter tests, because
    // it is the weapon's own reaction that could take health from the wrong player.
    Contact c;
    GameObject& head = *fighters[0]->child("Tete IA");
    c.collider = blade->get<Collider>();
    c.other = head.get<Collider>();
    c.otherObject = &head;
    c.otherBody = head.get<Rigidbody>();
    c.points = {head.position().xy()};
    for (auto& comp : blade->components()) comp->onContactBegin(c);
  }
  steps(run.w, 2);
  EXPECT_FLOAT_EQ(second.Hp, 1.0f);
  EXPECT_FLOAT_EQ(run.bar().Hp, 1.0f);
}

TEST(SurvivalRun, AnIdlePlayerLosesHealthOnlyByTouchesOfFifteenHundredths) {
  SurvivalRunScene run(4);
  std::set<int> touches;
  // At most 2000 steps, which is 40 s of play, and fewer if the player's health runs out.
  for (int i = 0; i < 50 * 40 && run.bar().Hp > 0.0f; ++i) {
    run.w.stepFrame();
    const float lost = 1.0f - run.bar().Hp;
    // The nearest whole number of touches. With 0.15 per touch, a loss of 0.30 gives 2 and fits,
    // while a loss of 0.20 gives 1 and misses by 0.05, which shows that something else drained
    // health.
    const float k = std::round(lost / Ai_HP::kTouchDamage);
    EXPECT_NEAR(lost, k * Ai_HP::kTouchDamage, 1e-4f) << "step " << i;
    // Once the loss is off, it would stay off on every later step, so the loop ends instead of
    // repeating the same failure.
    if (std::fabs(lost - k * Ai_HP::kTouchDamage) > 1e-4f) break;
    touches.insert(static_cast<int>(k));
  }
  // The computer's fighters did reach the idle player.
  EXPECT_GT(touches.size(), 1u);
}

}  // namespace
}  // namespace fm
