// The lock icons: every 0.2 s, on the customisation screen, each side's
// icon shows exactly while its drawn preview is locked.
#include "skins/skin_manager.h"

#include <gtest/gtest.h>

#include "skin_fixture.h"
#include "skins/add_skin.h"

namespace fm {
namespace {

using skintest::MenuWorld;
using skintest::picture;

// A menu with numbered pictures on both sides, two icons and the manager that switches them. The
// pointers are null and the lists empty until build() has run.
struct LockIcons : ::testing::Test {
  MenuWorld m;
  GameObject* blueIcon = nullptr;
  GameObject* redIcon = nullptr;
  std::vector<GameObject*> blue, red;
  // Has to be changed before build(), which reads it while loading.
  int redCount = 6;

  void build() {
    m.load([this](World& w) {
      // Blue 0 and 1 are open and the rest locked; on the red side only 3 is open. A picture's
      // place in the list equals its number.
      for (int i = 0; i < 6; ++i) blue.push_back(&picture(w, false, i, i < 2));
      for (int i = 0; i < redCount; ++i) red.push_back(&picture(w, true, i, i == 3));
      blueIcon = &w.create("VerrouBleu");
      redIcon = &w.create("VerrouRouge");
      // Both icons start hidden, so an icon seen later was switched on by a beat.
      blueIcon->setActive(false);
      redIcon->setActive(false);
      auto& sm = w.create("SkinManager").add<SkinManager>();
      sm.VerrouBleu = ObjectRef(blueIcon);
      sm.VerrouRouge = ObjectRef(redIcon);
    });
    m.gm().CharCustomize = true;
  }
  // What the menu redraw does: one drawn picture per side.
  void select(int b, int r) {
    for (std::size_t i = 0; i < blue.size(); ++i)
      blue[i]->get<Sprite>()->setDrawn(static_cast<int>(i) == b);
    for (std::size_t i = 0; i < red.size(); ++i)
      red[i]->get<Sprite>()->setDrawn(static_cast<int>(i) == r);
  }
  SkinManager& manager() { return *m.w.find("SkinManager")->get<SkinManager>(); }
};

TEST_F(LockIcons, TheIconsFollowTheDrawnPicturesOnTheFifthOfASecondBeat) {
  build();
  select(4, 1);  // both locked
  m.steps(9);    // 0.18 s: no beat yet
  EXPECT_FALSE(blueIcon->activeSelf());
  EXPECT_FALSE(redIcon->activeSelf());
  // Eleven frames make 0.22 s, just past the first beat.
  m.steps(2);
  EXPECT_TRUE(blueIcon->activeSelf());
  EXPECT_TRUE(redIcon->activeSelf());

  select(1, 3);  // both unlocked now
  m.steps(10);
  EXPECT_FALSE(blueIcon->activeSelf());
  EXPECT_FALSE(redIcon->activeSelf());

  // One side locked and the other open shows that the icons are decided separately.
  select(5, 3);
  m.steps(10);
  EXPECT_TRUE(blueIcon->activeSelf());
  EXPECT_FALSE(redIcon->activeSelf());
}

TEST_F(LockIcons, EachBeatAsksForARedrawAndTheGatheredNumbersAreKept) {
  build();
  m.gm().SkinNumber = 8380417;
  m.steps(1);
  // Cleared after the first frame, so that if the flag is set at the end, a beat has set it.
  m.gm().ResetMenuScreen = false;
  m.steps(6);  // 0.14 s: gathered, no beat yet
  EXPECT_EQ(manager().skinB.size(), 6u);
  EXPECT_EQ(manager().skinR.size(), 6u);
  // Six pictures give 5, the last number and not the count.
  EXPECT_EQ(manager().SkinAssetNumber, 5);
  EXPECT_EQ(manager().SkinMaskNumber, 8380417);
  // 8380417 lies between 4194304, which is 1 << 22, and 8388608, so the highest power of two not
  // above it is 1 << 22.
  EXPECT_EQ(manager().limitNumber, 1 << 22);
  EXPECT_FALSE(m.gm().ResetMenuScreen);
  m.steps(4);
  EXPECT_TRUE(m.gm().ResetMenuScreen);
}

TEST_F(LockIcons, OffTheCustomisationScreenNoIconShows) {
  build();
  select(4, 1);
  m.steps(11);
  // Without seeing the icon on first, finding it hidden later would prove nothing.
  ASSERT_TRUE(blueIcon->activeSelf());
  m.gm().CharCustomize = false;
  m.steps(10);
  EXPECT_FALSE(blueIcon->activeSelf());
  EXPECT_FALSE(redIcon->activeSelf());
}

TEST_F(LockIcons, FewerRedPicturesThanBlueOnesAreReadSafely) {
  // Blue 5 is selected below while the red list ends at 1, so using the blue count or index on the
  // red list would read past its end.
  redCount = 2;
  build();
  select(5, 1);
  m.steps(11);
  EXPECT_TRUE(blueIcon->activeSelf());
  EXPECT_TRUE(redIcon->activeSelf());
}

TEST_F(LockIcons, AnUnlockHidesTheIconOnTheNextBeat) {
  build();
  select(4, 3);
  m.steps(11);
  ASSERT_TRUE(blueIcon->activeSelf());
  // Unlocking changes the picture's access but not the icon, which catches up on the next beat ten
  // frames later.
  ASSERT_TRUE(unlockSkin(m.w, kBlueSide, 4));
  m.steps(10);
  EXPECT_FALSE(blueIcon->activeSelf());
}

}  // namespace
}  // namespace fm
