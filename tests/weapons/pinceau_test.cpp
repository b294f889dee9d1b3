// The paint brush on real fighters: the throw, what the ink becomes by
// what the blob meets (a leash, a steel bar, a crate after 30 steps), the
// first steps' contacts ignored, the bar pool's limit, the leash's pull
// and its release, and the crate squaring and shrinking.
#include "weapons/ranged/pinceau.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "fighter/destroy_in_time.h"
#include "fighter/player_direction.h"
#include "weapons/ranged/pinceau_rig.h"
#include "weapons/weapon_fixture.h"

namespace fm {
namespace {

using testing::Duel;
using testing::mountOf;
using testing::steps;

// Puts a brush on the blue fighter and keeps pointers to its parts. Tests reach the ink in two
// ways: throwBlob goes through the stick and the real firing, while blobAged followed by meet
// shows the blob and hands it a contact directly, so the step on which it meets something is
// exact.
class PinceauTest : public ::testing::Test {
 protected:
  // Has to stay above w, which is a reference into it and is bound in declaration order.
  Duel duel{true, true, -3.0f, 3.0f};
  World& w = duel.w;
  GameObject* brushObject = nullptr;
  Pinceau* brush = nullptr;
  GameObject* blob = nullptr;
  Encre* ink = nullptr;

  void SetUp() override {
    testing::buildSettings(w);
    buildPinceau(w, mountOf(duel.blue, false, duel.arena));
    // The brush parts may still be hidden at this point, so the lookup has to include hidden
    // objects.
    brushObject = w.findIncludingHidden("Pinceau1");
    w.findIncludingHidden("Pinceau11")->setActive(true);
    brushObject->setActive(true);
    brush = brushObject->get<Pinceau>();
    // Encre names two things: the brush's field, which refers to the blob object, and the
    // component class, which is fetched from that object on the next line.
    blob = brush->Encre.get();
    ink = blob->get<Encre>();
  }

  // Runs the warm-up first, so the push that follows can arm the brush.
  void throwBlob(Vec2 aim = {0.25f, 0.0f}) {
    steps(w, kWarmUpSteps);
    testing::pushAndRelease(duel, 0, aim, 5);
  }

  // Shows the blob as a throw does, far from everything, and lets it
  // live `age` steps.
  void blobAged(int age) {
    blob->setPosition(Vec2{0.0f, 30.0f});
    blob->setActive(true);
    // Without gravity the blob does not fall while it ages. The loop uses fixedStep, so age is an
    // exact count of physics steps.
    blob->get<Rigidbody>()->setGravityScale(0.0f);
    for (int i = 0; i < age; ++i) w.fixedStep();
  }

  // Calls the contact handler directly with a hand-made contact. The two objects need not touch,
  // and no physics step passes between the call and the checks that follow it.
  void meet(GameObject& other) {
    Contact c;
    c.collider = blob->get<Collider>();
    c.other = other.get<Collider>();
    c.otherObject = &other;
    c.otherBody = other.get<Rigidbody>();
    ink->onContactBegin(c);
  }

  // Something for the ink to meet, placed six units to the side of where blobAged puts the blob.
  // With body set to false it has a collider but no Rigidbody, like a fixed wall.
  GameObject& thing(const char* tag, int layer, bool body = true) {
    GameObject& o = w.create("chose");
    o.setTag(tag);
    o.setLayer(layer);
    o.setPosition(Vec2{6.0f, 30.0f});
    if (body) o.add<Rigidbody>().setGravityScale(0.0f);
    o.add<BoxCollider>();
    return o;
  }

