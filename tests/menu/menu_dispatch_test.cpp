// The menu's touch dispatch on the game's menu: each control changes the
// settings it names, tells the host, plays its sound at its volume and
// asks for a redraw; the gates (survival, pending scene changes, the
// settings panel) and the closing step over the arena arrows.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "menu_fixture.h"
#include "menu/menu_tables.h"
#include "skins/add_skin.h"
#include "skins/skin_side.h"

namespace fm::menu_test {
namespace {

using Fields_ = std::vector<std::pair<std::string, Value>>;

// One touch on one control: the settings put in place first, then what the touch must leave
// behind. Only the fields listed in after are compared, so a row shows nothing about settings it
// leaves out. The defaults describe a silent touch that still asks for a redraw; a row that
// expects no redraw has to spell out the clip and the volume to reach the last member.
struct RowCase {
  const char* what;
  const char* control;
  // Written once the one-player customisation screen is open, so these values replace whatever
  // opening it has set.
  Fields_ before;
  Fields_ after;
  std::vector<std::string> notes;  // host notifications, in order
  Clip clip = Clip::None;          // the one sound played (None: silence)
  float volume = 0.0f;
  bool redraw = true;  // the customisation screen is redrawn next step
};

// Lets a failing row be reported by its description; without it the test library would print the
// raw bytes of the struct.
std::ostream& operator<<(std::ostream& o, const RowCase& c) { return o << c.what; }

class ControlRow : public ::testing::TestWithParam<RowCase> {};

// Both sides of a setting are turned into text before they are compared, so a difference shows up
// readable and with its field name. The control is reached through touch, with no step run before
// the checks, so the redraw flag can still be seen before the next step consumes it.
TEST_P(ControlRow, ChangesItsSettingTellsTheHostAndClicks) {
  const RowCase& c = GetParam();
  MenuRun m;
  m.tap("Player1");  // the customisation screen, one player
  GameManager& gm = m.gm();
  for (const auto& [field, value] : c.before) setField(gm, field, value);
  // Opening the screen may have left the flag set, so it is lowered here to make the final check
  // speak of this touch alone.
  gm.ResetMenuScreen = false;
  // Drops the notifications and sounds made by the tap on Player1, which would otherwise be
  // counted as this row's.
  m.clear();
  m.touch(c.control);
  for (const auto& [field, value] : c.after)
    EXPECT_EQ(formatValue(getField(gm, field)), formatValue(value)) << field;
  EXPECT_EQ(m.notifications(), c.notes);
  const auto played = m.played();
  // A silent row must have played nothing at all, and any other exactly one sound, so a click
  // added by a second path through the dispatch also fails.
  if (c.clip == Clip::None) {
    EXPECT_TRUE(played.empty());
  } else {
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].clip, c.clip);
    EXPECT_FLOAT_EQ(played[0].volume, c.volume);
  }
  EXPECT_EQ(gm.ResetMenuScreen, c.redraw);
}

const Clip kClick = Clip::Click;

