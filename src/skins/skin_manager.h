// The lock icons of the menu's skin previews: every 0.2 s, while the
// customisation screen is open, each side's icon shows over its drawn
// preview when that skin is locked. It also asks the menu to redraw on
// the same beat, so the icons follow the selected skins.
#pragma once

#include <vector>

#include "platform/core.h"
#include "settings/game_manager.h"
#include "skins/skin_side.h"

namespace fm {

class SkinManager : public Component {
  FM_COMPONENT(SkinManager)
 public:
  static constexpr float kGatherDelay = 0.1f;  // seconds after creation
  static constexpr float kFirstRefresh = 0.2f;
  static constexpr float kRefreshPeriod = 0.2f;

  std::vector<Ref<SkinBleu>> skinB;
  std::vector<Ref<SkinRouge>> skinR;
  Ref<GameManager> Gmanaj;
  int SkinMaskNumber = 0;   // copy of the settings' drop bit set
  int limitNumber = 0;      // its highest power of two
  int SkinAssetNumber = 0;  // blue pictures minus one
  ObjectRef VerrouBleu;     // the lock icon over the blue preview
  ObjectRef VerrouRouge;    // the lock icon over the red preview

  // Takes every picture of both sides, hidden ones included.
  void gather();
  // One beat: asks for a redraw and places the icons.
  void refresh();

  void describe(Fields& f) override;
  void onCreate() override;
};

}  // namespace fm