  // The first shown bar in pool order, or null when none is out. Tests that expect a bar assert on
  // it before using it.
  GameObject* shownBar() {
    for (ObjectRef& b : ink->Solid)
      if (b->activeSelf()) return b.get();
    return nullptr;
  }
  // The joint belongs to the brush object, not to the blob, so it can still be inspected once the
  // blob is hidden.
  DistanceJoint* leash() { return brushObject->get<DistanceJoint>(); }
};

TEST_F(PinceauTest, TheThrowFlingsTheBlobAlongTheLastAim) {
  throwBlob({0.25f, 0.0f});
  EXPECT_TRUE(blob->activeSelf());
  EXPECT_EQ(brush->Cooldown, Pinceau::kCooldown);
  EXPECT_EQ(brush->ImageIsReady->color, (Color{1, 1, 1, 1}));
  EXPECT_EQ(brush->TrailBaguette->startColor, (Color{1, 1, 1, 0}));
  const Vec2 v = blob->get<Rigidbody>()->velocity();
  // The expected speed is the impulse over the blob's mass. The stick is pushed only to 0.25, yet
  // no such factor appears here.
  EXPECT_NEAR(v.x, Pinceau::kThrow / pinceau_rig::kBlobMass, 1.0f);
  // The log may hold other sounds as well, so it is searched for one entry with the right clip and
  // volume.
  bool halfVolume = false;
  for (auto& p : w.services().audio->played())
    if (p.clip == brush->PowerAbility && p.volume <= 0.5f) halfVolume = true;
  EXPECT_TRUE(halfVolume) << "the throw sound plays at half volume";
  steps(w, Pinceau::kCooldown);
  EXPECT_EQ(brush->ImageIsReady->color, (Color{0, 1, 1, 1})) << "cyan once ready again";
}

// After three steps a contact leaves the ink flying; one step later the same wall turns it to
// steel. The wall has no Rigidbody, so steel must not depend on one.
TEST_F(PinceauTest, ContactsInTheFirstThreeStepsAreIgnored) {
  GameObject& wall = thing("mur", 10, false);
  blobAged(3);
  meet(wall);
  EXPECT_EQ(ink->state, Encre::kFlying);
  w.fixedStep();
  meet(wall);
  EXPECT_EQ(ink->state, Encre::kSteel);
}

struct MeetCase {
  const char* tag;
  int layer;
  int state;  // what the ink became
};

// PinceauTest is already a gtest Test, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
class InkMeetsTest : public PinceauTest, public ::testing::WithParamInterface<MeetCase> {};

TEST_P(InkMeetsTest, WhatTheBlobMeetsDecidesWhatTheInkBecomes) {
  const MeetCase k = GetParam();
  GameObject& other = thing(k.tag, k.layer);
  // Five steps is past the three in which contacts are ignored and well before the ink turns into
  // a crate by itself.
  blobAged(5);
  meet(other);
  EXPECT_EQ(ink->state, k.state);
  if (k.state == Encre::kLeash) {
    EXPECT_TRUE(blob->activeSelf()) << "the line keeps being drawn";
    EXPECT_FALSE(blob->get<Collider>()->enabled());
    EXPECT_TRUE(leash()->enabled());
    EXPECT_EQ(leash()->connectedBody(), other.get<Rigidbody>());
    EXPECT_EQ(ink->traitFin.get(), &other);
    // The leash starts at the length the line has when it catches, so it is neither slack nor
    // stretched at first.
    EXPECT_NEAR(ink->Dist, ink->lineLength(), 1e-4f);
  } else if (k.state == Encre::kSteel) {
    EXPECT_FALSE(blob->activeSelf());
    GameObject* bar = shownBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->tag(), "rebond");
    EXPECT_EQ(bar->get<Rigidbody>()->constraints(), constraint::kFreezeAll);
    EXPECT_EQ(bar->get<Sprite>()->color, (Color{0, 0, 0, 1}));
    EXPECT_TRUE(bar->get<solidEncre>()->barAcier->drawn());
    EXPECT_FALSE(bar->get<solidEncre>()->Box->drawn());
    // This component squares and shrinks a bar, so it must be off for a steel bar to keep its
    // length.
    EXPECT_FALSE(bar->get<solidEncre>()->enabled());
    // The count runs upwards, so a negative start is extra life. The contact came from outside a
    // step, so nothing has been counted yet, unlike for the crate below.
    EXPECT_EQ(bar->get<DestroyInTime>()->time, -Encre::kSteelExtraLife);
    // Along the line from the bristles to the blob.
    const Vec2 a = ink->encreOrigin->position().xy(), b = blob->position().xy();
    // The bar is centred between the two ends and scaled to their distance: from (0, 0) to (6, 8)
    // it would sit at (3, 4) with an x scale of 10.
    EXPECT_LT(distance(bar->position().xy(), (a + b) * 0.5f), 1e-3f);
    EXPECT_NEAR(bar->localScale().x, distance(a, b), 1e-3f);
  } else {
    EXPECT_TRUE(blob->activeSelf()) << "passes on";
    EXPECT_TRUE(blob->get<Collider>()->enabled());
  }
}

// The last row shows that layer 10 alone does not make steel, and the mur row that its tag is
// enough on layer 0. The Untagged rows differ only in layer, 16 against 10, so the layer can
// decide on a leash.
INSTANTIATE_TEST_SUITE_P(
    Surfaces, InkMeetsTest,
    ::testing::Values(MeetCase{"membre", 11, Encre::kLeash}, MeetCase{"arme", 12, Encre::kLeash},
                      MeetCase{"Untagged", 16, Encre::kLeash}, MeetCase{"sol", 10, Encre::kSteel},
                      MeetCase{"mur", 0, Encre::kSteel}, MeetCase{"Untagged", 10, Encre::kFlying}),
    [](const auto& param) {
      // The tag alone would give two cases the same name, which gtest rejects, so the layer is
      // added.
      return std::string(param.param.tag) + "_layer" + std::to_string(param.param.layer);
    });

// Layer 12 is where the arme case gets a leash; here the other object carries an Encre of its own
// and the ink flies on.
TEST_F(PinceauTest, AnotherBlobIsNoLeash) {
  GameObject& other = thing("Untagged", 12);
  other.add<Encre>();
  blobAged(5);
  meet(other);
  EXPECT_EQ(ink->state, Encre::kFlying);
}

TEST_F(PinceauTest, MeetingNothingForThirtyStepsTheInkFallsAsACrate) {
  blobAged(Encre::kCrateAt);
  EXPECT_EQ(ink->state, Encre::kCrate);
  EXPECT_FALSE(blob->activeSelf());
  GameObject* bar = shownBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->tag(), "arme");
  EXPECT_EQ(bar->get<Rigidbody>()->constraints(), constraint::kNone);
  EXPECT_EQ(bar->get<Sprite>()->color, (Color{0, 1, 1, 1}));
  // Enabled here and disabled on a steel bar: the crate goes on to square itself and shrink.
  EXPECT_TRUE(bar->get<solidEncre>()->enabled());
  EXPECT_TRUE(bar->get<solidEncre>()->Box->drawn());
  // Set to −30 when shown in the blob's step, then counted once in it.
  EXPECT_EQ(bar->get<DestroyInTime>()->time, -Encre::kCrateExtraLife + 1);
}

