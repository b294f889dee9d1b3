// Every sound player follows the one volume setting; the settings
// panel's switch and the overlay's button change it.
#include "menu/sound.h"

#include <gtest/gtest.h>

#include "menu_fixture.h"
#include "settings/common_handler.h"

namespace fm {
namespace {

struct Players {
  World w;
  GameManager* gm = nullptr;
  AudioSource* effects = nullptr;
  AudioSource* music = nullptr;
  SoundMusic* musicFollower = nullptr;
  Players() {
    GameObject& o = w.create("GameManager");
    gm = &o.add<GameManager>();
    GameObject& fx = w.create("SoundEffect");
    effects = &fx.add<AudioSource>();
    fx.add<Sound>().source = Ref<AudioSource>(effects);
    GameObject& tune = w.create("Musique");
    music = &tune.add<AudioSource>();
    musicFollower = &tune.add<SoundMusic>();
    musicFollower->source = Ref<AudioSource>(music);
    musicFollower->VolumexD = 4.0f;
  }
};

TEST(SoundFollowers, EveryFrameThePlayersTakeTheVolume) {
  Players p;
  p.gm->Volume = 0.6f;
  p.w.stepFrame();
  EXPECT_FLOAT_EQ(p.effects->volume, 0.6f);
  EXPECT_FLOAT_EQ(p.music->volume, 0.15f);
  p.gm->Volume = 0.0f;
  p.w.stepFrame();
  EXPECT_FLOAT_EQ(p.effects->volume, 0.0f);
  EXPECT_FLOAT_EQ(p.music->volume, 0.0f);
  // A muted player plays nothing.
  p.w.services().audio->clearPlayed();
  p.effects->playOneShot(Clip::Hit);
  EXPECT_TRUE(p.w.services().audio->played().empty());
}

TEST(SoundFollowers, TheyFindTheSettingsThroughTheObjectGameManager) {
  Players p;
  p.w.stepFrame();
  Sound* s = p.w.find("SoundEffect")->get<Sound>();
  EXPECT_EQ(s->Manager.get(), p.w.find("GameManager"));
}

TEST(SoundFollowers, AMusicDivisorOfZeroLeavesTheMusicAtTheVolume) {
  Players p;
  p.musicFollower->VolumexD = 0.0f;
  p.gm->Volume = 0.5f;
  p.w.stepFrame();
  EXPECT_FLOAT_EQ(p.music->volume, 0.5f);
}

using menu_test::MenuRun;

TEST(SoundSettings, MutingWithTheOverlayButtonSilencesEveryPlayerWithinAFrame) {
  MenuRun m;
  m.tap("Player1");
  m.tap("Son");  // the touch's frame, then one more
  EXPECT_TRUE(m.gm().SoundStop->activeSelf());
  EXPECT_FLOAT_EQ(m.find("Main Camera")->get<AudioSource>()->volume, 0.0f);
  EXPECT_FLOAT_EQ(m.find("SoundEffect")->get<AudioSource>()->volume, 0.0f);
  m.clear();
  m.tap("WeaponBlue+");
  EXPECT_TRUE(m.played().empty());
  m.tap("Son");
  EXPECT_FALSE(m.gm().SoundStop->activeSelf());
  EXPECT_FLOAT_EQ(m.gm().Volume, m.gm().VolumeMax);
  m.tap("WeaponBlue+");
  ASSERT_EQ(m.played().size(), 1u);
  EXPECT_FLOAT_EQ(m.played()[0].volume, 0.2f);
}

TEST(SoundSettings, ThePanelSwitchTurnsSoundOffAndOnAtTheStoredFullVolume) {
  MenuRun m;
  CommonHandler::Instance().VolumeMax = 0.8f;
  m.tap("Reglages");
  ASSERT_TRUE(m.shown("Son Actif"));
  ASSERT_FALSE(m.shown("Son Coupe"));
  m.clear();
  m.tap("Son Actif");  // shown while sound is on: turns it off
  EXPECT_FLOAT_EQ(m.gm().Volume, 0.0f);
  EXPECT_FALSE(m.shown("Son Actif"));
  EXPECT_TRUE(m.shown("Son Coupe"));
  EXPECT_EQ(m.notifications(), std::vector<std::string>{"SetSound"});
  m.clear();
  m.tap("Son Coupe");
  EXPECT_FLOAT_EQ(m.gm().Volume, 0.8f);
  EXPECT_TRUE(m.shown("Son Actif"));
  EXPECT_FALSE(m.shown("Son Coupe"));
  EXPECT_EQ(m.notifications(), std::vector<std::string>{"SetSound"});
  EXPECT_TRUE(m.world().services().log.containsText("0.8"));
}

// The two controls show the one setting, whichever changed it last.
TEST(SoundSettings, TheSwitchAndTheOverlayButtonShowTheOneSetting) {
  MenuRun m;
  m.tap("Reglages");
  m.tap("Son Actif");  // off through the switch
  m.tap("Fermer");
  ASSERT_FLOAT_EQ(m.gm().Volume, 0.0f);
  EXPECT_TRUE(m.gm().SoundStop->activeSelf());  // the speaker shows it muted
  // So the speaker's next press turns sound on, as it shows.
  m.tap("Son");
  EXPECT_FLOAT_EQ(m.gm().Volume, m.gm().VolumeMax);
  EXPECT_FALSE(m.gm().SoundStop->activeSelf());
  m.tap("Son");  // off through the speaker
  ASSERT_FLOAT_EQ(m.gm().Volume, 0.0f);
  m.tap("Reglages");
  EXPECT_TRUE(m.shown("Son Coupe"));  // the switch shows it off
  EXPECT_FALSE(m.shown("Son Actif"));
  m.tap("Son Coupe");
  EXPECT_FLOAT_EQ(m.gm().Volume, m.gm().VolumeMax);
  EXPECT_FALSE(m.gm().SoundStop->activeSelf());
}

}  // namespace
}  // namespace fm