// The wrapping lists run from 0 to 31 for arenas, 28 for costumes, 30 for weapons and 14 for
// colours: arena 31 goes up to 0, and 0 goes down to 31. The level button goes from 9 to 1 and
// skips 10, while Lv+ and Lv- stop at 10 and 1 yet still tell the host. Volumes are set per
// control: the blue weapon clicks at 0.4 going down and 0.2 going up, the red one the other way
// round. Home during a coming fight starts no countdown but still drops TwoPlayerSurvival.
INSTANTIATE_TEST_SUITE_P(
    EveryRow, ControlRow,
    ::testing::Values(
        RowCase{"health bars on",
                "Coeur1",
                {{"HealthBar", false}},
                {{"HealthBar", true}},
                {"Coeur"},
                kClick,
                0.2f},
        RowCase{"health bars off from the row",
                "Coeur2",
                {{"HealthBar", true}},
                {{"HealthBar", false}},
                {"Coeur"},
                kClick,
                0.2f},
        RowCase{"health bars stay in survival",
                "Coeur1",
                {{"HealthBar", true}, {"Survival", true}},
                {{"HealthBar", true}},
                {"Coeur"}},
        RowCase{"level button",
                "AiLevel",
                {{"AiLevel", 3}},
                {{"AiLevel", 4}, {"player2Te", "电脑Lv4"}},
                {"AiLevel"},
                kClick,
                1.0f},
        RowCase{"level button from 9",
                "AiLevel",
                {{"AiLevel", 9}},
                {{"AiLevel", 1}},
                {"AiLevel"},
                kClick,
                1.0f},
        RowCase{"level button from 10",
                "AiLevel",
                {{"AiLevel", 10}},
                {{"AiLevel", 1}, {"player2Te", "电脑Lv1"}},
                {"AiLevel"},
                kClick,
                1.0f},
        RowCase{"blue outline",
                "Outline Bleu",
                {{"Outline1", false}},
                {{"Outline1", true}},
                {"Outline Bleu"},
                kClick,
                0.2f},
        RowCase{"red outline",
                "Outline Rouge",
                {{"Outline2", true}},
                {{"Outline2", false}},
                {"Outline Rouge"},
                kClick,
                0.2f},
        RowCase{"same random weapon",
                "randomSame Button",
                {{"RandomSameWeapon", false}},
                {{"RandomSameWeapon", true}},
                {"randomSame Button"},
                kClick,
                0.2f},
        RowCase{"left handed",
                "Left Handed Option",
                {{"LeftUser", false}, {"IsLeft", false}},
                {{"LeftUser", true}, {"IsLeft", true}},
                {"Left Handed Option"},
                kClick,
                0.2f},
        RowCase{"next arena", "map+", {{"map", 5}}, {{"map", 6}}, {"map"}, kClick, 0.2f},
        RowCase{"next arena wraps", "map+", {{"map", 31}}, {{"map", 0}}, {"map"}, kClick, 0.2f},
        RowCase{"previous arena wraps", "map-", {{"map", 0}}, {{"map", 31}}, {"map"}, kClick, 0.2f},
        RowCase{"no arena choice in survival",
                "map+",
                {{"map", 5}, {"Survival", true}},
                {{"map", 5}},
                {},
                Clip::None,
                0.0f,
                false},
        RowCase{"next blue costume is not told",
                "accessB+",
                {{"AccesorieB", 3}},
                {{"AccesorieB", 4}},
                {},
                kClick,
                0.2f},
        RowCase{"next blue costume wraps",
                "accessB+",
                {{"AccesorieB", 28}},
                {{"AccesorieB", 0}},
                {},
                kClick,
                0.2f},
        RowCase{"previous blue costume wraps",
                "accessB-",
                {{"AccesorieB", 0}},
                {{"AccesorieB", 28}},
                {"accessB"},
                kClick,
                0.2f},
        RowCase{"next red costume wraps",
                "accessR+",
                {{"AccesorieR", 28}},
                {{"AccesorieR", 0}},
                {"accessR"},
                kClick,
                0.2f},
        RowCase{"previous red costume wraps",
                "accessR-",
                {{"AccesorieR", 0}},
                {{"AccesorieR", 28}},
                {"accessR"},
                kClick,
                0.2f},
        RowCase{"blue weapon down wraps",
                "WeaponBlue-",
                {{"weaponB", 0}},
                {{"weaponB", 30}, {"Changeweapon", true}},
                {"WeaponBlue"},
                kClick,
                0.4f},
        RowCase{"blue weapon up wraps",
                "WeaponBlue+",
                {{"weaponB", 30}},
                {{"weaponB", 0}, {"Changeweapon", true}},
                {"WeaponBlue"},
                kClick,
                0.2f},
        RowCase{"red weapon down wraps",
                "WeaponRed-",
                {{"weaponR", 0}},
                {{"weaponR", 30}},
                {"WeaponRed"},
                kClick,
                0.2f},
        RowCase{"red weapon up",
                "WeaponRed+",
                {{"weaponR", 7}},
                {{"weaponR", 8}},
                {"WeaponRed"},
                kClick,
                0.4f},
        RowCase{"blue colour up wraps",
                "skinB+",
                {{"player1Skin", 14}},
                {{"player1Skin", 0}, {"skinColor", Color(1, 1, 1, 1)}},
                {"skinB"},
                kClick,
                0.2f},
        RowCase{"blue colour down wraps",
                "skinB-",
                {{"player1Skin", 0}},
                {{"player1Skin", 14}, {"skinColor", Color(1, 0, 1, 1)}},
                {"skinB"},
                kClick,
                0.2f},
        RowCase{"red colour up wraps",
                "skinY+",
                {{"player2Skin", 14}},
                {{"player2Skin", 0}, {"skinColor2", Color(1, 1, 1, 1)}},
                {"skinY"},
                kClick,
                0.2f},
        RowCase{"red colour down",
                "skinY-",
                {{"player2Skin", 7}},
                {{"player2Skin", 6}, {"skinColor2", Color(0, 0, 0, 1)}},
                {"skinY"},
                kClick,
                0.2f},
        RowCase{"level up",
                "Lv+",
                {{"AiLevel", 5}},
                {{"AiLevel", 6}, {"player2Te", "电脑Lv6"}},
                {"AddLevel"},
                kClick,
                1.0f},
        RowCase{"level up stops at 10",
                "Lv+",
                {{"AiLevel", 10}},
                {{"AiLevel", 10}, {"player2Te", "电脑Lv1"}},
                {"AddLevel"},
                Clip::None,
                0.0f,
                false},
        RowCase{
            "level down", "Lv-", {{"AiLevel", 2}}, {{"AiLevel", 1}}, {"ReduceLevel"}, kClick, 1.0f},
        RowCase{"level down stops at 1",
                "Lv-",
                {{"AiLevel", 1}},
                {{"AiLevel", 1}},
                {"ReduceLevel"},
                Clip::None,
                0.0f,
                false},
        RowCase{"back to this screen",
                "Weaponize",
                {{"TransitionTimerHome", 0}},
                {{"TransitionTimerHome", 2}, {"CharCustomize", true}},
                {"Weaponize"},
                Clip::None,
                0.0f,
                false},
        RowCase{"mute",
                "Son",
                {{"Volume", 1.0f}},
                {{"Volume", 0.0f}},
                {"son"},
                Clip::None,
                0.0f,
                false},
        RowCase{"sound back on",
                "Son",
                {{"Volume", 0.0f}},
                {{"Volume", 1.0f}},
                {"son"},
                Clip::None,
                0.0f,
                false},
        RowCase{"any other volume turns sound fully on",
                "Son",
                {{"Volume", 0.5f}},
                {{"Volume", 1.0f}},
                {"son"},
                Clip::None,
                0.0f,
                false},
        RowCase{"home",
                "Home",
                {{"Survival", true}, {"TwoPlayerSurvival", true}, {"TransitionTimerHome", 0}},
                {{"TransitionTimerHome", 2},
                 {"Survival", false},
                 {"CharCustomize", false},
                 {"TwoPlayerSurvival", false}},
                {"Home"},
                Clip::None,
                0.0f,
                false},
        RowCase{"home while the fight is coming",
                "Home",
                {{"TwoPlayerSurvival", true}, {"TransitionTimerFight", 3}},
                {{"TransitionTimerHome", 0}, {"CharCustomize", true}, {"TwoPlayerSurvival", false}},
                {"Home"},
                Clip::None,
                0.0f,
                false}));

