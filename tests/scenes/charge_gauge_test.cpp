// The charge bar reads as a gauge: its frame shows while a charge builds
// and a glow comes when the jump is ready, both gone once it is spent.
#include <gtest/gtest.h>

#include <sstream>

#include "fighter/player_direction.h"
#include "platform/render.h"
#include "platform/runner.h"
#include "scenes/fighter_rig.h"
#include "scenes/scenes.h"

namespace fm {
namespace {

TEST(ChargeGauge, TheFrameShowsWhileChargingAndTheGlowWhenTheJumpIsReady) {
  RunnerOptions o;
  o.registerScenes = registerGameScenes;
  std::ostringstream out, err;
  ScriptRunner r(o, out, err);
  ASSERT_EQ(r.run("set GameManager GameManager OnePlayer false\nload 1\nstep 80"), 0) << err.str();
  GameObject* gauge = r.world().findIncludingHidden("Jauge d");
  ASSERT_NE(gauge, nullptr);
  ChargeGauge* look = gauge->get<ChargeGauge>();
  ASSERT_NE(look, nullptr);
  EXPECT_FALSE(look->track->drawn());
  EXPECT_FALSE(look->glow->drawn());
  ASSERT_EQ(r.run("stick right 0 0.25\nstep 20"), 0) << err.str();  // half a jump's charge
  EXPECT_TRUE(look->track->drawn());
  EXPECT_FALSE(look->glow->drawn());
  EXPECT_GT(look->fill, 0.3f);
  EXPECT_LT(look->fill, 0.8f);
  ASSERT_EQ(r.run("step 21"), 0) << err.str();  // full: the jump is ready
  EXPECT_GE(look->fill, 1.0f);
  EXPECT_TRUE(look->glow->drawn());
  ASSERT_EQ(r.run("release right\nstep 2"), 0) << err.str();
  EXPECT_FALSE(look->track->drawn());
  EXPECT_FALSE(look->glow->drawn());
}

}  // namespace
}  // namespace fm
