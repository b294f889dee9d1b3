// Match set-up on a small stand-in of the fight scene: joysticks, the
// survival team, the random arena, the sky and extras of every arena,
// outlines, the displays and the start delay.
#include "match/game_begin.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "fighter/articulation.h"
#include "platform/fields.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/services.h"
#include "settings/game_manager.h"

namespace fm {
namespace {

// What load() copies into the settings object. The defaults describe a two-player duel in arena 0
// without health bars. Neither default skin is black, so outlines keep their colour unless a test
// asks otherwise.
struct Settings {
  bool onePlayer = false;
  bool leftUser = false;
  bool survival = false;
  bool twoPlayerSurvival = false;
  bool healthBar = false;
  bool outline1 = true;
  bool outline2 = true;
  // 0 to 31 name an arena, except 21, which asks for a random one. Survival ignores this value and
  // goes by the component's own MapSelection.
  int map = 0;
  int gauche = 0;
  int droite = 0;
  Color skin1{0, 0, 1, 1};
  Color skin2{1, 0, 0, 1};
};

// Values that no entry of kLooks uses, so a sky that was not painted can't be mistaken for a
// painted one.
constexpr Color kSceneSkyStart{0.11f, 0.22f, 0.33f, 1};
constexpr Color kSceneSkyEnd{0.44f, 0.55f, 0.66f, 1};
// Neither black nor white, so a piece that was turned white can be told from one left alone.
constexpr Color kPieceColour{0.1f, 0.1f, 0.1f, 1};
constexpr Color kBaseColour{0.5f, 0.5f, 0.5f, 0.4f};
constexpr Color kKnobColour{0.6f, 0.6f, 0.6f, 0.5f};

// Records the sky's colours at the moment the clouds are shown.
class SkyProbe : public Component {
  FM_COMPONENT(SkyProbe)
 public:
  Ref<LineRenderer> sky;
  // No real colour has negative parts, so this value shows that the clouds were not shown at all.
  Color startSeen{-1, -1, -1, -1};
  void onShow() override {
    // The check covers a call that arrives before the scene builder has set the reference.
    if (sky) startSeen = sky->startColor;
  }
};

struct Fighter {
  GameObject* root = nullptr;
  GameObject* anchor = nullptr;
  // Held as references, not pointers, because the set-up may destroy the pieces; a reference to a
  // destroyed piece then tests false.
  std::vector<ObjectRef> pieces;  // outline pieces, one of them hidden
  GameObject* skin = nullptr;     // a sprite that is no outline piece
};

// The fight scene's objects that the set-up touches, and nothing else.
struct MatchScene {
  World w;
  Fighter blue, red;
  GameObject *leftStick = nullptr, *rightStick = nullptr, *base = nullptr, *knob = nullptr;
  GameObject *sky = nullptr, *clouds = nullptr, *sun = nullptr;
  GameObject *barLeft = nullptr, *barRight = nullptr, *scoreLeft = nullptr, *scoreRight = nullptr;
  // In the order left, right, bottom. The set-up addresses the boundaries by index, and arena 16
  // moves number 2.
  std::vector<GameObject*> zones;

  // Each outline piece sits two levels below the root, under a limb, and the third one is hidden.
  // A search that stops at direct children or skips hidden objects would miss pieces, and the
  // outline tests would fail.
  Fighter buildFighter(World& world, const char* name) {
    Fighter f;
    f.root = &world.create(name);
    f.anchor = &world.create("Corps", f.root);
    f.anchor->add<Rigidbody>().setGravityScale(0);
    for (int i = 0; i < 3; ++i) {
      GameObject& limb = world.create("Bras", f.root);
      GameObject& piece = world.create("Contour", &limb);
      piece.add<Sprite>(Shape::Capsule, Vec2{0.3f, 1}, kPieceColour);
      // This component is what sets an outline piece apart from other sprites; the skin below has
      // a sprite but no Articulation.
      piece.add<Articulation>();
      if (i == 2) piece.setActive(false);
      f.pieces.push_back(ObjectRef(piece));
    }
    f.skin = &world.create("Peau", f.root);
    f.skin->add<Sprite>(Shape::Circle, Vec2{1, 1}, kPieceColour);
    return f;
  }