// The marks are checked straight after each touch with no step run between, so the dispatch itself
// has to switch them instead of leaving it to the redraw. The same control is touched twice, which
// covers both directions: the bars start off, go on, then off again.
TEST(MenuDispatch, TheHealthMarksFollowTheSwitchAtOnce) {
  MenuRun m;
  m.tap("Player1");
  m.touch("Coeur1");
  EXPECT_TRUE(m.find("Vie On")->activeSelf());
  EXPECT_FALSE(m.find("Vie Off")->activeSelf());
  m.touch("Coeur1");
  EXPECT_FALSE(m.find("Vie On")->activeSelf());
  EXPECT_TRUE(m.find("Vie Off")->activeSelf());
}

// The level starts at 1, so two touches give 3. The label object is read here, not just the stored
// player2Te, so the test fails if the text is kept but never written to the screen.
TEST(MenuDispatch, TheLevelTitleIsWrittenOnTheRedSide) {
  MenuRun m;
  m.tap("Player1");
  m.touch("Lv+");
  m.touch("Lv+");
  EXPECT_EQ(m.find("Text Player2")->get<TextLabel>()->text, "电脑Lv3");
}

// The arrow has three things to keep alike: the stored colour, the stickman's sprite and the label
// found by its tag. The index is written directly to 4 first, which paints nothing by itself, so
// the colour seen afterwards comes from the step up to 5.
TEST(MenuDispatch, AColourArrowPaintsTheStickmanAndItsLabel) {
  MenuRun m;
  m.tap("Player1");
  m.gm().player1Skin = 4;
  m.touch("skinB+");  // index 5
  const Color orange{1, 0.7f, 0, 1};
  EXPECT_TRUE(sameColor(m.gm().skinColor, orange));
  EXPECT_TRUE(sameColor(m.find("Stick Bleu")->get<Sprite>()->color, orange));
  GameObject* label = m.world().findWithTag("BColor");
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(sameColor(label->get<TextLabel>()->color, orange));
  // Starting from 1 makes the down arrow land on 0 without wrapping round to 14.
  m.gm().player2Skin = 1;
  m.touch("skinY-");  // index 0 is white, and says so
  EXPECT_TRUE(m.world().services().log.contains("WHITE"));
  EXPECT_TRUE(sameColor(m.find("Stick Jaune")->get<Sprite>()->color, Color(1, 1, 1, 1)));
  EXPECT_TRUE(
      sameColor(m.world().findWithTag("YColor")->get<TextLabel>()->color, Color(1, 1, 1, 1)));
}

