// The scythe on a tiny scene: the ghost body for 50 steps and what comes
// back after it, the shrinking circle, and the fighter given back when
// the scythe is hidden or the match ends.
#include "weapons/melee/faux.h"

#include <gtest/gtest.h>

#include <string>

#include "match/effacable.h"
#include "platform/render.h"
#include "settings/common_handler.h"
#include "weapons/weapon_bench.h"

namespace fm {
namespace {

class FauxTest : public testing_bench::WeaponBench {
 protected:
  Faux* scythe = nullptr;
  GameObject* circle = nullptr;
  CircleCollider* circleShape = nullptr;
  Sprite* cue = nullptr;
  // The owner: two body parts, the face, the block bubble and the held
  // weapon with a part of its own.
  GameObject* root = nullptr;
  Sprite* head = nullptr;
  Sprite* chest = nullptr;
  Sprite* face = nullptr;
  Sprite* bubble = nullptr;
  Sprite* blade = nullptr;
  Sprite* bladePart = nullptr;

  Sprite& part(GameObject& parent, const char* name, const char* tag, int layer, float alpha) {
    GameObject& o = w.create(name, &parent);
    o.setTag(tag);
    o.setLayer(layer);
    auto& s = o.add<Sprite>();
    s.color = {0.2f, 0.3f, 0.9f, alpha};
    return s;
  }

