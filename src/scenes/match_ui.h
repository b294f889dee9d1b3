// The fight scene's interface: both health bars, the end panel, the pause
// button and panel, the survival score panel and the rating prompt, all
// on one screen overlay; the end-of-match component for boundary zones;
// and the menu scene's host bridge object.
//
// Overlay units are pixels of a 720-pixel-high screen, origin at the
// centre, y up. Every tappable piece is on kUiLayer with a trigger
// collider, so taps find it through the physics point query.
#pragma once

#include <string>
#include <vector>

#include "match/barre.h"
#include "match/end_panels.h"
#include "match/endgame.h"
#include "platform/core.h"
#include "platform/render.h"

namespace fm {

struct MatchUiOptions {
  // The joysticks the end panel hides and shows again; looked up by the
  // names "Left Joystick" and "Right Joystick" when not given.
  ObjectRef leftJoystick;
  ObjectRef rightJoystick;
  // The fighter roots ("Perso", "Perso 2"), kept by the end panel.
  ObjectRef player1;
  ObjectRef player2;
  // The rating prompt "Rate" starts shown (and hides the joysticks that
  // exist when the interface is built); otherwise it starts hidden.
  bool showRatingPrompt = false;
  GameObject* parent = nullptr;
};

struct MatchUi {
  ObjectRef root;            // "Match UI", the overlay
  ObjectRef barreGauche;     // the blue bar's holder "BarreGauche" (GameBegin shows it)
  ObjectRef barreDroite;     // the red bar's holder "BarreDroite"
  Ref<barre> blueBar;        // on "Barre Gauche"
  Ref<barre> redBar;         // on "Barre Droite"
  ObjectRef endPanelHolder;  // tagged "EndPanel", carries the EndGamePanel
  Ref<EndGamePanel> endGamePanel;
  ObjectRef endPanel;        // its child "EndPanel", hidden until a match ends
  ObjectRef restartButton;   // "Restart"
  ObjectRef menuButton;      // "Menu"
  ObjectRef resureButton;    // "Resure" (survival only)
  ObjectRef pauseButton;     // "Pause"
  ObjectRef pausePanel;      // "PausePanel" with "Continue" and "PauseMenu"
  ObjectRef scorePanel;      // "ScorePanel"
  ObjectRef controlsCard;    // "ControlsCard": the keys and pads, desktop only
  ObjectRef controlsButton;  // "Controls" on the pause panel, desktop only
  ObjectRef rate;            // the rating prompt "Rate" with "Yes" and "No"
  Ref<BoxCollider> yes;
  Ref<BoxCollider> no;
};

// Builds the interface. Reads the settings (GameManager) for the mode:
// the bars start hidden in duels (the match set-up shows them when health
// bars are on); in survival the blue bar, and in two-player survival the
// red one, start shown, and the blue bar carries the score.
MatchUi buildMatchUi(World& w, const MatchUiOptions& options = {});

// Puts the end-of-match component on a boundary zone (the zone's collider
// is the caller's). `bomb`: neutral-layer fighter parts end the match too.
endgame& attachEndgame(GameObject& zone, bool bomb = false);

// The menu scene's bridge object "AdMander".
GameObject& buildAdMander(World& w, bool cheating = false, GameObject* parent = nullptr);

// Lays a health bar out in the top band of the safe area, between the
// corner buttons (home, sound, pause) and the series score in the
// middle: the bar keeps its design size where there is room and shrinks
// evenly where there is not (4:3 tablets).
class HudBarFit : public Component {
  FM_COMPONENT(HudBarFit)
 public:
  int side = -1;               // -1 the blue bar on the left, 1 the red one
  float width = 428.0f;        // the bar with its frame, design pixels
  float cornerClear = 90.0f;   // from the safe edge: the corner buttons
  float centreClear = 118.0f;  // from the middle: the series score
  float top = 30.0f;           // from the safe top to the bar's middle

  void place();
  void describe(Fields& f) override;
  void onShow() override { place(); }
  void onLateFrame() override { place(); }
};

// The controls card of a desktop: stops game time while it shows and
// gives back the time scale it found when it hides (so it opens over
// the pause panel and at the first match alike).
class ControlsCard : public Component {
  FM_COMPONENT(ControlsCard)
 public:
  float timeScaleBefore = 1.0f;

  // The card opens by itself at the first match of a run only (the
  // first that lasts until the card's moment).
  static bool firstMatchShown;
  static void resetRunState() { firstMatchShown = false; }
  // Its lines for the current mode.
  static std::vector<std::string> lines(bool twoPlayers, bool leftHanded);

  void describe(Fields& f) override;
  void onShow() override;
  void onHide() override;
};

// Opens the controls card at the first match once the scene's opening
// fade has cleared (the card stops time, which would hold the fade) and
// before the fighters are let go.
class ControlsCardOpener : public Component {
  FM_COMPONENT(ControlsCardOpener)
 public:
  ObjectRef card;
  int steps = 0;
  int openAt = 45;  // physics steps after the scene starts

  void describe(Fields& f) override;
  void onFixedStep() override;
};

// A caption on a sprite plate: the text takes the plate's opacity, so it
// fades with the plate (the health bar's labels).
class FadeWithPlate : public Component {
  FM_COMPONENT(FadeWithPlate)
 public:
  Ref<Sprite> plate;

  void apply();
  void describe(Fields& f) override;
  void onShow() override { apply(); }
  void onLateFrame() override { apply(); }
};

// Writes the end panel's captions while it shows: who won, the victory
// counts of the series, or the survival scores.
class EndPanelSummary : public Component {
  FM_COMPONENT(EndPanelSummary)
 public:
  ObjectRef panel;  // the panel whose showing triggers the captions
  Ref<barre> blueBar;
  Ref<barre> redBar;
  Ref<TextLabel> title;
  Ref<TextLabel> winner;
  Ref<TextLabel> detail;
  int startGauche = 0;  // victory counts when the match began
  int startDroite = 0;

  void refresh();
  void describe(Fields& f) override;
  void onCreate() override;
  void onFrame() override;

 private:
  static constexpr std::size_t kCaptionRoom = 64;
};

}  // namespace fm