// The change is made in two stages. The touch makes the label fully transparent and sets its size,
// so the old weapon's name is not left showing; the next step writes the new name, here that of
// weapon 1, and makes it white again.
TEST(MenuDispatch, AWeaponArrowHidesTheLabelUntilTheRedraw) {
  MenuRun m;
  m.tap("Player1");
  TextLabel* label = m.find("Text B weapon")->get<TextLabel>();
  // Any size other than 29 would do: it lets the later check prove that the touch sets the size
  // and did not just find it there.
  label->size = 23;
  m.touch("WeaponBlue+");
  EXPECT_EQ(label->color, Color(0, 0, 0, 0));
  EXPECT_FLOAT_EQ(label->size, 29);
  m.run("step 1");
  EXPECT_EQ(label->text, "剑");
  EXPECT_EQ(label->color, Color(1, 1, 1, 1));
  EXPECT_FALSE(m.gm().Changeweapon);  // cleared at the end of the step
}

// The closing step runs after the control's own work, whichever control it was. An outline button
// is used because it has nothing to do with arenas, so only the closing step can have hidden the
// arrows.
TEST(MenuDispatch, InSurvivalTheClosingStepHidesTheArenaArrows) {
  MenuRun m;
  m.tap("Player1");
  m.gm().Survival = true;
  m.touch("Outline Bleu");
  EXPECT_FALSE(m.find("map+")->activeSelf());
  EXPECT_FALSE(m.find("map-")->activeSelf());
  // Only shown arrows are found, so nothing brings them back before the
  // menu is loaded again.
  m.gm().Survival = false;
  m.touch("Outline Bleu");
  EXPECT_FALSE(m.find("map+")->activeSelf());
}

// Survival is set by hand on the one-player screen, where the arrows are still shown, so they tell
// whether the closing step ran. A level arrow already at its limit returns early and leaves them
// visible; from 5 it moves to 6, goes on to the end and hides them.
TEST(MenuDispatch, TheLevelArrowsAtTheirLimitsEndTheDispatchBeforeTheClosingStep) {
  MenuRun m;
  m.tap("Player1");
  m.gm().Survival = true;
  m.gm().AiLevel = 10;
  m.touch("Lv+");
  EXPECT_TRUE(m.find("map+")->activeSelf());
  m.gm().AiLevel = 1;
  m.touch("Lv-");
  EXPECT_TRUE(m.find("map-")->activeSelf());
  m.gm().AiLevel = 5;
  m.touch("Lv+");
  EXPECT_FALSE(m.find("map+")->activeSelf());
}

// With no collider under the point the dispatch has no control to handle and leaves before its
// closing step. Each trace a handled touch could leave is checked on its own: arrows, redraw flag,
// notification and sound.
TEST(MenuDispatch, ATouchOnNoControlChangesNothing) {
  MenuRun m;
  m.tap("Player1");
  GameManager& gm = m.gm();
  gm.Survival = true;  // a closing step would hide the arrows
  gm.ResetMenuScreen = false;
  m.clear();
  gm.checkTouch({640, 36, 0});  // the screen's title, no collider
  EXPECT_TRUE(m.find("map+")->activeSelf());
  EXPECT_FALSE(gm.ResetMenuScreen);
  EXPECT_TRUE(m.notifications().empty());
  EXPECT_TRUE(m.played().empty());
}

// The flag is raised by hand, without opening the panel, and the controls are touched directly, so
// it is the gate in the dispatch that is tested here and not the panel covering the buttons. The
// controls are of different kinds, since a gate placed in a single branch would let the others
// through.
TEST(MenuDispatch, EveryTouchIsIgnoredWhileTheSettingsPanelIsOpen) {
  MenuRun m;
  m.tap("Player1");
  GameManager& gm = m.gm();
  gm.IsSet = true;
  gm.ResetMenuScreen = false;
  m.clear();
  for (const char* control : {"Coeur1", "map+", "WeaponBlue+", "Go", "Home", "Son"}) {
    m.touch(control);
  }
  EXPECT_FALSE(gm.HealthBar);
  // 21 is the arena the menu starts with; a map+ that got through would give 22.
  EXPECT_EQ(gm.map, 21);
  EXPECT_EQ(gm.weaponB, 0);
  EXPECT_FLOAT_EQ(gm.Volume, 1.0f);
  EXPECT_EQ(gm.TransitionTimerHome, 0);
  EXPECT_EQ(m.world().sceneName(), "Menu");
  EXPECT_FALSE(gm.ResetMenuScreen);
  EXPECT_TRUE(m.notifications().empty());
}

