// The fighter template: the names, tags, layers and links that the match,
// the weapons, the cameras and the skins rely on.
#include <gtest/gtest.h>

#include <string>

#include "fighter/articulation.h"
#include "fighter/bouclier_ability.h"
#include "fighter/destroy_in_time.h"
#include "fighter/equilibre.h"
#include "fighter/jambe.h"
#include "fighter/pied.h"
#include "fighter/player_direction.h"
#include "fighter/skin_orientation.h"
#include "fighter_fixture.h"

namespace fm {
namespace {

// One body part under its name on each side; the tag is the same for both.
struct PartName {
  const char* blue;
  const char* red;
  const char* tag;
};

// The red names follow no single rule (a 2, a d or a (3) is added), so they are listed rather than
// derived. The table also sets the expected number of outline pieces, so a new body part with an
// outline needs a row here.
const PartName kBodyParts[] = {
    {"bout", "bout2", "membre"},
    {"Corps", "Corps d", "membre"},
    {"Corps 2", "Corps 2 d", "pointfaible"},
    {"Tete", "Tete (3)", "tete"},
    {"Jambe", "Jambe d", "membre"},
    {"Jambe 2", "Jambe 2 d", "membre"},
    {"Pied", "Pied d", "membre"},
    {"Pied 2", "Pied 2 d", "membre"},
    {"epaule", "epaule (3)", "membre"},
    {"bras", "bras (3)", "membre"},
    {"epaule 2", "epaule 2 (3)", "membre"},
    {"bras 2", "bras 2 (3)", "membre"},
    {"main 2", "main 2d", "membre"},
};

// The parameter is true for the red fighter and false for the blue one.
class Sides : public ::testing::TestWithParam<bool> {};

// Looks each part up by name in the world, as well as through the rig's own references, so a
// renamed part fails here even if the rig still points at it.
TEST_P(Sides, BodyPartsCarryTheirNamesTagsAndLayer) {
  const bool red = GetParam();
  testing::Duel d(!red, red);
  const FighterRig& rig = red ? d.red : d.blue;
  GameObject* root = rig.root.get();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name(), red ? "Perso 2" : "Perso");
  const Color side = red ? Color(1, 0, 0, 1) : Color(0, 0, 1, 1);
  for (const PartName& p : kBodyParts) {
    GameObject* o = d.w.find(red ? p.red : p.blue);
    ASSERT_NE(o, nullptr) << p.blue;
    // Parts hang directly below the root, not below one another; the joints hold them together,
    // not the hierarchy.
    EXPECT_EQ(o->parent(), root) << p.blue;
    EXPECT_EQ(o->tag(), p.tag) << p.blue;
    EXPECT_EQ(o->layer(), red ? 11 : 8) << p.blue;
    ASSERT_NE(o->get<Rigidbody>(), nullptr) << p.blue;
    ASSERT_NE(o->get<Sprite>(), nullptr) << p.blue;
    EXPECT_TRUE(sameColor(o->get<Sprite>()->color, side)) << p.blue;
    // Each part has a dark outline piece drawn just behind it.
    int outlines = 0;
    for (GameObject* ch : o->children())
      if (ch->get<Articulation>()) {
        ++outlines;
        // A lower sorting order puts the outline behind the part, and its greater width lets a rim
        // show.
        EXPECT_LT(ch->get<Sprite>()->sortingOrder, o->get<Sprite>()->sortingOrder);
        EXPECT_GT(ch->get<Sprite>()->size.x, o->get<Sprite>()->size.x);
      }
    EXPECT_EQ(outlines, 1) << p.blue;
  }
  // The rig's references have to lead to the very objects that a search by name finds.
  EXPECT_EQ(rig.head.get(), d.w.find(red ? "Tete (3)" : "Tete"));
  EXPECT_EQ(rig.body.get(), d.w.find(red ? "Corps d" : "Corps"));
  EXPECT_EQ(rig.steering.get(), d.w.find(red ? "bout2" : "bout"));
  EXPECT_EQ(rig.lowerBody.get(), d.w.find(red ? "Corps 2 d" : "Corps 2"));
  EXPECT_EQ(rig.freeHand.get(), d.w.find(red ? "main 2d" : "main 2"));
  EXPECT_EQ(rig.freeForearm.get(), d.w.find(red ? "bras 2 (3)" : "bras 2"));
  // The weapon holder rides on the steering point, on the weapon layer.
  GameObject* holder = rig.hand.get();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->name(), red ? "Main d" : "Main");
  // As a child of the steering point the holder follows it without a joint of its own.
  EXPECT_EQ(holder->parent(), rig.steering.get());
  EXPECT_EQ(holder->layer(), red ? 12 : 9);
  // Every outline piece lives below the fighter's root.
  EXPECT_EQ(root->getAllInChildren<Articulation>().size(), std::size(kBodyParts));
}

