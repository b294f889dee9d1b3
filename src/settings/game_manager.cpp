/*
 * Sets up the settings object, decides which copy of it stays, and feeds new touches into the
 * menu's control table. onCreate copies the volume into CommonHandler, queues Back, loads the skin
 * mask from the preference store and only then compares itself with `instance`, so those steps run
 * on a surplus copy too. onFrame tests the same reference before it reads input, so a surplus copy
 * does not answer touches. find is the way in for other code.
 */
#include "settings/game_manager.h"

#include "platform/fields.h"
#include "platform/services.h"
#include "settings/common_handler.h"

namespace fm {

Ref<GameManager> GameManager::instance;

namespace keys {
// Unlocks are written and read under this text, so a change of format would orphan the values
// already stored.
std::string playerSkin(int side, int skin) {
  return "Player" + std::to_string(side) + "Skin" + std::to_string(skin);
}
}  // namespace keys

// An object of that name without the component also falls through to `instance`. The result is
// null when neither exists, so callers have to check it.
GameManager* GameManager::find(World& w) {
  if (GameObject* o = w.find("GameManager"))
    if (auto* gm = o->get<GameManager>()) return gm;
  return instance.get();
}

void GameManager::describe(Fields& f) {
  f.add("IsSet", IsSet);
  f.add("IsEnd", IsEnd);
  f.add("IsPause", IsPause);
  f.add("IsLeft", IsLeft);
  f.add("SkinBColor", SkinBColor);
  f.add("SkinYColor", SkinYColor);
  f.add("nombreParty", nombreParty);
  f.add("GaucheVictory", GaucheVictory);
  f.add("DroiteVictory", DroiteVictory);
  f.add("Outline1", Outline1);
  f.add("Outline2", Outline2);
  f.add("home", home);
  f.add("sound", sound);
  f.add("SoundStop", SoundStop);
  f.add("screen", screen);
  f.add("Volume", Volume);
  f.add("VolumeMax", VolumeMax);
  f.add("CameNewScene", CameNewScene);
  f.add("skinColor", skinColor);
  f.add("skinColor2", skinColor2);
  f.add("player1Skin", player1Skin);
  f.add("player2Skin", player2Skin);
  f.add("Skin1", Skin1);
  f.add("Skin2", Skin2);
  f.add("weaponB", weaponB);
  f.add("weaponR", weaponR);
  f.add("AccesorieB", AccesorieB);
  f.add("AccesorieR", AccesorieR);
  f.add("WeaponBlueText", WeaponBlueText);
  f.add("WeaponRedText", WeaponRedText);
  f.add("Changeweapon", Changeweapon);
  f.add("OnePlayer", OnePlayer);
  f.add("Survival", Survival);
  f.add("TransitionTimerHome", TransitionTimerHome);
  f.add("TransitionTimerFight", TransitionTimerFight);
  f.add("HealthBar", HealthBar);
  f.add("CharCustomize", CharCustomize);
  f.add("player2Te", player2Te);
  f.add("map", map);
  f.add("TwoPlayerSurvival", TwoPlayerSurvival);
  f.add("LeftUser", LeftUser);
  f.add("AiLevel", AiLevel);
  f.add("SkinNumber", SkinNumber);
  f.add("limitNumber", limitNumber);
  f.add("ScoreSurvival", ScoreSurvival);
  f.add("SkinWinAffiche", SkinWinAffiche);
  f.add("source", source);
  f.add("wrongSound", wrongSound);
  f.add("successSound", successSound);
  f.add("clickSound", clickSound);
  f.add("ButtonPress1", ButtonPress1);
  f.add("ButtonPress2", ButtonPress2);
  f.add("RandomSameWeapon", RandomSameWeapon);
  f.add("PrivacyButton", PrivacyButton);
  f.add("IsEuropean", IsEuropean);
  f.add("ActiveAd", ActiveAd);
  f.add("ResetMenuScreen", ResetMenuScreen);
  f.add("lockSkinPanel", lockSkinPanel);
  // Worked out at each read instead of stored, so it follows `instance` when that changes.
  f.addProperty("isInstance", FieldKind::Bool, [this] { return Value(instance.get() == this); });
}

void GameManager::onCreate() {
  // 1. Volume snapshot.
  CommonHandler& common = CommonHandler::Instance();
  common.Volume = Volume;
  common.VolumeMax = VolumeMax;
  // 2. The way back to the menu.
  BackHandle.push_back([self = Ref<GameManager>(this)] {
    if (self) self->Back();
  });
  // 3. Skins owned through random drops; a seasoned survivor gets a set.
  Prefs& prefs = *world().services().prefs;
  SkinNumber = prefs.getInt(keys::kSkin, 1);
  // 1 is both the default and the mask with bit 0 alone, so the high score is read only while no
  // other bit is set. A score of exactly 5 keeps the 1; 5.1 gives the larger set.
  if (SkinNumber == 1) {
    ScoreSurvival = prefs.getFloat(keys::kHighScore, 0.0f);
    if (ScoreSurvival > 5.0f) SkinNumber = 8380417;  // bit 0 and bits 13 to 22
  }
  // 4. The overlay draws through this scene's camera.
  if (GameObject* cam = world().find("Main Camera")) CameNewScene = Ref<Camera>(cam->get<Camera>());
  if (GameObject* s = screen.get())
    if (auto* overlay = s->get<ScreenOverlay>()) overlay->camera = CameNewScene;
  // 5.
  if (GameObject* h = home.get()) h->setActive(false);
  // 6. One instance for the whole run.
  GameManager* live = instance.get();
  if (!live) {
    instance = Ref<GameManager>(this);
    object().keepAcrossLoads();  // the overlay `screen` is a child and goes along
    AffichageGdp();
  } else if (live != this) {
    // The copy leaves `instance` as it is, so the choices held by the object already living
    // survive a reload of the menu.
    world().destroy(object());
  }
}

void GameManager::onFrame() {
  if (!isLiveInstance()) return;  // a reloaded copy about to go
  const Input& input = world().services().input;
  // Re-read the count after each touch: a dispatch may change the list.
  for (std::size_t i = 0; i < input.touches().size(); ++i) {
    // Copied by value, since a reference into the list could dangle once checkTouch changes it.
    // Only the Began phase counts, so a finger held down for 30 frames gives one call.
    const Touch t = input.touches()[i];
    if (t.phase == TouchPhase::Began) checkTouch(Vec3(t.position, 0.0f));
  }
}

}  // namespace fm