// This one goes through real taps. Opening the panel sets the time scale to 0 and closing it
// brings back 1, and the menu has to answer taps in both states, or Fermer could never be reached.
TEST(MenuDispatch, TheSettingsPanelStopsTheGameAndItsTapsChangeNothingBeneath) {
  MenuRun m;
  m.clear();
  m.tap("Reglages");
  EXPECT_TRUE(m.gm().IsSet);
  EXPECT_FLOAT_EQ(m.world().time().timeScale, 0.0f);
  EXPECT_TRUE(m.shown("Panneau Reglages"));
  EXPECT_EQ(m.notifications(), std::vector<std::string>{"Set"});
  // The mode buttons lie under the panel.
  m.tap("Player1");
  EXPECT_FALSE(m.gm().CharCustomize);
  EXPECT_FALSE(m.gm().OnePlayer);
  m.tap("Fermer");
  EXPECT_FALSE(m.gm().IsSet);
  EXPECT_FLOAT_EQ(m.world().time().timeScale, 1.0f);
  EXPECT_FALSE(m.shown("Panneau Reglages"));
  // The same tap that did nothing under the panel now opens the screen, which shows that the
  // earlier one was blocked and had not simply missed its button.
  m.tap("Player1");
  EXPECT_TRUE(m.gm().CharCustomize);
}

// Two touches begin on the blue weapon's up arrow in the same frame, so the index goes from 0 to
// 2: handling only the first would give 1. The moved and the stationary touch rest on map-, and
// the arena staying at 21 shows that they were not taken for new ones.
TEST(MenuDispatch, NewTouchesOfOneFrameAreDispatchedInTheirOrderAndHeldOnesAreNot) {
  MenuRun m;
  m.tap("Player1");
  const Vec2 up = m.pixelOf("WeaponBlue+").xy(), down = m.pixelOf("map-").xy();
  m.world().services().input.setTouches({{1, up, TouchPhase::Began},
                                         {2, down, TouchPhase::Moved},
                                         {3, up, TouchPhase::Began},
                                         {4, down, TouchPhase::Stationary}});
  m.world().stepFrame();
  // The input is emptied after the step so that a later one could not take the same touches for
  // new ones again.
  m.world().services().input.setTouches({});
  EXPECT_EQ(m.gm().weaponB, 2);
  EXPECT_EQ(m.gm().map, 21);
}

// ------------------------------------------------------------ mode buttons

struct LayoutCase {
  const char* button;
  bool onePlayer, survival;
  // Objects by name with the visibility expected of each. Hidden ones are listed too, because a
  // mode has to put away the parts of the title screen and of the other modes as well as show its
  // own.
  std::vector<std::pair<std::string, bool>> shown;
  // The single notification expected, compared letter for letter: the Player1 button sends
  // Plater1.
  const char* note;
  const char* player2Te;
};

// Each mode is started from a fresh menu, so no layout can depend on the mode chosen before it.
class ModeButton : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ModeButton, ShowsTheCustomisationScreenOfItsMode) {
  const LayoutCase& c = GetParam();
  MenuRun m;
  // The mode buttons' group Mgr has to be on screen before one of them can be tapped, hence the
  // step and the hard check that stops the test if it is not.
  m.run("step 1");
  ASSERT_TRUE(m.shown("Mgr"));
  m.clear();
  m.tap(c.button);
  GameManager& gm = m.gm();
  EXPECT_EQ(gm.OnePlayer, c.onePlayer);
  EXPECT_EQ(gm.Survival, c.survival);
  EXPECT_TRUE(gm.CharCustomize);
  EXPECT_EQ(gm.player2Te, c.player2Te);
  EXPECT_TRUE(gm.home->activeSelf());
  EXPECT_FALSE(m.shown("Mgr"));
  for (const auto& [name, on] : c.shown) EXPECT_EQ(m.shown(name), on) << name;
  EXPECT_EQ(m.notifications(), std::vector<std::string>{c.note});
  // Guards the index below: reading the first entry of an empty list would be undefined. Only the
  // first sound is looked at, so others may follow it.
  ASSERT_FALSE(m.played().empty());
  EXPECT_EQ(m.played()[0].clip, gm.ButtonPress1);
  EXPECT_FLOAT_EQ(m.played()[0].volume, 0.4f);
  // The screen fades in through its dusk.
  EXPECT_TRUE(m.find("Crepuscule")->activeSelf());
}