// Checks both directions of each link where there are two, such as leg to leg, so that left and
// right cannot be crossed unnoticed.
TEST_P(Sides, TheComponentsAreLinked) {
  const bool red = GetParam();
  testing::Duel d(!red, red);
  const FighterRig& rig = red ? d.red : d.blue;
  auto* pd = rig.steering->get<PlayerDirection>();
  ASSERT_NE(pd, nullptr);
  EXPECT_EQ(pd->rb.get(), rig.steering->get<Rigidbody>());
  EXPECT_EQ(pd->RelativeCorpsPoint.get(), rig.body->get<Rigidbody>());
  EXPECT_EQ(pd->Shield.get(), rig.shield.get());
  EXPECT_EQ(pd->AbilityBarre.get(), rig.chargeBar->get<Sprite>());
  // PlayerOneOrTwo is true for red, which decides the joystick the fighter reads.
  EXPECT_EQ(pd->PlayerOneOrTwo, red);
  EXPECT_TRUE(pd->IsHuman);
  EXPECT_FALSE(pd->AI);
  EXPECT_GT(pd->speed, 0.0f);
  EXPECT_EQ(pd->leftJoystick.get(), d.arena.left->get<Joystick>());
  EXPECT_EQ(pd->rightJoystick.get(), d.arena.right->get<Joystick>());
  EXPECT_NE(rig.body->get<Equilibre>(), nullptr);
  EXPECT_NE(rig.lowerBody->get<Equilibre>(), nullptr);
  for (int i = 0; i < 2; ++i) {
    auto* leg = rig.legs[i]->get<Jambe>();
    ASSERT_NE(leg, nullptr);
    EXPECT_EQ(leg->autrejambe.get(), rig.legs[1 - i]->get<Jambe>());
    EXPECT_EQ(leg->BrasMove.get(), pd);
    EXPECT_EQ(leg->pied.get(), rig.feet[i].get());
    // The hip hinge sits on the lower body, not on the leg, and is found from there.
    EXPECT_EQ(leg->hip()->object().name(), rig.lowerBody->name());
    auto* foot = rig.feet[i]->get<Pied>();
    ASSERT_NE(foot, nullptr);
    EXPECT_EQ(foot->DirectionJoueur.get(), pd);
    EXPECT_GT(foot->puissanceJump, 0.0f);
  }
  // Equal states would swing both legs the same way until the legs' own rule splits them after
  // three steps.
  EXPECT_NE(rig.legs[0]->get<Jambe>()->state, rig.legs[1]->get<Jambe>()->state);
  // The block bubble waits hidden, on the side's weapon layer.
  GameObject* shield = rig.shield.get();
  EXPECT_FALSE(shield->activeSelf());
  EXPECT_EQ(shield->layer(), red ? 12 : 9);
  EXPECT_NE(shield->get<BouclierAbility>(), nullptr);
  EXPECT_NE(shield->get<DestroyInTime>(), nullptr);
  EXPECT_EQ(shield->parent(), rig.root.get());
  // The face turns with the steering; both fighters first look at each other.
  auto* face = rig.head->getInChildren<SkinOrientation>();
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->dir.get(), pd);
  // 40 steps are 0.8 s, enough to get past the first facing check at 0.7 s.
  testing::steps(d.w, 40);
  const Sprite* eye = face->skin.get();
  // Mirroring a sprite turns its pivot's x around, so this sign gives the facing as drawn,
  // whichever way the picture was made.
  const float eyeX = (eye->mirrored ? -eye->pivot.x : eye->pivot.x);
  EXPECT_EQ(eyeX > 0, !red) << "blue looks right, red looks left";
}

INSTANTIATE_TEST_SUITE_P(BlueAndRed, Sides, ::testing::Bool());

// Compares each part's offset from its own fighter's starting x. A blue part at -2.5 is 0.5 to the
// right of -3, so its red twin has to stand at 2.5, 0.5 to the left of 3. Heights are equal.
TEST(Rig, TheRedFighterIsTheBlueOneMirrored) {
  testing::Duel d(true, true, -3, 3);
  for (const PartName& p : kBodyParts) {
    const Vec2 b = d.w.find(p.blue)->position().xy();
    const Vec2 r = d.w.find(p.red)->position().xy();
    EXPECT_NEAR(b.x + 3, -(r.x - 3), 1e-4f) << p.blue;
    EXPECT_NEAR(b.y, r.y, 1e-4f) << p.blue;
  }
}