// The pool is fixed. With its bars all in use the ink still ends and plays its sound, but no bar
// is added to the pool.
TEST_F(PinceauTest, WithEveryBarOutTheInkVanishesWithItsSoundAndNoBar) {
  for (ObjectRef& b : ink->Solid) b->setActive(true);
  GameObject& wall = thing("mur", 10, false);
  const int sounds = duel.played(ink->PowerAbilitySolid);
  blobAged(5);
  meet(wall);
  EXPECT_FALSE(blob->activeSelf());
  EXPECT_EQ(duel.played(ink->PowerAbilitySolid), sounds + 1);
  EXPECT_EQ(ink->Solid.size(), static_cast<size_t>(pinceau_rig::kBars));
}

TEST_F(PinceauTest, TheLeashPullsTheWayTheOwnerMovesAndLetsGoAtItsEnd) {
  GameObject& other = thing("membre", 11);
  blobAged(5);
  meet(other);
  Rigidbody& caught = *other.get<Rigidbody>();
  auto* owner = duel.blue.steering->get<PlayerDirection>();
  // The owner's steering moves on the stick; with it pushed up, the
  // caught body is pulled up.
  duel.stick(0, Vec2{0.0f, 0.25f});
  for (int i = 0; i < 5; ++i) w.fixedStep();
  // Asserted first, so that a failure in the steering is not mistaken for a leash that does not
  // pull. The caught body has no gravity, so its upward speed has to come from the leash.
  ASSERT_GT(owner->direction.y, 0.0f);
  EXPECT_GT(caught.velocity().y, 0.5f);
  // Hidden, the caught object ends the leash: the blob hides, the brush
  // lets go.
  other.setActive(false);
  w.fixedStep();
  EXPECT_FALSE(blob->activeSelf());
  EXPECT_FALSE(leash()->enabled());
  EXPECT_EQ(leash()->connectedBody(), nullptr);
  EXPECT_FALSE(ink->CorpsGrab);
}