// One and two players share the same layout and differ in OnePlayer and in the red side's name.
// Survival counts as one player too, but swaps the red side, Player Droite, for Player Droite
// activation, from which a second player can join.
INSTANTIATE_TEST_SUITE_P(ThreeModes, ModeButton,
                         ::testing::Values(LayoutCase{"Player1",
                                                      true,
                                                      false,
                                                      {{"Player Droite", true},
                                                       {"Player Gauche", true},
                                                       {"Centre Go", true},
                                                       {"Titre", false},
                                                       {"Bouton Selection", false},
                                                       {"Player Droite IMAGE", false},
                                                       {"Player Gauche IMAGE", false},
                                                       {"Player Droite activation", false}},
                                                      "Plater1",
                                                      "电脑Lv1"},
                                           LayoutCase{"Player2",
                                                      false,
                                                      false,
                                                      {{"Player Droite", true},
                                                       {"Player Gauche", true},
                                                       {"Centre Go", true},
                                                       {"Titre", false},
                                                       {"Bouton Selection", false},
                                                       {"Player Droite IMAGE", false},
                                                       {"Player Gauche IMAGE", false},
                                                       {"Player Droite activation", false}},
                                                      "Plater2",
                                                      "玩家 2"},
                                           LayoutCase{"Fight",
                                                      true,
                                                      true,
                                                      {{"Player Droite", false},
                                                       {"Player Gauche", true},
                                                       {"Centre Go", true},
                                                       {"Titre", false},
                                                       {"Bouton Selection", false},
                                                       {"Player Droite IMAGE", false},
                                                       {"Player Gauche IMAGE", false},
                                                       {"Player Droite activation", true}},
                                                      "Fight",
                                                      "电脑Lv1"}));

TEST(MenuDispatch, SurvivalForcesHealthBarsAndDropsTheSameWeapon) {
  MenuRun m;
  // Switched on beforehand so that the check below can see survival turn it off.
  m.gm().RandomSameWeapon = true;
  m.tap("Fight");
  EXPECT_TRUE(m.gm().HealthBar);
  EXPECT_FALSE(m.gm().RandomSameWeapon);
  // No arena choice and no health switch in survival.
  EXPECT_FALSE(m.shown("Rangee Vie"));
}

TEST(MenuDispatch, TwoPlayersWaitsForAPendingSceneChangeButOnePlayerAndSurvivalDoNot) {
  {
    MenuRun m;
    // 50 steps is far more than the taps below use up, so the change is still pending when the
    // gate is reached.
    m.gm().TransitionTimerHome = 50;
    m.clear();
    m.tap("Player2");
    EXPECT_FALSE(m.gm().CharCustomize);
    EXPECT_TRUE(m.notifications().empty());
    EXPECT_TRUE(m.played().empty());
    // The timer has not been touched since Player2 was refused, so the two buttons are compared
    // under the same pending change.
    m.tap("Player1");
    EXPECT_TRUE(m.gm().CharCustomize);
    EXPECT_TRUE(m.gm().OnePlayer);
  }
  MenuRun s;  // one run at a time: the settings object is the process's
  s.gm().TransitionTimerFight = 50;
  s.tap("Fight");
  EXPECT_TRUE(s.gm().Survival);
}

TEST(MenuDispatch, ASecondPlayerJoinsAndLeavesSurvival) {
  MenuRun m;
  m.tap("Fight");
  m.clear();
  // Two buttons are called AddPlayer, one under each form of the red side, so the path is needed
  // to say which. This one lets a player in; the one under Player Droite sends the player out.
  m.tap("Player Droite activation/AddPlayer");
  GameManager& gm = m.gm();
  EXPECT_TRUE(gm.TwoPlayerSurvival);
  EXPECT_FALSE(gm.OnePlayer);
  EXPECT_EQ(gm.player2Te, "玩家 2");
  EXPECT_TRUE(m.shown("Player Droite"));
  EXPECT_TRUE(m.shown("Player Droite/AddPlayer"));  // the way out, a `skip` object
  EXPECT_EQ(m.find("Text Player2")->get<TextLabel>()->text, "玩家 2");
  EXPECT_FALSE(m.shown("Rangee Niveau"));  // nobody plays the computer
  EXPECT_EQ(m.notifications(), std::vector<std::string>{"AddPlayer"});
  EXPECT_TRUE(m.world().services().log.contains("qap添加玩家2"));

  // Leaving undoes the joining: both flags return to their survival values and the red side is
  // hidden again.
  m.tap("Player Droite/AddPlayer");
  EXPECT_FALSE(gm.TwoPlayerSurvival);
  EXPECT_TRUE(gm.OnePlayer);
  EXPECT_FALSE(m.shown("Player Droite"));
}

// The name is written whether or not a scene change is pending, but the joining itself waits
// behind that gate. So player2Te changes while the flag, the sound and the red side stay as they
// were.
TEST(MenuDispatch, AddingAPlayerDuringASceneChangeOnlyRenamesTheRedSide) {
  MenuRun m;
  m.tap("Fight");
  GameManager& gm = m.gm();
  gm.TransitionTimerFight = 50;
  m.clear();
  m.touch("Player Droite activation/AddPlayer");
  EXPECT_EQ(gm.player2Te, "玩家 2");
  EXPECT_FALSE(gm.TwoPlayerSurvival);
  EXPECT_TRUE(m.played().empty());
  EXPECT_FALSE(m.find("Player Droite")->activeSelf());
}