// Calls buildFighter directly instead of inside buildScene, so the links have to be in place as
// soon as the call returns; they are read before the first step.
TEST(Rig, BuiltOutsideASceneLoadItStillStartsLinked) {
  World w;
  configureFightLayers(w.physics());
  // The arena comes first because the fighter is given its two joysticks.
  testing::Arena arena = testing::buildArena(w);
  FighterRig rig = buildFighter(w, {false, {0, 0}, arena.left, arena.right});
  EXPECT_TRUE(rig.root->activeSelf());
  EXPECT_EQ(rig.legs[0]->get<Jambe>()->autrejambe.get(), rig.legs[1]->get<Jambe>());
  EXPECT_NE(rig.legs[0]->get<Jambe>()->hip(), nullptr);
  EXPECT_EQ(rig.body->get<Equilibre>()->rb2D.get(), rig.body->get<Rigidbody>());
  EXPECT_EQ(rig.steering->get<PlayerDirection>()->ShieldIntensity, 40);
  // Four seconds without input: a head still above 2.5 means that the fighter keeps itself
  // upright.
  testing::steps(w, 200);
  EXPECT_GT(rig.head->position().y, 2.5f);
}

TEST(Rig, TheFeetStandOnTheGivenPoint) {
  testing::Duel d(true, false, 5.0f);
  // The feet stand a little apart, so each may be up to 0.3 away from the given x.
  for (auto& f : d.blue.feet) {
    EXPECT_NEAR(f->position().x, 5.0f, 0.3f);
    EXPECT_LT(f->position().y, 0.2f);
  }
}

struct LayerPair {
  int a, b;
  bool collide;
};

class FightLayers : public ::testing::TestWithParam<LayerPair> {};

// Each pair is asked in both orders, since a table filled on one side only would make the result
// depend on which body comes first.
TEST_P(FightLayers, FollowTheSides) {
  World w;
  configureFightLayers(w.physics());
  const LayerPair p = GetParam();
  EXPECT_EQ(w.physics().layersCollide(p.a, p.b), p.collide) << p.a << "-" << p.b;
  EXPECT_EQ(w.physics().layersCollide(p.b, p.a), p.collide);
}

// Blue uses 8 for its body, 9 for its weapons and 18 for its special state; red uses 11, 12 and 19
// in the same way, and 10 is the ground. A blue special state thus still meets the red body (18
// and 11) but not the red weapons (18 and 12).
INSTANTIATE_TEST_SUITE_P(
    Matrix, FightLayers,
    ::testing::Values(
        // a fighter's own parts, weapons and special state never meet
        LayerPair{8, 8, false}, LayerPair{11, 11, false}, LayerPair{8, 9, false},
        LayerPair{11, 12, false}, LayerPair{8, 18, false}, LayerPair{11, 19, false},
        LayerPair{9, 9, false}, LayerPair{9, 18, false},
        // the two sides meet, and both meet the ground
        LayerPair{8, 11, true}, LayerPair{8, 12, true}, LayerPair{9, 11, true},
        LayerPair{9, 12, true}, LayerPair{8, 10, true}, LayerPair{11, 10, true},
        LayerPair{9, 10, true}, LayerPair{12, 10, true}, LayerPair{18, 11, true},
        LayerPair{19, 8, true}, LayerPair{18, 10, true}, LayerPair{19, 10, true},
        // a special state goes through the other side's weapons
        LayerPair{18, 12, false}, LayerPair{19, 9, false}, LayerPair{18, 19, false},
        // the neutral layer touches no fighter and no weapon, only scenery
        LayerPair{20, 8, false}, LayerPair{20, 11, false}, LayerPair{20, 9, false},
        LayerPair{20, 12, false}, LayerPair{20, 20, false}, LayerPair{20, 10, true},
        LayerPair{16, 9, true}, LayerPair{0, 8, true}));

// Each run builds its own world and changes one stick halfway, after 150 steps. The end positions
// are compared for equality, not nearness, so state carried over from one run to the next or any
// use of chance would show.
TEST(Rig, TheSameInputGivesTheSameFight) {
  auto run = [] {
    testing::Duel d(true, true);
    d.stick(0, Vec2(0.25f, 0.1f));
    d.stick(1, Vec2(-0.2f, -0.25f));
    testing::steps(d.w, 150);
    d.stick(0, Vec2(0, 0.25f));
    testing::steps(d.w, 150);
    return std::vector<Vec2>{d.blue.head->position().xy(), d.red.head->position().xy(),
                             d.blue.feet[1]->position().xy()};
  };
  EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace fm
