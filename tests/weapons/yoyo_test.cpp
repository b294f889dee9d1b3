// The yo-yo on two real fighters: its blast and 50-step freeze, the
// string that always joins hand and yo-yo, the brake after striking a
// weapon, its colours, and the freeze let go when the match ends or the
// weapon is put away.
#include "weapons/melee/yoyo.h"

#include "melee_fixture.h"
#include "platform/render.h"
#include "settings/common_handler.h"
#include "weapons/explosion.h"
#include "weapons/melee/yoyo_rig.h"

namespace fm {
namespace {

using testing_melee::MeleeDuel;

// Each test arms one or both fighters with choose(), whose two numbers are blue's weapon and
// red's, 6 being the yo-yo, then takes the live component from the scene and drives it by stick,
// direct calls or whole steps. Cooldown is the clock that the firing tests share: firing sets it
// to kCooldown, and the yo-yo stays frozen while it is above kFrozenAbove. The freeze must also
// end early, at the match's end or when the weapon is switched off.
class YoyoTest : public MeleeDuel {
 protected:
  Yoyo& yoyo(bool isRed) {
    GameObject* o = w.find(isRed ? "Yoyo2" : "Yoyo1");
    EXPECT_NE(o, nullptr);
    return *o->get<Yoyo>();
  }
  // Exact equality, so the string must be redrawn from the current positions in every step, with
  // no lag behind hand or yo-yo.
  void expectStringJoins(Yoyo& y) {
    EXPECT_EQ(y.filDuYoyo->point(0), y.rb->position());
    EXPECT_EQ(y.filDuYoyo->point(1), y.Bras->position().xy());
  }
};

TEST_F(YoyoTest, SetUpAndReadyColoursOnBothSides) {
  choose(6, 6);
  for (bool isRed : {false, true}) {
    Yoyo& y = yoyo(isRed);
    EXPECT_FLOAT_EQ(y.KnockBack->magnitude(), 1030.0f);
    EXPECT_FLOAT_EQ(y.KnockBackTaille->radius(), 1.26f);
    // With no parent, the blast does not travel with the yo-yo.
    EXPECT_EQ(y.ExplosionYoyoCollider->parent(), nullptr);
    // Each side's push reaches one of the two layers only: blue's 11 but not 8, red's 8 but not
    // 11.
    EXPECT_TRUE(y.KnockBack->affectsLayer(isRed ? 8 : 11));
    EXPECT_FALSE(y.KnockBack->affectsLayer(isRed ? 11 : 8));
    EXPECT_EQ(y.TrailYOYO->startColor, isRed ? kRedReadyColor : kBlueReadyColor);
    EXPECT_EQ(y.ImageIsReady->color, isRed ? Yoyo::kRedCue : Yoyo::kBlueCue);
  }
}

TEST_F(YoyoTest, FiringSetsOffTheBlastAndFreezesTheYoyoForFiftySteps) {
  choose(6, 1);
  Yoyo& y = yoyo(false);
  warmUp(y);
  fire(y, 0, {1, 0.5f});
  EXPECT_EQ(played(Clip::Explosion), 1);
  EXPECT_EQ(y.Cooldown, Yoyo::kCooldown);
  EXPECT_EQ(y.yoyoPower, SlingWeapon::kPowerCount);
  EXPECT_TRUE(y.ExplosionYoyo->activeSelf());
  GameObject* blast = y.ExplosionYoyoCollider.get();
  EXPECT_TRUE(blast->activeSelf());
  EXPECT_LT(distance(blast->position().xy(), y.rb->position()), 0.5f);
  EXPECT_EQ(y.TrailYOYO->startColor, Color(1, 1, 1, 1));
  EXPECT_EQ(y.ImageIsReady->color, Yoyo::kFiredColor);
  EXPECT_EQ(y.rb->constraints(), constraint::kFreezeAll);
  // The stick cannot move it while it is frozen; the string follows.
  const Vec2 frozenAt = y.rb->position();
  stick(0, Vec2{-0.25f, 0.25f});
  // Stops one step short of the release, so the last pass still checks a frozen yo-yo and the
  // single step after it must free it.
  while (y.Cooldown > Yoyo::kFrozenAbove + 1) {
    w.stepFrame();
    ASSERT_LT(distance(y.rb->position(), frozenAt), 1e-3f) << "Cooldown " << y.Cooldown;
    expectStringJoins(y);
  }
  w.stepFrame();
  EXPECT_EQ(y.Cooldown, Yoyo::kFrozenAbove);
  EXPECT_EQ(y.rb->constraints(), constraint::kNone);
  steps(20);
  EXPECT_GT(distance(y.rb->position(), frozenAt), 0.3f) << "steered again";
  expectStringJoins(y);
  EXPECT_FALSE(y.ExplosionYoyo->activeSelf());
  EXPECT_FALSE(y.KnockBack->object().activeSelf()) << "the knock-back push is brief";
}

TEST_F(YoyoTest, StrikingAWeaponLeavesAboutAThirdAndAHalfOfTheSpeedThreeStepsLater) {
  choose(6, 1);
  Yoyo& y = yoyo(false);
  steps(5);
  // With gravity and drag off, only the brake can change the speed.
  y.rb->setGravityScale(0.0f);
  y.rb->setDrag(0.0f);
  GameObject& blade = w.create("blade");
  blade.setTag("arme");
  auto& col = blade.add<BoxCollider>();
  Contact c;
  c.other = &col;
  c.otherObject = &blade;
  y.rb->setVelocity({2.0f, 0.0f});
  // The contact is built by hand and passed straight in, so no real collision adds its own
  // impulse.
  y.onContactBegin(c);
  EXPECT_EQ(y.stopCounter, 3);
  EXPECT_NEAR(y.rb->velocity().x, 2.0f / 1.3f, 1e-4f);
  steps(3);
  // The hit divides by 1.3 and each of the three steps by 1.4: 2.0 becomes 1.54, then 1.10, 0.78
  // and 0.56.
  EXPECT_NEAR(y.rb->velocity().length(), 2.0f / (1.3f * 1.4f * 1.4f * 1.4f), 0.03f);
  EXPECT_EQ(y.stopCounter, 0);
}

TEST_F(YoyoTest, AFrozenYoyoLetsGoWhenTheMatchEnds) {
  choose(6, 6);
  Yoyo& y = yoyo(true);
  warmUp(y);
  fire(y, 1, {-1, 0.5f});
  steps(5);
  ASSERT_EQ(y.rb->constraints(), constraint::kFreezeAll);
  CommonHandler::Instance().invokeEndGame();
  EXPECT_EQ(y.rb->constraints(), constraint::kNone);
  // Cooldown is still in the frozen range here, so this step shows that the yo-yo's own update
  // does not freeze it again.
  w.stepFrame();
  EXPECT_EQ(y.rb->constraints(), constraint::kNone) << "and stays free";
  // Gone with its scene, it leaves no entry behind.
  const size_t before = CommonHandler::Instance().endGameHandle.size();
  w.destroy(y.object());
  w.stepFrame();
  EXPECT_LT(CommonHandler::Instance().endGameHandle.size(), before);
  // A leftover entry would now call into the destroyed yo-yo.
  CommonHandler::Instance().invokeEndGame();
}

TEST_F(YoyoTest, AFrozenYoyoPutAwayComesBackFree) {
  choose(6, 1);
  Yoyo& y = yoyo(false);
  warmUp(y);
  fire(y, 0, {1, 0});
  y.object().setActive(false);
  // Checked before any step: switching off must itself lift the freeze.
  EXPECT_EQ(y.rb->constraints(), constraint::kNone);
  y.object().setActive(true);
  w.stepFrame();
  EXPECT_EQ(y.rb->constraints(), constraint::kNone);
}

TEST_F(YoyoTest, TheComputerFiresTheRedYoyo) {
  computerPlaysRed();
  choose(1, 6);
  Yoyo& y = yoyo(true);
  computerFires(y);
  EXPECT_EQ(y.Cooldown, Yoyo::kCooldown);
  EXPECT_TRUE(y.ExplosionYoyoCollider->activeSelf());
}

}  // namespace
}  // namespace fm