TEST(MenuDispatch, ExitQuits) {
  MenuRun m;
  m.tap("Exit");
  // The host object only counts the request, so the test goes on running and can also tell one
  // call from two.
  EXPECT_EQ(m.app().quitCalls, 1);
  EXPECT_TRUE(m.world().services().log.contains("Exit"));
}

// ------------------------------------------------------------------ start

TEST(MenuStart, GoLoadsTheFightAtOnceAndAgainFourStepsLaterClearingTheCounters) {
  MenuRun m;
  m.tap("Player1");
  GameManager& gm = m.gm();
  // The counters are given nonzero values so that the moment they are cleared can be seen.
  gm.nombreParty = 3;
  gm.GaucheVictory = 2;
  gm.DroiteVictory = 1;
  m.clear();
  m.run("tap Go\nstep 1");
  EXPECT_EQ(m.notifications(), std::vector<std::string>{"Go"});
  // The scene has already changed while the timer still stands at 5, so the countdown is not what
  // starts the fight. gm is used across this load and has to outlive the menu scene.
  EXPECT_EQ(m.world().sceneName(), "duel");  // the first request
  EXPECT_FALSE(gm.CharCustomize);
  EXPECT_EQ(gm.TransitionTimerFight, 5);
  ASSERT_FALSE(m.played().empty());
  EXPECT_EQ(m.played()[0].clip, gm.ButtonPress1);
  EXPECT_FLOAT_EQ(m.played()[0].volume, 0.4f);
  // Three steps take the timer from 5 to 2, and nothing may be cleared or logged on the way. The
  // next step takes it to 1, and there the second request and the clearing happen together.
  m.run("step 3");
  EXPECT_EQ(gm.TransitionTimerFight, 2);
  EXPECT_EQ(gm.nombreParty, 3);
  EXPECT_EQ(gm.GaucheVictory, 2);
  EXPECT_FALSE(m.world().services().log.contains("跳转场景"));
  m.run("step 1");
  EXPECT_EQ(gm.TransitionTimerFight, 1);
  EXPECT_EQ(gm.nombreParty, 0);
  EXPECT_EQ(gm.GaucheVictory, 0);
  EXPECT_EQ(gm.DroiteVictory, 0);
  EXPECT_EQ(m.world().services().log.count("跳转场景"), 1);
  // The timer comes to rest at 0 and does not go below or start over: after twenty more steps the
  // log line has still been written once.
  m.run("step 20");
  EXPECT_EQ(gm.TransitionTimerFight, 0);
  EXPECT_EQ(m.world().services().log.count("跳转场景"), 1);
  EXPECT_EQ(m.world().sceneName(), "duel");
}

TEST(MenuStart, ALockedCostumeOpensTheLockPanelInstead) {
  MenuRun m;
  m.tap("Player1");
  GameManager& gm = m.gm();
  // Both sides are given locked costumes, with different numbers, so that the panel can be checked
  // for taking each one from the right side.
  gm.AccesorieB = 10;
  gm.AccesorieR = 12;
  m.tap("Go");
  EXPECT_EQ(m.world().sceneName(), "Menu");
  // The countdown must not have started either, or the fight would be asked for a few steps later
  // behind the open panel.
  EXPECT_EQ(gm.TransitionTimerFight, 0);
  ASSERT_TRUE(gm.lockSkinPanel);
  EXPECT_TRUE(gm.lockSkinPanel->activeInHierarchy());
  auto* panel = gm.lockSkinPanel->get<LockSkinPanel>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->currentSkin1, 10);
  EXPECT_EQ(panel->currentSkin2, 12);
}

TEST(MenuStart, AnUnlockedCostumeStoredEarlierLetsTheMatchStart) {
  MenuRun m;
  // The stored name ends with the costume's number, the same 10 that AccesorieB is given below. It
  // has to be written before the menu is loaded again, because that is when unlocks are read back.
  m.world().services().prefs->setInt("Player1Skin10", 1);
  m.run("load 0\nstep 2");  // the collection restores the unlock when the menu loads
  m.tap("Player1");
  m.gm().AccesorieB = 10;
  m.tap("Go");
  EXPECT_EQ(m.world().sceneName(), "duel");
}

TEST(MenuStart, ArenaTwentyTwoForcesHealthBars) {
  MenuRun m;
  m.tap("Player1");
  m.gm().map = 22;
  // Switched off explicitly, so only Go can have brought the bars back.
  m.gm().HealthBar = false;
  m.tap("Go");
  EXPECT_TRUE(m.gm().HealthBar);
}