  // Body pieces go on layer 8 or 11 and weapon pieces on 9 or 12, by side. The face and the bubble
  // start at alphas 0.9 and 0.5, so that putting back their own values can be told from simply
  // making everything opaque.
  void build(bool red = false) {
    const int body = red ? 11 : 8;
    const int weapon = red ? 12 : 9;
    root = &w.create(red ? "Perso 2" : "Perso");
    root->setLayer(body);
    head = &part(*root, "Tete", "tete", body, 1.0f);
    chest = &part(*root, "Corps", "membre", body, 1.0f);
    face = &part(head->object(), "Visage", "Untagged", body, 0.9f);
    bubble = &part(*root, "Shield", "Untagged", weapon, 0.5f);
    GameObject& hand = w.create("Main", &chest->object());
    hand.setLayer(weapon);
    GameObject& held = hiddenObject(red ? "Faux2" : "Faux1", &hand);
    held.setLayer(weapon);
    held.setTag("arme");
    held.add<Effacable>();
    blade = &held.add<Sprite>();
    bladePart = &part(held, "Lame", "Untagged", weapon, 1.0f);
    freeBody(held);
    circle = &w.create("Cercle", &held);
    circle->setActive(false);
    circleShape = &circle->add<CircleCollider>();
    circleShape->setTrigger(true);
    circle->add<FauxCercle>().Cercle = circleShape;
    cue = &part(held, "symboleUlt", "arme", weapon, 1.0f);
    scythe = &held.add<Faux>();
    scythe->PlayerOneOrTwo = red;
    scythe->isBlue = !red;
    scythe->leftJoystick = left;
    scythe->rightJoystick = right;
    scythe->ObjectEnvoi = circle;
    scythe->symboleUlt = cue;
    scythe->PlayerParent = root;
    scythe->PowerAbility = Clip::Laser;
    held.setActive(true);
  }
  // Waits out the warm-up, then pushes and releases the stick, since the release is what fires. It
  // returns in the state right after the shot, with the cooldown still full, so callers can count
  // steps from there.
  void fire(int side = 0) {
    steps(101);
    pushAndRelease({0.25f, 0}, side);
    ASSERT_EQ(scythe->Cooldown, Faux::kCooldown);
  }
  // Looks at both halves of the rule: the owner's four pieces are faded and moved to layer 20,
  // while the scythe's own pieces keep their alpha and layer.
  void expectGhost(bool red) {
    for (Sprite* s : {head, chest, face, bubble}) {
      EXPECT_FLOAT_EQ(s->color.a, 0.35f) << s->object().name();
      EXPECT_EQ(s->object().layer(), 20) << s->object().name();
      EXPECT_FLOAT_EQ(s->color.r, 0.2f) << "colour otherwise unchanged";
    }
    // The scythe itself stays opaque and on its layer.
    for (Sprite* s : {blade, bladePart, cue}) {
      EXPECT_GE(s->color.a, 0.99f) << s->object().name();
      EXPECT_EQ(s->object().layer(), red ? 12 : 9) << s->object().name();
    }
  }
  // Takes the body layer as an argument because it is not always the one the fighter was built on;
  // the bubble must return to its own former layer.
  void expectWhole(int bodyLayer, int weaponLayer) {
    EXPECT_FLOAT_EQ(head->color.a, 1.0f);
    EXPECT_FLOAT_EQ(chest->color.a, 1.0f);
    EXPECT_EQ(head->object().layer(), bodyLayer);
    EXPECT_EQ(chest->object().layer(), bodyLayer);
    // The other pieces as they were.
    EXPECT_FLOAT_EQ(face->color.a, 0.9f);
    EXPECT_FLOAT_EQ(bubble->color.a, 0.5f);
    EXPECT_EQ(bubble->object().layer(), weaponLayer);
  }
  void tearDownFighter() {
    w.destroy(*root);
    w.stepFrame();
  }
};

TEST_F(FauxTest, FiringSendsTheCircleAndTurnsTheOwnerIntoAGhost) {
  build();
  EXPECT_EQ(cue->color, Color(0, 1, 1, 1));
  fire();
  EXPECT_EQ(sounds(Clip::Laser), 1);
  EXPECT_EQ(cue->color, Color(0, 0, 0, 1));
  EXPECT_TRUE(circle->activeSelf());
  EXPECT_EQ(circle->parent(), nullptr) << "sent out into the world";
  // Set to 15, then the firing step's own shrink.
  EXPECT_NEAR(circleShape->radius(), 15.0f - 0.16f, 1e-4f);
  expectGhost(false);
}

TEST_F(FauxTest, GhostLastsFiftyStepsThenTheBodyComesBackOnItsLayer) {
  struct Case {
    bool red;
    bool twoPlayerSurvival;
    int bodyLayer;
    int weaponLayer;
  };
  // Only the red fighter in two-player survival changes sides: its body was built on 11 but comes
  // back on 8, the blue body layer, while its bubble returns to 12.
  for (const Case& c : {Case{false, false, 8, 9}, Case{true, false, 11, 12},
                        Case{true, true, 8, 12}, Case{false, true, 8, 9}}) {
    SCOPED_TRACE(std::string(c.red ? "red" : "blue") + (c.twoPlayerSurvival ? " survival" : ""));
    gm->TwoPlayerSurvival = c.twoPlayerSurvival;
    build(c.red);
    fire(c.red ? 1 : 0);
    // Tests both sides of the limit: still a ghost after 49 steps, whole again one frame later.
    steps(49);
    ASSERT_EQ(scythe->Cooldown, 321);
    expectGhost(c.red);
    w.stepFrame();
    EXPECT_FALSE(scythe->ghost());
    expectWhole(c.bodyLayer, c.weaponLayer);
    tearDownFighter();
  }
}

TEST_F(FauxTest, TheCircleShrinksForOneHundredStepsFollowingTheScytheThenCloses) {
  build();
  fire();
  float expected = 15.0f - 0.16f;
  for (int i = 1; i < 100; ++i) {
    scythe->object().setPosition(Vec2{0.01f * static_cast<float>(i), 0.0f});
    w.stepFrame();
    // The radius after n shrinks is 15 − 0.16n. The 93rd leaves 0.12 and the 94th would go below
    // zero, so it is held at zero; the circle goes on following the scythe at that size until it
    // hides.
    expected = std::max(expected - 0.16f, 0.0f);
    ASSERT_NEAR(circleShape->radius(), expected, 1e-3f) << "step " << i;
    ASSERT_NEAR(circle->position().x, scythe->object().position().x, 1e-4f);
  }
  // Closed: 15 − 100 × 0.16 would be below zero; it stops at zero and
  // the circle hides.
  EXPECT_EQ(circleShape->radius(), 0.0f);
  w.stepFrame();
  EXPECT_FALSE(circle->activeSelf());
  // Notes where the circle was left before the scythe jumps away, so any further following would
  // show as a change.
  const Vec2 leftAt = circle->position().xy();
  scythe->object().setPosition(Vec2{5, 5});
  steps(3);
  EXPECT_EQ(circle->position().xy(), leftAt) << "no longer follows";
}

TEST_F(FauxTest, TheOwnerComesBackWhenTheScytheIsHiddenOrTheMatchEnds) {
  for (bool hide : {true, false}) {
    SCOPED_TRACE(hide ? "hidden" : "match end");
    build();
    fire();
    // Ten of the fifty steps have passed, so the ghost cannot have ended by itself.
    steps(10);
    ASSERT_TRUE(scythe->ghost());
    if (hide)
      scythe->object().setActive(false);
    else
      CommonHandler::Instance().invokeEndGame();
    // No frame is run since the hiding or the end of the match, so the owner must be given back
    // within that very call.
    EXPECT_FALSE(scythe->ghost());
    expectWhole(8, 9);
    tearDownFighter();
  }
}

TEST_F(FauxTest, ComputerDrivenRedCopyFiresWhenItsDirectionDropsToZero) {
  redSteering->AI = true;
  build(/*red=*/true);
  steps(101);
  // For the computer the steering direction takes the stick's place: holding it arms the shot, and
  // its drop to zero counts as letting go.
  redSteering->direction = {1, 0};
  steps(2);
  EXPECT_TRUE(scythe->PowerhitReady);
  redSteering->direction = {};
  w.stepFrame();
  EXPECT_EQ(scythe->Cooldown, Faux::kCooldown);
  EXPECT_TRUE(scythe->ghost());
}

}  // namespace
}  // namespace fm
