// The menu's redraw: weapon labels and previews, arena preview, the
// switch marks, outlines, stickman colours and costume previews; the
// return to the customisation screen; the way back from a match.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "match/end_panels.h"
#include "menu_fixture.h"
#include "menu/menu_markers.h"
#include "menu/menu_tables.h"
#include "skins/add_skin.h"
#include "skins/skin_side.h"

namespace fm::menu_test {
namespace {

// Drives the menu through MenuRun and checks what a redraw leaves in the scene: label text,
// colours, drawn sprites and which objects are active. A test either taps a control, whose second
// frame does the redraw, or writes GameManager fields directly and then calls redraw. drawnNumbers
// and shownArenas turn the scene into lists of numbers, so comparing with a one-element vector
// also proves that no second picture is showing. GameManager is the shared state, and the last
// three tests follow it through scene changes.
template <class Picture>
std::vector<int> drawnNumbers(World& w) {
  std::vector<int> out;
  for (Picture* p : w.template all<Picture>(false))
    if (const Sprite* s = p->object().template get<Sprite>(); s && s->drawn())
      out.push_back(p->num);
  return out;
}

// Unlike drawnNumbers, this tests no sprite: each preview that all(false) returns counts as shown.
std::vector<int> shownArenas(World& w) {
  std::vector<int> out;
  for (fm::map* m : w.all<fm::map>(false)) out.push_back(m->MapNum);
  return out;
}

// Redraws now (the next physics step) and returns.
void redraw(MenuRun& m) {
  // The flag only asks for a redraw and the step carries it out, so fields must be set before this
  // call and results read after it.
  m.gm().ResetMenuScreen = true;
  m.run("step 1");
}

TEST(MenuRedraw, TheWeaponArrowsWalkThroughEveryLabelAtItsSize) {
  MenuRun m;
  m.tap("Player1");
  TextLabel* blue = m.find("Text B weapon")->get<TextLabel>();
  TextLabel* red = m.find("Text R weapon")->get<TextLabel>();
  EXPECT_EQ(blue->text, "随机");
  for (int num = 1; num <= kLastWeapon + 1; ++num) {
    m.tap("WeaponBlue+");
    m.tap("WeaponRed-");
    // Blue counts up from 0 and red counts down, both wrapping over 31 numbers: at num 1 they are
    // 1 and 30, at num 31 both are back at 0.
    const int b = num % (kLastWeapon + 1), r = (kLastWeapon + 1 - num) % (kLastWeapon + 1);
    // ASSERT rather than EXPECT: weaponLabel gives null for a number outside the table, and the
    // lines below read through its result.
    ASSERT_EQ(m.gm().weaponB, b);
    ASSERT_EQ(m.gm().weaponR, r);
    EXPECT_EQ(blue->text, weaponLabel(b)->text) << b;
    EXPECT_FLOAT_EQ(blue->size, weaponLabel(b)->smallFont ? 23.0f : 29.0f) << b;
    EXPECT_EQ(blue->color, Color(1, 1, 1, 1));
    EXPECT_EQ(red->text, weaponLabel(r)->text) << r;
    EXPECT_FLOAT_EQ(red->size, weaponLabel(r)->smallFont ? 23.0f : 29.0f) << r;
    // The side's picture of that weapon, and only it, is drawn.
    EXPECT_EQ(drawnNumbers<ArmeBleu>(m.world()), std::vector<int>{b});
    EXPECT_EQ(drawnNumbers<ArmeRouge>(m.world()), std::vector<int>{r});
  }
}

TEST(MenuRedraw, TheLongNamesAreTheOnesWrittenSmaller) {
  std::vector<int> small;
  for (int n = 0; n <= kLastWeapon; ++n)
    if (weaponLabel(n)->smallFont) small.push_back(n);
  // The loop runs upwards, so the list is in ascending order; a newly shortened name needs its
  // number inserted in place.
  EXPECT_EQ(small, (std::vector<int>{8, 10, 16, 18, 23, 25, 29, 30}));
  EXPECT_STREQ(weaponLabel(0)->text, "随机");
  EXPECT_STREQ(weaponLabel(14)->text, "武士刀");
  EXPECT_STREQ(weaponLabel(30)->text, "画笔");
  EXPECT_EQ(weaponLabel(-1), nullptr);
  EXPECT_EQ(weaponLabel(31), nullptr);
}

// 31 is one past the last weapon. The label keeps its earlier text but the picture does not stay:
// no blue weapon is drawn at all.
TEST(MenuRedraw, AWeaponNumberOutsideTheTableWritesNoLabel) {
  MenuRun m;
  m.tap("Player1");
  TextLabel* blue = m.find("Text B weapon")->get<TextLabel>();
  blue->text = "旧";
  m.gm().weaponB = 31;
  redraw(m);
  EXPECT_EQ(blue->text, "旧");
  EXPECT_TRUE(drawnNumbers<ArmeBleu>(m.world()).empty());
}

TEST(MenuRedraw, TheArenaPreviewFollowsTheArrowsAndSurvival) {
  MenuRun m;
  m.tap("Player1");
  EXPECT_EQ(shownArenas(m.world()), std::vector<int>{21});
  m.tap("map+");
  EXPECT_EQ(shownArenas(m.world()), std::vector<int>{22});
  // From 22, two steps down give 20, passing back through the starting 21.
  m.tap("map-");
  m.tap("map-");
  EXPECT_EQ(shownArenas(m.world()), std::vector<int>{20});
  // Survival overrides the chosen arena: preview -1 replaces 20 without an arrow being tapped.
  m.gm().Survival = true;
  redraw(m);
  EXPECT_EQ(shownArenas(m.world()), std::vector<int>{-1});
  // The caption names the arena.
  for (fm::map* p : m.world().all<fm::map>(false))
    EXPECT_EQ(p->object().child("Nom")->get<TextLabel>()->text, "生存");
}

// Each row sets both weapons and two flags, then lists the expected On and Off marks. With both
// weapons at 0 and no survival, exactly one mark is active, chosen by RandomSameWeapon. One fixed
// weapon, such as 3 against 0, clears both marks even with that flag on.
TEST(MenuRedraw, TheSameWeaponSwitchIsOfferedOnlyWhenBothSidesAreRandom) {
  MenuRun m;
  m.tap("Player2");
  struct Case {
    int b, r;
    bool same, survival;
    bool on, off;
  };
  for (const Case& c :
       {Case{0, 0, false, false, false, true}, Case{0, 0, true, false, true, false},
        Case{3, 0, true, false, false, false}, Case{0, 30, false, false, false, false},
        Case{0, 0, true, true, false, false}}) {
    // One run serves all the cases, so each round writes all four fields; otherwise a value from
    // the row before would carry over.
    m.gm().weaponB = c.b;
    m.gm().weaponR = c.r;
    m.gm().RandomSameWeapon = c.same;
    m.gm().Survival = c.survival;
    redraw(m);
    EXPECT_EQ(m.find("randomSame On")->activeSelf(), c.on) << c.b << " " << c.r;
    EXPECT_EQ(m.find("randomSame Off")->activeSelf(), c.off) << c.b << " " << c.r;
    // The whole row shows only where the switch means something.
    EXPECT_EQ(m.shown("Rangee Meme Arme"), c.b == 0 && c.r == 0 && !c.survival);
  }
}

// The marks are read with activeSelf, the object's own switch, so each must be turned off itself
// and not merely hidden by its row. The row is checked with shown, which takes its parents into
// account too.
TEST(MenuRedraw, HealthAndHandednessMarks) {
  MenuRun m;
  m.tap("Player1");
  m.gm().HealthBar = true;
  m.gm().LeftUser = true;
  redraw(m);
  EXPECT_TRUE(m.find("Vie On")->activeSelf());
  EXPECT_FALSE(m.find("Vie Off")->activeSelf());
  EXPECT_TRUE(m.find("Lefty")->activeSelf());
  EXPECT_FALSE(m.find("Righty")->activeSelf());
  m.tap("Left Handed Option");
  EXPECT_FALSE(m.find("Lefty")->activeSelf());
  EXPECT_TRUE(m.find("Righty")->activeSelf());
  m.gm().OnePlayer = false;  // two players: nobody picks a hand
  redraw(m);
  EXPECT_FALSE(m.find("Lefty")->activeSelf());
  EXPECT_FALSE(m.find("Righty")->activeSelf());
  EXPECT_FALSE(m.shown("Rangee Main"));
}

TEST(MenuRedraw, ABlackStickmanGetsAWhiteOutlineAndAnyOtherABlackOne) {
  MenuRun m;
  m.tap("Player1");
  Sprite* blue = m.find("Outline Bleu")->get<Sprite>();
  Sprite* red = m.find("Outline Rouge")->get<Sprite>();
  EXPECT_FALSE(blue->drawn());
  // Starts one short of black, so a single arrow tap reaches index 6.
  m.gm().player1Skin = 5;
  m.tap("skinB+");  // index 6: black
  m.tap("Outline Bleu");
  EXPECT_TRUE(blue->drawn());
  EXPECT_EQ(blue->color, Color(1, 1, 1, 1));
  m.tap("Outline Rouge");
  EXPECT_TRUE(red->drawn());
  EXPECT_EQ(red->color, Color(0, 0, 0, 1));
  // Nearly black is not black.
  m.gm().skinColor = {0, 0, 0, 0.99f};
  // Only the alpha differs from black here, 0.99 against 1, so the comparison takes in the alpha
  // too and the outline turns black.
  redraw(m);
  EXPECT_EQ(blue->color, Color(0, 0, 0, 1));
  // The same control works as a switch: the first tap drew the outline, this one removes it.
  m.tap("Outline Bleu");
  EXPECT_FALSE(blue->drawn());
}

TEST(MenuRedraw, TheStickmenTakeTheBodyColours) {
  MenuRun m;
  m.tap("Player1");
  m.gm().skinColor = {0.5f, 1, 0.5f, 1};
  m.gm().skinColor2 = {1, 0.7f, 1, 1};
  redraw(m);
  EXPECT_EQ(m.gm().Skin1.get(), m.find("Stick Bleu"));
  EXPECT_EQ(m.gm().Skin2.get(), m.find("Stick Jaune"));
  // getAll takes the sprites of the stickman object itself. Contour is a child with its own
  // sprite, so it can differ below while every sprite here must match.
  for (Sprite* s : m.find("Stick Bleu")->getAll<Sprite>())
    EXPECT_EQ(s->color, Color(0.5f, 1, 0.5f, 1));
  for (Sprite* s : m.find("Stick Jaune")->getAll<Sprite>())
    EXPECT_EQ(s->color, Color(1, 0.7f, 1, 1));
  // The outline and the eye keep their own colour.
  EXPECT_NE(m.find("Stick Bleu/Contour")->get<Sprite>()->color, Color(0.5f, 1, 0.5f, 1));
}

TEST(MenuRedraw, TheSelectedCostumesAreDrawnAndTheFirstBlueOnesAreFree) {
  MenuRun m;
  m.tap("Player1");
  Prefs& prefs = *m.world().services().prefs;
  m.gm().AccesorieB = 2;
  m.gm().AccesorieR = 6;
  redraw(m);
  EXPECT_EQ(drawnNumbers<SkinBleu>(m.world()), std::vector<int>{2});
  EXPECT_EQ(drawnNumbers<SkinRouge>(m.world()), std::vector<int>{6});
  // The costume numbers are mirrored into AddSkin, blue in currentSkin1 and red in currentSkin2.
  // The ASSERT stops the test before a missing Instance is read through.
  ASSERT_TRUE(AddSkin::Instance);
  EXPECT_EQ(AddSkin::Instance->currentSkin1, 2);
  EXPECT_EQ(AddSkin::Instance->currentSkin2, 6);
  for (SkinBleu* s : m.world().all<SkinBleu>(true)) {
    if (s->num == 2) {
      EXPECT_TRUE(s->Accessible);
    }
  }
  for (SkinRouge* s : m.world().all<SkinRouge>(true)) {
    if (s->num == 6) {  // no such rule for red
      EXPECT_FALSE(s->Accessible);
    }
  }
  EXPECT_FALSE(prefs.hasKey("Player1Skin2"));  // in memory only
  // Costume 1 is painted in the body colour.
  m.gm().skinColor = {1, 1, 0, 1};
  m.gm().AccesorieB = 1;
  redraw(m);
  for (SkinBleu* s : m.world().all<SkinBleu>(true)) {
    if (s->num == 1) {
      EXPECT_EQ(s->object().get<Sprite>()->color, Color(1, 1, 0, 1));
    }
  }
  // The costume caption follows the arrows.
  m.tap("accessB+");
  EXPECT_EQ(m.find("Texte Serveur Bleu")->get<TextLabel>()->text, "服装 2");
}

TEST(MenuRedraw, TheRedSideIsLeftAloneWhileItsPanelIsHidden) {
  MenuRun m;
  m.tap("Fight");
  TextLabel* red = m.find("Text R weapon")->get<TextLabel>();
  red->text = "旧";
  // The number changes while the label must not, so the two disagree until the red panel appears.
  m.gm().weaponR = 7;
  redraw(m);
  EXPECT_EQ(red->text, "旧");
  // Once a second player joins, the red side is drawn again.
  m.tap("Player Droite activation/AddPlayer");
  // The marker gives way to the name of weapon 7, so the number was kept while the panel was
  // hidden.
  EXPECT_EQ(red->text, "弓");
}

TEST(MenuRedraw, TheTitleScreenAsksForARedrawOnEveryStepAndShowsThePrivacyButtonOnceAnswered) {
  MenuRun m;
  // Cleared by hand, so finding it true after one step shows that the title screen raised it
  // again. The later steps here therefore need no call to redraw.
  m.gm().ResetMenuScreen = false;
  m.run("step 1");
  EXPECT_TRUE(m.gm().ResetMenuScreen);
  EXPECT_FALSE(m.shown("PrivacyButton"));
  m.world().services().prefs->setInt("Eu", 1);
  // The button needs both Eu stored and the fight timer at rest: with Eu at 1 it stays hidden
  // while the timer is set to 9, and appears one step after it is put back to 0.
  m.gm().TransitionTimerFight = 9;  // a fight is coming: not now
  m.run("step 1");
  EXPECT_FALSE(m.shown("PrivacyButton"));
  m.gm().TransitionTimerFight = 0;
  m.run("step 1");
  EXPECT_TRUE(m.shown("PrivacyButton"));
  EXPECT_EQ(m.gm().PrivacyButton.get(), m.find("PrivacyButton"));
  // A mode button puts it away.
  m.tap("Player1");
  EXPECT_FALSE(m.find("PrivacyButton")->activeSelf());
}

TEST(MenuScreens, WeaponizeReloadsTheMenuOntoTheCustomisationScreen) {
  MenuRun m;
  m.tap("Player1");
  m.gm().weaponB = 7;
  m.gm().map = 4;
  // Kept only to compare addresses. The reload replaces the panel, so this pointer must not be
  // read through after the tap.
  GameObject* firstPanel = m.find("Player Gauche");
  m.tap("Weaponize", 3);
  EXPECT_EQ(m.world().sceneName(), "Menu");
  EXPECT_NE(m.find("Player Gauche"), firstPanel);  // a fresh menu
  EXPECT_TRUE(m.shown("Player Gauche"));
  EXPECT_TRUE(m.shown("Player Droite"));
  EXPECT_TRUE(m.shown("Centre Go"));
  EXPECT_FALSE(m.shown("Bouton Selection"));
  EXPECT_TRUE(m.gm().CharCustomize);
  // Weapon 7 and arena 4 were set before the reload, so the new label and preview show that
  // GameManager's choices outlive the scene.
  EXPECT_EQ(m.find("Text B weapon")->get<TextLabel>()->text, "弓");
  EXPECT_EQ(shownArenas(m.world()), std::vector<int>{4});
  m.run("step 10");
  EXPECT_EQ(m.world().sceneName(), "Menu");  // loaded once
  EXPECT_EQ(m.gm().TransitionTimerHome, 0);
}

// The counterpart of the Weaponize test: CharCustomize ends false here, and the fresh menu opens
// on the mode buttons instead of the customisation screen.
TEST(MenuScreens, HomeReturnsToTheTitleScreen) {
  MenuRun m;
  m.tap("Fight");
  m.tap("Home", 3);
  EXPECT_FALSE(m.gm().Survival);
  EXPECT_FALSE(m.gm().CharCustomize);
  EXPECT_FALSE(m.gm().home->activeSelf());
  EXPECT_TRUE(m.shown("Bouton Selection"));
  EXPECT_FALSE(m.shown("Centre Go"));
  // The arena arrows are back with the fresh menu.
  m.tap("Player1");
  EXPECT_TRUE(m.shown("map+"));
}

TEST(MenuScreens, TheEndPanelsMenuButtonGoesBackThroughTheSettings) {
  MenuRun m;
  m.tap("Player1");
  m.gm().HealthBar = true;
  m.run("tap Go\nstep 8");
  ASSERT_EQ(m.world().sceneName(), "duel");
  // Emptying the right bar ends the match without playing it, and the 80 steps give the end panel
  // time to appear.
  m.run("set \"Barre Droite\" barre Hp 0\nstep 80");
  ASSERT_TRUE(m.shown("EndPanel"));
  m.gm().IsSet = true;  // whatever was left open
  // Clearing the log and the notifications here ties the "Back" and "Home" found below to the tap
  // on Menu, not to anything earlier in the run.
  m.clear();
  m.tap("Menu", 2);
  GameManager& gm = m.gm();
  EXPECT_TRUE(m.world().services().log.contains("Back"));
  const auto notes = m.notifications();
  EXPECT_NE(std::find(notes.begin(), notes.end(), "Home"), notes.end());
  EXPECT_EQ(m.world().sceneName(), "Menu");
  EXPECT_FALSE(gm.IsSet);
  EXPECT_FALSE(gm.Survival || gm.CharCustomize || gm.TwoPlayerSurvival);
  EXPECT_FALSE(gm.home->activeSelf());
  EXPECT_TRUE(m.shown("Bouton Selection"));
}

}  // namespace
}  // namespace fm::menu_test
