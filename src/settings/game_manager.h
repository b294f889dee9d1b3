// The settings object: the player's choices, carried from the menu into
// every match. One instance lives for the whole run; copies that come
// with a reloaded menu scene destroy themselves.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio.h"
#include "platform/core.h"
#include "platform/render.h"

namespace fm {

class GameManager : public Component {
  FM_COMPONENT(GameManager)
 public:
  // The live settings object (null before the menu scene was built).
  static Ref<GameManager> instance;
  // Finds the settings through the scene object "GameManager", falling
  // back to the live instance.
  static GameManager* find(World& w);

  bool IsSet = false;
  std::vector<std::function<void()>> BackHandle;
  bool IsEnd = false;
  bool IsPause = false;
  bool IsLeft = false;
  Ref<TextLabel> SkinBColor;
  Ref<TextLabel> SkinYColor;
  int nombreParty = 0;
  int GaucheVictory = 0;
  int DroiteVictory = 0;
  bool Outline1 = false;
  bool Outline2 = false;
  ObjectRef home;
  ObjectRef sound;
  ObjectRef SoundStop;
  ObjectRef screen;
  float Volume = 0.0f;
  float VolumeMax = 0.0f;
  Ref<Camera> CameNewScene;
  Color skinColor{0, 0, 1, 1};
  Color skinColor2{1, 0, 0, 1};
  int player1Skin = 0;
  int player2Skin = 0;
  ObjectRef Skin1;
  ObjectRef Skin2;
  int weaponB = 0;
  int weaponR = 0;
  int AccesorieB = 0;
  int AccesorieR = 0;
  Ref<TextLabel> WeaponBlueText;
  Ref<TextLabel> WeaponRedText;
  bool Changeweapon = false;
  bool OnePlayer = false;
  bool Survival = false;
  int TransitionTimerHome = 0;
  int TransitionTimerFight = 0;
  bool HealthBar = false;
  bool CharCustomize = false;
  std::string player2Te;
  int map = 21;
  bool TwoPlayerSurvival = false;
  bool LeftUser = false;
  int AiLevel = 1;
  int SkinNumber = 0;
  int limitNumber = 0;
  float ScoreSurvival = 0.0f;
  ObjectRef SkinWinAffiche;
  Ref<AudioSource> source;
  Clip wrongSound = Clip::Wrong;
  Clip successSound = Clip::Success;
  Clip clickSound = Clip::Click;
  Clip ButtonPress1 = Clip::Click;
  Clip ButtonPress2 = Clip::Click;
  bool RandomSameWeapon = false;
  ObjectRef PrivacyButton;
  bool IsEuropean = false;
  bool ActiveAd = false;
  bool ResetMenuScreen = true;
  ObjectRef lockSkinPanel;

  // The menu's hit test and control table for one new touch at a screen
  // position (x, y, 0). Called for every touch in its first frame.
  void checkTouch(Vec3 pos);
  // Opens (true) or closes (false) the settings panel: game time stops
  // while it is open and every menu touch is ignored.
  void OpenSet(bool status);
  // Returns to the menu scene (the end panel's menu button runs the
  // BackHandle list, which holds this).
  void Back();
  // Privacy-consent check run once by the first instance.
  void AffichageGdp();
  // Finds and shows the privacy button once the consent question was
  // answered.
  void ActivatePrivacyButton();
  // Opens the privacy-policy page.
  void myClick();
  // The random skin drop and the end of its banner in survival.
  void AddSkinRandom();
  void desactivateSkin();
  // Shows the customisation screen of the current mode (a menu scene
  // loaded while it was open, such as after "Weaponize").
  void restoreCustomizeScreen();

  void describe(Fields& f) override;
  void onCreate() override;
  void onFixedStep() override;
  void onFrame() override;

 private:
  bool isLiveInstance() const { return instance.get() == this; }
  // Control-table pieces.
  void notify(const char* name);
  void redrawLater() { ResetMenuScreen = true; }
  AudioSource* menuSource(bool fresh);
  void click(float volume);
  void press(float volume);
  void freshClick();
  void levelTitle();
  void hidePrivacyButton();
  void layout(std::initializer_list<std::pair<const char*, bool>> states);
  // The customisation screen of a one-player match.
  void layoutOnePlayerScreen();
  bool bothTimersIdle() const { return TransitionTimerFight <= 0 && TransitionTimerHome <= 0; }
  void stepWeapon(int& weapon, Ref<TextLabel>& label, int delta, float volume);
  void applyColour(bool blue);
  void startMatch();
  void closingStep();
  // Returns false when the dispatch ends early (the level arrows at
  // their limits).
  bool dispatch(GameObject& hit);
  // The per-step redraw of the customisation screen.
  void redraw();
};

// Stored keys of the preference store.
namespace keys {
inline constexpr const char* kSkin = "skin";
inline constexpr const char* kHighScore = "HighScore";
inline constexpr const char* kEu = "Eu";
inline constexpr const char* kPersoAd = "PersoAd";
inline constexpr const char* kHasRated = "hasRated";
// "Player1Skin7" for side 1, skin 7.
std::string playerSkin(int side, int skin);
}  // namespace keys

}  // namespace fm
