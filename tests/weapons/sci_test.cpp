// The saw on two real fighters: the bar five times longer for 85 steps
// and back, the saw's own object untouched, and a saw put away while
// stretched.
#include "weapons/melee/sci.h"

#include "melee_fixture.h"
#include "platform/render.h"
#include "weapons/melee/sci_rig.h"

namespace fm {
namespace {

using testing_melee::MeleeDuel;

class SciTest : public MeleeDuel {
 protected:
  SCi& saw(bool isRed) {
    GameObject* o = w.find(isRed ? "Scie2" : "Scie1");
    EXPECT_NE(o, nullptr);
    return *o->get<SCi>();
  }
  // The bar's world length along the saw, read from its collider.
  static float barReach(SCi& s) {
    GameObject* bar = s.object().child("Lame");
    return bar->lossyScale().y * bar->get<BoxCollider>()->size().y;
  }
};

TEST_F(SciTest, TheBarGrowsFiveTimesForEightyFiveStepsAndComesBack) {
  for (bool isRed : {false, true}) {
    SCOPED_TRACE(isRed ? "red" : "blue");
    // Both sides get their saw in one choice on the first pass. The red pass goes on in the same
    // duel, so sounds add up over the two passes.
    if (!isRed) choose(18, 18);
    SCi& s = saw(isRed);
    ASSERT_NE(w.find(isRed ? "Scie22" : "Scie11"), nullptr);
    warmUp(s);
    EXPECT_EQ(s.symboleUlt->color, isRed ? kRedReadyColor : kBlueReadyColor);
    // Taken before firing, so the later checks compare against the saw's own resting size.
    const float reach = barReach(s);
    const Vec3 teeth = s.object().child("Dents")->localScale();
    fire(s, isRed ? 1 : 0, {isRed ? -1.0f : 1.0f, 0});
    EXPECT_EQ(s.Cooldown, SCi::kCooldown);
    EXPECT_EQ(s.symboleUlt->color, Color(0, 0, 0, 1));
    EXPECT_NEAR(barReach(s), reach * 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(s.object().child("Dents")->localScale().y, teeth.y * 5.0f);
    EXPECT_FLOAT_EQ(s.object().child("Dents")->localScale().x, teeth.x);
    EXPECT_EQ(s.object().localScale(), Vec3(1, 1, 1)) << "the saw's own object keeps its scale";
    while (s.Cooldown > SCi::kShrinkAt + 1) w.stepFrame();
    // The wait ends with the countdown at kShrinkAt + 1, the last step at full stretch; the next
    // frame must bring the bar back.
    EXPECT_NEAR(barReach(s), reach * 5.0f, 1e-4f);
    w.stepFrame();
    EXPECT_NEAR(barReach(s), reach, 1e-5f) << "85 steps after firing";
    EXPECT_FLOAT_EQ(s.object().child("Dents")->localScale().y, teeth.y);
  }
  // One sound for each of the two firings; shrinking back adds none.
  EXPECT_EQ(played(Clip::Laser), 2);
}

TEST_F(SciTest, AStretchedSawPutAwayComesBackAtItsLength) {
  choose(18, 1);
  SCi& s = saw(false);
  warmUp(s);
  const float reach = barReach(s);
  fire(s, 0, {1, 0});
  ASSERT_TRUE(s.stretched());
  s.object().setActive(false);
  // No frame runs in between, so hiding the saw must itself restore the length.
  EXPECT_NEAR(barReach(s), reach, 1e-5f);
  s.object().setActive(true);
  while (s.Cooldown > 0) w.stepFrame();
  // The countdown has now passed the shrink point; dividing by five again there would leave a
  // fifth of the reach.
  EXPECT_NEAR(barReach(s), reach, 1e-5f) << "no second shrink at 135";
}

TEST_F(SciTest, TheComputerFiresTheRedSaw) {
  computerPlaysRed();
  choose(1, 18);
  SCi& s = saw(true);
  computerFires(s);
  EXPECT_EQ(s.Cooldown, SCi::kCooldown);
  EXPECT_TRUE(s.stretched());
}

}  // namespace
}  // namespace fm
