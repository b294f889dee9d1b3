// The settings object's per-step routine: the two scene countdowns, the
// overlay's camera, and the redraw of the customisation screen; also the
// settings panel and the way back to the menu.
#include <string>

#include "host/ad_mander.h"
#include "platform/services.h"
#include "settings/game_manager.h"
#include "menu/menu_hooks.h"
#include "menu/menu_markers.h"
#include "menu/menu_tables.h"
#include "skins/add_skin.h"

namespace fm {

namespace {

constexpr int kMenuScene = 0;
constexpr int kFightScene = 1;

template <class Fn>
void forEachSpriteObjectNamed(World& w, std::string_view name, Fn fn) {
  for (GameObject* o : w.allObjects())
    if (o->name() == name && o->get<Sprite>()) fn(*o);
}

void setShownByName(World& w, std::string_view name, bool shown) {
  forEachSpriteObjectNamed(w, name, [shown](GameObject& o) { o.setActive(shown); });
}

// "Drawn" switches an object's pictures (every sprite and label on it)
// while the object itself stays active.
void setDrawn(GameObject& o, bool drawn) {
  for (Drawable* d : o.getAll<Drawable>()) d->setDrawn(drawn);
}

Color spriteColour(const GameObject& o) {
  const Sprite* s = o.get<Sprite>();
  return s ? s->color : Color{};
}

void setSpriteColour(GameObject& o, const Color& c) {
  for (Sprite* s : o.getAll<Sprite>()) s->color = c;
}

void writeWeaponLabel(TextLabel* label, int weapon) {
  if (!label) return;
  if (const WeaponLabel* l = weaponLabel(weapon)) {
    label->text = l->text;
    if (l->smallFont) label->size = kSmallWeaponFont;
  }
  label->color = {1, 1, 1, 1};
}

TextLabel* labelNamed(World& w, const char* name) {
  GameObject* o = w.find(name);
  return o ? o->get<TextLabel>() : nullptr;
}

// The preview stickman takes the body colour only when it differs, so
// an unchanged colour costs nothing.
ObjectRef tintStickman(World& w, const char* name, const Color& c) {
  GameObject* o = w.find(name);
  if (o && !sameColor(spriteColour(*o), c)) setSpriteColour(*o, c);
  return ObjectRef(o);
}

template <class Picture>
void drawOnly(World& w, int num) {
  auto shown = w.all<Picture>(false);
  for (Picture* p : shown) setDrawn(p->object(), false);
  for (Picture* p : shown)
    if (p->num == num) setDrawn(p->object(), true);
}

}  // namespace

void GameManager::onFixedStep() {
  if (!isLiveInstance()) return;  // a reloaded copy about to go
  World& w = world();
  // 1.
  if (ActiveAd) ActiveAd = false;
  // 2. The way home: a value of 2 loads the menu on the next step.
  if (TransitionTimerHome - 1 >= 0) {
    TransitionTimerHome -= 1;
    if (TransitionTimerHome == 1) w.loadScene(kMenuScene);
  }
  // 3. The way into the fight.
  if (TransitionTimerFight - 1 >= 0) {
    TransitionTimerFight -= 1;
    if (TransitionTimerFight == 1) {
      w.services().log.write("跳转场景");
      w.loadScene(kFightScene);
      nombreParty = 0;
      GaucheVictory = 0;
      DroiteVictory = 0;
    }
  }
  // 4. The overlay draws through the current scene's camera.
  const std::string& scene = w.sceneName();
  const bool inMenu = scene == "Menu";
  if (inMenu || ((scene == "game" || scene == "duel") && !CameNewScene)) {
    if (GameObject* cam = w.find("Main Camera")) {
      CameNewScene = Ref<Camera>(cam->get<Camera>());
      if (GameObject* s = screen.get())
        if (auto* overlay = s->get<ScreenOverlay>()) overlay->camera = CameNewScene;
    }
  }
  // 5.–8.
  if (inMenu) {
    if (!CharCustomize) {
      ResetMenuScreen = true;
      if (w.services().prefs->getInt(keys::kEu, 0) == 1 && TransitionTimerFight <= 0)
        ActivatePrivacyButton();
    } else if (ResetMenuScreen) {
      ResetMenuScreen = false;
      redraw();
    }
  }
  // 9.
  Changeweapon = false;
}

void GameManager::redraw() {
  World& w = world();
  // 1. Handedness marks (one-player games only).
  setShownByName(w, "Lefty", OnePlayer && LeftUser);
  setShownByName(w, "Righty", OnePlayer && !LeftUser);
  // 2. Arena preview.
  const int shownArena = Survival ? -1 : map;
  for (fm::map* m : w.all<fm::map>(true)) m->object().setActive(m->MapNum == shownArena);
  // 3. Health and same-weapon marks.
  setShownByName(w, "Vie On", HealthBar);
  setShownByName(w, "Vie Off", !HealthBar);
  const bool sameOffered = weaponB == 0 && weaponR == 0 && !Survival;
  setShownByName(w, "randomSame On", sameOffered && RandomSameWeapon);
  setShownByName(w, "randomSame Off", sameOffered && !RandomSameWeapon);
  // 4. Outlines: white around a black body, black around any other.
  const Color black{0, 0, 0, 1}, white{1, 1, 1, 1};
  forEachSpriteObjectNamed(w, "Outline Bleu", [&](GameObject& o) {
    setDrawn(o, Outline1);
    if (Outline1) setSpriteColour(o, sameColor(skinColor, black) ? white : black);
  });
  forEachSpriteObjectNamed(w, "Outline Rouge", [&](GameObject& o) {
    setDrawn(o, Outline2);
    if (Outline2) setSpriteColour(o, sameColor(skinColor2, black) ? white : black);
  });
  // 5. Blue stickman.
  Skin1 = tintStickman(w, "Stick Bleu", skinColor);
  // 6. Red side, while its panel shows.
  GameObject* rightPanel = w.find("Player Droite");
  if (rightPanel && rightPanel->activeInHierarchy()) {
    for (MenuType* m : w.all<MenuType>(true)) {
      GameObject& o = m->object();
      if (o.name() != "Player Droite" || !o.activeInHierarchy()) continue;
      if (TextLabel* t = labelNamed(w, "Text Player2")) t->text = player2Te;
      Skin2 = tintStickman(w, "Stick Jaune", skinColor2);
      WeaponRedText = Ref<TextLabel>(labelNamed(w, "Text R weapon"));
      drawOnly<ArmeRouge>(w, weaponR);
      writeWeaponLabel(WeaponRedText.get(), weaponR);
      auto shownSkins = w.all<SkinRouge>(false);
      for (SkinRouge* s : shownSkins) setDrawn(s->object(), false);
      if (AddSkin* c = AddSkin::Instance.get()) c->currentSkin2 = AccesorieR;
      for (SkinRouge* s : w.all<SkinRouge>(true)) {
        if (s->num != AccesorieR) continue;
        if (AccesorieR == 1) setSpriteColour(s->object(), skinColor2);
        setDrawn(s->object(), true);
      }
    }
  }
  // 7. Blue side.
  WeaponBlueText = Ref<TextLabel>(labelNamed(w, "Text B weapon"));
  drawOnly<ArmeBleu>(w, weaponB);
  writeWeaponLabel(WeaponBlueText.get(), weaponB);
  for (SkinBleu* s : w.all<SkinBleu>(false)) setDrawn(s->object(), false);
  if (AddSkin* c = AddSkin::Instance.get()) c->currentSkin1 = AccesorieB;
  for (SkinBleu* s : w.all<SkinBleu>(true)) {
    if (s->num != AccesorieB) continue;
    if (AccesorieB == 1) setSpriteColour(s->object(), skinColor);
    setDrawn(s->object(), true);
    if (s->num <= 3) s->Accessible = true;  // the first blue skins are free
  }
}

void GameManager::OpenSet(bool status) {
  IsSet = status;
  if (status) {
    world().time().timeScale = 0.0f;
    notify("Set");
  } else {
    world().time().timeScale = 1.0f;
  }
}

void GameManager::Back() {
  world().services().log.write("Back");
  notify("Home");
  if (GameObject* h = home.get()) h->setActive(false);
  Survival = false;
  CharCustomize = false;
  TwoPlayerSurvival = false;
  world().loadScene(kMenuScene);
  IsSet = false;
}

void GameManager::restoreCustomizeScreen() {
  if (!CharCustomize) return;
  if (GameObject* h = home.get()) h->setActive(true);
  if (Survival) {
    layout({{"Player Droite", false},
            {"Player Gauche", true},
            {"Centre Go", true},
            {"Titre", false},
            {"Bouton Selection", false},
            {"Player Droite IMAGE", false},
            {"Player Gauche IMAGE", false},
            {"Player Droite activation", true}});
    if (TwoPlayerSurvival) {
      for (skip* s : world().all<skip>(true)) s->object().setActive(true);
      layout({{"Player Droite", true}});
    }
    closingStep();  // no arena to choose in survival
  } else {
    layoutOnePlayerScreen();
  }
  ResetMenuScreen = true;
}

}  // namespace fm
