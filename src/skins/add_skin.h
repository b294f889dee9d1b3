// Skin unlocks: the menu's collection restores every picture's lock
// state from the stored keys, unlocks the selected skin of one side after
// a watched rewarded video, and the lock panel unlocks both selected
// skins at once. Also the checks the start of a match runs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/ad_mander.h"
#include "platform/core.h"
#include "skins/skin_side.h"

namespace fm {

class GameManager;

class AddSkin : public Component, public RewardReceiver {
  FM_COMPONENT(AddSkin)
 public:
  // The live collection (the current menu's).
  static Ref<AddSkin> Instance;
  std::vector<Ref<SkinBleu>> skinB;
  std::vector<Ref<SkinRouge>> skinR;
  int currentSkin1 = 0;  // the blue skin shown now (the menu redraw writes it)
  int currentSkin2 = 0;  // the red skin shown now

  // The unlock buttons: each asks for a rewarded video.
  void AddSkin1Button();
  void AddSkin2Button();
  // The video was watched: the side's shown skin is unlocked and stored.
  void AddSkin1CallBack();
  void AddSkin2CallBack();

  // Gathers the pictures and restores their lock state from the store.
  void restore();

  bool hasRewardCallback(std::string_view method, bool withParameter) const override;
  void runRewardCallback(std::string_view method, const std::string* parameter) override;

  void describe(Fields& f) override;
  void onCreate() override;
};

// On the panel that offers to unlock the selected skins when "Go" meets
// a locked one.
class LockSkinPanel : public Component, public RewardReceiver {
  FM_COMPONENT(LockSkinPanel)
 public:
  static Ref<LockSkinPanel> Instance;
  int currentSkin1 = 0;  // the selected blue skin (the start check writes it)
  int currentSkin2 = 0;  // the selected red skin

  // The panel's button: asks for a rewarded video.
  void LockNewSkin();
  // The video was watched: both selected skins are unlocked and stored,
  // and the panel closes (it has nothing more to offer).
  void LockNewSkinCallBack();

  bool hasRewardCallback(std::string_view method, bool withParameter) const override;
  void runRewardCallback(std::string_view method, const std::string* parameter) override;

  void describe(Fields& f) override;
  void onCreate() override;
};

// Unlocks skin `num` of a side (kBlueSide or kRedSide): the first
// picture of that number, hidden ones included, becomes accessible and
// the side's key is stored. False (and nothing stored) when no picture
// has that number.
bool unlockSkin(World& w, int side, int num);

// A skin is locked unless the last picture of its number (hidden ones
// included) is accessible; a number without a picture counts as locked,
// and so does any side other than kBlueSide and kRedSide.
bool skinLocked(World& w, int side, int num);

// The first part of the start of a match: writes the selected skins
// (`AccesorieB`, `AccesorieR`) into the lock panel on `lockSkinPanel`
// when that skin has a picture, and shows the panel when either is
// locked. True when both are unlocked (the match may start).
bool checkSelectedSkins(World& w, GameManager& gm);

// The last check before the countdown: every shown skin picture whose
// sprite is drawn and that carries the `skin` marker is unlocked.
bool visibleSkinsAccessible(World& w);

}  // namespace fm