// Here the selected costumes are free, so the lock panel does not step in and the start gets
// further than in the locked costume test above. What stops it is a locked picture being drawn,
// whatever is selected.
TEST(MenuStart, ALockedPieceOnShowSoundsWrongAndStopsTheCountdown) {
  MenuRun m;
  m.tap("Player1");
  // A locked costume picture drawn next to the selected (free) one.
  SkinBleu* locked = nullptr;
  for (SkinBleu* s : m.world().all<SkinBleu>(false))
    if (s->num == 9) locked = s;
  ASSERT_NE(locked, nullptr);
  // If this costume were free the test would prove nothing, so it stops here.
  ASSERT_FALSE(locked->Accessible);
  locked->object().get<Sprite>()->setDrawn(true);
  m.clear();
  // A direct touch with no step after it: the load asked for is still waiting when it is checked
  // below, whereas a step would carry it out and change the scene.
  m.touch("Go");
  GameManager& gm = m.gm();
  // Exactly one sound, so the usual button sound must not be heard along with the wrong one.
  ASSERT_EQ(m.played().size(), 1u);
  EXPECT_EQ(m.played()[0].clip, gm.wrongSound);
  EXPECT_FLOAT_EQ(m.played()[0].volume, 1.0f);
  EXPECT_EQ(gm.TransitionTimerFight, 0);
  EXPECT_TRUE(gm.CharCustomize);
  // The fight had already been asked for.
  EXPECT_TRUE(m.world().sceneLoadPending());
}

}  // namespace
}  // namespace fm::menu_test

namespace fm::menu_test {
namespace {

// 960 x 720 is a 4:3 screen, narrower than the 1280 x 720 used at the end. The controls checked
// belong to both sides and to the level row, and each must keep its centre between 0 and 960.
TEST(MenuScreens, ANarrowScreenStillShowsAndTapsEveryControl) {
  MenuRun m;
  m.run("screen 960 720\nstep 1");
  m.tap("Player1");
  for (const char* control : {"WeaponBlue-", "accessB-", "WeaponRed+", "accessR+", "Lv+"}) {
    const Vec3 p = m.pixelOf(control);
    EXPECT_GT(p.x, 0.0f) << control;
    EXPECT_LT(p.x, 960.0f) << control;
  }
  // Being inside the screen is not enough: the tap has to land on the control too, which takes the
  // red weapon from 0 to 1.
  m.tap("WeaponRed+");
  EXPECT_EQ(m.gm().weaponR, 1);
  // Going back to the wide screen must bring back the overlay's normal reference, half of 720.
  m.run("screen 1280 720\nstep 1");
  EXPECT_FLOAT_EQ(m.find(menu_layout::kOverlayName)->get<ScreenOverlay>()->referenceHalfHeight,
                  360.0f);
}

}  // namespace
}  // namespace fm::menu_test

namespace fm::menu_test {
namespace {

// Follows the consent from the first question to a change of mind: accept, then reopen the
// question with the privacy button, then refuse. The answer is read from the stored preferences,
// since it has to last beyond this run.
TEST(MenuDispatch, TheConsentAnswersAndThePrivacyButtonGoThroughTheMenu) {
  MenuRun m(1, "French");
  Prefs& prefs = *m.world().services().prefs;
  ASSERT_TRUE(m.shown("Gdp"));  // asked at the first start
  m.touch("AcceptGDPR");
  EXPECT_TRUE(m.gm().ActiveAd);
  EXPECT_EQ(m.notifications(), std::vector<std::string>{"AcceptGDPR"});
  // The fallback of -1 differs from both answers, so a value that was never stored cannot pass for
  // a refusal, which is 0.
  EXPECT_EQ(prefs.getInt("PersoAd", -1), 1);
  EXPECT_EQ(prefs.getInt("Eu", 0), 1);
  EXPECT_FALSE(m.shown("Gdp"));
  // This step does two things the touch alone does not: it lowers ActiveAd again and leaves the
  // privacy button on screen, ready for the tap below.
  m.run("step 1");
  EXPECT_FALSE(m.gm().ActiveAd);  // for one step only
  EXPECT_TRUE(m.shown("PrivacyButton"));
  m.clear();
  m.tap("PrivacyButton");
  EXPECT_TRUE(m.shown("Gdp"));
  EXPECT_TRUE(m.world().services().log.contains("Privacy Police"));
  EXPECT_EQ(m.notifications(), std::vector<std::string>{"PrivacyButton"});
  // Refusing overwrites the earlier 1 with 0 and closes the question just as accepting did.
  m.tap("RefuseGDPR");
  EXPECT_EQ(prefs.getInt("PersoAd", -1), 0);
  EXPECT_FALSE(m.shown("Gdp"));
}

}  // namespace
}  // namespace fm::menu_test
