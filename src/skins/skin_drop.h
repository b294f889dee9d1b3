// The random skin drop: one chance in five to announce a skin drawn from
// the drop bit set, with the "SkinSuccess" banner and the success sound.
// The drop announces only; it records nothing. These are the settings
// object's operations (GameManager::AddSkinRandom and desactivateSkin
// forward here).
#pragma once

#include <cstdint>

namespace fm {

class GameManager;

namespace skins {

constexpr const char* kBannerName = "SkinSuccess";
// Where the banner goes in survival (its z is kept).
constexpr float kSurvivalBannerX = -150.24f;
constexpr float kSurvivalBannerY = -116.44f;
constexpr float kSurvivalBannerSeconds = 2.0f;
constexpr int kDropChanceOutcomes = 5;  // draws 0..4, a drop on 1
constexpr int kDropBitLow = 1;
constexpr int kDropBitHigh = 25;

// The highest power of two not above `n` (0 for n < 1).
int highestPowerOfTwo(int n);

// The drop (see the file comment).
void AddSkinRandom(GameManager& gm);
// The banner's timeout: in survival, in the scene "duel", the banner's
// sprite stops drawing.
void desactivateSkin(GameManager& gm);

}  // namespace skins
}  // namespace fm
