// Menu objects for skins, platform buttons, consent and transitions, and
// the tappable button they use. The menu scene's builder calls these.
//
// Units: overlay pixels of a 720-pixel-high screen (origin at the
// centre, y up), as in every ScreenOverlay. A builder given no parent
// makes its own overlay root. Tappable pieces carry a trigger collider on
// the interface layer (kUiLayer); panels sit nearer than the menu's
// buttons (negative z) and block the taps beneath them.
#pragma once

#include <string>
#include <vector>

#include "platform/core.h"
#include "platform/math.h"

namespace fm {

// A button that answers a touch beginning on its collider (the topmost
// under the finger) by running `action` on `target`:
//   "AddSkin1Button", "AddSkin2Button"   AddSkin (the live one if target has none)
//   "LockNewSkin"                        LockSkinPanel
//   "ClickMore", "ClickCCTS", "ClickPA"  PlatformButtons
//   "CC", "CCTS", "More", "PA"           ADClick (the live one if target has none)
//   "myClick"                            the settings' privacy-policy page
//   "Hide", "Show"                       hides or shows `target`
// Taps are ignored while the settings panel is open. Reads touches every
// frame, so it answers while game time is stopped.
class TapButton : public Component {
  FM_COMPONENT(TapButton)
 public:
  std::string action;
  ObjectRef target;
  float clickVolume = 0.4f;

  // Runs the action as if tapped; false for an action it does not know
  // or a target without the component the action needs.
  bool press();
  // The topmost collider under a screen pixel is this button's.
  bool hitAt(Vec2 pixel) const;

  void describe(Fields& f) override;
  void onFrame() override;
};

// ----------------------------------------------------------------- skins

// "AddSkin": the menu's skin collection (restores the locks when made).
GameObject& buildAddSkin(World& w, GameObject* parent = nullptr);

// "VerrouBleu" / "VerrouRouge": a padlock over a side's preview, hidden,
// with its unlock button "AddSkin1" / "AddSkin2" (watch a video) at
// `buttonAt` (parent units) as a child, so the two show together.
GameObject& buildLockIcon(World& w, GameObject& parent, bool red, Vec2 at, Vec2 buttonAt,
                          GameObject& addSkin);

// "SkinManager": drives both lock icons.
GameObject& buildSkinManager(World& w, GameObject& verrouBleu, GameObject& verrouRouge,
                             GameObject* parent = nullptr);

// "LockSkinPanel": hidden; shown by the start check when a selected skin
// is locked. A dimmed screen, a card, "LockNewSkin" (watch a video to
// unlock both selected skins) and "CloseLockPanel".
GameObject& buildLockSkinPanel(World& w, GameObject* parent = nullptr);

// "SkinSuccess": the banner of the random drop, its sprite not drawn
// until a drop; its caption and stars follow the sprite.
GameObject& buildSkinSuccessBanner(World& w, GameObject* parent = nullptr, Vec2 at = {0, 180});

// -------------------------------------------------------- consent, platform

// "Gdp": the consent panel (hidden) with "AcceptGDPR", "RefuseGDPR" and a
// privacy-policy link; the menu's touch dispatch answers the first two.
GameObject& buildConsentPanel(World& w, GameObject* parent = nullptr);

// "PrivacyButton": hidden until the consent question has been answered.
GameObject& buildPrivacyButton(World& w, GameObject& parent, Vec2 at);

struct PlatformUi {
  ObjectRef root;  // "PlatformButtons", with the component
  ObjectRef more, ccts, pa, ageImageHw, ageImageVivo, cc, agePanel;
  std::vector<ObjectRef> adButtons, adButtonsHw;
};
// The platform buttons in a column from `at` down, the age-rating badges
// at `badgeAt`, all hidden until the host reports the platform, and the
// age-rating panel (a badge's tap opens it again).
PlatformUi buildPlatformButtons(World& w, GameObject& parent, Vec2 at = {548, 160},
                                Vec2 badgeAt = {578, -282});

// "ADClick" and its group "Mgr" (tagged "Mgr") of title-screen buttons
// at `at`: more games and the user agreement.
GameObject& buildADClick(World& w, GameObject& parent, Vec2 at = {-470, -300});

// ------------------------------------------------------------ transitions

// A full-screen black fade ("Fondu") that opens the scene by fading out;
// `speed` is the opacity change per physics step. With no parent it gets
// its own overlay drawn over everything.
GameObject& buildSceneFade(World& w, GameObject* parent = nullptr, float speed = 0.05f);

// A sprite that fades in when shown (and out again unless `oneTime`).
GameObject& buildFadeIn(World& w, GameObject& parent, const std::string& name, Vec2 at, Vec2 size,
                        Color color, bool oneTime, float speed = 0.04f, int order = 1);

// A sunburst that starts turning after a short wait (put it behind a
// button).
GameObject& buildSpinner(World& w, GameObject& parent, Vec2 at, float radius, Color color,
                         float turnSpeed = 0.6f, int order = 0);

// Makes a button breathe (flattened: its height swings half as much).
void makePulsing(GameObject& button, bool flattened = false);

}  // namespace fm