TEST_F(PinceauTest, TheLeashLivesLongerTheLongerTheLine) {
  GameObject& other = thing("membre", 11);
  blobAged(5);
  const int before = blob->get<DestroyInTime>()->time;
  meet(other);
  // A lower count means a longer life. The length is cut to a whole number before doubling, so a
  // line of 12.7 gains 24 steps, not 25.
  EXPECT_EQ(blob->get<DestroyInTime>()->time, before - 2 * static_cast<int>(ink->lineLength()));
}

TEST_F(PinceauTest, PuttingTheBrushAwayOrThrowingAgainReleasesTheLeash) {
  GameObject& other = thing("membre", 11);
  blobAged(5);
  meet(other);
  ASSERT_TRUE(leash()->enabled());
  brushObject->setActive(false);
  EXPECT_FALSE(blob->activeSelf());
  EXPECT_FALSE(leash()->enabled());

  brushObject->setActive(true);
  blobAged(5);
  meet(other);
  // Confirms the second leash before the throw, so that the flying state afterwards is a real
  // change.
  ASSERT_EQ(ink->state, Encre::kLeash);
  throwBlob();
  EXPECT_EQ(ink->state, Encre::kFlying) << "a new throw restarts the blob";
  EXPECT_FALSE(leash()->enabled());
}

struct SquareCase {
  float length;
  float lowest;  // where it settles, within these
  float highest;
};

class CrateShapeTest : public ::testing::TestWithParam<SquareCase> {};

// One step on a bar 7 by 1 takes the gap from 6 to 3. At a halving per step even the 14 of the
// longest case is below a tenth after eight steps (14 / 256 is about 0.055), so 60 more steps
// leave ample room for the shrinking.
TEST_P(CrateShapeTest, ABarSquaresItselfThenShrinksToFive) {
  World w;
  GameObject& o = w.create("solidEncre");
  auto& shape = o.add<solidEncre>();
  EXPECT_FLOAT_EQ(shape.DimChanger, 0.5f);
  o.setLocalScale({GetParam().length, 1.0f, 1.0f});
  const float gap0 = GetParam().length - 1.0f;
  w.fixedStep();
  EXPECT_NEAR(o.localScale().x - o.localScale().y, gap0 / 2.0f, 1e-4f) << "the gap halves";
  for (int i = 0; i < 60; ++i) w.fixedStep();
  const Vec3 s = o.localScale();
  EXPECT_LE(std::fabs(s.x - s.y), 0.1f) << "square, to a tenth";
  EXPECT_GE(s.x, GetParam().lowest);
  EXPECT_LE(s.x, GetParam().highest);
}

// Length 7 settles near 4 and length 3 near 2, both under the limit of 5. Length 15 squares at 8
// and is then cut by halves of a unit, so it ends between 4.5 and 5. The windows leave room for
// the remaining gap.
INSTANTIATE_TEST_SUITE_P(Lengths, CrateShapeTest,
                         // (L + 1) / 2, shrunk by halves of a unit while above 5.
                         ::testing::Values(SquareCase{7.0f, 3.95f, 4.1f},
                                           SquareCase{15.0f, 4.5f, 5.0f},
                                           SquareCase{3.0f, 1.95f, 2.1f}));

}  // namespace
}  // namespace fm
