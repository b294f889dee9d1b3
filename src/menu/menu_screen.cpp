/*
 * Keeps the menu's rows, overlay and captions in line with the settings by working them out again
 * every frame, and lets the settings panel's buttons read touches directly. Row visibility and
 * stacking meet only in the rows' active state: one pass switches rows, the other places those
 * still on. If the stack runs first, the next frame corrects it.
 */
#include "menu/menu_screen.h"

#include <algorithm>
#include <string>

#include "match/end_panels.h"
#include "platform/audio.h"
#include "platform/fields.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/services.h"
#include "settings/game_manager.h"
#include "menu/sound.h"

namespace fm {

void MenuStart::onStart() {
  if (GameManager* gm = GameManager::instance.get()) gm->restoreCustomizeScreen();
}

// Without a settings object, or with an unknown rule, the row is shown.
bool MenuModeRow::wanted() const {
  const GameManager* gm = GameManager::instance.get();
  if (!gm) return true;
  switch (rule) {
    case kOnePlayerDuel:
      return gm->OnePlayer && !gm->Survival;
    case kOnePlayer:
      return gm->OnePlayer;
    case kSameWeapon:
      return gm->weaponB == 0 && gm->weaponR == 0 && !gm->Survival;
    case kDuel:
      return !gm->Survival;
    case kNoPartner:
      return !gm->TwoPlayerSurvival;
    case kSurvival:
      return gm->Survival;
    default:
      return true;
  }
}

void MenuModeRow::apply() {
  GameObject* r = row.get();
  if (!r || r == &object()) return;  // hiding itself would stop it for good
  const bool on = wanted();
  if (r->activeSelf() != on) r->setActive(on);
}

void MenuModeRow::describe(Fields& f) {
  f.add("rule", rule);
  f.add("row", row);
}

void MenuFit::apply() {
  ScreenOverlay* o = overlay.get();
  const Vec2 screen = world().services().input.screenSize();
  // An empty screen or design size would divide by zero below, so the overlay keeps its last
  // height.
  if (!o || screen.x <= 0 || screen.y <= 0 || designSize.x <= 0 || designSize.y <= 0) return;
  const float aspect = screen.x / screen.y;
  // A 1280 by 720 design on a 1024 by 768 screen needs 1280 / 1.333 = 960 units of height, giving
  // 480; at 1920 by 1080 it gives 360.
  o->referenceHalfHeight = std::max(designSize.y, designSize.x / aspect) * 0.5f;
}

void MenuFit::describe(Fields& f) {
  f.add("designSize", designSize);
  f.add("overlay", overlay);
}

void MenuRowStack::apply() {
  float y = top;
  for (const ObjectRef& ref : rows) {
    GameObject* r = ref.get();
    // Only a shown row uses up a slot: with top 100 and spacing 60, hiding the second of three
    // rows puts the others at 100 and 40.
    if (!r || !r->activeSelf()) continue;
    const Vec3 at = r->localPosition();
    if (at.y != y) r->setLocalPosition({at.x, y, at.z});
    y -= spacing;
  }
}

void MenuRowStack::describe(Fields& f) {
  f.add("rows", rows);
  f.add("top", top);
  f.add("spacing", spacing);
}

std::string MenuValueCaption::text() const {
  if (what == kBestScore) {
    const float best = world().services().prefs->getFloat(keys::kHighScore, 0.0f);
    return "最高分数：" + std::to_string(truncatedScore(best));
  }
  const GameManager* gm = GameManager::instance.get();
  // Any value other than the red or score one reads the blue side; without settings the number is
  // 0.
  const int skin = gm ? (what == kRedSkin ? gm->AccesorieR : gm->AccesorieB) : 0;
  return "服装 " + std::to_string(skin);
}

void MenuValueCaption::describe(Fields& f) {
  f.add("what", what);
  f.add("label", label);
}

void MenuValueCaption::onFrame() {
  if (TextLabel* t = label.get()) {
    std::string next = text();
    if (t->text != next) t->text = std::move(next);
  }
}

void SettingsButton::describe(Fields& f) {
  f.add("action", action);
  f.add("value", value);
  f.add("soundSwitch", soundSwitch);
  f.add("show", show);
  f.add("hide", hide);
}

bool SettingsButton::hitAt(Vec2 pixel) const {
  Camera* cam = mainCamera(world());
  if (!cam) return false;
  // The physics query gives one collider, so a button covered by another does not react.
  Collider* top = world().physics().overlapPoint(cam->screenToWorld(pixel));
  return top && &top->object() == &object();
}

void SettingsButton::press() {
  GameManager* gm = GameManager::instance.get();
  if (gm)
    if (GameObject* cam = world().find("Main Camera"))
      if (auto* player = cam->get<AudioSource>()) player->playOneShot(gm->clickSound, 1.0f);
  // The action may hide this very button: keep handles.
  ObjectRef toShow = show, toHide = hide;
  // An unknown action does nothing itself, but the show and hide switches below still run.
  if (action == "OpenSet") {
    if (gm) gm->OpenSet(true);
  } else if (action == "CloseSet") {
    if (gm) gm->OpenSet(false);
  } else if (action == "SetSound") {
    if (DropDownSound* s = soundSwitch.get()) s->SetSound(value);
  } else if (action == "Privacy") {
    if (gm) gm->myClick();
  }
  if (GameObject* o = toShow.get()) o->setActive(true);
  // Hiding comes last, so an object named by both handles ends up hidden.
  if (GameObject* o = toHide.get()) o->setActive(false);
}

void SettingsButton::onShow() { shownFrame_ = world().time().frameCount; }

void SettingsButton::onFrame() {
  if (shownFrame_ == world().time().frameCount) return;
  for (const Touch& t : world().services().input.touches()) {
    // Held and moving touches are passed over, and the first hit ends the loop, so a frame gives
    // at most one press.
    if (t.phase != TouchPhase::Began || !hitAt(t.position)) continue;
    press();
    return;
  }
}

}  // namespace fm