  // Builds and loads the whole scene. The callback more runs before the GameBegin object exists,
  // so its objects are already there for the set-up; tweak runs last and can override any field
  // assigned here. Both are copied into the scene's builder along with s, so the builder doesn't
  // depend on the caller's arguments.
  void load(const Settings& s, std::function<void(GameBegin&)> tweak = nullptr,
            std::function<void(World&)> more = nullptr) {
    w.registerScene(0, "duel", [&, s, tweak, more](World& world) {
      // The settings have to be in the scene when the set-up runs; without them it configures
      // nothing, as the last test shows.
      auto& gm = world.create("GameManager").add<GameManager>();
      gm.OnePlayer = s.onePlayer;
      gm.LeftUser = s.leftUser;
      gm.Survival = s.survival;
      gm.TwoPlayerSurvival = s.twoPlayerSurvival;
      gm.HealthBar = s.healthBar;
      gm.Outline1 = s.outline1;
      gm.Outline2 = s.outline2;
      gm.map = s.map;
      gm.GaucheVictory = s.gauche;
      gm.DroiteVictory = s.droite;
      gm.skinColor = s.skin1;
      gm.skinColor2 = s.skin2;

      blue = buildFighter(world, "Perso");
      red = buildFighter(world, "Perso 2");
      leftStick = &world.create("Left Joystick");
      rightStick = &world.create("Right Joystick");
      base = &world.create("Joystick Base", rightStick);
      base->add<Sprite>(Shape::Circle, Vec2{1, 1}, kBaseColour);
      knob = &world.create("Joystick Knob", rightStick);
      knob->add<Sprite>(Shape::Circle, Vec2{1, 1}, kKnobColour);

      sky = &world.create("Ciel");
      auto& line = sky->add<LineRenderer>();
      line.startColor = kSceneSkyStart;
      line.endColor = kSceneSkyEnd;
      // Scale and position differ from those that survival and arena 28 set, so the tests can see
      // whether the sky was touched.
      sky->setLocalScale({1, 40, 1});
      sky->setPosition(Vec3{0, 4, 100});
      clouds = &world.create("Nuages");
      clouds->add<SkyProbe>().sky = Ref<LineRenderer>(&line);
      clouds->setActive(false);
      sun = &world.create("Soleil");
      // The sun's home position, from which the arena tests measure its shift.
      sun->setPosition(Vec2{10, 8});
      sun->setActive(false);

      zones.clear();
      for (const char* name : {"Limite Gauche", "Limite Droite", "Limite Bas"}) {
        GameObject& z = world.create(name);
        z.add<BoxCollider>().setTrigger(true);
        zones.push_back(&z);
      }
      barLeft = &world.create("BarreGauche");
      barLeft->setActive(false);
      barRight = &world.create("BarreDroite");
      barRight->setActive(false);
      scoreRight = &world.create("ScoreDroite");
      scoreRight->add<TextLabel>("x");
      // The left counter is a child of the right one, so it shows up on screen only while the
      // right one is active.
      scoreLeft = &world.create("ScoreGauche", scoreRight);
      scoreLeft->add<TextLabel>("x");
      scoreRight->setActive(false);
      if (more) more(world);

      GameObject& holder = world.create("GameBegin");
      // The fields are filled in after the component is added. That is early enough, because the
      // set-up doesn't run until this builder has returned.
      auto& gb = holder.add<GameBegin>();
      gb.rbjoueur1 = Ref<Rigidbody>(blue.anchor->get<Rigidbody>());
      gb.rbjoueur2 = Ref<Rigidbody>(red.anchor->get<Rigidbody>());
      gb.count = 50;
      gb.minMap = 0;
      // A duel overwrites this with the settings' arena number, while survival leaves it as it is.
      gb.MapSelection = -1;
      gb.SwordCharge = Ref<LineRenderer>(&line);
      gb.NuageSystem = ObjectRef(clouds);
      gb.Soleil = ObjectRef(sun);
      gb.JoystickToErase = ObjectRef(leftStick);
      gb.Joystick1Base = ObjectRef(base);
      gb.JoystickMoove = ObjectRef(knob);
      gb.JoystickDroiteToErase = ObjectRef(rightStick);
      gb.BarreGauche = ObjectRef(barLeft);
      gb.BarreDroite = ObjectRef(barRight);
      for (GameObject* z : zones) gb.LimiteDeLaMap.push_back(ObjectRef(z));
      gb.Player1 = ObjectRef(blue.root);
      gb.Player2 = ObjectRef(red.root);
      gb.ScoreGauche = Ref<TextLabel>(scoreLeft->get<TextLabel>());
      gb.ScoreDroite = Ref<TextLabel>(scoreRight->get<TextLabel>());
      // Field numbers start at 1 and are not arena numbers: arena 7, for example, uses Map8. Each
      // template gets its own name so that a test can tell from the copy which field was used.
      for (int k = 1; k <= 31; ++k) {
        GameObject& t = world.createTemplate("Map" + std::to_string(k));
        world.create("Bloc", &t).setLayer(10);
        *gb.mapField(k) = ObjectRef(t);
      }
      gb.SurvivalMap = ObjectRef(world.createTemplate("SurvivalMap"));
      if (tweak) tweak(gb);
    });
    w.loadSceneNow(0);
  }

