/*
 * Rolls for a random skin and announces a new one with banner and sound. AddSkinRandom leaves
 * early on a failed roll or a skin already owned, so the banner and sound are reached only by a
 * new one. In survival it also moves the banner and sets a timer that ends in desactivateSkin.
 */
#include "skins/skin_drop.h"

#include "platform/audio.h"
#include "platform/render.h"
#include "platform/services.h"
#include "settings/game_manager.h"

namespace fm::skins {

namespace {

GameObject* findBanner(World& w) {
  if (GameObject* o = w.find(kBannerName)) return o;
  return w.findIncludingHidden(kBannerName);
}

void drawBanner(GameObject* banner, bool on) {
  if (!banner) return;
  if (Sprite* s = banner->get<Sprite>()) s->setDrawn(on);
}

}  // namespace

// Comparing with n / 2 keeps p from overflowing. For 100, p doubles up to 64 and stops, as 64 is
// above 50.
int highestPowerOfTwo(int n) {
  if (n < 1) return 0;
  int p = 1;
  while (p <= n / 2) p *= 2;
  return p;
}

void AddSkinRandom(GameManager& gm) {
  World& w = gm.world();
  Random& random = w.services().random;
  if (random.range(0, kDropChanceOutcomes - 1) != 1) return;
  const int k = random.range(kDropBitLow, kDropBitHigh);
  const int bit = 1 << k;
  gm.limitNumber = highestPowerOfTwo(gm.SkinNumber);
  Log& log = w.services().log;
  // Each skin is one bit of the mask: k = 13 gives 8192, which 8380417 contains, so that drop
  // counts as owned.
  if ((gm.SkinNumber & bit) != 0) {
    log.write("SKIN déja possédé");
    return;
  }
  log.write("New SKIN");
  if (Prefs* prefs = w.services().prefs.get()) gm.SkinNumber = prefs->getInt(keys::kSkin, 1);

  GameObject* banner = findBanner(w);
  drawBanner(banner, true);
  gm.SkinWinAffiche = ObjectRef(banner);
  if (GameObject* effects = w.find("SoundEffect"))
    if (auto* player = effects->get<AudioSource>()) gm.source = Ref<AudioSource>(player);
  if (AudioSource* player = gm.source.get()) player->playOneShot(gm.successSound, 1.0f);

  if (!gm.Survival) return;
  if (banner)
    banner->setLocalPosition(Vec3(kSurvivalBannerX, kSurvivalBannerY, banner->localPosition().z));
  // The timer holds a reference and tests it, as the settings object may be gone by then.
  gm.after(kSurvivalBannerSeconds, [settings = Ref<GameManager>(&gm)] {
    if (GameManager* g = settings.get()) desactivateSkin(*g);
  });
}

void desactivateSkin(GameManager& gm) {
  World& w = gm.world();
  // The scene may have changed before the timer fires, so the banner is touched only in "duel".
  if (!gm.Survival || w.sceneName() != "duel") return;
  drawBanner(w.find(kBannerName), false);
}

}  // namespace fm::skins

namespace fm {

// The settings object's skin-drop methods are defined here, with the drop.
void GameManager::AddSkinRandom() { skins::AddSkinRandom(*this); }

void GameManager::desactivateSkin() { skins::desactivateSkin(*this); }

}  // namespace fm
