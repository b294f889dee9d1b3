// The menu's fixed tables: the body colours of the colour arrows, the
// weapon labels and the arena captions.
#pragma once

#include <string>

#include "platform/math.h"

namespace fm {

// Body colours chosen by the colour arrows, indices 0–14.
constexpr int kBodyColourCount = 15;
// The colour at an index; indices outside 0–14 wrap into the table.
Color bodyColour(int index);

// Weapon numbers: 0 = random, 1–30 = a weapon.
constexpr int kLastWeapon = 30;
// Skin numbers 0–28.
constexpr int kLastSkin = 28;

struct WeaponLabel {
  const char* text;  // UTF-8
  bool smallFont;    // long names are written at kSmallWeaponFont
};
constexpr float kWeaponFont = 29.0f;       // the label's size after an arrow press
constexpr float kSmallWeaponFont = 23.0f;  // long names
// The label of a weapon number; null outside 0–30.
const WeaponLabel* weaponLabel(int weapon);

// The caption under an arena preview (-1 survival, 0–31, 21 random);
// empty for any other number.
std::string arenaCaption(int arena);

}  // namespace fm
