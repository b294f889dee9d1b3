// The menu's touch dispatch: every control is a scene object with a
// collider, and a new touch runs the row of the control it lands on.
#include <string>

#include "host/ad_mander.h"
#include "host/platform_buttons.h"
#include "platform/physics.h"
#include "platform/services.h"
#include "settings/game_manager.h"
#include "menu/menu_hooks.h"
#include "menu/menu_markers.h"
#include "menu/menu_tables.h"
#include "skins/add_skin.h"

namespace fm {

namespace {

constexpr int kLastArenaNumber = 31;
constexpr int kFightScene = 1;
// Steps from the start button to the second request of the fight scene.
constexpr int kFightCountdown = 5;
// The home button's countdown: the menu loads on the next step.
constexpr int kHomeCountdown = 2;

// Objects with a sprite, hidden ones included, named `name`.
void setSpriteObjectsShown(World& w, const char* name, bool shown) {
  // An object that shares the name but has no sprite is left as it is.
  for (GameObject* o : w.allObjects())
    if (o->name() == name && o->get<Sprite>()) o->setActive(shown);
}

TextLabel* labelOfTagged(World& w, const char* tag) {
  GameObject* o = w.findWithTag(tag);
  return o ? o->get<TextLabel>() : nullptr;
}

void setSpriteColour(GameObject* o, const Color& c) {
  if (!o) return;
  for (Sprite* s : o->getAll<Sprite>()) s->color = c;
}

}  // namespace

// Without a bridge object the event is dropped, so callers need no check.
void GameManager::notify(const char* name) {
  if (AdMander* bridge = AdMander::Instance.get()) bridge->BtnClick(name);
}

// The camera's audio source is kept between calls. A fresh request, or an empty handle, looks it
// up again; if no camera is found, the old handle stays.
AudioSource* GameManager::menuSource(bool fresh) {
  if (fresh || !source)
    if (GameObject* cam = world().find("Main Camera"))
      source = Ref<AudioSource>(cam->get<AudioSource>());
  return source.get();
}

void GameManager::click(float volume) {
  if (AudioSource* s = menuSource(false)) s->playOneShot(clickSound, volume);
}

void GameManager::press(float volume) {
  if (AudioSource* s = menuSource(false)) s->playOneShot(ButtonPress1, volume);
}

void GameManager::freshClick() {
  if (AudioSource* s = menuSource(true)) s->playOneShot(clickSound, 1.0f);
}

// Stores the title as well as writing it, since the redraw copies the stored text back to the
// label while the red panel shows. Level 3 reads "电脑Lv3".
void GameManager::levelTitle() {
  player2Te = "电脑Lv" + std::to_string(AiLevel);
  if (GameObject* t = world().find("Text Player2"))
    if (auto* label = t->get<TextLabel>()) label->text = player2Te;
}

// The step routine may show this button again while the customisation screen is closed, so the
// mode buttons that call this also set CharCustomize in the same touch.
void GameManager::hidePrivacyButton() {
  if (GameObject* b = PrivacyButton.get()) b->setActive(false);
}

// Works on every MenuType object with a listed name, hidden ones included. Names that are not
// listed keep their present state, so a caller must list each object it depends on.
void GameManager::layout(std::initializer_list<std::pair<const char*, bool>> states) {
  for (MenuType* m : world().all<MenuType>(true)) {
    GameObject& o = m->object();
    for (const auto& [name, on] : states)
      if (o.name() == name) o.setActive(on);
  }
}

// Shared by the one-player button and the return to the customisation screen, so both give the
// same arrangement.
void GameManager::layoutOnePlayerScreen() {
  layout({{"Player Droite", true},
          {"Player Gauche", true},
          {"Centre Go", true},
          {"Titre", false},
          {"Bouton Selection", false},
          {"Player Droite IMAGE", false},
          {"Player Gauche IMAGE", false},
          {"Player Droite activation", false}});
}

// Weapon numbers form a ring from 0 to 30, with 0 for random: stepping up from 30 gives 0, and
// stepping down from 0 gives 30. The label stays transparent until the redraw writes the new text
// in white.
void GameManager::stepWeapon(int& weapon, Ref<TextLabel>& label, int delta, float volume) {
  redrawLater();
  if (TextLabel* t = label.get()) t->color = {0, 0, 0, 0};  // hidden until the redraw writes it
  click(volume);
  // The redraw only ever shrinks the font for long names, so the normal size has to be restored
  // here or a short name would stay small.
  if (TextLabel* t = label.get()) t->size = kWeaponFont;
  Changeweapon = true;
  if (delta < 0) {
    weapon -= 1;
    if (weapon < 0) weapon = kLastWeapon;
  } else {
    weapon = weapon > kLastWeapon - 1 ? 0 : weapon + 1;
  }
}

// Puts one side's colour index into the settings and shows it at once on the stickman and the
// colour label. The stickman handle comes from the redraw, and the caller must have looked up the
// label just before; an empty handle is skipped.
void GameManager::applyColour(bool blue) {
  const int index = blue ? player1Skin : player2Skin;
  if (index == 0) world().services().log.write("WHITE");
  const Color c = bodyColour(index);
  (blue ? skinColor : skinColor2) = c;
  setSpriteColour((blue ? Skin1 : Skin2).get(), c);
  if (TextLabel* t = (blue ? SkinBColor : SkinYColor).get()) t->color = c;
}

// Turns a screen position into a world point and runs the control found there. The closing step is
// left out when nothing was hit, when the settings panel is open, or when the control reports that
// it changed nothing.
void GameManager::checkTouch(Vec3 pos) {
  Camera* cam = mainCamera(world());
  if (!cam) return;
  Collider* hit = world().physics().overlapPoint(cam->screenToWorld(pos.xy()));
  if (!hit) return;
  if (IsSet) return;  // the settings panel is open
  if (!dispatch(hit->object())) return;
  closingStep();
}

void GameManager::closingStep() {
  // Only shown arrows are found: once hidden in survival they stay hidden
  // until the menu is loaded again.
  if (GameObject* m = world().findWithTag("Map-")) m->setActive(!Survival);
  if (GameObject* m = world().findWithTag("Map+")) m->setActive(!Survival);
}

// The rows are separate tests, not an else chain, so an object whose name and tag both match runs
// both rows. Name and tag are copied first, which keeps the tests steady while rows switch
// objects. False comes back only from the level arrows at their limits.
bool GameManager::dispatch(GameObject& hit) {
  World& w = world();
  Log& log = w.services().log;
  const std::string name = hit.name();
  const std::string tag = hit.tag();

  if (name == "Coeur1" || name == "Coeur2") {
    notify("Coeur");
    redrawLater();
    // Survival keeps its health setting; the touch is still reported and a redraw requested.
    if (!Survival) {
      HealthBar = !HealthBar;
      click(0.2f);
      if (HealthBar) {
        // The marks are switched here at once; the redraw later sets them from the same flag.
        setSpriteObjectsShown(w, "Vie On", true);
        setSpriteObjectsShown(w, "Vie Off", false);
      } else {
        redrawLater();
        setSpriteObjectsShown(w, "Vie On", false);
        setSpriteObjectsShown(w, "Vie Off", true);
      }
    }
  }
  if (name == "AiLevel") {
    notify("AiLevel");
    redrawLater();
    // Levels run 1–9 on this button; level 10 (reached with "Lv+") comes
    // back to 1 as well, never to 11.
    AiLevel = AiLevel + 1 >= 10 ? 1 : AiLevel + 1;
    freshClick();
    levelTitle();
  }
  if (name == "AcceptGDPR") consent::answer(*this, true);
  if (name == "RefuseGDPR") consent::answer(*this, false);
  if (name == "PrivacyButton") consent::reopen(*this);
  if (name == "Outline Bleu") {
    notify("Outline Bleu");
    redrawLater();
    Outline1 = !Outline1;
    click(0.2f);
  }
  if (name == "Outline Rouge") {
    notify("Outline Rouge");
    redrawLater();
    Outline2 = !Outline2;
    click(0.2f);
  }
  if (name == "randomSame Button") {
    notify("randomSame Button");
    redrawLater();
    RandomSameWeapon = !RandomSameWeapon;
    click(0.2f);
  }
  if (name == "Left Handed Option") {
    notify("Left Handed Option");
    redrawLater();
    LeftUser = !LeftUser;
    // IsLeft mirrors LeftUser, so the two have to change together.
    IsLeft = LeftUser;
    click(0.2f);
  }
  if (name == "map+" && !Survival) {
    notify("map");
    redrawLater();
    // Inside this class the name map means the arena number and hides the marker type of the same
    // name. Going up from 31 gives 32, which wraps to 0; going down from 0 gives -1, which wraps
    // to 31.
    map += 1;
    click(0.2f);
    if (map >= kLastArenaNumber + 1) map = 0;
  }
  if (name == "map-" && !Survival) {
    notify("map");
    redrawLater();
    map -= 1;
    click(0.2f);
    if (map < 0) map = kLastArenaNumber;
  }
  if (name == "accessB+") {
    redrawLater();
    click(0.2f);
    // Costume 28 is followed by 0; the minus row goes from 0 to 28.
    AccesorieB = AccesorieB > kLastSkin - 1 ? 0 : AccesorieB + 1;
  }
  if (name == "accessB-") {
    notify("accessB");
    redrawLater();
    click(0.2f);
    AccesorieB -= 1;
    if (AccesorieB < 0) AccesorieB = kLastSkin;
  }
  if (name == "accessR+") {
    notify("accessR");
    redrawLater();
    click(0.2f);
    AccesorieR = AccesorieR > kLastSkin - 1 ? 0 : AccesorieR + 1;
  }
  if (name == "accessR-") {
    notify("accessR");
    redrawLater();
    click(0.2f);
    AccesorieR -= 1;
    if (AccesorieR < 0) AccesorieR = kLastSkin;
  }
  if (name == "AddPlayer") {
    notify("AddPlayer");
    log.write("qap添加玩家2");
    redrawLater();
    player2Te = "玩家 2";
    // While a scene change is counting down, the partner cannot join or leave.
    if (bothTimersIdle()) {
      TwoPlayerSurvival = !TwoPlayerSurvival;
      click(0.2f);
      GameObject* right = nullptr;
      // The search includes hidden objects because the red panel is switched off until a partner
      // joins. The first match is used.
      for (MenuType* m : w.all<MenuType>(true))
        if (m->object().name() == "Player Droite") {
          right = &m->object();
          break;
        }
      // The flag has already been flipped, so this reads the new state: false means the partner
      // has just left.
      if (!TwoPlayerSurvival) {
        if (right) {
          right->setActive(false);
          TwoPlayerSurvival = false;
          OnePlayer = true;
        }
      } else if (right) {
        for (skip* s : w.all<skip>(true)) s->object().setActive(true);
        TwoPlayerSurvival = true;
        OnePlayer = false;
        right->setActive(true);
      }
    }
  }
  if (name == "Fight") {
    menu_hooks::hideMgr(w);
    notify("Fight");
    redrawLater();
    hidePrivacyButton();
    press(0.4f);
    if (GameObject* h = home.get()) h->setActive(true);
    // Survival starts with health bars on, no shared random weapon and a single player, whatever
    // was chosen before.
    HealthBar = true;
    RandomSameWeapon = false;
    OnePlayer = true;
    Survival = true;
    // The red panel starts hidden; the "AddPlayer" row shows it when a partner joins.
    layout({{"Player Droite", false},
            {"Player Gauche", true},
            {"Centre Go", true},
            {"Titre", false},
            {"Bouton Selection", false},
            {"Player Droite IMAGE", false},
            {"Player Gauche IMAGE", false},
            {"Player Droite activation", true}});
    // From here the step routine treats the menu as the customisation screen and may redraw it.
    CharCustomize = true;
    menu_hooks::showFadeIns(w);
  }
  if (name == "WeaponBlue-") {
    notify("WeaponBlue");
    stepWeapon(weaponB, WeaponBlueText, -1, 0.4f);
  }
  if (name == "WeaponBlue+") {
    notify("WeaponBlue");
    stepWeapon(weaponB, WeaponBlueText, +1, 0.2f);
  }
  if (name == "WeaponRed-") {
    notify("WeaponRed");
    stepWeapon(weaponR, WeaponRedText, -1, 0.2f);
  }
  if (name == "WeaponRed+") {
    notify("WeaponRed");
    stepWeapon(weaponR, WeaponRedText, +1, 0.4f);
  }
  if (tag == "home") {
    notify("Home");
    log.write("qapMain");
    if (bothTimersIdle()) {
      // The step routine takes 2 down to 1 and loads the menu there. CharCustomize is cleared
      // below, so the loaded menu does not reopen the customisation screen.
      TransitionTimerHome = kHomeCountdown;
      if (GameObject* h = home.get()) h->setActive(false);
      Survival = false;
      CharCustomize = false;
    } else {
      log.write("Full BUG home");
    }
    // The partner is dropped even when a countdown blocks the way home.
    TwoPlayerSurvival = false;
  }
  if (tag == "son") {
    notify("son");
    log.write(" hit");
    // Any volume other than the full one counts as muted, so the touch then restores full volume.
    if (Volume == VolumeMax) {
      if (GameObject* m = SoundStop.get()) m->setActive(true);
      Volume = 0.0f;
      log.write("Son = 0");
    } else {
      if (GameObject* m = SoundStop.get()) m->setActive(false);
      Volume = VolumeMax;
    }
  }
  if (tag == "Player1") {
    menu_hooks::hideMgr(w);
    notify("Plater1");
    redrawLater();
    press(0.4f);
    hidePrivacyButton();
    if (GameObject* h = home.get()) h->setActive(true);
    OnePlayer = true;
    Survival = false;
    // Only the text is stored here; the redraw writes it once the red panel is showing.
    player2Te = "电脑Lv" + std::to_string(AiLevel);
    layoutOnePlayerScreen();
    CharCustomize = true;
    menu_hooks::showFadeIns(w);
  }
  // The timer check is part of the condition, so during a countdown this touch is not even
  // reported.
  if (tag == "Player2" && bothTimersIdle()) {
    menu_hooks::hideMgr(w);
    notify("Plater2");
    redrawLater();
    press(0.4f);
    hidePrivacyButton();
    if (GameObject* h = home.get()) h->setActive(true);
    OnePlayer = false;
    Survival = false;
    player2Te = "玩家 2";
    layout({{"Player Droite", true},
            {"Player Gauche", true},
            {"Centre Go", true},
            {"Titre", false},
            {"Bouton Selection", false},
            {"Player Droite IMAGE", false},
            {"Player Gauche IMAGE", false}});
    CharCustomize = true;
    menu_hooks::showFadeIns(w);
  }
  if (name == "Go") {
    notify("Go");
    startMatch();
  }
  if (name == "Weaponize") {
    notify("Weaponize");
    TransitionTimerHome = kHomeCountdown;
    // Keeping this flag set through the load is what makes the menu's start routine reopen the
    // customisation screen, unlike the home button.
    CharCustomize = true;
  }
  if (name == "skinB+" || name == "skinB-") {
    // The label must be looked up before applyColour, which writes through this handle.
    SkinBColor = Ref<TextLabel>(labelOfTagged(w, "BColor"));
    notify("skinB");
    redrawLater();
    click(0.2f);
    if (name == "skinB+") {
      // Colour indices run from 0 to 14: up from 14 gives 0, down from 0 gives 14.
      player1Skin = player1Skin + 1 >= kBodyColourCount ? 0 : player1Skin + 1;
    } else {
      player1Skin -= 1;
      if (player1Skin < 0) player1Skin = kBodyColourCount - 1;
    }
    log.write("skin bleu");
    applyColour(true);
  }
  if (name == "skinY+" || name == "skinY-") {
    SkinYColor = Ref<TextLabel>(labelOfTagged(w, "YColor"));
    notify("skinY");
    redrawLater();
    click(0.2f);
    if (name == "skinY+") {
      player2Skin = player2Skin + 1 >= kBodyColourCount ? 0 : player2Skin + 1;
    } else {
      player2Skin -= 1;
      if (player2Skin < 0) player2Skin = kBodyColourCount - 1;
    }
    applyColour(false);
  }
  if (name == "Lv+") {
    notify("AddLevel");
    // These arrows stop at levels 10 and 1 instead of wrapping. Returning early leaves out the
    // sound, the redraw request and the closing step.
    if (AiLevel > 9) return false;
    redrawLater();
    AiLevel += 1;
    freshClick();
    levelTitle();
  }
  if (name == "Lv-") {
    notify("ReduceLevel");
    if (AiLevel < 2) return false;
    redrawLater();
    AiLevel -= 1;
    freshClick();
    levelTitle();
  }
  if (name == "Exit") {
    log.write("Exit");
    if (AppServices* app = w.services().app.get()) app->quit();
  }
  return true;
}

void GameManager::startMatch() {
  World& w = world();
  // Locked skins: the selected pictures of the menu decide; a locked one
  // opens the lock panel instead.
  if (!checkSelectedSkins(w, *this)) return;
  w.loadScene(kFightScene);
  // Every costume piece on show must be unlocked too.
  if (!visibleSkinsAccessible(w)) {
    if (AudioSource* s = menuSource(true)) s->playOneShot(wrongSound, 1.0f);
    return;
  }
  // A countdown already running is neither restarted nor replaced.
  if (bothTimersIdle()) {
    press(0.4f);
    // The step routine counts 5 down to 1 in four steps; on reaching 1 it requests the fight scene
    // and sets the match counters to zero.
    TransitionTimerFight = kFightCountdown;
    // Clearing this stops further redraws during the countdown and keeps the customisation screen
    // closed on a later return to the menu.
    CharCustomize = false;
    // Arena 22, captioned "深坑", turns health bars on even if the player had switched them off.
    if (map == 22) HealthBar = true;
    menu_hooks::showFadeOuts(w);
  }
}

}  // namespace fm