  GameBegin& gb() { return *w.find("GameBegin")->get<GameBegin>(); }
  LineRenderer& line() { return *sky->get<LineRenderer>(); }
  // The names of the arena copies that were made.
  std::vector<std::string> builtArenas() {
    // Templates and their copies share a name, so the template flag is what separates them. Only
    // root objects are looked at, and the prefix test also catches a wrong arena or a second one.
    std::vector<std::string> out;
    for (GameObject* r : w.roots())
      if (!r->isTemplate() && (r->name().rfind("Map", 0) == 0 || r->name() == "SurvivalMap"))
        out.push_back(r->name());
    return out;
  }
  // Not the opposite of zonesHidden(): with some zones shown and some hidden both return false, so
  // a half-finished switch fails either check.
  bool zonesShown() {
    for (GameObject* z : zones)
      if (!z->activeSelf()) return false;
    return true;
  }
  bool zonesHidden() {
    for (GameObject* z : zones)
      if (z->activeSelf()) return false;
    return true;
  }
};

void expectColour(const Color& got, const Color& want, const std::string& what) {
  // The parts are printed by hand because a failed EXPECT_TRUE would report no more than "false".
  EXPECT_TRUE(sameColor(got, want))
      << what << ": got (" << got.r << ", " << got.g << ", " << got.b << ", " << got.a << ") want ("
      << want.r << ", " << want.g << ", " << want.b << ", " << want.a << ")";
}

// ------------------------------------------------------------- joysticks

struct StickCase {
  bool onePlayer, leftUser;
  // The last flag is about the right stick's base and knob, which take on colours when a single
  // right-handed player uses it.
  bool leftShown, rightShown, recoloured;
};

class Joysticks : public ::testing::TestWithParam<StickCase> {};

// A single player keeps the stick of the hand in use and loses the other one. With two players
// both stay, whatever LeftUser says.
TEST_P(Joysticks, OnlyTheUsedSticksStay) {
  const StickCase& c = GetParam();
  MatchScene m;
  Settings s;
  s.onePlayer = c.onePlayer;
  s.leftUser = c.leftUser;
  m.load(s);
  EXPECT_EQ(m.leftStick->activeSelf(), c.leftShown);
  EXPECT_EQ(m.rightStick->activeSelf(), c.rightShown);
  // With the default skin (0, 0, 1) the base takes that same colour, and the knob becomes (0, 1,
  // 1) at alpha 0.3.
  expectColour(m.base->get<Sprite>()->color, c.recoloured ? Color{0, 0, 1, 1} : kBaseColour,
               "base");
  expectColour(m.knob->get<Sprite>()->color, c.recoloured ? Color{0, 1, 1, 0.3f} : kKnobColour,
               "knob");
}

INSTANTIATE_TEST_SUITE_P(ByModeAndHand, Joysticks,
                         ::testing::Values(StickCase{true, true, true, false, false},
                                           StickCase{true, false, false, true, true},
                                           StickCase{false, false, true, true, false},
                                           StickCase{false, true, true, true, false}));

// ------------------------------------------------------------ arena choice

TEST(ArenaChoice, RandomWithHealthBarsNeverGives21Or31) {
  MatchScene m;
  Settings s;
  s.map = 22;  // a fixed arena for the scene itself
  // minMap is the lowest number a draw may give, so arenas 0 to 2 must not turn up.
  m.load(s, [](GameBegin& gb) { gb.minMap = 3; });
  std::set<int> seen;
  // A seed per draw makes the run repeatable. The set has to match completely, so each of the 27
  // allowed arenas must turn up at least once, not merely no forbidden one.
  for (int i = 0; i < 3000; ++i) {
    m.w.services().random.setSeed(static_cast<std::uint64_t>(i) + 1);
    // Request 21 asks for a draw; the last argument says that health bars are on.
    seen.insert(m.gb().chooseArena(21, false, true));
  }
  std::set<int> expected;
  for (int a = 3; a <= 30; ++a)
    if (a != 21) expected.insert(a);
  EXPECT_EQ(seen, expected);
}

TEST(ArenaChoice, RandomWithoutHealthBarsSkips21And22AndMayGive31) {
  MatchScene m;
  m.load(Settings{});
  Log& log = m.w.services().log;
  // Loading the scene may have written to the log, and the counts below are about the draws alone.
  log.clear();
  std::set<int> seen;
  const int draws = 3000;
  for (int i = 0; i < draws; ++i) {
    m.w.services().random.setSeed(static_cast<std::uint64_t>(i) + 1);
    seen.insert(m.gb().chooseArena(21, false, false));
  }
  std::set<int> expected;
  // Without health bars 22 is barred and 31 is allowed, the reverse of the case above; 21 is
  // barred in both because it is the request for a draw.
  for (int a = 0; a <= 31; ++a)
    if (a != 21 && a != 22) expected.insert(a);
  EXPECT_EQ(seen, expected);
  // One line per draw, redraws included: some of the 3000 picks needed two.
  EXPECT_GT(log.count("Random Sans HP"), draws);
  // Equal counts mean that the draws wrote no other line to the log.
  EXPECT_EQ(static_cast<std::size_t>(log.count("Random Sans HP")), log.lines().size());
}

TEST(ArenaChoice, TheSetUpBuildsTheArenaItDrew) {
  for (std::uint64_t seed = 1; seed <= 25; ++seed) {
    for (bool health : {false, true}) {
      MatchScene m;
      // The seed has to be set before load(), because the arena is drawn during the set-up.
      m.w.services().random.setSeed(seed);
      Settings s;
      s.map = 21;
      s.healthBar = health;
      m.load(s);
      const int drawn = m.gb().RandomMap;
      // The request stays in MapSelection, and the number drawn goes to RandomMap.
      EXPECT_EQ(m.gb().MapSelection, 21);
      ASSERT_NE(drawn, 21);
      EXPECT_NE(drawn, health ? 31 : 22);
      const auto built = m.builtArenas();
      // An assertion that stops the test, since the next line reads the first element.
      ASSERT_EQ(built.size(), 1u) << "seed " << seed;
      // The expected name goes through the look table, because the template field differs from the
      // arena number for most arenas.
      EXPECT_EQ(built[0], "Map" + std::to_string(arenaLook(drawn).templateField));
    }
  }
}

TEST(ArenaChoice, AFixedRequestIsBuiltAsIs) {
  MatchScene m;
  Settings s;
  s.map = 7;
  m.load(s);
  EXPECT_EQ(m.gb().MapSelection, 7);
  EXPECT_EQ(m.gb().RandomMap, 7);
  // Arena 7 uses template field 8. A fixed request skips the draw, so both numbers above stay 7.
  EXPECT_EQ(m.builtArenas(), std::vector<std::string>{"Map8"});
}

TEST(ArenaChoice, NumbersOutsideTheTableBuildNothingAndPaintNothing) {
  // Just above the table, far above it, and below it. -1 is left out because survival uses that
  // number for its own arena.
  for (int request : {32, 40, -2}) {
    MatchScene m;
    Settings s;
    s.map = request;
    m.load(s);
    EXPECT_EQ(m.gb().RandomMap, request);
    EXPECT_TRUE(m.builtArenas().empty()) << request;
    expectColour(m.line().startColor, kSceneSkyStart, "sky start");
    expectColour(m.line().endColor, kSceneSkyEnd, "sky end");
    // An unknown arena doesn't stop the set-up: the score counters are still shown.
    EXPECT_TRUE(m.scoreRight->activeSelf());
  }
}

// --------------------------------------------------------------- survival

TEST(Survival, AlwaysBuildsTheSurvivalArenaWhateverTheSettingsArena) {
  for (int map : {0, 5, 21, 31}) {
    MatchScene m;
    Settings s;
    s.survival = true;
    s.onePlayer = true;
    s.healthBar = true;
    s.map = map;
    // Survival reads the component's field instead of the settings' arena. The value 4 has to come
    // through unchanged, and it doesn't choose the arena either.
    m.load(s, [](GameBegin& gb) { gb.MapSelection = 4; });
    GameBegin& gb = m.gb();
    EXPECT_EQ(gb.RandomMap, -1) << map;
    EXPECT_EQ(gb.MapSelection, 4);
    EXPECT_EQ(gb.TotalMap, 0);
    // load() set this to 0; survival lowers it to -1, the number that stands for its own arena.
    EXPECT_EQ(gb.minMap, -1);
    EXPECT_EQ(m.builtArenas(), std::vector<std::string>{"SurvivalMap"});
    const float grey = 85.0f / 255.0f;
    expectColour(m.line().startColor, {grey, grey, grey, 1}, "sky start");
    expectColour(m.line().endColor, {1, 1, 1, 1}, "sky end");
    EXPECT_EQ(m.sky->localScale(), (Vec3{5, 420, 1}));
    EXPECT_TRUE(m.zonesHidden());
    // The bars stay hidden even though the settings ask for them.
    EXPECT_FALSE(m.barLeft->activeSelf());
    EXPECT_FALSE(m.barRight->activeSelf());
    EXPECT_FALSE(m.scoreRight->activeSelf());
  }
}

TEST(Survival, ARandomRequestMayDrawTheSurvivalArena) {
  std::set<int> seen;
  for (std::uint64_t seed = 1; seed <= 400; ++seed) {
    MatchScene m;
    m.w.services().random.setSeed(seed);
    Settings s;
    s.survival = true;
    s.healthBar = true;
    // The random request goes into the component, because survival doesn't look at the settings'
    // arena.
    m.load(s, [](GameBegin& gb) { gb.MapSelection = 21; });
    seen.insert(m.gb().RandomMap);
  }
  // Survival's lower bound is -1, so its own arena is one of the possible draws. With health bars
  // on, 21 and 31 remain barred as in a duel.
  EXPECT_TRUE(seen.count(-1));
  EXPECT_FALSE(seen.count(21));
  EXPECT_FALSE(seen.count(31));
  // The set is sorted, so its first element is the lowest draw: nothing below -1 may appear.
  EXPECT_EQ(*seen.begin(), -1);
}

TEST(Survival, OnePlayerHidesTheRedFighter) {
  MatchScene m;
  Settings s;
  s.survival = true;
  s.onePlayer = true;
  m.load(s);
  EXPECT_FALSE(m.red.root->activeSelf());
  EXPECT_TRUE(m.blue.root->activeSelf());
  // The field for the second player stays empty when only one plays.
  EXPECT_FALSE(m.gb().TwoPLayer);
}

// Turns layer numbers into a mask with one bit per layer: {8, 9} gives 256 + 512 = 768. The
// numbers must lie between 0 and 31 for the shift to be valid.
std::uint32_t bits(std::initializer_list<int> layersIn) {
  std::uint32_t m = 0;
  for (int l : layersIn) m |= 1u << l;
  return m;
}

// The red fighter's objects change layers: 11 becomes 8, 12 becomes 9 and 19 becomes 18, while
// other layers stay. The masks of its force fields change the opposite way, so its weapons act on
// the layers it has just left and no longer on its new team.
TEST(Survival, TwoPlayersPutTheRedFighterOnTheBlueTeam) {
  MatchScene m;
  Settings s;
  s.survival = true;
  s.twoPlayerSurvival = true;
  std::map<std::string, int> before;
  // These objects go under the red fighter before the set-up runs. Half of the red ones are
  // hidden, because the change must also reach parts and weapons that are shown later.
  m.load(s, nullptr, [&](World& world) {
    auto make = [&](const char* name, int layer, bool shown) -> GameObject& {
      GameObject& o = world.create(name, m.red.root);
      o.setLayer(layer);
      if (!shown) o.setActive(false);
      return o;
    };
    make("Corps rouge", 11, true);
    make("Main rouge cachee", 11, false);
    GameObject& weapon = make("Arme rouge", 12, true);
    weapon.add<RadialForceField>().setMask(bits({8, 9, 18, 10}));
    weapon.add<AreaForceField>().setMask(bits({8, 11, 16}));
    GameObject& hiddenWeapon = make("Arme rouge cachee", 12, false);
    hiddenWeapon.add<RadialForceField>().setMask(bits({9}));
    make("Etat special", 19, false);
    make("Decor", 10, true);
  });
  EXPECT_EQ(m.gb().TwoPLayer.get(), m.red.root);
  EXPECT_TRUE(m.red.root->activeSelf());
  // Looks through the whole world, so a red layer left anywhere fails, not just on the objects
  // made here.
  for (GameObject* o : m.w.allObjects()) {
    EXPECT_NE(o->layer(), 11) << o->name();
    EXPECT_NE(o->layer(), 12) << o->name();
    EXPECT_NE(o->layer(), 19) << o->name();
  }
  auto layerOf = [&](const char* name) { return m.w.findIncludingHidden(name)->layer(); };
  EXPECT_EQ(layerOf("Corps rouge"), 8);
  EXPECT_EQ(layerOf("Main rouge cachee"), 8);
  EXPECT_EQ(layerOf("Arme rouge"), 9);
  EXPECT_EQ(layerOf("Arme rouge cachee"), 9);
  EXPECT_EQ(layerOf("Etat special"), 18);
  EXPECT_EQ(layerOf("Decor"), 10);
  GameObject* weapon = m.w.findIncludingHidden("Arme rouge");
  // 8, 9 and 18 become 11, 12 and 19, and 10 stays.
  EXPECT_EQ(weapon->get<RadialForceField>()->mask(), bits({11, 12, 19, 10}));
  // Layer 11 was already in this mask, so 8 merges into it and three layers become two.
  EXPECT_EQ(weapon->get<AreaForceField>()->mask(), bits({11, 16}));
  EXPECT_EQ(m.w.findIncludingHidden("Arme rouge cachee")->get<RadialForceField>()->mask(),
            bits({12}));
}

// ----------------------------------------------------------------- freeze

TEST(StartDelay, BothFightersAreFrozenAtSetUp) {
  // Checked straight after loading, without a step: the freeze belongs to the set-up and not to
  // the first frame.
  MatchScene m;
  m.load(Settings{});
  EXPECT_EQ(m.blue.anchor->get<Rigidbody>()->constraints(), constraint::kFreezeAll);
  EXPECT_EQ(m.red.anchor->get<Rigidbody>()->constraints(), constraint::kFreezeAll);
}

// The fighters are released on the step that brings the counter down to 1. With 5, steps 1 to 3
// keep them frozen, step 4 releases them with the counter at 1, and step 5 brings it to 0. With 2,
// the loop below does nothing and the very first step releases them.
TEST(StartDelay, ReleasesOnTheStepBeforeTheCounterRunsOut) {
  for (int n : {2, 3, 5, 50}) {
    MatchScene m;
    m.load(Settings{}, [n](GameBegin& gb) { gb.count = n; });
    Rigidbody& blue = *m.blue.anchor->get<Rigidbody>();
    Rigidbody& red = *m.red.anchor->get<Rigidbody>();
    for (int step = 1; step < n - 1; ++step) {
      m.w.stepFrame();
      ASSERT_EQ(blue.constraints(), constraint::kFreezeAll) << "N " << n << " step " << step;
    }
    m.w.stepFrame();
    EXPECT_EQ(blue.constraints(), constraint::kNone) << "N " << n;
    EXPECT_EQ(red.constraints(), constraint::kNone) << "N " << n;
    EXPECT_EQ(m.gb().count, 1);
    m.w.stepFrame();
    EXPECT_EQ(m.gb().count, 0);
  }
}

// A counter of 1 drops straight to 0 and so misses the release, which happens on reaching 1.
// Counters of 0 and below are not counted down at all. In these cases the fighters stay frozen.
TEST(StartDelay, ACounterBelowTwoNeverReleases) {
  for (int n : {1, 0, -3}) {
    MatchScene m;
    m.load(Settings{}, [n](GameBegin& gb) { gb.count = n; });
    for (int i = 0; i < 5; ++i) m.w.stepFrame();
    EXPECT_EQ(m.blue.anchor->get<Rigidbody>()->constraints(), constraint::kFreezeAll) << n;
    EXPECT_EQ(m.gb().count, n > 0 ? 0 : n);
  }
}

// ---------------------------------------------------------------- displays

TEST(Displays, DuelShowsTheCountersAndTheBarsWhenAsked) {
  for (bool health : {false, true}) {
    MatchScene m;
    Settings s;
    // The health bars follow this switch, while the score counters are expected in both rounds.
    s.healthBar = health;
    s.gauche = 3;
    s.droite = 12;
    m.load(s);
    EXPECT_EQ(m.barLeft->activeSelf(), health);
    EXPECT_EQ(m.barRight->activeSelf(), health);
    EXPECT_TRUE(m.scoreRight->activeInHierarchy());
    // Checked through the hierarchy, because the left counter is a child of the right one and
    // depends on its being active.
    EXPECT_TRUE(m.scoreLeft->activeInHierarchy());
    EXPECT_EQ(m.scoreLeft->get<TextLabel>()->text, "3");
    EXPECT_EQ(m.scoreRight->get<TextLabel>()->text, "12");
    EXPECT_TRUE(m.zonesShown());
  }
}

// ---------------------------------------------------------------- outlines

struct OutlineCase {
  bool outline;
  Color skin;
  bool kept;        // pieces still exist
  bool turnsWhite;  // and are white
};

class Outlines : public ::testing::TestWithParam<OutlineCase> {};

// Switched off, the outline pieces are destroyed; switched on, they stay and turn white if the
// skin is black. Only the blue side's settings vary here, so the red side doubles as a check that
// nothing spills over.
TEST_P(Outlines, FollowTheOutlineSwitchAndTheSkinColour) {
  const OutlineCase& c = GetParam();
  MatchScene m;
  Settings s;
  s.outline1 = c.outline;
  s.skin1 = c.skin;
  m.load(s);
  m.w.stepFrame();  // destruction takes effect at the end of the frame
  for (const ObjectRef& piece : m.blue.pieces) {
    // Stops the test on a mismatch, because the lines below read the piece through its reference.
    ASSERT_EQ(static_cast<bool>(piece), c.kept);
    if (!c.kept) continue;
    expectColour(piece->get<Sprite>()->color, c.turnsWhite ? Color{1, 1, 1, 1} : kPieceColour,
                 "blue outline");
  }
  // The other sprites and the other fighter are left alone.
  expectColour(m.blue.skin->get<Sprite>()->color, kPieceColour, "blue skin");
  for (const ObjectRef& piece : m.red.pieces) {
    ASSERT_TRUE(piece);
    expectColour(piece->get<Sprite>()->color, kPieceColour, "red outline");
  }
}

INSTANTIATE_TEST_SUITE_P(BySwitchAndColour, Outlines,
                         ::testing::Values(OutlineCase{true, {0, 0, 0, 1}, true, true},
                                           OutlineCase{true, {0, 0, 0, 0.99f}, true, false},
                                           OutlineCase{true, {0.000005f, 0, 0, 1}, true, true},
                                           OutlineCase{true, {0, 0, 1, 1}, true, false},
                                           OutlineCase{false, {0, 0, 0, 1}, false, false},
                                           OutlineCase{false, {1, 0, 0, 1}, false, false}));

// The reverse of the cases above: red has a black skin with outlines and blue has none. Mixing up
// the two switches or the two colours would fail on one side or the other.
TEST(Outlines, TheRedSideUsesItsOwnSwitchAndColour) {
  MatchScene m;
  Settings s;
  s.outline2 = true;
  s.skin2 = {0, 0, 0, 1};
  s.outline1 = false;
  m.load(s);
  m.w.stepFrame();
  for (const ObjectRef& piece : m.red.pieces) {
    ASSERT_TRUE(piece);
    expectColour(piece->get<Sprite>()->color, {1, 1, 1, 1}, "red outline");
  }
  for (const ObjectRef& piece : m.blue.pieces) EXPECT_FALSE(piece);
}

// -------------------------------------------------------------- the arenas

struct Look {
  // The arena number as the settings give it; the next member is the number of the template field
  // it builds. The two differ for many arenas, for example 5 and 16.
  int arena;
  int field;
  Color start, end;
  // Whether the arena shows the clouds and the sun, both of which are hidden in the scene.
  bool clouds, sun;
};

constexpr Color c255(int r, int g, int b) { return Color::rgb255(r, g, b); }

// The sky of every duel arena and the scenery it shows.
const Look kLooks[] = {
    {0, 1, c255(41, 34, 34), c255(200, 150, 150), false, false},
    {1, 2, c255(60, 60, 250), c255(150, 150, 160), true, true},
    {2, 3, c255(60, 60, 250), c255(200, 200, 210), true, true},
    {3, 4, c255(50, 140, 50), c255(100, 100, 100), false, false},
    {4, 5, c255(60, 60, 250), c255(200, 200, 210), true, true},
    {5, 16, {0.7f, 0.7f, 0.7f}, {0.4f, 0.4f, 0.8f}, false, false},
    {6, 7, c255(60, 60, 250), c255(200, 200, 210), true, true},
    {7, 8, {0, 0.4f, 0}, {0.8f, 0.8f, 0.8f}, true, true},
    {8, 9, c255(17, 50, 210), c255(200, 100, 210), false, false},
    {9, 10, c255(60, 60, 250), c255(200, 200, 210), true, true},
    {10, 11, c255(50, 140, 50), c255(100, 100, 100), false, false},
    {11, 12, c255(76, 16, 70), c255(255, 80, 100), false, false},
    {12, 13, c255(50, 140, 50), {0.7f, 0.2f, 0.5f}, false, false},
    {13, 17, {0.8f, 0.1f, 0.3f}, c255(50, 190, 50), false, false},
    {14, 15, {0.6f, 0.6f, 0.6f}, {0.7f, 0.7f, 0.7f}, false, false},
    {15, 6, {0, 0, 0.3f}, {0.8f, 0.9f, 1.0f}, true, true},
    {16, 14, {0, 0.4f, 0}, {0.8f, 0.8f, 0.8f}, false, false},
    {17, 18, c255(60, 30, 50), c255(150, 100, 100), false, false},
    {18, 19, c255(70, 70, 170), c255(200, 150, 190), false, false},
    {19, 20, c255(41, 34, 34), c255(200, 150, 150), false, false},
    {20, 21, c255(100, 100, 100), c255(200, 150, 150), false, false},
    {22, 22, c255(60, 60, 250), c255(0, 156, 85), false, false},
    {23, 23, {0.3f, 0.2f, 0.6f}, {0, 0.63f, 0.58f}, true, true},
    {24, 24, {0.3f, 0.2f, 0.8f}, {0.8f, 0.8f, 0.8f}, false, false},
    {25, 25, {0.7f, 0.2f, 0.9f}, {0, 0.7f, 0.8f}, false, false},
    {26, 26, {0.3f, 0.4f, 1.0f}, {0.3f, 0.7f, 0.2f}, false, false},
    {27, 27, c255(60, 60, 250), c255(200, 200, 210), true, false},
    {28, 28, {0.2f, 0.4f, 0.9f}, {0.6f, 0.7f, 0.9f}, false, false},
    {29, 29, c255(60, 30, 50), c255(150, 100, 100), false, false},
    {30, 31, c255(41, 34, 34), c255(200, 150, 150), false, false},
    {31, 30, c255(60, 60, 250), c255(200, 200, 210), false, false},
};

class ArenaLooks : public ::testing::TestWithParam<Look> {};

// Each arena is loaded in a world of its own, so nothing shown or moved for one arena can affect
// the next.
TEST_P(ArenaLooks, PaintTheSkyAndBuildTheTemplate) {
  const Look& l = GetParam();
  MatchScene m;
  Settings s;
  s.map = l.arena;
  m.load(s);
  expectColour(m.line().startColor, l.start, "start");
  expectColour(m.line().endColor, l.end, "end");
  EXPECT_EQ(m.builtArenas(), std::vector<std::string>{"Map" + std::to_string(l.field)});
  EXPECT_EQ(m.clouds->activeSelf(), l.clouds);
  EXPECT_EQ(m.sun->activeSelf(), l.sun);
  // These two arenas switch off all three fall-out zones; in the other duel arenas they stay on.
  const bool closed = l.arena == 28 || l.arena == 29;
  EXPECT_EQ(m.zonesHidden(), closed);
  if (!closed) {
    EXPECT_TRUE(m.zonesShown());
  }
}

// Arena 21 has no entry because it is the request for a random one. The names carry the arena
// number, which keeps them unique, as the test framework requires.
INSTANTIATE_TEST_SUITE_P(EveryDuelArena, ArenaLooks, ::testing::ValuesIn(kLooks),
                         [](const ::testing::TestParamInfo<Look>& p) {
                           return "Arena" + std::to_string(p.param.arena);
                         });

// The shift is random, so forty seeds are tried. Every one has to stay within 5 units of home, and
// on each axis at least one has to move the sun by more than 1 unit, so a sun that stands still
// fails.
TEST(ArenaExtras, TheSunMovesByUpToFiveUnitsOnEachAxis) {
  const Vec3 home{10, 8, 0};
  bool movedX = false, movedY = false;
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    MatchScene m;
    m.w.services().random.setSeed(seed);
    Settings s;
    s.map = 2;
    m.load(s);
    const Vec3 at = m.sun->position();
    EXPECT_LE(std::abs(at.x - home.x), 5.0f);
    EXPECT_LE(std::abs(at.y - home.y), 5.0f);
    movedX |= std::abs(at.x - home.x) > 1.0f;
    movedY |= std::abs(at.y - home.y) > 1.0f;
  }
  EXPECT_TRUE(movedX && movedY);
}

TEST(ArenaExtras, ArenaOneShowsTheSunWhereItIs) {
  MatchScene m;
  Settings s;
  s.map = 1;
  m.load(s);
  // Arena 1 shows the sun too, but without the random shift, so the comparison can be exact.
  EXPECT_EQ(m.sun->position(), (Vec3{10, 8, 0}));
}

TEST(ArenaExtras, ArenaSixteenRaisesTheThirdBoundaryAlongItsOwnUp) {
  Settings s;
  s.map = 16;
  MatchScene m;
  m.load(s);
  // The zones start at the origin, so this is a shift of 5 units upwards, and the two side zones
  // must not move.
  EXPECT_EQ(m.zones[2]->position(), (Vec3{0, 5, 0}));
  EXPECT_EQ(m.zones[0]->position(), (Vec3{0, 0, 0}));
  EXPECT_EQ(m.zones[1]->position(), (Vec3{0, 0, 0}));
  // A turned zone moves along its own up, not the world's.
  MatchScene turned;
  turned.load(s, [](GameBegin& gb) {
    gb.LimiteDeLaMap[2]->setPosition(Vec3{0, -20, 0});
    // After a quarter turn the zone's own up points along negative x, so 5 units take it from (0,
    // -20) to (-5, -20). The checks allow a small error because turning by 90 degrees in floats is
    // not exact.
    gb.LimiteDeLaMap[2]->setRotation(90);
  });
  EXPECT_NEAR(turned.zones[2]->position().x, -5.0f, 1e-4f);
  EXPECT_NEAR(turned.zones[2]->position().y, -20.0f, 1e-4f);
}

TEST(ArenaExtras, OnlyArenaSixteenMovesABoundary) {
  Settings s;
  // Arena 10 serves as the example for the others; like most arenas it keeps its zones shown.
  s.map = 10;
  MatchScene m;
  m.load(s);
  for (GameObject* z : m.zones) EXPECT_EQ(z->position(), (Vec3{0, 0, 0})) << z->name();
}

TEST(ArenaExtras, ArenaTwentyEightStretchesTheSkyOverTheTower) {
  MatchScene m;
  Settings s;
  s.map = 28;
  m.load(s);
  // The scene's sky starts with scale (1, 40, 1) at (0, 4, 100), so every one of these values
  // except the z scale has to come from the arena.
  EXPECT_EQ(m.sky->localScale(), (Vec3{50, 548, 1}));
  const Vec3 at = m.sky->position();
  EXPECT_FLOAT_EQ(at.x, 11.0f);
  EXPECT_FLOAT_EQ(at.y, 116.0f);
  EXPECT_FLOAT_EQ(at.z, 27.9f);
}

TEST(ArenaExtras, OtherArenasLeaveTheSkyWhereItIs) {
  MatchScene m;
  Settings s;
  // Arena 29 hides the zones just as 28 does, but must not take over its sky as well.
  s.map = 29;
  m.load(s);
  EXPECT_EQ(m.sky->localScale(), (Vec3{1, 40, 1}));
  EXPECT_EQ(m.sky->position(), (Vec3{0, 4, 100}));
}

// The probe on the clouds notes the sky's start colour at the moment they appear. In arena 27 that
// is still the scene's own colour; in arena 2 the sky has been painted by then. Swapping the two
// steps in either arena fails here, although the finished scene would look the same.
TEST(ArenaExtras, ArenaTwentySevenShowsTheCloudsBeforePaintingTheSky) {
  MatchScene early;
  Settings s;
  s.map = 27;
  early.load(s);
  expectColour(early.clouds->get<SkyProbe>()->startSeen, kSceneSkyStart, "27 at cloud time");

  MatchScene late;
  s.map = 2;
  late.load(s);
  expectColour(late.clouds->get<SkyProbe>()->startSeen, c255(60, 60, 250), "2 at cloud time");
}

TEST(ArenaLookTable, TemplateFieldsAreOneToOne) {
  std::set<int> fields;
  for (int a = 0; a <= 31; ++a) {
    if (a == 21) {
      // 21 is the request for a draw and has no template; 0 stands for none, as fields are
      // numbered from 1.
      EXPECT_EQ(arenaLook(a).templateField, 0);
      continue;
    }
    const int k = arenaLook(a).templateField;
    // insert() reports false for a number already in the set, so two arenas sharing a field are
    // named in the failure.
    EXPECT_TRUE(fields.insert(k).second) << "arena " << a;
    EXPECT_EQ(arenaForTemplateField(k), a);
  }
  // Thirty-one different numbers with 1 as the lowest and 31 as the highest leave no gap: each
  // template field belongs to exactly one arena.
  EXPECT_EQ(fields.size(), 31u);
  EXPECT_EQ(*fields.begin(), 1);
  EXPECT_EQ(*fields.rbegin(), 31);
}

TEST(GameBeginFields, AreRegisteredUnderTheirNames) {
  World w;
  GameObject& o = w.createTemplate("Holder");
  auto& gb = o.add<GameBegin>();
  Fields f;
  // Fills the field list directly from the component, without loading a scene or running the
  // set-up.
  gb.describe(f);
  const char* names[] = {"rbjoueur1",
                         "rbjoueur2",
                         "count",
                         "MapSelection",
                         "RandomMap",
                         "Background",
                         "SwordCharge",
                         "TotalMap",
                         "minMap",
                         "SurvivalMap",
                         "Map1",
                         "Map31",
                         "NuageSystem",
                         "Soleil",
                         "SkinChoose",
                         "JoystickToErase",
                         "Joystick1Base",
                         "JoystickMoove",
                         "JoystickDroiteToErase",
                         "BarreGauche",
                         "BarreDroite",
                         "LimiteDeLaMap",
                         "TwoPLayer",
                         "Player1",
                         "Player2",
                         "ScoreGauche",
                         "ScoreDroite"};
  for (const char* n : names) EXPECT_NE(f.find(n), nullptr) << n;
  // The total also catches a field that was added without a name in the list above. Apart from
  // Map1 and Map31 the list holds the 25 others, so a new field changes both the list and this
  // number.
  EXPECT_EQ(f.entries().size(), 25u + 31u);  // Map1 … Map31 are 31 of them
}

// There is no settings object in this scene. The set-up must then leave before the freeze, so the
// body keeps its freedom, and say so in the log instead of failing.
TEST(GameBeginSetUp, WithoutSettingsNothingIsConfigured) {
  World w;
  w.registerScene(0, "duel", [](World& world) {
    GameObject& body = world.create("Corps");
    body.add<Rigidbody>();
    auto& gb = world.create("GameBegin").add<GameBegin>();
    gb.rbjoueur1 = Ref<Rigidbody>(body.get<Rigidbody>());
  });
  w.loadSceneNow(0);
  EXPECT_EQ(w.find("Corps")->get<Rigidbody>()->constraints(), constraint::kNone);
  EXPECT_TRUE(w.services().log.containsText("no settings object"));
}

}  // namespace
}  // namespace fm
