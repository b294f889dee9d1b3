// The menu scene's content: the title screen with the mode buttons, the
// customisation screen with every control of the menu (weapons, colours,
// costumes, outlines, arena, health bars, same weapon, handedness, the
// computer's level, start), the settings panel, the persistent overlay's
// sound button and the menu's sound players.
//
// Everything sits on one screen overlay whose units are pixels of a
// 720-pixel-high screen, origin at the centre, y up. Every control is an
// object with a trigger collider on the interface layer, found by the
// settings object's touch dispatch through the physics point query.
#pragma once

#include "platform/core.h"
#include "platform/math.h"

namespace fm {

namespace menu_layout {
constexpr const char* kOverlayName = "Menu UI";
constexpr float kHalfHeight = 360.0f;
// Preview stickmen: feet position and size (overlay units per rig unit).
constexpr Vec2 kBlueStage{-430.0f, -4.0f};
constexpr Vec2 kRedStage{430.0f, -4.0f};
constexpr float kStickScale = 40.0f;
// The three panels of the customisation screen leave the top corners to
// the persistent overlay's buttons.
constexpr float kPanelTop = 205.0f;
constexpr float kPanelBottom = -348.0f;
constexpr float kHeaderY = 182.0f;
// The arena preview frame.
constexpr Vec2 kArenaCentre{0.0f, 78.0f};
constexpr Vec2 kArenaSize{300.0f, 168.0f};
// Label sizes.
constexpr float kButtonFont = 30.0f;
constexpr float kRowFont = 22.0f;
}  // namespace menu_layout

// Builds the menu's content into the menu scene being built. Call it
// after the scene's "Main Camera" and "GameManager" (with its overlay
// `screen`, `home` and `SoundStop`) exist; it links the settings object
// to the content (the lock panel, the sound button).
void buildMenuContent(World& w, GameObject& gameManagerObject);

// The preview picture of a weapon (0 random, 1–30) as one object under
// `parent`, its pieces being the object's sprites, drawn upright with
// the grip at the origin; `red` mirrors it. It carries ArmeBleu or
// ArmeRouge with num, and starts not drawn.
GameObject& buildWeaponPicture(World& w, GameObject& parent, int num, bool red);

// The preview picture of an arena (-1 survival, 0–31, 21 random) of the
// given size, centred on the parent's origin, with its caption below:
// its sky and a miniature of its blocks. It carries `map` with MapNum.
GameObject& buildArenaPreview(World& w, GameObject& parent, int arena, Vec2 size);

}  // namespace fm
