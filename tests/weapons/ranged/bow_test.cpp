// The bow on two real fighters: arrows shot by themselves while aiming,
// the drawing sound, pose and string, arrows that stick and vanish, and
// the ghost dash with its return, whatever ends it.
#include "weapons/ranged/bow.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fighter/player_direction.h"
#include "settings/common_handler.h"
#include "weapons/ranged/bow_rig.h"
#include "weapons/ranged/duel_fixture.h"

namespace fm {
namespace {

// Runs the bow through its two attacks: arrows that leave on a step counter while the stick is
// held, and the ghost dash fired when an armed stick is let go. Arrows come from the pool
// SuperBullet, where an active object is one in flight, so shots are detected by counting active
// arrows. The dash changes the layer and opacity of the archer's sprites, so tests record the
// layers first and compare them once the dash is over. Tests that need another weapon pairing, a
// computer player or a fresh world for each case build their own duel.
class BowTest : public testing::DuelFixture {
 protected:
  Arc* bow = nullptr;

  void SetUp() override {
    w.physics().setGravity({0, -9.81f});
    buildDuel(16.0f);
    choose(7, 7);
    bow = w.find("Arc1")->get<Arc>();
    ASSERT_NE(bow, nullptr);
  }
  // Works as a shot detector: a rise between two steps means an arrow has just left the pool.
  int flying() {
    int n = 0;
    for (ObjectRef& a : bow->SuperBullet) n += a->activeSelf();
    return n;
  }
  // Warms up, arms the power and lets go: returns after the firing step.
  void ghostDash(Vec2 aim) {
    while (bow->timeFirsAtt <= 101 || bow->CooldownUlt >= 0) w.stepFrame();
    // The wait above needs CooldownUlt below zero, not just at zero, because the dash is ready
    // again only at -1. After that, two steps of a quarter-length stick arm it and the release
    // fires it.
    stick(false, aim * 0.25f);
    steps(2);
    ASSERT_TRUE(bow->PowerhitReady);
    stick(false, std::nullopt);
    w.stepFrame();
  }
  // Every sprite of the blue fighter, with the layer of its object.
  std::vector<std::pair<Sprite*, int>> blueSprites() {
    // The layer is copied while the sprite is kept by pointer, so a later test sees the live
    // colour and layer next to the layer from the time of the call.
    std::vector<std::pair<Sprite*, int>> out;
    for (Sprite* s : blue.root->getAllInChildren<Sprite>(false))
      out.emplace_back(s, s->object().layer());
    return out;
  }
};

TEST_F(BowTest, ArrowsLeaveEveryFiftyStepsOfAimOnceWarmedUpWithTheDrawingSoundBefore) {
  stick(false, Vec2{0.25f, 0.0f});
  int firstShot = -1, secondShot = -1;
  std::vector<int> sounds;
  int before = played(Clip::Pluck);
  for (int i = 0; i < 200 && secondShot < 0; ++i) {
    // The count from before the step is needed because arrows stay active in flight, so a second
    // shot shows as a rise and not as a non-zero count.
    const int was = flying();
    w.stepFrame();
    if (played(Clip::Pluck) > before) {
      sounds.push_back(bow->timeFirsAtt);
      before = played(Clip::Pluck);
    }
    // The conditional picks which variable is assigned: the first rise fills firstShot, the next
    // one secondShot, which also ends the loop. With shots at 101 and 151 the gap is the 50 steps
    // expected.
    if (flying() > was) (firstShot < 0 ? firstShot : secondShot) = bow->timeFirsAtt;
  }
  // The shot counter ran through the warm-up, so the first arrow leaves
  // on the first step after it.
  EXPECT_EQ(firstShot, 101);
  EXPECT_EQ(secondShot, 151);
  // The loop stopped on the very step of the second shot, so the countdown still has its full
  // starting value.
  EXPECT_EQ(bow->Cooldown, Arc::kAfterShot - 0);
  ASSERT_FALSE(sounds.empty());
  // For the shot at 151 the last drawing sound must have come at step 136.
  EXPECT_EQ(sounds.back(), secondShot - 15) << "the drawing sound plays 15 steps before";
}

TEST_F(BowTest, NoArrowWithoutAim) {
  // Long enough to mean something: with the stick held, arrows would have left at 101, 151 and so
  // on within this time.
  steps(300);
  EXPECT_EQ(flying(), 0);
  EXPECT_EQ(played(Clip::Pluck), 0);
}

TEST_F(BowTest, AnArrowFliesAlongTheAimTurningWithItsFlightThenSticksAndVanishes) {
  // Aim a little down toward the floor on red's side.
  stick(false, Vec2{0.25f, -0.06f});
  while (flying() == 0) w.stepFrame();
  GameObject* a = bow->SuperBullet[0].get();
  auto* ar = a->get<arrow>();
  ASSERT_TRUE(a->activeSelf());
  stick(false, std::nullopt);
  steps(3);
  Rigidbody* rb = a->get<Rigidbody>();
  const Vec2 v = rb->velocity();
  EXPECT_GT(v.x, 5.0f);
  // The arrow's up axis is its tip direction, so it is compared with the normalized velocity,
  // which gravity keeps bending.
  EXPECT_NEAR(a->up().x, v.normalized().x, 0.05f) << "points along its flight";
  EXPECT_NEAR(a->up().y, v.normalized().y, 0.05f);
  int guard = 0;
  while (!ar->HasTouch && guard++ < 300) w.stepFrame();
  ASSERT_TRUE(ar->HasTouch);
  EXPECT_TRUE(rb->freezeRotation()) << "stuck: it stops turning";
  const int left = ar->TimeDestroy;
  EXPECT_LE(left, arrow::kStuckSteps);
  // Later contacts do not lengthen its countdown.
  ar->onContactBegin(Contact{});
  EXPECT_EQ(ar->TimeDestroy, left);
  GameObject* puff = ar->shootExplosion.get();
  int hiddenAfter = 0;
  while (a->activeSelf() && hiddenAfter < 20) {
    w.stepFrame();
    ++hiddenAfter;
  }
  // The countdown read after the contact hides the arrow one frame early by this count: with 10
  // left it must be gone after 9 frames.
  EXPECT_EQ(hiddenAfter, left - 1);
  EXPECT_TRUE(puff->activeSelf()) << "the impact puff shows where it vanished";
  EXPECT_NEAR(distance(puff->position().xy(), a->position().xy()), 0.0f, 1e-3f);
}

TEST_F(BowTest, AnArrowIntoTheOpponentHurtsItsBar) {
  // The aim is taken once from the bow to red's head and then held, so later movement of either
  // fighter is not followed. The 400 steps leave time for several arrows.
  const Vec2 aim = (red.head->position().xy() - w.find("Arc1")->position().xy()).normalized();
  stick(false, aim * 0.25f);
  for (int i = 0; i < 400 && redBar->Hp == 1.0f; ++i) w.stepFrame();
  EXPECT_LT(redBar->Hp, 1.0f);
}

TEST_F(BowTest, TheStringIsDrawnToTheHandOnlyWhileAimingThirtyStepsAfterAnArrow) {
  LineRenderer* string = bow->ArcFil.get();
  // Point 1 is the middle of the string. It must lie on the hand and also away from its rest
  // point, or a hand resting at that point would pass as a drawn string.
  auto drawn = [&] {
    return distance(string->point(1), bow->Bras->position().xy()) < 1e-3f &&
           distance(string->point(1), bow->AttachFil1->position().xy()) > 1e-3f;
  };
  steps(5);
  EXPECT_FALSE(drawn()) << "not aiming";
  EXPECT_LT(distance(string->point(1), bow->AttachFil1->position().xy()), 1e-3f);
  stick(false, Vec2{0.25f, 0});
  w.stepFrame();
  EXPECT_TRUE(drawn());
  while (flying() == 0) w.stepFrame();
  EXPECT_FALSE(drawn()) << "just shot";
  // The string must stay at rest for kAfterShot - 1 steps and be drawn on the next one, which
  // fixes the exact step the countdown ends.
  steps(Arc::kAfterShot - 1);
  EXPECT_FALSE(drawn());
  w.stepFrame();
  EXPECT_TRUE(drawn()) << "drawn again once Cooldown is back to 0";
}

TEST_F(BowTest, WithEveryArrowInFlightTheShotIsSpentAndNothingLeaves) {
  // Every arrow held still high above the arena, touching nothing.
  float x = 0.0f;
  for (ObjectRef& a : bow->SuperBullet) {
    // The x positions run 2, 4, 6 and so on, so the arrows do not overlap, and at height 30 they
    // are far from the fighters. Freezing them keeps gravity from bringing them down to a contact
    // that would return one to the pool.
    a->setPosition(Vec2{x += 2.0f, 30.0f});
    a->setActive(true);
    a->get<Rigidbody>()->setConstraints(constraint::kFreezeAll);
  }
  const Vec2 where = bow->SuperBullet[0]->position().xy();
  stick(false, Vec2{0.25f, 0});
  while (bow->timeFirsAtt < 101) w.stepFrame();
  EXPECT_EQ(bow->CoolDownShoot, 0) << "the shot is spent";
  // A real shot would have set Cooldown to kAfterShot, so a value at or below zero shows that the
  // reset of CoolDownShoot came without an arrow.
  EXPECT_LE(bow->Cooldown, 0) << "no arrow left";
  // An unchanged child count shows that no extra arrow was created to stand in for the busy ones.
  EXPECT_EQ(w.findIncludingHidden("FlecheBLeu")->children().size(),
            static_cast<size_t>(2 * bow_rig::kPoolSize));
  // An arrow taken back for the shot would have started from the bow, far from this spot.
  EXPECT_LT(distance(bow->SuperBullet[0]->position().xy(), where), 0.5f);
}

TEST_F(BowTest, TheGhostDashFlingsTheArcherThroughBodiesAndEndsSixtyStepsLater) {
  std::vector<std::pair<Sprite*, int>> before = blueSprites();
  Rigidbody* chest = blue.body->get<Rigidbody>();
  // One body sprite already translucent before the dash.
  Sprite* face = w.findIncludingHidden("Visage")->get<Sprite>();
  // Half opacity tells apart two ways of ending the dash: putting back the saved value would give
  // 0.5, while the value expected at the end is 1.
  face->color.a = 0.5f;
  const int sounds = static_cast<int>(w.services().audio->played().size());
  ghostDash({1, 0});
  EXPECT_EQ(bow->CooldownUlt, Arc::kUltCooldown);
  const Color cue = bow->gunsprite->color;
  // The cue sprite fades with the rest of the archer, so its alpha is replaced by 1 and only the
  // black is compared.
  EXPECT_EQ(Color(cue.r, cue.g, cue.b, 1), Color(0, 0, 0, 1)) << "black, and faded with the archer";
  EXPECT_GT(chest->velocity().x, 10.0f) << "flung along the aim";
  EXPECT_EQ(static_cast<int>(w.services().audio->played().size()), sounds) << "a silent dash";
  for (auto& [s, layer] : before) {
    EXPECT_FLOAT_EQ(s->color.a, Arc::kGhostAlpha) << s->object().path();
    EXPECT_EQ(s->object().layer(), 20) << s->object().path();
  }
  // The difference of the two constants is 60, so the archer is still a ghost after 59 steps and
  // solid again on the 60th.
  steps(Arc::kUltCooldown - Arc::kGhostEndsAt - 1);
  EXPECT_TRUE(bow->ghostly());
  w.stepFrame();
  EXPECT_FALSE(bow->ghostly()) << "60 steps after the dash";
  for (auto& [s, layer] : before) {
    EXPECT_EQ(s->object().layer(), layer) << s->object().path();
    // Opacity is checked for the sprites on the body layer 8; those on other layers are checked
    // here for their layer alone.
    if (layer == 8) {
      EXPECT_FLOAT_EQ(s->color.a, 1.0f) << s->object().path();
    }
  }
  EXPECT_FLOAT_EQ(face->color.a, 1.0f) << "a translucent body sprite comes back opaque";
  EXPECT_EQ(w.find("Arc1")->layer(), 9) << "the bow itself returns to its weapon layer";
  // It recharges 201 steps after the dash.
  while (bow->CooldownUlt >= 0) w.stepFrame();
  EXPECT_EQ(bow->gunsprite->color, Color(0, 0.7f, 1, 1));
}

// Arms the bow's power on a fresh duel and lets go.
void dashOn(testing::Duel& d, Arc& b, bool redSide) {
  while (b.timeFirsAtt <= 101 || b.CooldownUlt >= 0) d.w.stepFrame();
  // Each side aims toward its opponent: blue stands on the left and points right, red points left.
  d.stick(redSide, Vec2{redSide ? -0.25f : 0.25f, 0});
  d.steps(2);
  d.stick(redSide, std::nullopt);
  d.w.stepFrame();
}

TEST(BowGhost, AlwaysEndsWhateverEndsIt) {
  struct Case {
    const char* how;
    // A plain function pointer is enough because the lambdas capture nothing; they reach the world
    // through the duel passed in.
    void (*end)(testing::Duel&);
  };
  const Case cases[] = {
      {"the match ends", [](testing::Duel&) { CommonHandler::Instance().invokeEndGame(); }},
      {"the bow is hidden", [](testing::Duel& d) { d.w.find("Arc1")->setActive(false); }},
      {"the bow is removed",
       [](testing::Duel& d) {
         d.w.destroy(*d.w.find("Arc1"));
         d.w.stepFrame();
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.how);
    // Each case needs a new duel, since the way it ends may leave the bow hidden or destroyed.
    testing::Duel d;
    d.buildDuel(16.0f);
    d.choose(7, 1);
    Arc* b = d.w.find("Arc1")->get<Arc>();
    dashOn(d, *b, false);
    // The checks after the end go through the head and not through b, because the bow may no
    // longer exist by then.
    GameObject* head = d.blue.head.get();
    ASSERT_EQ(head->layer(), 20);
    k.end(d);
    // At most one frame has passed since the dash was cut short, far fewer than its 60 steps, so
    // the countdown cannot be what restored the layer.
    EXPECT_EQ(head->layer(), 8);
    EXPECT_FLOAT_EQ(head->get<Sprite>()->color.a, 1.0f);
  }
}

TEST(BowGhost, TheRedArcherReturnsToItsOwnLayerOrToBlueInTwoPlayerSurvival) {
  for (bool survival2p : {false, true}) {
    SCOPED_TRACE(survival2p ? "two-player survival" : "duel");
    testing::Duel d;
    d.buildDuel(16.0f);
    // Set before the weapon is chosen and the dash begins, so the whole run sees the same mode.
    d.gm->TwoPlayerSurvival = survival2p;
    d.choose(1, 7);
    Arc* b = d.w.find("Arc2")->get<Arc>();
    dashOn(d, *b, true);
    GameObject* head = d.red.head.get();
    ASSERT_EQ(head->layer(), 20);
    d.steps(Arc::kUltCooldown - Arc::kGhostEndsAt);
    // Red's own body layer is 11, but in two-player survival red goes back to blue's 8. The bow
    // returns to 12 in both modes.
    EXPECT_EQ(head->layer(), survival2p ? 8 : 11);
    EXPECT_EQ(d.w.find("Arc2")->layer(), 12);
  }
}

TEST(BowGhost, TheComputerDashesInAOnePlayerMatch) {
  testing::Duel d;
  d.buildDuel(10.0f, true);
  d.choose(1, 7);
  Arc* b = d.w.find("Arc2")->get<Arc>();
  ASSERT_TRUE(b->computerAims());
  bool dashed = false;
  for (int i = 0; i < 3000 && !dashed; ++i) {
    d.w.stepFrame();
    dashed = b->ghostly();
  }
  EXPECT_TRUE(dashed);
}

TEST_F(BowTest, BracesTheBowArmWhileShownAndFreesItWhenHidden) {
  HingeJoint* elbow = bow->BrasCorrection->get<HingeJoint>();
  ASSERT_NE(elbow, nullptr);
  EXPECT_TRUE(elbow->useLimits());
  EXPECT_FLOAT_EQ(elbow->lowerAngle(), -1.0f);
  EXPECT_FLOAT_EQ(elbow->upperAngle(), 1.0f);
  // No frame runs between hiding or showing the bow and the checks, so the limits have to change
  // during setActive itself. The second lookup must include hidden objects to find the bow again.
  w.find("Arc1")->setActive(false);
  EXPECT_FALSE(elbow->useLimits()) << "the fighter's own arm comes back";
  w.findIncludingHidden("Arc1")->setActive(true);
  EXPECT_TRUE(elbow->useLimits());
}

}  // namespace
}  // namespace fm
