// The computer's control of a fighter: the weights by level, the moods
// drawn twice a second, the release of the stick, the wandering brain of
// the survival fighters and the aim at the opponent's body.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "fighter/player_direction.h"
#include "fighter_fixture.h"

namespace fm {
namespace {

// The field order matters to the tests, which fill this with designated initialisers such as
// {.isHuman = false, .twoPlayerSurvival = true}. C++ wants those in declaration order.
struct ComputerSetup {
  int level = 1;
  bool isHuman = true;  // the level-based brain
  bool twoPlayerSurvival = false;
  int charge = -1;
};

// The red steering point driven by the computer, floating without
// gravity, with the blue body "Corps" to aim at (and "Corps d").
struct Computer {
  // The raw pointers below refer to objects created in this world, so they are good only as long
  // as this Computer lives.
  World w;
  GameManager* settings = nullptr;
  PlayerDirection* pd = nullptr;
  Rigidbody* point = nullptr;
  GameObject* target = nullptr;
  GameObject* second = nullptr;

  explicit Computer(ComputerSetup s = {}) {
    testing::buildScene(w, [&](World& world) {
      testing::buildArena(world);
      settings = &testing::buildSettings(world);
      settings->OnePlayer = !s.twoPlayerSurvival;
      settings->AiLevel = s.level;
      settings->Survival = s.twoPlayerSurvival;
      settings->TwoPlayerSurvival = s.twoPlayerSurvival;
      // The fighter starts at (0, 5), level with both bodies, so an aim at the first is exactly
      // (1, 0) and at the second (-1, 0). Several tests compare with those values, so moving a
      // body here changes what they expect.
      target = &world.create("Corps");
      target->setPosition(Vec3(10, 5, 0));
      second = &world.create("Corps d");
      second->setPosition(Vec3(-10, 5, 0));
      GameObject& bout = world.create("bout2");
      bout.setPosition(Vec3(0, 5, 0));
      point = &bout.add<Rigidbody>();
      point->setGravityScale(0.0f);
      pd = &bout.add<PlayerDirection>();
      // With a fixed step of 0.02 s, a speed of 5 moves the point 0.1 units per step. The position
      // checks further down count on that figure.
      pd->speed = 5.0f;
      pd->rb = Ref<Rigidbody>(point);
      pd->PlayerOneOrTwo = true;
      pd->IsHuman = s.isHuman;
      pd->AiMaster = !s.isHuman;
      pd->Charge = s.charge;
    });
  }
  // Sums the five mood weights, which gives the size of the mood draw. R_Ability stays out because
  // it is compared with a separate draw from 0 to 99.
  int total() const {
    return pd->R_Cherche + pd->R_Random + pd->R_Shield + pd->R_Jump + pd->R_Rienfaire;
  }
};

struct Weights {
  int level, cherche, random, shield, jump, rien, ability, total;
};

class LevelWeights : public ::testing::TestWithParam<Weights> {};

TEST_P(LevelWeights, MatchTheLevelTable) {
  const Weights e = GetParam();
  Computer c({.level = e.level});
  ASSERT_TRUE(c.pd->AI);
  // The weights are read after one decision because the first decision still changes some of them:
  // at level 2 the shield goes from 9 to 1 and the ability from 19 to 1.
  c.pd->lul();
  EXPECT_EQ(c.pd->Level, e.level);
  EXPECT_EQ(c.pd->R_Cherche, e.cherche);
  EXPECT_EQ(c.pd->R_Random, e.random);
  EXPECT_EQ(c.pd->R_Shield, e.shield);
  EXPECT_EQ(c.pd->R_Jump, e.jump);
  EXPECT_EQ(c.pd->R_Rienfaire, e.rien);
  EXPECT_EQ(c.pd->R_Ability, e.ability);
  EXPECT_EQ(c.total(), e.total);
}

// The rows follow simple formulas in the level n: seek 5 + 11n, feint 27 - 3n, jump 2n, idle 36 -
// 4n. Shield is 3 + 3n from level 7 and 1 below it; ability is 15 + n * n from level 4 and 1 below
// it. At level 10 feint and idle are negative and still count in the total: 115 - 3 + 33 + 20 - 4
// = 161.
INSTANTIATE_TEST_SUITE_P(
    Levels, LevelWeights,
    ::testing::Values(Weights{1, 16, 24, 1, 2, 32, 1, 75}, Weights{2, 27, 21, 1, 4, 28, 1, 81},
                      Weights{3, 38, 18, 1, 6, 24, 1, 87}, Weights{4, 49, 15, 1, 8, 20, 31, 93},
                      Weights{5, 60, 12, 1, 10, 16, 40, 99}, Weights{6, 71, 9, 1, 12, 12, 51, 105},
                      Weights{7, 82, 6, 24, 14, 8, 64, 134}, Weights{8, 93, 3, 27, 16, 4, 79, 143},
                      Weights{9, 104, 0, 30, 18, 0, 96, 152},
                      Weights{10, 115, -3, 33, 20, -4, 115, 161}));

TEST(Computer, BeforeTheFirstDecisionTheWeightsAreTheRawFormulas) {
  Computer c({.level = 2});
  // At level 2 the formulas give 15 + 2 * 2 = 19 for the ability, 3 + 3 * 2 = 9 for the shield and
  // 36 - 4 * 2 = 28 for idling.
  EXPECT_EQ(c.pd->R_Ability, 19);
  EXPECT_EQ(c.pd->R_Shield, 9);
  EXPECT_EQ(c.pd->R_Rienfaire, 28);
}

enum class Mood { Seek, Feint, Block, Jump, Idle };

// The draw r of a decision and the mood the level table gives it: each
// test is r at most the running sum, seek first.
Mood moodOf(int r, const Weights& t) {
  // Since r starts at 0 and the tests include the bound, seek gets one value more than its weight
  // and the last reachable mood gets fewer. At level 1, 0 to 16 seeks, 17 to 40 feints, 41 blocks,
  // 42 and 43 jump and 44 to 74 idle. At level 10 the feint bound falls back to 112, below the
  // seek bound of 115, so no draw can reach it.
  int sum = t.cherche;
  if (r <= sum) return Mood::Seek;
  if (r <= (sum += t.random)) return Mood::Feint;
  if (r <= (sum += t.shield)) return Mood::Block;
  if (r <= (sum += t.jump)) return Mood::Jump;
  return Mood::Idle;
}

class Moods : public ::testing::TestWithParam<Weights> {};

TEST_P(Moods, EachDecisionSetsItsMoodFromTheSeededDraws) {
  const Weights t = GetParam();
  Computer c({.level = t.level});
  std::map<Mood, int> seen;
  for (std::uint64_t seed = 1; seed <= 400; ++seed) {
    Random& random = c.w.services().random;
    random.setSeed(seed);
    // The copy is taken after seeding and before the decision, so it replays the same sequence.
    // The draws made on it below must keep the order of those in lul(), or every later comparison
    // shifts.
    Random ref = random;
    // Neither value is one that a seek, block or jump writes, so finding them again afterwards
    // shows that the mood left that axis alone.
    const float oldX = 0.125f, oldY = -0.25f;
    c.pd->Devx = oldX;
    c.pd->Devy = oldY;
    c.pd->lul();
    const int r = ref.range(0, t.total - 1);
    const Mood mood = moodOf(r, t);
    ++seen[mood];
    switch (mood) {
      case Mood::Seek: {
        EXPECT_EQ(c.pd->Devx, 0.0f);
        EXPECT_EQ(c.pd->Devy, 0.0f);
        EXPECT_EQ(c.pd->PauseCherche, 1.0f);
        const int b = ref.range(0, 99);
        // An ability of 0 asks for a release. At level 1 the draws 0 and 1 pass, which is 2 in
        // 100; at level 10 the bound of 115 is above every draw, so each seek releases.
        EXPECT_EQ(c.pd->ability, b <= t.ability ? 0.0f : 1.0f) << "seed " << seed;
        break;
      }
      case Mood::Feint: {
        const float dx = ref.range(-1.0f, 1.0f);
        const float dy = ref.range(-1.0f, 1.0f);
        EXPECT_EQ(c.pd->Devx, dx);
        EXPECT_EQ(c.pd->Devy, dy);
        EXPECT_EQ(c.pd->PauseCherche, 0.0f);
        // The ability draw happens in this mood too, though its result is not used. It is repeated
        // here to keep both generators in step.
        ref.range(0, 99);
        break;
      }
      case Mood::Block:
      case Mood::Jump:
        EXPECT_EQ(c.pd->Devx, oldX);
        EXPECT_EQ(c.pd->Devy, mood == Mood::Block ? -30.0f : 30.0f);
        EXPECT_EQ(c.pd->PauseCherche, 1.0f);
        ref.range(0, 1);  // drawn and thrown away
        ref.range(0, 99);
        break;
      case Mood::Idle:
        EXPECT_EQ(c.pd->Devx, oldX);
        EXPECT_EQ(c.pd->Devy, oldY);
        EXPECT_EQ(c.pd->PauseCherche, 0.0f);
        ref.range(0, 99);
        break;
    }
    if (mood != Mood::Seek) {
      EXPECT_EQ(c.pd->ability, 1.0f);
    }
    // Comparing the next raw value catches a draw too many or too few, which the state checks
    // above could miss.
    EXPECT_EQ(random.next(), ref.next()) << "every mood draws what it should, seed " << seed;
  }
  // From level 9 the feint and idle weights are zero or negative. At level 9 the bounds are 104,
  // 104, 134 and 152 while r ends at 151, so nothing is left for idling.
  if (t.level >= 9) {
    EXPECT_EQ(seen[Mood::Feint], 0);
    EXPECT_EQ(seen[Mood::Idle], 0);
  } else {
    EXPECT_GT(seen[Mood::Idle], 0);
    EXPECT_GT(seen[Mood::Feint], 0);
  }
  EXPECT_GT(seen[Mood::Seek], 0);
  EXPECT_GT(seen[Mood::Jump], 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, Moods,
                         ::testing::Values(Weights{1, 16, 24, 1, 2, 32, 1, 75},
                                           Weights{5, 60, 12, 1, 10, 16, 40, 99},
                                           Weights{7, 82, 6, 24, 14, 8, 64, 134},
                                           Weights{9, 104, 0, 30, 18, 0, 96, 152},
                                           Weights{10, 115, -3, 33, 20, -4, 115, 161}));

TEST(Computer, ShareOfMoodsAndReleasesAtTheEnds) {
  struct Share {
    int level;
    double idle, block, release;
  };
  // Idling at level 1 is expected at 32/75, but the inclusive bounds leave it 31 draws of 75. The
  // difference of 0.0133 fits within the 0.015 tolerance. At level 10 blocking takes the draws 116
  // to 145, hence 30/161 and not the weight of 33.
  for (Share e : {Share{1, 32.0 / 75, 1.0 / 75, 0.02}, Share{10, 0.0, 30.0 / 161, 1.0}}) {
    Computer c({.level = e.level});
    c.w.services().random.setSeed(7);
    int idle = 0, block = 0, seeks = 0, releases = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
      // An idle decision leaves Devy as it was, so without this reset the -30 of an earlier block
      // would be counted again.
      c.pd->Devy = 0.0f;
      c.pd->lul();
      // Feints also set PauseCherche to 0, and their drawn Devy, practically never exactly 0, is
      // what tells them from idling.
      if (c.pd->PauseCherche == 0.0f && c.pd->Devy == 0.0f) ++idle;
      if (c.pd->Devy == -30.0f) ++block;
      if (c.pd->PauseCherche == 1.0f && c.pd->Devx == 0.0f && c.pd->Devy == 0.0f) {
        ++seeks;
        if (c.pd->ability == 0.0f) ++releases;
      }
    }
    EXPECT_NEAR(idle / double(n), e.idle, 0.015) << e.level;
    EXPECT_NEAR(block / double(n), e.block, 0.01) << e.level;
    EXPECT_NEAR(releases / double(seeks), e.release, 0.01) << e.level;
  }
}

TEST(Computer, AReleaseZeroesTheAimForOneStep) {
  Computer c;
  // One normal step comes first, so the position compared below is that of a fighter already under
  // way.
  c.w.stepFrame();
  c.pd->ability = 0.0f;
  const Vec2 before = c.point->position();
  c.w.stepFrame();
  EXPECT_EQ(c.pd->direction, Vec2(0, 0));
  EXPECT_EQ(c.point->position(), before);
  // The step that uses the release puts ability back to 1 by itself, so the next step aims and
  // moves again, by about 0.1 units.
  EXPECT_EQ(c.pd->ability, 1.0f);
  c.w.stepFrame();
  EXPECT_EQ(c.pd->direction, Vec2(1, 0));
  EXPECT_GT(c.point->position().x, before.x + 0.09f);
}

TEST(Computer, AimsStraightAtTheBlueBody) {
  Computer c;
  // From (0, 5) the offset is (3, 4) with length 5, so the full aim is (0.6, 0.8). The first step
  // drops the upward part after normalising, which is why x stays 0.6 and does not become 1.
  c.target->setPosition(Vec3(3, 9, 0));
  c.pd->ColTime = 100;
  c.w.stepFrame();
  EXPECT_NEAR(c.pd->direction.x, 0.6f, 1e-5f);
  EXPECT_EQ(c.pd->direction.y, 0.0f) << "no upward aim before the ground window opens";
  c.pd->ColTime = 100;
  c.w.stepFrame();
  // The fighter moved slightly during the first step, so this aim is compared more loosely than
  // the first.
  EXPECT_NEAR(c.pd->direction.x, 3 / std::sqrt(9 + 16.f) * 1.0f, 0.02f);
  EXPECT_GT(c.pd->direction.y, 0.7f);
}

// Without health bars only a fall ends a duel: once one has lasted
// half a minute the computer aims past its opponent, away from the
// middle (x = 0) and up. Anything that decides the duel otherwise, or an
// early moment, keeps the straight aim.
TEST(Computer, WithoutHealthBarsALongDuelIsPushedTowardARim) {
  struct Case {
    const char* what;
    float seconds;  // of the match played before the aim is asked
    Vec2 self, target;
    Vec2 along;  // the expected aim, before normalising
    void (*settle)(GameManager&) = nullptr;
  };
  const float drive = PlayerDirection::kDriveAfter;
  // The long-duel rows aim at a point 3 units further out than the target and 2 above it. A target
  // at (10, 5) gives (13, 7), so the offset is (13, 2) from (0, 5) and (-1, 2) from (14, 5). A
  // target at x = 0 has no outer side and gets just the 2 units up.
  const Case cases[] = {
      {"right of the middle", drive, {0, 5}, {10, 5}, {13, 2}},
      {"left of the middle", drive, {0, 5}, {-10, 5}, {-13, 2}},
      {"already outside the target: over it, not back in", drive, {14, 5}, {10, 5}, {-1, 2}},
      {"on the middle line: only up", drive, {-4, 5}, {0, 5}, {4, 2}},
      {"too early", drive - 0.1f, {0, 5}, {10, 5}, {1, 0}},
      {"health bars on",
       drive + 60,
       {0, 5},
       {10, 5},
       {1, 0},
       [](GameManager& g) { g.HealthBar = true; }},
      {"survival", drive + 60, {0, 5}, {10, 5}, {1, 0}, [](GameManager& g) { g.Survival = true; }},
      {"two players",
       drive + 60,
       {0, 5},
       {10, 5},
       {1, 0},
       [](GameManager& g) { g.OnePlayer = false; }},
  };
  for (const Case& k : cases) {
    Computer c;
    // Without speed the computer does not steer the point away during the long wait.
    c.pd->speed = 0.0f;
    if (k.settle) k.settle(*c.settings);
    // Rounding to the nearest step keeps a quotient that lands just under a whole number from
    // losing a step, which matters right at the time limit.
    testing::steps(c.w, static_cast<int>(std::lround(k.seconds / c.w.time().fixedStep)));
    c.pd->object().setPosition(Vec3(k.self.x, k.self.y, 0));
    const Vec2 aim = c.pd->seekDirection(k.target);
    const Vec2 want = k.along.normalized();
    EXPECT_NEAR(aim.x, want.x, 1e-5f) << k.what;
    EXPECT_NEAR(aim.y, want.y, 1e-5f) << k.what;
  }
}

TEST(Computer, AnIdleMoodStandsStill) {
  Computer c;
  c.pd->PauseCherche = 0.0f;
  const Vec2 before = c.point->position();
  // Three steps end well before the first decision at step 25, so the mood set by hand is still in
  // force.
  testing::steps(c.w, 3);
  EXPECT_EQ(c.pd->direction, Vec2(1, 0)) << "the weapon still aims";
  EXPECT_EQ(c.point->position(), before);
}

TEST(Computer, TheReAimHoldKeepsTheLastDirection) {
  Computer c({.charge = 3});
  c.pd->direction = {0, -1};
  testing::steps(c.w, 3);  // the hold counts 2, 1, 0
  EXPECT_EQ(c.pd->direction, Vec2(0, -1));
  // During the hold the fighter keeps moving along the old direction: three steps of 0.1 take it
  // from 5.0 to 4.7.
  EXPECT_NEAR(c.point->position().y, 5.0f - 3 * 0.1f, 1e-4f);
  c.w.stepFrame();
  EXPECT_NEAR(c.pd->direction.x, 1.0f, 1e-3f);
  c.target->setPosition(Vec3(c.point->position().x, -5, 0));
  c.w.stepFrame();
  EXPECT_NEAR(c.pd->direction.y, -1.0f, 1e-3f) << "once the hold is over it aims every step";
}

TEST(Computer, APauseStopsTheFighterForItsCountThenItAims) {
  Computer c({.isHuman = false});
  c.pd->PowerWeapon = 2;
  // Zero deviations make the aim after the pause exactly (1, 0); the pause itself lasts the two
  // steps set in PowerWeapon.
  c.pd->Devx = c.pd->Devy = 0.0f;
  const Vec2 start = c.point->position();
  testing::steps(c.w, 2);
  EXPECT_EQ(c.pd->direction, Vec2(0, 0));
  EXPECT_EQ(c.point->position(), start);
  c.w.stepFrame();
  EXPECT_EQ(c.pd->direction, Vec2(1, 0));
  EXPECT_GT(c.point->position().x, start.x);
}

TEST(Computer, WithoutATargetTheAimIsKept) {
  Computer c;
  c.target->setActive(false);
  c.pd->direction = {0, -1};
  testing::steps(c.w, 2);
  EXPECT_EQ(c.pd->direction, Vec2(0, -1));
}

TEST(Computer, InTwoPlayerSurvivalTheWandererFollowsItsChosenPlayer) {
  struct Case {
    int follow;
    Vec2 aim;
  };
  // Value 0 follows "Corps" and 1 follows "Corps d". With 2 neither is followed, and the preset
  // (0, -1), which matches neither aim, shows that the direction was kept.
  for (Case k : {Case{0, {1, 0}}, Case{1, {-1, 0}}, Case{2, {0, -1}}}) {
    Computer c({.isHuman = false, .twoPlayerSurvival = true});
    c.pd->AiSuivrePlayer = k.follow;
    c.pd->direction = {0, -1};
    c.w.stepFrame();
    EXPECT_EQ(c.pd->direction, k.aim) << k.follow;
  }
}

TEST(Computer, TheWanderingBrainDrawsAPauseAndALooseAim) {
  Computer c({.isHuman = false});
  ASSERT_TRUE(c.pd->AI);
  std::map<int, int> pauses;
  for (std::uint64_t seed = 1; seed <= 300; ++seed) {
    Random& random = c.w.services().random;
    random.setSeed(seed);
    Random ref = random;
    c.pd->direction = {0.5f, 0.5f};
    // The decision draws 0 or 1 here, so a 7 that survives proves the followed player was not
    // redrawn.
    c.pd->AiSuivrePlayer = 7;
    c.pd->lul();
    const int pause = ref.range(0, 3);
    ++pauses[pause];
    EXPECT_EQ(c.pd->PowerWeapon, pause);
    // A pause of 2 clears the aim and makes one more draw, for the player to follow. The other
    // pauses make two, Devx before Devy, and leave the direction alone.
    if (pause == 2) {
      EXPECT_EQ(c.pd->Devx, 0.0f);
      EXPECT_EQ(c.pd->Devy, 0.0f);
      EXPECT_EQ(c.pd->direction, Vec2(0, 0));
      EXPECT_EQ(c.pd->AiSuivrePlayer, ref.range(0, 1));
    } else {
      EXPECT_EQ(c.pd->Devx, ref.range(-0.7f, 0.7f));
      EXPECT_EQ(c.pd->Devy, ref.range(-0.7f, 0.7f));
      EXPECT_EQ(c.pd->AiSuivrePlayer, 7);
    }
    EXPECT_EQ(random.next(), ref.next());
  }
  EXPECT_EQ(pauses.size(), 4u);
}

TEST(Computer, DecidesEveryHalfSecondOfGameTimeAndWaitsWhileTimeStands) {
  Computer c;
  std::vector<int> decisions;
  auto run = [&](int frames, int from) {
    for (int f = 1; f <= frames; ++f) {
      // A decision writes 0 or 1 here, so any value other than 7 after the step marks the frame
      // where one was made.
      c.pd->PauseCherche = 7.0f;  // a decision overwrites it
      c.w.stepFrame();
      if (c.pd->PauseCherche != 7.0f) decisions.push_back(from + f);
    }
  };
  run(110, 0);
  EXPECT_EQ(decisions, (std::vector<int>{25, 50, 75, 100}));
  decisions.clear();
  c.w.time().timeScale = 0.0f;
  run(100, 110);
  EXPECT_TRUE(decisions.empty());
  c.w.time().timeScale = 1.0f;
  // Frames 101 to 110 had already used 10 of the 25 steps to the next decision. The frozen frames
  // add nothing, so the remaining 15 put it at 210 + 15 = 225.
  run(40, 210);
  EXPECT_EQ(decisions, (std::vector<int>{225, 250}));
}

TEST(Computer, AHumanFighterMakesNoDecisions) {
  Computer c;
  World w2;
  PlayerDirection* human = nullptr;
  testing::buildScene(w2, [&](World& world) {
    testing::buildArena(world);
    GameObject& o = world.create("bout");
    o.add<Rigidbody>().setGravityScale(0.0f);
    human = &o.add<PlayerDirection>();
  });
  // Sixty steps would hold two decisions of a computer fighter, at 25 and 50, so weights still at
  // 0 show that none was made.
  testing::steps(w2, 60);
  EXPECT_FALSE(human->AI);
  EXPECT_EQ(human->R_Cherche, 0);
  EXPECT_EQ(human->PauseCherche, 1.0f);
}

}  // namespace
}  // namespace fm
