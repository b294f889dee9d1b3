// The skin collection: locks restored from the stored keys, per-side
// unlocks after a granted rewarded video, the lock panel's double unlock,
// and the checks the start of a match runs.
#include "skins/add_skin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skin_fixture.h"

namespace fm {
namespace {

using skintest::MenuWorld;
using skintest::picture;
using skintest::pictureOf;

// Both sides' pictures 0..28, in the given order per side.
void pictures(World& w, const std::vector<int>& blueOrder, const std::vector<int>& redOrder) {
  // The flag picks the side, false for blue and true for red. The order is a parameter because the
  // restore of the low red skins depends on the order in which the pictures were made.
  for (int n : blueOrder) picture(w, false, n);
  for (int n : redOrder) picture(w, true, n);
}

std::vector<int> increasing() {
  std::vector<int> v;
  for (int i = 0; i < kSkinCount; ++i) v.push_back(i);
  return v;
}
std::vector<int> decreasing() {
  std::vector<int> v;
  for (int i = kSkinCount - 1; i >= 0; --i) v.push_back(i);
  return v;
}

// Tests reach the component through AddSkin::Instance once the scene is loaded, so the object
// itself is seldom needed.
GameObject& addSkinObject(World& w) {
  GameObject& o = w.create("AddSkin");
  o.add<AddSkin>();
  return o;
}

TEST(AddSkinRestore, EveryStoredUnlockComesBackTheHighestIncluded) {
  MenuWorld m;
  // Unlocked: every third skin and the last one; some others stored as 0,
  // the rest absent.
  auto unlocked = [](int i) { return i % 3 == 0 || i == kSkinCount - 1; };
  // The keys are written before the load because the restore reads them while the scene starts.
  for (int i = 0; i < kSkinCount; ++i) {
    if (unlocked(i)) m.prefs().setInt(keys::playerSkin(1, i), 1);
    // With 29 skins this stores 0 for 1, 5, 13, 17 and 25, while 9 and 21 are multiples of three
    // and already stored as 1. A stored 0 and a missing key must both come back as locked.
    if (!unlocked(i) && i % 4 == 1) m.prefs().setInt(keys::playerSkin(1, i), 0);
  }
  m.load([](World& w) {
    pictures(w, increasing(), {});
    // A scene that marks everything unlocked is overwritten by the store.
    for (SkinBleu* s : w.all<SkinBleu>(true)) s->Accessible = true;
    addSkinObject(w);
  });
  AddSkin* add = AddSkin::Instance.get();
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add->skinB.size(), static_cast<std::size_t>(kSkinCount));
  for (int i = 0; i < kSkinCount; ++i)
    EXPECT_EQ(pictureOf<SkinBleu>(m.w, i)->Accessible, unlocked(i)) << i;
}

TEST(AddSkinRestore, RedLowSkinsFollowTheOrderOfThePictures) {
  struct Case {
    const char* name;
    std::vector<int> order;
    std::vector<int> stored;    // red skins stored as unlocked
    std::vector<int> unlocked;  // expected
  };
  const std::vector<Case> cases = {
      // Walking 0..i frees every low number passed on the way.
      {"increasing", increasing(), {}, {0, 1, 2, 3, 4}},
      {"increasing, stored 9", increasing(), {9}, {0, 1, 2, 3, 4, 9}},
      // Found at once: the store decides, also for the low ones.
      {"decreasing", decreasing(), {}, {}},
      {"decreasing, stored 2 and 20", decreasing(), {2, 20}, {2, 20}},
  };
  for (const Case& c : cases) {
    // Each case gets its own store, or the keys 2 and 20 of one case would unlock pictures in
    // another.
    MenuWorld m;
    for (int n : c.stored) m.prefs().setInt(keys::playerSkin(2, n), 1);
    m.load([&](World& w) {
      pictures(w, {}, c.order);
      addSkinObject(w);
    });
    // Every number is compared, so a skin unlocked without reason fails just as a missing one
    // does.
    for (int i = 0; i < kSkinCount; ++i) {
      const bool want = std::find(c.unlocked.begin(), c.unlocked.end(), i) != c.unlocked.end();
      EXPECT_EQ(pictureOf<SkinRouge>(m.w, i)->Accessible, want) << c.name << " skin " << i;
    }
  }
}

TEST(AddSkinUnlock, AGrantedVideoUnlocksTheShownSkinOfOneSideOnly) {
  for (bool red : {false, true}) {
    MenuWorld m;
    m.load([](World& w) {
      pictures(w, increasing(), decreasing());
      addSkinObject(w);
    });
    AddSkin& add = *AddSkin::Instance;
    // Both sides show the same number, so an unlock that reached the wrong side, or both, would be
    // seen.
    add.currentSkin1 = 7;
    add.currentSkin2 = 7;
    if (red)
      add.AddSkin2Button();
    else
      add.AddSkin1Button();
    ASSERT_EQ(m.host->pendingRewards().size(), 1u);
    // The request names the object's id, the method to call back and the component that has it,
    // joined by commas. Renaming a callback or the class therefore means changing this string too.
    const std::string want = std::to_string(add.object().id()) +
                             (red ? ",AddSkin2CallBack,AddSkin" : ",AddSkin1CallBack,AddSkin");
    EXPECT_EQ(m.host->pendingRewards().front(), want);
    // Nothing changes until the host reports the video watched.
    m.steps(3);
    EXPECT_FALSE(pictureOf<SkinBleu>(m.w, 7)->Accessible);
    EXPECT_FALSE(pictureOf<SkinRouge>(m.w, 7)->Accessible);
    EXPECT_FALSE(m.prefs().hasKey(keys::playerSkin(red ? 2 : 1, 7)));

    ASSERT_TRUE(m.grant());
    EXPECT_EQ(pictureOf<SkinBleu>(m.w, 7)->Accessible, !red);
    EXPECT_EQ(pictureOf<SkinRouge>(m.w, 7)->Accessible, red);
    EXPECT_EQ(m.prefs().getInt(keys::playerSkin(red ? 2 : 1, 7)), 1);
    // The other side's key must be absent altogether, not merely stored as 0.
    EXPECT_FALSE(m.prefs().hasKey(keys::playerSkin(red ? 1 : 2, 7)));
    EXPECT_EQ(m.w.services().log.count("匹配成功"), 1);
  }
}

TEST(AddSkinUnlock, TheUnlockIsThereAgainAfterTheMenuReloads) {
  MenuWorld m;
  // Loading scene 0 runs this build again, so the reloaded pictures know nothing of the unlock
  // except through the store.
  auto build = [](World& w) {
    pictures(w, increasing(), increasing());
    addSkinObject(w);
  };
  m.load(build);
  // Red pictures in increasing order free 0 to 4 without a key, so the test takes 12, which can
  // only come back from the store.
  AddSkin::Instance->currentSkin2 = 12;
  AddSkin::Instance->AddSkin2Button();
  ASSERT_TRUE(m.grant());
  m.w.loadSceneNow(0);  // the menu again: new pictures, same store
  // The reload makes a new AddSkin, so Instance is read again rather than kept from before.
  ASSERT_NE(AddSkin::Instance.get(), nullptr);
  EXPECT_TRUE(pictureOf<SkinRouge>(m.w, 12)->Accessible);
  EXPECT_FALSE(pictureOf<SkinRouge>(m.w, 13)->Accessible);
  EXPECT_FALSE(pictureOf<SkinBleu>(m.w, 12)->Accessible);
}

TEST(AddSkinUnlock, ACallbackForASkinWithoutPictureChangesNothing) {
  MenuWorld m;
  m.load([](World& w) {
    picture(w, false, 3);
    addSkinObject(w);
  });
  // The only picture is blue 3. The video for 20 is granted all the same, but the callback finds
  // no picture and must neither store a key nor log a success.
  AddSkin::Instance->currentSkin1 = 20;
  AddSkin::Instance->AddSkin1Button();
  ASSERT_TRUE(m.grant());
  EXPECT_FALSE(m.prefs().hasKey(keys::playerSkin(1, 20)));
  EXPECT_FALSE(pictureOf<SkinBleu>(m.w, 3)->Accessible);
  EXPECT_EQ(m.w.services().log.count("匹配成功"), 0);
}

TEST(LockSkinPanelUnlock, StoresBothSelectedSkinsAndCloses) {
  MenuWorld m;
  GameObject* panelObject = nullptr;
  m.load([&](World& w) {
    pictures(w, increasing(), decreasing());
    // This scene gets no AddSkin, whose restore would lock 9 again for want of a stored key.
    pictureOf<SkinBleu>(w, 9)->Accessible = true;  // only the red one is locked
    GameObject& p = w.create("LockSkinPanel");
    p.add<LockSkinPanel>();
    panelObject = &p;
  });
  LockSkinPanel& panel = *panelObject->get<LockSkinPanel>();
  panel.currentSkin1 = 9;
  panel.currentSkin2 = 15;
  panel.LockNewSkin();
  ASSERT_EQ(m.host->pendingRewards().size(), 1u);
  // Only the tail is compared, since the object's id stands in front of it.
  EXPECT_NE(m.host->pendingRewards().front().find(",LockNewSkinCallBack,LockSkinPanel"),
            std::string::npos);
  ASSERT_TRUE(m.grant());
  EXPECT_TRUE(pictureOf<SkinBleu>(m.w, 9)->Accessible);
  EXPECT_TRUE(pictureOf<SkinRouge>(m.w, 15)->Accessible);
  // Blue 9 was open before but had no key: the panel stores both selected skins, whichever of them
  // was locked.
  EXPECT_EQ(m.prefs().getInt(keys::playerSkin(1, 9)), 1);
  EXPECT_EQ(m.prefs().getInt(keys::playerSkin(2, 15)), 1);
  EXPECT_FALSE(panelObject->activeSelf());
  // Unlike the single unlocks of AddSkin, the panel's unlock does not write this log line.
  EXPECT_EQ(m.w.services().log.count("匹配成功"), 0);
}

TEST(SkinChecks, SkinLockedReadsTheLastPictureOfTheNumber) {
  MenuWorld m;
  m.load([](World& w) {
    picture(w, false, 4, true);
    picture(w, false, 4, false);  // the last of number 4 decides
    picture(w, false, 5, false);
    picture(w, false, 5, true);
    picture(w, true, 4, true);
  });
  struct Case {
    int side, num;
    bool locked;
  };
  // Locked is the answer whenever no picture matches, be it for a missing number such as red 5 or
  // for a side such as 0 or 3. A caller therefore cannot tell a missing picture from a locked one.
  for (const Case& c : std::vector<Case>{{kBlueSide, 4, true},
                                         {kBlueSide, 5, false},
                                         {kRedSide, 4, false},
                                         {kRedSide, 5, true},  // no red picture 5
                                         {kBlueSide, 28, true},
                                         {0, 4, true},
                                         {3, 4, true}})
    EXPECT_EQ(skinLocked(m.w, c.side, c.num), c.locked) << c.side << "/" << c.num;
}

TEST(SkinChecks, TheStartShowsTheLockPanelWhenEitherSelectedSkinIsLocked) {
  struct Case {
    bool blueOpen, redOpen;
  };
  for (const Case& c : std::vector<Case>{{true, true}, {false, true}, {true, false}}) {
    MenuWorld m;
    GameObject* panelObject = nullptr;
    m.load([&](World& w) {
      picture(w, false, 6, c.blueOpen);
      picture(w, true, 8, c.redOpen);
      GameObject& p = w.create("LockSkinPanel");
      p.add<LockSkinPanel>();
      // The panel starts hidden, so its state afterwards tells whether the check opened it.
      p.setActive(false);
      panelObject = &p;
    });
    GameManager& gm = m.gm();
    gm.lockSkinPanel = ObjectRef(panelObject);
    gm.AccesorieB = 6;
    gm.AccesorieR = 8;
    const bool go = checkSelectedSkins(m.w, gm);
    EXPECT_EQ(go, c.blueOpen && c.redOpen);
    EXPECT_EQ(panelObject->activeSelf(), !go);
    LockSkinPanel& panel = *panelObject->get<LockSkinPanel>();
    // The selection is handed to the panel in every case, also when both skins are open and the
    // panel stays hidden.
    EXPECT_EQ(panel.currentSkin1, 6);
    EXPECT_EQ(panel.currentSkin2, 8);
  }
}

TEST(SkinChecks, OnlyDrawnShownMarkedPicturesMustBeUnlocked) {
  MenuWorld m;
  GameObject* hiddenLocked = nullptr;
  GameObject* drawnLocked = nullptr;
  m.load([&](World& w) {
    picture(w, false, 1, true, true);
    picture(w, false, 2, false, false);  // not drawn
    hiddenLocked = &picture(w, true, 3, false, true);
    hiddenLocked->setActive(false);
    drawnLocked = &picture(w, true, 4, false, true);
    drawnLocked->setActive(false);
  });
  // Three pictures are locked here, yet none counts: 2 is not drawn, and 3 and 4 are drawn but
  // inactive. Activating 4 alone is enough to turn the answer.
  EXPECT_TRUE(visibleSkinsAccessible(m.w));
  drawnLocked->setActive(true);
  EXPECT_FALSE(visibleSkinsAccessible(m.w));
}

}  // namespace
}  // namespace fm
